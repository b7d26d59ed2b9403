#pragma once
// A desktop of the test's own: for one scope the XDG folders point into a folder of the test, so
// the only programs the desktop knows are the desktop entries and application lists the test puts
// there; the file types are the system's. A recording program is a desktop entry whose command is
// a small shell script that writes its process number and the arguments it was started with, one a
// line, to files the test reads, then does what the test asks (ends with a failure, stays running
// as a spreadsheet would).
// Beside it: displays of the test's own for the programs (an Xvfb, a window manager on it where a
// test looks at the programs' windows, a Wayland server), the Xvfb reached over the loopback's TCP
// as a display forwarded by SSH is, one that never answers (their servers ended and their
// sockets' folders removed at the test program's end, whichever: support/own_folders.h), and the
// processes a test looks for in /proc once a program was started.

#include "support/environment.h"
#include "support/files.h"
#include "support/own_folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

class DesktopSandbox {
public:
    explicit DesktopSandbox(const QString& root)
        : root_(QDir(root).absolutePath() + QLatin1Char('/')),
          configHome_("XDG_CONFIG_HOME", QFile::encodeName(root_ + "config")),
          configDirs_("XDG_CONFIG_DIRS", QFile::encodeName(root_ + "etc")),
          dataHome_("XDG_DATA_HOME", QFile::encodeName(root_ + "data")),
          dataDirs_("XDG_DATA_DIRS", QFile::encodeName(root_ + "share")),
          desktop_("XDG_CURRENT_DESKTOP", QByteArray())
    {
        QDir().mkpath(root_ + "share/applications");
        QDir().mkpath(root_ + "records");
        // The file types are the system's, as in a desktop session: its type database is named
        // beside the entries, so a file's type is read from its name and content as it would be
        // (Qt keeps no copy of its own on every system).
        for (const char* types : {"/usr/local/share/mime", "/usr/share/mime"})
            if (QFile::exists(QString::fromLatin1(types) + "/mime.cache")) {
                QFile::link(QString::fromLatin1(types), root_ + "share/mime");
                break;
            }
    }

    // The folders the desktop reads: "config" (the user's lists), "etc" (the system's lists),
    // "data/applications" (the user's entries), "share/applications" (the system's entries).
    QString path(const QString& relative) const { return root_ + relative; }

    // Writes a desktop entry or a list, by its path under the root.
    void write(const QString& relative, const QByteArray& text) const { writeFile(root_ + relative, text); }

    // An application entry `share/applications/<id>` for `mimeTypes` ("text/csv;") whose command
    // runs a recording script; `extra` lines go into the entry as they are; `then` is shell text
    // the script runs once it has recorded ("exit 1", "exec sleep 600").
    void addRecorder(const QString& id, const QByteArray& mimeTypes, const QByteArray& extra = QByteArray(),
                     const QByteArray& execTail = "%f", const QByteArray& then = QByteArray()) const
    {
        const QString script = root_ + "bin/" + id + ".sh";
        writeFile(script, "#!/bin/sh\necho $$ > " + shellQuoted(record(id) + ".pid") + "\nprintf '%s\\n' \"$@\" > " +
                              shellQuoted(record(id) + ".part") + " && mv " + shellQuoted(record(id) + ".part") + ' ' +
                              shellQuoted(record(id)) + "\n" + then + "\n");
        write("share/applications/" + id, "[Desktop Entry]\nType=Application\nName=Planilla\nExec=sh " +
                                              execQuoted(script) + ' ' + execTail + "\nMimeType=" + mimeTypes +
                                              "\n" + extra);
    }

    // The arguments a recording program was started with; empty when it was not started within a
    // generous while (a program started on its own reports when the system has run it).
    QStringList waitForRecord(const QString& id) const
    {
        const QDeadlineTimer deadline(20000);
        while (!QFile::exists(record(id)) && !deadline.hasExpired()) QTest::qWait(20);
        const QByteArray text = readFile(record(id));
        QStringList args = QString::fromUtf8(text).split(QLatin1Char('\n'));
        if (!args.isEmpty() && args.back().isEmpty()) args.removeLast();
        return args;
    }
    bool started(const QString& id) const { return QFile::exists(record(id)); }
    void forget(const QString& id) const
    {
        QFile::remove(record(id));
        QFile::remove(record(id) + ".pid");
    }
    // The process number of the recording program last started (0 when none was).
    qint64 pid(const QString& id) const { return readFile(record(id) + ".pid").trimmed().toLongLong(); }

    // An argument of an Exec line: double-quoted with its specials escaped, then as a string value.
    static QByteArray execQuoted(const QString& arg)
    {
        QString q = QStringLiteral("\"");
        for (QChar c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
            q += c;
        }
        q += '"';
        return q.replace(QLatin1String("\\"), QLatin1String("\\\\")).toUtf8();
    }

private:
    QString record(const QString& id) const { return root_ + "records/" + id + ".txt"; }

    QString root_;
    ScopedEnv configHome_, configDirs_, dataHome_, dataDirs_, desktop_;
};

// A display the programs a test starts can open, for one scope: an Xvfb of the test's own named
// in DISPLAY (WAYLAND_DISPLAY removed), whatever display the test runs with. With `authority`, an
// authority file of the server's (as a desktop session's server has): it then takes only the
// clients that send one of that file's cookies. `screen` is its size and depth: a small one for
// programs that only need a display, a desktop's for a program whose windows a test looks at.
class ProgramsDisplay {
public:
    explicit ProgramsDisplay(const QString& authority = QString(), const QString& screen = QStringLiteral("320x240x24"))
        : wayland_("WAYLAND_DISPLAY", QByteArray())
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            error_ = "Xvfb is not installed (Debian package xvfb, see scripts/deps.sh)";
            return;
        }
        // It writes the number of the display it took once it takes connections. It never resets
        // (as it would once its last client leaves, refusing connections meanwhile): a desktop's
        // display always has clients.
        QStringList args{"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", screen};
        if (!authority.isEmpty()) args << "-auth" << authority;
        server_.start(xvfb, args);
        if (server_.waitForStarted(60000)) endAtEnd(pid_ = server_.processId());
        QByteArray out;
        for (const QDeadlineTimer deadline(60000); !out.contains('\n') && !deadline.hasExpired();)
            if (server_.state() == QProcess::NotRunning || server_.waitForReadyRead(100)) {
                out += server_.readAllStandardOutput();
                if (server_.state() == QProcess::NotRunning) break;
            }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!out.contains('\n') || !ok) {
            error_ = "Xvfb gave no display: " + out.toStdString() + server_.readAllStandardError().toStdString();
            return;
        }
        name_ = ":" + QByteArray::number(number);
        display_.emplace("DISPLAY", name_);
    }
    ~ProgramsDisplay()
    {
        display_.reset();
        server_.terminate();
        if (!server_.waitForFinished(30000)) server_.kill();
        server_.waitForFinished(30000);
        if (pid_ != 0) forgetAtEnd(pid_);
    }
    ProgramsDisplay(const ProgramsDisplay&) = delete;
    ProgramsDisplay& operator=(const ProgramsDisplay&) = delete;

    // "" once the display is there, else why it is not.
    const std::string& error() const { return error_; }
    // Its name in DISPLAY (":<n>").
    const QByteArray& name() const { return name_; }

private:
    ScopedEnv wayland_;
    QProcess server_;
    qint64 pid_ = 0;
    QByteArray name_;
    std::optional<ScopedEnv> display_;
    std::string error_;
};

// A window manager on the display DISPLAY names, for one scope: openbox, its home (and the homes
// of its settings, data and cache) the folder `home`, as a desktop's session runs it: windows get
// their frames and titles, and a new window takes the keyboard. Ready once openbox manages the
// display: it runs its start-up command then, which leaves a file in its home (waited for
// generously). It ends with its display, or at the end of the scope.
class WindowManager {
public:
    explicit WindowManager(const QString& home)
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            error_ = "openbox is not installed (Debian package openbox, see scripts/deps.sh)";
            return;
        }
        QDir().mkpath(home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        manager_.setProcessEnvironment(env);
        manager_.setWorkingDirectory(home);
        manager_.setStandardOutputFile(QProcess::nullDevice());
        manager_.setStandardErrorFile(QProcess::nullDevice());
        // openbox splits its start-up command at blanks: the file's name has none, and it is made
        // in openbox's home, where the command runs.
        manager_.start(openbox, {"--sm-disable", "--startup", "touch openbox-ready"});
        if (manager_.waitForStarted(60000)) endAtEnd(pid_ = manager_.processId());
        const QDeadlineTimer deadline(120000);
        while (!QFile::exists(home + "/openbox-ready") && manager_.state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(50);
        if (!QFile::exists(home + "/openbox-ready")) error_ = "openbox did not take the display";
    }
    ~WindowManager()
    {
        manager_.terminate();
        if (!manager_.waitForFinished(30000)) manager_.kill();
        manager_.waitForFinished(30000);
        if (pid_ != 0) forgetAtEnd(pid_);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // "" once it manages the display, else why it does not.
    const std::string& error() const { return error_; }

private:
    QProcess manager_;
    qint64 pid_ = 0;
    std::string error_;
};

// An X display reached through the loopback's TCP, as a display forwarded by SSH is, for one
// scope: port 6000 + n of 127.0.0.1 (and of ::1 where the machine has it) takes connections and
// carries each, both ways, to the local socket of the display of the test's own named `local`
// (":<m>"). DISPLAY names it "localhost:<n>". Nothing listens beyond the loopback.
class LoopbackDisplay {
public:
    explicit LoopbackDisplay(const QByteArray& local)
    {
        bool ok = false;
        const int m = local.mid(1).toInt(&ok);
        if (!local.startsWith(':') || !ok) {
            error_ = "not a local display: " + local.toStdString();
            return;
        }
        socket_ = "/tmp/.X11-unix/X" + QByteArray::number(m);
        // A number whose port is free on both loopbacks, as SSH picks one from 10 up.
        for (int n = 10; n < 100 && number_ < 0; ++n) {
            const std::vector<int> fds = listenOn(6000 + n);
            if (!fds.empty()) {
                listeners_ = fds;
                number_ = n;
            }
        }
        if (number_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) {
            error_ = "no loopback port to listen on: " + std::string(std::strerror(errno));
            return;
        }
        display_.emplace("DISPLAY", "localhost:" + QByteArray::number(number_));
        relay_ = std::thread([this] { relay(); });
    }
    ~LoopbackDisplay()
    {
        display_.reset();
        if (relay_.joinable()) {
            const char c = 0;
            while (::write(stop_[1], &c, 1) < 0 && errno == EINTR) {
            }
            relay_.join();
        }
        for (int fd : listeners_) ::close(fd);
        for (int fd : stop_)
            if (fd >= 0) ::close(fd);
    }
    LoopbackDisplay(const LoopbackDisplay&) = delete;
    LoopbackDisplay& operator=(const LoopbackDisplay&) = delete;

    // "" once it listens, else why it does not.
    const std::string& error() const { return error_; }
    // n of "localhost:<n>".
    int number() const { return number_; }
    // The connections it carried to the display.
    int carried() const { return carried_; }
    // Whether it listens on ::1 too.
    bool ipv6() const { return listeners_.size() == 2; }

private:
    // Sockets listening on `port` of 127.0.0.1 and of ::1 (none when either is taken); ::1 is left
    // out on a machine without IPv6.
    static std::vector<int> listenOn(int port)
    {
        std::vector<int> fds;
        const auto fail = [&fds] {
            for (int fd : fds) ::close(fd);
            return std::vector<int>();
        };
        sockaddr_in v4{};
        v4.sin_family = AF_INET;
        v4.sin_port = htons(quint16(port));
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sockaddr_in6 v6{};
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(quint16(port));
        v6.sin6_addr = in6addr_loopback;
        const std::pair<const sockaddr*, socklen_t> addrs[] = {{reinterpret_cast<const sockaddr*>(&v4), sizeof v4},
                                                               {reinterpret_cast<const sockaddr*>(&v6), sizeof v6}};
        for (const auto& [addr, size] : addrs) {
            const int fd = ::socket(addr->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                if (addr->sa_family == AF_INET6 && errno == EAFNOSUPPORT) continue;
                return fail();
            }
            const int on = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            if (addr->sa_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
            if (::bind(fd, addr, size) != 0 || ::listen(fd, 16) != 0) {
                const int e = errno;
                ::close(fd);
                if (addr->sa_family == AF_INET6 && e == EADDRNOTAVAIL) continue;
                return fail();
            }
            fds.push_back(fd);
        }
        return fds;
    }

    // Until stopped: takes every connection and carries what each side sends to the other.
    void relay()
    {
        std::vector<std::pair<int, int>> pairs;  // the client's end, the display's end
        for (;;) {
            std::vector<pollfd> watch{{stop_[0], POLLIN, 0}};
            for (int fd : listeners_) watch.push_back({fd, POLLIN, 0});
            for (const auto& [client, server] : pairs) {
                watch.push_back({client, POLLIN, 0});
                watch.push_back({server, POLLIN, 0});
            }
            if (::poll(watch.data(), nfds_t(watch.size()), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (watch[0].revents) break;
            // Pairs one of whose ends ended or failed are closed whole.
            std::vector<std::pair<int, int>> open;
            const size_t first = 1 + listeners_.size();
            for (size_t i = 0; i < pairs.size(); ++i) {
                const auto [client, server] = pairs[i];
                if (carry(watch[first + 2 * i], server) && carry(watch[first + 2 * i + 1], client)) {
                    open.push_back(pairs[i]);
                } else {
                    ::close(client);
                    ::close(server);
                }
            }
            for (size_t i = 0; i < listeners_.size(); ++i) {
                if (!watch[1 + i].revents) continue;
                const int client = ::accept4(listeners_[i], nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) continue;
                const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                std::memcpy(addr.sun_path, socket_.constData(), size_t(socket_.size()));
                if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
                    ::close(client);
                    if (server >= 0) ::close(server);
                    continue;
                }
                ++carried_;
                open.emplace_back(client, server);
            }
            pairs = open;
        }
        for (const auto& [client, server] : pairs) {
            ::close(client);
            ::close(server);
        }
    }

    // What `from` has to read, written whole to `to`; false once `from` ended or either failed.
    static bool carry(const pollfd& from, int to)
    {
        if (!from.revents) return true;
        char buf[65536];
        const ssize_t n = ::read(from.fd, buf, sizeof buf);
        if (n <= 0) return n < 0 && errno == EINTR;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::send(to, buf + done, size_t(n - done), MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        return true;
    }

    QByteArray socket_;
    int number_ = -1;
    std::vector<int> listeners_;
    int stop_[2] = {-1, -1};
    std::atomic<int> carried_{0};
    std::optional<ScopedEnv> display_;
    std::thread relay_;
    std::string error_;
};

// A folder for a display's socket, whose path must fit in 107 bytes: a fresh one in the temporary
// folder when that is short enough, in /tmp otherwise (removed at the program's end, whichever).
inline QString socketFolderPattern()
{
    const QString pattern = QDir::tempPath() + QStringLiteral("/vz-pantalla-XXXXXX");
    return QFile::encodeName(pattern + "/wayland-0").size() < 100 ? pattern : outsidePattern(QStringLiteral("pantalla"));
}

// A Wayland display the programs a test starts can open, for one scope: the server library every
// compositor is built on, with no output of its own, answering its clients on a thread of the
// test. Its socket "wayland-0" is in a fresh folder named in XDG_RUNTIME_DIR, WAYLAND_DISPLAY
// names it, and DISPLAY is removed.
class WaylandDisplay {
public:
    WaylandDisplay() : x11_("DISPLAY", QByteArray()), library_(QStringLiteral("wayland-server"), 0)
    {
        if (!folder_.isValid()) {
            error_ = "no folder for the socket";
            return;
        }
        runtime_.emplace("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path()));
        create_ = reinterpret_cast<Create>(library_.resolve("wl_display_create"));
        addSocket_ = reinterpret_cast<AddSocket>(library_.resolve("wl_display_add_socket"));
        loop_ = reinterpret_cast<Loop>(library_.resolve("wl_display_get_event_loop"));
        dispatch_ = reinterpret_cast<Dispatch>(library_.resolve("wl_event_loop_dispatch"));
        flush_ = reinterpret_cast<Flush>(library_.resolve("wl_display_flush_clients"));
        destroy_ = reinterpret_cast<Flush>(library_.resolve("wl_display_destroy"));
        if (!create_ || !addSocket_ || !loop_ || !dispatch_ || !flush_ || !destroy_) {
            error_ = "the Wayland server library is not installed (Debian package libwayland-server0, see "
                     "scripts/deps.sh): " + library_.errorString().toStdString();
            return;
        }
        display_ = create_();
        if (!display_ || addSocket_(display_, "wayland-0") != 0) {
            error_ = "the Wayland server did not take its socket in " + folder_.path().toStdString();
            return;
        }
        wayland_.emplace("WAYLAND_DISPLAY", "wayland-0");
        server_ = std::thread([this] {
            void* loop = loop_(display_);
            while (!stop_) {
                flush_(display_);
                dispatch_(loop, 50);
            }
        });
    }
    ~WaylandDisplay()
    {
        stop_ = true;
        if (server_.joinable()) server_.join();
        if (display_) destroy_(display_);
    }
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    // "" once the display is there, else why it is not.
    const std::string& error() const { return error_; }

private:
    using Create = void* (*)();
    using AddSocket = int (*)(void*, const char*);
    using Loop = void* (*)(void*);
    using Dispatch = int (*)(void*, int);
    using Flush = void (*)(void*);

    OutsideFolder folder_{socketFolderPattern()};
    ScopedEnv x11_;
    std::optional<ScopedEnv> runtime_, wayland_;
    QLibrary library_;
    Create create_ = nullptr;
    AddSocket addSocket_ = nullptr;
    Loop loop_ = nullptr;
    Dispatch dispatch_ = nullptr;
    Flush flush_ = nullptr, destroy_ = nullptr;
    void* display_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread server_;
    std::string error_;
};

// A display whose server takes connections and never answers, for one scope, as a display server
// that was stopped: a socket that listens and is never read. With `queueFull`, one that does not
// even take a connection: its queue of connections waiting to be taken is full (the test's own
// connections fill it). An X display is named in DISPLAY (":<n>" whose socket is the abstract name
// the X library tries first, so no file is made; WAYLAND_DISPLAY removed); a Wayland one has its
// socket in a fresh temporary folder, named by its path in WAYLAND_DISPLAY (DISPLAY removed), and
// removed with it. A generous while after it was made it gives up, closing its sockets as a server
// that ends does, so a check that waits on it ends all the same; gaveUp() says it had to.
class SilentDisplay {
public:
    enum Kind { X11, Wayland };
    SilentDisplay(Kind kind, bool queueFull)
    {
        if (kind == X11) {
            wayland_.emplace("WAYLAND_DISPLAY", QByteArray());
            // A number no server of this machine has, far from those the tests' servers take.
            for (int n = 900; n < 1000 && display_.isEmpty(); ++n) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                    QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                    continue;
                const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(n);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                std::memcpy(addr.sun_path + 1, name.constData(), size_t(name.size()));
                if (listenAt(addr, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size())), queueFull))
                    display_ = ":" + QByteArray::number(n);
                else if (errno != EADDRINUSE)
                    break;
            }
            if (display_.isEmpty()) error_ = "no X display number to listen on: " + std::string(std::strerror(errno));
            else x11_.emplace("DISPLAY", display_);
        } else {
            x11_.emplace("DISPLAY", QByteArray());
            folder_.emplace(socketFolderPattern());
            display_ = QFile::encodeName(folder_->path() + "/wayland-0");
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            if (!folder_->isValid() || size_t(display_.size()) >= sizeof addr.sun_path) {
                error_ = "no folder for the socket: " + display_.toStdString();
            } else {
                std::memcpy(addr.sun_path, display_.constData(), size_t(display_.size()));
                if (listenAt(addr, sizeof addr, queueFull)) wayland_.emplace("WAYLAND_DISPLAY", display_);
                else error_ = "cannot listen at " + display_.toStdString() + ": " + std::strerror(errno);
            }
        }
        watchdog_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (ended_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) return;
            gaveUp_ = true;
            closeAll();
        });
    }
    ~SilentDisplay()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
            closeAll();
        }
        ended_.notify_all();
        watchdog_.join();
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    // "" once the display listens, else why it does not.
    const std::string& error() const { return error_; }
    // Whether it gave up and closed its sockets.
    bool gaveUp() const { return gaveUp_; }

private:
    // Listens at `addr`; with `queueFull`, with a queue of one filled by connections of its own.
    bool listenAt(const sockaddr_un& addr, socklen_t size, bool queueFull)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), size) != 0 || ::listen(fd, queueFull ? 0 : 16) != 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        fds_.push_back(fd);
        for (int i = 0; queueFull && i < 64; ++i) {
            const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (c < 0) return false;
            fds_.push_back(c);
            if (::connect(c, reinterpret_cast<const sockaddr*>(&addr), size) != 0) return errno == EAGAIN;
        }
        return !queueFull;
    }
    void closeAll()
    {
        for (int fd : fds_) ::close(fd);
        fds_.clear();
    }

    std::optional<OutsideFolder> folder_;
    QByteArray display_;
    std::optional<ScopedEnv> x11_, wayland_;
    std::string error_;
    std::vector<int> fds_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::atomic<bool> gaveUp_{false};
    std::thread watchdog_;
};

// An X display nothing serves ("": none found), as a DISPLAY left from a session that ended.
inline QByteArray displayNobodyServes()
{
    for (int n = 700; n < 800; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return ":" + QByteArray::number(n);
    return {};
}

// A process as /proc shows it: its parent, its process group and whether it has ended and waits
// to be reaped (a zombie).
struct ProcessEntry {
    qint64 pid = 0, parent = 0, group = 0;
    bool zombie = false;
};
inline QList<ProcessEntry> processes()
{
    QList<ProcessEntry> out;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number) continue;
        // "pid (name) state parent group ...": the name may hold blanks and parentheses.
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 3) continue;
        out.append({pid, f[1].toLongLong(), f[2].toLongLong(), f[0] == "Z"});
    }
    return out;
}
// This process's children, ended ones not reaped included.
inline QList<qint64> ownChildren()
{
    QList<qint64> out;
    for (const ProcessEntry& p : processes())
        if (p.parent == ::getpid()) out << p.pid;
    return out;
}
// The processes of group `group` that still run.
inline QList<qint64> runningInGroup(qint64 group)
{
    QList<qint64> out;
    for (const ProcessEntry& p : processes())
        if (p.group == group && !p.zombie) out << p.pid;
    return out;
}

}  // namespace testsupport
