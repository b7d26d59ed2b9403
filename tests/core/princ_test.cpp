#include "mainwindow_support.h"

#include "core/inicio.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Desktop.h"

#include <QImage>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using coretest::MainWindowTest;

namespace {

class PrincTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(lockDir_.isValid());
        core::setInstanceLockPath(lockDir_.filePath("vavazera.lock"));
    }
    void TearDown() override
    {
        core::releaseInstance();
        core::setInstanceLockPath(QString());
        MainWindowTest::TearDown();
    }
    QTemporaryDir lockDir_;
};

int visibleWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible();
    return n;
}

}  // namespace

TEST_F(PrincTest, ASecondCopyEndsAtOnceWithoutWindowMessageOrDatabase)
{
    QLockFile running(lockDir_.filePath("vavazera.lock"));  // the copy that runs already
    ASSERT_TRUE(running.tryLock(0));
    closeSession();
    VarVersion = "sin cambios";
    const int before = visibleWindows();
    testsupport::DialogScript s;
    EXPECT_FALSE(Main());
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(visibleWindows(), before);
    EXPECT_EQ(frmSplash::Actual(), nullptr);
    EXPECT_EQ(frmMain::Existente(), nullptr);
    EXPECT_FALSE(dbVorudiva);
    EXPECT_EQ(VarVersion, "sin cambios");
    EXPECT_EQ(terminations(), 0);
}

TEST_F(PrincTest, TheFirstCopySetsItsValuesOpensTheDatabaseAndShowsTheSplash)
{
    closeSession();
    VarAccesoBase.clear();
    testsupport::DialogScript s;
    ASSERT_TRUE(Main());
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(VarVersion, "Versión 00201");
    EXPECT_EQ(VarVersion.right(5), "00201");
    EXPECT_EQ(BackUp_Folder, "\\BackUp RV\\");
    EXPECT_FALSE(VarAccesoBase.isEmpty());
    EXPECT_TRUE(dbVorudiva);
    ASSERT_TRUE(frmSplash::Actual());
    EXPECT_TRUE(frmSplash::Actual()->isVisible());
    EXPECT_EQ(help::helpFile(), "Rv42.hlp");  // the default until the main window sets its own

    // While it runs, another start is refused; once released, a start is possible again.
    QLockFile other(core::instanceLockPath());
    EXPECT_FALSE(other.tryLock(0));
    core::releaseInstance();
    EXPECT_TRUE(other.tryLock(0));
}

TEST_F(PrincTest, CargarImagenUsesProgramFolderFilesWhatEverTheirCase)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(folder() + "LOGORV42.ICO", "ICO"));
    ASSERT_TRUE(img.save(folder() + "alta.bmp", "BMP"));

    QWidget window;
    Cargar_Imagen(&window, "LogoRV42.ico");
    EXPECT_TRUE(window.testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_FALSE(window.windowIcon().isNull());

    QPushButton button;
    Cargar_Imagen(&button, "ALTA.BMP");
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(16, 16));

    QWidget parent;
    auto* edit = new QLineEdit(&parent);
    Cargar_Imagen(edit, "LogoRV42.ico");  // not a window nor a button
    EXPECT_FALSE(edit->testAttribute(Qt::WA_SetWindowIcon));

    QWidget other;
    Cargar_Imagen(&other, "modif.bmp");  // missing: nothing
    EXPECT_FALSE(other.testAttribute(Qt::WA_SetWindowIcon));

    frmMain* m = mainWindow();  // its load gives it the program's icon
    EXPECT_TRUE(m->testAttribute(Qt::WA_SetWindowIcon));
}

TEST_F(PrincTest, TheApplicationPrinterIsOne)
{
    EXPECT_EQ(&core::printer(), &core::printer());
}

// The printer choice remembered in the settings is read off the way to the main window: at the
// first use of the choice when that comes first, else once the main window has been painted (a
// change of the settings after that is not this run's).
TEST_F(PrincTest, ThePrinterChoiceOfTheStartIsReadAtItsFirstUseOrOnceTheMainWindowIsPainted)
{
    for (const bool pintada : {false, true}) {
        SCOPED_TRACE(pintada ? "main window painted first" : "first use during the splash");
        QTemporaryDir recordada, despues;
        QString error;
        ASSERT_TRUE(registry::writeValue("Impresora", "CarpetaPDF", recordada.path(), error));
        closeSession();
        core::releaseInstance();
        testsupport::DialogScript s;
        ASSERT_TRUE(Main());
        if (pintada) {
            frmSplash::Actual()->Frame1_Click();  // the main window at once
            frmMain* m = frmMain::Existente();
            ASSERT_TRUE(m && m->isVisible());
            // Two turns of the event loop after its first paint: the work that paint let go is done.
            bool hecho = false;
            ui::afterFirstPaint(m, [&] { QTimer::singleShot(0, [&] { hecho = true; }); });
            QDeadlineTimer limite(30000);
            while (!hecho && !limite.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            ASSERT_TRUE(hecho);
            ASSERT_TRUE(registry::writeValue("Impresora", "CarpetaPDF", despues.path(), error));
        }
        EXPECT_EQ(core::printerChoice().kind, core::PrinterChoice::PdfFolder);
        EXPECT_EQ(core::printerChoice().folder, recordada.path());
        delete frmSplash::Actual();
        frmMain::Descartar();
        core::resetPrinterChoice();
    }
}

// A copy that was killed holds nothing: the next start runs, and holds the lock itself.
TEST_F(PrincTest, ACopyThatWasKilledKeepsNoOtherFromStarting)
{
    int listo[2];
    ASSERT_EQ(::pipe(listo), 0);
    const pid_t copia = ::fork();
    ASSERT_GE(copia, 0);
    if (copia == 0) {
        ::close(listo[0]);
        const char r = core::claimInstance() ? 'y' : 'n';
        if (::write(listo[1], &r, 1) == 1) ::pause();
        ::_exit(0);
    }
    ::close(listo[1]);
    char r = 0;
    ASSERT_EQ(::read(listo[0], &r, 1), 1);
    ::close(listo[0]);
    EXPECT_EQ(r, 'y');
    EXPECT_FALSE(core::claimInstance());  // while it runs
    ::kill(copia, SIGKILL);
    ::waitpid(copia, nullptr, 0);
    EXPECT_TRUE(QFile::exists(core::instanceLockPath()));  // its file stays behind
    EXPECT_TRUE(core::claimInstance());
    QLockFile otra(core::instanceLockPath());
    EXPECT_FALSE(otra.tryLock(0));
}

// A start that ends before the event loop runs (the program's own end, with no window's closing
// code) gives the lock back: its file is gone, and the next start holds the lock itself.
TEST_F(PrincTest, AnEndBeforeTheEventLoopRemovesTheLockFile)
{
    closeSession();  // no database the end would close under this process
    const pid_t copia = ::fork();
    ASSERT_GE(copia, 0);
    if (copia == 0) {
        if (!core::claimInstance() || !QFile::exists(core::instanceLockPath())) ::_exit(2);
        core::resetEntryPoints();
        core::entryPoints().terminar();
        ::_exit(3);  // not reached: that end ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(copia, &status, 0), copia);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(QFile::exists(core::instanceLockPath())) << "the lock file stayed";
    EXPECT_TRUE(core::claimInstance());
}

// Another user's lock file never keeps the program from starting.
TEST_F(PrincTest, ALockFileOwnedByAnotherUserIsNoRunningCopy)
{
    const QString path = lockDir_.filePath("vavazera.lock");
    QLockFile planted(path);  // a live lock, as another user's planted file would look
    ASSERT_TRUE(planted.tryLock(0));
    if (::chown(QFile::encodeName(path).constData(), 54321, 54321) != 0)
        GTEST_SKIP() << "this user cannot give a file to another user";
    closeSession();
    testsupport::DialogScript s;
    EXPECT_TRUE(Main());
    EXPECT_TRUE(dbVorudiva);
    ASSERT_TRUE(frmSplash::Actual());
    // The lock is now this user's own and works against a second copy.
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());
    QLockFile second(path);
    EXPECT_FALSE(second.tryLock(0));
}

namespace {

// The lock folder chosen from the environment, with XDG_RUNTIME_DIR and TMPDIR set for the test.
class LockFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedTmp_ = qgetenv("TMPDIR");
        hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
        core::setInstanceLockPath(QString());
        QDir(dir_.path()).mkpath("runtime");
        QDir(dir_.path()).mkpath("tmp");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        qputenv("TMPDIR", QFile::encodeName(tmp()));
    }
    void TearDown() override
    {
        core::releaseInstance();
        hadRuntime_ ? qputenv("XDG_RUNTIME_DIR", savedRuntime_) : qunsetenv("XDG_RUNTIME_DIR");
        hadTmp_ ? qputenv("TMPDIR", savedTmp_) : qunsetenv("TMPDIR");
    }
    QString runtime() const { return dir_.filePath("runtime"); }
    QString tmp() const { return dir_.filePath("tmp"); }
    QString own() const { return tmp() + "/vavazera-" + QString::number(::getuid()); }
    static int modeOf(const QString& p)
    {
        struct stat st = {};
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    QTemporaryDir dir_;
    QByteArray savedRuntime_, savedTmp_;
    bool hadRuntime_ = false, hadTmp_ = false;
};

}  // namespace

TEST_F(LockFolder, TheRuntimeFolderOnlyWhenItIsTheUsersOwnAndClosed)
{
    ::chmod(QFile::encodeName(runtime()).constData(), 0700);
    EXPECT_EQ(core::instanceLockPath(), runtime() + "/vavazera.lock");

    // Open to others: the user's own folder of the temporary folder, made 0700.
    ::chmod(QFile::encodeName(runtime()).constData(), 0755);
    EXPECT_EQ(core::instanceLockPath(), own() + "/vavazera.lock");
    EXPECT_EQ(modeOf(own()), 0700);
    EXPECT_TRUE(core::claimInstance());

    // No runtime folder at all: the same.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(core::instanceLockPath(), own() + "/vavazera.lock");
}

TEST_F(LockFolder, AFolderOfTheWrongModeOrOwnerIsNeverTrusted)
{
    qunsetenv("XDG_RUNTIME_DIR");
    // The user's own folder left open: closed again before use.
    ASSERT_EQ(::mkdir(QFile::encodeName(own()).constData(), 0777), 0);
    ::chmod(QFile::encodeName(own()).constData(), 0777);
    EXPECT_EQ(core::instanceLockPath(), own() + "/vavazera.lock");
    EXPECT_EQ(modeOf(own()), 0700);

    // A link planted in its place is not used.
    ASSERT_EQ(::rmdir(QFile::encodeName(own()).constData()), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkpath("elsewhere"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir_.filePath("elsewhere")).constData(), QFile::encodeName(own()).constData()), 0);
    EXPECT_EQ(core::instanceLockPath(), QString());
    EXPECT_TRUE(core::claimInstance());  // without a safe folder the program runs
    core::releaseInstance();
    ASSERT_EQ(::unlink(QFile::encodeName(own()).constData()), 0);

    // Another user's folder of that name is not used either.
    ASSERT_EQ(::mkdir(QFile::encodeName(own()).constData(), 0700), 0);
    if (::chown(QFile::encodeName(own()).constData(), 54321, 54321) == 0) {
        EXPECT_EQ(core::instanceLockPath(), QString());
        EXPECT_TRUE(core::claimInstance());
    }
}

// The splash is on the screen before the database opens: when the open fails and the restore
// window comes, the splash is already there, and it ends only once the start is done.
TEST_F(PrincTest, TheSplashShowsBeforeTheDatabaseOpens)
{
    closeSession();
    {
        QFile f(databasePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
    }
    bool splashShown = false;
    core::entryPoints().abrirBackUp = [&](bool) { splashShown = frmSplash::Actual() && frmSplash::Actual()->isVisible(); };
    testsupport::DialogScript s;
    s.answer(ui::Yes);
    ASSERT_TRUE(Main());
    EXPECT_TRUE(splashShown);
    EXPECT_FALSE(dbVorudiva);
    ASSERT_TRUE(frmSplash::Actual());
    delete frmSplash::Actual();
}
