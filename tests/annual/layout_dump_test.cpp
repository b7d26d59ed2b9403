// The annual editor's layout held as it is: opened from the main window's menu, in header mode,
// with a new declaration on each tab, and the observation dialog. The held copy (datos/) gives
// widgets, layouts and the focus chain; with VZ_LAYOUT_DUMP_DIR set the full dumps, places and sizes
// included, are written there to be compared on one machine.

#include "annual/frmDJAnu_fixture.h"

#include "annual/entrypoints.h"
#include "core/entrypoints.h"
#include "support/main_window.h"
#include "support/controls.h"
#include "support/layout_dump.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace anualtest {
namespace {

using testsupport::control;
using testsupport::volcadoEstado;

QString carpetaDatos()
{
    return QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/annual/datos"));
}

class LayoutTest : public AnualTest {
protected:
    void TearDown() override
    {
        testsupport::cerrarVentanasHijas();
        frmMain::Descartar();
        AnualTest::TearDown();
    }
};

TEST_F(LayoutTest, TheAnnualEditorKeepsItsLayout)
{
    t1();
    DialogScript s;
    annual::fillEntryPoints(core::entryPoints());
    frmMain* m = frmMain::Cargar();
    m->show();
    testsupport::internals(*m).Item(QStringLiteral("mnuCm05"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(testsupport::internals(*m).mdi->subWindowList().size(), 1);
    QWidget* f = testsupport::internals(*m).mdi->subWindowList().first()->widget();
    ASSERT_NE(f, nullptr);

    QStringList todo = volcadoEstado(f, QStringLiteral("cabecera"));
    control<ui::MaskedEdit>(*f, "txtAno")->setText(QStringLiteral("2001"));
    control<ui::MaskedEdit>(*f, "txtRectificativa")->setText(QStringLiteral("00"));
    control<QPushButton>(*f, "cmdCargar")->click();
    QApplication::processEvents();
    ASSERT_TRUE(control<QPushButton>(*f, "cmdAgregar")->isEnabled()) << s.trace().join(QLatin1Char('|')).toStdString();
    todo += volcadoEstado(f, QStringLiteral("cuerpo-0"));
    control<ui::TabStrip>(*f, "SSTab1")->setTab(1);
    QApplication::processEvents();
    todo += volcadoEstado(f, QStringLiteral("cuerpo-1"));

    control<ui::TabStrip>(*f, "SSTab1")->setTab(0);
    control<QRadioButton>(*f, "optCierre1")->click();
    s.modal([&](QDialog* d) {
        d->show();
        QApplication::processEvents();
        todo += volcadoEstado(d, QStringLiteral("observacion"));
        d->accept();
        return int(QDialog::Accepted);
    });
    control<QPushButton>(*f, "cmdObs")->click();

    testsupport::expectHeldLayout(todo, QDir(carpetaDatos()).filePath(QStringLiteral("frmDJAnu_layout.txt")));
}

}  // namespace
}  // namespace anualtest
