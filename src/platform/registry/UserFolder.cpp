#include "platform/registry/UserFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace registry {
namespace {

// The user's home: HOME when it is a path from the root, else the password file's; "" when
// neither is.
QByteArray homeFolder()
{
    QByteArray home = qgetenv("HOME");
    if (home.startsWith('/')) return home;
    const passwd* pw = ::getpwuid(::getuid());
    home = pw && pw->pw_dir ? QByteArray(pw->pw_dir) : QByteArray();
    return home.startsWith('/') ? home : QByteArray();
}

// The folder the user's state is kept in: XDG_STATE_HOME when it is a path from the root, else
// ".local/state" of the home; the home from the environment, else from the password file when the
// environment has none that is a path from the root. "" when there is none.
QString stateHome()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.startsWith(QLatin1Char('/'))) return state;
    const QByteArray home = homeFolder();
    return home.isEmpty() ? QString() : QFile::decodeName(home) + QStringLiteral("/.local/state");
}

// A folder (not a link to one) owned by this user, with no access for group or others.
bool isPrivateFolder(const QString& folder)
{
    struct stat st = {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// Makes the folders of `path` that are missing, each 0700 whatever the umask (as the state home's
// folders are to be made), so that no other user can change a name in them. False when one cannot
// be made.
bool makeMissing(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    for (qsizetype i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/') continue;
        const QByteArray step = p.left(i);
        if (::mkdir(step.constData(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st = {};
    return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether no other user can change a name on the way to `folder`: from the home when it lies under
// it, else from the first folder of its path that is not the home's, down to `folder`. The folder
// the way starts from is taken as the system finds it; none below may be a link. Each is this
// user's or root's, and neither group nor others may write it.
bool safeWay(const QString& folder)
{
    // Their steps, without the empty ones of a doubled or final '/'.
    QList<QByteArray> d = QFile::encodeName(folder).split('/');
    const QByteArray home = homeFolder();
    QList<QByteArray> c = home.split('/');
    d.removeAll(QByteArray());
    c.removeAll(QByteArray());
    qsizetype k = 0;
    while (k < c.size() && k < d.size() && c[k] == d[k]) ++k;
    const qsizetype start = !home.isEmpty() && k == c.size() ? k : k + 1;
    for (qsizetype i = start; i <= d.size(); ++i) {
        const QByteArray path = '/' + d.mid(0, i).join('/');
        struct stat st = {};
        if (i > start && (::lstat(path.constData(), &st) != 0 || S_ISLNK(st.st_mode))) return false;
        if (::stat(path.constData(), &st) != 0) return false;
        if (st.st_uid != 0 && st.st_uid != ::getuid()) return false;
        if (st.st_mode & 022) return false;
    }
    return true;
}

}  // namespace

QString lockFolder()
{
    // The program's folder of the user's state home, where no other user can make the name first:
    // made 0700, and so are the folders above it that are missing; one that is there already counts
    // only when it is a folder of the user's own, closed again when it was left open.
    const QString state = stateHome();
    if (state.isEmpty() || !makeMissing(state)) return {};
    const QString own = state + QStringLiteral("/Vavazera");
    const QByteArray path = QFile::encodeName(own);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
    // Checked and closed through one open of the folder itself, never through a link.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st = {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
    if (ours && (st.st_mode & 07777) != 0700) ::fchmod(fd, 0700);  // made under another umask, or left open
    ::close(fd);
    return ours && isPrivateFolder(own) && safeWay(own) ? own : QString();
}

QString machineName()
{
    struct utsname u = {};
    QByteArray name = ::uname(&u) == 0 ? QByteArray(u.nodename) : QByteArray();
    for (char& c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!kept) c = '_';
    }
    return name.isEmpty() ? QStringLiteral("equipo") : QString::fromLatin1(name);
}

QString lockFile(const QString& base)
{
    const QString folder = lockFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + base + QLatin1Char('-') + machineName() + QStringLiteral(".lock");
}

}  // namespace registry
