#include "installer/package.h"

#include "platform/ownfolder/OwnFolder.h"
#include "platform/registry/UserFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace installer {

namespace {

QString& folderOverride()
{
    static QString f;
    return f;
}

QString& lockOverride()
{
    static QString p;
    return p;
}

QLockFile* g_lock = nullptr;

qint64 g_writeLeft = -1;  // bytes the copies may still write; -1 = no limit

// Writes `n` bytes to `fd`; false as a full disk when the test limit leaves no room for them.
bool writeAll(int fd, const char* p, qint64 n)
{
    if (g_writeLeft >= 0) {
        if (g_writeLeft < n) {
            errno = ENOSPC;
            return false;
        }
        g_writeLeft -= n;
    }
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= w;
    }
    return true;
}

bool copyReplacing(const QString& from, const QString& to, NewFileMode mode)
{
    const QByteArray origen = QFile::encodeName(from);
    const QByteArray destino = QFile::encodeName(to);
    // Non-blocking, so that a pipe in the source's place cannot hold the copy before it is refused.
    const int in = ::open(origen.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat fuente {};
    if (::fstat(in, &fuente) != 0 || !S_ISREG(fuente.st_mode)) {
        ::close(in);
        return false;
    }
    struct stat actual {};
    const bool reemplaza = ::lstat(destino.constData(), &actual) == 0;
    if (reemplaza && !S_ISREG(actual.st_mode)) {
        ::close(in);
        return false;
    }
    // A replaced file keeps its mode; a backup takes its source's. Both are written private and
    // given their mode before the rename. A new installed file is created with the folder's mode.
    const bool fijarModo = reemplaza || mode == NewFileMode::SameAsSource;
    const mode_t modo = reemplaza ? (actual.st_mode & 07777) : (fuente.st_mode & 0777);
    const mode_t alCrear = fijarModo ? 0600 : ((fuente.st_mode & 0111) ? 0777 : 0666);

    const QByteArray temporal = destino + ".revamo-tmp";
    ::unlink(temporal.constData());
    const int out = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, alCrear);
    if (out < 0) {
        ::close(in);
        return false;
    }
    qint64 escritos = 0;
    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!writeAll(out, buf, n)) {
            ok = false;
            break;
        }
        escritos += n;
    }
    ::close(in);
    if (ok && fijarModo) ok = ::fchmod(out, modo) == 0;
    if (ok) ok = ::fsync(out) == 0;
    if (::close(out) != 0) ok = false;
    if (ok) ok = ::rename(temporal.constData(), destino.constData()) == 0;
    if (!ok) {
        ::unlink(temporal.constData());
        if (g_writeLeft >= 0) g_writeLeft += escritos;
    }
    return ok;
}

bool startDetached(const QString& path, const QString& folder)
{
    return QProcess::startDetached(path, {}, folder);
}

// A name's segments, with "\" read as a separator too.
QStringList segments(const QString& name)
{
    return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
}

bool inside(const QString& folder, const QString& name)
{
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (!joined.startsWith(base + QLatin1Char('/'))) return false;
    // A folder on the way that exists must not lead elsewhere (a link out of the folder).
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    QFileInfo parent(QFileInfo(joined).absolutePath());
    while (!parent.exists() && parent.absoluteFilePath().size() > base.size()) parent = QFileInfo(parent.absolutePath());
    if (canonicalBase.isEmpty() || !parent.exists()) return true;
    const QString canonicalParent = parent.canonicalFilePath();
    return canonicalParent == canonicalBase || canonicalParent.startsWith(canonicalBase + QLatin1Char('/'));
}

}  // namespace

QString Ruta_Aplicacion()
{
    QString f = folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}

void Set_Ruta_Aplicacion(const QString& folder)
{
    folderOverride() = folder;
}

QString instanceLockPath()
{
    if (!lockOverride().isEmpty()) return lockOverride();
    // In the user's own folder, which no other user can make first or write (a fixed name in the
    // temporary folder could be taken by another user, and would then refuse every update).
    return registry::lockFile(QStringLiteral("revamo"));
}

void setInstanceLockPath(const QString& path)
{
    lockOverride() = path;
}

bool claimInstance()
{
    if (g_lock) return true;
    const QString path = instanceLockPath();
    // Without a folder of the user's own there is no lock another user could not plant: run.
    if (path.isEmpty()) return true;
    // A lock file that is not the user's own was left by someone else: it refuses no update.
    if (!ownfolder::takeBackLock(QFile::encodeName(path).toStdString())) return true;
    auto* lock = new QLockFile(path);
    lock->setStaleLockTime(0);  // stale only when its process is gone
    if (!lock->tryLock(0)) {
        delete lock;
        return false;
    }
    g_lock = lock;
    return true;
}

void releaseInstance()
{
    delete g_lock;
    g_lock = nullptr;
}

RandomSource& randomSource()
{
    static RandomSource source = [] { return int(999 * QRandomGenerator::global()->generateDouble()); };
    return source;
}

void resetRandomSource()
{
    randomSource() = [] { return int(999 * QRandomGenerator::global()->generateDouble()); };
}

QString serie(int n)
{
    return (QString::number(n) + QStringLiteral("000")).left(3);
}

FileCopier& fileCopier()
{
    static FileCopier copier = copyReplacing;
    return copier;
}

void resetFileCopier()
{
    fileCopier() = copyReplacing;
}

void setWriteLimitForTesting(qint64 bytes)
{
    g_writeLeft = bytes < 0 ? -1 : bytes;
}

bool isRegularFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

ProgramStarter& programStarter()
{
    static ProgramStarter starter = startDetached;
    return starter;
}

void resetProgramStarter()
{
    programStarter() = startDetached;
}

std::optional<QStringList> readList(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    QStringList lines;
    if (all.isEmpty()) return lines;
    QList<QByteArray> parts = all.split('\n');
    if (all.endsWith('\n')) parts.removeLast();  // the last line's end is no line of its own
    for (QByteArray p : parts) {
        if (p.endsWith('\r')) p.chop(1);
        lines << QString::fromUtf8(p);
    }
    return lines;
}

bool namesStayInside(const QStringList& lines, const QString& installed, const QString& package)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;  // an empty line fails later, at its turn
        if (line.startsWith(QLatin1Char('/')) || line.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(line))
            return false;
        if (drive.match(line).hasMatch()) return false;
        if (segments(line).contains(QStringLiteral(".."))) return false;
        if (!inside(installed, line) || !inside(package, line)) return false;
    }
    return true;
}

std::optional<QHash<QString, QByteArray>> readManifest(const QString& path)
{
    const auto lines = readList(path);
    if (!lines) return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^([0-9A-Fa-f]{64}) [ *](.+)$"));
    QHash<QString, QByteArray> sums;
    for (const QString& line : *lines) {
        const auto m = form.match(line);
        if (!m.hasMatch()) continue;
        QString name = m.captured(2);
        if (name.startsWith(QStringLiteral("./"))) name = name.mid(2);
        sums.insert(name, m.captured(1).toLower().toLatin1());
    }
    return sums;
}

QByteArray sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return {};
    return h.result().toHex();
}

bool matchesManifest(const QHash<QString, QByteArray>& manifest, const QString& folder, const QString& name)
{
    const auto it = manifest.constFind(name);
    if (it == manifest.constEnd()) return false;
    const QString path = QDir(folder).filePath(name);
    if (!isRegularFile(path)) return false;
    const QByteArray sum = sha256Of(path);
    return !sum.isEmpty() && sum == *it;
}

}  // namespace installer
