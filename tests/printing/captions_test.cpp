// The captions, tool tips and pictures of the print selection window, the density dialog and the
// report window.

#include "printing/FormDPI.h"
#include "printing/frmCristal.h"
#include "printing/frmImpForm.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "support/captions.h"
#include "support/controls.h"
#include "support/fixture.h"
#include "support/printing_internals.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using testsupport::control;
using testsupport::internals;

// ProgramFolderTest's setup with nothing added.
class CaptionsTest : public testsupport::ProgramFolderTest {};

// Checks the selection window's caption and tool-tip texts. Entries with a null name and widget
// give only a text; the others give a control found by object name with control<> or, for the four
// anticipo and jurisdicción labels, through internals(). Combo boxes and the masked edit leave the
// caption null and give only the following string. The trailing true is set only for cmdPreliminar
// and cmdImprimir.
TEST_F(CaptionsTest, ThePrintSelectionWindow)
{
    auto* f = new frmImpForm;  // deletes itself on closing
    testsupport::expectCaptions(f, {
        {nullptr, nullptr, "Contribuyente"},
        {"cmbContribuyentes", control<ui::ComboBox>(*f, "cmbContribuyentes"), nullptr, "Seleccione un Contribuyente"},
        {nullptr, nullptr, "Nº de C.U.I.T."},
        {"mskCuit", control<ui::MaskedEdit>(*f, "mskCuit"), nullptr, "##-########-#"},
        {nullptr, nullptr, "Nº de Inscripción"},
        {"fraNI", control<QGroupBox>(*f, "fraNI"), "Formularios No Impresos del Contribuyente"},
        {"fraI", control<QGroupBox>(*f, "fraI"), "&Formularios Impresos del Contribuyente"},
        {"lblAnticipoNI", internals(*f).lblAnticipoNI(), "Anticipo"},
        {"lblAnticipoI", internals(*f).lblAnticipoI(), "Anticipo"},
        {"lblJurNI", internals(*f).lblJurNI(), "Jurisdicción"},
        {"lblJurI", internals(*f).lblJurI(), "Jurisdicción"},
        {"lblNI", control<QLabel>(*f, "lblNI"), "Información del Formulario."},
        {"lblI", control<QLabel>(*f, "lblI"), "Información del Formulario."},
        {"cmbFechaNI", control<ui::ComboBox>(*f, "cmbFechaNI"), nullptr, "Seleccione un Formulario no Impreso"},
        {"cmbFechaI", control<ui::ComboBox>(*f, "cmbFechaI"), nullptr, "Seleccione un Formulario Impreso"},
        {"cmdTodosNI", control<QPushButton>(*f, "cmdTodosNI"), "Todos"},
        {"cmdNingunoNI", control<QPushButton>(*f, "cmdNingunoNI"), "Ninguno"},
        {"cmdInvertirNI", control<QPushButton>(*f, "cmdInvertirNI"), "Invertir"},
        {"cmdTodosI", control<QPushButton>(*f, "cmdTodosI"), "Todos"},
        {"cmdNingunoI", control<QPushButton>(*f, "cmdNingunoI"), "Ninguno"},
        {"cmdInvertirI", control<QPushButton>(*f, "cmdInvertirI"), "Invertir"},
        {"cmdPreliminar", control<QPushButton>(*f, "cmdPreliminar"), "&Preliminar", "Muestra una presentación del Formulario", true},
        {"cmdImprimir", control<QPushButton>(*f, "cmdImprimir"), "&Imprimir", "Imprime el Formulario", true},
        {"cmdEliminar", control<QPushButton>(*f, "cmdEliminar"), "&Eliminar", "Elimina el Formulario de la Base de Datos"},
        {"cmdCerrar", control<QPushButton>(*f, "cmdCerrar"), "C&errar"},
    });
    // The test never closes the window, so it deletes it itself.
    delete f;
}

// The dialog's own title and its three controls, reached through FormDPI's public members rather
// than by object name.
TEST_F(CaptionsTest, TheDensityDialog)
{
    FormDPI f;
    testsupport::expectCaptions(&f, {
        {"FormDPI", &f, "Cambio de DPI en Impresión de Formularios"},
        {"Label1", f.Label1,
         "ADVERTENCIA: Esta pantalla permite modificar la densidad de la mancha existente en los formularios impresos "
         "del Sistema. NO MODIFIQUE ESTOS VALORES SI SUS FORMULARIOS SE IMPRIMEN CORRECTAMENTE."},
        {"Label2", f.Label2, "Seleccione nueva Densidad de Impresión"},
        {"CommandDPI", f.CommandDPI, "Aceptar"},
    });
}

// The report window's title and its close button, reached through frmCristal's public member. This
// button's mnemonic sits on the first letter, unlike the selection window's cmdCerrar.
TEST_F(CaptionsTest, TheReportWindow)
{
    frmCristal f;
    testsupport::expectCaptions(&f, {
        {"frmCristal", &f, "Form1"},
        {"cmdCerrar", f.cmdCerrar, "&Cerrar"},
    });
}

}  // namespace
