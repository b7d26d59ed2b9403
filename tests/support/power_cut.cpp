#include "power_cut.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <mutex>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace {

struct Record {
    QString root;                        // canonical
    QSet<QString> before;                // what was under root when the record began
    QHash<QString, QByteArray> bytes;    // a file's bytes at its last sync
    QHash<QString, int> syncs;           // how often a file was synced
    QHash<QString, QStringList> names;   // a folder's names at its last sync
    struct Write {
        qint64 at;
        QByteArray bytes;
    };
    QHash<QString, QList<Write>> unsynced;  // a file's writes since its last sync, in order
    QString cutFile;                     // the power fails at a sync of this file
    int cutWrites = 0;                   // that comes after as many writes
    bool cut = false;                    // it did: nothing more is recorded
};

std::mutex g_mutex;
Record* g_record = nullptr;

// The canonical path of what `fd` has open when it lies under the record's root (the lock held).
std::optional<QString> recordedPath(int fd)
{
    if (!g_record || g_record->cut) return std::nullopt;
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n <= 0) return std::nullopt;
    const QString path = QFile::decodeName(QByteArray(target, int(n)));
    if (path != g_record->root && !path.startsWith(g_record->root + u'/')) return std::nullopt;
    return path;
}

// The name kept() and the record know `path` by: its folder's canonical path and its own name.
QString fileKey(const QString& path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() + u'/' + QFileInfo(path).fileName();
}

// Called by the program's fsync and fdatasync before they sync.
void heardSync(int fd)
{
    const std::lock_guard lock(g_mutex);
    const std::optional<QString> heard = recordedPath(fd);
    if (!heard) return;
    const QString& path = *heard;
    struct stat st = {};
    if (::fstat(fd, &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        g_record->names[path] = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return;
    }
    if (path == g_record->cutFile && g_record->unsynced.value(path).size() >= g_record->cutWrites) {
        g_record->cut = true;
        return;
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) g_record->bytes[path] = f.readAll();
    g_record->unsynced.remove(path);
    ++g_record->syncs[path];
}

// Called by the program's pwrite64 once it wrote.
void heardWrite(int fd, const void* data, qsizetype size, qint64 at)
{
    const std::lock_guard lock(g_mutex);
    if (const std::optional<QString> path = recordedPath(fd))
        g_record->unsynced[*path].append({at, QByteArray(static_cast<const char*>(data), size)});
}

}  // namespace

PowerCut::PowerCut(const QString& folder)
{
    auto* r = new Record;
    r->root = QFileInfo(folder).canonicalFilePath();
    r->before << r->root;
    for (QDirIterator it(r->root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        r->before << it.next();
    const std::lock_guard lock(g_mutex);
    delete g_record;
    g_record = r;
}

PowerCut::~PowerCut()
{
    const std::lock_guard lock(g_mutex);
    delete g_record;
    g_record = nullptr;
}

std::optional<QByteArray> PowerCut::kept(const QString& path) const
{
    return kept(path, [](int) { return false; });
}

std::optional<QByteArray> PowerCut::kept(const QString& path, const std::function<bool(int)>& reached) const
{
    QByteArray bytes;
    QList<Record::Write> writes;
    {
        const std::lock_guard lock(g_mutex);
        const QString file = fileKey(path);
        // Each name made since the start lasts once its folder was synced with it.
        for (QString name = file; !g_record->before.contains(name); name = QFileInfo(name).path()) {
            if (!name.startsWith(g_record->root + u'/')) return std::nullopt;
            if (!g_record->names.value(QFileInfo(name).path()).contains(QFileInfo(name).fileName())) return std::nullopt;
        }
        if (!g_record->bytes.contains(file)) return std::nullopt;
        bytes = g_record->bytes.value(file);
        writes = g_record->unsynced.value(file);
    }
    for (int i = 0; i < writes.size(); ++i) {
        if (!reached(i)) continue;
        const Record::Write& w = writes.at(i);
        if (bytes.size() < w.at + w.bytes.size()) bytes.append(QByteArray(w.at + w.bytes.size() - bytes.size(), '\0'));
        bytes.replace(w.at, w.bytes.size(), w.bytes);
    }
    return bytes;
}

int PowerCut::syncs(const QString& path) const
{
    const std::lock_guard lock(g_mutex);
    return g_record->syncs.value(fileKey(path));
}

int PowerCut::unsyncedWrites(const QString& path) const
{
    const std::lock_guard lock(g_mutex);
    return int(g_record->unsynced.value(fileKey(path)).size());
}

void PowerCut::cutAtSync(const QString& path, int writes)
{
    const std::lock_guard lock(g_mutex);
    g_record->cutFile = fileKey(path);
    g_record->cutWrites = writes;
}

bool PowerCut::cut() const
{
    const std::lock_guard lock(g_mutex);
    return g_record->cut;
}

}  // namespace testsupport

// This program's own fsync and fdatasync: they tell the record, then sync as the C library does.
extern "C" int fsync(int fd)
{
    testsupport::heardSync(fd);
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    testsupport::heardSync(fd);
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

// And its pwrite64: it writes as the C library does, then tells the record what it wrote.
extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at)
{
    static const auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(::dlsym(RTLD_NEXT, "pwrite64"));
    const ssize_t done = real(fd, data, size, at);
    if (done > 0) testsupport::heardWrite(fd, data, done, at);
    return done;
}
