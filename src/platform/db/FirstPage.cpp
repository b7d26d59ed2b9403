// The key check of a database file's first page, for a copy still being extracted.

#include "platform/db/DbInternal.h"

#include <QFile>
#include <QTemporaryDir>

namespace db {

using namespace detail;

bool Database::firstPageOpens(const QString& path, const QString& key)
{
    if (key.isEmpty()) return false;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray page = in.read(kFirstPageSize);
    if (page.size() < kFirstPageSize || page.startsWith(QByteArrayView("SQLite format 3\0", 16))) return false;
    // The page is read from a copy of its own in a private folder: whatever the engine makes
    // beside a file it opens (the shared-memory and log files of a WAL database) never lands
    // beside `path`.
    QTemporaryDir dir;
    if (!dir.isValid()) return true;  // no check possible here; the whole file is checked later
    const QString copy = dir.filePath(QStringLiteral("pagina1"));
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.flush()) return true;
    out.close();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return true;
    }
    QByteArray k = key.toUtf8();
    int rc = sqlite3_key(db, k.constData(), int(k.size()));
    k.fill('\0');
    // Reading the header value opens page 1 alone, without the schema: the engine decrypts and
    // authenticates it and checks its header. A wrong key or a foreign file fails there as "not a
    // database"; a good first page of a file cut short reads as damaged, which is not this
    // check's concern.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA user_version", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return (rc & 0xff) != SQLITE_NOTADB;
}

}  // namespace db
