// The connection: open and key, statements with bound values, record sets, transactions, attach.

#include "platform/db/DbInternal.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <cstring>
#include <vector>

namespace db {

using namespace detail;

namespace {

constexpr int BusyTimeoutMs = 5000;  // the report engine may hold the file for a moment
constexpr int CachedStatements = 64;
constexpr int NotOneStatement = -1;  // our own code: empty text, or a second statement after the first

// A text with nothing after the first statement but blanks and semicolons.
bool onlyBlanks(const char* tail)
{
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r') return false;
    }
    return true;
}

// Binds every value; texts are encoded into `buffer` and bound in place.
int bindAll(sqlite3_stmt* st, const QList<QVariant>& params, std::vector<char>& buffer)
{
    qsizetype need = 1;  // never a null pointer: that would bind Null instead of ""
    for (const QVariant& v : params)
        if (v.typeId() == QMetaType::QString) need += static_cast<const QString*>(v.constData())->size() * 3;
    if (buffer.size() < size_t(need)) buffer.resize(size_t(need));
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char* out = buffer.data();
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        int rc;
        if (v.typeId() == QMetaType::QString) {
            char* end = utf8.appendToBuffer(out, *static_cast<const QString*>(v.constData()));
            rc = sqlite3_bind_text(st, i + 1, out, int(end - out), SQLITE_STATIC);
            out = end;
        } else {
            rc = bindValue(st, i + 1, v);
        }
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

Error notOneStatement()
{
    return makeError(err::Syntax, QStringLiteral("La instrucción SQL debe ser una sola y no estar vacía"));
}

}  // namespace

// Prepared statements kept by their SQL text; the least recently used one goes first.
struct Database::StatementCache {
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        quint64 used = 0;
        // The names of a query's columns as its last record set had them, with the engine's
        // text they were made from: reused while the engine gives the same names.
        QList<QByteArray> names;
        QStringList columns, lower;
    };
    QHash<QString, Entry> entries;
    quint64 tick = 0;
    std::vector<char> text;  // UTF-8 of the texts bound to the statement being run

    // The read group's BEGIN and COMMIT, prepared once.
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    ~StatementCache() { clear(); }
    void clear()
    {
        for (auto& e : entries) sqlite3_finalize(e.stmt);
        entries.clear();
        sqlite3_finalize(begin);
        sqlite3_finalize(commit);
        begin = commit = nullptr;
    }
    // Runs one of the read group's statements; the engine's result code (SQLITE_OK on success).
    int run(sqlite3* db, sqlite3_stmt*& st, const char* sql)
    {
        if (!st && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return sqlite3_errcode(db);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    // Returns the statement or the engine's result code in rc; with `entry`, its entry too.
    sqlite3_stmt* get(sqlite3* db, const QString& sql, int& rc, Entry** entry = nullptr)
    {
        rc = SQLITE_OK;
        auto it = entries.find(sql);
        if (it != entries.end()) {
            it->used = ++tick;
            if (entry) *entry = &*it;
            return it->stmt;
        }
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, &tail);
        if (rc != SQLITE_OK) return nullptr;
        if (!st || !onlyBlanks(tail)) {
            // Empty text, or more than one statement: never run a second statement hidden in one.
            sqlite3_finalize(st);
            rc = NotOneStatement;
            return nullptr;
        }
        if (entries.size() >= CachedStatements) {
            auto oldest = entries.begin();
            for (auto e = entries.begin(); e != entries.end(); ++e)
                if (e->used < oldest->used) oldest = e;
            sqlite3_finalize(oldest->stmt);
            entries.erase(oldest);
        }
        auto nuevo = entries.insert(sql, Entry{st, ++tick, {}, {}, {}});
        if (entry) *entry = &*nuevo;
        return st;
    }
};

namespace detail {

bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool hasPlainHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(16);
    return head.size() == 16 && std::memcmp(head.constData(), "SQLite format 3\0", 16) == 0;
}

int bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return sqlite3_bind_null(st, i);
    case QMetaType::QString: {
        const QString* s = static_cast<const QString*>(v.constData());
        return sqlite3_bind_text16(st, i, s->utf16(), int(s->size() * 2), SQLITE_STATIC);
    }
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, *static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(st, i, b->constData(), int(b->size()), SQLITE_STATIC);
    }
    case QMetaType::QDate: {
        const QVariant d = dateValue(v.toDate());
        if (d.isNull()) return sqlite3_bind_null(st, i);
        const QByteArray t = d.toString().toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    default: {
        if (v.isNull()) return sqlite3_bind_null(st, i);
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(st, i)));
    }
    case SQLITE_BLOB: {
        const char* b = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QVariant(QByteArray(b, sqlite3_column_bytes(st, i)));
    }
    default:
        return QVariant();
    }
}

int runCheck(sqlite3* db, bool quick)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, quick ? "PRAGMA quick_check" : "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    int rows = 0;
    bool ok = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = rows == 1 && t && std::strcmp(t, "ok") == 0;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    return ok && rows == 1 ? SQLITE_OK : SQLITE_CORRUPT;
}

int attachKeyed(sqlite3* db, const QString& path, const QString& alias, const QString& key, Error* why)
{
    const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(alias).toUtf8();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray file = path.toUtf8();
        QByteArray k = key.toUtf8();
        sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        k.fill('\0');
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK && why) *why = engineError(db, rc);  // before finalizing, which may reset it
    sqlite3_finalize(st);
    return rc;
}

sqlite3* openKeyed(const QString& path, const QString& key, bool mustExist, Error* why, bool salvage)
{
    auto failed = [&](const Error& e) -> sqlite3* {
        if (why) *why = e;
        return nullptr;
    };
    if (key.isEmpty())
        return failed(makeError(err::NotADatabase, QStringLiteral("Falta la contraseña de la base de datos")));
    const QFileInfo fi(path);
    if (mustExist) {
        if (!fi.exists() || fi.isDir())
            return failed(makeError(err::CannotOpen, QStringLiteral("No se encuentra el archivo de la base de datos")));
        if (fi.size() == 0)
            return failed(makeError(err::CannotOpen, QStringLiteral("El archivo de la base de datos está vacío")));
        if (hasPlainHeader(path))
            return failed(makeError(err::NotADatabase,
                                    QStringLiteral("El archivo es una base de datos sin contraseña; no es una base de datos del sistema")));
    }

    sqlite3* db = nullptr;
    // CREATE also lets an ATTACH on this connection make a new file (compaction's target); a
    // missing main file has been refused above.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const Error e = engineError(db, rc);
        sqlite3_close_v2(db);
        return failed(e);
    }
    sqlite3_extended_result_codes(db, 1);
    QByteArray k = key.toUtf8();
    rc = sqlite3_key(db, k.constData(), int(k.size()));
    k.fill('\0');
    if (rc != SQLITE_OK) {
        const Error e = engineError(db, rc);
        sqlite3_close_v2(db);
        return failed(e);
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    registerText(db);

    // With writable_schema the engine keeps the part of a damaged schema it could read: the
    // first statement still fails, the next one runs against that part.
    if (salvage) sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);

    // The key is only checked by the first read of the file.
    sqlite3_stmt* st = nullptr;
    for (int attempt = 0; attempt < (salvage ? 2 : 1); ++attempt) {
        sqlite3_finalize(st);
        st = nullptr;
        // A salvage reads only the first page: the rest of the schema may be missing.
        rc = sqlite3_prepare_v2(db, salvage ? "SELECT 1 FROM sqlite_master LIMIT 1" : "SELECT count(*) FROM sqlite_master",
                                -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if ((rc & 0xff) != SQLITE_CORRUPT) break;
    }
    if (rc != SQLITE_OK) {
        const Error e = engineError(db, rc);
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return failed(e);
    }
    sqlite3_finalize(st);
    return db;
}

int readPragmaInt(sqlite3* db, const char* pragma, int& value)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

}  // namespace detail

// ---- Database ------------------------------------------------------------------------------

namespace {

// The connections open now. A connection still open when the process ends (one held in a
// program-wide variable) is closed by an exit handler registered after the engine's cipher library
// was set up, so it runs before that library tears itself down: a close after it would crash
// while it clears the in-use mark.
std::mutex g_openMutex;
std::set<Database*>& openConnections()
{
    static std::set<Database*> open;
    return open;
}

}  // namespace

Database::Database(sqlite3* db, QString path)
    : db_(db), path_(std::move(path)), cache_(std::make_unique<StatementCache>())
{
    // The set first, so that it is torn down after the handler has run.
    static const bool registered = [] {
        openConnections();
        return std::atexit(&Database::closeAllAtExit) == 0;
    }();
    (void)registered;
    const std::lock_guard<std::mutex> lock(g_openMutex);
    openConnections().insert(this);
}

void Database::closeAllAtExit()
{
    std::set<Database*> open;
    {
        const std::lock_guard<std::mutex> lock(g_openMutex);
        open.swap(openConnections());
    }
    for (Database* d : open) d->close();
}

namespace {

std::atomic<int> g_wholeChecks{0};

// The application_id of the main file, or the engine's error code in rc.
int applicationId(sqlite3* db, int& rc)
{
    int id = 0;
    rc = detail::readPragmaInt(db, "PRAGMA main.application_id", id);
    return id;
}

bool setApplicationId(sqlite3* db, int id)
{
    const QByteArray sql = "PRAGMA main.application_id = " + QByteArray::number(id);
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

Database::~Database()
{
    {
        const std::lock_guard<std::mutex> lock(g_openMutex);
        openConnections().erase(this);
    }
    close();
}

void Database::close()
{
    cache_.reset();
    if (!db_) return;
    if (marked_ != damaged_) {
        // A clean close clears the mark; a connection that met damage leaves it set.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        int rc = SQLITE_OK;
        const int id = applicationId(db_, rc);
        if (rc == SQLITE_OK) setApplicationId(db_, damaged_ ? (id | InUseMark) : (id & ~InUseMark));
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Database::wholeFileChecks() { return g_wholeChecks.load(); }

namespace detail {

void markInUse(sqlite3* db)
{
    int rc = SQLITE_OK;
    const int id = applicationId(db, rc);
    if (rc == SQLITE_OK && !(id & Database::InUseMark)) setApplicationId(db, id | Database::InUseMark);
}

void useWriteAheadLog(sqlite3* db)
{
    // A no-op on a file in that mode already. A file that cannot be converted (read-only, or held
    // open by a program that still uses the rollback journal) goes on in its own mode.
    sqlite3_exec(db, "PRAGMA main.journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA main.synchronous = FULL", nullptr, nullptr, nullptr);
}

}  // namespace detail

std::unique_ptr<Database> Database::open(const QString& path, const QString& key)
{
    Error why;
    sqlite3* db = openKeyed(path, key, true, &why);
    if (!db) {
        record(why);
        return nullptr;
    }
    // openKeyed has read the first page and the whole schema. The whole file is read only when the
    // last run did not close it.
    int check = SQLITE_OK;
    const int id = applicationId(db, check);
    if (check == SQLITE_OK && (id & InUseMark)) {
        ++g_wholeChecks;
        check = runCheck(db, true);
    }
    if (check != SQLITE_OK) {
        // The key has read the first page: a page that does not decrypt now is a damaged one.
        const int kind = check & 0xff;
        const Error e = (kind == SQLITE_CORRUPT || kind == SQLITE_NOTADB) ? engineError(SQLITE_CORRUPT, nullptr)
                                                                          : engineError(db, check);
        sqlite3_close_v2(db);
        record(e);
        return nullptr;
    }
    useWriteAheadLog(db);
    auto d = std::unique_ptr<Database>(new Database(db, path));
    d->marked_ = id & InUseMark;  // checked whole and found sound: still in use from now on
    return d;
}

void Database::markBeforeWriting()
{
    // Only a connection that writes can leave the file half-written: the mark goes in with the
    // first write (its own small transaction, before it), so an open that only reads costs nothing.
    if (marked_ || !sqlite3_get_autocommit(db_)) return;
    int rc = SQLITE_OK;
    const int id = applicationId(db_, rc);
    marked_ = rc == SQLITE_OK && ((id & InUseMark) || setApplicationId(db_, id | InUseMark));
}

std::unique_ptr<Database> Database::create(const QString& path, const QString& key)
{
    if (QFileInfo::exists(path)) {
        record(makeError(err::CannotOpen, QStringLiteral("El archivo de la base de datos ya existe")));
        return nullptr;
    }
    Error why;
    sqlite3* db = openKeyed(path, key, false, &why);
    if (!db) {
        record(why);
        QFile::remove(path);
        return nullptr;
    }
    // Write the first page now, so the new file is never an empty one.
    const int rc = sqlite3_exec(db, "CREATE TABLE vz_nuevo(x); DROP TABLE vz_nuevo;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        record(engineError(db, rc));
        sqlite3_close_v2(db);
        QFile::remove(path);
        return nullptr;
    }
    useWriteAheadLog(db);
    return std::unique_ptr<Database>(new Database(db, path));
}

Error Database::fail(int rc, OnError mode)
{
    Error e = engineError(db_, rc);
    // A page that does not read back: the mark stays, so the next open reads the whole file.
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) damaged_ = true;
    if (inTrans_ && sqlite3_get_autocommit(db_)) {
        // The engine rolled the whole transaction back: the caller must learn it whatever the mode.
        inTrans_ = false;
        engineRolledBack_ = true;
        e.description += QStringLiteral(". La transacción fue anulada");
        raise(e);
    }
    if (mode == OnError::Raise) raise(e);
    record(e, false);
    return e;
}

bool Database::execute(const QString& sql, const QList<QVariant>& params, OnError mode)
{
    int rc = SQLITE_OK;
    sqlite3_stmt* st = cache_->get(db_, sql, rc);
    if (!st) {
        if (rc == NotOneStatement) {
            const Error e = notOneStatement();
            if (mode == OnError::Raise) raise(e);
            record(e, false);
            return false;
        }
        fail(rc, mode);
        return false;
    }
    if (sqlite3_bind_parameter_count(st) != params.size()) {
        const Error e = engineError(SQLITE_RANGE, nullptr);
        if (mode == OnError::Raise) raise(e);
        record(e, false);
        return false;
    }
    rc = bindAll(st, params, cache_->text);
    if (rc != SQLITE_OK) {
        sqlite3_reset(st);
        fail(rc, mode);
        return false;
    }
    if (!sqlite3_stmt_readonly(st)) {
        if (readGroup_) endReadGroup();
        if (!marked_) markBeforeWriting();
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);  // keeps the statement's error as the connection's message
        sqlite3_clear_bindings(st);
        fail(rc, mode);
        return false;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return true;
}

void Database::executeScript(const QString& sql)
{
    endReadGroup();
    markBeforeWriting();
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, OnError::Raise);
}

Recordset Database::query(const QString& sql, const QList<QVariant>& params)
{
    int rc = SQLITE_OK;
    StatementCache::Entry* entry = nullptr;
    sqlite3_stmt* st = cache_->get(db_, sql, rc, &entry);
    if (!st) {
        if (rc == NotOneStatement) raise(notOneStatement());
        fail(rc, OnError::Raise);
    }
    if (sqlite3_bind_parameter_count(st) != params.size()) raise(engineError(SQLITE_RANGE, nullptr));
    rc = bindAll(st, params, cache_->text);
    if (rc != SQLITE_OK) {
        sqlite3_reset(st);
        fail(rc, OnError::Raise);
    }
    if (readGroup_ && !sqlite3_stmt_readonly(st)) endReadGroup();
    Recordset rs;
    // The first step comes before the names: a statement the engine prepares anew for a changed
    // schema (a "*" that reads other columns now) has its new columns only from then on.
    rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    // The names are made once per statement, and again when the engine gives others.
    bool mismos = entry->names.size() == n;
    for (int c = 0; c < n && mismos; ++c) mismos = qstrcmp(entry->names.at(c), sqlite3_column_name(st, c)) == 0;
    if (!mismos) {
        entry->names.clear();
        entry->columns.clear();
        entry->lower.clear();
        for (int c = 0; c < n; ++c) {
            entry->names.append(QByteArray(sqlite3_column_name(st, c)));
            entry->columns.append(QString::fromUtf8(entry->names.last()));
            entry->lower.append(entry->columns.last().toLower());
        }
    }
    rs.columns_ = entry->columns;
    rs.lower_ = entry->lower;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        for (int c = 0; c < n; ++c) rs.values_.append(columnValue(st, c));
        ++rs.rows_;
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        fail(rc, OnError::Raise);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rs;
}

int Database::rowsAffected() const { return sqlite3_changes(db_); }
qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

bool Database::inTransaction() const { return !readGroup_ && !sqlite3_get_autocommit(db_); }

quint64 Database::beginReadGroup()
{
    if (readGroup_ || !sqlite3_get_autocommit(db_)) return 0;
    // A deferred BEGIN takes no lock: the first read takes the shared lock and keeps it.
    if (cache_->run(db_, cache_->begin, "BEGIN") != SQLITE_OK) return 0;
    readGroup_ = ++lastReadGroup_;
    return readGroup_;
}

void Database::endReadGroup(quint64 group)
{
    if (!group || group != readGroup_) return;
    readGroup_ = 0;
    // Nothing was written in it (a write ends the group before it runs), so ending it only
    // releases the lock. The engine may have ended it already after a failed read.
    if (!sqlite3_get_autocommit(db_) && cache_->run(db_, cache_->commit, "COMMIT") != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::beginTrans()
{
    endReadGroup();
    if (inTransaction())
        raise(makeError(err::Transaction, QStringLiteral("Ya hay una transacción abierta")));
    markBeforeWriting();
    execute(QStringLiteral("BEGIN"));
    inTrans_ = true;
    engineRolledBack_ = false;
}

void Database::commitTrans()
{
    endReadGroup();
    if (!inTransaction()) {
        inTrans_ = false;
        raise(makeError(err::Transaction, engineRolledBack_
                                              ? QStringLiteral("La transacción fue anulada por un error anterior")
                                              : QStringLiteral("No hay una transacción abierta")));
    }
    execute(QStringLiteral("COMMIT"));  // on failure the transaction stays open (or was rolled back)
    inTrans_ = false;
}

void Database::rollback()
{
    endReadGroup();
    if (!inTransaction()) {
        inTrans_ = false;
        if (engineRolledBack_) {
            engineRolledBack_ = false;
            return;
        }
        raise(makeError(err::Transaction, QStringLiteral("No hay una transacción abierta")));
    }
    execute(QStringLiteral("ROLLBACK"));
    inTrans_ = false;
    engineRolledBack_ = false;
}

void Database::attach(const QString& path, const QString& alias, const QString& key)
{
    if (!isIdentifier(alias))
        raise(makeError(err::Syntax, QStringLiteral("El alias de la base de datos adjunta no es un nombre válido")));
    endReadGroup();
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir() || fi.size() == 0)
        raise(makeError(err::CannotOpen, QStringLiteral("No se encuentra el archivo de la base de datos a adjuntar")));
    if (key.isEmpty() || hasPlainHeader(path))
        raise(makeError(err::NotADatabase, QStringLiteral("El archivo a adjuntar no es una base de datos con contraseña")));

    Error e;
    if (attachKeyed(db_, path, alias, key, &e) != SQLITE_OK) raise(e);

    // Make sure the key opens it: read its schema.
    const QByteArray check = QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(alias).toUtf8();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, check.constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        const Error e = engineError(db_, rc);
        sqlite3_finalize(st);
        sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(alias).toUtf8().constData(), nullptr, nullptr, nullptr);
        raise(e);
    }
    sqlite3_finalize(st);
}

void Database::detach(const QString& alias)
{
    if (!isIdentifier(alias))
        raise(makeError(err::Syntax, QStringLiteral("El alias de la base de datos adjunta no es un nombre válido")));
    endReadGroup();
    // Statements kept for the attached file would hold it open.
    cache_->clear();
    const int rc = sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(alias).toUtf8().constData(),
                                nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, OnError::Raise);
}

bool Database::checkIntegrity(bool quick)
{
    endReadGroup();
    const int rc = runCheck(db_, quick);
    if (rc == SQLITE_OK) return true;
    if (rc == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) damaged_ = true;
    record(rc == SQLITE_CORRUPT ? engineError(SQLITE_CORRUPT, nullptr) : engineError(db_, rc), false);
    return false;
}

}  // namespace db
