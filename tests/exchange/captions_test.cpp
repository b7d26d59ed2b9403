// The captions and pictures of the payments import window, its log window, and the backup and
// taxpayer export windows.

#include "exchange/frmBackUp.h"
#include "exchange/frmExportImport.h"
#include "exchange/frmLog.h"
#include "exchange/frmSeleccion.h"
#include "support/captions.h"
#include "support/fixture.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

class CaptionsTest : public testsupport::ProgramFolderTest {};

TEST_F(CaptionsTest, ThePaymentsImportWindow)
{
    auto f = std::make_unique<frmSeleccion>();
    testsupport::expectCaptions(f.get(), {
        {"frmSeleccion", f.get(), "Importación de datos"},
        {nullptr, nullptr, "Archivo de datos"},
        {"cmdExaminar", f->cmdExaminar, "Examinar"},
        {nullptr, nullptr, "Nro. CUIT"},
        {nullptr, nullptr, "Anticipo"},
        {nullptr, nullptr, "Jurisdicción"},
        {"cmdBuscar", f->cmdBuscar, "&Buscar"},
        {nullptr, nullptr, "Selección de declaraciones a incorporar"},
        {nullptr, nullptr, "CUIT"},
        {nullptr, nullptr, "Juris."},
        {nullptr, nullptr, "Fec. Venc."},
        {nullptr, nullptr, "Dep. Importe"},
        {"cmdTodosNI", f->cmdTodosNI, "Todos"},
        {"cmdNingunoNI", f->cmdNingunoNI, "Ninguno"},
        {"cmdInvertirNI", f->cmdInvertirNI, "Invertir"},
        {nullptr, nullptr, "Seleccionados"},
        {nullptr, nullptr, "Incorporados"},
        {nullptr, nullptr, "No Incorporados"},
        {"lblSeleccionados", f->lblSeleccionados, "0"},
        {"lblIncorporados", f->lblIncorporados, "0"},
        {"lblNoIncorporados", f->lblNoIncorporados, "0"},
        {"cmdCargar", f->cmdCargar, "      &Importar", nullptr, true},
        {"cmdCerrar", f->cmdCerrar, "     C&errar"},
    });
}

TEST_F(CaptionsTest, TheLogWindow)
{
    frmLog f;
    testsupport::expectCaptions(&f, {{"cmdAceptar", f.cmdAceptar, "    &Aceptar"}});
}

TEST_F(CaptionsTest, TheBackupWindow)
{
    frmBackUp f;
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
