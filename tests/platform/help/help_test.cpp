#include "platform/help/Help.h"
#include "support/DialogScript.h"
#include "support/desktop_programs.h"
#include "support/files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        help::reset();
        help::setFolder(dir.path() + "/");
        help::setOpener([this](const QString& p, int c) {
            opened.emplace_back(p, c);
            return true;
        });
    }
    void TearDown() override
    {
        help::setOpener({});
        help::reset();
        help::setFolder(QString());
    }
    void touch(const QString& name)
    {
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    std::vector<std::pair<QString, int>> opened;
};

}  // namespace

TEST_F(HelpTest, TheHelpFileStartsAsRv42AndKeepsWhatIsSet)
{
    EXPECT_EQ(help::helpFile(), "Rv42.hlp");
    help::setHelpFile("RV42_ACT2014.HLP");
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
}

TEST_F(HelpTest, FilesAreFoundWithoutRegardToCase)
{
    touch("RV42.HLP");
    touch("Power/PlayList.LST");
    EXPECT_EQ(help::findFile(dir.path(), "Rv42.hlp"), dir.filePath("RV42.HLP"));
    EXPECT_EQ(help::findFile(dir.path(), "rv42.HLP"), dir.filePath("RV42.HLP"));
    EXPECT_EQ(help::findFile(dir.path(), "POWER/playlist.lst"), dir.filePath("Power/PlayList.LST"));
    EXPECT_EQ(help::findFile(dir.path(), "POWER"), "");  // a folder is not a file
    EXPECT_EQ(help::findFile(dir.path(), "otro.hlp"), "");
    EXPECT_EQ(help::findFile(dir.path(), ""), "");
}

TEST_F(HelpTest, F1OpensTheCurrentFileAtTheContextOfTheFocusedWindow)
{
    touch("rv42.hlp");
    help::setHelpFile("RV42.HLP");
    QWidget window;
    help::setContext(&window, 5600);
    auto* edit = new QLineEdit(&window);
    window.show();
    edit->setFocus();
    QApplication::setActiveWindow(&window);
    help::installHelpKey();
    help::installHelpKey();  // once only
    testsupport::DialogScript s;
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(dir.filePath("rv42.hlp"), 5600));
    EXPECT_TRUE(s.trace().isEmpty());

    help::setContext(edit, 77);  // a control's own context comes first
    help::showHelp(edit);
    EXPECT_EQ(opened.back().second, 77);
}

TEST_F(HelpTest, AMissingHelpFileGivesAMessage)
{
    help::setHelpFile("RV42_ACT2014.HLP");
    testsupport::DialogScript s;
    help::showHelp(nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(s.texts(), QStringList{"No se encontró el archivo de Ayuda RV42_ACT2014.HLP !"});
}

// With no opener of the test's, F1 hands the help file to the desktop's program for its type, as
// the data sheets are handed: on a display, the program the desktop names for WinHelp files (a
// recorder of the test's) is started on it; with none, the box says it could not be opened.
TEST_F(HelpTest, F1HandsTheHelpFileToTheDesktopsProgramForItsType)
{
    help::setOpener({});
    testsupport::DesktopSandbox desktop(dir.filePath("escritorio con blancos"));
    testsupport::ProgramsDisplay display;
    ASSERT_EQ(display.error(), "");
    // A WinHelp file as it begins; its name in capitals, as a CD's is.
    testsupport::writeFile(dir.filePath("RV42.HLP"), QByteArray("?_\x03\x00", 4) + QByteArray(60, '\0'));
    QWidget window;
    help::setContext(&window, 5600);
    {
        testsupport::DialogScript s;
        help::showHelp(&window);
        EXPECT_EQ(s.texts(), QStringList{"No se pudo abrir el archivo de Ayuda Rv42.hlp !"});
        EXPECT_FALSE(desktop.started("ayuda.desktop"));
    }
    desktop.addRecorder("ayuda.desktop", "application/winhlp;");
    testsupport::DialogScript s;
    help::showHelp(&window);
    EXPECT_EQ(desktop.waitForRecord("ayuda.desktop"), QStringList{dir.filePath("RV42.HLP")});
    EXPECT_TRUE(s.trace().isEmpty());
}
