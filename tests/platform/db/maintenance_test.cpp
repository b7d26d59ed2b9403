// Compaction, repair, and a writer killed in the middle of a transaction.

#include "DbTestUtil.h"
#include "platform/db/Pages.h"
#include "support/files.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dbtest;

namespace {

QString rowText(int id) { return QStringLiteral("registro %1 ").arg(id).repeated(5); }

// A file with `rows` rows in an AUTOINCREMENT table with an index, and a user_version.
void fill(const QString& path, int rows)
{
    auto d = createDb(path);
    ASSERT_TRUE(d);
    d->executeScript(QStringLiteral(
        "CREATE TABLE CNV_PadronRpt (Prp_i_NumRep INTEGER PRIMARY KEY AUTOINCREMENT, Prp_vc_Texto TEXT COLLATE ES);"
        "CREATE INDEX rpt_texto ON CNV_PadronRpt (Prp_vc_Texto);"
        "CREATE TABLE CNV_Jurisdiccion (jur_i_jurisdiccionid INTEGER PRIMARY KEY, jur_vc_descripcion TEXT COLLATE ES);"
        "PRAGMA user_version = 3;"));
    db::Transaction tr(*d);
    for (int i = 1; i <= rows; ++i)
        d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES (?)"), {rowText(i)});
    for (int j = 901; j <= 924; ++j)
        d->execute(QStringLiteral("INSERT INTO CNV_Jurisdiccion VALUES (?, ?)"), {j, QStringLiteral("Jurisdicción %1").arg(j)});
    tr.commit();
}

qint64 scalar(db::Database& d, const QString& sql)
{
    const db::Recordset rs = d.query(sql);
    return rs.integer(rs.fieldName(0));
}

// The rows of CNV_PadronRpt whose text is not the one fill() gave their number.
int wrongTexts(db::Database& d)
{
    int wrong = 0;
    for (auto rs = d.query(QStringLiteral("SELECT * FROM CNV_PadronRpt")); !rs.eof(); rs.moveNext())
        wrong += rs.text(QStringLiteral("prp_vc_texto")) != rowText(int(rs.integer(QStringLiteral("prp_i_numrep"))));
    return wrong;
}

}  // namespace

TEST(DbCompact, KeepsDataKeyAndCounters)
{
    Folder dir;
    const QString source = dir.file(QStringLiteral("Vavazera.mdb"));
    const QString target = dir.file(QStringLiteral("ViverevaDar.mdb"));
    fill(source, 3000);
    {
        auto d = db::Database::open(source, Key);
        d->execute(QStringLiteral("DELETE FROM CNV_PadronRpt WHERE Prp_i_NumRep > 100"));
    }
    const QByteArray before = testsupport::readFile(source);

    ASSERT_TRUE(db::Database::compact(source, target, Key)) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(testsupport::readFile(source), before);  // the source is only read
    EXPECT_LT(QFileInfo(target).size(), QFileInfo(source).size());
    EXPECT_FALSE(testsupport::readFile(target).startsWith("SQLite format 3"));

    auto c = db::Database::open(target, Key);
    ASSERT_TRUE(c);
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 100);
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT count(*) FROM cnv_jurisdiccion")), 24);
    EXPECT_EQ(c->query(QStringLiteral("SELECT Prp_vc_Texto FROM CNV_PadronRpt WHERE Prp_i_NumRep = 77")).text(QStringLiteral("prp_vc_texto")), rowText(77));
    EXPECT_EQ(scalar(*c, QStringLiteral("PRAGMA user_version")), 3);
    EXPECT_TRUE(c->checkIntegrity(false));
    // A report number is never given twice, even after compaction.
    c->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES ('x')"));
    EXPECT_EQ(c->lastInsertId(), 3001);
    c.reset();
    EXPECT_FALSE(db::Database::open(target, QStringLiteral("otra")));
}

TEST(DbCompact, FailuresLeaveNoTarget)
{
    Folder dir;
    const QString source = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(source, 10);
    const QByteArray before = testsupport::readFile(source);

    const QString target = dir.file(QStringLiteral("ViverevaDar.mdb"));
    EXPECT_FALSE(db::Database::compact(source, target, QStringLiteral("otra")));
    EXPECT_EQ(lastErrorNumber(), db::err::NotADatabase);
    EXPECT_FALSE(QFileInfo::exists(target));

    const QString nowhere = dir.file(QStringLiteral("no-existe/ViverevaDar.mdb"));
    EXPECT_FALSE(db::Database::compact(source, nowhere, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::CannotOpen);
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    {  // an existing target is left alone
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    EXPECT_FALSE(db::Database::compact(source, target, Key));
    EXPECT_EQ(testsupport::readFile(target), QByteArray("viejo"));
    EXPECT_EQ(testsupport::readFile(source), before);
    EXPECT_FALSE(db::Database::compact(source, target, QString()));  // never an unkeyed copy
}

TEST(DbRepair, SoundFileIsLeftAsItIs)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(path, 50);
    const QByteArray before = testsupport::readFile(path);
    EXPECT_TRUE(db::Database::repair(path, Key));
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged")));
}

TEST(DbRepair, SalvagesEveryReadableRow)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    const int rows = 3000;
    fill(path, rows);
    leaveInUse(path);  // so the open reads the whole file
    const qint64 pages = QFileInfo(path).size() / 1024;
    damage(path, (pages / 2) * 1024 + 100, 200);
    damage(path, (pages * 3 / 4) * 1024 + 100, 200);
    ASSERT_FALSE(db::Database::open(path, Key));
    ASSERT_EQ(lastErrorNumber(), db::err::NeedsRepair);
    const QByteArray damaged = testsupport::readFile(path);  // its log brought in by that open's close
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));

    // Not with a wrong key: that is no repair case and the file stays as it is.
    EXPECT_FALSE(db::Database::repair(path, QStringLiteral("otra")));
    EXPECT_EQ(lastErrorNumber(), db::err::NotADatabase);
    EXPECT_EQ(testsupport::readFile(path), damaged);

    ASSERT_TRUE(db::Database::repair(path, Key)) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".damaged")), damaged);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".reparando")));

    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->checkIntegrity(false));
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion")), 24);
    EXPECT_EQ(scalar(*d, QStringLiteral("PRAGMA user_version")), 3);
    // Only the rows of the two damaged pages (a few dozen) are lost, and every kept row is intact.
    const qint64 kept = scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt"));
    EXPECT_LT(kept, rows);
    EXPECT_GT(kept, rows - 100);
    int checked = 0;
    for (auto rs = d->query(QStringLiteral("SELECT * FROM CNV_PadronRpt")); !rs.eof(); rs.moveNext(), ++checked)
        ASSERT_EQ(rs.text(QStringLiteral("prp_vc_texto")), rowText(int(rs.integer(QStringLiteral("prp_i_numrep")))));
    EXPECT_EQ(checked, kept);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT max(Prp_i_NumRep) FROM CNV_PadronRpt")), rows);  // rows after the damage are there
    d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES ('nuevo')"));
    EXPECT_EQ(d->lastInsertId(), rows + 1);
    d.reset();

    // A second repair of a damaged file keeps the first damaged copy too.
    damage(path, (QFileInfo(path).size() / 1024 / 2) * 1024 + 100, 200);
    ASSERT_TRUE(db::Database::repair(path, Key));
    EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".damaged")), damaged);
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".damaged.2")));
    EXPECT_TRUE(db::Database::open(path, Key));
}

// A file left by a program that stopped, with its last commits only in the log beside it and a
// damaged page in the file: the repair salvages the logged rows as well, and no log is left beside
// the new file.
TEST(DbRepair, SalvagesTheRowsOfTheLogLeftBesideTheFile)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(path, 3000);
    leaveAsStopped(path, [](db::Database& d) {
        db::Transaction t(d);
        for (int i = 0; i < 50; ++i)
            d.execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES ('del registro')"));
        t.commit();
    });
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    damage(path, (QFileInfo(path).size() / 1024 / 2) * 1024 + 100, 200);

    ASSERT_TRUE(db::Database::repair(path, Key)) << db::errors().value(0).description.toStdString();
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".damaged")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->checkIntegrity(false));
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt WHERE Prp_vc_Texto = 'del registro'")), 50);
    EXPECT_LT(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 3050);  // the damaged page's rows are gone
}

// A writer killed in the middle of a long transaction, its pages already written out (into the
// log, or into the file of an older installation that still keeps a rollback journal): the next
// open drops the transaction, and an older file is converted to the log once it is rolled back.
TEST(DbCrash, KilledWriterLeavesNoneOfItsRows)
{
    const struct {
        const char* name;
        bool older;          // a file of an older installation, written by its own (bare) program
        const char* grown;   // where its pages went: the log, or the file itself
        const char* left;    // what it leaves beside the file for the next open
    } cases[] = {{"log", false, "-wal", "-wal"}, {"older file with a rollback journal", true, "", "-journal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        {
            auto d = createDb(path);
            d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT)"));
            for (int i = 0; i < 10; ++i) d->execute(QStringLiteral("INSERT INTO t (txt) VALUES (?)"), {QStringLiteral("base")});
            if (c.older) d->executeScript(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            try {
                std::unique_ptr<db::Database> d;
                sqlite3* h = nullptr;
                if (c.older) {
                    const QByteArray k = Key.toUtf8();
                    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
                        || sqlite3_key(h, k.constData(), int(k.size())) != SQLITE_OK)
                        _exit(2);
                } else {
                    d = db::Database::open(path, Key);
                    if (!d) _exit(2);
                    h = d->handle();
                }
                // Pages reach the disk before the commit.
                if (sqlite3_exec(h, "PRAGMA cache_size = 20; BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(h, "INSERT INTO t (txt) VALUES (?)", -1, &st, nullptr);
                const QByteArray text(200, 'x');
                for (int i = 0;; ++i) {
                    sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_STATIC);
                    if (sqlite3_step(st) != SQLITE_DONE) _exit(3);
                    sqlite3_reset(st);
                    if (i == 5000 && write(ready[1], "r", 1) != 1) _exit(3);
                }
            } catch (...) {
                _exit(4);
            }
        }
        close(ready[1]);
        char r = 0;
        const ssize_t got = read(ready[0], &r, 1);
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(got, 1) << "the writer ended early";
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_GT(QFileInfo(path + QLatin1String(c.grown)).size(), 100 * 1024);  // its pages were written out
        EXPECT_GT(QFileInfo(path + QLatin1String(c.left)).size(), 0);

        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
        EXPECT_TRUE(d->checkIntegrity(false));
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM t")), 10);
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM t WHERE txt <> 'base'")), 0);
        EXPECT_EQ(d->query(QStringLiteral("PRAGMA journal_mode")).text(QStringLiteral("journal_mode")), QStringLiteral("wal"));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        d->execute(QStringLiteral("INSERT INTO t (txt) VALUES ('nueva')"));
        d.reset();
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM t")), 11);
    }
}

// A writer that commits transaction after transaction, killed at some point: every transaction it
// reported committed is in the file it left (with its log), and none is there in part.
TEST(DbCrash, EveryCommitReportedBeforeAKillIsKept)
{
    constexpr int kRowsPerCommit = 7;
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, grupo INTEGER, txt TEXT)"));
    }
    int committed[2];
    ASSERT_EQ(pipe(committed), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(committed[0]);
        try {
            auto d = db::Database::open(path, Key);
            if (!d) _exit(2);
            for (qint32 g = 1;; ++g) {
                db::Transaction t(*d);
                for (int i = 0; i < kRowsPerCommit; ++i)
                    d->execute(QStringLiteral("INSERT INTO t (grupo, txt) VALUES (?, ?)"), {g, QString(300, QLatin1Char('a' + i))});
                t.commit();
                if (write(committed[1], &g, sizeof g) != sizeof g) _exit(3);
            }
        } catch (...) {
            _exit(4);
        }
    }
    close(committed[1]);
    qint32 reported = 0;
    while (reported < 300 && read(committed[0], &reported, sizeof reported) == sizeof reported) {}
    kill(child, SIGKILL);
    close(committed[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended early";
    ASSERT_EQ(reported, 300);
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));

    const int checks = db::Database::wholeFileChecks();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d) << db::errors().value(0).description.toStdString();
    // Left in use with its own log: the engine recovers what was committed onto the file the log
    // was written over, which nothing wrote meanwhile, so the file is not read whole.
    EXPECT_EQ(db::Database::wholeFileChecks(), checks);
    const qint64 groups = scalar(*d, QStringLiteral("SELECT max(grupo) FROM t"));
    EXPECT_GE(groups, reported);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM t")), groups * kRowsPerCommit);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(DISTINCT grupo) FROM t")), groups);
}

namespace {

// A register of `taxpayers` rows with an address each, in rowid order, and the jurisdictions.
void fillRegister(const QString& path, int taxpayers)
{
    auto d = createDb(path);
    ASSERT_TRUE(d);
    d->executeScript(QStringLiteral(
        "CREATE TABLE CNV_Jurisdiccion (jur_i_jurisdiccionid INTEGER PRIMARY KEY, jur_vc_descripcion TEXT COLLATE ES);"
        "CREATE TABLE CNV_Contribuyentes (con_i_cuit INTEGER NOT NULL PRIMARY KEY, con_vc_razonsoc TEXT COLLATE ES,"
        " con_i_inscripcionib INTEGER);"
        "CREATE INDEX con_razon ON CNV_Contribuyentes (con_vc_razonsoc);"
        "CREATE TABLE CNV_Domicilio (dom_i_cuit INTEGER NOT NULL PRIMARY KEY, dom_vc_calle TEXT COLLATE ES);"
        "PRAGMA user_version = 3;"));
    db::Transaction tr(*d);
    for (int j = 901; j <= 924; ++j)
        d->execute(QStringLiteral("INSERT INTO CNV_Jurisdiccion VALUES (?, ?)"), {j, QStringLiteral("Jurisdicción %1").arg(j)});
    for (int i = 0; i < taxpayers; ++i) {
        const qint64 cuit = 20000000000LL + i;
        d->execute(QStringLiteral("INSERT INTO CNV_Contribuyentes VALUES (?, ?, ?)"),
                   {cuit, QStringLiteral("Contribuyente %1 con un nombre bastante largo S.A.").arg(i), 9010000000LL + i});
        d->execute(QStringLiteral("INSERT INTO CNV_Domicilio VALUES (?, ?)"), {cuit, QStringLiteral("Calle %1").arg(i).repeated(4)});
    }
    tr.commit();
}

void truncateTo(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
}

}  // namespace

// A file cut short is salvaged up to its first missing page, like a file with a damaged page.
TEST(DbRepair, TruncatedFileKeepsTheRowsBeforeTheCut)
{
    const struct {
        int percent;
        int atLeast;  // taxpayers of the 500 kept
    } cases[] = {{50, 200}, {75, 325}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        Folder dir;
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        fillRegister(path, 500);
        const qint64 pages = QFileInfo(path).size() / 1024;
        truncateTo(path, pages * c.percent / 100 * 1024);
        const QByteArray cut = testsupport::readFile(path);
        ASSERT_FALSE(db::Database::open(path, Key));
        ASSERT_EQ(lastErrorNumber(), db::err::NeedsRepair);

        db::Database::RepairLoss loss;
        ASSERT_TRUE(db::Database::repair(path, Key, {}, &loss)) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".damaged")), cut);
        // Both tables of rows lost some, and are named: neither their trees nor the index know the
        // pages past the cut.
        EXPECT_TRUE(loss.unread.isEmpty());
        EXPECT_EQ(loss.partial.join(u',').toStdString(), "CNV_Contribuyentes,CNV_Domicilio");
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->checkIntegrity(false));
        EXPECT_EQ(scalar(*d, QStringLiteral("PRAGMA user_version")), 3);
        // Every table of the schema is there, and every kept row is whole.
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")), 3);
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion")), 24);
        const qint64 kept = scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Contribuyentes"));
        EXPECT_GE(kept, c.atLeast);
        EXPECT_LT(kept, 500);
        // The rows before the cut: the first ones written, without a gap.
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT max(con_i_cuit) - 20000000000 + 1 FROM CNV_Contribuyentes")), kept);
        EXPECT_GE(loss.lostRows.value(QStringLiteral("CNV_Contribuyentes")), 500 - kept);
        for (auto rs = d->query(QStringLiteral("SELECT * FROM CNV_Contribuyentes")); !rs.eof(); rs.moveNext()) {
            const qint64 i = rs.integer(QStringLiteral("con_i_cuit")) - 20000000000LL;
            ASSERT_EQ(rs.text(QStringLiteral("con_vc_razonsoc")), QStringLiteral("Contribuyente %1 con un nombre bastante largo S.A.").arg(i));
            ASSERT_EQ(rs.integer(QStringLiteral("con_i_inscripcionib")), 9010000000LL + i);
        }
        // The index works on the kept rows.
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Contribuyentes WHERE con_vc_razonsoc = 'contribuyente 0 con un nombre bastante largo s.a.'")), 1);
    }
}

// A file cut inside its first page has no schema to read: the repair refuses it as before and
// leaves it as it is.
TEST(DbRepair, FileCutInsideItsFirstPageIsLeftAsItIs)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fillRegister(path, 50);
    truncateTo(path, 600);
    const QByteArray cut = testsupport::readFile(path);
    ASSERT_FALSE(db::Database::open(path, Key));
    const int openError = lastErrorNumber();
    EXPECT_FALSE(db::Database::repair(path, Key));
    EXPECT_EQ(lastErrorNumber(), openError);
    if (openError == db::err::NeedsRepair) {
        EXPECT_EQ(db::errors().value(0).description, QStringLiteral("No se puede leer la estructura de la base de datos dañada"));
    }
    EXPECT_EQ(testsupport::readFile(path), cut);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".reparando")));
}

// The copy that replaces the file never has wider permissions than the file had.
TEST(DbMaintenance, NewFilesKeepTheModeOfTheOriginal)
{
    auto modeOf = [](const QString& p) {
        struct stat st = {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    for (const int mode : {0600, 0640}) {
        SCOPED_TRACE(mode);
        Folder dir;
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        fill(path, 300);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        const QString target = dir.file(QStringLiteral("ViverevaDar.mdb"));
        ASSERT_TRUE(db::Database::compact(path, target, Key));
        EXPECT_EQ(modeOf(target), mode);

        damage(path, (QFileInfo(path).size() / 1024 / 2) * 1024 + 100, 200);
        ASSERT_TRUE(db::Database::repair(path, Key));
        ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".damaged")));
        EXPECT_EQ(modeOf(path), mode);
    }
}

// A full disk met while writing the new file fails the maintenance as a full disk, with nothing
// left behind and the original untouched.
TEST(DbMaintenance, FullDiskThroughTheWriteSeam)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(path, 2000);
    const QString target = dir.file(QStringLiteral("ViverevaDar.mdb"));
    struct Unlimit {
        ~Unlimit() { db::setWriteLimitForTesting(-1); }
    } unlimit;

    db::setWriteLimitForTesting(QFileInfo(path).size() / 2);
    EXPECT_FALSE(db::Database::compact(path, target, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::Io);
    EXPECT_EQ(db::errors().value(0).description, QStringLiteral("El disco está lleno"));
    EXPECT_FALSE(QFileInfo::exists(target));
    db::setWriteLimitForTesting(-1);

    damage(path, (QFileInfo(path).size() / 1024 / 2) * 1024 + 100, 200);
    const QByteArray damaged = testsupport::readFile(path);
    db::setWriteLimitForTesting(QFileInfo(path).size() / 2);
    EXPECT_FALSE(db::Database::repair(path, Key));
    EXPECT_EQ(lastErrorNumber(), db::err::Io);
    EXPECT_EQ(db::errors().value(0).description, QStringLiteral("El disco está lleno"));
    EXPECT_EQ(testsupport::readFile(path), damaged);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".reparando")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged")));
    db::setWriteLimitForTesting(-1);

    // Without the limit the same repair succeeds.
    EXPECT_TRUE(db::Database::repair(path, Key));
}

namespace {

const QString kFillScript = QStringLiteral(
    "CREATE TABLE CNV_PadronRpt (Prp_i_NumRep INTEGER PRIMARY KEY AUTOINCREMENT, Prp_vc_Texto TEXT COLLATE ES);"
    "CREATE INDEX rpt_texto ON CNV_PadronRpt (Prp_vc_Texto);"
    "CREATE TABLE CNV_Jurisdiccion (jur_i_jurisdiccionid INTEGER PRIMARY KEY, jur_vc_descripcion TEXT COLLATE ES);");

// The schema of fill() as its owner gives it to the repair; with `jurisdictions` the build makes the
// jurisdictions' rows itself, as a program does with its reference rows.
db::Database::RepairSchema fillSchema(bool jurisdictions)
{
    db::Database::RepairSchema s;
    s.build = [jurisdictions](db::Database& d) {
        db::Transaction t(d);
        d.executeScript(kFillScript + QStringLiteral("CREATE TABLE CNV_Vacia (x INTEGER);"));
        for (int j = 901; jurisdictions && j <= 924; ++j)
            d.execute(QStringLiteral("INSERT INTO CNV_Jurisdiccion VALUES (?, ?)"), {j, QStringLiteral("Jurisdicción %1").arg(j)});
        t.commit();
    };
    s.tables = {QStringLiteral("CNV_PadronRpt"), QStringLiteral("CNV_Jurisdiccion"), QStringLiteral("CNV_Vacia")};
    if (jurisdictions) s.complete = {QStringLiteral("cnv_jurisdiccion")};
    return s;
}

// The first page of the b-tree `name` (a table or an index).
qint64 rootPage(const QString& path, const QString& name)
{
    auto d = db::Database::open(path, Key);
    EXPECT_TRUE(d);
    return d ? d->query(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name}).integer(QStringLiteral("rootpage")) : 0;
}

void damagePage(const QString& path, qint64 page) { damage(path, (page - 1) * 1024 + 100, 200); }

// The last page of the file that holds rows of `table`: its damage keeps a scan of the table
// from reading them.
qint64 pageOfRows(const QString& path, const QString& table)
{
    const QString probe = path + QStringLiteral(".prueba");
    for (qint64 p = QFileInfo(path).size() / 1024; p > 1; --p) {
        QFile::remove(probe);
        EXPECT_TRUE(QFile::copy(path, probe));
        damagePage(probe, p);
        auto d = db::Database::open(probe, Key);
        if (!d) continue;
        try {
            d->query(QStringLiteral("SELECT sum(length(Prp_vc_Texto)) FROM %1 NOT INDEXED").arg(table));
        } catch (const db::Exception&) {
            d.reset();
            QFile::remove(probe);
            return p;
        }
    }
    QFile::remove(probe);
    return 0;
}

QStringList tablesOf(db::Database& d)
{
    QStringList names;
    for (auto rs = d.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
         !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("name"));
    return names;
}

}  // namespace

// The repair builds the new file from the schema its caller gives, copies every row the damaged
// file yields, and names each table it could not read whole.
TEST(DbRepair, BuildsFromTheGivenSchemaAndNamesWhatItCouldNotRead)
{
    const struct {
        const char* name;
        QString page;         // "rows": a page of rows of CNV_PadronRpt; else the first page of that table or index
        bool jurisdictions;   // the build makes the jurisdictions' rows
        QStringList unread, partial;
        qint64 rpt;           // rows of CNV_PadronRpt kept: exact, or -1 for "some lost"
    } cases[] = {
        {"a page of rows", QStringLiteral("rows"), false, {}, {QStringLiteral("CNV_PadronRpt")}, -1},
        {"an index page: the index is built anew", QStringLiteral("rpt_texto"), false, {}, {}, 3000},
        {"the only page of a table", QStringLiteral("CNV_Jurisdiccion"), false, {QStringLiteral("CNV_Jurisdiccion")}, {}, 3000},
        {"the only page of a reference table the build fills", QStringLiteral("CNV_Jurisdiccion"), true, {}, {}, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        fill(path, 3000);
        const qint64 page = c.page == QLatin1String("rows") ? pageOfRows(path, QStringLiteral("CNV_PadronRpt")) : rootPage(path, c.page);
        ASSERT_GT(page, 1);
        leaveInUse(path);
        damagePage(path, page);

        db::Database::RepairLoss loss;
        ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(c.jurisdictions), &loss)) << db::errors().value(0).description.toStdString();
        EXPECT_EQ(loss.unread.join(u',').toStdString(), c.unread.join(u',').toStdString());  // never CNV_Vacia: a table the file never had is no loss
        EXPECT_EQ(loss.partial.join(u',').toStdString(), c.partial.join(u',').toStdString());
        EXPECT_FALSE(loss.schemaCut);
        EXPECT_EQ(loss.damagedCopy, path + QStringLiteral(".damaged"));
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->checkIntegrity(false));
        EXPECT_EQ(tablesOf(*d), QStringList({QStringLiteral("CNV_Jurisdiccion"), QStringLiteral("CNV_PadronRpt"), QStringLiteral("CNV_Vacia")}));
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'rpt_texto'")), 1);
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion")), c.unread.isEmpty() ? 24 : 0);
        const qint64 rpt = scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt"));
        if (c.rpt >= 0) EXPECT_EQ(rpt, c.rpt);
        else EXPECT_GT(rpt, 2900);
    }
}

// A damaged page of the schema hides the tables listed on it and after it: a repair never passes
// that over. Without a schema it says the list was cut; with one, every table is in the new file
// with every row, read from the tables' own pages.
TEST(DbRepair, ASchemaPageLostIsNeverPassedOver)
{
    QString script;
    QStringList tables;
    for (int t = 0; t < 30; ++t) {
        const QString name = QStringLiteral("CNV_Tabla%1").arg(t, 2, 10, QLatin1Char('0'));
        tables << name;
        script += QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY").arg(name);
        for (int c = 0; c < 12; ++c) script += QStringLiteral(", columna_de_nombre_largo_%1 TEXT COLLATE ES").arg(c);
        script += QStringLiteral(");");
    }
    Folder dir;
    const QString sound = dir.file(QStringLiteral("sana.mdb"));
    {
        auto d = createDb(sound);
        ASSERT_TRUE(d);
        d->executeScript(script);
        db::Transaction tr(*d);
        for (const QString& t : tables)
            for (int i = 1; i <= 5; ++i) d->execute(QStringLiteral("INSERT INTO %1 (id, columna_de_nombre_largo_0) VALUES (?, 'x')").arg(t), {i});
        tr.commit();
    }
    // The last page whose damage keeps the schema from being read: the entries before it still read.
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    qint64 schemaPage = 0;
    for (qint64 p = 2; p * 1024 <= QFileInfo(sound).size(); ++p) {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(sound, path));
        damagePage(path, p);
        if (!db::Database::open(path, Key) && lastErrorNumber() == db::err::NeedsRepair) schemaPage = p;
    }
    ASSERT_GT(schemaPage, 2);
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(sound, path));
    damagePage(path, schemaPage);
    const QByteArray damaged = testsupport::readFile(path);

    db::Database::RepairLoss loss;
    ASSERT_TRUE(db::Database::repair(path, Key, {}, &loss)) << db::errors().value(0).number << " " << db::errors().value(0).description.toStdString();
    EXPECT_TRUE(loss.schemaCut);
    EXPECT_TRUE(loss.any());

    db::Database::RepairSchema schema;
    schema.build = [&](db::Database& d) { d.executeScript(script); };
    schema.tables = tables;
    QFile::remove(path);
    testsupport::writeFile(path, damaged);
    ASSERT_TRUE(db::Database::repair(path, Key, schema, &loss));
    EXPECT_FALSE(loss.any()) << loss.unread.join(u',').toStdString() << " / " << loss.partial.join(u',').toStdString();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_EQ(tablesOf(*d), tables);
    for (const QString& t : tables) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM ") + t), 5);
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM %1 WHERE columna_de_nombre_largo_0 = 'x'").arg(t)), 5);
    }
}

// A repair stopped at any point leaves the file in its place; the next start's clean-up puts a
// repaired file in place once the replacement had begun, and removes one that was not finished.
TEST(DbRepair, AStopAtAnyPointLeavesTheFileInPlace)
{
    const struct {
        const char* point;
        bool fresh;      // a ".reparando" is left
        bool journal;    // with its journal
        bool finished;   // the clean-up puts it in place
    } cases[] = {
        {"reparando", true, true, false},
        {"apartado", true, false, true},
        {"reemplazado", false, false, false},
    };
    for (const auto& c : cases) {
        for (const bool fileGone : {false, true}) {
            if (fileGone && !c.finished) continue;
            SCOPED_TRACE(std::string(c.point) + (fileGone ? ", the file removed since (as an older repair left it)" : ""));
            Folder dir;
            const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
            fill(path, 3000);
            leaveInUse(path);
            damagePage(path, QFileInfo(path).size() / 1024);
            ASSERT_FALSE(db::Database::open(path, Key));  // the open's close leaves the damaged file alone
            const QByteArray damaged = testsupport::readFile(path);

            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const std::string point = c.point;
                db::setMaintenanceHookForTesting([point](const char* p) {
                    if (point == p) ::raise(SIGKILL);
                });
                db::Database::repair(path, Key, fillSchema(false));
                _exit(3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "not stopped: exit " << WEXITSTATUS(status);

            const QString fresh = path + QStringLiteral(".reparando");
            ASSERT_TRUE(QFileInfo::exists(path));
            EXPECT_EQ(QFileInfo::exists(fresh), c.fresh);
            EXPECT_EQ(QFileInfo::exists(fresh + QStringLiteral("-journal")), c.journal);
            if (fileGone) {
                ASSERT_TRUE(QFile::remove(path));
            }

            EXPECT_EQ(db::Database::finishStoppedRepair(path, Key), c.finished);
            EXPECT_FALSE(QFileInfo::exists(fresh));
            EXPECT_FALSE(QFileInfo::exists(fresh + QStringLiteral("-journal")));
            const bool repaired = c.finished || !c.fresh;
            if (repaired) {
                EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".damaged")), damaged);
                auto d = db::Database::open(path, Key);
                ASSERT_TRUE(d);
                EXPECT_TRUE(d->checkIntegrity(false));
                EXPECT_GT(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 2900);
            } else {
                EXPECT_EQ(testsupport::readFile(path), damaged);
                EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged")));
                EXPECT_TRUE(db::Database::repair(path, Key, fillSchema(false)));  // the repair runs again
            }
            EXPECT_FALSE(db::Database::finishStoppedRepair(path, Key));  // nothing left to do
        }
    }
}

// Each repair keeps the damaged file aside; only the last three are kept.
TEST(DbRepair, KeepsOnlyTheLastThreeDamagedCopies)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(path, 1000);
    QList<QByteArray> damaged;
    for (int i = 0; i < 5; ++i) {
        damagePage(path, QFileInfo(path).size() / 1024 - 1);
        damaged << testsupport::readFile(path);
        ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false)));
    }
    QStringList kept = QDir(dir.file(QString())).entryList({QStringLiteral("Vavazera.mdb.*")}, QDir::Files);
    EXPECT_EQ(kept, QStringList({QStringLiteral("Vavazera.mdb.damaged.3"), QStringLiteral("Vavazera.mdb.damaged.4"),
                                 QStringLiteral("Vavazera.mdb.damaged.5")}));
    for (int n = 3; n <= 5; ++n) EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".damaged.%1").arg(n)), damaged[n - 1]);
}

// A repair after the user removed the damaged copy an earlier repair kept, but not its log: that
// log belongs to no file now. It is removed, never kept as the new damaged copy's, and the repair
// ends as any other.
TEST(DbRepair, TheLogOfARemovedDamagedCopyIsRemoved)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(path, 1000);
    damagePage(path, QFileInfo(path).size() / 1024 - 1);
    const QByteArray damaged = testsupport::readFile(path);
    for (const char* part : {"-wal", "-shm"}) testsupport::writeFile(path + QStringLiteral(".damaged") + QLatin1String(part), QByteArray(4096, 'w'));

    db::Database::RepairLoss loss;
    ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false), &loss)) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(loss.damagedCopy, path + QStringLiteral(".damaged"));
    EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".damaged")), damaged);
    for (const char* part : {"-wal", "-shm"}) EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged") + QLatin1String(part))) << part;
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->checkIntegrity(false));
}

// A table of the damaged file with a column the program's schema lacks: its rows come over
// without it, and the table is named as partly saved, with no rows counted lost.
TEST(DbRepair, AColumnTheSchemaLacksIsNamedAsPartlySaved)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        ASSERT_TRUE(d);
        d->executeScript(QString(kFillScript).replace(QStringLiteral("Prp_vc_Texto TEXT COLLATE ES)"),
                                                      QStringLiteral("Prp_vc_Texto TEXT COLLATE ES, Prp_vc_Vieja TEXT)")));
        db::Transaction tr(*d);
        for (int i = 1; i <= 500; ++i)
            d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto, Prp_vc_Vieja) VALUES (?, 'vieja')"), {rowText(i)});
        tr.commit();
    }
    damagePage(path, rootPage(path, QStringLiteral("rpt_texto")));

    db::Database::RepairLoss loss;
    ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false), &loss)) << db::errors().value(0).description.toStdString();
    EXPECT_EQ(loss.partial, QStringList{QStringLiteral("CNV_PadronRpt")});
    EXPECT_TRUE(loss.unread.isEmpty());
    EXPECT_TRUE(loss.lostRows.isEmpty());
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 500);
}

// One damaged page of each kind: only the rows that page held are lost, and they are counted
// exactly (the table's index reads whole); a page holding no row (the first page with the schema,
// an interior page of the table's tree, a page of its index) costs none.
TEST(DbRepair, APageOfEachKindCostsOnlyTheRowsItHeld)
{
    Folder dir;
    const QString sound = dir.file(QStringLiteral("sana.mdb"));
    fill(sound, 3000);
    {
        auto d = db::Database::open(sound, Key);
        ASSERT_TRUE(d);
        d->execute(QStringLiteral("UPDATE CNV_PadronRpt SET Prp_vc_Texto = ? WHERE Prp_i_NumRep = 1500"), {rowText(1500).repeated(40)});
    }
    db::detail::PageFile file;
    ASSERT_TRUE(file.open(sound, Key));
    const qint64 root = rootPage(sound, QStringLiteral("CNV_PadronRpt"));
    const auto rootPageBytes = file.read(root);
    ASSERT_TRUE(rootPageBytes);
    ASSERT_EQ(db::detail::pageHeader(*rootPageBytes, root).kind, db::detail::PageHeader::TableInterior);
    // A leaf under the root, with its rows; and the first page the long row runs over.
    qint64 leaf = 0, leafRows = 0, overflow = 0;
    for (QList<qint64> todo{root}; !todo.isEmpty();) {
        const qint64 n = todo.takeFirst();
        const auto page = file.read(n);
        ASSERT_TRUE(page);
        if (db::detail::pageHeader(*page, n).kind == db::detail::PageHeader::TableInterior) {
            for (const auto& c : db::detail::tableChildren(*page, n)) todo << c.child;
            continue;
        }
        int broken = 0;
        QList<quint32> pages;
        const auto rows = db::detail::pageRows(*page, n, [&](quint32 o) { return file.read(o); }, broken, &pages);
        if (!pages.isEmpty()) overflow = pages.first();
        else if (!leaf && n != root) {
            leaf = n;
            leafRows = rows.size();
        }
    }
    ASSERT_TRUE(leaf && overflow && leafRows > 0);

    const struct {
        const char* name;
        qint64 page;
        qint64 lost;  // rows of CNV_PadronRpt lost, and so named
    } cases[] = {
        {"the first page", 1, 0},
        {"the table's root, an interior page", root, 0},
        {"a page of the index", rootPage(sound, QStringLiteral("rpt_texto")), 0},
        {"a leaf page of the table", leaf, leafRows},
        {"a page a long row runs over", overflow, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        for (const QString& name : QDir(dir.file(QString())).entryList({QStringLiteral("Vavazera.mdb*")}, QDir::Files)) QFile::remove(dir.file(name));
        ASSERT_TRUE(QFile::copy(sound, path));
        damagePage(path, c.page);
        db::Database::RepairLoss loss;
        ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false), &loss)) << db::errors().value(0).description.toStdString();
        EXPECT_TRUE(loss.unread.isEmpty());
        EXPECT_EQ(loss.partial, c.lost ? QStringList{QStringLiteral("CNV_PadronRpt")} : QStringList());
        EXPECT_EQ(loss.lostRows.value(QStringLiteral("CNV_PadronRpt")), c.lost);
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->checkIntegrity(false));
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 3000 - c.lost);
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion")), 24);
        int wrong = 0;
        for (auto rs = d->query(QStringLiteral("SELECT * FROM CNV_PadronRpt")); !rs.eof(); rs.moveNext()) {
            const int id = int(rs.integer(QStringLiteral("prp_i_numrep")));
            wrong += rs.text(QStringLiteral("prp_vc_texto")) != (id == 1500 ? rowText(id).repeated(40) : rowText(id));
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'CNV_PadronRpt'")), 3000);
    }
}

// A file whose first page is damaged, left with its last commit only in its log: the engine cannot
// open it, the repair reads its pages and its log's, and the damaged file is kept aside with its
// log beside it as they were found.
TEST(DbRepair, ADamagedFilesLogIsKeptAsideWithIt)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(path, 300);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const QByteArray k = Key.toUtf8();
        sqlite3_key(raw, k.constData(), int(k.size()));
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA wal_autocheckpoint = 0; INSERT INTO CNV_Jurisdiccion VALUES (925, 'del registro')",
                               nullptr, nullptr, nullptr), SQLITE_OK);
        // The file and its log as a program stopped now leaves them.
        for (const char* part : {"", "-wal"}) ASSERT_TRUE(QFile::copy(path + QLatin1String(part), path + QStringLiteral(".en-uso") + QLatin1String(part)));
        sqlite3_close_v2(raw);
        for (const char* part : {"", "-wal"}) {
            QFile::remove(path + QLatin1String(part));
            ASSERT_TRUE(QFile::rename(path + QStringLiteral(".en-uso") + QLatin1String(part), path + QLatin1String(part)));
        }
    }
    damagePage(path, 1);
    const QByteArray file = testsupport::readFile(path);
    const QByteArray log = testsupport::readFile(path + QStringLiteral("-wal"));
    ASSERT_FALSE(log.isEmpty());

    db::Database::RepairLoss loss;
    ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false), &loss)) << db::errors().value(0).description.toStdString();
    EXPECT_FALSE(loss.any()) << loss.unread.join(u',').toStdString() << " / " << loss.partial.join(u',').toStdString();
    EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".damaged")), file);
    EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".damaged-wal")), log);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 300);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion WHERE jur_vc_descripcion = 'del registro'")), 1);
}

// A file left by a program that stopped after a long commit, still only in its log, that made the
// database longer than the file; the table's root is damaged in the file. The rows on the pages
// the log added past the file's end come back with the others.
TEST(DbRepair, ThePagesALogAddedPastTheFilesEndAreRead)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(path, 3100);  // the tree's last interior page is new: the log's leaves go under it, not the root
    const qint64 root = rootPage(path, QStringLiteral("CNV_PadronRpt"));
    const qint64 filePages = QFileInfo(path).size() / 1024;
    leaveAsStopped(path, [](db::Database& d) {
        db::Transaction t(d);
        for (int i = 3101; i <= 3600; ++i) d.execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES (?)"), {rowText(i)});
        t.commit();
    });
    ASSERT_EQ(QFileInfo(path).size() / 1024, filePages);
    damagePage(path, root);
    {
        db::detail::PageFile file;
        ASSERT_TRUE(file.open(path, Key));
        ASSERT_GT(file.pages(), filePages + 50);  // the log's pages past the file's end
        ASSERT_FALSE(file.read(root));            // the log does not hold the damaged root
    }

    db::Database::RepairLoss loss;
    ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false), &loss)) << db::errors().value(0).description.toStdString();
    EXPECT_FALSE(loss.any()) << loss.unread.join(u',').toStdString() << " / " << loss.partial.join(u',').toStdString();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->checkIntegrity(false));
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 3600);
    EXPECT_EQ(wrongTexts(*d), 0);
    d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES ('nuevo')"));
    EXPECT_EQ(d->lastInsertId(), 3601);
}

// A file cut just before the last interior page of a table's tree: that page and the leaves
// written after it are gone, and no page left names those leaves. The rows before the cut come
// back, and the table is named as having lost rows.
TEST(DbRepair, AFileCutBeforeALastInteriorPageIsNotWhole)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    fill(path, 3100);  // the tree's last interior page is new: written shortly before the file's end
    const qint64 root = rootPage(path, QStringLiteral("CNV_PadronRpt"));
    qint64 last = 0;
    {
        db::detail::PageFile file;
        ASSERT_TRUE(file.open(path, Key));
        const auto rootBytes = file.read(root);
        ASSERT_TRUE(rootBytes);
        last = db::detail::tableChildren(*rootBytes, root).last().child;
        const auto lastBytes = file.read(last);
        ASSERT_TRUE(lastBytes);
        ASSERT_EQ(db::detail::pageHeader(*lastBytes, last).kind, db::detail::PageHeader::TableInterior);
        ASSERT_LT(last, file.pages());
    }
    truncateTo(path, (last - 1) * 1024);

    db::Database::RepairLoss loss;
    ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false), &loss)) << db::errors().value(0).description.toStdString();
    EXPECT_TRUE(loss.unread.isEmpty());
    EXPECT_EQ(loss.partial.join(u',').toStdString(), "CNV_PadronRpt");
    EXPECT_GT(loss.lostRows.value(QStringLiteral("CNV_PadronRpt")), 0);
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->checkIntegrity(false));
    const qint64 kept = scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt"));
    EXPECT_GT(kept, 3000);
    EXPECT_LT(kept, 3100);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT max(Prp_i_NumRep) FROM CNV_PadronRpt")), kept);  // the first ones written, without a gap
    EXPECT_EQ(wrongTexts(*d), 0);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion")), 24);
}

// A leaf page of a table damaged together with the first page of its index: no index vouches for
// the table, which is named as having lost rows wherever the rest of its tree is damaged, and every
// other row comes back.
TEST(DbRepair, ATableThatLostALeafIsNeverReportedWhole)
{
    Folder dir;
    const QString sound = dir.file(QStringLiteral("sana.mdb"));
    fill(sound, 3000);
    const qint64 root = rootPage(sound, QStringLiteral("CNV_PadronRpt"));
    const qint64 index = rootPage(sound, QStringLiteral("rpt_texto"));
    // An interior page under the root, and a leaf under that one with its rows.
    db::detail::PageFile file;
    ASSERT_TRUE(file.open(sound, Key));
    const auto rootBytes = file.read(root);
    ASSERT_TRUE(rootBytes);
    const auto children = db::detail::tableChildren(*rootBytes, root);
    ASSERT_GE(children.size(), 2);
    const qint64 interior = children[1].child;
    const auto interiorBytes = file.read(interior);
    ASSERT_TRUE(interiorBytes);
    ASSERT_EQ(db::detail::pageHeader(*interiorBytes, interior).kind, db::detail::PageHeader::TableInterior);
    QList<qint64> leaves;
    QHash<qint64, qint64> rowsOn;
    for (const auto& c : db::detail::tableChildren(*interiorBytes, interior)) {
        const auto leafBytes = file.read(c.child);
        ASSERT_TRUE(leafBytes);
        int broken = 0;
        leaves << c.child;
        rowsOn[c.child] = db::detail::pageRows(*leafBytes, c.child, [&](quint32 o) { return file.read(o); }, broken).size();
    }
    ASSERT_GE(leaves.size(), 10);
    const qint64 leaf = leaves[5];

    const struct {
        const char* name;
        QList<qint64> pages;  // damaged besides the index's first page
        bool exact;           // the rows lost are counted exactly: the keys its parent gives the leaf
    } cases[] = {
        {"a leaf under intact pages", {leaf}, true},
        {"the leaf's parent damaged too: no tree places the leaf", {interior, leaf}, false},
        {"the root damaged: the leaf's intact parent is reached by no tree", {root, leaf}, true},
        {"the root damaged and every leaf under an intact page", QList<qint64>{root} + leaves, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        for (const QString& name : QDir(dir.file(QString())).entryList({QStringLiteral("Vavazera.mdb*")}, QDir::Files)) QFile::remove(dir.file(name));
        ASSERT_TRUE(QFile::copy(sound, path));
        qint64 lostRows = 0;
        for (const qint64 p : QList<qint64>{index} + c.pages) {
            damagePage(path, p);
            lostRows += rowsOn.value(p);
        }
        db::Database::RepairLoss loss;
        ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false), &loss)) << db::errors().value(0).description.toStdString();
        EXPECT_TRUE(loss.unread.isEmpty());
        EXPECT_EQ(loss.partial.join(u',').toStdString(), "CNV_PadronRpt");
        if (c.exact) EXPECT_EQ(loss.lostRows.value(QStringLiteral("CNV_PadronRpt")), lostRows);
        else EXPECT_GT(loss.lostRows.value(QStringLiteral("CNV_PadronRpt")), 0);
        auto d = db::Database::open(path, Key);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->checkIntegrity(false));
        EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 3000 - lostRows);
        EXPECT_EQ(wrongTexts(*d), 0);
    }
}

// A file with an empty table whose first page is damaged: the schema is lost with it and every
// table's pages are given to it by their rows. The empty table's page holds none and goes to no
// table: the repair brings every row back and names no table.
TEST(DbRepair, AnEmptyTablesPageGoesToNoTable)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        ASSERT_TRUE(d);
        d->executeScript(kFillScript + QStringLiteral("CREATE TABLE CNV_Vacia (x INTEGER);"));
        db::Transaction tr(*d);
        for (int i = 1; i <= 300; ++i) d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES (?)"), {rowText(i)});
        for (int j = 901; j <= 924; ++j)
            d->execute(QStringLiteral("INSERT INTO CNV_Jurisdiccion VALUES (?, ?)"), {j, QStringLiteral("Jurisdicción %1").arg(j)});
        tr.commit();
    }
    damagePage(path, 1);

    db::Database::RepairLoss loss;
    ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false), &loss)) << db::errors().value(0).description.toStdString();
    EXPECT_FALSE(loss.any()) << loss.unread.join(u',').toStdString() << " / " << loss.partial.join(u',').toStdString();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 300);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion")), 24);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_Vacia")), 0);
}

// A file written by an engine that leaves freed pages as they were, whose AUTOINCREMENT counters
// once filled two pages: when most were reset, the page with the register's counter was freed,
// and the counter went on on the page that stayed; the newest report was then deleted. With the
// first page damaged the free list is unknown and the freed page is one more page no tree reaches:
// its stale counter never lowers the live one, so the deleted report's number is not given again.
TEST(DbRepair, AStaleCounterNeverLowersTheLiveOne)
{
    Folder dir;
    const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(path);
        ASSERT_TRUE(d);
        d->executeScript(QStringLiteral("PRAGMA secure_delete = OFF;") + kFillScript);
        db::Transaction tr(*d);
        for (int i = 1; i <= 1000; ++i) d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES (?)"), {rowText(i)});
        for (int t = 0; t < 10; ++t) {
            const QString table = QStringLiteral("CNV_Historial_%1_").arg(t) + QString(90, QLatin1Char('x'));
            d->executeScript(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, txt TEXT)").arg(table));
            d->execute(QStringLiteral("INSERT INTO %1 (txt) VALUES ('uno')").arg(table));
        }
        tr.commit();
        d->executeScript(QStringLiteral("CREATE TABLE CNV_Temporal (x INTEGER); DROP TABLE CNV_Temporal;"));  // a free page
        d->execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name <> 'CNV_PadronRpt'"));
        d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES ('el último')"));
        ASSERT_EQ(d->lastInsertId(), 1001);
        d->execute(QStringLiteral("DELETE FROM CNV_PadronRpt WHERE Prp_i_NumRep = 1001"));
    }
    // The freed page with the register's old counter, past the live counters' page.
    const qint64 live = rootPage(path, QStringLiteral("sqlite_sequence"));
    qint64 stale = 0;
    {
        db::detail::PageFile file;
        ASSERT_TRUE(file.open(path, Key));
        for (qint64 n = live + 1; n <= file.pages() && !stale; ++n) {
            const auto page = file.read(n);
            if (!page || db::detail::pageHeader(*page, n).kind != db::detail::PageHeader::TableLeaf) continue;
            int broken = 0;
            for (const auto& r : db::detail::pageRows(*page, n, [&](quint32 o) { return file.read(o); }, broken))
                if (r.values.size() == 2 && r.values[0] == QStringLiteral("CNV_PadronRpt") && r.values[1] == QVariant(qint64(1000))) stale = n;
        }
    }
    ASSERT_GT(stale, 0);
    damagePage(path, 1);

    ASSERT_TRUE(db::Database::repair(path, Key, fillSchema(false))) << db::errors().value(0).description.toStdString();
    auto d = db::Database::open(path, Key);
    ASSERT_TRUE(d);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT count(*) FROM CNV_PadronRpt")), 1000);
    EXPECT_EQ(scalar(*d, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'CNV_PadronRpt'")), 1001);
    d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_vc_Texto) VALUES ('nuevo')"));
    EXPECT_EQ(d->lastInsertId(), 1002);
}
