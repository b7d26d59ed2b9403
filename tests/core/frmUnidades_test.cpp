#include "mainwindow_support.h"

#include "core/frmUnidades.h"
#include "support/desktop_programs.h"
#include "support/files.h"
#include "support/readable.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using coretest::MainWindowTest;
using testsupport::internals;

namespace {

class UnidadesTest : public MainWindowTest {
protected:
    // Answers the next chooser: records what it showed, then picks `volume` (or closes when empty).
    void choose(testsupport::DialogScript& s, const QString& volume)
    {
        s.modal([this, volume](QDialog* d) {
            auto* f = qobject_cast<frmUnidades*>(d);
            EXPECT_TRUE(f);
            if (!f) return int(QDialog::Rejected);
            caption = f->windowTitle();
            title = f->lblTitulo->text();
            context = help::context(f);
            if (volume.isEmpty()) {
                f->cmdCerrar->click();
                return int(QDialog::Rejected);
            }
            f->Cargar_Unidades({volume});
            f->cmdAceptar->click();
            return int(QDialog::Accepted);
        });
    }
    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString caption, title;
    int context = -1;
    QTemporaryDir cd;
};

const QString kSinCd = "No se encontró el CD-ROM de Instalación del RV 42 en la unidad seleccionada !";

}  // namespace

TEST_F(UnidadesTest, TheChooserStartsEmptyHandedAndSetsItsHelpFileOnActivation)
{
    frmUnidades f;
    EXPECT_EQ(f.windowTitle(), " ");
    EXPECT_FALSE(f.Aceptar);
    // Wider only when a place's path needs it.
    EXPECT_EQ(f.height(), 1845 / 15);
    EXPECT_GE(f.width(), 6240 / 15);
    EXPECT_EQ(f.findChild<QLabel*>("Label1")->text(), "Unidad :");
    EXPECT_EQ(f.Drive1->count(), frmUnidades::Volumenes().size());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&f, &activate);
    EXPECT_EQ(help::helpFile(), "RV42.HLP");
}

// However long a place's path, the chooser stays on its screen and shows the place so that it can
// be read: as wide as the path up to 90 % of the screen's width, beyond that the path shortened in
// the middle, whole in the tool tip of the list and of its entry. The place chosen is the path.
TEST_F(UnidadesTest, APlaceOfAnyLengthShowsReadableOnTheScreen)
{
    const struct {
        int length;
        bool whole;  // shown whole, not shortened
        int width;   // the chooser's: 0 as designed, 1 wider, 2 the widest
    } cases[] = {{20, true, 0}, {120, true, 1}, {400, false, 2}};
    for (const auto& c : cases) {
        QString carpeta = "/home/ana";
        while (carpeta.size() < c.length) carpeta += "/Estudio Contable 2026 – Declaraciones juradas";
        carpeta.truncate(c.length);
        const std::string where = std::to_string(c.length) + " caracteres";
        frmUnidades f;
        f.Cargar_Unidades({carpeta, "/media/ana/USB"});
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f)) << where;
        EXPECT_EQ(testsupport::unreadable(*f.Drive1).toStdString(), "") << where;
        EXPECT_EQ(f.Drive1->shownText() == carpeta, c.whole) << where << ": " << f.Drive1->shownText().toStdString();
        EXPECT_EQ(f.Drive1->toolTip(), carpeta) << where;
        EXPECT_EQ(f.Drive1->itemData(0, Qt::ToolTipRole).toString(), carpeta) << where;
        const int widest = f.screen()->availableGeometry().width() * 9 / 10;
        EXPECT_LE(f.width(), widest) << where;
        if (c.width == 0) EXPECT_EQ(f.width(), 6240 / 15) << where;
        if (c.width == 1) EXPECT_GT(f.width(), 6240 / 15) << where;
        if (c.width == 2) EXPECT_EQ(f.width(), widest) << where;
        f.cmdAceptar->click();
        EXPECT_EQ(f.Unidad(), carpeta) << where;
    }
}

TEST_F(UnidadesTest, InstallationDisksClosedWithCerrarStartNothing)
{
    frmMain* m = mainWindow();
    testsupport::DialogScript s;
    choose(s, QString());
    internals(*m).Item("mnuDiscos")->trigger();
    EXPECT_EQ(caption, "Seleccione su Unidad de CD-ROM...");
    EXPECT_EQ(title, "Para generar los Discos de Instalación debe insertar el CD-ROM de Instalación del RV 42");
    EXPECT_EQ(context, 5600);
    EXPECT_EQ(s.trace(), QStringList{"modal:frmUnidades"});
    EXPECT_TRUE(opened.empty());
}

TEST_F(UnidadesTest, InstallationDisksWarnWithoutTheInstallerAndOpenItWhenPresent)
{
    frmMain* m = mainWindow();
    {
        testsupport::DialogScript s;
        choose(s, cd.path());
        internals(*m).Item("mnuDiscos")->trigger();
        EXPECT_EQ(s.trace(), QStringList({"modal:frmUnidades", "beep", "msg:" + kSinCd}));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Warning);
        EXPECT_TRUE(opened.empty());
    }
    touch(cd.filePath("RV42.EXE"));
    {
        testsupport::DialogScript s;
        choose(s, cd.path());
        internals(*m).Item("mnuDiscos")->trigger();
        EXPECT_EQ(s.trace(), QStringList{"modal:frmUnidades"});
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, cd.filePath("RV42.EXE"));
    }
    openerWorks = false;  // the desktop cannot open it: the same warning
    testsupport::DialogScript s;
    choose(s, cd.path());
    internals(*m).Item("mnuDiscos")->trigger();
    EXPECT_EQ(s.trace(), QStringList({"modal:frmUnidades", "beep", "msg:" + kSinCd}));
}

TEST_F(UnidadesTest, GuidedTourOpensThePlayListOfTheCd)
{
    frmMain* m = mainWindow();
    EXPECT_EQ(internals(*m).Item("mnuTutorial")->shortcut(), QKeySequence(Qt::Key_F2));
    {
        testsupport::DialogScript s;
        choose(s, cd.path());
        internals(*m).Item("mnuTutorial")->trigger();
        EXPECT_EQ(title, "Para visualizar la Visita Guiada debe insertar el CD-ROM de Instalación del RV 42");
        EXPECT_EQ(caption, "Seleccione su Unidad de CD-ROM...");
        EXPECT_EQ(context, 0);
        EXPECT_EQ(s.trace(), QStringList({"modal:frmUnidades", "beep", "msg:" + kSinCd}));
    }
    touch(cd.filePath("power/PPVIEW32.EXE"));
    touch(cd.filePath("power/playlist.lst"));
    testsupport::DialogScript s;
    choose(s, cd.path());
    internals(*m).Item("mnuTutorial")->trigger();
    EXPECT_EQ(s.trace(), QStringList{"modal:frmUnidades"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, cd.filePath("power/playlist.lst"));
}

// The CD's installer and the guided tour's play list handed to the desktop as the data sheets are,
// with no opener of the test's: on a display, the desktop's program for the file's type (a
// recorder of the test's: DOS programs for the installer, plain text for the list) is started on
// it; with no program for the type, the warning of a missing CD.
TEST_F(UnidadesTest, TheInstallerAndTheTourReachTheDesktopsProgramForTheirTypes)
{
    help::setOpener({});
    testsupport::ProgramsDisplay display;
    ASSERT_EQ(display.error(), "");
    struct Caso {
        const char* item;
        QStringList files;  // the CD's, the one handed to the desktop first
        QByteArray content;
        QByteArray types;
    };
    const Caso casos[] = {
        {"mnuDiscos", {"RV42.EXE"}, QByteArray("MZ\x90\x00\x03\x00", 6), "application/x-ms-dos-executable;"},
        {"mnuTutorial", {"POWER/PLAYLIST.LST", "POWER/PPVIEW32.EXE"}, "PRESENTA.PPS\r\nRV42.PPS\r\n", "text/plain;"},
    };
    frmMain* m = mainWindow();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        QTemporaryDir sitio;
        ASSERT_TRUE(sitio.isValid());
        testsupport::DesktopSandbox desktop(sitio.filePath("escritorio"));
        for (const QString& f : c.files) testsupport::writeFile(cd.filePath(f), c.content);
        {
            testsupport::DialogScript s;
            choose(s, cd.path());
            internals(*m).Item(c.item)->trigger();
            EXPECT_EQ(s.trace(), QStringList({"modal:frmUnidades", "beep", "msg:" + kSinCd}));
            EXPECT_FALSE(desktop.started("visor.desktop"));
        }
        desktop.addRecorder("visor.desktop", c.types);
        testsupport::DialogScript s;
        choose(s, cd.path());
        internals(*m).Item(c.item)->trigger();
        EXPECT_EQ(desktop.waitForRecord("visor.desktop"), QStringList{cd.filePath(c.files[0])});
        EXPECT_EQ(s.trace(), QStringList{"modal:frmUnidades"});
    }
}
