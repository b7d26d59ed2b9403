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

namespace exchangetest {
namespace {

struct Record {
    QString root;                        // canonical
    QSet<QString> before;                // what was under root when the record began
    QHash<QString, QByteArray> bytes;    // a file's bytes at its last sync
    QHash<QString, int> syncs;           // how often a file was synced
    QHash<QString, QStringList> names;   // a folder's names at its last sync
};

std::mutex g_mutex;
Record* g_record = nullptr;

// Called by the program's fsync and fdatasync before they sync.
void heardSync(int fd)
{
    const std::lock_guard lock(g_mutex);
    if (!g_record) return;
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n <= 0) return;
    const QString path = QFile::decodeName(QByteArray(target, int(n)));
    if (path != g_record->root && !path.startsWith(g_record->root + u'/')) return;
    struct stat st = {};
    if (::fstat(fd, &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        g_record->names[path] = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return;
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) g_record->bytes[path] = f.readAll();
    ++g_record->syncs[path];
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
    const std::lock_guard lock(g_mutex);
    const QString file = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() + u'/' + QFileInfo(path).fileName();
    // Each name made since the start lasts once its folder was synced with it.
    for (QString name = file; !g_record->before.contains(name); name = QFileInfo(name).path()) {
        if (!name.startsWith(g_record->root + u'/')) return std::nullopt;
        if (!g_record->names.value(QFileInfo(name).path()).contains(QFileInfo(name).fileName())) return std::nullopt;
    }
    if (!g_record->bytes.contains(file)) return std::nullopt;
    return g_record->bytes.value(file);
}

int PowerCut::syncs(const QString& path) const
{
    const std::lock_guard lock(g_mutex);
    const QString file = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() + u'/' + QFileInfo(path).fileName();
    return g_record->syncs.value(file);
}

}  // namespace exchangetest

// This program's own fsync and fdatasync: they tell the record, then sync as the C library does.
extern "C" int fsync(int fd)
{
    exchangetest::heardSync(fd);
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    exchangetest::heardSync(fd);
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}
