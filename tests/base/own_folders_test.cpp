// A test program's own folders (support/own_folders.h), seen from outside: this program started
// anew with a TMPDIR of the test's own, ending each way a run can end. What it kept in its
// temporary folder, home, documents, settings store and Qt's own settings is gone once it has
// ended, and the TMPDIR it was given holds nothing more; so is what it made outside them, a
// folder and processes in sessions of their own that no signal to its process group reaches. A
// hang-up the program was started to ignore (nohup) stays ignored: it ends at its return, as clean.

#include "platform/registry/Registry.h"
#include "support/SmallDisk.h"
#include "support/files.h"
#include "support/own_folders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kEnd = "VZ_OWN_FOLDERS_END";
const char* const kOutside = "VZ_OWN_FOLDERS_OUTSIDE";

// The fields of /proc/<pid>/stat after the name, "state parent group ...": empty when `pid` is
// gone. The name may hold blanks and parentheses.
QList<QByteArray> statFields(const QString& pid)
{
    const QByteArray stat = testsupport::readFile(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    return stat.isEmpty() ? QList<QByteArray>() : stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}
bool running(const QList<QByteArray>& f) { return !f.isEmpty() && f[0] != "Z" && f[0] != "X"; }

// The processes of process group `group` that run (not those ended and waiting to be reaped).
int runningInGroup(pid_t group)
{
    int n = 0;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QList<QByteArray> f = statFields(name);
        if (f.size() > 2 && f[2].toInt() == group && running(f)) ++n;
    }
    return n;
}
// Kills `pid` and every process below it, as ctest's timeout does: each stopped, then its
// children the same way, then killed.
void killTree(pid_t pid)
{
    ::kill(pid, SIGSTOP);
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QList<QByteArray> f = statFields(name);
        if (f.size() > 1 && f[1].toInt() == pid) killTree(name.toInt());
    }
    ::kill(pid, SIGKILL);
}
bool runs(pid_t pid) { return running(statFields(QString::number(pid))); }

// `argv` started in a session of its own, with the program's environment (and so its mark) or
// with one of its own that has nothing of the program's.
pid_t startInASessionOfItsOwn(const char* const argv[], bool marked)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
        static char* const plain[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
        ::execvpe(argv[0], const_cast<char* const*>(argv), marked ? environ : plain);
        ::_exit(127);
    }
    return pid;
}

// In the program started anew: something kept in every place a program keeps things for its
// user, and outside them, then the end asked for.
void keepEverywhereAndEnd(const QByteArray& end)
{
    QTemporaryDir temp;
    temp.setAutoRemove(false);  // as a test that fails before its clean-up
    testsupport::writeFile(temp.filePath(QStringLiteral("datos.txt")), "x");
    testsupport::writeFile(QDir::home().filePath(QStringLiteral("Documentos/CM03.pdf")), "%PDF");
    testsupport::writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vavazera/x"),
                           "x");
    QString error;
    registry::writeValue(registry::kAppPathKey, registry::kAppPathValue, temp.path(), error);
    {
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.setValue(QStringLiteral("FileDialog/history"), QStringList{temp.path()});
    }
    // A folder closed to everyone, its owner too, as a test of unreadable folders leaves it.
    const QString closed = QDir::temp().filePath(QStringLiteral("cerrada"));
    testsupport::writeFile(closed + QStringLiteral("/dentro/archivo"), "x");
    QFile::setPermissions(closed, QFileDevice::Permissions());
    // A small disk still mounted (where the program may mount one), as a test that stops before
    // its end leaves it.
    (void)new testsupport::SmallDisk(64);
    // Outside: a server's folder, and processes in sessions of their own. A script and its child
    // with nothing of the program's in their environment; a program with the program's
    // environment alone; one an orderly stop ended, as far as the program knows, which it leaves.
    const QString outside = qEnvironmentVariable(kOutside) + QStringLiteral("/carpeta del servidor");
    testsupport::writeFile(outside + QStringLiteral("/s"), "x");
    testsupport::removeAtEnd(outside);
    const char* const script[] = {"sh", "-c", "sleep 600 & wait", nullptr};
    const pid_t group = startInASessionOfItsOwn(script, false);
    testsupport::endAtEnd(group);
    const char* const marked[] = {"sleep", "601", nullptr};
    const pid_t alone = startInASessionOfItsOwn(marked, true);
    const char* const forgotten[] = {"sleep", "602", nullptr};
    const pid_t left = startInASessionOfItsOwn(forgotten, false);
    testsupport::endAtEnd(left);
    testsupport::forgetAtEnd(left);
    for (const QDeadlineTimer limit(60000); runningInGroup(group) < 2 && !limit.hasExpired();) QThread::msleep(10);
    std::printf("carpeta propia: %s\nprocesos: %d %d %d\n", qPrintable(testsupport::ownFolder()), int(group), int(alone),
                int(left));
    std::fflush(stdout);

    if (end == "falla") {
        ADD_FAILURE() << "la falla pedida";
    } else if (end == "exit") {
        std::exit(3);
    } else if (end == "SIGTERM") {
        ::raise(SIGTERM);
    } else if (end == "SIGINT") {
        ::raise(SIGINT);
    } else if (end == "SIGHUP") {
        // Ended by it; or, started to ignore it (as nohup starts a program), it changes nothing
        // and the program goes on to its return.
        ::raise(SIGHUP);
    } else if (end == "SIGKILL") {
        // Killed from outside with all it started, as ctest's timeout kills.
        std::printf("listo\n");
        std::fflush(stdout);
        QThread::sleep(120);
    } else if (end == "crash") {
        ::prctl(PR_SET_DUMPABLE, 0);  // no core file
        ::raise(SIGSEGV);
    } else if (end == "hijo") {
        // A child forked from the program (no program of its own) that ends through exit(): the
        // folder is the program's, not the child's.
        const pid_t pid = ::fork();
        if (pid == 0) std::exit(0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::printf("tras el hijo: %s\n", QFileInfo::exists(QDir::home().filePath(QStringLiteral("Documentos/CM03.pdf")))
                                               ? "sigue"
                                               : "borrada");
        std::fflush(stdout);
    }
}

TEST(OwnFolders, GoneWhateverWayTheProgramEnds)
{
    if (const QByteArray end = qgetenv(kEnd); !end.isEmpty()) {
        keepEverywhereAndEnd(end);
        return;
    }
    const struct {
        const char* name;
        const char* end;
        bool signalled;  // ended by the signal itself, as the signal's own end does
        int exitCode;
        bool hangUpIgnored;  // started with SIGHUP ignored, as nohup starts a program
    } cases[] = {{"bien", "bien", false, 0, false},
                 {"falla", "falla", false, 1, false},
                 {"exit", "exit", false, 3, false},
                 {"SIGTERM", "SIGTERM", true, 0, false},
                 {"SIGINT", "SIGINT", true, 0, false},
                 {"SIGHUP", "SIGHUP", true, 0, false},
                 {"SIGHUP ignorado", "SIGHUP", false, 0, true},
                 {"SIGKILL", "SIGKILL", true, 0, false},
                 {"crash", "crash", true, 0, false},
                 {"hijo", "hijo", false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp, outside;
        ASSERT_TRUE(tmp.isValid() && outside.isValid());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QString::fromLatin1(kEnd), QString::fromLatin1(c.end));
        env.insert(QString::fromLatin1(kOutside), outside.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The program starts with the ends it is asked for as a program started from a terminal
        // has them, whatever this one inherited: a job started in the background by a shell
        // without job control (`nohup ... &`, a scheduler) ignores SIGINT and SIGQUIT, nohup
        // SIGHUP, and an ignored signal stays ignored across exec.
        const bool hangUpIgnored = c.hangUpIgnored;
        p.setChildProcessModifier([hangUpIgnored] {
            sigset_t ends;
            sigemptyset(&ends);
            for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
                ::signal(sig, SIG_DFL);
                sigaddset(&ends, sig);
            }
            ::sigprocmask(SIG_UNBLOCK, &ends, nullptr);
            if (hangUpIgnored) ::signal(SIGHUP, SIG_IGN);
        });
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OwnFolders.GoneWhateverWayTheProgramEnds")});
        QString out;
        if (qstrcmp(c.end, "SIGKILL") == 0) {
            for (const QDeadlineTimer limit(120000); !out.contains(QLatin1String("listo\n")) && !limit.hasExpired();)
                if (p.waitForReadyRead(100)) out += QString::fromLocal8Bit(p.readAll());
            killTree(pid_t(p.processId()));
        }
        ASSERT_TRUE(p.waitForFinished(120000));
        out += QString::fromLocal8Bit(p.readAll());
        if (c.signalled) {
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << out.toStdString();
        } else {
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
            EXPECT_EQ(p.exitCode(), c.exitCode) << out.toStdString();
        }
        // Its folder lay in the TMPDIR it was given, named after the program.
        EXPECT_TRUE(out.contains(QStringLiteral("carpeta propia: ") + tmp.path() + QStringLiteral("/") +
                                 QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral("-")))
            << out.toStdString();
        if (qstrcmp(c.end, "hijo") == 0) {
            EXPECT_TRUE(out.contains(QStringLiteral("tras el hijo: sigue"))) << out.toStdString();
        }
        const QStringList pids = out.section(QStringLiteral("procesos: "), 1).section(QLatin1Char('\n'), 0, 0).split(' ');
        ASSERT_EQ(pids.size(), 3) << out.toStdString();
        const pid_t group = pids[0].toInt(), alone = pids[1].toInt(), forgotten = pids[2].toInt();
        // Once the program has ended, nothing of it is left; killed or crashed, a while later.
        const bool later = qstrcmp(c.end, "SIGKILL") == 0 || qstrcmp(c.end, "crash") == 0;
        const auto nothingLeft = [&] {
            return QDir(tmp.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) &&
                   QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) &&
                   runningInGroup(group) == 0 && !runs(alone);
        };
        if (later)
            for (const QDeadlineTimer limit(120000); !nothingLeft() && !limit.hasExpired();) QThread::msleep(20);
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_FALSE(testsupport::readFile(QStringLiteral("/proc/self/mounts"))
                         .contains(QFile::encodeName(tmp.path()).replace(' ', "\\040")))
            << "the small disk is still mounted";
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(runningInGroup(group), 0) << "the script in a session of its own and its child";
        EXPECT_FALSE(runs(alone)) << "the program with the mark alone";
        // (The kill of the whole tree takes it too.)
        if (qstrcmp(c.end, "SIGKILL") != 0) {
            EXPECT_TRUE(runs(forgotten)) << "the process forgotten after an orderly stop";
        }
        ::kill(forgotten, SIGKILL);
    }
}

// An interrupt or a termination that comes as the program makes its folder, before its own ending
// is in place (the program stopped there, signalled, then let go on): it ends by the signal, with
// its folder gone.
TEST(OwnFolders, ASignalAsTheFolderIsMadeLeavesNothing)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
        const QByteArray dir = QFile::encodeName(tmp.path());
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", dir.constData(), 1);
            ::setenv("VZ_OWN_FOLDERS_STOP_AT_MAKING", "1", 1);
            ::signal(SIGINT, SIG_DFL);
            ::execl(program.constData(), program.constData(), "--gtest_filter=Ninguna.Prueba", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        // Waits, up to a generous limit, for a change of the child's state; false at the limit.
        const auto wait = [pid](int& status, int options) {
            for (const QDeadlineTimer limit(120000); !limit.hasExpired(); QThread::msleep(10))
                if (::waitpid(pid, &status, options | WNOHANG) == pid) return true;
            return false;
        };
        int status = 0;
        const bool stopped = wait(status, WUNTRACED) && WIFSTOPPED(status);
        ::kill(pid, stopped ? sig : SIGKILL);
        ::kill(pid, SIGCONT);
        const bool ended = wait(status, 0);
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ASSERT_TRUE(stopped) << "the program did not stop as it made its folder";
        ASSERT_TRUE(ended);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

// What this program keeps for its user lies in its own folder, never in the user's home: the
// settings store, Qt's own settings, the documents, data and temporary folders.
TEST(OwnFolders, EveryPlaceAProgramKeepsThingsIsTheProgramsOwn)
{
    const QString own = testsupport::ownFolder();
    ASSERT_FALSE(own.isEmpty());
    const QStringList places{registry::storePath(),
                             QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(),
                             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                             QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                             QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                             QDir::homePath(),
                             QDir::tempPath()};
    for (const QString& p : places) EXPECT_TRUE(p.startsWith(own + QLatin1Char('/'))) << p.toStdString();
}

}  // namespace
