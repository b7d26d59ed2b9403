// The key check of a database file's first page, for a copy still being extracted.

#include "platform/db/DbInternal.h"

#include <QFileInfo>

namespace db {

using namespace detail;

bool Database::firstPageOpens(const QString& path, const QString& key)
{
    const QFileInfo fi(path);
    if (key.isEmpty() || !fi.isFile() || fi.size() < kFirstPageSize || hasPlainHeader(path)) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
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
