// The annual editor's layout held as it is: opened from the main window's menu, in header mode,
// with a new declaration on each tab, and the observation dialog. The held copy (datos/) gives
// widgets, layouts and the focus chain; with VZ_LAYOUT_DUMP_DIR set the full dumps, places and sizes
// included, are written there to be compared on one machine.

#include "annual/frmDJAnu_fixture.h"
#include "annual/layout_dump.h"

#include "annual/entrypoints.h"
#include "core/entrypoints.h"
#include "core/frmMain.h"
#include "support/controls.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace anualtest {
namespace {

using testsupport::control;

QString carpetaDatos()
{
    return QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/annual/datos"));
}

class LayoutTest : public AnualTest {
protected:
    void TearDown() override
    {
        if (frmMain* m = frmMain::Existente()) {
            for (QMdiSubWindow* sub : m->mdi->subWindowList()) delete sub;
        }
        frmMain::Descartar();
        AnualTest::TearDown();
    }

    // The full dump into VZ_LAYOUT_DUMP_DIR when set; the dump without places and sizes.
    QStringList volcado(const QWidget* w, const QString& estado)
    {
        const QString dir = qEnvironmentVariable("VZ_LAYOUT_DUMP_DIR");
        if (!dir.isEmpty()) {
            QFile f(QDir(dir).filePath(estado + QStringLiteral(".txt")));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write((Volcado_Layout(w, true).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        return QStringList{QStringLiteral("== ") + estado} + Volcado_Layout(w, false);
    }
};

TEST_F(LayoutTest, TheAnnualEditorKeepsItsLayout)
{
    t1();
    DialogScript s;
    annual::fillEntryPoints(core::entryPoints());
    frmMain* m = frmMain::Cargar();
    m->show();
    m->Item(QStringLiteral("mnuCm05"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(m->mdi->subWindowList().size(), 1);
    QWidget* f = m->mdi->subWindowList().first()->widget();
    ASSERT_NE(f, nullptr);

    QStringList todo = volcado(f, QStringLiteral("cabecera"));
    control<ui::MaskedEdit>(*f, "txtAno")->setText(QStringLiteral("2001"));
    control<ui::MaskedEdit>(*f, "txtRectificativa")->setText(QStringLiteral("00"));
    control<QPushButton>(*f, "cmdCargar")->click();
    QApplication::processEvents();
    ASSERT_TRUE(control<QPushButton>(*f, "cmdAgregar")->isEnabled()) << s.trace().join(QLatin1Char('|')).toStdString();
    todo += volcado(f, QStringLiteral("cuerpo-0"));
    control<ui::TabStrip>(*f, "SSTab1")->setTab(1);
    QApplication::processEvents();
    todo += volcado(f, QStringLiteral("cuerpo-1"));

    control<ui::TabStrip>(*f, "SSTab1")->setTab(0);
    control<QRadioButton>(*f, "optCierre1")->click();
    s.modal([&](QDialog* d) {
        d->show();
        QApplication::processEvents();
        todo += volcado(d, QStringLiteral("observacion"));
        d->accept();
        return int(QDialog::Accepted);
    });
    control<QPushButton>(*f, "cmdObs")->click();

    QFile fijo(QDir(carpetaDatos()).filePath(QStringLiteral("frmDJAnu_layout.txt")));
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
}  // namespace anualtest
