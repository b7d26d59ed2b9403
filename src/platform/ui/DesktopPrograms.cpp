// The desktop's program for a file type, read from the freedesktop application lists and desktop
// entries, and the start of that program on a file.

#include "platform/ui/Desktop.h"

#include <QtGui/qtguiglobal.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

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

// A Wayland display a program started now could open: WAYLAND_DISPLAY names its socket, by path or
// inside XDG_RUNTIME_DIR, and the socket takes a connection.
bool waylandDisplay()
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
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// An X display a program started now could open: DISPLAY names it and it takes a connection
// (with the same authority file the program would use).
bool x11Display()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
#if QT_CONFIG(xcb)
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
#else
    return true;
#endif
}

// How long a program just started has to fail before it is taken as running: one that cannot
// start (no display it can open, a missing library, a file it refuses) ends well within it.
constexpr int kSettleMs = 2000;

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

// Whether a program started now could show a window: a Wayland or X display it can open.
bool displayForPrograms() { return waylandDisplay() || x11Display(); }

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

}  // namespace ui
