// The payments import window's layout held as it is: opened from the main window's menu, with a
// payments file chosen, its records listed and ticked, and after a run. The held copy (datos/)
// gives widgets, layouts and the focus chain; with VZ_LAYOUT_DUMP_DIR set the full dumps, places
// and sizes included, are written there to be compared on one machine.

#include "exchange/frmSeleccion.h"

#include "core/entrypoints.h"
#include "support/main_window.h"
#include "core/menu.h"
#include "monthly/entrypoints.h"
#include "monthly/monthly_fixture.h"
#include "platform/ui/ListControls.h"
#include "printing/mancha.h"
#include "support/controls.h"
#include "support/layout_dump.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using testsupport::control;
using testsupport::DialogScript;
using testsupport::volcadoEstado;

QString carpetaDatos()
{
    return QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/exchange/datos"));
}

// A payments record of the taxpayer the fixture stores (CM03, one activity), with the given key.
QByteArray registro(const QString& cuit, const char* periodo, const char* jur)
{
    QByteArray l(657, '0');
    l.replace(0, 11, cuit.toLatin1());
    l.replace(11, 6, periodo);
    l.replace(17, 2, "00");
    l.replace(19, 3, jur);
    l.replace(22, 8, "15042001");
    l.replace(30, 2, "01");
    l[32] = '1';
    l.replace(156, 14, "00000010000000");
    l.replace(170, 5, "10000");
    l.replace(357, 30, "011112" "02" "0" "01" "0200" "0" "0000003200000" "0");
    return l;
}

class PaymentsLayoutTest : public monthlytest::MonthlyTest {
protected:
    void SetUp() override
    {
        MonthlyTest::SetUp();
        guardado_ = core::entryPoints();
        monthly::fillEntryPoints(core::entryPoints());
        core::entryPoints().frmSeleccion = exchange::frmSeleccion_Ventana;
        printing::printRoad() = [](bool, const QString&, const QString&, const QString&, bool, int, bool) { return true; };
    }
    void TearDown() override
    {
        frmMain::Descartar();
        printing::resetPrintRoad();
        Habilitar_Menues(true);
        core::entryPoints() = guardado_;
        MonthlyTest::TearDown();
    }

private:
    core::EntryPoints guardado_;
};

TEST_F(PaymentsLayoutTest, ThePaymentsImportKeepsItsLayout)
{
    contribuyenteImport();
    const QString ruta = folder() + "q.txt";
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(registro(monthlytest::kCuit, "032001", "902") + "\r\n" +
                registro(QStringLiteral("20111111112"), "042001", "901") + "\r\n");
    }
    frmMain* m = frmMain::Cargar();
    m->show();
    testsupport::internals(*m).Item("mnuImport34")->trigger();
    QApplication::processEvents();
    QWidget* v = exchange::frmSeleccion_Ventana();
    ASSERT_NE(qobject_cast<QMdiSubWindow*>(v->parentWidget()), nullptr);

    QStringList todo = volcadoEstado(v, QStringLiteral("abierta"));
    {
        DialogScript s;
        s.file(ruta);
        control<QPushButton>(*v, "cmdExaminar")->click();
        ASSERT_EQ(s.trace(), QStringList{"file:Archivo de Datos"});
    }
    todo += volcadoEstado(v, QStringLiteral("examinado"));
    control<QPushButton>(*v, "cmdBuscar")->click();
    control<QPushButton>(*v, "cmdTodosNI")->click();
    ASSERT_EQ(control<ui::ListBox>(*v, "lstSeleccion")->listCount(), 2);
    todo += volcadoEstado(v, QStringLiteral("marcada"));
    {
        DialogScript s;
        s.answer(ui::No).answer(ui::No);  // the log, the printing
        control<QPushButton>(*v, "cmdCargar")->click();
        ASSERT_EQ(control<QLabel>(*v, "lblIncorporados")->text(), "1") << s.texts().join('|').toStdString();
    }
    todo += volcadoEstado(v, QStringLiteral("importada"));

    testsupport::expectHeldLayout(todo, QDir(carpetaDatos()).filePath(QStringLiteral("frmSeleccion_layout.txt")));
}

}  // namespace
