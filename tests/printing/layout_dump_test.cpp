// The print selection window's layout held as it is: each family opened from the main window's
// print items, then with its forms loaded and chosen as a person chooses them. The held copy
// (datos/) gives widgets, layouts and the focus chain; with VZ_LAYOUT_DUMP_DIR set the full dumps,
// places and sizes included, are written there to be compared on one machine.

#include "core/mainwindow_support.h"
#include "printing/entrypoints.h"
#include "printing/mancha.h"
#include "platform/ui/ListControls.h"
#include "support/controls.h"
#include "support/layout_dump.h"
#include "support/staging_rows.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using testsupport::control;
using testsupport::DialogScript;
using testsupport::volcadoEstado;

QString carpetaDatos()
{
    return QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/printing/datos"));
}

class SelectionLayoutTest : public coretest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        printing::fillEntryPoints(core::entryPoints());
        printing::printRoad() = [](bool, const QString&, const QString&, const QString&, bool, int, bool) { return true; };
    }
    void TearDown() override
    {
        testsupport::cerrarVentanasHijas();
        printing::resetPrintRoad();
        MainWindowTest::TearDown();
    }

    // The window a print item opens (the newest child of the main window).
    QWidget* abrir(const char* item)
    {
        frmMain* m = mainWindow();
        m->show();
        testsupport::internals(*m).Item(QLatin1String(item))->trigger();
        QApplication::processEvents();
        const QList<QMdiSubWindow*> subs = testsupport::internals(*m).mdi->subWindowList(QMdiArea::CreationOrder);
        return subs.isEmpty() ? nullptr : subs.last()->widget();
    }
};

TEST_F(SelectionLayoutTest, ThePrintSelectionKeepsItsLayout)
{
    Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc) "
                                  "VALUES (?, ?, 'ALFA SA')"),
                   {staging::kCuit, staging::kInscripcion});
    staging::stageCM0102(Base(), {{"Prp_i_Cuit", staging::kCuit}});
    staging::stageCM0102(Base(), {{"Prp_i_Cuit", staging::kCuit}, {"Prp_i_Impreso", 1}});
    staging::stageCM0304(Base(), false, {{"Prd_i_Cuit", staging::kCuit}});
    staging::stageCM0304(Base(), false, {{"Prd_i_Cuit", staging::kCuit}});
    staging::stageCM05(Base(), {{"Prd_i_Cuit", staging::kCuit}});

    DialogScript s;
    QStringList todo;

    QWidget* w12 = abrir("mnuImpCont");
    ASSERT_NE(w12, nullptr);
    todo += volcadoEstado(w12, QStringLiteral("padron"));
    control<ui::ComboBox>(*w12, "cmbFechaNI")->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(control<ui::ComboBox>(*w12, "cmbFechaNI")->listIndex(), 0) << s.trace().join('|').toStdString();
    todo += volcadoEstado(w12, QStringLiteral("padron-elegido"));

    QWidget* w5 = abrir("mnuImpAnu");
    ASSERT_NE(w5, nullptr);
    todo += volcadoEstado(w5, QStringLiteral("anual"));

    QWidget* w34 = abrir("mnuImpDecJur");
    ASSERT_NE(w34, nullptr);
    todo += volcadoEstado(w34, QStringLiteral("anticipos"));
    control<ui::ComboBox>(*w34, "cmbAnticipoNI")->setListIndex(0);
    control<ui::ComboBox>(*w34, "cmbJurNI")->setListIndex(0);
    QApplication::processEvents();
    ASSERT_EQ(control<ui::ListBox>(*w34, "lstFechaNI")->listCount(), 2);
    control<QPushButton>(*w34, "cmdTodosNI")->click();
    QApplication::processEvents();
    ASSERT_TRUE(control<QPushButton>(*w34, "cmdImprimir")->isEnabled());
    todo += volcadoEstado(w34, QStringLiteral("anticipos-marcados"));

    testsupport::expectHeldLayout(todo, QDir(carpetaDatos()).filePath(QStringLiteral("frmImpForm_layout.txt")));
}

}  // namespace
