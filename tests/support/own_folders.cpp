#include "support/own_folders.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Set once by useOwnFolders(): the folder, the process that made it (a child forked from the
// program, which runs the program's exit handlers too, never ends anything) and the connection to
// the process that ends and removes what the program leaves (the reaper).
QByteArray g_folder;
pid_t g_owner = 0;
int g_reaper = -1;

// Removes `path` and all it holds. A folder a test closed (read only, no entry) is opened to its
// owner first, so a test that failed before giving one back its rights leaves nothing either; a
// file system a test mounted inside (a small disk) is detached first.
void removeAll(const std::string& path)
{
    struct stat st = {}, above = {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    if (::stat((path + "/..").c_str(), &above) == 0 && above.st_dev != st.st_dev) ::umount2(path.c_str(), MNT_DETACH);
    ::chmod(path.c_str(), S_IRWXU);
    if (DIR* d = ::opendir(path.c_str())) {
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        ::closedir(d);
        for (const std::string& n : names) removeAll(path + '/' + n);
    }
    ::rmdir(path.c_str());
}

// A process as /proc shows it: its state ('Z' once it has ended and waits to be reaped), its
// process group and when it started (which tells it from a later process given the same number).
struct Proc {
    pid_t pid = 0;
    char state = 0;
    pid_t group = 0;
    unsigned long long start = 0;
};

bool readProc(pid_t pid, Proc& p)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[1024];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = 0;
    // "pid (name) state parent group session tty tpgid flags minflt cminflt majflt cmajflt utime
    // stime cutime cstime priority nice threads itrealvalue starttime ...": the name may hold
    // blanks and parentheses.
    const char* f = std::strrchr(buf, ')');
    if (!f || f[1] != ' ') return false;
    f += 2;
    p.pid = pid;
    p.state = *f;
    for (int field = 3; field <= 22 && f; ++field) {
        if (field == 5) p.group = pid_t(std::strtol(f, nullptr, 10));
        if (field == 22) p.start = std::strtoull(f, nullptr, 10);
        f = std::strchr(f, ' ');
        if (f) ++f;
    }
    return true;
}

bool running(const Proc& p) { return p.state != 'Z' && p.state != 'X'; }

// Whether the environment `pid` was started with holds `entry` ("VZ_OWN_FOLDER=<folder>").
bool startedWith(pid_t pid, const std::string& entry)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/environ", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string env(1, '\0');
    char buf[8192];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) env.append(buf, size_t(n));
    ::close(fd);
    env += '\0';
    return env.find('\0' + entry + '\0') != std::string::npos;
}

// The reaper: a process forked from the program at its start, then moved out of the program's
// process tree (its parent ends at once) and into a session of its own, so that neither a signal
// to the program's process group nor a kill of its whole tree (ctest's timeout) reaches it. It
// takes the paths and processes to end from the program, and acts when the program asks it to or
// when the program has ended, however.
class Reaper {
public:
    Reaper(int connection, pid_t owner, unsigned long long ownerStart, std::string folder)
        : connection_(connection), owner_(owner), ownerStart_(ownerStart), folder_(std::move(folder)),
          mark_("VZ_OWN_FOLDER=" + folder_)
    {
    }

    [[noreturn]] void run()
    {
        // The program's end: a descriptor that becomes readable when it ends; without one (an
        // old kernel), a look at it now and then.
        const int ended = int(::syscall(SYS_pidfd_open, owner_, 0));
        for (bool end = false; !end;) {
            pollfd fds[2] = {{connection_, POLLIN, 0}, {ended, POLLIN, 0}};
            const int n = ::poll(fds, ended >= 0 ? 2 : 1, ended >= 0 ? -1 : 200);
            if (n < 0 && errno != EINTR) break;
            if (fds[0].revents & POLLIN) end = !take(0);
            else if (fds[0].revents & (POLLHUP | POLLERR)) end = true;
            if (ended >= 0 ? (fds[1].revents & POLLIN) != 0 : !ownerRuns()) end = true;
        }
        // What the program sent before it ended.
        while (take(MSG_DONTWAIT)) {
        }
        endAll();
        for (const std::string& p : paths_) removeAll(p);
        removeAll(folder_);
        // The program, when it waits, learns from the connection's end that all is done.
        ::_exit(0);
    }

private:
    // Takes one message; false at "end now", at the connection's end or when none waits.
    bool take(int flags)
    {
        char buf[8192];
        const ssize_t n = ::recv(connection_, buf, sizeof buf - 1, flags);
        if (n <= 0) return n < 0 && errno == EINTR;
        const std::string m(buf, size_t(n));
        if (m.size() < 2) return false;  // "E": end now
        const std::string arg = m.substr(2);
        if (m.rfind("+d", 0) == 0) paths_.insert(arg);
        else if (m.rfind("-d", 0) == 0) paths_.erase(arg);
        else if (m.rfind("+p", 0) == 0 || m.rfind("-p", 0) == 0) {
            Proc p;
            p.pid = pid_t(std::strtol(arg.c_str(), nullptr, 10));
            const char* rest = std::strchr(arg.c_str(), ' ');
            p.start = rest ? std::strtoull(rest + 1, nullptr, 10) : 0;
            if (m[0] == '+') processes_.push_back(p);
            else
                for (auto i = processes_.begin(); i != processes_.end(); ++i)
                    if (i->pid == p.pid) {
                        processes_.erase(i);
                        break;
                    }
        }
        return true;
    }

    bool ownerRuns() const
    {
        Proc p;
        return readProc(owner_, p) && p.start == ownerStart_ && running(p);
    }

    // What must still end: the registered processes (each the one registered, not a later one
    // with its number), the processes of the groups they lead, and every process started with the
    // program's mark (started after the program, so older ones are not read), but this one and the
    // program itself.
    std::vector<pid_t> toEnd(std::set<pid_t>& groups) const
    {
        std::vector<pid_t> out;
        groups.clear();
        // A group whose number is a registered process's is that process's (it made it) unless
        // another process has that number now: a number is not given again while a process of
        // the group runs.
        std::set<pid_t> leaders;
        for (const Proc& r : processes_) {
            Proc q;
            if (!readProc(r.pid, q) || q.start == r.start) leaders.insert(r.pid);
        }
        DIR* d = ::opendir("/proc");
        if (!d) return out;
        const uid_t uid = ::getuid();
        while (const dirent* e = ::readdir(d)) {
            char* endp = nullptr;
            const long n = std::strtol(e->d_name, &endp, 10);
            if (n <= 0 || *endp) continue;
            const pid_t pid = pid_t(n);
            Proc p;
            if (pid == ::getpid() || pid == owner_ || !readProc(pid, p) || !running(p)) continue;
            bool ours = leaders.count(p.group) != 0;
            if (ours) groups.insert(p.group);
            for (const Proc& r : processes_) ours = ours || (r.pid == pid && r.start == p.start);
            struct stat st = {};
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%d", int(pid));
            if (!ours && p.start >= ownerStart_ && ::stat(path, &st) == 0 && (uid == 0 || st.st_uid == uid))
                ours = startedWith(pid, mark_);
            if (ours) out.push_back(pid);
        }
        ::closedir(d);
        return out;
    }

    // Asks every process to end, and after a generous while makes the ones still running end.
    void endAll() const
    {
        std::set<pid_t> asked, groups;
        const auto elapsed = [start = now()] { return now() - start; };
        for (int signal : {SIGTERM, SIGKILL}) {
            const double limit = signal == SIGTERM ? 30.0 : 40.0;
            for (std::vector<pid_t> left; !(left = toEnd(groups)).empty() && elapsed() < limit;) {
                for (pid_t g : groups)
                    if (signal == SIGKILL || asked.insert(-g).second) ::kill(-g, signal);
                for (pid_t pid : left)
                    if (signal == SIGKILL || asked.insert(pid).second) ::kill(pid, signal);
                const timespec step{0, 20 * 1000 * 1000};
                ::nanosleep(&step, nullptr);
            }
        }
    }

    static double now()
    {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

    int connection_;
    pid_t owner_;
    unsigned long long ownerStart_;
    std::string folder_;
    std::string mark_;
    std::set<std::string> paths_;
    std::vector<Proc> processes_;
};

// Closes every descriptor from `first` on but `keep`.
void closeFrom(int first, int keep)
{
    std::vector<int> open;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] >= '0' && e->d_name[0] <= '9') open.push_back(std::atoi(e->d_name));
        ::closedir(d);
    }
    for (int fd : open)
        if (fd >= first && fd != keep) ::close(fd);
}

// Starts the reaper for `folder`: true when it runs.
bool startReaper(const QByteArray& folder)
{
    Proc self;
    if (!readProc(::getpid(), self)) return false;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }
    if (middle == 0) {
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        // Nothing of the program's but the connection: its output (the reaper says nothing) and
        // whatever it inherited are closed, its signals are no longer its own.
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
        const int connection = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 3);
        closeFrom(3, connection);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(sig, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::chdir("/") != 0) {
        }
        Reaper(connection, self.pid, self.start, folder.toStdString()).run();
    }
    ::close(pair[1]);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    g_reaper = pair[0];
    return true;
}

void send(const QByteArray& message)
{
    if (g_reaper >= 0 && ::getpid() == g_owner)
        while (::send(g_reaper, message.constData(), size_t(message.size()), MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
}

// Asks the reaper to do its work now and waits until it has (only what is safe in a signal
// handler); false when there is no reaper to ask.
bool endNow()
{
    if (g_reaper < 0) return false;
    ssize_t sent;
    while ((sent = ::send(g_reaper, "E", 1, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (sent != 1) return false;
    char c;
    for (;;) {
        const ssize_t n = ::recv(g_reaper, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
    }
    return true;
}

void atEnd()
{
    if (::getpid() != g_owner) return;
    // Without its reaper (it could not start, or something killed it), the folder at least.
    if (!endNow()) removeAll(g_folder.toStdString());
}

// At an interrupt or a termination: the reaper's work done, then the signal's own end.
void atSignal(int sig)
{
    if (::getpid() == g_owner) endNow();
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

QByteArray makeFolder(const QByteArray& path, mode_t mode)
{
    if (::mkdir(path.constData(), mode) != 0 && errno != EEXIST) return {};
    return path;
}

}  // namespace

QString ownFolder()
{
    return QString::fromLocal8Bit(g_folder);
}

void removeAtEnd(const QString& path)
{
    send("+d" + QFile::encodeName(path));
}

void forgetAtEnd(const QString& path)
{
    send("-d" + QFile::encodeName(path));
}

void endAtEnd(qint64 pid)
{
    Proc p;
    if (pid > 0 && readProc(pid_t(pid), p))
        send("+p" + QByteArray::number(pid) + ' ' + QByteArray::number(p.start));
}

void forgetAtEnd(qint64 pid)
{
    send("-p" + QByteArray::number(pid));
}

QString outsidePattern(const QString& name)
{
    QString run;
    for (const QChar c : qEnvironmentVariable("VZ_TEST_RUN").left(16))
        if (c.isLetterOrNumber() && c.unicode() < 128) run += c;
    return QStringLiteral("/tmp/vz-") + name + (run.isEmpty() ? QString() : QLatin1Char('-') + run) +
           QStringLiteral("-XXXXXX");
}

OutsideFolder::OutsideFolder(const QString& pattern) : dir_(pattern)
{
    if (dir_.isValid()) removeAtEnd(dir_.path());
}

OutsideFolder::~OutsideFolder()
{
    if (!dir_.isValid()) return;
    // What could not be removed now (a folder closed to its owner) is removed at the end.
    const QString path = dir_.path();
    dir_.setAutoRemove(false);
    if (dir_.remove()) forgetAtEnd(path);
}

QString useOwnFolders(const char* argv0)
{
    if (!g_folder.isEmpty()) return ownFolder();
    QByteArray tmp = qgetenv("TMPDIR");
    if (tmp.isEmpty()) tmp = "/tmp";
    while (tmp.size() > 1 && tmp.endsWith('/')) tmp.chop(1);
    // Whole, so it still names the folder after a test changes the working folder.
    if (!tmp.startsWith('/')) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) tmp = QByteArray(cwd) + '/' + tmp;
    }
    QByteArray name = argv0 ? QByteArray(argv0) : QByteArray("pruebas");
    name = name.mid(name.lastIndexOf('/') + 1);
    if (name.isEmpty()) name = "pruebas";
    QByteArray pattern = tmp + '/' + name + "-XXXXXX";
    // An interrupt or a termination between the folder's making and the handlers' taking over
    // would end the program with the folder left: held back until then, and handled then.
    sigset_t ends, before;
    sigemptyset(&ends);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ends, sig);
    ::sigprocmask(SIG_BLOCK, &ends, &before);
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "%s: no se pudo crear una carpeta propia en %s (%s); se usa el entorno recibido\n",
                     name.constData(), tmp.constData(), std::strerror(errno));
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return {};
    }
    // For the test of that moment: the program stops there, to be signalled from outside.
    if (qEnvironmentVariableIsSet("VZ_OWN_FOLDERS_STOP_AT_MAKING")) ::raise(SIGSTOP);
    g_folder = pattern;
    g_owner = ::getpid();
    // Before any thread: the reaper is a copy of this process as it starts.
    if (!startReaper(g_folder))
        std::fprintf(stderr, "%s: no se pudo iniciar el proceso que limpia al final (%s); la carpeta %s se borra "
                             "solo al salir\n",
                     name.constData(), std::strerror(errno), g_folder.constData());
    std::atexit(atEnd);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old = {};
        // A signal the program was told to ignore (nohup) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa = {};
        sa.sa_handler = atSignal;
        // One end at a time: another of them while the reaper works waits for it.
        sigemptyset(&sa.sa_mask);
        for (const int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, other);
        ::sigaction(sig, &sa, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);

    const QByteArray home = makeFolder(g_folder + "/home", S_IRWXU);
    const QByteArray config = makeFolder(home + "/.config", S_IRWXU);
    const QByteArray local = makeFolder(home + "/.local", S_IRWXU);
    const QByteArray data = makeFolder(local + "/share", S_IRWXU);
    const QByteArray state = makeFolder(local + "/state", S_IRWXU);
    const QByteArray cache = makeFolder(home + "/.cache", S_IRWXU);
    const QByteArray temp = makeFolder(g_folder + "/tmp", S_IRWXU);
    const QByteArray run = makeFolder(g_folder + "/run", S_IRWXU);
    // An X display's key is found from the home when XAUTHORITY does not name it: kept.
    const QByteArray oldHome = qgetenv("HOME");
    if (qEnvironmentVariableIsEmpty("XAUTHORITY") && !oldHome.isEmpty() &&
        ::access((oldHome + "/.Xauthority").constData(), R_OK) == 0)
        qputenv("XAUTHORITY", oldHome + "/.Xauthority");
    qputenv("TMPDIR", temp);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_STATE_HOME", state);
    qputenv("XDG_CACHE_HOME", cache);
    qputenv("XDG_RUNTIME_DIR", run);
    qputenv("VZ_REGISTRY_STORE", config + "/Vavazera/Registro.ini");
    qputenv("VZ_OWN_FOLDER", g_folder);
    // Qt reads where the user's settings lie once, at the first settings object, and keeps it:
    // read now, so Qt's own settings (the file dialog's history) stay in this configuration home
    // even when a test gives itself a home of its own for a while.
    (void)QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    return ownFolder();
}

}  // namespace testsupport
