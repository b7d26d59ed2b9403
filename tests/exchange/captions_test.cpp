// The captions and pictures of the payments import window, its log window, and the backup and
// taxpayer export windows.

#include "exchange/frmBackUp.h"
#include "exchange/frmExportImport.h"
#include "exchange/frmLog.h"
#include "exchange/frmSeleccion.h"
#include "support/captions.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

using testsupport::control;

// The fixture adds nothing to ProgramFolderTest; each window below is built inside the setup that
// class provides.
class CaptionsTest : public testsupport::ProgramFolderTest {};

// The import window's texts from top to bottom: title, file frame, search fields, the selection
// grid's column headings, the three selection buttons, the counters and their labels, then the two
// action buttons.
TEST_F(CaptionsTest, ThePaymentsImportWindow)
{
    auto f = std::make_unique<frmSeleccion>();
    // Each entry gives a control's name, the widget and its exact text; entries with neither name
    // nor widget give only a text. Leading spaces and the ampersand, Qt's mnemonic marker, are
    // part of the text that must match, so both must be kept when a caption is edited.
    testsupport::expectCaptions(f.get(), {
        {"frmSeleccion", f.get(), "Importación de datos"},
        {nullptr, nullptr, "Archivo de datos"},
        {"cmdExaminar", control<QPushButton>(*f, "cmdExaminar"), "Examinar"},
        {nullptr, nullptr, "Nro. CUIT"},
        {nullptr, nullptr, "Anticipo"},
        {nullptr, nullptr, "Jurisdicción"},
        {"cmdBuscar", control<QPushButton>(*f, "cmdBuscar"), "&Buscar"},
        {nullptr, nullptr, "Selección de declaraciones a incorporar"},
        {nullptr, nullptr, "CUIT"},
        {nullptr, nullptr, "Juris."},
        {nullptr, nullptr, "Fec. Venc."},
        {nullptr, nullptr, "Dep. Importe"},
        {"cmdTodosNI", control<QPushButton>(*f, "cmdTodosNI"), "Todos"},
        {"cmdNingunoNI", control<QPushButton>(*f, "cmdNingunoNI"), "Ninguno"},
        {"cmdInvertirNI", control<QPushButton>(*f, "cmdInvertirNI"), "Invertir"},
        {nullptr, nullptr, "Seleccionados"},
        {nullptr, nullptr, "Incorporados"},
        {nullptr, nullptr, "No Incorporados"},
        {"lblSeleccionados", control<QLabel>(*f, "lblSeleccionados"), "0"},
        {"lblIncorporados", control<QLabel>(*f, "lblIncorporados"), "0"},
        {"lblNoIncorporados", control<QLabel>(*f, "lblNoIncorporados"), "0"},
        {"cmdCargar", control<QPushButton>(*f, "cmdCargar"), "      &Importar", nullptr, true},
        {"cmdCerrar", control<QPushButton>(*f, "cmdCerrar"), "     C&errar"},
    });
}

// The log window is checked only for its Aceptar button, reached through the public member instead
// of by name.
TEST_F(CaptionsTest, TheLogWindow)
{
    frmLog f;
    testsupport::expectCaptions(&f, {{"cmdAceptar", f.cmdAceptar, "    &Aceptar"}});
}

TEST_F(CaptionsTest, TheBackupWindow)
{
    frmBackUp f;
    // Backup and taxpayer export share button members and the two labels Archivo and Total; only
    // the title and the first two button texts tell the windows apart.
    testsupport::expectCaptions(&f, {
        {"frmBackUp", &f, "Copia de Seguridad - RV -"},
        {"cmdBackUp", f.cmdBackUp, "&Iniciar"},
        {"cmdRestore", f.cmdRestore, "&Recuperar"},
        {"cmdVolver", f.cmdVolver, "&Salir"},
        {nullptr, nullptr, "Archivo"},
        {nullptr, nullptr, "Total"},
    });
}

TEST_F(CaptionsTest, TheTaxpayerExportWindow)
{
    frmExportImport f;
    testsupport::expectCaptions(&f, {
        {"frmExportImport", &f, "Exportacion o Importacion de Contribuyentes - RV -"},
        {"cmdBackUp", f.cmdBackUp, "&Exportar"},
        {"cmdRestore", f.cmdRestore, "&Importar"},
        {"cmdVolver", f.cmdVolver, "&Salir"},
        {nullptr, nullptr, "Archivo"},
        {nullptr, nullptr, "Total"},
    });
}

}  // namespace
