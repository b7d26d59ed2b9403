// Opening and keying, the error list, execute's two modes and transactions.

#include "DbTestUtil.h"
#include "support/files.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <cstdlib>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dbtest;

namespace {

const QString Schema = QStringLiteral(
    "CREATE TABLE persona (id INTEGER PRIMARY KEY, nif TEXT UNIQUE, nombre TEXT NOT NULL);"
    "CREATE TABLE cuota (anio INTEGER, cuit INTEGER, monto REAL, PRIMARY KEY (anio, cuit));");

qint64 count(db::Database& d, const QString& table)
{
    auto rs = d.query(QStringLiteral("SELECT count(*) AS n FROM ") + table);
    return rs.integer(QStringLiteral("n"));
}

}  // namespace

TEST(DbOpen, FileIsEncryptedAndReopensWithItsKey)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        ASSERT_TRUE(d);
        d->executeScript(Schema);
        d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"),
                   {qint64(1), QStringLiteral("20123456786"), QStringLiteral("Señor Núñez Ibáñez")});
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_GT(bytes.size(), 0);
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("Ib\xc3\xa1\xc3\xb1" "ez"));
    EXPECT_FALSE(bytes.contains("persona"));

    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    auto rs = d->query(QStringLiteral("SELECT nombre FROM persona WHERE id = ?"), {1});
    EXPECT_EQ(rs.text(QStringLiteral("nombre")), QStringLiteral("Señor Núñez Ibáñez"));
}

// A commit goes to the log beside the file, encrypted like the file and synced before the commit
// returns; the last connection's close folds the log into the file and removes it with its index.
TEST(DbOpen, CommitsGoToAnEncryptedLogThatTheLastCloseFoldsIn)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString name = QStringLiteral("Señora Núñez de Ibáñez");
    {
        auto d = createDb(path);
        ASSERT_TRUE(d);
        d->executeScript(Schema);
    }
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->query(QStringLiteral("PRAGMA journal_mode")).text(QStringLiteral("journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(d->query(QStringLiteral("PRAGMA synchronous")).integer(QStringLiteral("synchronous")), 2);  // FULL
    d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"),
               {qint64(1), QStringLiteral("20123456786"), name});

    const QByteArray log = testsupport::readFile(path + QStringLiteral("-wal"));
    EXPECT_GT(log.size(), 1024);
    for (const QByteArray& plain : {name.toUtf8(), QByteArray("20123456786")}) {
        EXPECT_FALSE(log.contains(plain));
        EXPECT_FALSE(testsupport::readFile(path).contains(plain));
    }
    {
        auto other = db::Database::open(path, Key);  // reads the committed row through the log
        ASSERT_TRUE(other);
        EXPECT_EQ(count(*other, QStringLiteral("persona")), 1);
    }
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));  // `d` still has the file open
    d.reset();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));

    // The file alone holds the row, still encrypted.
    EXPECT_FALSE(testsupport::readFile(path).contains(name.toUtf8()));
    auto again = db::Database::open(path, Key);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->query(QStringLiteral("SELECT nombre FROM persona")).text(QStringLiteral("nombre")), name);
}

TEST(DbOpen, CreateRefusesAnExistingFileAndAnEmptyKey)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("a.mdb"));
    ASSERT_TRUE(createDb(path));
    EXPECT_FALSE(db::Database::create(path, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::CannotOpen);

    const QString plain = dir.file(QStringLiteral("b.mdb"));
    EXPECT_FALSE(db::Database::create(plain, QString()));
    EXPECT_FALSE(QFileInfo::exists(plain));
}

// A new database file is readable and writable by its owner alone whatever the umask, and so are
// the log and index beside it; an existing file keeps its mode through a session.
TEST(DbCreate, ANewFileIsPrivateWhateverTheUmask)
{
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        Folder dir;
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        std::unique_ptr<db::Database> d;
        {
            testsupport::ScopedUmask umask(mask);
            d = db::Database::create(path, Key);
        }
        ASSERT_TRUE(d);
        d->executeScript(Schema);
        d->execute(QStringLiteral("INSERT INTO persona (id, nombre) VALUES (1, 'a')"));
        EXPECT_EQ(testsupport::modeOf(path), 0600);
        EXPECT_EQ(testsupport::modeOf(path + QStringLiteral("-wal")), 0600);
        EXPECT_EQ(testsupport::modeOf(path + QStringLiteral("-shm")), 0600);
    }
    Folder dir;
    const QString shared = dir.file(QStringLiteral("compartida.mdb"));
    {
        auto d = createDb(shared);
        ASSERT_TRUE(d);
        d->executeScript(Schema);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0660), 0);
    {
        auto d = db::Database::open(shared, Key);
        ASSERT_TRUE(d);
        d->execute(QStringLiteral("INSERT INTO persona (id, nombre) VALUES (2, 'b')"));
    }
    EXPECT_EQ(testsupport::modeOf(shared), 0660);
}

// Every way an open can fail, and the number it must give. A wrong key must never look like a
// damaged file (1034 would start a repair).
TEST(DbOpen, FailuresGiveTheirNumbers)
{
    Folder dir;
    const QString good = dir.file(QStringLiteral("good.mdb"));
    {
        auto d = createDb(good);
        d->executeScript(Schema);
    }
    const QString empty = dir.file(QStringLiteral("empty.mdb"));
    { QFile f(empty); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    const QString plain = dir.file(QStringLiteral("plain.mdb"));
    {
        // An ordinary unencrypted SQLite file.
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray page(1024, '\0');
        page.replace(0, 16, QByteArray("SQLite format 3\0", 16));
        f.write(page);
    }
    const QString junk = dir.file(QStringLiteral("junk.mdb"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes;
        for (int i = 0; i < 8192; ++i) bytes.append(char((i * 7919) % 251));
        f.write(bytes);
    }

    struct Case {
        const char* name;
        QString path;
        QString key;
        int number;
    };
    const Case cases[] = {
        {"wrong key", good, QStringLiteral("otra-clave"), db::err::NotADatabase},
        {"empty key", good, QString(), db::err::NotADatabase},
        {"missing file", dir.file(QStringLiteral("nada.mdb")), Key, db::err::CannotOpen},
        {"zero-byte file", empty, Key, db::err::CannotOpen},
        {"plain SQLite file", plain, Key, db::err::NotADatabase},
        {"not a database", junk, Key, db::err::NotADatabase},
        {"a folder", dir.file(QString()), Key, db::err::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::clearErrors();
        EXPECT_FALSE(db::Database::open(c.path, c.key));
        ASSERT_EQ(db::errors().size(), 1);
        EXPECT_EQ(db::errors().first().number, c.number);
        EXPECT_EQ(db::currentError().number, c.number);
        EXPECT_FALSE(db::errors().first().description.isEmpty());
        if (!c.key.isEmpty()) {
            EXPECT_FALSE(db::errors().first().description.contains(c.key));
        }
    }
    EXPECT_EQ(QFileInfo(empty).size(), 0);  // not turned into a database
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("nada.mdb"))));
}

TEST(DbOpen, DamagedLaterPageGivesNeedsRepair)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT)"));
        db::Transaction tr(*d);
        for (int i = 0; i < 2000; ++i)
            d->execute(QStringLiteral("INSERT INTO t (txt) VALUES (?)"), {QStringLiteral("fila %1 ").arg(i).repeated(4)});
        tr.commit();
    }
    const qint64 pages = QFileInfo(path).size() / 1024;
    ASSERT_GT(pages, 20);
    // A connection already open when the page goes bad meets the damage when it reads the page.
    auto open = db::Database::open(path, Key);
    ASSERT_TRUE(open);
    open->executeScript(QStringLiteral("PRAGMA cache_size = 5"));
    damage(path, (pages / 2) * 1024 + 300, 64);
    try {
        open->query(QStringLiteral("SELECT * FROM t"));
        ADD_FAILURE() << "the damaged page was read";
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error().number, db::err::NeedsRepair);
    }
    EXPECT_FALSE(open->checkIntegrity(true));
    open.reset();

    db::clearErrors();
    EXPECT_FALSE(db::Database::open(path, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::NeedsRepair);
    // The same file with a wrong key is still a wrong key, not a damaged file.
    EXPECT_FALSE(db::Database::open(path, QStringLiteral("otra")));
    EXPECT_EQ(lastErrorNumber(), db::err::NotADatabase);
}

// The open reads the whole file only when the last run met damage, or did not close it and left no
// log of its own beside it.
TEST(DbOpen, WholeFileIsReadOnlyAfterAnUncleanStopOrDamage)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT)"));
        db::Transaction tr(*d);
        for (int i = 0; i < 2000; ++i)
            d->execute(QStringLiteral("INSERT INTO t (txt) VALUES (?)"), {QStringLiteral("fila %1 ").arg(i).repeated(4)});
        tr.commit();
    }
    // A clean file, closed cleanly: no whole-file read. The mark is set by the first write and
    // cleared by the close.
    const int before = db::Database::wholeFileChecks();
    auto mark = [](db::Database& d) {
        return d.query(QStringLiteral("PRAGMA application_id")).integer(QStringLiteral("application_id")) & db::Database::InUseMark;
    };
    for (int i = 0; i < 2; ++i) {
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        EXPECT_EQ(mark(*d), 0);
        d->execute(QStringLiteral("UPDATE t SET txt = txt WHERE id = 1"));
        EXPECT_EQ(mark(*d), db::Database::InUseMark);
    }
    EXPECT_EQ(db::Database::wholeFileChecks(), before);

    // Left in use without its log, with a damaged page far from the start: found at the open.
    const qint64 pages = QFileInfo(path).size() / 1024;
    leaveInUse(path);
    damage(path, (pages - 2) * 1024 + 300, 64);
    db::clearErrors();
    EXPECT_FALSE(db::Database::open(path, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::NeedsRepair);
    EXPECT_EQ(db::Database::wholeFileChecks(), before + 1);

    // The same damage in a file that was closed cleanly: the open reads the first pages only, and
    // the statement that reads the damaged page reports it; the next open then finds it.
    const QString clean = dir.file(QStringLiteral("limpio.mdb"));
    {
        auto d = createDb(clean);
        d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT)"));
        db::Transaction tr(*d);
        for (int i = 0; i < 2000; ++i)
            d->execute(QStringLiteral("INSERT INTO t (txt) VALUES (?)"), {QStringLiteral("fila %1 ").arg(i).repeated(4)});
        tr.commit();
    }
    damage(clean, (pages - 2) * 1024 + 300, 64);
    {
        auto d = db::Database::open(clean, Key);
        ASSERT_TRUE(d);
        EXPECT_EQ(db::Database::wholeFileChecks(), before + 1);
        EXPECT_EQ(d->query(QStringLiteral("SELECT txt FROM t WHERE id = 1")).text(QStringLiteral("txt")), QStringLiteral("fila 0 ").repeated(4));
        try {
            d->query(QStringLiteral("SELECT * FROM t"));
            ADD_FAILURE() << "the damaged page was read";
        } catch (const db::Exception& e) {
            EXPECT_EQ(e.error().number, db::err::NeedsRepair);
            EXPECT_EQ(e.error().description, QStringLiteral("La base de datos está dañada y debe repararse"));
        }
    }
    EXPECT_FALSE(db::Database::open(clean, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::NeedsRepair);
    EXPECT_EQ(db::Database::wholeFileChecks(), before + 2);
}

// A connection still open in a program-wide variable when the program ends is closed cleanly by
// the layer before the cipher library tears itself down: the program ends well and the mark its
// write set is cleared, so the next open reads no more than the first pages. The program is this
// test program started anew, so its variable is built before the cipher library is set up, as the
// program's own session is.
static std::unique_ptr<db::Database> g_leftOpen;

TEST(DbOpen, AConnectionLeftOpenAtTheEndOfTheProgramIsClosedCleanly)
{
    const QByteArray inChild = qgetenv("VZ_DB_LEFT_OPEN");
    if (!inChild.isEmpty()) {
        g_leftOpen = db::Database::open(QFile::decodeName(inChild), Key);
        if (!g_leftOpen) ::_exit(2);
        g_leftOpen->execute(QStringLiteral("INSERT INTO t (id) VALUES (1)"));
        std::exit(0);  // the program's end: its exit handlers, then its program-wide variables
    }
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)"));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("VZ_DB_LEFT_OPEN", QFile::encodeName(path).constData(), 1);
        const char* argv[] = {"tests_platform_db", "--gtest_filter=DbOpen.AConnectionLeftOpenAtTheEndOfTheProgramIsClosedCleanly",
                              nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    const int before = db::Database::wholeFileChecks();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_EQ(db::Database::wholeFileChecks(), before);
    EXPECT_EQ(count(*d, QStringLiteral("t")), 1);
}

// Engine failures map onto our numbers, and no description carries SQL text or values.
TEST(DbExecute, FailuresMapToNumbersWithoutSqlOrValues)
{
    Folder dir;
    auto d = createDb(dir.file(QStringLiteral("a.mdb")));
    d->executeScript(Schema);
    d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"),
               {1, QStringLiteral("nif-secreto-1"), QStringLiteral("Valor Privado")});
    d->execute(QStringLiteral("INSERT INTO cuota VALUES (?, ?, ?)"), {2024, qint64(20123456786), 10.5});

    struct Case {
        const char* name;
        QString sql;
        QList<QVariant> params;
        int number;
    };
    const QList<Case> cases = {
        {"duplicate integer key", QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"),
         {1, QStringLiteral("nif-secreto-2"), QStringLiteral("Valor Privado")}, db::err::DuplicateKey},
        {"duplicate unique column", QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"),
         {2, QStringLiteral("nif-secreto-1"), QStringLiteral("Valor Privado")}, db::err::DuplicateKey},
        {"duplicate composite key", QStringLiteral("INSERT INTO cuota VALUES (?, ?, ?)"),
         {2024, qint64(20123456786), 99.25}, db::err::DuplicateKey},
        {"not null", QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"),
         {3, QStringLiteral("nif-secreto-3"), QVariant()}, db::err::RequiredValue},
        {"syntax", QStringLiteral("INSERT INTO persona VALUE ('Valor Privado')"), {}, db::err::Syntax},
        {"unknown table", QStringLiteral("SELECT * FROM no_existe WHERE x = 'Valor Privado'"), {}, db::err::Syntax},
        {"two statements", QStringLiteral("DELETE FROM persona; DROP TABLE persona"), {}, db::err::Syntax},
        {"too few values", QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"),
         {4, QStringLiteral("x")}, db::err::Syntax},
        {"text into an integer key", QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"),
         {QStringLiteral("Valor Privado"), QStringLiteral("n5"), QStringLiteral("n")}, db::err::TypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::clearErrors();
        try {
            d->execute(c.sql, c.params);
            ADD_FAILURE() << "no exception";
        } catch (const db::Exception& e) {
            EXPECT_EQ(e.error().number, c.number);
            const QString text = e.error().description + QString::fromUtf8(e.what());
            for (const char* secret : {"INSERT", "SELECT", "DROP", "VALUE", "Valor Privado", "nif-secreto", "20123456786", "99.25"})
                EXPECT_FALSE(text.contains(QLatin1String(secret), Qt::CaseInsensitive)) << secret << ": " << text.toStdString();
        }
        ASSERT_EQ(db::errors().size(), 1);
        EXPECT_EQ(db::errors().first().number, c.number);
        EXPECT_EQ(db::currentError().number, c.number);
    }
    EXPECT_EQ(count(*d, QStringLiteral("persona")), 1);  // the second statement never ran
    // The duplicate key names the key's columns so the user can tell which.
    try {
        d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)"), {9, QStringLiteral("nif-secreto-1"), QStringLiteral("x")});
    } catch (const db::Exception& e) {
        EXPECT_TRUE(e.error().description.contains(QLatin1String("persona.nif"))) << e.what();
    }
}

TEST(DbExecute, IgnoreSwallowsButReportsARolledBackTransaction)
{
    Folder dir;
    auto d = createDb(dir.file(QStringLiteral("a.mdb")));
    d->executeScript(Schema);
    d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (1, 'a', 'a')"));

    db::clearErrors();
    db::setCurrentError({42, QStringLiteral("anterior")});
    EXPECT_FALSE(d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (1, 'b', 'b')"), {}, db::OnError::Ignore));
    EXPECT_EQ(lastErrorNumber(), db::err::DuplicateKey);  // in the list ...
    EXPECT_EQ(db::currentError().number, 42);              // ... but not raised
    EXPECT_TRUE(d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (2, 'b', 'b')"), {}, db::OnError::Ignore));

    // Inside a transaction a plain failure is still swallowed and the transaction goes on.
    d->beginTrans();
    d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (3, 'c', 'c')"));
    EXPECT_FALSE(d->execute(QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (3, 'x', 'x')"), {}, db::OnError::Ignore));
    EXPECT_TRUE(d->inTransaction());

    // A failure that made the engine roll the whole transaction back is raised even so.
    try {
        d->execute(QStringLiteral("INSERT OR ROLLBACK INTO persona (id, nif, nombre) VALUES (1, 'z', 'z')"), {}, db::OnError::Ignore);
        ADD_FAILURE() << "the rolled-back transaction was swallowed";
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error().number, db::err::DuplicateKey);
    }
    EXPECT_FALSE(d->inTransaction());
    EXPECT_EQ(db::currentError().number, db::err::DuplicateKey);
    // The caller's own rollback is then accepted and the error list keeps the real cause.
    EXPECT_NO_THROW(d->rollback());
    EXPECT_EQ(lastErrorNumber(), db::err::DuplicateKey);
    EXPECT_EQ(count(*d, QStringLiteral("persona")), 2);  // row 3 went with the transaction
    // A second rollback is an error again.
    EXPECT_THROW(d->rollback(), db::Exception);
    EXPECT_EQ(lastErrorNumber(), db::err::Transaction);
}

TEST(DbTransaction, RollbackCommitAndNesting)
{
    Folder dir;
    auto d = createDb(dir.file(QStringLiteral("a.mdb")));
    d->executeScript(Schema);
    const QString insert = QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)");

    d->beginTrans();
    d->execute(insert, {1, QStringLiteral("a"), QStringLiteral("a")});
    EXPECT_TRUE(d->inTransaction());
    EXPECT_THROW(d->beginTrans(), db::Exception);  // never nested
    EXPECT_EQ(lastErrorNumber(), db::err::Transaction);
    d->rollback();
    EXPECT_FALSE(d->inTransaction());
    EXPECT_EQ(count(*d, QStringLiteral("persona")), 0);

    EXPECT_THROW(d->commitTrans(), db::Exception);
    EXPECT_EQ(lastErrorNumber(), db::err::Transaction);
    EXPECT_THROW(d->rollback(), db::Exception);

    {
        db::Transaction tr(*d);
        d->execute(insert, {1, QStringLiteral("a"), QStringLiteral("a")});
    }  // destroyed uncommitted
    EXPECT_EQ(count(*d, QStringLiteral("persona")), 0);
    {
        db::Transaction tr(*d);
        d->execute(insert, {1, QStringLiteral("a"), QStringLiteral("a")});
        d->execute(insert, {2, QStringLiteral("b"), QStringLiteral("b")});
        tr.commit();
    }
    EXPECT_EQ(count(*d, QStringLiteral("persona")), 2);

    // A failed save inside a transaction leaves the database as it was.
    try {
        db::Transaction tr(*d);
        d->execute(insert, {3, QStringLiteral("c"), QStringLiteral("c")});
        d->execute(insert, {1, QStringLiteral("d"), QStringLiteral("d")});
        tr.commit();
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error().number, db::err::DuplicateKey);
    }
    EXPECT_EQ(count(*d, QStringLiteral("persona")), 2);
    EXPECT_FALSE(d->inTransaction());
}

// A file with the schema, open on two connections.
struct DosConexiones {
    Folder dir;
    std::unique_ptr<db::Database> d, otra;
    DosConexiones()
    {
        const QString path = dir.file(QStringLiteral("a.mdb"));
        d = createDb(path);
        d->executeScript(Schema);
        otra = db::Database::open(path, Key);
    }
};

// A read group reads the file as it was at its first read, until it ends, and only then: a write,
// a transaction or its end ends it, and inside it the connection behaves as without it.
TEST(DbReadGroup, ReadsOneSnapshotFromItsFirstReadToItsEnd)
{
    DosConexiones c;
    ASSERT_TRUE(c.otra);
    auto& d = c.d;
    auto& otra = c.otra;
    // Another connection commits a row: `d` sees it exactly when it reads the file as it is now.
    qint64 written = 0;
    const auto fresh = [&] {
        otra->execute(QStringLiteral("INSERT INTO cuota VALUES (?, 1, 0)"), {++written});
        return count(*d, QStringLiteral("cuota")) == written;
    };
    const QString insert = QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)");

    {
        db::ReadGroup g(*d);
        EXPECT_TRUE(fresh());  // nothing held before the first read
        EXPECT_EQ(count(*d, QStringLiteral("persona")), 0);
        EXPECT_FALSE(fresh());
        EXPECT_FALSE(d->inTransaction());
        EXPECT_THROW(d->commitTrans(), db::Exception);  // still no transaction to commit
        EXPECT_EQ(lastErrorNumber(), db::err::Transaction);
    }
    EXPECT_TRUE(fresh());

    {
        db::ReadGroup g(*d);
        EXPECT_EQ(count(*d, QStringLiteral("persona")), 0);
        d->execute(insert, {1, QStringLiteral("a"), QStringLiteral("a")});  // ends the group, committed at once
        EXPECT_TRUE(fresh());
        EXPECT_EQ(count(*otra, QStringLiteral("persona")), 1);
        EXPECT_THROW(d->query(QStringLiteral("SELECT * FROM falta")), db::Exception);
        EXPECT_EQ(lastErrorNumber(), db::err::Syntax);
    }
    {
        db::ReadGroup g(*d);
        EXPECT_EQ(count(*d, QStringLiteral("persona")), 1);
        {
            db::Transaction t(*d);  // ends the group and begins as usual
            d->execute(insert, {2, QStringLiteral("b"), QStringLiteral("b")});
            EXPECT_TRUE(d->inTransaction());
        }  // rolled back
        db::Transaction t(*d);
        d->execute(insert, {3, QStringLiteral("c"), QStringLiteral("c")});
        t.commit();
    }
    EXPECT_EQ(count(*otra, QStringLiteral("persona")), 2);
    EXPECT_TRUE(fresh());

    // Inside a transaction it does nothing: the transaction goes on.
    d->beginTrans();
    { db::ReadGroup g(*d); EXPECT_EQ(count(*d, QStringLiteral("persona")), 2); }
    EXPECT_TRUE(d->inTransaction());
    d->execute(insert, {4, QStringLiteral("d"), QStringLiteral("d")});
    d->rollback();
    EXPECT_EQ(count(*d, QStringLiteral("persona")), 2);
    EXPECT_TRUE(fresh());
}

// A group for a step that writes after its reads holds the write lock from its start, and the
// transaction begun inside takes it over: reads and writes commit (or roll back) together. Ended
// without one it writes nothing; with another writer holding the lock it is a plain group.
TEST(DbReadGroup, AGroupForAWriteIsTheTransactionItsStepBegins)
{
    DosConexiones c;
    ASSERT_TRUE(c.otra);
    auto& d = c.d;
    auto& otra = c.otra;
    sqlite3_busy_timeout(otra->handle(), 0);  // a write of the other finds the lock held at once
    const QString insert = QStringLiteral("INSERT INTO persona (id, nif, nombre) VALUES (?, ?, ?)");
    const auto otraEscribe = [&] {
        return otra->execute(QStringLiteral("INSERT INTO cuota VALUES (?, 1, 0)"), {qint64(count(*otra, QStringLiteral("cuota")) + 1)},
                             db::OnError::Ignore);
    };

    {
        db::ReadGroup g(*d, db::ReadGroup::Writes);
        EXPECT_EQ(count(*d, QStringLiteral("persona")), 0);
        EXPECT_FALSE(d->inTransaction());
        EXPECT_FALSE(otraEscribe());  // the lock is held from the start
        EXPECT_EQ(count(*otra, QStringLiteral("persona")), 0);  // reading is never held up
        db::Transaction t(*d);
        EXPECT_TRUE(d->inTransaction());
        d->execute(insert, {1, QStringLiteral("a"), QStringLiteral("a")});
        EXPECT_EQ(count(*otra, QStringLiteral("persona")), 0);
        t.commit();
        EXPECT_FALSE(d->inTransaction());
    }
    EXPECT_EQ(count(*otra, QStringLiteral("persona")), 1);
    EXPECT_TRUE(otraEscribe());

    {
        db::ReadGroup g(*d, db::ReadGroup::Writes);
        db::Transaction t(*d);
        d->execute(insert, {2, QStringLiteral("b"), QStringLiteral("b")});
    }  // rolled back with its reads
    { db::ReadGroup g(*d, db::ReadGroup::Writes); EXPECT_EQ(count(*d, QStringLiteral("persona")), 1); }
    EXPECT_FALSE(d->inTransaction());
    EXPECT_TRUE(otraEscribe());

    // Another writer holds the lock: a plain group, which leaves the lock to the others, and the
    // transaction begins as usual.
    otra->beginTrans();
    ASSERT_TRUE(otraEscribe());
    {
        db::ReadGroup g(*d, db::ReadGroup::Writes);
        EXPECT_EQ(count(*d, QStringLiteral("persona")), 1);
        otra->commitTrans();
        EXPECT_TRUE(otraEscribe());
        db::Transaction t(*d);
        d->execute(insert, {3, QStringLiteral("c"), QStringLiteral("c")});
        t.commit();
    }
    EXPECT_EQ(count(*otra, QStringLiteral("persona")), 2);
}

TEST(DbExecute, StatementCacheKeepsWorkingPastItsSize)
{
    Folder dir;
    auto d = createDb(dir.file(QStringLiteral("a.mdb")));
    d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER)"));
    // One literal, run before and after the statements that push it out of the cache.
    const auto contar = [&d] { return d->query(QStringLiteral("SELECT count(*) AS n FROM t")).integer(QStringLiteral("n")); };
    EXPECT_EQ(contar(), 0);
    db::Transaction tr(*d);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 150; ++i)
            d->execute(QStringLiteral("INSERT OR REPLACE INTO t (id, v) VALUES (%1, ?)").arg(i), {i * 10 + round});
        EXPECT_EQ(contar(), 150);
    }
    tr.commit();
    EXPECT_EQ(d->rowsAffected(), 1);
    EXPECT_EQ(d->lastInsertId(), 149);
    auto rs = d->query(QStringLiteral("SELECT sum(v) AS s, count(*) AS n FROM t"));
    EXPECT_EQ(rs.integer(QStringLiteral("n")), 150);
    EXPECT_EQ(rs.integer(QStringLiteral("s")), 10 * (149 * 150 / 2) + 150);
    // Texts that stay where they are, more of them than the slots that find a text by its place,
    // run in turns: each still finds its own statement, also after others took its slots.
    QStringList textos;
    for (int i = 0; i < 1200; ++i) textos << QStringLiteral("SELECT v + %1 AS w FROM t WHERE id = ?").arg(i);
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (int i = vuelta; i < textos.size(); i += 7)
            ASSERT_EQ(d->query(textos.at(i), {i % 150}).integer(QStringLiteral("w")), (i % 150) * 10 + 1 + i) << i;
    // A table dropped and made again under the same statement text.
    d->executeScript(QStringLiteral("DROP TABLE t; CREATE TABLE t (v INTEGER, id INTEGER PRIMARY KEY)"));
    d->execute(QStringLiteral("INSERT OR REPLACE INTO t (id, v) VALUES (0, ?)"), {7});
    EXPECT_EQ(d->query(QStringLiteral("SELECT v FROM t")).integer(QStringLiteral("V")), 7);
}

TEST(DbAttach, KeyIsBoundAndAliasChecked)
{
    Folder dir;
    const QString other = dir.file(QStringLiteral("otra base.mdb"));
    const QString otherKey = QStringLiteral("cl'ave \" ; DROP");
    {
        auto o = createDb(other, otherKey);
        o->executeScript(QStringLiteral("CREATE TABLE u (cuit INTEGER, nombre TEXT)"));
        o->execute(QStringLiteral("INSERT INTO u VALUES (?, ?)"), {qint64(30500010912), QStringLiteral("Importada")});
    }
    auto d = createDb(dir.file(QStringLiteral("a.mdb")));
    d->attach(other, QStringLiteral("imp"), otherKey);
    auto rs = d->query(QStringLiteral("SELECT cuit, nombre FROM imp.u"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.integer(QStringLiteral("cuit")), 30500010912);
    d->detach(QStringLiteral("imp"));
    EXPECT_THROW(d->query(QStringLiteral("SELECT * FROM imp.u")), db::Exception);

    struct Case {
        const char* name;
        QString path, alias, key;
        int number;
    };
    const Case cases[] = {
        {"wrong key", other, QStringLiteral("imp"), Key, db::err::NotADatabase},
        {"empty key", other, QStringLiteral("imp"), QString(), db::err::NotADatabase},
        {"bad alias", other, QStringLiteral("imp; DROP TABLE u"), otherKey, db::err::Syntax},
        {"missing file", dir.file(QStringLiteral("nada.mdb")), QStringLiteral("imp"), otherKey, db::err::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            d->attach(c.path, c.alias, c.key);
            ADD_FAILURE() << "attached";
        } catch (const db::Exception& e) {
            EXPECT_EQ(e.error().number, c.number);
            EXPECT_FALSE(e.error().description.contains(otherKey));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("nada.mdb"))));
    EXPECT_THROW(d->query(QStringLiteral("SELECT * FROM imp.u")), db::Exception);  // nothing stayed attached
}

// A long step reports how far it went: the bytes it read from the file, counted while the scope
// lives (a quick check reads every page once), and the callback hears at least its start.
TEST(DbProgress, AScopeCountsTheBytesTheStepReads)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        ASSERT_TRUE(d);
        d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT); CREATE INDEX t_txt ON t (txt);"));
        db::Transaction tr(*d);
        for (int i = 0; i < 3000; ++i)
            d->execute(QStringLiteral("INSERT INTO t (txt) VALUES (?)"), {QStringLiteral("fila %1 ").arg(i).repeated(8)});
        tr.commit();
    }
    const qint64 size = QFileInfo(path).size();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    QList<int> heard;
    {
        db::ProgressScope scope(*d, size, [&](int p) { heard << p; });
        d->executeScript(QStringLiteral("PRAGMA cache_size = 10"));
        EXPECT_TRUE(d->checkIntegrity(true));
        EXPECT_GE(scope.bytesRead(), size * 9 / 10);
        EXPECT_LE(scope.bytesRead(), size * 11 / 10);
    }
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.first(), 0);
    for (int p : heard) EXPECT_TRUE(p >= 0 && p <= 99) << p;

    // The checks take their own callback; the scope is gone afterwards and the file reads on.
    heard.clear();
    EXPECT_TRUE(d->checkIntegrity(false, [&](int p) { heard << p; }));
    EXPECT_EQ(heard.value(0), 0);
    EXPECT_EQ(d->query(QStringLiteral("SELECT count(*) AS n FROM t")).integer(QStringLiteral("n")), 3000);
}
