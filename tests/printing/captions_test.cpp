// The captions, tool tips and pictures of the print selection window, the density dialog and the
// report window.

#include "printing/FormDPI.h"
#include "printing/frmCristal.h"
#include "printing/frmImpForm.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "support/captions.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

class CaptionsTest : public testsupport::ProgramFolderTest {};

TEST_F(CaptionsTest, ThePrintSelectionWindow)
{
    auto* f = new frmImpForm;  // deletes itself on closing
    testsupport::expectCaptions(f, {
        {nullptr, nullptr, "Contribuyente"},
        {"cmbContribuyentes", f->cmbContribuyentes, nullptr, "Seleccione un Contribuyente"},
        {nullptr, nullptr, "Nº de C.U.I.T."},
        {"mskCuit", f->mskCuit, nullptr, "##-########-#"},
        {nullptr, nullptr, "Nº de Inscripción"},
        {"fraNI", f->fraNI, "Formularios No Impresos del Contribuyente"},
        {"fraI", f->fraI, "&Formularios Impresos del Contribuyente"},
        {"lblAnticipoNI", f->lblAnticipoNI, "Anticipo"},
        {"lblAnticipoI", f->lblAnticipoI, "Anticipo"},
        {"lblJurNI", f->lblJurNI, "Jurisdicción"},
        {"lblJurI", f->lblJurI, "Jurisdicción"},
        {"lblNI", f->lblNI, "Información del Formulario."},
        {"lblI", f->lblI, "Información del Formulario."},
        {"cmbFechaNI", f->cmbFechaNI, nullptr, "Seleccione un Formulario no Impreso"},
        {"cmbFechaI", f->cmbFechaI, nullptr, "Seleccione un Formulario Impreso"},
        {"cmdTodosNI", f->cmdTodosNI, "Todos"},
        {"cmdNingunoNI", f->cmdNingunoNI, "Ninguno"},
        {"cmdInvertirNI", f->cmdInvertirNI, "Invertir"},
        {"cmdTodosI", f->cmdTodosI, "Todos"},
        {"cmdNingunoI", f->cmdNingunoI, "Ninguno"},
        {"cmdInvertirI", f->cmdInvertirI, "Invertir"},
        {"cmdPreliminar", f->cmdPreliminar, "&Preliminar", "Muestra una presentación del Formulario", true},
        {"cmdImprimir", f->cmdImprimir, "&Imprimir", "Imprime el Formulario", true},
        {"cmdEliminar", f->cmdEliminar, "&Eliminar", "Elimina el Formulario de la Base de Datos"},
        {"cmdCerrar", f->cmdCerrar, "C&errar"},
    });
    delete f;
}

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

TEST_F(CaptionsTest, TheReportWindow)
{
    frmCristal f;
    testsupport::expectCaptions(&f, {
        {"frmCristal", &f, "Form1"},
        {"cmdCerrar", f.cmdCerrar, "&Cerrar"},
    });
}

}  // namespace
