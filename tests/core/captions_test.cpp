// The captions of the core's own windows: the splash, the help text window and the code-table
// window. The main window's menu captions are held by the main window's own test.

#include "core/frmABM1.h"
#include "core/frmAyuda.h"
#include "core/frmSplash.h"
#include "support/captions.h"
#include "support/fixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

class CaptionsTest : public testsupport::ProgramFolderTest {};

TEST_F(CaptionsTest, TheSplash)
{
    frmSplash f;
    testsupport::expectCaptions(&f, {
        {"lblProductName", nullptr, "RV42"},
        {"lblAplicativo", nullptr, "Aplicativo"},
        {"lblPlataforma", nullptr, "para Windows 95 / 98 / 2000"},
        {"lblTesteado", nullptr, "Testeado  bajo Windows 2000"},
    });
}

TEST_F(CaptionsTest, TheHelpTextWindow)
{
    frmAyuda f;
    testsupport::expectCaptions(&f, {{"frmAyuda", &f, "Ayuda de RV"}});
}

TEST_F(CaptionsTest, TheCodeTableWindow)
{
    frmABM1 f;
    testsupport::expectCaptions(&f, {
        {"Label1", f.Label1, "Código"},
        {"Label2", f.Label2, "Descripción"},
        {"Label3", f.Label3, "Alicuota"},
        {"Label4", f.Label4, "Similares"},
        {"cmdConsultas", f.cmdConsultas, "Consultas"},
        {"cmdAgregar", f.cmdAgregar, "Agregar"},
        {"cmdCerrar", f.cmdCerrar, "Cerrar"},
    });
}

}  // namespace
