// The desktop's program for a file type, read from the freedesktop application lists and desktop
// entries, and the start of that program on a file.

#include "platform/ui/Desktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace ui {
namespace {

using Group = QHash<QString, QString>;
using KeyFile = QHash<QString, Group>;

// A desktop entry or application list is a few kilobytes; nothing past this is read.
constexpr qint64 kMaxKeyFile = 1 << 20;

// The groups and keys of a key file ("[Group]", "Key=Value"); the first of a repeated key counts.
// Only a regular file is read: a pipe named like one would never end.
KeyFile readKeyFile(const QString& path)
{
    KeyFile out;
    if (!QFileInfo(path).isFile()) return out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QString group;
    const QList<QByteArray> lines = f.read(kMaxKeyFile).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        Group& g = out[group];
        const QString key = line.left(eq).trimmed();
        if (!g.contains(key)) g.insert(key, line.mid(eq + 1).trimmed());
    }
    return out;
}

// A string value with its escapes (\s, \n, \t, \r, \\) read.
QString unescape(const QString& v)
{
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != QLatin1Char('\\') || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const QChar c = v[++i];
        if (c == QLatin1Char('s')) out += QLatin1Char(' ');
        else if (c == QLatin1Char('n')) out += QLatin1Char('\n');
        else if (c == QLatin1Char('t')) out += QLatin1Char('\t');
        else if (c == QLatin1Char('r')) out += QLatin1Char('\r');
        else if (c == QLatin1Char('\\')) out += QLatin1Char('\\');
        else out += QLatin1Char('\\') + c;
    }
    return out;
}

// A ";"-separated list ("\;" is a ";" inside an item); empty items dropped.
QStringList splitList(const QString& v)
{
    QStringList out;
    QString item;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\\') && i + 1 < v.size() && v[i + 1] == QLatin1Char(';')) {
            item += QLatin1Char(';');
            ++i;
        } else if (v[i] == QLatin1Char(';')) {
            if (!item.trimmed().isEmpty()) out << item.trimmed();
            item.clear();
        } else {
            item += v[i];
        }
    }
    if (!item.trimmed().isEmpty()) out << item.trimmed();
    return out;
}

// The arguments of an Exec line: blanks separate them; inside double quotes a backslash takes the
// next character as it is. Empty when a quote is left open, or when a field code ("%f", "%u", ...)
// stands inside quotes: a quoted argument is often a script for a shell ("sh -c \"prog %f\""),
// and the file's path pasted into it would be read as shell text, split at its blanks and run
// wherever it holds "$(...)". Inside quotes only "%%", a percent sign, may stand.
QStringList splitExec(const QString& exec)
{
    QStringList args;
    QString cur;
    bool inArg = false, quoted = false;
    // The next character inside the quotes, its escape read; none at a closing quote or the end.
    const auto quotedChar = [&exec](qsizetype& i) -> std::optional<QChar> {
        if (i >= exec.size() || exec[i] == QLatin1Char('"')) return std::nullopt;
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size()) ++i;
        return exec[i];
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            const std::optional<QChar> q = quotedChar(i);
            if (!q) {
                quoted = false;
            } else if (*q == QLatin1Char('%')) {
                ++i;
                if (quotedChar(i) != QLatin1Char('%')) return {};
                cur += QStringLiteral("%%");
            } else {
                cur += *q;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArg) args << cur;
            cur.clear();
            inArg = false;
        } else if (c == QLatin1Char('"')) {
            quoted = inArg = true;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (quoted) return {};
    if (inArg) args << cur;
    return args;
}

bool isTrue(const QString& v) { return v == QLatin1String("true") || v == QLatin1String("1"); }

// A program named by an Exec or TryExec key: an absolute path that may be run, or a name found on
// the search path.
bool runnable(const QString& program)
{
    if (program.isEmpty()) return false;
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable();
    }
    return !program.contains(QLatin1Char('/')) && !QStandardPaths::findExecutable(program).isEmpty();
}

QString envOr(const char* name, const QString& fallback)
{
    const QString v = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(v) ? v : fallback;
}

// A list of folders; relative ones are ignored.
QStringList envFolders(const char* name, const QString& fallback)
{
    QStringList out;
    QString v = qEnvironmentVariable(name);
    if (v.isEmpty()) v = fallback;
    for (const QString& d : v.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d)) out << d;
    return out;
}

// Where the lists and the entries are, as the session's environment says.
struct Places {
    QStringList lists;                                 // the mimeapps.list files, most important first
    std::vector<std::pair<QString, QString>> entries;  // id and file of every desktop entry, in order
    QHash<QString, QString> entryOf;                   // id -> file (the first found)
};

Places places()
{
    Places p;
    const QString home = QDir::homePath();
    QStringList dataDirs{envOr("XDG_DATA_HOME", home + QStringLiteral("/.local/share"))};
    dataDirs += envFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    QStringList listDirs{envOr("XDG_CONFIG_HOME", home + QStringLiteral("/.config"))};
    listDirs += envFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString& d : dataDirs) listDirs << d + QStringLiteral("/applications");

    QStringList desktops;
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << d.toLower();
    for (const QString& dir : listDirs) {
        for (const QString& d : desktops) p.lists << dir + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list");
        p.lists << dir + QStringLiteral("/mimeapps.list");
    }

    for (const QString& d : dataDirs) {
        const QString apps = d + QStringLiteral("/applications");
        QStringList found;
        QDirIterator it(apps, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        std::sort(found.begin(), found.end());
        for (const QString& file : found) {
            // The id of "applications/kde/foo.desktop" is "kde-foo.desktop".
            QString id = file.mid(apps.size() + 1);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (p.entryOf.contains(id)) continue;
            p.entryOf.insert(id, file);
            p.entries.emplace_back(id, file);
        }
    }
    return p;
}

std::optional<DesktopProgram> load(const QString& id, const QString& file, Group* group = nullptr)
{
    const Group g = readKeyFile(file).value(QStringLiteral("Desktop Entry"));
    if (group) *group = g;
    if (g.value(QStringLiteral("Type")) != QLatin1String("Application")) return std::nullopt;
    if (isTrue(g.value(QStringLiteral("Hidden"))) || isTrue(g.value(QStringLiteral("Terminal")))) return std::nullopt;
    const QString tryExec = unescape(g.value(QStringLiteral("TryExec")));
    if (!tryExec.isEmpty() && !runnable(tryExec)) return std::nullopt;
    DesktopProgram p;
    p.command = splitExec(unescape(g.value(QStringLiteral("Exec"))));
    if (p.command.isEmpty() || !runnable(p.command.front())) return std::nullopt;
    p.id = id;
    p.entry = file;
    p.name = unescape(g.value(QStringLiteral("Name")));
    p.icon = unescape(g.value(QStringLiteral("Icon")));
    p.folder = unescape(g.value(QStringLiteral("Path")));
    return p;
}

// The names a list may use for a type and for each type it derives from, nearest first.
QList<QStringList> typeLevels(const QString& mimeType)
{
    QList<QStringList> levels;
    QSet<QString> seen;
    const QMimeDatabase db;
    const auto add = [&](const QString& name) {
        if (name.isEmpty() || name == QLatin1String("application/octet-stream") || seen.contains(name)) return;
        const QMimeType t = db.mimeTypeForName(name);
        QStringList names{name};
        if (t.isValid()) {
            if (!names.contains(t.name())) names << t.name();
            names += t.aliases();
        }
        for (const QString& n : std::as_const(names)) seen.insert(n);
        levels << names;
    };
    add(mimeType);
    const QMimeType t = db.mimeTypeForName(mimeType);
    if (t.isValid())
        for (const QString& a : t.allAncestors()) add(a);
    if (mimeType.startsWith(QLatin1String("text/"))) add(QStringLiteral("text/plain"));
    return levels;
}

QStringList idsFor(const Group& g, const QStringList& names)
{
    QStringList ids;
    for (const QString& n : names) ids += splitList(g.value(n));
    return ids;
}

std::optional<DesktopProgram> programFor(const Places& p, const QList<KeyFile>& lists, const QStringList& names)
{
    // The defaults, most important list first.
    for (const KeyFile& l : lists)
        for (const QString& id : idsFor(l.value(QStringLiteral("Default Applications")), names))
            if (p.entryOf.contains(id))
                if (auto prog = load(id, p.entryOf.value(id))) return prog;
    // Then the added associations and the entries that name the type, less the removed ones: a
    // list removes for itself and every list after it.
    QSet<QString> removed;
    QStringList candidates;
    for (const KeyFile& l : lists) {
        for (const QString& id : idsFor(l.value(QStringLiteral("Added Associations")), names))
            if (!removed.contains(id)) candidates << id;
        for (const QString& id : idsFor(l.value(QStringLiteral("Removed Associations")), names)) removed.insert(id);
    }
    for (const QString& id : std::as_const(candidates))
        if (p.entryOf.contains(id))
            if (auto prog = load(id, p.entryOf.value(id))) return prog;
    for (const auto& [id, file] : p.entries) {
        if (removed.contains(id) || candidates.contains(id)) continue;
        Group g;
        auto prog = load(id, file, &g);
        if (!prog) continue;
        const QStringList types = splitList(g.value(QStringLiteral("MimeType")));
        if (std::any_of(names.begin(), names.end(), [&](const QString& n) { return types.contains(n); })) return prog;
    }
    return std::nullopt;
}

}  // namespace

std::optional<DesktopProgram> desktopProgramFor(const QString& mimeType)
{
    if (mimeType.isEmpty()) return std::nullopt;
    const Places p = places();
    QList<KeyFile> lists;
    for (const QString& l : p.lists) lists << readKeyFile(l);
    for (const QStringList& names : typeLevels(mimeType))
        if (auto prog = programFor(p, lists, names)) return prog;
    return std::nullopt;
}

QStringList desktopCommand(const DesktopProgram& program, const QString& path)
{
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QStringList out;
    bool file = false;
    for (const QString& arg : program.command) {
        if (arg == QLatin1String("%i")) {
            if (!program.icon.isEmpty()) out << QStringLiteral("--icon") << program.icon;
            continue;
        }
        QString a;
        bool codesOnly = !arg.isEmpty();
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != QLatin1Char('%') || i + 1 == arg.size()) {
                a += arg[i];
                codesOnly = false;
                continue;
            }
            switch (arg[++i].unicode()) {
            case 'f':
            case 'F':
                a += path;
                file = true;
                break;
            case 'u':
            case 'U':
                a += url;
                file = true;
                break;
            case 'c': a += program.name; break;
            case 'k': a += program.entry; break;
            case '%':
                a += QLatin1Char('%');
                codesOnly = false;
                break;
            default: break;  // the retired codes (%d, %n, %m, ...) stand for nothing
            }
        }
        if (!a.isEmpty() || !codesOnly) out << a;
    }
    if (!file) out << path;
    return out;
}

namespace {

// How long a program just started has to fail before it is taken as running: one that cannot
// start (no display it can open, a missing library, a file it refuses) ends well within it. The
// display is given as long to answer before any program is started.
constexpr int kSettleMs = 2000;

// Milliseconds left to `deadline`: at least 1 while it runs, 0 once it has passed.
int msLeft(const QDeadlineTimer& deadline)
{
    if (deadline.hasExpired()) return 0;
    return int(std::clamp<qint64>(deadline.remainingTime(), 1, kSettleMs));
}

// A socket connected to `addr`, or -1: nothing listens there, it refuses, or by `deadline` it has
// not taken the connection (a listener whose queue stays full, a host that does not answer). The
// kernel waits for room in the queue, or for the host, only as long as the send timeout says.
int connectBy(const sockaddr* addr, socklen_t size, const QDeadlineTimer& deadline)
{
    const int fd = ::socket(addr->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    for (;;) {
        const int ms = msLeft(deadline);
        if (ms == 0) break;
        const timeval limit{ms / 1000, (ms % 1000) * 1000};
        if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) break;
        if (::connect(fd, addr, size) == 0 || errno == EISCONN) return fd;
        if (errno == EINTR || errno == EAGAIN) continue;  // a signal, or the queue still full: the deadline says
        if (errno != EINPROGRESS && errno != EALREADY) break;
        // A network connection still under way when the wait ended: its outcome by the deadline.
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        if (::poll(&p, 1, msLeft(deadline)) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 &&
            error == 0)
            return fd;
        break;
    }
    ::close(fd);
    return -1;
}

// A network address as a name lookup gives it.
struct Address {
    sockaddr_storage addr{};
    socklen_t size = 0;
};

// Host names looked up on threads of their own, so that a name server that does not answer holds
// no check past its deadline (the resolver alone would wait its own timeouts, seconds each). A
// lookup owns its request and its answer, shared with whoever waits on it; one that ends after
// its waiters have gone drops the answer and ends with it. A name still being looked up is not
// asked again: a later check waits on the same lookup. So a name server that never answers holds
// one thread per name, and at most kLookups names are looked up at once; past that a check finds
// no address.
class Lookups {
public:
    // The addresses of `host` for the numeric `service`, or none: the name is not known, or not
    // by `deadline`.
    std::vector<Address> find(const QByteArray& host, const QByteArray& service, const addrinfo& hints,
                              const QDeadlineTimer& deadline)
    {
        const std::string key = host.toStdString() + '\0' + service.toStdString() + '\0' +
                                std::to_string(hints.ai_family) + '\0' + std::to_string(hints.ai_flags);
        std::unique_lock<std::mutex> lock(mutex_);
        std::shared_ptr<Lookup> lookup;
        if (const auto it = pending_.find(key); it != pending_.end()) {
            lookup = it->second;
        } else {
            if (pending_.size() >= kLookups) return {};
            lookup = std::make_shared<Lookup>();
            pending_.emplace(key, lookup);
            try {
                std::thread([this, lookup, key, host, service, hints] { run(*lookup, key, host, service, hints); })
                    .detach();
            } catch (const std::system_error&) {
                pending_.erase(key);
                return {};
            }
        }
        while (!lookup->done) {
            const int ms = msLeft(deadline);
            if (ms == 0) return {};
            ended_.wait_for(lock, std::chrono::milliseconds(ms));
        }
        return lookup->found;
    }

    // The one set of lookups of the program. It is never destroyed: a lookup that ends after
    // the program's main has returned still finds it.
    static Lookups& instance()
    {
        static Lookups* lookups = new Lookups;
        return *lookups;
    }

private:
    static constexpr size_t kLookups = 4;

    struct Lookup {
        bool done = false;
        std::vector<Address> found;
    };

    // On the lookup's own thread, with its own copies of the request.
    void run(Lookup& lookup, const std::string& key, const QByteArray& host, const QByteArray& service, addrinfo hints)
    {
        ::pthread_setname_np(::pthread_self(), "display-lookup");
        std::vector<Address> found;
        addrinfo* list = nullptr;
        if (::getaddrinfo(host.constData(), service.constData(), &hints, &list) == 0) {
            for (const addrinfo* a = list; a; a = a->ai_next) {
                if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
                Address address;
                std::memcpy(&address.addr, a->ai_addr, a->ai_addrlen);
                address.size = a->ai_addrlen;
                found.push_back(address);
            }
            ::freeaddrinfo(list);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            lookup.found = std::move(found);
            lookup.done = true;
            pending_.erase(key);
        }
        ended_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::map<std::string, std::shared_ptr<Lookup>> pending_;  // by name, service and hints
};

// Sends `request` on `fd` and reads the first `size` bytes of the answer, by `deadline`; empty
// when the peer ended, failed or stayed silent.
QByteArray askBy(int fd, const QByteArray& request, qsizetype size, const QDeadlineTimer& deadline)
{
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) return {};
    QByteArray answer(size, '\0');
    qsizetype sent = 0, got = 0;
    while (got < size) {
        const bool sending = sent < request.size();
        pollfd p{fd, short(sending ? POLLOUT : POLLIN), 0};
        const int ms = msLeft(deadline);
        if (ms == 0) return {};
        const int r = ::poll(&p, 1, ms);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return {};
        const ssize_t n = sending ? ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL)
                                  : ::recv(fd, answer.data() + got, size_t(size - got), 0);
        if (n == 0 && !sending) return {};
        if (n < 0 && errno != EINTR && errno != EAGAIN) return {};
        if (n > 0) (sending ? sent : got) += n;
    }
    return answer;
}

// A 32-bit word in the machine's byte order.
quint32 word(const char* bytes)
{
    quint32 w;
    std::memcpy(&w, bytes, sizeof w);
    return w;
}

// A Wayland display a program started now could open: WAYLAND_DISPLAY names its socket, by path or
// inside XDG_RUNTIME_DIR, the socket takes a connection and the compositor answers a round trip
// (the display object's "sync", whose callback it reports done) by `deadline`.
bool waylandDisplay(const QDeadlineTimer& deadline)
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty()) return false;
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) return false;
        path = runtime + '/' + name;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(addr.sun_path)) return false;  // no program could reach it either
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = connectBy(reinterpret_cast<const sockaddr*>(&addr), sizeof(addr), deadline);
    if (fd < 0) return false;
    // Words in the machine's byte order: the object (the display is object 1), the message's size
    // in bytes over its request number (sync is 0), and the number of the new callback object.
    const quint32 sync[3] = {1, 12u << 16, 2};
    const QByteArray done = askBy(fd, QByteArray(reinterpret_cast<const char*>(sync), sizeof sync), 8, deadline);
    ::close(fd);
    // The first event is the callback's (object 2) "done" (event 0).
    return done.size() == 8 && word(done.constData()) == 2 && (word(done.constData() + 4) & 0xFFFF) == 0;
}

// An X display a program started now could open: DISPLAY names it, its server takes a connection
// where the X library looks for it, and accepts the connection's setup with the authority the
// library would send from the same authority file, by `deadline`.
class XDisplay {
public:
    bool opens(const QDeadlineTimer& deadline)
    {
        const QByteArray name = qgetenv("DISPLAY");
        if (name.isEmpty()) return false;
        char* parsedHost = nullptr;
        if (!xcb_parse_display(name.constData(), &parsedHost, &number_, nullptr)) return false;
        const QByteArray host(parsedHost);
        std::free(parsedHost);
        // The protocol ("tcp", "unix") is what stands before the last "/" of a name that is no path.
        QByteArray protocol;
        if (!name.startsWith('/') && !name.startsWith("unix:") && name.contains('/'))
            protocol = name.left(name.lastIndexOf('/'));

        // Where the library looks, in its order: a socket's own path; a host over the network;
        // else the local socket, as an abstract name, then as a file, then the loopback.
        int fd = -1;
        if (host.startsWith('/')) {
            fd = unixSocket(host, false, deadline);
        } else if (protocol != "unix" && !host.isEmpty() && host != "unix") {
            fd = tcpSocket(host, protocol, deadline);
        } else if (protocol.isEmpty() || protocol == "unix") {
            const QByteArray file = "/tmp/.X11-unix/X" + QByteArray::number(number_);
            fd = unixSocket(file, true, deadline);
            if (fd < 0) fd = unixSocket(file, false, deadline);
            if (fd < 0 && protocol.isEmpty() && host.isEmpty()) fd = tcpSocket("localhost", protocol, deadline);
        }
        if (fd < 0) return false;
        const bool ok = setUp(fd, deadline);
        ::close(fd);
        return ok;
    }

private:
    static int unixSocket(const QByteArray& path, bool abstract, const QDeadlineTimer& deadline)
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const size_t skip = abstract ? 1 : 0;  // an abstract name starts with a zero byte
        if (skip + size_t(path.size()) >= sizeof(addr.sun_path)) return -1;
        std::memcpy(addr.sun_path + skip, path.constData(), size_t(path.size()));
        const socklen_t size = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + skip + size_t(path.size()))
                                        : socklen_t(sizeof addr);
        return connectBy(reinterpret_cast<const sockaddr*>(&addr), size, deadline);
    }

    // A connection to the display's port of `host`, its name looked up by `deadline` too.
    int tcpSocket(const QByteArray& host, const QByteArray& protocol, const QDeadlineTimer& deadline) const
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        if (protocol == "inet") hints.ai_family = AF_INET;
        else if (protocol == "inet6") hints.ai_family = AF_INET6;
        else if (!protocol.isEmpty() && protocol != "tcp") return -1;
        QByteArray name = host;
        if (name.startsWith('[') && name.endsWith(']')) {
            name = name.mid(1, name.size() - 2);
            hints.ai_family = AF_INET6;
            hints.ai_flags |= AI_NUMERICHOST;
        }
        int fd = -1;
        for (const Address& a : Lookups::instance().find(name, QByteArray::number(6000 + number_), hints, deadline)) {
            fd = connectBy(reinterpret_cast<const sockaddr*>(&a.addr), a.size, deadline);
            if (fd >= 0) break;
        }
        return fd;
    }

    // The entry of the authority file the library sends on `fd`: the best one for the server's
    // address and the display's number. Over a local socket or the loopback the address is this
    // machine's name.
    Xauth* authority(int fd) const
    {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) peer.ss_family = AF_UNIX;
        // The address families of the authority file: the network's, IPv6's, this machine's.
        constexpr unsigned short kInternet = 0, kInternet6 = 6, kLocal = FamilyLocal;
        unsigned short family = kLocal;
        QByteArray address;
        if (peer.ss_family == AF_INET6) {
            const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
            if (IN6_IS_ADDR_V4MAPPED(&a)) {
                address = QByteArray(reinterpret_cast<const char*>(&a) + 12, 4);
                if (word(address.constData()) != htonl(INADDR_LOOPBACK)) family = kInternet;
            } else if (!IN6_IS_ADDR_LOOPBACK(&a)) {
                address = QByteArray(reinterpret_cast<const char*>(&a), sizeof a);
                family = kInternet6;
            }
        } else if (peer.ss_family == AF_INET) {
            const in_addr& a = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
            if (a.s_addr != htonl(INADDR_LOOPBACK)) {
                address = QByteArray(reinterpret_cast<const char*>(&a), sizeof a);
                family = kInternet;
            }
        } else if (peer.ss_family != AF_UNIX) {
            return nullptr;
        }
        if (family == kLocal) {
            char here[256] = {};
            if (::gethostname(here, sizeof here - 1) != 0) return nullptr;
            address = here;
        }
        const QByteArray display = QByteArray::number(number_);
        char* kinds[] = {const_cast<char*>(kCookie), const_cast<char*>(kXdm)};
        const int lengths[] = {int(std::strlen(kCookie)), int(std::strlen(kXdm))};
        return XauGetBestAuthByAddr(family, (unsigned short)address.size(), address.constData(),
                                    (unsigned short)display.size(), display.constData(), 2, kinds, lengths);
    }

    // The connection's setup: the server's first answer says whether it takes the client.
    bool setUp(int fd, const QDeadlineTimer& deadline) const
    {
        QByteArray name, data;
        bool computed = false;  // an authority the library computes from the entry, not the entry's own data
        if (Xauth* a = authority(fd)) {
            if (QByteArray(a->name, a->name_length) == kCookie) {
                name = kCookie;
                data = QByteArray(a->data, a->data_length);
            } else {
                computed = true;
            }
            XauDisposeAuth(a);
        }
        const auto padded = [](QByteArray b) { return b.append(QByteArray((4 - b.size() % 4) % 4, '\0')); };
        // The byte order, protocol 11.0, the sizes of the authority's name and data.
        QByteArray request(12, '\0');
        request[0] = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 'l' : 'B';
        const quint16 fields[] = {11, 0, quint16(name.size()), quint16(data.size())};
        std::memcpy(request.data() + 2, fields, sizeof fields);
        request += padded(name) + padded(data);
        const QByteArray answer = askBy(fd, request, 8, deadline);
        if (answer.isEmpty()) return false;
        // 1: the server took the client. Where the library would compute the authority itself
        // (which this check does not), that the server answered is taken as enough.
        return answer[0] == 1 || computed;
    }

    static constexpr const char* kCookie = "MIT-MAGIC-COOKIE-1";
    static constexpr const char* kXdm = "XDM-AUTHORIZATION-1";
    int number_ = 0;
};

// Starts `executable` with `args` in `folder` ("" for this one) on its own: in a session of its
// own, its parent a short-lived process of ours, so it outlives this program and leaves no zombie.
// That process waits up to kSettleMs for it: true when it still runs then or ended well; false
// when it could not be run or ended with a failure, and then whatever it started in its process
// group is ended too, so nothing that cannot show the file stays behind.
bool startOnItsOwn(const QString& executable, const QStringList& args, const QString& folder)
{
    const QString path = QDir::isAbsolutePath(executable) ? executable : QStandardPaths::findExecutable(executable);
    if (path.isEmpty()) return false;
    // Everything the children use is made before the fork: after it they only call what is
    // safe in a child of a threaded process.
    std::vector<QByteArray> bytes{QFile::encodeName(path)};
    for (const QString& a : args) bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(folder);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t watcher = ::fork();
    if (watcher < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (watcher == 0) {
        ::close(report[0]);
        ::setsid();
        char outcome = 0;
        const pid_t program = ::fork();
        if (program == 0) {
            ::setpgid(0, 0);
            if (!dir.isEmpty() && ::chdir(dir.constData()) != 0) ::_exit(127);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (program > 0) {
            timespec start{}, now{};
            ::clock_gettime(CLOCK_MONOTONIC, &start);
            outcome = 1;
            for (;;) {
                int status = 0;
                const pid_t r = ::waitpid(program, &status, WNOHANG);
                if (r == program) {
                    outcome = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
                    if (!outcome) ::kill(-program, SIGKILL);
                    break;
                }
                if (r < 0 && errno != EINTR) break;
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 >= kSettleMs) break;
                const timespec step{0, 10 * 1000 * 1000};
                ::nanosleep(&step, nullptr);
            }
        }
        while (::write(report[1], &outcome, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(report[1]);
    char outcome = 0;
    ssize_t n;
    while ((n = ::read(report[0], &outcome, 1)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    while (::waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
    return n == 1 && outcome == 1;
}

// Whether a program started now could show a window: a Wayland or X display it can open, that
// answers within kSettleMs (a server that is stopped or swamped takes the connection, or queues
// it, and never answers).
bool displayForPrograms()
{
    const QDeadlineTimer deadline(kSettleMs);
    return waylandDisplay(deadline) || XDisplay().opens(deadline);
}

}  // namespace

bool openWithDesktopProgram(const QString& path, const QString& mimeType)
{
    // A program started with no display it can open shows nothing, and some stay running all
    // the same: none is started then.
    if (!displayForPrograms()) return false;
    const auto program = desktopProgramFor(mimeType);
    if (!program) return false;
    QStringList command = desktopCommand(*program, path);
    const QString executable = command.takeFirst();
    return startOnItsOwn(executable, command, program->folder);
}

bool openWithDesktop(const QString& path)
{
    // The type is read from the name and the first bytes of the file as opened once, without
    // waiting: a pipe put in the file's place (in a folder others can write, as a CD's copy may
    // be) would hold a plain open, and the program with it, until someone wrote to it. Only a
    // regular file is handed on.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const int fd = ::open(QFile::encodeName(absolute).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    QByteArray head;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular) {
        // As much as the type database's rules look at.
        head.resize(16384);
        ssize_t n;
        while ((n = ::read(fd, head.data(), size_t(head.size()))) < 0 && errno == EINTR) {
        }
        head.resize(n > 0 ? qsizetype(n) : 0);
    }
    ::close(fd);
    if (!regular) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(absolute, head);
    return type.isValid() && !type.isDefault() && openWithDesktopProgram(absolute, type.name());
}

}  // namespace ui
