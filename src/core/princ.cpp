#include "core/princ.h"

#include "base/session.h"
#include "platform/help/Help.h"
#include "platform/ownfolder/OwnFolder.h"
#include "platform/registry/UserFolder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPrinter>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString VarVersion;
QString BackUp_Folder;
qint32 VarSessionID = 0;
qint16 VarDPI = 300;

namespace core {
namespace {

QString g_lockPath;
// The lock file held open with the system's lock on it, and its path; -1 when none is held.
int g_lockFd = -1;
QByteArray g_lockFile;
// The same path for a signal handler, which may read it only while the flag says it is whole.
char g_lockFileAtSignal[PATH_MAX] = {};
std::atomic<bool> g_lockFileAtSignalSet{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// At a termination signal: the lock file removed, still locked, then the signal's own end (the
// handler was reset to it on entry, and the signal stays blocked until the handler returns).
void removeLockAtSignal(int sig)
{
    if (g_lockFileAtSignalSet.load(std::memory_order_acquire)) ::unlink(g_lockFileAtSignal);
    ::raise(sig);
}

// A write to a pipe or socket whose reader is gone then fails with EPIPE instead.
void keepOnAtBrokenPipe(int) {}

}  // namespace

QString programVersion()
{
#ifdef VZ_PROGRAM_VERSION
    return QStringLiteral(VZ_PROGRAM_VERSION);
#else
    return QStringLiteral("3.0.5");
#endif
}

void setInstanceLockPath(const QString& path)
{
    releaseInstance();
    g_lockPath = path;
}

QString instanceLockFolder()
{
    return registry::lockFolder();
}

QString instanceLockPath()
{
    if (!g_lockPath.isEmpty()) return g_lockPath;
    return registry::lockFile(QStringLiteral("vavazera"));
}

bool claimInstance()
{
    if (g_lockFd >= 0) return true;
    const QString path = instanceLockPath();
    // Without a folder of the user's own there is no lock another user could not plant: run.
    if (path.isEmpty()) return true;
    // A lock file that is not the user's own (or not a plain file) was put there by someone else:
    // it never keeps the program from starting.
    const QByteArray file = QFile::encodeName(path);
    if (!ownfolder::takeBackLock(file.toStdString())) return true;
    // The system's lock on the open file: it goes with the process however it ends, so a copy
    // killed or crashed never holds the next start, and nothing has to be written to the disk.
    for (int intento = 0; intento < 8; ++intento) {
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return true;  // a lock that cannot be made ends nothing either
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return !held;
        }
        // The copy that held it may have removed the file on its way out before this one locked
        // it: the lock counts only on the file that still bears the name.
        struct stat abierto = {}, nombrado = {};
        if (::fstat(fd, &abierto) == 0 && ::lstat(file.constData(), &nombrado) == 0 && abierto.st_dev == nombrado.st_dev &&
            abierto.st_ino == nombrado.st_ino) {
            // The process number, a note for whoever looks at the file.
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            if (::ftruncate(fd, 0) == 0) [[maybe_unused]] const ssize_t n = ::write(fd, pid.constData(), size_t(pid.size()));
            g_lockFd = fd;
            g_lockFile = file;
            if (size_t(file.size()) < sizeof g_lockFileAtSignal) {
                std::memcpy(g_lockFileAtSignal, file.constData(), size_t(file.size()) + 1);
                g_lockFileAtSignalSet.store(true, std::memory_order_release);
            }
            return true;
        }
        ::close(fd);
    }
    return true;
}

void releaseInstance()
{
    if (g_lockFd < 0) return;
    g_lockFileAtSignalSet.store(false, std::memory_order_release);
    // Removed while still locked, so no start takes a file on its way out.
    ::unlink(g_lockFile.constData());
    ::close(g_lockFd);
    g_lockFd = -1;
    g_lockFile.clear();
}

void releaseInstanceAtTermination()
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before = {};
        // A signal the program was started to ignore (nohup) stays ignored.
        if (::sigaction(sig, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
        struct sigaction sa = {};
        sa.sa_handler = removeLockAtSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
    // The X server's connection written to after the server went away (the screen ended, the
    // server killed) would end the program at once by SIGPIPE, its lock and database left as a
    // crash leaves them: the write fails instead and Qt ends the program through exit(), whose
    // handlers close the database and give the lock back. A handler, not SIG_IGN, so the programs
    // it starts get the default back at their exec; one the program was started to ignore stays.
    struct sigaction before = {};
    if (::sigaction(SIGPIPE, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
        struct sigaction sa = {};
        sa.sa_handler = keepOnAtBrokenPipe;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGPIPE, &sa, nullptr);
    }
}

QString findFile(const QString& folder, const QString& name)
{
    return help::findFile(folder, name);
}

}  // namespace core

void Cargar_Imagen(QWidget* control, const QString& archivo)
{
    if (!control) return;
    const QString path = core::findFile(Ruta_Aplicacion(), archivo);
    if (path.isEmpty()) return;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        const QPixmap picture(path);
        if (picture.isNull()) return;
        button->setIcon(picture);
        button->setIconSize(picture.size());
        return;
    }
    if (control->isWindow() || qobject_cast<QMdiSubWindow*>(control->parentWidget()))
        control->setWindowIcon(QIcon(path));
}
