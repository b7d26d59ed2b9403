// The key check of a database file's first page, for a copy still being extracted, and the
// header of a first page read on a private copy.

#include "platform/db/DbInternal.h"

#include <QFile>
#include <QTemporaryDir>

namespace db {

using namespace detail;

namespace detail {

int firstPageHeader(const QByteArray& page, const QString& key, qint64 pages, int& applicationId)
{
    if (key.isEmpty() || page.size() != Database::kFirstPageSize
        || page.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return 0;
    // The page is read from a copy of its own in a private folder: whatever the engine makes
    // beside a file it opens (the shared-memory and log files of a WAL database) never lands
    // beside the file the page came from. The copy is made as long as `pages` (a sparse file), so
    // a header that counts more pages than one still reads.
    QTemporaryDir dir;
    if (!dir.isValid()) return -1;
    const QString copy = dir.filePath(QStringLiteral("pagina1"));
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.flush()
        || !out.resize(qMax<qint64>(pages, 1) * Database::kFirstPageSize))
        return -1;
    out.close();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return -1;
    }
    QByteArray k = key.toUtf8();
    int rc = sqlite3_key(db, k.constData(), int(k.size()));
    k.fill('\0');
    // Reading the header value opens page 1 alone, without the schema: the engine decrypts and
    // authenticates it and checks its header. A wrong key or a foreign file fails there as "not a
    // database".
    if (rc == SQLITE_OK) rc = readPragmaInt(db, "PRAGMA main.application_id", applicationId);
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK) return 1;
    return (rc & 0xff) == SQLITE_NOTADB ? 0 : -1;
}

}  // namespace detail

bool Database::firstPageOpens(const QString& path, const QString& key)
{
    if (key.isEmpty()) return false;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray page = in.read(kFirstPageSize);
    if (page.size() < kFirstPageSize) return false;
    // A page of a file cut short (its header counting pages the file lacks) reads as damaged,
    // which is not this check's concern: only a page the key does not open fails.
    int id = 0;
    return firstPageHeader(page, key, 1, id) != 0;
}

}  // namespace db
