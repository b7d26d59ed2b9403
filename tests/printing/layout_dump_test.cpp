// The print selection window's layout held as it is: each family opened from the main window's
// print items, then with its forms loaded and chosen as a person chooses them. The held copy
// (datos/) gives widgets, layouts and the focus chain; with VZ_LAYOUT_DUMP_DIR set the full dumps,
// places and sizes included, are written there to be compared on one machine.

#include "annual/layout_dump.h"
#include "core/mainwindow_support.h"
#include "printing/entrypoints.h"
#include "printing/mancha.h"
#include "platform/ui/ListControls.h"
#include "support/controls.h"
#include "support/staging_rows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using testsupport::control;
using testsupport::DialogScript;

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
        if (frmMain* m = frmMain::Existente()) {
            for (QMdiSubWindow* sub : m->mdi->subWindowList()) delete sub;
        }
        printing::resetPrintRoad();
        MainWindowTest::TearDown();
    }

    // The window a print item opens (the newest child of the main window).
    QWidget* abrir(const char* item)
    {
        frmMain* m = mainWindow();
        m->show();
        m->Item(QLatin1String(item))->trigger();
        QApplication::processEvents();
        const QList<QMdiSubWindow*> subs = m->mdi->subWindowList(QMdiArea::CreationOrder);
        return subs.isEmpty() ? nullptr : subs.last()->widget();
    }

    // The full dump into VZ_LAYOUT_DUMP_DIR when set; the dump without places and sizes.
    static QStringList volcado(const QWidget* w, const QString& estado)
    {
        const QString dir = qEnvironmentVariable("VZ_LAYOUT_DUMP_DIR");
        if (!dir.isEmpty()) {
            QFile f(QDir(dir).filePath(estado + QStringLiteral(".txt")));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write((anualtest::Volcado_Layout(w, true).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        return QStringList{QStringLiteral("== ") + estado} + anualtest::Volcado_Layout(w, false);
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
    todo += volcado(w12, QStringLiteral("padron"));
    control<ui::ComboBox>(*w12, "cmbFechaNI")->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(control<ui::ComboBox>(*w12, "cmbFechaNI")->listIndex(), 0) << s.trace().join('|').toStdString();
    todo += volcado(w12, QStringLiteral("padron-elegido"));

    QWidget* w5 = abrir("mnuImpAnu");
    ASSERT_NE(w5, nullptr);
    todo += volcado(w5, QStringLiteral("anual"));

    QWidget* w34 = abrir("mnuImpDecJur");
    ASSERT_NE(w34, nullptr);
    todo += volcado(w34, QStringLiteral("anticipos"));
    control<ui::ComboBox>(*w34, "cmbAnticipoNI")->setListIndex(0);
    control<ui::ComboBox>(*w34, "cmbJurNI")->setListIndex(0);
    QApplication::processEvents();
    ASSERT_EQ(control<ui::ListBox>(*w34, "lstFechaNI")->listCount(), 2);
    control<QPushButton>(*w34, "cmdTodosNI")->click();
    QApplication::processEvents();
    ASSERT_TRUE(control<QPushButton>(*w34, "cmdImprimir")->isEnabled());
    todo += volcado(w34, QStringLiteral("anticipos-marcados"));

    QFile fijo(QDir(carpetaDatos()).filePath(QStringLiteral("frmImpForm_layout.txt")));
    if (qEnvironmentVariableIsSet("VZ_LAYOUT_WRITE")) {
        ASSERT_TRUE(fijo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fijo.write((todo.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    ASSERT_TRUE(fijo.open(QIODevice::ReadOnly)) << fijo.fileName().toStdString();
    const QStringList esperado = QString::fromUtf8(fijo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(todo.size(), esperado.size());
    for (int i = 0; i < todo.size(); ++i) ASSERT_EQ(todo[i], esperado[i]) << "line " << i + 1;
}

}  // namespace
