// The connection: open and key, statements with bound values, record sets, transactions, attach.

#include "platform/db/DbInternal.h"
#include "platform/db/Pages.h"
#include "platform/db/Scan.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_map>
#include <cstring>
#include <vector>

namespace db {

using namespace detail;

namespace {

constexpr int BusyTimeoutMs = 5000;  // the report engine may hold the file for a moment
constexpr int CachedStatements = 64;
// The most rows a record set makes room for ahead; a larger one grows as it fills.
constexpr qsizetype kRowsReserved = 256;
constexpr int NotOneStatement = -1;  // our own code: empty text, or a second statement after the first

// While it lives, the connection does not wait for a lock another connection holds: a step that
// needs the file to itself, or may only go ahead when it is free at once.
class WithoutWaiting {
public:
    explicit WithoutWaiting(sqlite3* db) : db_(db) { sqlite3_busy_timeout(db_, 0); }
    ~WithoutWaiting() { sqlite3_busy_timeout(db_, BusyTimeoutMs); }
    WithoutWaiting(const WithoutWaiting&) = delete;
    WithoutWaiting& operator=(const WithoutWaiting&) = delete;

private:
    sqlite3* db_;
};

// A text with nothing after the first statement but blanks and semicolons.
bool onlyBlanks(const char* tail)
{
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r') return false;
    }
    return true;
}

// Binds every value: whole numbers and doubles as they are, texts (a QVariant's too) encoded into
// `buffer` and bound in place.
int bindAll(sqlite3_stmt* st, std::span<const Value> values, std::vector<char>& buffer)
{
    const auto texto = [](const Value& v) -> const QString* {
        if (v.kind() == Value::Kind::Text) return &v.text();
        if (v.kind() == Value::Kind::Variant && v.variant().typeId() == QMetaType::QString)
            return static_cast<const QString*>(v.variant().constData());
        return nullptr;
    };
    qsizetype need = 1;  // never a null pointer: that would bind Null instead of ""
    for (const Value& v : values)
        if (const QString* t = texto(v)) need += t->size() * 3;
    if (buffer.size() < size_t(need)) buffer.resize(size_t(need));
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char* out = buffer.data();
    int i = 0;
    for (const Value& v : values) {
        ++i;
        int rc;
        if (const QString* t = texto(v)) {
            char* end = utf8.appendToBuffer(out, *t);
            rc = sqlite3_bind_text(st, i, out, int(end - out), SQLITE_STATIC);
            out = end;
        } else {
            switch (v.kind()) {
            case Value::Kind::Integer: rc = sqlite3_bind_int64(st, i, v.integer()); break;
            case Value::Kind::Real: rc = sqlite3_bind_double(st, i, v.real()); break;
            case Value::Kind::Variant: rc = bindValue(st, i, v.variant()); break;
            default: rc = sqlite3_bind_null(st, i); break;
            }
        }
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// The same for a list of QVariants, each bound through a Value that sees it.
int bindAll(sqlite3_stmt* st, const QList<QVariant>& params, std::vector<char>& buffer)
{
    QVarLengthArray<Value, 64> values;
    for (const QVariant& v : params) values.append(Value(v));
    return bindAll(st, std::span<const Value>(values.data(), size_t(values.size())), buffer);
}

Error notOneStatement()
{
    return makeError(err::Syntax, QStringLiteral("La instrucción SQL debe ser una sola y no estar vacía"));
}

}  // namespace

// A prepared statement kept by its SQL text.
struct Database::CachedStatement {
    QString sql;
    sqlite3_stmt* stmt = nullptr;
    quint64 used = 0;
    // The names of a query's columns as its last record set had them, with the engine's text
    // they were made from: reused while the engine gives the same names.
    QList<QByteArray> names;
    QStringList columns, lower;
    // The rows its last record set had: room for as many is made before the next one fills.
    qsizetype rows = 0;
};

// Prepared statements kept by their SQL text; the least recently used one goes first. A kept
// statement is stepped only after all of its values are bound again (their count is checked
// first), so its values are left bound after a run: texts bound in place are never read again.
struct Database::StatementCache {
    using Entry = CachedStatement;
    // Kept in nodes of their own, so an entry stays where it is while others come and go.
    std::unordered_map<QString, Entry> entries;
    // The entry last found for a text whose characters lie at an address: a text run again from
    // the same place (a literal in the program) is found without hashing its characters, once
    // they are seen to be the same. An address has two slots to choose from, so two texts run
    // over and over whose addresses meet in one slot do not keep evicting each other.
    struct ByAddress {
        const QChar* data = nullptr;
        Entry* entry = nullptr;
    };
    static constexpr size_t AddressSlots = 512;
    std::array<ByAddress, AddressSlots> byAddress{};
    quint64 tick = 0;
    std::vector<char> text;  // UTF-8 of the texts bound to the statement being run

    // The read group's BEGIN (and BEGIN IMMEDIATE, for a group that writes after) and COMMIT,
    // prepared once.
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* beginWrite = nullptr;
    sqlite3_stmt* commit = nullptr;

    ~StatementCache() { clear(); }
    void clear()
    {
        for (auto& e : entries) sqlite3_finalize(e.second.stmt);
        entries.clear();
        byAddress.fill({});
        sqlite3_finalize(begin);
        sqlite3_finalize(beginWrite);
        sqlite3_finalize(commit);
        begin = beginWrite = commit = nullptr;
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
        // Fibonacci hashing of the address spreads texts that lie close together.
        const QChar* where = sql.constData();
        static_assert(AddressSlots == size_t(1) << 9);
        const size_t slot = (quint64(quintptr(where)) * 0x9E3779B97F4A7C15ull) >> (64 - 9);
        ByAddress* const pair[2] = {&byAddress[slot], &byAddress[slot ^ 1]};
        // The slot this text is kept in: its address's own, else an empty one, else the one whose
        // entry was used least lately.
        ByAddress* dp = nullptr;
        for (ByAddress* x : pair)
            if (x->data == where) dp = x;
        Entry* e = nullptr;
        if (dp) {
            // The kept text itself (the same characters in the same place), or one that reads the same.
            const QString& k = dp->entry->sql;
            if ((k.constData() == where && k.size() == sql.size()) || k == sql) e = dp->entry;
        } else {
            dp = !pair[0]->entry || (pair[1]->entry && pair[0]->entry->used <= pair[1]->entry->used) ? pair[0] : pair[1];
        }
        ByAddress& d = *dp;
        if (!e) {
            auto it = entries.find(sql);
            if (it != entries.end()) e = &it->second;
        }
        if (e) {
            d = {where, e};
            e->used = ++tick;
            if (entry) *entry = e;
            return e->stmt;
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
            for (auto x = entries.begin(); x != entries.end(); ++x)
                if (x->second.used < oldest->second.used) oldest = x;
            for (ByAddress& x : byAddress)
                if (x.entry == &oldest->second) x = {};
            sqlite3_finalize(oldest->second.stmt);
            entries.erase(oldest);
        }
        Entry& nuevo = entries.emplace(sql, Entry{sql, st, ++tick, {}, {}, {}, 0}).first->second;
        d = {where, &nuevo};
        if (entry) *entry = &nuevo;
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
        return sqlite3_bind_int64(st, i, *static_cast<const int*>(v.constData()));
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
        return sqlite3_bind_double(st, i, *static_cast<const double*>(v.constData()));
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

bool openable(const QString& path, const QString& key, bool mustExist, Error* why)
{
    auto failed = [&](const Error& e) {
        if (why) *why = e;
        return false;
    };
    if (key.isEmpty())
        return failed(makeError(err::NotADatabase, QStringLiteral("Falta la contraseña de la base de datos")));
    if (!mustExist) return true;
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir())
        return failed(makeError(err::CannotOpen, QStringLiteral("No se encuentra el archivo de la base de datos")));
    if (fi.size() == 0)
        return failed(makeError(err::CannotOpen, QStringLiteral("El archivo de la base de datos está vacío")));
    if (hasPlainHeader(path))
        return failed(makeError(err::NotADatabase,
                                QStringLiteral("El archivo es una base de datos sin contraseña; no es una base de datos del sistema")));
    return true;
}

sqlite3* openKeyed(const QString& path, const QString& key, bool mustExist, Error* why, bool salvage)
{
    auto failed = [&](const Error& e) -> sqlite3* {
        if (why) *why = e;
        return nullptr;
    };
    if (!openable(path, key, mustExist, why)) return nullptr;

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
    // In place of the engine's own periodic checkpoint (see open).
    sqlite3_wal_hook(db_, &Database::walHook, this);
    // The set first, so that it is torn down after the handler has run.
    static const bool registered = [] {
        openConnections();
        return std::atexit(&Database::closeAllAtExit) == 0;
    }();
    (void)registered;
    const std::lock_guard<std::mutex> lock(g_openMutex);
    openConnections().insert(this);
}

bool Database::openHere(const QString& path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const std::lock_guard<std::mutex> lock(g_openMutex);
    for (const Database* d : openConnections())
        if (d->db_ && QFileInfo(d->path_).canonicalFilePath() == file) return true;
    return false;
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
    if (marked_ || damageMarked_ || damaged_) {
        // A clean close clears the marks; a connection that met damage leaves them set.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        int rc = SQLITE_OK;
        const int id = applicationId(db_, rc);
        const int marks = InUseMark | DamageMark;
        const int want = damaged_ ? (id | marks) : (id & ~marks);
        folding_ = true;  // the close brings the log in anyway
        if (rc == SQLITE_OK && want != id) setApplicationId(db_, want);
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
    const int marks = Database::InUseMark | Database::DamageMark;
    if (rc == SQLITE_OK && (id & marks) != marks) setApplicationId(db, id | marks);
}

void useWriteAheadLog(sqlite3* db)
{
    // A no-op on a file in that mode already. A file that cannot be converted (read-only, or held
    // open by a program that still uses the rollback journal) goes on in its own mode.
    sqlite3_exec(db, "PRAGMA main.journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA main.synchronous = FULL", nullptr, nullptr, nullptr);
    // A log brought into the file starts over from the beginning of its file; the first commit
    // after cuts the file to this size, so a long log does not keep its length for good.
    sqlite3_exec(db, "PRAGMA main.journal_size_limit = 1048576", nullptr, nullptr, nullptr);
}

}  // namespace detail

namespace {

// Sets the main file's journal mode; returns the mode it has afterwards ("wal", "delete").
QByteArray setJournalMode(sqlite3* db, const char* mode)
{
    const QByteArray sql = QByteArray("PRAGMA main.journal_mode = ") + mode;
    sqlite3_stmt* st = nullptr;
    QByteArray now;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        now = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
    sqlite3_finalize(st);
    return now;
}

// The message of a log that is not the file's own.
Error logMismatch(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return makeError(err::LogMismatch,
                     QStringLiteral("La base de datos y su registro de transacciones no se corresponden: %1 guarda "
                                    "cambios de otra copia de %2. No se modificó ninguno de los dos archivos")
                         .arg(name + QStringLiteral("-wal"), name));
}

}  // namespace

std::unique_ptr<Database> Database::open(const QString& path, const QString& key, const OpenProgress& progress)
{
    // A run stopped while it tried a log over copies kept aside: the file and the log go back
    // first to what that run found.
    if (!putBackInterrupted(path)) {
        record(makeError(err::Io, QStringLiteral("No se pudo volver a poner la base de datos y su registro de transacciones "
                                                 "tal como estaban antes de la última revisión")));
        return nullptr;
    }
    Error why;
    if (!openable(path, key, true, &why)) {
        record(why);
        return nullptr;
    }
    // Before the engine sees the log beside the file: whose log is it, and is it whole?
    bool damagedLog = false, fromStart = false;
    LogOwner owner = logOwner(path, key, &damagedLog, &fromStart);
    // A connection of this program has the file open: the log is the one it writes now.
    if (owner == LogOwner::Unknown && openHere(path)) owner = LogOwner::None;
    if (owner == LogOwner::Other) {
        record(logMismatch(path));
        return nullptr;
    }
    if (owner == LogOwner::NotOurs) {
        record(engineError(SQLITE_NOTADB, nullptr));
        return nullptr;
    }
    // A log that cannot be vouched for is applied only over copies kept aside, and undone when
    // the file does not then read whole. A damaged one is applied as far as it reads over such
    // copies too, and they are kept: the commits past the damage are only in them.
    const bool onTrial = owner == LogOwner::Unknown || damagedLog;
    if (onTrial && progress.checking) progress.checking();
    if (onTrial && !keepAsFound(path, why, progress.progress)) {
        record(why);
        return nullptr;
    }
    auto refuse = [&](sqlite3* db, Error e) -> std::unique_ptr<Database> {
        sqlite3_close_v2(db);
        if (onTrial) {
            if (!putBackAsFound(path))
                e = makeError(err::Io, QStringLiteral("No se pudo volver a poner la base de datos y su registro de "
                                                      "transacciones tal como estaban"));
            else if (owner == LogOwner::Unknown && (e.number == err::NeedsRepair || e.number == err::NotADatabase))
                e = logMismatch(path);
        }
        record(e);
        return nullptr;
    };

    sqlite3* db = openKeyed(path, key, true, &why);
    // A first page the key does not open, on a file whose other pages it opens: that page is
    // damaged, and the repair reads the file from its other pages.
    if (!db && why.number == err::NotADatabase && keyReadsOtherPages(path, key)) why = engineError(SQLITE_CORRUPT, nullptr);
    if (!db) return refuse(nullptr, why);
    // openKeyed has read the first page and the whole schema. The whole file is read when damage
    // was met, or when the file was left in use without a log of its own beside it.
    int check = SQLITE_OK;
    const int id = applicationId(db, check);
    const bool whole = owner == LogOwner::Unknown || (id & DamageMark) || ((id & InUseMark) && owner != LogOwner::Own);
    if (check == SQLITE_OK && whole) {
        ++g_wholeChecks;
        if (progress.checking && !onTrial) progress.checking();
        const ProgressScope scope(db, QFileInfo(path).size(), progress.progress);
        check = runCheck(db, true);
    }
    if (check != SQLITE_OK) {
        // The key has read the first page: a page that does not decrypt now is a damaged one.
        const int kind = check & 0xff;
        return refuse(db, (kind == SQLITE_CORRUPT || kind == SQLITE_NOTADB) ? engineError(SQLITE_CORRUPT, nullptr)
                                                                             : engineError(db, check));
    }
    QStringList kept;
    if (damagedLog) {
        kept = keepForGood(path);
        if (kept.isEmpty()) {
            // Without its copies the damaged part of the log would be lost without a trace.
            return refuse(db, makeError(err::Io, QStringLiteral("No se pudo guardar una copia de la base de datos y su "
                                                                "registro de transacciones dañado")));
        }
    } else if (onTrial) {
        dropAsFound(path);
    }
    useWriteAheadLog(db);
    auto d = std::unique_ptr<Database>(new Database(db, path));
    d->marked_ = id & InUseMark;  // checked whole and found sound, or its own log: still in use
    d->damageMarked_ = id & DamageMark;
    // The log goes on over the same file, when it is the one that file began it with; a damaged one
    // (cut short by the engine) or one the file already carries the end of starts anew.
    d->bound_ = owner == LogOwner::Own && fromStart && !damagedLog;
    d->damagedLogCopies_ = kept;
    return d;
}

bool Database::fold()
{
    if (folding_ || !db_ || !sqlite3_get_autocommit(db_)) return false;
    folding_ = true;
    bool ok = false;
    // Leaving the log needs the file to itself; another connection holding it open is not waited for.
    if (WithoutWaiting now(db_); setJournalMode(db_, "DELETE") == "delete") {
        // The log is in the file and gone. The new binding number goes straight into the file,
        // under the rollback journal.
        int rc = SQLITE_OK;
        const int id = applicationId(db_, rc);
        quint32 binding = 0;
        while (!binding) {
            sqlite3_randomness(int(sizeof binding), &binding);
            binding >>= BindingShift;
        }
        const int bound = int(binding << BindingShift | (quint32(id) & DamageMark) | InUseMark);
        if (rc == SQLITE_OK && setApplicationId(db_, bound)) {
            marked_ = true;
            damageMarked_ = id & DamageMark;
            // The new log begins with page 1 and its number; a file left on the rollback journal
            // (the mode could not be changed back) has no log to bind.
            ok = setJournalMode(db_, "WAL") != "wal" || setApplicationId(db_, bound);
        } else {
            setJournalMode(db_, "WAL");
        }
    }
    bound_ = ok;
    if (ok) {
        logFrames_ = 1;
        renumbered_ = false;
        firstPagePending_ = false;
    }
    folding_ = false;
    return ok;
}

bool Database::renumber()
{
    if (folding_ || !db_ || !sqlite3_get_autocommit(db_)) return false;
    // Another connection of this program could read the log meanwhile and hold the checkpoint
    // partway: such a file is folded, or its log brought in, as before.
    {
        const QString file = QFileInfo(path_).canonicalFilePath();
        const std::lock_guard<std::mutex> lock(g_openMutex);
        for (const Database* d : openConnections())
            if (d != this && d->db_ && QFileInfo(d->path_).canonicalFilePath() == file) return false;
    }
    folding_ = true;
    int rc = SQLITE_OK;
    const int id = applicationId(db_, rc);
    quint32 binding = 0;
    while (!binding || binding == quint32(id) >> BindingShift) {
        sqlite3_randomness(int(sizeof binding), &binding);
        binding >>= BindingShift;
    }
    const int bound = int(binding << BindingShift | (quint32(id) & DamageMark) | InUseMark);
    bool ok = false;
    // Page 1 under the new number is synced with its commit, as every commit is: a power cut then
    // leaves at most the log's last transaction partly on disk, which the reading of a log found
    // beside the file relies on. Until the checkpoint the file carries the number the log began with.
    if (rc == SQLITE_OK && setApplicationId(db_, bound)) {
        // The log ends with page 1 under the new number; the checkpoint copies the whole log into
        // the file, page 1 with it, and lets the next commit start the log over.
        renumbered_ = true;
        marked_ = true;
        damageMarked_ = id & DamageMark;
        reachForTesting("renumerando");
        const WithoutWaiting now(db_);
        ok = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK;
        if (ok) reachForTesting("renumerado");
    }
    if (ok) {
        renumbered_ = false;
        logFrames_ = 0;
        firstPagePending_ = true;
    }
    bound_ = ok;
    folding_ = false;
    return ok;
}

void Database::startLogWithFirstPage()
{
    firstPagePending_ = false;
    int rc = SQLITE_OK;
    const int id = applicationId(db_, rc);
    folding_ = true;
    // A commit of its own, synced as every commit is (see renumber).
    if (rc == SQLITE_OK) setApplicationId(db_, id);
    folding_ = false;
}

int Database::walHook(void* self, sqlite3* db, const char* name, int frames)
{
    if (std::strcmp(name, "main") != 0) {
        // An attached file brings its log in as the engine does by itself.
        if (frames >= 1000) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    auto* d = static_cast<Database*>(self);
    if (d->folding_) return SQLITE_OK;
    // A log shorter than after this connection's last commit was brought in and started over by
    // someone else: it no longer begins with the file's page 1.
    const bool restarted = frames < d->logFrames_;
    d->logFrames_ = frames;
    // A long log of its own is renumbered through itself and brought in with one checkpoint, as
    // the engine brings a log in; a log started over by someone else (its first commit may lack
    // page 1) is folded.
    if (!restarted && frames >= kFoldFrames && d->bound_ && !d->renumbered_ && d->renumber()) return SQLITE_OK;
    // A file another connection has open cannot be folded: its log is brought in as the engine
    // does by itself, so it never grows without end (a log left then is checked the long way).
    if ((restarted || frames >= kFoldFrames) && !d->fold() && frames >= kFoldFrames) {
        d->bound_ = false;
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return SQLITE_OK;
}

void Database::markBeforeWriting()
{
    // Only a connection that writes can leave the file half-written: the mark goes in before the
    // first write, with a fold that starts the log under a binding number of its own, so an open
    // that only reads costs nothing.
    if (!sqlite3_get_autocommit(db_)) return;
    // A log started over after a checkpoint begins with page 1, which carries the file's number.
    if (firstPagePending_) startLogWithFirstPage();
    if (marked_ && (bound_ || foldTried_)) return;
    foldTried_ = true;
    // A file kept on its rollback journal has no log to bind: it is only marked.
    sqlite3_stmt* st = nullptr;
    bool logged = true;
    if (sqlite3_prepare_v2(db_, "PRAGMA main.journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        logged = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    if (!logged) bound_ = true;
    else if (fold() || marked_) return;
    // Another connection has the file open, so it cannot be folded now: the mark goes through the log.
    int rc = SQLITE_OK;
    const int id = applicationId(db_, rc);
    marked_ = rc == SQLITE_OK && ((id & InUseMark) || setApplicationId(db_, id | InUseMark));
}

void Database::markDamaged()
{
    // Set at once when no transaction is open, so a stop before the close still leaves it.
    damaged_ = true;
    if (damageMarked_ || !sqlite3_get_autocommit(db_)) return;
    int rc = SQLITE_OK;
    const int id = applicationId(db_, rc);
    if (rc != SQLITE_OK) return;
    folding_ = true;
    damageMarked_ = setApplicationId(db_, id | InUseMark | DamageMark);
    folding_ = false;
}

std::unique_ptr<Database> Database::create(const QString& path, const QString& key)
{
    if (QFileInfo::exists(path)) {
        record(makeError(err::CannotOpen, QStringLiteral("El archivo de la base de datos ya existe")));
        return nullptr;
    }
    Error why;
    if (!openable(path, key, false, &why)) {
        record(why);
        return nullptr;
    }
    // The file is made by us, readable and writable by its owner only whatever the umask, before
    // anything is written into it; the engine's log and journal beside it take its mode.
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        record(engineError(errno == EACCES || errno == EPERM || errno == EROFS ? SQLITE_READONLY : SQLITE_CANTOPEN, nullptr));
        return nullptr;
    }
    const bool privateMode = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!privateMode) {
        record(engineError(SQLITE_CANTOPEN, nullptr));
        QFile::remove(path);
        return nullptr;
    }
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
    // A page that does not read back: the next open reads the whole file.
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) markDamaged();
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

sqlite3_stmt* Database::statementFor(const QString& sql, qsizetype count, OnError mode)
{
    int rc = SQLITE_OK;
    sqlite3_stmt* st = cache_->get(db_, sql, rc);
    if (!st) {
        if (rc == NotOneStatement) {
            const Error e = notOneStatement();
            if (mode == OnError::Raise) raise(e);
            record(e, false);
            return nullptr;
        }
        fail(rc, mode);
        return nullptr;
    }
    if (sqlite3_bind_parameter_count(st) != count) {
        const Error e = engineError(SQLITE_RANGE, nullptr);
        if (mode == OnError::Raise) raise(e);
        record(e, false);
        return nullptr;
    }
    return st;
}

bool Database::stepToEnd(sqlite3_stmt* st, int rc, OnError mode)
{
    if (rc != SQLITE_OK) {
        sqlite3_reset(st);
        fail(rc, mode);
        return false;
    }
    if (!sqlite3_stmt_readonly(st)) {
        if (readGroup_) endReadGroup();
        if (!marked_ || (!bound_ && !foldTried_) || firstPagePending_) markBeforeWriting();
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);  // keeps the statement's error as the connection's message
        fail(rc, mode);
        return false;
    }
    sqlite3_reset(st);
    return true;
}

bool Database::execute(const QString& sql, const QList<QVariant>& params, OnError mode)
{
    sqlite3_stmt* st = statementFor(sql, params.size(), mode);
    return st && stepToEnd(st, bindAll(st, params, cache_->text), mode);
}

bool Database::run(const QString& sql, std::span<const Value> values, OnError mode)
{
    sqlite3_stmt* st = statementFor(sql, qsizetype(values.size()), mode);
    return st && stepToEnd(st, bindAll(st, values, cache_->text), mode);
}

void Database::executeScript(const QString& sql)
{
    endReadGroup();
    markBeforeWriting();
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, OnError::Raise);
}

sqlite3_stmt* Database::boundRead(const QString& sql, const QList<QVariant>& params, CachedStatement** entry)
{
    int rc = SQLITE_OK;
    sqlite3_stmt* st = cache_->get(db_, sql, rc, entry);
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
    return st;
}

Recordset Database::query(const QString& sql, const QList<QVariant>& params)
{
    CachedStatement* entry = nullptr;
    sqlite3_stmt* st = boundRead(sql, params, &entry);
    Recordset rs;
    // The first step comes before the names: a statement the engine prepares anew for a changed
    // schema (a "*" that reads other columns now) has its new columns only from then on.
    int rc = sqlite3_step(st);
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
    if (rc == SQLITE_ROW) rs.values_.reserve(n * std::clamp<qsizetype>(entry->rows, 1, kRowsReserved));
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        for (int c = 0; c < n; ++c) rs.values_.append(columnValue(st, c));
        ++rs.rows_;
    }
    entry->rows = rs.rows_;
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        fail(rc, OnError::Raise);
    }
    sqlite3_reset(st);
    return rs;
}

void Database::eachRow(const QString& sql, const QList<QVariant>& params, const std::function<void(const RowView&)>& row)
{
    sqlite3_stmt* st = boundRead(sql, params);
    // The statement is reset however the callback ends, so it never keeps its read open.
    struct Reset {
        sqlite3_stmt* st;
        ~Reset() { sqlite3_reset(st); }
    } reset{st};
    RowView v;
    v.st_ = st;
    v.count_ = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(v);
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);  // keeps the statement's error as the connection's message
        fail(rc, OnError::Raise);
    }
}

int Database::rowsAffected() const { return sqlite3_changes(db_); }
qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

bool Database::inTransaction() const { return !readGroup_ && !sqlite3_get_autocommit(db_); }

quint64 Database::beginReadGroup(bool forWrite)
{
    if (readGroup_ || !sqlite3_get_autocommit(db_)) return 0;
    writeGroup_ = false;
    if (forWrite) {
        // The file's in-use mark goes in first, as before any first write (it needs no transaction
        // open). The write lock is taken only when it is free at once: a writer of another
        // connection is waited for by the write itself, as without the group.
        markBeforeWriting();
        const WithoutWaiting now(db_);
        writeGroup_ = cache_->run(db_, cache_->beginWrite, "BEGIN IMMEDIATE") == SQLITE_OK;
    }
    // A deferred BEGIN takes no lock: the first read takes the shared lock and keeps it.
    if (!writeGroup_ && cache_->run(db_, cache_->begin, "BEGIN") != SQLITE_OK) return 0;
    readGroup_ = ++lastReadGroup_;
    return readGroup_;
}

void Database::endReadGroup(quint64 group)
{
    if (!group || group != readGroup_) return;
    readGroup_ = 0;
    writeGroup_ = false;
    // Nothing was written in it (a write ends the group before it runs), so ending it only
    // releases the lock. The engine may have ended it already after a failed read.
    if (!sqlite3_get_autocommit(db_) && cache_->run(db_, cache_->commit, "COMMIT") != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::beginTrans()
{
    if (readGroup_ && writeGroup_ && !sqlite3_get_autocommit(db_)) {
        // The group's transaction already holds the write lock: it becomes this one, so the
        // step's reads and its writes commit together.
        readGroup_ = 0;
        writeGroup_ = false;
        inTrans_ = true;
        engineRolledBack_ = false;
        return;
    }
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

bool Database::checkIntegrity(bool quick, const Progress& progress)
{
    endReadGroup();
    int rc = SQLITE_OK;
    if (quick) {
        const ProgressScope scope(db_, QFileInfo(path_).size(), progress);
        rc = runCheck(db_, true);
    } else {
        // Holding every index against its table reads the index pages again for each row: a
        // cache of 128 MB keeps most of them, so a large file is read about twice, not three times.
        int pages = 0;
        readPragmaInt(db_, "PRAGMA main.cache_size", pages);
        sqlite3_exec(db_, "PRAGMA main.cache_size = -131072", nullptr, nullptr, nullptr);
        {
            const ProgressScope scope(db_, 2 * QFileInfo(path_).size(), progress);
            rc = runCheck(db_, false);
        }
        sqlite3_exec(db_, ("PRAGMA main.cache_size = " + QByteArray::number(pages)).constData(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return true;
    const Error e = rc == SQLITE_CORRUPT ? engineError(SQLITE_CORRUPT, nullptr) : engineError(db_, rc);
    if (rc == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) markDamaged();
    record(e, false);
    return false;
}

}  // namespace db
