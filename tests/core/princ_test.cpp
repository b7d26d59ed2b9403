#include "mainwindow_support.h"

#include "core/inicio.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "platform/registry/Registry.h"
#include "platform/registry/UserFolder.h"
#include "platform/ui/Desktop.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/other_user.h"
#include "support/own_folders.h"

#include <QImage>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <functional>

#include <fcntl.h>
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

using testsupport::modeOf;
using testsupport::OtroUsuario;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::writeFile;

// A copy of the program in a child process, started with its signals at their defaults as a
// shell gives them: `paso` runs there and its answer comes back to the test; the copy then waits
// to be ended (0 as the answer when it ended first). Killed at the end of the scope.
class Copia {
public:
    explicit Copia(const std::function<char()>& paso)
    {
        int tubo[2];
        if (::pipe2(tubo, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(tubo[0]);
            for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
            const char r = paso();
            if (::write(tubo[1], &r, 1) == 1)
                for (;;) ::pause();
            ::_exit(0);
        }
        ::close(tubo[1]);
        if (pid_ > 0 && ::read(tubo[0], &respuesta_, 1) != 1) respuesta_ = 0;
        ::close(tubo[0]);
    }
    ~Copia()
    {
        if (pid_ > 0) terminarCon(SIGKILL);
    }
    Copia(const Copia&) = delete;
    Copia& operator=(const Copia&) = delete;

    char respuesta() const { return respuesta_; }
    // Sends `sig` and waits for the copy's end: its wait status.
    int terminarCon(int sig)
    {
        int status = 0;
        ::kill(pid_, sig);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    char respuesta_ = 0;
};

// A copy that takes the lock: 'y' when it holds it, 'n' when another copy does.
char tomarLock() { return core::claimInstance() ? 'y' : 'n'; }

// The lock folder chosen from the environment: the runtime folder (closed), the temporary folder
// and the home are the test's own, and no state home is set (the home's is used).
class LockFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        core::setInstanceLockPath(QString());
        for (const char* f : {"runtime", "tmp", "casa"}) ASSERT_TRUE(QDir(dir_.path()).mkpath(f));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime()).constData(), 0700), 0);
    }
    void TearDown() override { core::releaseInstance(); }
    QString runtime() const { return dir_.filePath("runtime"); }
    QString tmp() const { return dir_.filePath("tmp"); }
    QString home() const { return dir_.filePath("casa"); }
    // The folder of the lock, whatever the session.
    QString own() const { return home() + "/.local/state/Vavazera"; }
    // The lock file's name there: one per machine.
    static QString lockName() { return "/vavazera-" + registry::machineName() + ".lock"; }
    // The name in the temporary folder other users can make first.
    QString inTmp() const { return tmp() + "/vavazera-" + QString::number(::getuid()); }

    QTemporaryDir dir_;
    ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", QFile::encodeName(runtime())};
    ScopedEnv tmpEnv_{"TMPDIR", QFile::encodeName(tmp())};
    ScopedEnv homeEnv_{"HOME", QFile::encodeName(home())};
    ScopedEnv stateEnv_{"XDG_STATE_HOME", QByteArray()};
};

}  // namespace

// The session's runtime folder, which `su -`, cron and `sudo -u` do not give, never holds the lock:
// a start with a private one and a start without find the same lock, in the user's own folder of
// the state home (made 0700), whichever comes first.
TEST_F(LockFolder, OneLockWhateverTheSession)
{
    EXPECT_EQ(core::instanceLockPath().toStdString(), (own() + lockName()).toStdString());
    EXPECT_EQ(modeOf(own()), 0700);
    EXPECT_EQ(QDir(runtime()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ").toStdString(), "");
    const auto sinRuntime = [] {
        qunsetenv("XDG_RUNTIME_DIR");
        return tomarLock();
    };
    for (const bool conRuntimePrimero : {true, false}) {
        SCOPED_TRACE(conRuntimePrimero ? "first with a runtime folder" : "first without one");
        const Copia primera(conRuntimePrimero ? std::function<char()>(tomarLock) : std::function<char()>(sinRuntime));
        ASSERT_EQ(primera.respuesta(), 'y');
        EXPECT_EQ(Copia(conRuntimePrimero ? std::function<char()>(sinRuntime) : std::function<char()>(tomarLock)).respuesta(), 'n')
            << "a second copy started beside the first";
    }
    // Open to others or missing, the runtime folder changes nothing either.
    ::chmod(QFile::encodeName(runtime()).constData(), 0755);
    EXPECT_EQ(core::instanceLockPath().toStdString(), (own() + lockName()).toStdString());
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(core::instanceLockPath().toStdString(), (own() + lockName()).toStdString());
    EXPECT_TRUE(core::claimInstance());
    // Nothing of it in the temporary folder, where every user may make a name first.
    EXPECT_EQ(QDir(tmp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ").toStdString(), "");
}

// The state home as the environment names it: an absolute XDG_STATE_HOME, else the home's
// ".local/state". The folders missing on the way are made, and they and the lock's own are closed
// whatever the umask (an open one would let other users put their own folder in its place).
TEST_F(LockFolder, TheStateFolderIsMadeWhereTheEnvironmentPutsIt)
{
    const QString propio = dir_.filePath("estado propio/más hondo");
    const struct {
        const char* caso;
        QByteArray stateHome;  // null: unset
        QString folder;
    } casos[] = {
        {"XDG_STATE_HOME absoluto", QFile::encodeName(propio), propio + "/Vavazera"},
        {"sin XDG_STATE_HOME", QByteArray(), own()},
        {"XDG_STATE_HOME vacío", QByteArray(""), own()},
        {"XDG_STATE_HOME relativo, que no cuenta", QByteArray("estado"), own()},
    };
    qunsetenv("XDG_RUNTIME_DIR");
    const testsupport::ScopedUmask abierto(0);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(QDir(home() + "/.local").removeRecursively());
        ASSERT_TRUE(QDir(dir_.filePath("estado propio")).removeRecursively());
        const ScopedEnv state("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(core::instanceLockFolder().toStdString(), c.folder.toStdString());
        EXPECT_EQ(modeOf(c.folder), 0700);
        EXPECT_EQ(modeOf(QFileInfo(c.folder).path()), 0700) << "a folder made on the way is open to others";
        // Two starts: the second is refused, the first holds its lock there.
        const Copia primera(tomarLock);
        EXPECT_EQ(primera.respuesta(), 'y');
        EXPECT_EQ(Copia(tomarLock).respuesta(), 'n');
        EXPECT_TRUE(QFileInfo(c.folder + lockName()).isFile());
    }
}

TEST_F(LockFolder, AFolderOfTheWrongModeOrOwnerIsNeverTrusted)
{
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(own()).path()));
    // The user's own folder left open: closed again before use.
    ASSERT_EQ(::mkdir(QFile::encodeName(own()).constData(), 0777), 0);
    ::chmod(QFile::encodeName(own()).constData(), 0777);
    EXPECT_EQ(core::instanceLockPath().toStdString(), (own() + lockName()).toStdString());
    EXPECT_EQ(modeOf(own()), 0700);

    // A link planted in its place is not used, nor is the folder it leads to changed.
    ASSERT_EQ(::rmdir(QFile::encodeName(own()).constData()), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkpath("elsewhere"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath("elsewhere")).constData(), 0755), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir_.filePath("elsewhere")).constData(), QFile::encodeName(own()).constData()), 0);
    EXPECT_EQ(core::instanceLockPath().toStdString(), "");
    EXPECT_TRUE(core::claimInstance());  // without a safe folder the program runs
    core::releaseInstance();
    EXPECT_EQ(modeOf(dir_.filePath("elsewhere")), 0755);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("elsewhere") + lockName()));
    ASSERT_EQ(::unlink(QFile::encodeName(own()).constData()), 0);

    // Another user's folder of that name is not used either.
    ASSERT_EQ(::mkdir(QFile::encodeName(own()).constData(), 0700), 0);
    if (::chown(QFile::encodeName(own()).constData(), 54321, 54321) == 0) {
        EXPECT_EQ(core::instanceLockPath().toStdString(), "");
        EXPECT_TRUE(core::claimInstance());
    }
}

// What stands at the lock's name and is not a plain file, as a link of the user's own to a file of
// the user's, is no lock: it is taken out and the lock made anew in its place, and the file it led
// to is left as it was.
TEST_F(LockFolder, ALinkAtTheLocksNameIsTakenOutAndWhatItLeadsToLeftAlone)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString lock = core::instanceLockPath();
    ASSERT_EQ(lock.toStdString(), (own() + lockName()).toStdString());
    const QString destino = dir_.filePath("destino");
    writeFile(destino, "de otro programa\n");
    ASSERT_TRUE(QFile::link(destino, lock));
    const Copia primera(tomarLock);
    EXPECT_EQ(primera.respuesta(), 'y');
    struct stat st = {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link stayed at the lock's name";
    EXPECT_EQ(Copia(tomarLock).respuesta(), 'n') << "a second copy started beside the first";
    EXPECT_EQ(readFile(destino).toStdString(), "de otro programa\n");
}

// With no home in the environment (unset, empty, or not a path from the root), the user's home of
// the password file: never a folder taken from where the program was started.
TEST(LockFolderHome, WithoutAHomeInTheEnvironmentTheOneOfThePasswordFile)
{
    testsupport::OutsideFolder base(testsupport::outsidePattern(QStringLiteral("princ")));
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString casa = base.path() + "/casa de otro";
    ASSERT_TRUE(QDir().mkpath(casa));
    OtroUsuario usuario(casa);
    if (!usuario.error().empty()) GTEST_SKIP() << usuario.error();
    ASSERT_EQ(::chown(QFile::encodeName(casa).constData(), usuario.uid(), usuario.gid()), 0);
    const ScopedEnv sinRuntime("XDG_RUNTIME_DIR", QByteArray()), sinState("XDG_STATE_HOME", QByteArray());
    for (const QByteArray& home : {QByteArray(), QByteArray(""), QByteArray("casa")}) {
        SCOPED_TRACE(home.isNull() ? "HOME unset" : ("HOME=\"" + home + "\"").constData());
        ASSERT_TRUE(QDir(casa + "/.local").removeRecursively());
        const ScopedEnv env("HOME", home);
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            if (!usuario.hacerse()) ::_exit(2);
            const QByteArray folder = QFile::encodeName(core::instanceLockFolder());
            ::_exit(::write(tubo[1], folder.constData(), size_t(folder.size())) == folder.size() ? 0 : 3);
        }
        ::close(tubo[1]);
        QFile leido;
        ASSERT_TRUE(leido.open(tubo[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        const QString folder = QFile::decodeName(leido.readAll());
        int status = 0;
        ASSERT_EQ(::waitpid(hijo, &status, 0), hijo);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(folder.toStdString(), (casa + "/.local/state/Vavazera").toStdString());
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(casa + "/.local/state/Vavazera").constData(), &st), 0);
        EXPECT_EQ(st.st_uid, usuario.uid());
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
}

// Another user who makes the fixed name of the temporary folder first (a folder of their own,
// closed) keeps no copy from refusing a second one: the lock lies where only the user makes names.
TEST_F(LockFolder, ANameAnotherUserMadeFirstInTheTemporaryFolderLetsNoSecondCopyStart)
{
    OtroUsuario otro;
    if (!otro.error().empty()) GTEST_SKIP() << otro.error();
    const QByteArray tomado = QFile::encodeName(inTmp());
    ASSERT_EQ(::mkdir(tomado.constData(), 0700), 0);
    ASSERT_EQ(::chown(tomado.constData(), otro.uid(), otro.gid()), 0);
    qunsetenv("XDG_RUNTIME_DIR");

    Copia primera(tomarLock);
    ASSERT_EQ(primera.respuesta(), 'y');
    Copia segunda(tomarLock);
    EXPECT_EQ(segunda.respuesta(), 'n') << "a second copy started beside the first";
    // The other user's folder is left as it was.
    struct stat st = {};
    ASSERT_EQ(::lstat(tomado.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, otro.uid());
    EXPECT_EQ(QDir(inTmp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ").toStdString(), "");
}

// A copy ended by a signal: Ctrl-C at a terminal, SIGTERM, a closed terminal's SIGHUP remove its
// lock file on the way out, the copy ending by that signal; a signal it was started to ignore
// (nohup, a script's background) stays ignored and ends nothing; after the lock was given back, a
// signal removes nothing, not even a file another copy has put at the name since. A write to a
// connection whose other end is gone (SIGPIPE), twice, ends nothing: the copy runs on, and a later
// end still removes its lock file.
TEST_F(LockFolder, ASignalRemovesTheLockFileUnlessIgnoredOrGivenBack)
{
    enum Estado { Defecto, Ignorada, Devuelto, TrasDosSigpipe };
    const struct {
        const char* caso;
        int sig;
        Estado estado;
    } casos[] = {
        {"Ctrl-C", SIGINT, Defecto},
        {"SIGTERM", SIGTERM, Defecto},
        {"SIGHUP de una terminal cerrada", SIGHUP, Defecto},
        {"SIGINT ignorada, en el fondo de un script", SIGINT, Ignorada},
        {"SIGHUP ignorada, con nohup", SIGHUP, Ignorada},
        {"SIGINT tras devolver el lock", SIGINT, Devuelto},
        {"SIGHUP tras devolver el lock", SIGHUP, Devuelto},
        {"SIGTERM tras dos SIGPIPE", SIGTERM, TrasDosSigpipe},
    };
    const QString lock = core::instanceLockPath();
    ASSERT_FALSE(lock.isEmpty());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Copia copia([&c] {
            if (c.estado == Ignorada) ::signal(c.sig, SIG_IGN);
            if (c.estado == TrasDosSigpipe) ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
            if (!core::claimInstance()) return 'n';
            core::releaseInstanceAtTermination();
            if (c.estado == Devuelto) core::releaseInstance();
            if (c.estado == TrasDosSigpipe) {
                ::raise(SIGPIPE);
                ::raise(SIGPIPE);
            }
            if (c.estado == Ignorada) {
                struct sigaction ahora = {};
                if (::sigaction(c.sig, nullptr, &ahora) != 0 || ahora.sa_handler != SIG_IGN) return 'c';
                ::raise(c.sig);  // delivered before it returns: the copy goes on
            }
            return 'y';
        });
        ASSERT_EQ(copia.respuesta(), 'y') << "'c': the signal is no longer ignored";
        if (c.estado == Devuelto) {
            EXPECT_FALSE(QFileInfo::exists(lock));
            writeFile(lock, "otra copia\n");
        } else {
            EXPECT_TRUE(QFileInfo::exists(lock));
        }
        if (c.estado == Ignorada) {
            EXPECT_EQ(Copia(tomarLock).respuesta(), 'n') << "the copy no longer holds the lock";
            continue;
        }
        const int status = copia.terminarCon(c.sig);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "wait status " << status;
        if (c.estado == Devuelto) {
            EXPECT_EQ(readFile(lock).toStdString(), "otra copia\n");
            ASSERT_TRUE(QFile::remove(lock));
        } else {
            EXPECT_FALSE(QFileInfo::exists(lock)) << "the lock file stayed";
        }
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
