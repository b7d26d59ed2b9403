// The log beside a file: the file's own is recovered without reading the whole file; a log of
// another copy, installation or key never reaches the file, and both are left as they were found.

#include "DbTestUtil.h"
#include "platform/db/DbInternal.h"
#include "support/files.h"
#include "support/power_cut.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <functional>
#include <random>
#include <vector>

#include <sys/stat.h>

using namespace dbtest;
using testsupport::readFile;

namespace {

const QString Schema = QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT);");

qint64 scalar(db::Database& d, const QString& sql) { return d.query(sql).integer(QStringLiteral("n")); }
qint64 rows(db::Database& d) { return scalar(d, QStringLiteral("SELECT count(*) AS n FROM t")); }

void insert(db::Database& d, int from, int count, int width = 6)
{
    db::Transaction tr(d);
    for (int i = from; i < from + count; ++i)
        d.execute(QStringLiteral("INSERT INTO t (id, txt) VALUES (?, ?)"), {i, QStringLiteral("fila %1 ").arg(i).repeated(width)});
    tr.commit();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Puts `file` and `log` in place of the file at `path` and its log, with no index beside them.
void putInPlace(const QString& path, const QByteArray& file, const QByteArray& log)
{
    writeFile(path, file);
    writeFile(path + QStringLiteral("-wal"), log);
    QFile::remove(path + QStringLiteral("-shm"));
}

// A file with the schema and `count` rows, closed cleanly.
void makeFile(const QString& path, int count, const QString& key = Key)
{
    auto d = createDb(path, key);
    ASSERT_TRUE(d);
    d->executeScript(Schema);
    insert(*d, 1, count);
}

int mode(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}  // namespace

// A program that stopped left the file with its log; on the next open the engine recovers every
// committed transaction, and the open does not read the whole file: the log is the file's own.
// Whatever the session did in between (a checkpoint someone ran, a log that grew past the point
// where it is folded in), its log still carries the file's binding.
TEST(DbLog, TheFilesOwnLogIsRecoveredWithoutReadingTheWholeFile)
{
    const struct {
        const char* name;
        std::function<void(db::Database&)> work;
        int rows;
    } cases[] = {
        {"commits", [](db::Database& d) { insert(d, 101, 50); }, 150},
        {"a checkpoint run in between",
         [](db::Database& d) {
             insert(d, 101, 50);
             d.executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
             d.execute(QStringLiteral("UPDATE t SET txt = 'otra' WHERE id = 5"));
         },
         150},
        {"a log folded in on the way",
         [](db::Database& d) {
             for (int i = 0; i < 80; ++i) insert(d, 1000 + i * 100, 100, 60);
         },
         8100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        makeFile(path, 100);
        leaveAsStopped(path, c.work);
        const qint64 log = QFileInfo(path + QStringLiteral("-wal")).size();
        ASSERT_GT(log, 0);
        EXPECT_LT(log, qint64(db::Database::kFoldFrames) * (db::Database::kFirstPageSize + 24));

        const int checks = db::Database::wholeFileChecks();
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(db::Database::wholeFileChecks(), checks);
        EXPECT_EQ(rows(*d), c.rows);
        EXPECT_TRUE(d->checkIntegrity(false));
    }
}

// What makes a log the file's own: while a log stands beside the file, the file is not written
// (every commit goes to the log), and the log begins with the copy of page 1 that carries the
// binding number written into the file when the log began. Past kFoldFrames pages the log is
// folded into the file, which then gets a new number.
TEST(DbLog, TheFileIsWrittenOnlyWhenItsLogIsFoldedIn)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    makeFile(path, 100);
    auto binding = [](const QByteArray& page, qint64 pages) {
        int id = 0;
        EXPECT_EQ(db::detail::firstPageHeader(page, Key, pages, id), 1);
        return quint32(id) >> db::Database::BindingShift;
    };
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    insert(*d, 101, 10);
    const QByteArray folded = readFile(path);
    const qint64 pages = folded.size() / db::Database::kFirstPageSize + 100;
    const quint32 number = binding(folded.left(db::Database::kFirstPageSize), pages);
    EXPECT_NE(number, 0u);
    const QByteArray log = readFile(wal);
    ASSERT_GT(log.size(), 32 + 24 + db::Database::kFirstPageSize);
    EXPECT_EQ(binding(log.mid(32 + 24, db::Database::kFirstPageSize), pages), number);  // the log's first page

    for (int i = 0; i < 30; ++i) insert(*d, 200 + i * 10, 10);
    d->execute(QStringLiteral("DELETE FROM t WHERE id < 50"));
    EXPECT_EQ(readFile(path), folded);
    EXPECT_GT(readFile(wal).size(), log.size());

    int n = 1000;
    while (QFileInfo(path).size() == folded.size() && n < 20000) {
        insert(*d, n, 100, 60);
        n += 100;
    }
    ASSERT_LT(n, 20000) << "the log was never folded in";
    const QByteArray after = readFile(path);
    EXPECT_NE(after, folded);
    EXPECT_NE(binding(after.left(db::Database::kFirstPageSize), after.size() / db::Database::kFirstPageSize + 100), number);
    EXPECT_EQ(rows(*d), 51 + 10 + 300 + (n - 1000));
}

// The log of a program that stopped, with another file put in its database's place by hand: an
// older copy of the same register, a file of another installation (same key, another file), a
// file of another key; or the file's own with another key's log beside it. The open fails with
// LogMismatch and leaves the file and the log byte for byte as they were found; put back the
// file the log belongs to, and the log is recovered onto it.
TEST(DbLog, ALogOfAnotherCopyNeverReachesTheFile)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    makeFile(path, 100);
    const QByteArray older = readFile(path);
    {
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        insert(*d, 101, 100);  // into the file by the close
    }
    leaveAsStopped(path, [](db::Database& d) {
        insert(d, 201, 100);
        d.execute(QStringLiteral("DELETE FROM t WHERE id <= 50"));
    });
    const QByteArray own = readFile(path);
    const QByteArray log = readFile(wal);
    ASSERT_GT(log.size(), 0);

    const QString otherKey = QStringLiteral("clave de otra instalación");
    const QString foreign = dir.file(QStringLiteral("otra.mdb"));
    makeFile(foreign, 100);
    const QString foreignKeyed = dir.file(QStringLiteral("otra-clave.mdb"));
    makeFile(foreignKeyed, 100, otherKey);
    const QString foreignLogged = dir.file(QStringLiteral("otra-con-registro.mdb"));
    makeFile(foreignLogged, 10, otherKey);
    leaveAsStopped(foreignLogged, [](db::Database& d) { insert(d, 11, 10); }, otherKey);

    const struct {
        const char* name;
        QByteArray file, log;
        int number;
    } cases[] = {
        {"an older copy of the same register", older, log, db::err::LogMismatch},
        {"another installation's file", readFile(foreign), log, db::err::LogMismatch},
        {"a file of another key", readFile(foreignKeyed), log, db::err::LogMismatch},
        {"the file with another key's log", own, readFile(foreignLogged + QStringLiteral("-wal")), db::err::LogMismatch},
        {"a file and log of another key", readFile(foreignLogged), readFile(foreignLogged + QStringLiteral("-wal")),
         db::err::NotADatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putInPlace(path, c.file, c.log);
        db::clearErrors();
        EXPECT_FALSE(db::Database::open(path, Key));
        EXPECT_EQ(lastErrorNumber(), c.number);
        EXPECT_EQ(readFile(path), c.file);
        EXPECT_EQ(readFile(wal), c.log);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));  // the engine never saw them
    }
    writeFile(path, older);
    writeFile(wal, log);
    db::clearErrors();
    ASSERT_FALSE(db::Database::open(path, Key));
    EXPECT_EQ(db::errors().value(0).description,
              QStringLiteral("La base de datos y su registro de transacciones no se corresponden: Vavazera.mdb-wal guarda "
                             "cambios de otra copia de Vavazera.mdb. No se modificó ninguno de los dos archivos"));

    writeFile(path, own);
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(rows(*d), 250);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT min(id) AS n FROM t")), 51);
}

// A long log is brought into the file through itself: page 1 under a new number ends the log, and
// one checkpoint copies the log into the file. A stop at either step leaves the file with its own
// log: the next open recovers every committed row without reading the whole file, and the session
// goes on from there.
TEST(DbLog, AStopWhileALongLogIsBroughtInLeavesTheFilesOwnLog)
{
    for (const std::string point : {"renumerando", "renumerado"}) {
        SCOPED_TRACE(point);
        Folder dir;
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        const QString copy = path + QStringLiteral(".en-uso");
        makeFile(path, 100);
        int done = 0, expected = 0;
        db::setMaintenanceHookForTesting([&](const char* reached) {
            if (reached != point || expected) return;
            expected = 100 + (done + 1) * 100;  // the commit that reached it is in the log
            for (const QString& part : {QString(), QStringLiteral("-wal")}) QFile::copy(path + part, copy + part);
        });
        {
            auto d = db::Database::open(path, Key);
            ASSERT_TRUE(d);
            for (; !expected && done < 200; ++done) insert(*d, 1000 + done * 100, 100, 60);
        }
        db::setMaintenanceHookForTesting({});
        ASSERT_TRUE(expected) << "the log was never brought in";
        for (const QString& part : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(path + part);
            if (part != QStringLiteral("-shm")) {
                ASSERT_TRUE(QFile::rename(copy + part, path + part));
            }
        }
        const int checks = db::Database::wholeFileChecks();
        {
            auto d = db::Database::open(path, Key);
            ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
            EXPECT_EQ(db::Database::wholeFileChecks(), checks);
            EXPECT_EQ(rows(*d), expected);
            EXPECT_EQ(d->damagedLogCopies().size(), 0);
            insert(*d, 100000, 100, 60);
        }
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        EXPECT_EQ(rows(*d), expected + 100);
        EXPECT_TRUE(d->checkIntegrity(false));
    }
}

namespace {

// Saves 100 long rows at a time into a file of `rows` rows until its log passes kFoldFrames pages
// and is renumbered, and brought in unless `broughtIn` is false (another reader holds it back).
// The rows the file then has.
qint64 untilRenumbered(db::Database& d, int rows, bool broughtIn)
{
    QStringList reached;
    db::setMaintenanceHookForTesting([&](const char* at) { reached << QLatin1String(at); });
    int done = 0;
    for (; reached.isEmpty() && done < 200; ++done) insert(d, 1000 + done * 100, 100, 60);
    db::setMaintenanceHookForTesting({});
    EXPECT_EQ(reached.join(u' '), broughtIn ? QStringLiteral("renumerando renumerado") : QStringLiteral("renumerando"));
    return rows + done * 100;
}

}  // namespace

// After a long log was renumbered and brought in, the next save starts the log over with page 1,
// also a statement run on its own, outside a transaction; so a stop after it still leaves the
// file's own log, and the next open reads no more than that log.
TEST(DbLog, AStopAfterALongLogWasBroughtInLeavesTheFilesOwnLog)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    makeFile(path, 100);
    qint64 expected = 0;
    leaveAsStopped(path, [&](db::Database& d) {
        expected = untilRenumbered(d, 100, true);
        d.execute(QStringLiteral("UPDATE t SET txt = 'después' WHERE id = 1"));
        d.execute(QStringLiteral("UPDATE t SET txt = 'y otra vez' WHERE id = 2"));
    });
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    const int checks = db::Database::wholeFileChecks();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(db::Database::wholeFileChecks(), checks);
    EXPECT_EQ(d->damagedLogCopies().size(), 0);
    EXPECT_EQ(rows(*d), expected);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) AS n FROM t WHERE txt IN ('después', 'y otra vez')")), 2);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".apartado")));
}

namespace {

// Opens `path` through the engine alone, as an earlier version of the program did, with the
// binding it carries taken out of the file; the log is then written as that version wrote it.
sqlite3* openUnbound(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return nullptr;
    const QByteArray k = Key.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA application_id = 0", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    return db;
}

// Leaves `path` as an earlier version of the program left it when it stopped: the file and a log
// whose page 1 carries no binding.
void leaveAsAnEarlierVersionStopped(const QString& path, int from, int count)
{
    sqlite3* db = openUnbound(path);
    ASSERT_TRUE(db);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA application_id = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = from; i < from + count; ++i) {
        const QByteArray sql = "INSERT INTO t (id, txt) VALUES (" + QByteArray::number(i) + ", 'fila de antes')";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const QString copy = path + QStringLiteral(".en-uso");
    for (const QString& part : {QString(), QStringLiteral("-wal")}) ASSERT_TRUE(QFile::copy(path + part, copy + part));
    sqlite3_close_v2(db);
    for (const QString& part : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(path + part);
        ASSERT_TRUE(QFile::rename(copy + part, path + part));
    }
    QFile::remove(path + QStringLiteral("-shm"));
}

}  // namespace

// A log without a binding (an earlier version's) cannot be told apart by its page 1: the file and
// the log are kept aside as found before the engine applies it, and the file is read whole. Its
// own file opens with every row; a file the log does not belong to fails the check and both are
// put back byte for byte, with the kept copies gone. A run stopped in the middle of that check
// leaves the copies, and the next open puts them back before anything else.
TEST(DbLog, ALogWithoutBindingIsAppliedOnlyOverCopiesKeptAside)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    const QStringList kept = {path + QStringLiteral(".apartado"), path + QStringLiteral("-wal.apartado")};
    makeFile(path, 2000);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    sqlite3* db = openUnbound(path);  // an older copy, as the earlier version closed it
    ASSERT_TRUE(db);
    sqlite3_close_v2(db);
    ASSERT_FALSE(QFileInfo::exists(wal));
    const QByteArray older = readFile(path);
    {
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        d->execute(QStringLiteral("DELETE FROM t WHERE id > 100"));
        insert(*d, 5000, 1000);
    }
    leaveAsAnEarlierVersionStopped(path, 9000, 300);
    const QByteArray own = readFile(path);
    const QByteArray log = readFile(wal);

    // Over an older copy the log's pages do not fit the file's.
    writeFile(path, older);
    int checks = db::Database::wholeFileChecks();
    db::clearErrors();
    EXPECT_FALSE(db::Database::open(path, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::LogMismatch);
    EXPECT_EQ(db::Database::wholeFileChecks(), checks + 1);
    EXPECT_EQ(readFile(path), older);
    EXPECT_EQ(readFile(wal), log);
    EXPECT_EQ(mode(path), 0640);
    for (const QString& k : kept) EXPECT_FALSE(QFileInfo::exists(k)) << k.toStdString();

    // A stop while the engine had the log applied over the file: the copies are put back first.
    writeFile(path, own);
    writeFile(kept[0], own);
    writeFile(kept[1], log);
    writeFile(path, QByteArray(4096, 'x'));
    QFile::remove(wal);

    // Over its own file it is recovered, after the whole file was read.
    checks = db::Database::wholeFileChecks();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(db::Database::wholeFileChecks(), checks + 1);
    EXPECT_EQ(rows(*d), 1400);
    for (const QString& k : kept) EXPECT_FALSE(QFileInfo::exists(k)) << k.toStdString();
}

// A file another connection holds open cannot be folded; its log is still brought into the file
// as it grows, so it never grows without end, and a stop then leaves a file that opens with every
// row.
TEST(DbLog, TheLogOfAFileTwoConnectionsHoldStillGetsBroughtIn)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    makeFile(path, 100);
    {
        auto reader = db::Database::open(path, Key);
        ASSERT_TRUE(reader);
        auto writer = db::Database::open(path, Key);
        ASSERT_TRUE(writer);
        for (int i = 0; i < 160; ++i) insert(*writer, 1000 + i * 100, 100, 60);
        EXPECT_LT(QFileInfo(wal).size(), qint64(db::Database::kFoldFrames + 200) * (db::Database::kFirstPageSize + 24));
        // Both stop here: the file and its log as they are on disk.
        for (const QString& part : {QString(), QStringLiteral("-wal")})
            ASSERT_TRUE(QFile::copy(path + part, path + QStringLiteral(".en-uso") + part));
    }
    for (const QString& part : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(path + part);
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".en-uso") + part, path + part));
    }
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(rows(*d), 100 + 16000);
    EXPECT_TRUE(d->checkIntegrity(false));
}

namespace {

constexpr qint64 LogHeaderBytes = 32;
constexpr qint64 FrameBytes = 24 + db::Database::kFirstPageSize;

// The log with 16 bytes of frame `k` (1-based) turned over, inside its page.
QByteArray flipFrame(QByteArray log, int k)
{
    const qint64 at = LogHeaderBytes + (k - 1) * FrameBytes + 24 + 300;
    for (qint64 i = at; i < at + 16; ++i) log[i] = char(~log[i]);
    return log;
}

std::string names(const QStringList& paths) { return paths.join(QStringLiteral(" | ")).toStdString(); }

// The commit field of each whole frame of a log, in order: the file's size in pages for a commit,
// 0 for any other frame.
QList<quint32> commits(const QByteArray& log)
{
    QList<quint32> heads;
    for (qint64 at = LogHeaderBytes; at + FrameBytes <= log.size(); at += FrameBytes)
        heads << qFromBigEndian<quint32>(log.constData() + at + 4);
    return heads;
}

// The page frame `k` (1-based) of a log writes.
quint32 pageOf(const QByteArray& log, int k) { return qFromBigEndian<quint32>(log.constData() + LogHeaderBytes + (k - 1) * FrameBytes); }

// One save marking rows `ids` of the test table with `mark`.
void save(db::Database& d, const char* mark, const QList<int>& ids)
{
    db::Transaction tr(d);
    for (int id : ids) d.execute(QStringLiteral("UPDATE t SET txt = ? WHERE id = ?"), {QLatin1String(mark), id});
    tr.commit();
}

// With the copies a start kept removed, the database's folder holds the file alone.
void expectOnlyTheFileOnceRemoved(const QString& path, const QStringList& kept)
{
    for (const QString& copy : kept) QFile::remove(copy);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

// How many rows of the test table a save marked `mark` left.
qint64 back(db::Database& d, const char* mark)
{
    return scalar(d, QStringLiteral("SELECT count(*) AS n FROM t WHERE txt = '%1'").arg(QLatin1String(mark)));
}

// The log with frame `k` (1-based) as a power cut leaves a frame never written: zeros, as past the
// end of a new file.
QByteArray unwritten(QByteArray log, int k)
{
    log.replace(LogHeaderBytes + (k - 1) * FrameBytes, FrameBytes, QByteArray(FrameBytes, '\0'));
    return log;
}

// The log with `bytes` over the header of frame `k` (1-based) from its byte `at` on.
QByteArray overHeader(QByteArray log, int k, int at, const QByteArray& bytes)
{
    return log.replace(LogHeaderBytes + (k - 1) * FrameBytes + at, bytes.size(), bytes);
}

// The log with frames `from` to `to` carrying other salts, as frames an earlier run left there
// before the log was started over.
QByteArray ofAnEarlierRun(QByteArray log, int from, int to)
{
    for (int k = from; k <= to; ++k) {
        const qint64 salts = LogHeaderBytes + (k - 1) * FrameBytes + 8;
        for (qint64 i = salts; i < salts + 8; ++i) log[i] = char(log[i] ^ 0x5A);
    }
    return log;
}

// A file of 100 rows that a stopped program left with its log: page 1 with the file's number, then
// one frame for each of `saves` saves, the i-th marking row i "guardado i"; and the names the open
// gives the copies of a damaged file and log.
struct StoppedAfterSaves {
    QString path, wal;
    QStringList copies;
    QByteArray file, log;
};
StoppedAfterSaves stoppedAfterSaves(const Folder& dir, int saves)
{
    StoppedAfterSaves s;
    s.path = dir.file(QStringLiteral("Vavazera.mdb"));
    s.wal = s.path + QStringLiteral("-wal");
    s.copies = {s.path + QStringLiteral(".log-damaged"), s.wal + QStringLiteral(".log-damaged")};
    makeFile(s.path, 100);
    leaveAsStopped(s.path, [saves](db::Database& d) {
        for (int i = 1; i <= saves; ++i)
            d.execute(QStringLiteral("UPDATE t SET txt = ? WHERE id = ?"), {QStringLiteral("guardado %1").arg(i), i});
    });
    s.file = readFile(s.path);
    s.log = readFile(s.wal);
    EXPECT_EQ(s.log.size(), LogHeaderBytes + (saves + 1) * FrameBytes);
    return s;
}

}  // namespace

// A log damaged on disk: the engine's recovery stops at the first frame that does not read, and
// the saves from there on are lost to it. When a later save of the log follows that frame, the open
// keeps the file and the log as found under names of their own (never over earlier ones) and opens
// with what reads. A log whose last frame does not read or is cut short (a stop while it was
// written) is recovered as far as it reads with nothing kept; so is one followed by the frames of
// a transaction that was rolled back.
TEST(DbLog, ADamagedLogIsKeptAsFoundAndOpensWithWhatReads)
{
    Folder dir;
    const auto [path, wal, copies, file, log] = stoppedAfterSaves(dir, 8);
    const auto savesBack = [](db::Database& d) {
        return scalar(d, QStringLiteral("SELECT count(*) AS n FROM t WHERE txt LIKE 'guardado %'"));
    };

    struct Case {
        QString name;
        QByteArray log;
        int back;
        bool kept;
    };
    std::vector<Case> cases;
    for (int k = 2; k <= 9; ++k) cases.push_back({QStringLiteral("frame %1 of 9").arg(k), flipFrame(log, k), k - 2, k < 9});
    cases.push_back({QStringLiteral("the last frame cut short"), log.left(log.size() - 600), 7, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        putInPlace(path, file, c.log);
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(savesBack(*d), c.back);
        EXPECT_TRUE(d->checkIntegrity(false));
        if (c.kept) {
            EXPECT_EQ(names(d->damagedLogCopies()), names(copies));
            EXPECT_EQ(readFile(copies[0]), file);
            EXPECT_EQ(readFile(copies[1]), c.log);
            // The next time the copies are there already: they stay, and new ones get a number.
            d.reset();
            putInPlace(path, file, c.log);
            d = db::Database::open(path, Key);
            ASSERT_TRUE(d);
            EXPECT_EQ(names(d->damagedLogCopies()), names({copies[0] + QStringLiteral(".2"), copies[1] + QStringLiteral(".2")}));
            EXPECT_EQ(readFile(copies[1]), c.log);
            EXPECT_EQ(readFile(copies[1] + QStringLiteral(".2")), c.log);
        } else {
            EXPECT_EQ(names(d->damagedLogCopies()), "");
        }
        d.reset();
        for (const QString& copy : copies) {
            EXPECT_EQ(QFileInfo::exists(copy), c.kept);
            QFile::remove(copy);
            QFile::remove(copy + QStringLiteral(".2"));
        }
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".apartado")));
    }

    // A save after a long transaction rolled back: its frames stay past the end of the log.
    const QString other = dir.file(QStringLiteral("otra.mdb"));
    makeFile(other, 100);
    leaveAsStopped(other, [](db::Database& d) {
        {
            db::Transaction rolledBack(d);
            for (int i = 1000; i < 6000; ++i)
                d.execute(QStringLiteral("INSERT INTO t (id, txt) VALUES (?, ?)"), {i, QStringLiteral("fila %1 ").arg(i).repeated(60)});
        }
        d.execute(QStringLiteral("UPDATE t SET txt = 'guardado' WHERE id = 1"));
    });
    ASSERT_GT(QFileInfo(other + QStringLiteral("-wal")).size(), LogHeaderBytes + 100 * FrameBytes);
    auto d = db::Database::open(other, Key);
    ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(names(d->damagedLogCopies()), "");
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) AS n FROM t WHERE txt = 'guardado'")), 1);
    EXPECT_EQ(rows(*d), 100);
}

// A log whose header does not read (the engine recovers nothing from it and starts it over) is
// damage when its frames hold two commits or more: the first save after the log was started over
// writes the header, and its commit is synced before the next save begins, so a second commit was
// written after a header that had reached the disk whole. With one commit it is that first save,
// torn by a stop along with the header: it opens with nothing kept.
TEST(DbLog, AHeaderThatDoesNotReadIsDamageFromTheSecondCommitOn)
{
    Folder dir;
    // Two saves: one commit each.
    const auto [path, wal, copies, file, log] = stoppedAfterSaves(dir, 2);
    for (const quint32 head : commits(log)) ASSERT_NE(head, 0u);
    for (int held = 1; held <= 3; ++held) {
        SCOPED_TRACE(std::to_string(held) + " commits");
        const QByteArray damaged = QByteArray(LogHeaderBytes, '\0') + log.mid(LogHeaderBytes, held * FrameBytes);
        putInPlace(path, file, damaged);
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) AS n FROM t WHERE txt LIKE 'guardado %'")), 0);
        EXPECT_EQ(rows(*d), 100);
        const bool kept = held >= 2;
        EXPECT_EQ(names(d->damagedLogCopies()), kept ? names(copies) : "");
        if (kept) {
            EXPECT_EQ(readFile(copies[0]), file);
            EXPECT_EQ(readFile(copies[1]), damaged);
        }
        d.reset();
        for (const QString& copy : copies) {
            EXPECT_EQ(QFileInfo::exists(copy), kept);
            QFile::remove(copy);
        }
    }
}

// A power cut while a save is written, before its sync returns (the save was never reported),
// leaves its frames on disk in any order: an earlier frame missing while its commit is whole. Every
// commit is synced before the next save begins, so only the log's last save can be partly there:
// a gap that the log's last commit closes is read as the engine reads it (up to the last save that
// reads whole), with nothing kept aside. A gap followed by a save begun after a later commit (whole
// or partly there, committed or not) is damage: the saves past it are lost, and the file and the
// log are kept as found. Frames an earlier run left past the end of the log carry other salts and
// tell nothing.
TEST(DbLog, OnlyAGapFollowedByALaterSaveIsDamage)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    const QStringList copies = {path + QStringLiteral(".log-damaged"), wal + QStringLiteral(".log-damaged")};
    makeFile(path, 300);
    // Page 1 with the file's number, then save A over seven pages of the table and save B over three.
    leaveAsStopped(path, [&](db::Database& d) {
        save(d, "A", {1, 41, 81, 121, 161, 201, 241});
        save(d, "B", {21, 141, 281});
    });
    const QByteArray file = readFile(path), log = readFile(wal);
    ASSERT_EQ(log.size(), LogHeaderBytes + 11 * FrameBytes);
    const QList<quint32> heads = commits(log);
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(heads[k - 1] != 0, k == 1 || k == 8 || k == 11) << "frame " << k;
    const QByteArray throughA = log.left(LogHeaderBytes + 8 * FrameBytes);

    const struct {
        const char* name;
        QByteArray log;
        int a, b;
        bool kept;
    } cases[] = {
        // Frames 1 (the synced commit), then 2 and 6 never written, 3 to 5 and 7 written, 8 the
        // unsynced save's commit, whole.
        {"A, the last save, without its frames 2 and 6", unwritten(unwritten(throughA, 2), 6), 0, 0, false},
        {"A, the last save, without its first frame", unwritten(throughA, 2), 0, 0, false},
        {"B, the last save, without its second frame", unwritten(log, 10), 7, 0, false},
        {"B, the last save, with its first frame turned over", flipFrame(log, 9), 7, 0, false},
        {"A without its first frame, then an earlier run's frames", ofAnEarlierRun(unwritten(log, 2), 9, 11), 0, 0, false},
        {"A without its first frame, then B", unwritten(log, 2), 0, 0, true},
        {"A without its first frame, then B without its first frame", unwritten(unwritten(log, 2), 9), 0, 0, true},
        {"A without its first frame, then B not committed yet", unwritten(log, 2).left(LogHeaderBytes + 10 * FrameBytes), 0, 0,
         true},
        {"A with its commit turned over, then B", flipFrame(log, 8), 0, 0, true},
        {"A with its commit turned over, then B without its first frame", unwritten(flipFrame(log, 8), 9), 0, 0, true},
        // The checksum of A's commit frame says it is a commit, whatever its damaged header says;
        // B writes other pages than A.
        {"A with the salts of its commit overwritten, then B", overHeader(log, 8, 8, QByteArray(8, '\x5A')), 0, 0, true},
        {"A with the commit field of its commit zeroed, then B", overHeader(log, 8, 4, QByteArray(4, '\0')), 0, 0, true},
        {"A with the page number of its commit zeroed, then B", overHeader(log, 8, 0, QByteArray(4, '\0')), 0, 0, true},
        {"B, the last save, with the salts of its commit overwritten", overHeader(log, 11, 8, QByteArray(8, '\x5A')), 7, 0,
         false},
        {"B, the last save, with the commit field of its commit zeroed", overHeader(log, 11, 4, QByteArray(4, '\0')), 7, 0,
         false},
        // The page a damaged frame names is no page of the save: its frames after it count alone.
        {"B, the last save, with its second frame naming the page of its first", overHeader(log, 10, 0, log.mid(LogHeaderBytes + 8 * FrameBytes, 4)),
         7, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putInPlace(path, file, c.log);
        const int checks = db::Database::wholeFileChecks();
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(db::Database::wholeFileChecks(), checks);
        EXPECT_EQ(back(*d, "A"), c.a);
        EXPECT_EQ(back(*d, "B"), c.b);
        EXPECT_EQ(rows(*d), 300);
        if (c.kept) {
            EXPECT_EQ(names(d->damagedLogCopies()), names(copies));
            EXPECT_EQ(readFile(copies[1]), c.log);
        } else {
            EXPECT_EQ(names(d->damagedLogCopies()), "");
        }
        d.reset();
        for (const QString& copy : copies) {
            EXPECT_EQ(QFileInfo::exists(copy), c.kept);
            QFile::remove(copy);
        }
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".apartado")));
    }
}

// Damage that takes the whole header of a save's commit frame (16 bytes of it zeroed, or the
// 512-byte sector over it lost, with the end of the frame before): the commit cannot be read, and
// the frames after it do not continue it. A later save that writes a page the damaged save wrote
// outside its commit shows the damage: the engine writes a page once in a save, apart from the
// page of its commit. So it does when that page is the later save's first frame, after the lost
// sector. The same damage on the log's last save is a save torn by a power cut: no copies.
TEST(DbLog, ALaterSaveOverAPageOfADamagedOneShowsTheDamage)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    makeFile(path, 300);
    // Page 1, save A over four pages of the table, then save B over the page of A's first and another.
    leaveAsStopped(path, [](db::Database& d) {
        {
            db::Transaction tr(d);
            for (int id : {1, 41, 81, 121}) d.execute(QStringLiteral("UPDATE t SET txt = 'A' WHERE id = ?"), {id});
            tr.commit();
        }
        db::Transaction tr(d);
        for (int id : {2, 241}) d.execute(QStringLiteral("UPDATE t SET txt = 'B' WHERE id = ?"), {id});
        tr.commit();
    });
    const QByteArray file = readFile(path), log = readFile(wal);
    ASSERT_EQ(log.size(), LogHeaderBytes + 7 * FrameBytes);
    const QList<quint32> heads = commits(log);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(heads[k - 1] != 0, k == 1 || k == 5 || k == 7) << "frame " << k;
    ASSERT_EQ(pageOf(log, 6), pageOf(log, 2));
    const qint64 commitOfA = LogHeaderBytes + 4 * FrameBytes;
    const qint64 sector = commitOfA / 512 * 512;
    ASSERT_LT(sector, commitOfA - 24) << "the sector takes the end of the frame before";
    const auto lostSector = [&](QByteArray l) { return l.replace(sector, 512, QByteArray(512, '\0')); };
    const QByteArray throughA = log.left(LogHeaderBytes + 5 * FrameBytes);

    const struct {
        const char* name;
        QByteArray log;
        bool kept;
    } cases[] = {
        {"the sector over A's commit lost, then B", lostSector(log), true},
        {"the header of A's commit zeroed, then B", overHeader(log, 5, 0, QByteArray(16, '\0')), true},
        {"the sector over A's commit lost, A the last save", lostSector(throughA), false},
        {"the header of A's commit zeroed, A the last save", overHeader(throughA, 5, 0, QByteArray(16, '\0')), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putInPlace(path, file, c.log);
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(back(*d, "A"), 0);
        EXPECT_EQ(back(*d, "B"), 0);
        EXPECT_EQ(rows(*d), 300);
        const QStringList kept = d->damagedLogCopies();
        EXPECT_EQ(kept.size(), c.kept ? 2 : 0);
        if (c.kept) {
            EXPECT_EQ(readFile(kept.value(1)), c.log);
        }
        d.reset();
        expectOnlyTheFileOnceRemoved(path, kept);
    }
}

// The log's last save written over the pages an earlier, committed save wrote, torn by a stop (a
// frame of it missing or turned over while its commit is whole). A page written twice shows a
// later save only where both frames follow the log's last commit that reads: the earlier save's
// pages count for nothing past its commit. It opens as the engine reads it, with the earlier save
// and nothing kept. The same gap in the earlier save, with the last one after it, is damage.
TEST(DbLog, ATornLastSaveOverThePagesOfAnEarlierOneIsNoDamage)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    makeFile(path, 300);
    // Page 1, save A over four pages of the table, then save B over the same four.
    leaveAsStopped(path, [&](db::Database& d) {
        save(d, "A", {1, 41, 81, 121});
        save(d, "B", {2, 42, 82, 122});
    });
    const QByteArray file = readFile(path), log = readFile(wal);
    ASSERT_EQ(log.size(), LogHeaderBytes + 9 * FrameBytes);
    const QList<quint32> heads = commits(log);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(heads[k - 1] != 0, k == 1 || k == 5 || k == 9) << "frame " << k;
    for (int k = 2; k <= 5; ++k) ASSERT_EQ(pageOf(log, k + 4), pageOf(log, k)) << "frame " << k + 4;

    const struct {
        const char* name;
        QByteArray log;
        int a;
        bool kept;
    } cases[] = {
        {"B without its first frame", unwritten(log, 6), 4, false},
        {"B with its first frame turned over", flipFrame(log, 6), 4, false},
        {"B without its second frame", unwritten(log, 7), 4, false},
        {"A without its first frame, then B", unwritten(log, 2), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putInPlace(path, file, c.log);
        const int checks = db::Database::wholeFileChecks();
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(db::Database::wholeFileChecks(), checks);
        EXPECT_EQ(back(*d, "A"), c.a);
        EXPECT_EQ(back(*d, "B"), 0);
        EXPECT_EQ(rows(*d), 300);
        const QStringList kept = d->damagedLogCopies();
        EXPECT_EQ(kept.size(), c.kept ? 2 : 0) << names(kept);
        d.reset();
        expectOnlyTheFileOnceRemoved(path, kept);
    }
}

// A save begun after a long one was rolled back writes its frames over the first of those, whose
// others stay past its end, with this log's salts. A power cut while that save was written leaves
// a frame of it missing (never written, or still the rolled-back frame in its place) while its
// commit is whole, and the rolled-back frames after it: that is the log's last save torn, opened
// as the engine reads it with nothing kept aside. The rolled-back frames do not continue the
// checksum of the save's commit, and hold no commit of their own.
TEST(DbLog, FramesASaveRolledBackLeftPastATornSaveAreNoLaterSave)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    makeFile(path, 300);
    QByteArray rolledBack;
    // Page 1 with the file's number, save A over one page, the long save rolled back, then save T
    // over seven pages of the table.
    leaveAsStopped(path, [&](db::Database& d) {
        d.execute(QStringLiteral("UPDATE t SET txt = 'A' WHERE id = 2"));
        {
            db::Transaction tr(d);
            for (int i = 1000; i < 6000; ++i)
                d.execute(QStringLiteral("INSERT INTO t (id, txt) VALUES (?, ?)"), {i, QStringLiteral("fila %1 ").arg(i).repeated(60)});
        }
        rolledBack = readFile(wal);
        db::Transaction tr(d);
        for (int id : {1, 41, 81, 121, 161, 201, 241}) d.execute(QStringLiteral("UPDATE t SET txt = 'T' WHERE id = ?"), {id});
        tr.commit();
    });
    const QByteArray file = readFile(path), log = readFile(wal);
    ASSERT_EQ(log.size(), rolledBack.size());
    const QList<quint32> heads = commits(log);
    ASSERT_GT(heads.size(), 100);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(heads[k - 1] != 0, k == 1 || k == 2 || k == 9) << "frame " << k;
    for (int k = 10; k <= heads.size(); ++k) ASSERT_EQ(heads[k - 1], 0u) << "frame " << k;
    // Frame `k` of T as the rolled-back save left it.
    const auto notReached = [&](QByteArray l, int k) {
        const qint64 at = LogHeaderBytes + (k - 1) * FrameBytes;
        return l.replace(at, FrameBytes, rolledBack.mid(at, FrameBytes));
    };
    ASSERT_NE(notReached(log, 4), log);

    const struct {
        const char* name;
        QByteArray log;
        int t;
    } cases[] = {
        {"T whole", log, 7},
        {"T without its first frame", unwritten(log, 3), 0},
        {"T with its fourth frame the rolled-back one", notReached(log, 4), 0},
        {"T with its fourth and fifth frames the rolled-back ones", notReached(notReached(log, 4), 5), 0},
        {"T with its first frames the rolled-back ones", notReached(notReached(notReached(log, 3), 4), 5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putInPlace(path, file, c.log);
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(names(d->damagedLogCopies()), "");
        EXPECT_EQ(back(*d, "A"), 1);
        EXPECT_EQ(back(*d, "T"), c.t);
        EXPECT_EQ(rows(*d), 300);
        d.reset();
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Vavazera.mdb")});
    }
}

// The file's own log damaged partway, over a file whose damage the last run met (it is marked so
// the open reads it whole) and which does not read whole: the open puts both back as found and
// asks for the repair, as for the same file without a log. The log is the file's own, not another
// copy's.
TEST(DbLog, ADamagedOwnLogOverAFileThatDoesNotReadWholeAsksForTheRepair)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString wal = path + QStringLiteral("-wal");
    makeFile(path, 2000);
    const qint64 pages = QFileInfo(path).size() / db::Database::kFirstPageSize;
    damage(path, (pages - 2) * db::Database::kFirstPageSize + 300, 64);
    // A save, the damage met (the mark goes into the log), then two saves, each one frame.
    leaveAsStopped(path, [](db::Database& d) {
        d.execute(QStringLiteral("UPDATE t SET txt = 'antes' WHERE id = 1"));
        EXPECT_FALSE(d.checkIntegrity(true));
        d.execute(QStringLiteral("UPDATE t SET txt = 'después' WHERE id = 1"));
        d.execute(QStringLiteral("UPDATE t SET txt = 'después' WHERE id = 2"));
    });
    const QByteArray file = readFile(path);
    const QByteArray log = readFile(wal);
    ASSERT_EQ(commits(log).size(), 5);
    const QByteArray damagedLog = flipFrame(log, 4);
    writeFile(wal, damagedLog);
    db::clearErrors();
    EXPECT_FALSE(db::Database::open(path, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::NeedsRepair);
    EXPECT_EQ(readFile(path), file);
    EXPECT_EQ(readFile(wal), damagedLog);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("Vavazera.mdb"), QStringLiteral("Vavazera.mdb-wal")}));
}

namespace {

// The states a power cut may leave of `writes` writes made since the last sync (two for each frame
// of the log: its header, then its page), each as a text of 1 (reached the disk) and 0: none of
// them or all, each write alone missing, with `twoFrames` each two frames missing, and a few drawn
// at random.
QStringList anyOrder(int writes, bool twoFrames)
{
    const QString all(writes, u'1');
    QStringList states = {QString(writes, u'0'), all};
    for (int i = 0; i < writes; ++i) states << QString(all).replace(i, 1, u'0');
    for (int i = 0; twoFrames && i + 1 < writes; i += 2)
        for (int j = i + 2; j + 1 < writes; j += 2)
            states << QString(all).replace(i, 2, QStringLiteral("00")).replace(j, 2, QStringLiteral("00"));
    std::mt19937 draw(72);
    for (int n = 0; n < 8; ++n) {
        QString state;
        for (int i = 0; i < writes; ++i) state += draw() % 2 ? u'1' : u'0';
        states << state;
    }
    states.removeDuplicates();
    return states;
}

// Opens each state a power cut during a save left of the file at `path` and its log (of anyOrder's;
// with `parts`, only every parts-th from the `part`-th), in a folder of its own: it opens as the
// engine reads the log, without reading the whole file and with no copies kept, with what `check`
// expects.
void expectEveryStateOpensAsTheEngineReadsIt(const testsupport::PowerCut& cut, const QString& path, bool twoFrames,
                                             const std::function<void(db::Database&)>& check, int part = 0, int parts = 1)
{
    const QString wal = path + QStringLiteral("-wal");
    const std::optional<QByteArray> file = cut.kept(path);
    ASSERT_TRUE(file);
    const int writes = cut.unsyncedWrites(wal);
    const QStringList states = anyOrder(writes, twoFrames);
    for (qsizetype n = part; n < states.size(); n += parts) {
        const QString& state = states[n];
        SCOPED_TRACE(("writes reached: " + state).toStdString());
        const std::optional<QByteArray> log = cut.kept(wal, [&](int write) { return state[write] == u'1'; });
        ASSERT_TRUE(log);
        Folder at;
        const QString there = at.file(QStringLiteral("Vavazera.mdb"));
        putInPlace(there, *file, *log);
        const int checks = db::Database::wholeFileChecks();
        auto d = db::Database::open(there, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(db::Database::wholeFileChecks(), checks);
        EXPECT_EQ(d->damagedLogCopies().size(), 0);
        check(*d);
        d.reset();
        EXPECT_EQ(QDir(QFileInfo(there).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Vavazera.mdb")});
    }
}

}  // namespace

// A machine that loses its power while a save is written and synced, before the save is reported,
// keeps every save reported before it: the next start opens as the engine reads the log, with no
// copies kept and without reading the whole file, whichever of the save's writes reached the disk
// and in whatever order. So it does in the first save after a long log was brought in, where the
// log starts over with page 1, after one another reader kept from being brought in, whose log
// ends with page 1 under a new number, and in a save written over the frames of a longer one
// rolled back before it, whose frames stay past its end or where its own did not reach the disk.
// Each situation is a test of its own, in parts where it has many states, each part with its own
// time limit, run beside the others.
struct PowerCutScenario {
    const char* name;
    int parts;  // the tests its states are shared among
    // The saves reported before the one the power cut meets; the rows they leave.
    std::function<qint64(db::Database&, const QString& path)> reported;
    int marked;  // rows marked 'reportado'
    bool twoFrames;  // every two frames missing too (a long log makes each open slower)
    bool rolledBack = false;  // a save rolled back after the reported ones wrote into the log
};
const PowerCutScenario kPowerCutScenarios[] = {
    {"AfterAReportedOne", 1,
     [](db::Database& d, const QString&) {
         d.execute(QStringLiteral("UPDATE t SET txt = 'reportado' WHERE id = 2"));
         return qint64(300);
     },
     1, true},
    {"FirstAfterALongLogWasBroughtIn", 1,
     [](db::Database& d, const QString&) { return untilRenumbered(d, 300, true); }, 0, false},
    {"FirstAfterALongLogAnotherReaderKeptFromBeingBroughtIn", 1,
     [](db::Database& d, const QString& path) {
         insert(d, 500, 1);  // the log begun with the file's number, then the reader
         sqlite3* reader = nullptr;
         EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
         const QByteArray k = Key.toUtf8();
         sqlite3_key(reader, k.constData(), int(k.size()));
         EXPECT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr), SQLITE_OK);
         // All that the reader sees is in the file: the checkpoint the reader holds back has
         // nothing to copy, so it does not sync the log either.
         d.executeScript(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
         const qint64 rows = untilRenumbered(d, 301, false);
         sqlite3_close_v2(reader);
         return rows;
     },
     0, false},
    {"OverTheFramesOfALongerOneRolledBackAfterAReportedOne", 4,
     [](db::Database& d, const QString&) {
         d.execute(QStringLiteral("UPDATE t SET txt = 'reportado' WHERE id = 2"));
         // A small cache, so the rolled-back save writes its pages into the log.
         d.executeScript(QStringLiteral("PRAGMA cache_size = 8"));
         {
             db::Transaction rolledBack(d);
             d.execute(QStringLiteral("UPDATE t SET txt = upper(txt)"));  // every page of the table
         }
         d.executeScript(QStringLiteral("PRAGMA cache_size = -2000"));
         return qint64(300);
     },
     1, true, true},
};

// One test: a scenario and the part of its states.
struct PowerCutPart {
    int scenario;
    int part;
};
std::vector<PowerCutPart> powerCutParts()
{
    std::vector<PowerCutPart> parts;
    for (int s = 0; s < int(std::size(kPowerCutScenarios)); ++s)
        for (int p = 0; p < kPowerCutScenarios[s].parts; ++p) parts.push_back({s, p});
    return parts;
}

class APowerCutDuringASave : public ::testing::TestWithParam<PowerCutPart> {};

TEST_P(APowerCutDuringASave, KeepsTheReportedSavesWithNoCopies)
{
    const QList<int> ids = {1, 41, 81, 121, 161, 201, 241};  // seven pages of the table
    const PowerCutScenario& c = kPowerCutScenarios[GetParam().scenario];
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    makeFile(path, 300);
    testsupport::PowerCut cut(QFileInfo(path).absolutePath());
    qint64 reported = 0;
    {
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        reported = c.reported(*d, path);
        cut.cutAtSync(path + QStringLiteral("-wal"), 2 * ids.size());
        db::Transaction tr(*d);
        for (int id : ids) d->execute(QStringLiteral("UPDATE t SET txt = 'cortado' WHERE id = ?"), {id});
        tr.commit();
    }
    ASSERT_TRUE(cut.cut());
    // The rolled-back save's writes were never synced either.
    if (c.rolledBack) EXPECT_GT(cut.unsyncedWrites(path + QStringLiteral("-wal")), 2 * ids.size() + 20);
    else EXPECT_EQ(cut.unsyncedWrites(path + QStringLiteral("-wal")), 2 * ids.size());
    expectEveryStateOpensAsTheEngineReadsIt(cut, path, c.twoFrames, [&](db::Database& d) {
        EXPECT_EQ(rows(d), reported);
        EXPECT_EQ(scalar(d, QStringLiteral("SELECT count(*) AS n FROM t WHERE txt = 'reportado'")), c.marked);
        const qint64 cutRows = scalar(d, QStringLiteral("SELECT count(*) AS n FROM t WHERE txt = 'cortado'"));
        EXPECT_TRUE(cutRows == 0 || cutRows == ids.size()) << cutRows;
    }, GetParam().part, c.parts);
}

INSTANTIATE_TEST_SUITE_P(DbLog, APowerCutDuringASave, ::testing::ValuesIn(powerCutParts()),
                         [](const ::testing::TestParamInfo<PowerCutPart>& p) {
                             const PowerCutScenario& c = kPowerCutScenarios[p.param.scenario];
                             std::string name = c.name;
                             if (c.parts > 1) name += "Part" + std::to_string(p.param.part + 1) + "Of" + std::to_string(c.parts);
                             return name;
                         });
