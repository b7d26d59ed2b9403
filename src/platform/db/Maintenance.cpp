// Compaction, repair and the log of closed database files.

#include "platform/db/DbInternal.h"
#include "platform/db/FileMode.h"
#include "platform/db/Files.h"
#include "platform/db/Pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>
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

// The entries of the file's schema that can be read, in order; `cut` tells whether a damaged page
// ended the list early.
QList<SchemaEntry> readSchema(sqlite3* src, bool& cut)
{
    QList<SchemaEntry> out;
    cut = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(src, "SELECT type, name, sql FROM main.sqlite_master ORDER BY rowid", -1, &st, nullptr) != SQLITE_OK) {
        cut = true;
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        };
        if (sqlite3_column_type(st, 2) == SQLITE_NULL) continue;  // automatic indexes
        out.append({text(0), text(1), text(2)});
    }
    cut = rc != SQLITE_DONE;
    sqlite3_finalize(st);
    return out;
}

QStringList columnsOf(sqlite3* db, const QString& table)
{
    QStringList cols;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = (QStringLiteral("PRAGMA main.table_info(") + quoteIdentifier(table) + QLatin1Char(')')).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return cols;
    while (sqlite3_step(st) == SQLITE_ROW)
        cols.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    return cols;
}

// The names (lower case) of the tables, indexes, views and triggers of a file.
QSet<QString> namesIn(sqlite3* db)
{
    QSet<QString> names;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master", -1, &st, nullptr) != SQLITE_OK) return names;
    while (sqlite3_step(st) == SQLITE_ROW)
        names.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower());
    sqlite3_finalize(st);
    return names;
}

// A failure of the new file itself (no room, I/O, no memory...) rather than of one statement's
// text or rules: it ends the salvage.
bool hardFailure(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return true;
    default:
        return false;
    }
}

// Walks the readable rows of `sel`, a query "... WHERE _rowid_ > ? ORDER BY _rowid_" whose first
// column is the rowid (or, with `byRowid` false, any query, read up to its first damage), calling
// `row` on each. When a page cannot be read, the first rowid after the damage that can be reached
// is searched for (doubling steps, then halving) and the walk goes on from there, so only the rows
// of damaged pages are missed. `damaged` tells whether that happened. A code other than SQLITE_OK
// from `row` ends the walk and is returned.
int walkRows(sqlite3_stmt* sel, bool byRowid, bool& damaged, const std::function<int()>& row)
{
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
        if (byRowid) sqlite3_bind_int64(sel, 1, last);
        int r;
        while ((r = sqlite3_step(sel)) == SQLITE_ROW) {
            const int rc = row();
            if (rc != SQLITE_OK) {
                sqlite3_reset(sel);
                return rc;
            }
            if (byRowid) last = sqlite3_column_int64(sel, 0);
        }
        if (r == SQLITE_DONE) break;
        damaged = true;
        if (!byRowid) break;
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
    sqlite3_reset(sel);
    return SQLITE_OK;
}

// What the copy of one table met.
struct TableCopy {
    qint64 copied = 0;
    bool damaged = false;   // a page of it could not be read: rows were skipped, or none was read
    qint64 refused = 0;     // rows the new file refused by its own rules
    bool lessColumns = false;  // the damaged file has columns the new table lacks
};

// Copies the readable rows of one table into the table of the same name of the new file, the
// columns both have, in rowid order past any damaged page (see walkRows). Returns the engine's
// code of a failure of the new file; what was lost is in `out`.
int copyTable(sqlite3* src, sqlite3* dst, const QString& table, TableCopy& out)
{
    const QStringList cols = columnsOf(src, table);
    if (cols.isEmpty()) {
        out.damaged = true;
        return SQLITE_OK;
    }
    QSet<QString> target;
    for (const QString& c : columnsOf(dst, table)) target.insert(c.toLower());
    QStringList quoted;
    for (const QString& c : cols) {
        if (target.contains(c.toLower())) quoted.append(quoteIdentifier(c));
        else out.lessColumns = true;
    }
    if (quoted.isEmpty()) return SQLITE_OK;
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
    const int n = int(quoted.size()) + (hasRowid ? 1 : 0);
    for (int i = 0; i < n; ++i) insert += i ? QStringLiteral(", ?") : QStringLiteral("?");
    insert += QLatin1Char(')');

    sqlite3_stmt* sel = nullptr;
    sqlite3_stmt* ins = nullptr;
    if (sqlite3_prepare_v2(src, select.toUtf8().constData(), -1, &sel, nullptr) != SQLITE_OK) {
        sqlite3_finalize(sel);
        out.damaged = true;
        return SQLITE_OK;
    }
    int rc = sqlite3_prepare_v2(dst, insert.toUtf8().constData(), -1, &ins, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(sel);
        sqlite3_finalize(ins);
        if (hardFailure(rc)) return rc;
        out.damaged = true;  // no row of it reaches the new file
        return SQLITE_OK;
    }
    rc = walkRows(sel, hasRowid, out.damaged, [&] {
        for (int i = 0; i < n; ++i) sqlite3_bind_value(ins, i + 1, sqlite3_column_value(sel, i));
        const int w = sqlite3_step(ins);  // a row the new file refuses is skipped like an unreadable one
        sqlite3_reset(ins);
        if (fatal(w)) return w;
        if (w == SQLITE_DONE) ++out.copied;
        else ++out.refused;
        return SQLITE_OK;
    });
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    return rc;
}

// ---- A schema cut by a damaged page ----------------------------------------------------------
// The engine reads the list of tables in rowid order and stops at a damaged page: the tables
// listed after it are unknown to it, though their own pages may be sound. Their entries are found
// by rowid past the damage, and put first in a private copy of the damaged file (at rowids below
// every other), so the engine, reading that copy, knows them before it meets the damage.

struct MasterEntry {
    qint64 rowid = 0;
    QString type, name, table, sql;
    qint64 root = 0;
};

// The entries of the schema (tables and indexes with their text) that the engine could not reach.
QList<MasterEntry> entriesPastTheDamage(sqlite3* src, const QSet<QString>& known)
{
    QList<MasterEntry> out;
    sqlite3_stmt* sel = nullptr;
    if (sqlite3_prepare_v2(src, "SELECT rowid, type, name, tbl_name, rootpage, sql FROM main.sqlite_master WHERE rowid > ? ORDER BY rowid",
                           -1, &sel, nullptr) != SQLITE_OK) {
        sqlite3_finalize(sel);
        return out;
    }
    bool damaged = false;
    walkRows(sel, true, damaged, [&] {
        auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, c)), sqlite3_column_bytes(sel, c));
        };
        MasterEntry e{sqlite3_column_int64(sel, 0), text(1), text(2), text(3), text(5), sqlite3_column_int64(sel, 4)};
        if (sqlite3_column_type(sel, 5) != SQLITE_NULL && (e.type == QLatin1String("table") || e.type == QLatin1String("index"))
            && !known.contains(e.name.toLower()))
            out.append(e);
        return SQLITE_OK;
    });
    sqlite3_finalize(sel);
    return out;
}

// Writes `entries` into the schema of the private copy `reading` at rowids below every other one.
bool putEntriesFirst(const QString& reading, const QString& key, const QList<MasterEntry>& entries)
{
    Error why;
    sqlite3* db = openKeyed(reading, key, true, &why, true);
    if (!db) return false;
    sqlite3_stmt* ins = nullptr;
    int rc = sqlite3_prepare_v2(db, "INSERT INTO main.sqlite_master (rowid, type, name, tbl_name, rootpage, sql) VALUES (?, ?, ?, ?, ?, ?)",
                                -1, &ins, nullptr);
    if (rc == SQLITE_OK) rc = runOnce(db, QStringLiteral("BEGIN"));
    // Below the smallest rowid in use (1 in every file this program writes).
    qint64 rowid = -qint64(entries.size());
    for (const MasterEntry& e : entries) {
        if (rc != SQLITE_OK) break;
        const QByteArray type = e.type.toUtf8(), name = e.name.toUtf8(), table = e.table.toUtf8(), sql = e.sql.toUtf8();
        sqlite3_bind_int64(ins, 1, rowid++);
        sqlite3_bind_text(ins, 2, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 5, e.root);
        sqlite3_bind_text(ins, 6, sql.constData(), int(sql.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(ins) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    rc = rc == SQLITE_OK ? runOnce(db, QStringLiteral("COMMIT")) : rc;
    if (rc != SQLITE_OK) runOnce(db, QStringLiteral("ROLLBACK"));
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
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

std::function<void(const char*)>& maintenanceHook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

void reach(const char* point)
{
    if (const auto& hook = maintenanceHook()) hook(point);
}

// Writes into the new file `dst`, which holds what the schema's build made, every readable row of
// `src` (none when the engine cannot read the damaged file at all), then for each table the engine
// could not read whole the rows its pages still hold, and notes in `loss` what could not be read.
int salvage(sqlite3* src, sqlite3* dst, const Database::RepairSchema& plan, Database::RepairLoss& loss, PageSalvage& pages)
{
    bool cut = true;
    QList<SchemaEntry> schema = src ? readSchema(src, cut) : QList<SchemaEntry>();
    {
        // The entries the engine could not read that the pages still hold.
        QSet<QString> known;
        for (const SchemaEntry& e : schema) known.insert(e.name.toLower());
        for (const PageSalvage::Entry& e : pages.entries())
            if (!e.sql.isEmpty() && !known.contains(e.name.toLower())) schema.append({e.type, e.name, e.sql});
    }
    QSet<QString> complete;
    for (const QString& t : plan.complete) complete.insert(t.toLower());
    QSet<QString> made = namesIn(dst);  // what the build made
    auto isTable = [](const SchemaEntry& e) {
        return e.type == QLatin1String("table") && !e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
               && !e.sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
    };

    int rc = runOnce(dst, QStringLiteral("BEGIN"));
    // The damaged file's tables that the build did not make (every one without a schema).
    QStringList unmade;
    for (const SchemaEntry& e : schema) {
        if (rc != SQLITE_OK || !isTable(e) || made.contains(e.name.toLower())) continue;
        const int r = runOnce(dst, e.sql);
        if (hardFailure(r)) rc = r;
        else if (r != SQLITE_OK) unmade << e.name;
    }
    QStringList tables;  // in the order of the damaged file's schema, then the program's
    QHash<QString, TableCopy> copies;
    QStringList needed;  // the tables the engine could not read whole
    for (const SchemaEntry& e : schema) {
        if (rc != SQLITE_OK || !isTable(e) || unmade.contains(e.name) || copies.contains(e.name.toLower())) continue;
        TableCopy c;
        if (src) rc = copyTable(src, dst, e.name, c);
        else c.damaged = true;
        copies.insert(e.name.toLower(), c);
        tables << e.name;
        if (c.damaged) needed << e.name;
    }
    // The program's tables whose entry in the damaged schema could not be read. (With the whole
    // schema read, a table missing from it is one the file never had.)
    for (const QString& t : plan.tables) {
        if (cut && !copies.contains(t.toLower()) && !unmade.contains(t, Qt::CaseInsensitive)) {
            tables << t;
            needed << t;
        }
    }
    QHash<QString, PageSalvage::Outcome> fromPages;
    if (rc == SQLITE_OK && !needed.isEmpty()) rc = pages.recover(dst, needed, complete, fromPages);
    for (const QString& t : tables) {
        const QString key = t.toLower();
        if (rc != SQLITE_OK || complete.contains(key)) continue;
        const TableCopy c = copies.value(key);
        if (!needed.contains(t)) {
            if (c.refused || c.lessColumns) {
                loss.partial << t;
                if (c.refused) loss.lostRows.insert(t, c.refused);
            }
            continue;
        }
        const PageSalvage::Outcome o = fromPages.value(key);
        const bool lessColumns = c.lessColumns || o.lessColumns;
        const qint64 refused = c.refused + o.refused;
        if (o.whole && !refused && !lessColumns) continue;
        sqlite3_stmt* st = nullptr;
        bool empty = true;
        if (sqlite3_prepare_v2(dst, (QStringLiteral("SELECT 1 FROM main.") + quoteIdentifier(t) + QStringLiteral(" LIMIT 1")).toUtf8().constData(),
                               -1, &st, nullptr) == SQLITE_OK)
            empty = sqlite3_step(st) != SQLITE_ROW;
        sqlite3_finalize(st);
        if (empty) {
            loss.unread << t;
        } else {
            loss.partial << t;
            if (o.lost + refused > 0) loss.lostRows.insert(t, o.lost + refused);
        }
    }
    loss.unread << unmade;
    loss.schemaCut = cut && !plan.build;
    if (rc == SQLITE_OK && src) rc = copySequences(src, dst);
    made = namesIn(dst);
    for (const char* type : {"index", "view", "trigger"}) {
        for (const SchemaEntry& e : schema) {
            if (rc != SQLITE_OK || e.type != QLatin1String(type) || made.contains(e.name.toLower())) continue;
            const int r = runOnce(dst, e.sql);  // one that no longer fits the rows is left out
            if (hardFailure(r)) rc = r;
        }
    }
    int version = 0, built = 0;
    if (rc == SQLITE_OK && src && userVersion(src, version) == SQLITE_OK && userVersion(dst, built) == SQLITE_OK && version > built)
        rc = runOnce(dst, QStringLiteral("PRAGMA main.user_version = %1").arg(version));
    if (rc == SQLITE_OK) reach("reparando");
    if (rc == SQLITE_OK) rc = runOnce(dst, QStringLiteral("COMMIT"));
    else runOnce(dst, QStringLiteral("ROLLBACK"));
    return rc;
}

// What the engine may leave beside a file that stays with it: its log and its rollback journal.
const QStringList& sideFiles()
{
    static const QStringList parts = {QStringLiteral("-wal"), QStringLiteral("-journal")};
    return parts;
}

// The damaged files kept beside `path` by earlier repairs, by number: `path` + ".damaged" is 1,
// `path` + ".damaged.N" is N.
QMap<int, QString> damagedCopies(const QString& path)
{
    QMap<int, QString> out;
    const QFileInfo fi(path);
    const QString first = fi.fileName() + QStringLiteral(".damaged");
    const QDir folder = fi.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == first) {
            out.insert(1, folder.filePath(name));
        } else if (name.startsWith(first + QLatin1Char('.'))) {
            bool ok = false;
            const int n = name.mid(first.size() + 1).toInt(&ok);
            if (ok && n >= 2 && QString::number(n) == name.mid(first.size() + 1)) out.insert(n, folder.filePath(name));
        }
    }
    return out;
}

// Keeps the last three damaged copies beside `path` and removes older ones.
void pruneDamagedCopies(const QString& path)
{
    constexpr int Kept = 3;
    const QMap<int, QString> copies = damagedCopies(path);
    int left = int(copies.size());
    for (auto it = copies.begin(); it != copies.end() && left > Kept; ++it, --left) removeWithLogs(it.value());
    syncFolderOf(path);
}

// Puts the finished new file `fresh` in the place of the damaged file `path`, keeping the damaged
// one (and any log or journal of it) aside first under the next damaged copy's name, given in
// `aside`. On failure `path` stays as it was and `fresh` is removed.
bool putInPlace(const QString& path, const QString& fresh, QString& aside, Error& why)
{
    const QMap<int, QString> copies = damagedCopies(path);
    aside = copies.isEmpty() ? path + QStringLiteral(".damaged") : path + QStringLiteral(".damaged.%1").arg(std::max(copies.lastKey() + 1, 2));
    removeLogs(aside);  // left by a copy removed by hand: they belong to no file now
    QStringList kept;
    bool ok = true;
    // The logs first, the file last: the file's second name says that the replacement has begun
    // (see finishStoppedRepair), and by then everything of it is kept.
    for (const QString& part : sideFiles()) {
        if (!ok || !QFileInfo::exists(path + part)) continue;
        if (keepCopy(path + part, aside + part)) kept << part;
        else ok = false;
    }
    if (ok) ok = keepCopy(path, aside);
    if (!ok) {
        for (const QString& part : kept) QFile::remove(aside + part);
        removeWithLogs(fresh);
        why = makeError(err::Io, QStringLiteral("No se pudo apartar el archivo dañado"));
        return false;
    }
    syncFolderOf(path);
    reach("apartado");
    // Nothing the engine kept for the damaged file may stay beside the new one.
    if (!removeLogs(path) || !replaceFile(fresh, path)) {
        for (const QString& part : kept)
            if (!QFileInfo::exists(path + part)) keepCopy(aside + part, path + part);
        removeWithLogs(aside);
        removeWithLogs(fresh);
        why = makeError(err::Io, QStringLiteral("No se pudo reemplazar el archivo dañado"));
        return false;
    }
    reach("reemplazado");
    pruneDamagedCopies(path);
    return true;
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
    // For the stop seam: the point inside the copy's transaction, once its journal is there.
    struct Watch {
        QString journal;
        bool reached = false;
    } watch{target + QStringLiteral("-journal")};
    if (attached && maintenanceHook())
        sqlite3_progress_handler(db, 1000, [](void* p) {
            auto* w = static_cast<Watch*>(p);
            if (!w->reached && QFileInfo::exists(w->journal)) {
                w->reached = true;
                reach("compactando");
            }
            return 0;
        }, &watch);
    if (rc == SQLITE_OK) rc = runOnce(db, QStringLiteral("SELECT sqlcipher_export('vz_compacto')"));
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (rc == SQLITE_OK && version != 0)
        rc = runOnce(db, QStringLiteral("PRAGMA vz_compacto.user_version = %1").arg(version));
    if (rc != SQLITE_OK) why = engineError(db, rc);
    if (attached) runOnce(db, QStringLiteral("DETACH DATABASE vz_compacto"));
    // Damage met while copying: the next open of the source reads the whole file and reports it.
    if (rc != SQLITE_OK && why.number == err::NeedsRepair) markInUse(db);
    sqlite3_close_v2(db);

    if (rc == SQLITE_OK && !verify(target, key, true, why)) rc = SQLITE_ERROR;
    if (rc == SQLITE_OK && !syncFile(target)) {
        why = fileError(errno);
        rc = SQLITE_IOERR;
    }
    if (rc != SQLITE_OK) {
        removeWithLogs(target);
        record(why);
        return false;
    }
    reach("compactado");
    return true;
}

bool Database::repair(const QString& path, const QString& key, const RepairSchema& schema, RepairLoss* lossOut)
{
    RepairLoss loss;
    if (lossOut) *lossOut = loss;
    Error why;
    // With a log beside the file, the engine reads a private copy of both: its close brings the
    // log into the file it read, and the damaged file is to be kept aside with its log as found.
    const QString reading = path + QStringLiteral(".leyendo");
    bool fromCopy = false;
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0) {
        removeWithLogs(reading);
        fromCopy = copyFile(path, reading);
        for (const QString& part : sideFiles())
            if (fromCopy && QFileInfo::exists(path + part)) fromCopy = copyFile(path + part, reading + part);
        if (!fromCopy) {
            removeWithLogs(reading);
            record(makeError(err::Io, QStringLiteral("No se pudo leer la base de datos dañada")));
            return false;
        }
    }
    const QString source = fromCopy ? reading : path;
    auto fail = [&](const Error& e) {
        if (fromCopy) removeWithLogs(reading);
        record(e);
        return false;
    };
    sqlite3* src = openKeyed(source, key, true, &why);
    // The key read the first page, but the schema does not read whole (a damaged page of it reads
    // as damage, or as a statement the engine cannot parse; a file cut short ends early): it is
    // read up to the damage.
    if (!src && why.number != err::NotADatabase && why.number != err::CannotOpen && why.number != err::Busy) {
        src = openKeyed(source, key, true, &why, true);
        if (!src && why.number != err::Busy)
            why = makeError(err::NeedsRepair, QStringLiteral("No se puede leer la estructura de la base de datos dañada"));
    }
    // The engine cannot read the file at all (its first page or its schema's first pages are
    // damaged): when its other pages read with the key, the rows are read from the pages alone.
    PageSalvage pages;
    if (!src) {
        const bool damaged = why.number == err::NotADatabase || why.number == err::NeedsRepair;
        if (!damaged || !pages.open(path, key) || pages.authentic() == 0) return fail(why);
    } else {
        const int check = runCheck(src, false);
        if (check == SQLITE_OK) {
            sqlite3_close_v2(src);
            if (fromCopy) removeWithLogs(reading);
            return true;
        }
        if ((check & 0xff) == SQLITE_BUSY || (check & 0xff) == SQLITE_LOCKED || (check & 0xff) == SQLITE_NOMEM) {
            const Error e = engineError(src, check);
            sqlite3_close_v2(src);
            return fail(e);
        }
        pages.open(path, key);
    }

    // The tables listed past a damaged page of the schema are read from a private copy that lists
    // them first. When that cannot be done, they are missed and named as such.
    if (src) {
        bool cut = false;
        QSet<QString> known;
        for (const SchemaEntry& e : readSchema(src, cut)) known.insert(e.name.toLower());
        QList<MasterEntry> past = cut ? entriesPastTheDamage(src, known) : QList<MasterEntry>();
        // Tables first, then the indexes of tables the copy will know.
        std::stable_sort(past.begin(), past.end(), [](const MasterEntry& a, const MasterEntry& b) {
            return a.type == QLatin1String("table") && b.type != QLatin1String("table");
        });
        for (const MasterEntry& e : past)
            if (e.type == QLatin1String("table")) known.insert(e.name.toLower());
        past.erase(std::remove_if(past.begin(), past.end(), [&](const MasterEntry& e) { return !known.contains(e.table.toLower()); }),
                   past.end());
        if (!past.isEmpty()) {
            sqlite3_close_v2(src);
            removeWithLogs(reading);
            fromCopy = copyFile(path, reading);
            for (const QString& part : sideFiles())
                if (fromCopy && QFileInfo::exists(path + part)) fromCopy = copyFile(path + part, reading + part);
            fromCopy = fromCopy && putEntriesFirst(reading, key, past);
            if (!fromCopy) removeWithLogs(reading);
            src = openKeyed(fromCopy ? reading : path, key, true, &why, true);
            if (!src) {
                removeWithLogs(reading);
                record(makeError(err::NeedsRepair, QStringLiteral("No se puede leer la estructura de la base de datos dañada")));
                return false;
            }
        }
    }

    // The new file is written beside the damaged one, under the same key and with its mode.
    const QString fresh = path + QStringLiteral(".reparando");
    removeWithLogs(fresh);
    sqlite3* raw = createLike(fresh, path, why) ? openKeyed(fresh, key, false, &why) : nullptr;
    int rc = raw ? SQLITE_OK : SQLITE_CANTOPEN;
    if (raw) {
        const std::unique_ptr<Database> dst(new Database(raw, fresh));
        if (schema.build) {
            try {
                schema.build(*dst);
            } catch (const Exception& e) {
                why = e.error();
                rc = SQLITE_ERROR;
            }
        }
        if (rc == SQLITE_OK) {
            rc = salvage(src, raw, schema, loss, pages);
            if (rc != SQLITE_OK) why = engineError(raw, rc);
        }
    }
    if (src) sqlite3_close_v2(src);
    if (fromCopy) removeWithLogs(reading);
    if (rc == SQLITE_OK && !verify(fresh, key, false, why)) rc = SQLITE_ERROR;
    if (rc == SQLITE_OK && !syncFile(fresh)) {
        why = fileError(errno);
        rc = SQLITE_IOERR;
    }
    if (rc != SQLITE_OK) {
        removeWithLogs(fresh);
        record(why);
        return false;
    }

    if (!putInPlace(path, fresh, loss.damagedCopy, why)) {
        record(why);
        return false;
    }
    if (lossOut) *lossOut = loss;
    return true;
}

bool Database::finishStoppedRepair(const QString& path, const QString& key)
{
    // The private copy a repair reads a cut schema from is of no use once the repair has ended.
    removeWithLogs(path + QStringLiteral(".leyendo"));
    const QString fresh = path + QStringLiteral(".reparando");
    bool any = QFileInfo::exists(fresh);
    for (const QString& part : sideFiles()) any = any || QFileInfo::exists(fresh + part);
    if (!any) return false;
    // A journal beside it: the repair stopped while writing it. Otherwise it was chosen to replace
    // the damaged file once that file was kept aside (its newest damaged copy is the same file), or
    // when there is no file left to replace.
    bool written = QFileInfo::exists(fresh);
    for (const QString& part : sideFiles()) written = written && !QFileInfo::exists(fresh + part);
    bool chosen = false;
    if (written) {
        const QMap<int, QString> copies = damagedCopies(path);
        chosen = !QFileInfo::exists(path) || (!copies.isEmpty() && sameContents(path, copies.last()));
    }
    Error why;
    if (chosen && verify(fresh, key, true, why) && removeLogs(path) && replaceFile(fresh, path)) {
        pruneDamagedCopies(path);
        return true;
    }
    removeWithLogs(fresh);
    syncFolderOf(path);
    return false;
}

void setMaintenanceHookForTesting(std::function<void(const char*)> hook) { maintenanceHook() = std::move(hook); }

void detail::reachForTesting(const char* point) { reach(point); }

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
