#include "installer/package.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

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

bool copyReplacing(const QString& from, const QString& to)
{
    if (!QFileInfo(from).isFile()) return false;
    const QFileInfo destino(to);
    if (destino.isDir()) return false;
    // Written beside and renamed over the old file, so a failed copy leaves the old one whole.
    const QString temporal = to + QStringLiteral(".revamo-tmp");
    QFile::remove(temporal);
    if (!QFile::copy(from, temporal)) return false;
    if (destino.exists() && !QFile::remove(to)) {
        QFile::remove(temporal);
        return false;
    }
    if (!QFile::rename(temporal, to)) {
        QFile::remove(temporal);
        return false;
    }
    return true;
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
    return QDir::tempPath() + QStringLiteral("/revamo-") + QString::number(::getuid()) + QStringLiteral(".lock");
}

void setInstanceLockPath(const QString& path)
{
    lockOverride() = path;
}

bool claimInstance()
{
    if (g_lock) return true;
    auto* lock = new QLockFile(instanceLockPath());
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
    if (!QFileInfo(path).isFile()) return false;
    const QByteArray sum = sha256Of(path);
    return !sum.isEmpty() && sum == *it;
}

}  // namespace installer
