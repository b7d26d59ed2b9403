// Compaction, repair and the log of closed database files.

#include "platform/db/DbInternal.h"
#include "platform/db/FileMode.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

using namespace detail;

namespace {

// Removes what the engine keeps beside `path`; false, with errno telling why, when one stays.
bool removeLogs(const QString& path)
{
    int code = 0;
    for (const char* part : {"-wal", "-shm", "-journal"}) {
        if (::unlink(QFile::encodeName(path + QLatin1String(part)).constData()) != 0 && errno != ENOENT) code = errno;
    }
    errno = code;
    return code == 0;
}

void removeWithLogs(const QString& path)
{
    QFile::remove(path);
    removeLogs(path);
}

// A failure of the file system named as the engine's errors are.
Error fileError(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return engineError(SQLITE_FULL, nullptr);
    case EACCES:
    case EPERM:
    case EROFS:
        return engineError(SQLITE_READONLY, nullptr);
    default:
        return engineError(SQLITE_CANTOPEN, nullptr);
    }
}

// Creates the empty file `target` with the permissions of `model` (and its owner, where the
// process may give it), before anything is written into it: the new file that replaces `model`
// must never be readable by more users than the old one was.
bool createLike(const QString& target, const QString& model, Error& why)
{
    const FileMode mode = FileMode::of(model);
    if (!mode.known()) {
        why = fileError(errno);
        return false;
    }
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = fileError(errno);
        return false;
    }
    const bool ok = mode.giveAll(fd);
    const int code = errno;
    ::close(fd);
    if (!ok) {
        why = fileError(code);
        QFile::remove(target);
        return false;
    }
    return true;
}

// Whether a failed write into the new file ends the salvage: only a row the new file refuses by
// its own rules is skipped; a full disk or an I/O error must never leave a copy with rows missing.
bool fatal(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
        return false;
    default:
        return true;
    }
}

// Runs SQL without values. Returns the engine's code (SQLITE_OK on success).
int runOnce(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

int userVersion(sqlite3* db, int& version) { return readPragmaInt(db, "PRAGMA main.user_version", version); }

// Opens `path` with the key and runs a check on it.
bool verify(const QString& path, const QString& key, bool quick, Error& why)
{
    sqlite3* db = openKeyed(path, key, true, &why);
    if (!db) return false;
    const int rc = runCheck(db, quick);
    if (rc != SQLITE_OK) why = rc == SQLITE_CORRUPT ? engineError(SQLITE_CORRUPT, nullptr) : engineError(db, rc);
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

// ---- Salvage -------------------------------------------------------------------------------

struct SchemaEntry {
    QString type, name, sql;
};

QList<SchemaEntry> readSchema(sqlite3* src)
{
    QList<SchemaEntry> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(src, "SELECT type, name, sql FROM main.sqlite_master ORDER BY rowid", -1, &st, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(st) == SQLITE_ROW) {  // a damaged schema page ends the list there
        auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        };
        if (sqlite3_column_type(st, 2) == SQLITE_NULL) continue;  // automatic indexes
        out.append({text(0), text(1), text(2)});
    }
    sqlite3_finalize(st);
    return out;
}

QStringList columnsOf(sqlite3* src, const QString& table)
{
    QStringList cols;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = (QStringLiteral("PRAGMA main.table_info(") + quoteIdentifier(table) + QLatin1Char(')')).toUtf8();
    if (sqlite3_prepare_v2(src, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return cols;
    while (sqlite3_step(st) == SQLITE_ROW)
        cols.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    return cols;
}

// Copies the readable rows of one table. Rows are read in rowid order; when a page cannot be
// read, the first rowid after the damage that can be reached is searched for (doubling steps,
// then halving) and the copy goes on from there, so only the rows of damaged pages are lost.
int copyTable(sqlite3* src, sqlite3* dst, const QString& table)
{
    const QStringList cols = columnsOf(src, table);
    if (cols.isEmpty()) return SQLITE_OK;
    QStringList quoted;
    for (const QString& c : cols) quoted.append(quoteIdentifier(c));
    const QString t = quoteIdentifier(table);

    sqlite3_stmt* probe = nullptr;
    const bool hasRowid =
        sqlite3_prepare_v2(src, (QStringLiteral("SELECT _rowid_ FROM main.") + t).toUtf8().constData(), -1, &probe, nullptr)
        == SQLITE_OK;
    sqlite3_finalize(probe);

    QString select = QStringLiteral("SELECT ") + (hasRowid ? QStringLiteral("_rowid_, ") : QString()) + quoted.join(QStringLiteral(", "))
                     + QStringLiteral(" FROM main.") + t;
    if (hasRowid) select += QStringLiteral(" WHERE _rowid_ > ? ORDER BY _rowid_");
    QString insert = QStringLiteral("INSERT INTO main.") + t + QStringLiteral(" (") + (hasRowid ? QStringLiteral("_rowid_, ") : QString())
                     + quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    const int n = int(cols.size()) + (hasRowid ? 1 : 0);
    for (int i = 0; i < n; ++i) insert += i ? QStringLiteral(", ?") : QStringLiteral("?");
    insert += QLatin1Char(')');

    sqlite3_stmt* sel = nullptr;
    sqlite3_stmt* ins = nullptr;
    int rc = sqlite3_prepare_v2(src, select.toUtf8().constData(), -1, &sel, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(dst, insert.toUtf8().constData(), -1, &ins, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(sel);
        sqlite3_finalize(ins);
        return rc;
    }

    // Whether rows after `after` can be reached.
    auto reachable = [&](qint64 after) {
        sqlite3_reset(sel);
        sqlite3_bind_int64(sel, 1, after);
        const int r = sqlite3_step(sel);
        sqlite3_reset(sel);
        return r == SQLITE_ROW || r == SQLITE_DONE;
    };

    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    qint64 last = Min;
    for (;;) {
        sqlite3_reset(sel);
        if (hasRowid) sqlite3_bind_int64(sel, 1, last);
        int r;
        while ((r = sqlite3_step(sel)) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) sqlite3_bind_value(ins, i + 1, sqlite3_column_value(sel, i));
            const int w = sqlite3_step(ins);  // a row the new file refuses is skipped like an unreadable one
            sqlite3_reset(ins);
            if (fatal(w)) {
                sqlite3_finalize(sel);
                sqlite3_finalize(ins);
                return w;
            }
            if (hasRowid) last = sqlite3_column_int64(sel, 0);
        }
        if (r == SQLITE_DONE || !hasRowid) break;
        // Damage after `last`: find the smallest x > last from which rows can be read again.
        qint64 bad = last;
        qint64 good = Max;
        bool found = false;
        for (quint64 step = 1;; step *= 2) {
            const qint64 x = (quint64(Max) - quint64(bad) < step) ? Max : qint64(quint64(bad) + step);
            if (reachable(x)) {
                good = x;
                found = true;
                break;
            }
            if (x == Max) break;
            bad = x;
        }
        if (!found) break;
        while (quint64(good) - quint64(bad) > 1) {
            const qint64 mid = qint64(quint64(bad) + (quint64(good) - quint64(bad)) / 2);
            if (reachable(mid)) good = mid;
            else bad = mid;
        }
        last = good;
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    return SQLITE_OK;
}

// AUTOINCREMENT counters: never lower than in the damaged file, so no number comes back.
int copySequences(sqlite3* src, sqlite3* dst)
{
    sqlite3_stmt* sel = nullptr;
    if (sqlite3_prepare_v2(src, "SELECT name, seq FROM main.sqlite_sequence", -1, &sel, nullptr) != SQLITE_OK) return SQLITE_OK;
    int rc = SQLITE_OK;
    sqlite3_stmt* upd = nullptr;
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(dst, "UPDATE main.sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1", -1, &upd, nullptr);
    sqlite3_prepare_v2(dst, "INSERT INTO main.sqlite_sequence (name, seq) VALUES (?1, ?2)", -1, &ins, nullptr);
    while (upd && ins && !fatal(rc) && sqlite3_step(sel) == SQLITE_ROW) {
        sqlite3_bind_value(upd, 1, sqlite3_column_value(sel, 0));
        sqlite3_bind_value(upd, 2, sqlite3_column_value(sel, 1));
        rc = sqlite3_step(upd);
        sqlite3_reset(upd);
        if (!fatal(rc) && sqlite3_changes(dst) == 0) {
            sqlite3_bind_value(ins, 1, sqlite3_column_value(sel, 0));
            sqlite3_bind_value(ins, 2, sqlite3_column_value(sel, 1));
            rc = sqlite3_step(ins);
            sqlite3_reset(ins);
        }
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(upd);
    sqlite3_finalize(ins);
    return fatal(rc) ? rc : SQLITE_OK;
}

// Writes every readable row of `src` into the new file `dst`.
int salvage(sqlite3* src, sqlite3* dst)
{
    const QList<SchemaEntry> schema = readSchema(src);
    int rc = runOnce(dst, QStringLiteral("BEGIN"));
    auto isTable = [](const SchemaEntry& e) {
        return e.type == QLatin1String("table") && !e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
               && !e.sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
    };
    for (const SchemaEntry& e : schema) {
        if (rc == SQLITE_OK && isTable(e)) rc = runOnce(dst, e.sql);
    }
    for (const SchemaEntry& e : schema) {
        if (rc == SQLITE_OK && isTable(e)) rc = copyTable(src, dst, e.name);
    }
    if (rc == SQLITE_OK) rc = copySequences(src, dst);
    for (const char* type : {"index", "view", "trigger"}) {
        for (const SchemaEntry& e : schema) {
            if (rc == SQLITE_OK && e.type == QLatin1String(type)) rc = runOnce(dst, e.sql);
        }
    }
    int version = 0;
    if (rc == SQLITE_OK && userVersion(src, version) == SQLITE_OK && version != 0)
        rc = runOnce(dst, QStringLiteral("PRAGMA main.user_version = %1").arg(version));
    if (rc == SQLITE_OK) rc = runOnce(dst, QStringLiteral("COMMIT"));
    return rc;
}

// What the engine may leave beside a file that stays with it: its log and its rollback journal.
const QStringList& sideFiles()
{
    static const QStringList parts = {QStringLiteral("-wal"), QStringLiteral("-journal")};
    return parts;
}

// path + ".damaged", or ".damaged.2", ".damaged.3" ... when older ones are there.
QString damagedName(const QString& path)
{
    const auto taken = [](const QString& name) {
        if (QFileInfo::exists(name)) return true;
        for (const QString& part : sideFiles())
            if (QFileInfo::exists(name + part)) return true;
        return false;
    };
    QString name = path + QStringLiteral(".damaged");
    for (int i = 2; taken(name); ++i) name = path + QStringLiteral(".damaged.%1").arg(i);
    return name;
}

}  // namespace

bool Database::compact(const QString& source, const QString& target, const QString& key)
{
    if (QFileInfo::exists(target)) {
        record(makeError(err::CannotOpen, QStringLiteral("El archivo compactado ya existe")));
        return false;
    }
    Error why;
    sqlite3* db = openKeyed(source, key, true, &why);
    if (!db) {
        record(why);
        return false;
    }
    removeLogs(target);  // a stale log or journal would be applied to the copy
    if (!createLike(target, source, why)) {
        sqlite3_close_v2(db);
        record(why);
        return false;
    }

    int version = 0;
    int rc = userVersion(db, version);
    if (rc == SQLITE_OK) rc = attachKeyed(db, target, "vz_compacto", key);
    const bool attached = rc == SQLITE_OK;
    if (rc == SQLITE_OK) rc = runOnce(db, QStringLiteral("SELECT sqlcipher_export('vz_compacto')"));
    if (rc == SQLITE_OK && version != 0)
        rc = runOnce(db, QStringLiteral("PRAGMA vz_compacto.user_version = %1").arg(version));
    if (rc != SQLITE_OK) why = engineError(db, rc);
    if (attached) runOnce(db, QStringLiteral("DETACH DATABASE vz_compacto"));
    // Damage met while copying: the next open of the source reads the whole file and reports it.
    if (rc != SQLITE_OK && why.number == err::NeedsRepair) markInUse(db);
    sqlite3_close_v2(db);

    if (rc == SQLITE_OK && !verify(target, key, true, why)) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        removeWithLogs(target);
        record(why);
        return false;
    }
    return true;
}

bool Database::repair(const QString& path, const QString& key)
{
    Error why;
    sqlite3* src = openKeyed(path, key, true, &why);
    // A file cut short: its schema and rows are read up to the first missing page.
    if (!src && why.number == err::NeedsRepair) src = openKeyed(path, key, true, &why, true);
    if (!src) {
        if (why.number == err::NeedsRepair)
            why.description = QStringLiteral("No se puede leer la estructura de la base de datos dañada");
        record(why);
        return false;
    }
    const int check = runCheck(src, false);
    if (check == SQLITE_OK) {
        sqlite3_close_v2(src);
        return true;
    }
    if ((check & 0xff) == SQLITE_BUSY || (check & 0xff) == SQLITE_LOCKED || (check & 0xff) == SQLITE_NOMEM) {
        record(engineError(src, check));
        sqlite3_close_v2(src);
        return false;
    }

    const QString fresh = path + QStringLiteral(".reparando");
    removeWithLogs(fresh);
    sqlite3* dst = createLike(fresh, path, why) ? openKeyed(fresh, key, false, &why) : nullptr;
    int rc = dst ? SQLITE_OK : SQLITE_CANTOPEN;
    if (dst) {
        rc = salvage(src, dst);
        if (rc != SQLITE_OK) why = engineError(dst, rc);
        sqlite3_close_v2(dst);
    }
    sqlite3_close_v2(src);
    if (rc == SQLITE_OK && !verify(fresh, key, false, why)) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        removeWithLogs(fresh);
        record(why);
        return false;
    }

    // Keep the damaged file (and any log or journal of it) aside, then put the new one in its
    // place: nothing the engine kept for the damaged file may stay beside the new one.
    const QString aside = damagedName(path);
    if (!QFile::rename(path, aside)) {
        removeWithLogs(fresh);
        record(makeError(err::Io, QStringLiteral("No se pudo apartar el archivo dañado")));
        return false;
    }
    QStringList moved;
    bool cleared = true;
    for (const QString& part : sideFiles()) {
        if (!QFileInfo::exists(path + part)) continue;
        if (QFile::rename(path + part, aside + part)) moved << part;
        else cleared = false;
    }
    QFile::remove(path + QStringLiteral("-shm"));  // the log's index, rebuilt from the log
    if (!cleared || !QFile::rename(fresh, path)) {
        QFile::rename(aside, path);
        for (const QString& part : moved) QFile::rename(aside + part, path + part);
        removeWithLogs(fresh);
        record(makeError(err::Io, QStringLiteral("No se pudo reemplazar el archivo dañado")));
        return false;
    }
    return true;
}

bool Database::checkpoint(const QString& path, const QString& key)
{
    if (QFileInfo(path + QStringLiteral("-wal")).size() == 0) return true;  // no log, or an empty one
    Error why;
    sqlite3* db = openKeyed(path, key, true, &why);
    if (!db) {
        record(why);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA main.wal_checkpoint(TRUNCATE)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        // Its first column: whether another connection held the checkpoint back.
        if (rc == SQLITE_ROW) rc = sqlite3_column_int(st, 0) ? SQLITE_BUSY : SQLITE_OK;
    }
    if (rc != SQLITE_OK) why = rc == SQLITE_BUSY ? engineError(SQLITE_BUSY, nullptr) : engineError(db, rc);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) record(why);
    return rc == SQLITE_OK;
}

bool Database::discardLog(const QString& path)
{
    if (removeLogs(path)) return true;
    const int code = errno;
    record(makeError(err::Io, QStringLiteral("No se pudo eliminar el registro de transacciones de la base de datos reemplazada")));
    errno = code;
    return false;
}

}  // namespace db
