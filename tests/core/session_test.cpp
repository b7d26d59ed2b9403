// The database session: open with its failure path, repair, compaction, the error box, the
// program folder and the installation's password.

#include "core/session.h"
#include "support/main_window.h"
#include "base/schema.h"
#include "support/DialogScript.h"
#include "support/SmallDisk.h"
#include "support/files.h"
#include "support/fixture.h"
#include "platform/db/Pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::DialogScript;

namespace {

const QString kOpenFailure = QStringLiteral("!Error al intentar abrir la base de datos. Si persisten estos errores Reinstale la Aplicación ! ");
const QString kRestoreOffer = QStringLiteral("Si usted realizó una copia de seguridad podría recuperar la base de datos.\nDesea ir a la opción Copia de Seguridad ?");
const QString kRetryLater = QStringLiteral("Usted puede volver a intentar abrir la aplicación.\nSi persisten estos problemas Reinstale la aplicación !");
const QString kRepairQuestion = QStringLiteral("¿Desea reparar la Base de Datos ?");
const QString kCompactQuestion = QStringLiteral("¿Desea Compactar la Base de Datos ?\n(NO se perderá ningún dato !)");

// Lists compared as text, so a failure prints them readably.
std::string str(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

// Flips bytes inside one page of the file (1-based page number, the engine's 1024-byte pages).
void damagePage(const QString& path, qint64 page)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_LE(page * 1024, f.size());
    f.seek((page - 1) * 1024 + 200);
    QByteArray b = f.read(16);
    for (auto& c : b) c = char(~c);
    f.seek((page - 1) * 1024 + 200);
    f.write(b);
}

// Every page of the file but the first: the session's own open and close rewrite the first page
// (its in-use mark), so a file the maintenance left alone keeps all the others byte for byte.
QByteArray dataPages(const QString& path) { return testsupport::readFile(path).mid(1024); }

qint64 count(const QString& table)
{
    return Base().query(QStringLiteral("SELECT count(*) AS n FROM ") + table).integer(QStringLiteral("n"));
}

class Session : public testsupport::ProgramFolderTest {
protected:
    // The busy state of compaction and repair loads the main window: it goes with the test.
    void TearDown() override
    {
        frmMain::Descartar();
        ProgramFolderTest::TearDown();
    }
    // 500 taxpayers written last, so the file's last pages hold their rows.
    void addTaxpayers(int n = 500)
    {
        db::Transaction t(base());
        for (int i = 0; i < n; ++i)
            base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc) VALUES (?, ?)"),
                           {Q_INT64_C(20000000000) + i, QStringLiteral("Contribuyente número %1 con un nombre bastante largo S.A.").arg(i)});
        t.commit();
        // Into the file itself, as the engine's automatic checkpoint brings them there.
        base().executeScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    qint64 lastPage() const { return QFileInfo(databasePath()).size() / 1024; }
    // Ends the session as a program killed while running does: the file and its log stay as they
    // are on disk, marked in use.
    void stopWithoutClosing()
    {
        const QString copy = databasePath() + QStringLiteral(".en-uso");
        for (const QString& part : {QString(), QStringLiteral("-wal")}) {
            if (QFile::exists(databasePath() + part)) {
                ASSERT_TRUE(QFile::copy(databasePath() + part, copy + part));
            }
        }
        closeSession();
        for (const QString& part : {QString(), QStringLiteral("-wal")}) {
            QFile::remove(databasePath() + part);
            if (QFile::exists(copy + part)) {
                ASSERT_TRUE(QFile::rename(copy + part, databasePath() + part));
            }
        }
    }
};

}  // namespace

TEST_F(Session, RightPasswordOpensAndReadsTheJurisdictions)
{
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(&Base(), dbVorudiva.get());
    auto a = Base().query(QStringLiteral("SELECT JUR_i_JurisdiccionID FROM cnv_jurisdiccion ORDER BY 1"));
    auto b = Base().query(QStringLiteral("SELECT CNV_Jurisdiccion.jur_i_jurisdiccionid FROM CNV_Jurisdiccion ORDER BY 1"));
    ASSERT_EQ(a.recordCount(), 24);
    ASSERT_EQ(b.recordCount(), 24);
    for (; !a.eof(); a.moveNext(), b.moveNext())
        EXPECT_EQ(a.integer(QStringLiteral("jur_i_jurisdiccionid")), b.integer(QStringLiteral("JUR_I_JURISDICCIONID")));
}

// The session writes through the log with a sync at every commit; a file of an older installation
// (rollback journal) is converted by the open; the end of the program folds the log into the file,
// so the program folder holds the database file alone.
TEST_F(Session, TheSessionCommitsThroughALogThatTheEndFoldsIn)
{
    const auto mode = [] { return Base().query(QStringLiteral("PRAGMA journal_mode")).text(QStringLiteral("journal_mode")); };
    EXPECT_EQ(mode(), QStringLiteral("wal"));
    EXPECT_EQ(Base().query(QStringLiteral("PRAGMA synchronous")).integer(QStringLiteral("synchronous")), 2);

    Base().executeScript(QStringLiteral("PRAGMA journal_mode = DELETE"));
    closeSession();
    DialogScript s;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(mode(), QStringLiteral("wal"));
    EXPECT_EQ(count(QStringLiteral("CNV_Jurisdiccion")), 24);

    Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc) VALUES (?, 'ULTIMO SA')"),
                   {Q_INT64_C(20000000001)});
    EXPECT_GT(QFileInfo(databasePath() + QStringLiteral("-wal")).size(), 0);
    closeSession();  // as the end of the program releases the connection
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("Vavazera.mdb")});
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 1);
    EXPECT_TRUE(s.texts().isEmpty()) << str(s.texts());
}

// A file written before the schema's later indexes (the nomenclature's activity code, the print
// selection's monthly forms) gets them when the session opens it; a file that has them is only
// read, byte for byte the same after the session.
TEST_F(Session, OpenAddsTheLaterIndexesOnlyWhenMissing)
{
    const QStringList later = {QStringLiteral("CNV_Actividades_Id"), QStringLiteral("CNV_PadronRptCM0304_Impreso"),
                               QStringLiteral("CNV_PadronRptCM0304_Periodo"), QStringLiteral("CNV_PadronRptCM0304_Juris"),
                               QStringLiteral("CNV_PadronRptCM0304_PeriodoJuris")};
    const auto present = [&] {
        QStringList names;
        for (const QString& n : later)
            if (Base().query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {n})
                    .value(0)
                    .toLongLong() == 1)
                names << n;
        return names;
    };
    ASSERT_EQ(present(), later);
    closeSession();
    const QByteArray bytes = testsupport::readFile(databasePath());
    DialogScript s;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    closeSession();
    EXPECT_EQ(testsupport::readFile(databasePath()), bytes);

    Abrir_Base();
    for (const QString& n : later) Base().execute(QStringLiteral("DROP INDEX ") + n);
    closeSession();
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(present(), later);
    EXPECT_TRUE(Base().checkIntegrity(false));
    EXPECT_TRUE(s.texts().isEmpty()) << str(s.texts());
}

// The open names its long steps to whoever shows the start: the indexes a file of an earlier
// version lacks, the whole file read after damage was met; a file that needs neither is opened
// without a step. Each step is over ("") before the open returns.
TEST_F(Session, OpenNamesItsLongStepsWhileTheStartShowsThem)
{
    QStringList pasos;
    QList<int> avances;
    const AvisoApertura aviso{[&](const QString& p) { pasos << p; }, [&](int n) { avances << n; }};
    Set_AvisoApertura(&aviso);
    const struct {
        const char* name;
        std::function<void()> prepare;
        QStringList steps;
    } cases[] = {
        {"a sound file", [] {}, {QString()}},
        {"an earlier version's file",
         [] { Base().execute(QStringLiteral("DROP INDEX CNV_PadronRptCM0304_Juris")); },
         {kPasoIndices, QString()}},
        {"damage met by the last run",
         [this] {
             closeSession();
             sqlite3* db = nullptr;
             sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
             const QByteArray key = VarAccesoBase.toUtf8();
             sqlite3_key(db, key.constData(), int(key.size()));
             const QByteArray marks = "PRAGMA application_id = " + QByteArray::number(db::Database::InUseMark | db::Database::DamageMark);
             EXPECT_EQ(sqlite3_exec(db, marks.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close_v2(db);
         },
         {kPasoVerificando, QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        closeSession();
        pasos.clear();
        avances.clear();
        Abrir_Base();
        ASSERT_TRUE(dbVorudiva);
        EXPECT_EQ(str(pasos), str(c.steps));
        if (c.steps.size() > 1) EXPECT_FALSE(avances.isEmpty());
    }
    Set_AvisoApertura(nullptr);
    EXPECT_EQ(kPasoVerificando, QStringLiteral("Verificando la base de datos\u2026"));
    EXPECT_EQ(kPasoIndices, QStringLiteral("Actualizando los índices de la base de datos\u2026"));
}

// Wrong password, missing file, a file that is no database: each error's box, the restore offer
// and, declined, the warning; after the last the program ends.
TEST_F(Session, OpenFailureDeclinedEndsTheProgram)
{
    const struct { const char* name; int number; std::function<void(const QString&)> spoil; } cases[] = {
        {"wrong password", db::err::NotADatabase, [](const QString&) { VarAccesoBase = QStringLiteral("otra clave"); }},
        {"missing file", db::err::CannotOpen, [](const QString& p) { QFile::remove(p); }},
        {"not a database", db::err::NotADatabase, [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray(8192, 'x'));
         }},
    };
    const QString key = VarAccesoBase;
    const QByteArray original = testsupport::readFile(databasePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeSession();
        VarAccesoBase = key;
        { QFile f(databasePath()); f.open(QIODevice::WriteOnly | QIODevice::Truncate); f.write(original); }
        c.spoil(databasePath());
        const int before = terminations();

        DialogScript s;
        s.answer(ui::No);
        Abrir_Base();
        EXPECT_FALSE(dbVorudiva);
        EXPECT_EQ(terminations(), before + 1);
        EXPECT_TRUE(restoreCalls().empty());
        ASSERT_EQ(s.messages().size(), 3u);
        const db::Error e = db::errors().value(0);
        EXPECT_EQ(e.number, c.number);
        EXPECT_EQ(str(s.trace()), str(QStringList({"beep", "msg:" + kOpenFailure + "\nNro.: " + QString::number(c.number) + "\n" + e.description,
                                          "msg:" + kRestoreOffer, "beep", "msg:" + kRetryLater})));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(s.messages()[1].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(s.messages()[1].defaultButton, 1);
        EXPECT_EQ(s.messages()[2].icon, ui::Icon::Warning);
        for (const auto& m : s.messages()) EXPECT_FALSE(m.text.contains(VarAccesoBase));
    }
}

TEST_F(Session, OpenFailureAcceptedOpensTheRestoreWindowAndStaysClosed)
{
    closeSession();
    VarAccesoBase = QStringLiteral("otra clave");
    DialogScript s;
    s.answer(ui::Yes);
    Abrir_Base();
    EXPECT_EQ(restoreCalls(), std::vector<bool>({false}));
    EXPECT_EQ(terminations(), 0);
    EXPECT_EQ(s.messages().size(), 2u);
    EXPECT_FALSE(dbVorudiva);
    // Later database work fails with a reportable error, never a crash.
    try {
        Base().query(QStringLiteral("SELECT * FROM CNV_Jurisdiccion"));
        ADD_FAILURE() << "no exception";
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error().number, db::err::NotConnected);
    }
    s.clear();
    Mostrar_Error();
    EXPECT_EQ(s.texts().value(0), QStringLiteral("%1 - %2").arg(db::err::NotConnected).arg(db::currentError().description));
}

// The log a stopped session left, with another file put in the database's place by hand (an older
// copy of the register, a file of another key): the start says they do not belong together,
// offers neither the repair nor the restore, ends, and leaves both as they were found. The file
// the log belongs to, put back, opens with the log's rows and no box.
TEST_F(Session, ALogOfAnotherCopyIsLeftAsFoundAndTheStartSaysSo)
{
    closeSession();
    const QByteArray older = testsupport::readFile(databasePath());
    Abrir_Base();
    Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc) VALUES (?, 'ULTIMO SA')"),
                   {Q_INT64_C(20000000001)});
    stopWithoutClosing();
    const QString wal = databasePath() + QStringLiteral("-wal");
    const QByteArray own = testsupport::readFile(databasePath());
    const QByteArray log = testsupport::readFile(wal);
    ASSERT_FALSE(log.isEmpty());
    QTemporaryDir elsewhere;
    const QString otherKey = elsewhere.filePath(QStringLiteral("Vavazera.mdb"));
    {
        auto d = db::Database::create(otherKey, QStringLiteral("la clave de otra instalación"));
        ASSERT_TRUE(d);
        d->executeScript(QStringLiteral("CREATE TABLE CNV_Contribuyentes (con_i_cuit INTEGER)"));
    }
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const QString description =
        QStringLiteral("La base de datos y su registro de transacciones no se corresponden: Vavazera.mdb-wal guarda cambios "
                       "de otra copia de Vavazera.mdb. No se modificó ninguno de los dos archivos");
    const QString advice = QStringLiteral("Vuelva a colocar en la carpeta del programa la base de datos a la que pertenece el "
                                          "registro, o aparte el registro si desea usar esta base de datos tal como está.");
    for (const QByteArray& file : {older, testsupport::readFile(otherKey)}) {
        put(databasePath(), file);
        put(wal, log);
        const int before = terminations();
        DialogScript s;
        Abrir_Base();
        EXPECT_FALSE(dbVorudiva);
        EXPECT_EQ(terminations(), before + 1);
        EXPECT_TRUE(restoreCalls().empty());
        EXPECT_EQ(str(s.trace()), str({"beep", "msg:" + kOpenFailure + "\nNro.: 3046\n" + description + "\n" + advice}));
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(testsupport::readFile(databasePath()), file);
        EXPECT_EQ(testsupport::readFile(wal), log);
    }

    put(databasePath(), own);
    DialogScript s;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_TRUE(s.texts().isEmpty()) << str(s.texts());
    EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 1);
}

// A stopped session's log with one frame damaged on disk, saves after it: the start opens with the
// saves before the damage, says that later ones could not be read and where the file and the log
// are kept as found, and goes on. Only the last frame cut short (a stop while it was written) opens
// with no box.
TEST_F(Session, ADamagedLogIsSaidAndKeptAsFound)
{
    closeSession();
    Abrir_Base();
    for (int i = 1; i <= 4; ++i)
        Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc) VALUES (?, 'GUARDADO SA')"),
                       {Q_INT64_C(20000000000) + i});
    stopWithoutClosing();
    const QString wal = databasePath() + QStringLiteral("-wal");
    const QByteArray file = testsupport::readFile(databasePath());
    const QByteArray log = testsupport::readFile(wal);
    const qint64 frame = 24 + 1024;
    ASSERT_GT(log.size(), 32 + 3 * frame);
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // 16 bytes of the log's second frame turned over; then the log's last frame cut short.
    QByteArray damaged = log;
    for (qint64 i = 32 + frame + 400; i < 32 + frame + 416; ++i) damaged[i] = char(~damaged[i]);
    put(wal, damaged);
    {
        DialogScript s;
        Abrir_Base();
        ASSERT_TRUE(dbVorudiva);
        EXPECT_EQ(str(s.trace()),
                  str({"beep", QStringLiteral("msg:El registro de transacciones de la base de datos está dañado: no se pudieron "
                                              "leer los cambios guardados después de cierto punto, y la base de datos se abrió "
                                              "sin ellos.\nSe conservan la base de datos y su registro tal como se encontraron, "
                                              "en la carpeta del programa: Vavazera.mdb.log-damaged y "
                                              "Vavazera.mdb-wal.log-damaged.")}));
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Warning);
        EXPECT_LT(count(QStringLiteral("CNV_Contribuyentes")), 4);
        EXPECT_EQ(testsupport::readFile(databasePath() + QStringLiteral(".log-damaged")), file);
        EXPECT_EQ(testsupport::readFile(wal + QStringLiteral(".log-damaged")), damaged);
    }
    closeSession();
    QFile::remove(databasePath());
    QFile::remove(wal);
    put(databasePath(), file);
    put(wal, log.left(log.size() - 500));
    DialogScript s;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_TRUE(s.texts().isEmpty()) << str(s.texts());
    EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 3);
}

// A power cut while the last save was written, before it was reported, can leave a frame of it
// missing while its commit is whole: the start opens with the saves before it, says nothing and
// keeps no copies.
TEST_F(Session, AGapInTheLastSaveOfALogOpensWithoutABox)
{
    closeSession();
    Abrir_Base();
    const auto save = [](qint64 first, int count) {
        db::Transaction t(Base());
        for (int i = 0; i < count; ++i)
            Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc) VALUES (?, ?)"),
                           {first + i, QStringLiteral("Contribuyente número %1 con un nombre bastante largo S.A.").arg(i)});
        t.commit();
    };
    save(Q_INT64_C(20000000000), 3);
    save(Q_INT64_C(27000000000), 40);  // the last save, over several pages
    stopWithoutClosing();
    const QString wal = databasePath() + QStringLiteral("-wal");
    QByteArray log = testsupport::readFile(wal);
    const qint64 frame = 24 + 1024;
    // The last save's frames: those after the commit before the log's last one.
    QList<qint64> commits;
    for (qint64 at = 32; at + frame <= log.size(); at += frame)
        if (qFromBigEndian<quint32>(log.constData() + at + 4) != 0) commits << at;
    ASSERT_GE(commits.size(), 2);
    ASSERT_EQ(commits.last(), log.size() - frame);
    const qint64 first = commits[commits.size() - 2] + frame;
    ASSERT_LT(first, commits.last()) << "the last save is one frame";
    log.replace(first, frame, QByteArray(frame, '\0'));
    {
        QFile f(wal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(log);
    }
    DialogScript s;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_TRUE(s.texts().isEmpty()) << str(s.texts());
    EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 3);
    EXPECT_EQ(str(QDir(folder()).entryList({QStringLiteral("*damaged*"), QStringLiteral("*.apartado")}, QDir::Files | QDir::Hidden)), "");
}

// Damage where the log shows saves after it: on the header of a save's commit frame (its page, its
// commit field, its salts, all of them, or a lost sector over it) or on the log's header, with one
// save after it and with two. The start opens without the saves from there on, says so and keeps
// the file and the log as found. The same damage on the log's last save, or on the header of a log
// of one save, is what a power cut while that save was written can leave: it opens the same way,
// with no box and no copies.
TEST_F(Session, DamageThatALaterSaveShowsIsSaidAndOnTheLastSaveIsNot)
{
    closeSession();
    Abrir_Base();
    const qint64 before = count(QStringLiteral("CNV_Contribuyentes"));
    const auto save = [](qint64 first) {
        db::Transaction t(Base());
        for (int i = 0; i < 20; ++i)
            Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc) VALUES (?, ?)"),
                           {first + i, QStringLiteral("Contribuyente número %1 con un nombre bastante largo S.A.").arg(i)});
        t.commit();
    };
    // Saves A, B and C, reported.
    for (const qint64 first : {Q_INT64_C(20100000000), Q_INT64_C(20200000000), Q_INT64_C(20300000000)}) save(first);
    stopWithoutClosing();
    const QString wal = databasePath() + QStringLiteral("-wal");
    const QByteArray file = testsupport::readFile(databasePath());
    const QByteArray log = testsupport::readFile(wal);
    const qint64 frame = 24 + 1024;
    // Where each commit frame of the log ends: page 1, then A, B and C.
    QList<qint64> ends;
    for (qint64 at = 32; at + frame <= log.size(); at += frame)
        if (qFromBigEndian<quint32>(log.constData() + at + 4) != 0) ends << at + frame;
    ASSERT_EQ(ends.size(), 4);
    ASSERT_EQ(ends[0], 32 + frame);
    ASSERT_EQ(ends[3], log.size());
    ASSERT_GT(ends[1] - ends[0], 2 * frame) << "A is several frames";
    const qint64 commitOfA = ends[1] - frame;
    const auto over = [](qint64 at, const QByteArray& bytes) {
        return [=](QByteArray l) { return l.replace(at, bytes.size(), bytes); };
    };
    const struct {
        const char* name;
        std::function<QByteArray(QByteArray)> damage;
        bool logHeader;
    } damages[] = {
        {"the commit field of A's commit frame zeroed", over(commitOfA + 4, QByteArray(4, '\0')), false},
        {"the page number of A's commit frame overwritten", over(commitOfA, QByteArray(4, '\x5A')), false},
        {"the salts of A's commit frame overwritten", over(commitOfA + 8, QByteArray(8, '\x5A')), false},
        {"the first 16 bytes of A's commit frame zeroed", over(commitOfA, QByteArray(16, '\0')), false},
        {"the 512-byte sector over the header of A's commit frame lost", over(commitOfA / 512 * 512, QByteArray(512, '\0')),
         false},
        {"the log's header zeroed", over(0, QByteArray(32, '\0')), true},
        {"the checksum of the log's header turned over",
         [&](QByteArray l) {
             for (int i = 24; i < 32; ++i) l[i] = char(~l[i]);
             return l;
         },
         true},
    };
    const QString said = QStringLiteral("msg:El registro de transacciones de la base de datos está dañado: no se pudieron leer "
                                        "los cambios guardados después de cierto punto, y la base de datos se abrió sin ellos.\n"
                                        "Se conservan la base de datos y su registro tal como se encontraron, en la carpeta del "
                                        "programa: Vavazera.mdb.log-damaged y Vavazera.mdb-wal.log-damaged.");
    for (const auto& d : damages) {
        const struct {
            const char* name;
            QByteArray log;
            bool said;
        } states[] = {
            {"B after", d.damage(log.left(ends[2])), true},
            {"B and C after", d.damage(log), true},
            // A the last save; a log of one save (page 1), A's commit not written.
            {"on the last save", d.damage(log.left(d.logHeader ? commitOfA : ends[1])), false},
        };
        for (const auto& s : states) {
            SCOPED_TRACE(std::string(d.name) + ", " + s.name);
            closeSession();
            testsupport::writeFile(databasePath(), file);
            testsupport::writeFile(wal, s.log);
            QFile::remove(databasePath() + QStringLiteral("-shm"));
            DialogScript script;
            Abrir_Base();
            ASSERT_TRUE(dbVorudiva);
            // Every save from the damage on is lost to the engine: it is in the copies alone.
            EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), before);
            if (s.said) {
                EXPECT_EQ(str(script.trace()), str({"beep", said}));
                EXPECT_EQ(testsupport::readFile(databasePath() + QStringLiteral(".log-damaged")), file);
                EXPECT_EQ(testsupport::readFile(wal + QStringLiteral(".log-damaged")), s.log);
            } else {
                EXPECT_TRUE(script.texts().isEmpty()) << str(script.texts());
            }
            closeSession();
            const QStringList left = QDir(folder()).entryList({QStringLiteral("*damaged*"), QStringLiteral("*.apartado")},
                                                              QDir::Files | QDir::Hidden);
            EXPECT_EQ(left.size(), s.said ? 2 : 0) << str(left);
            for (const QString& name : left) QFile::remove(QDir(folder()).filePath(name));
        }
    }
}

TEST_F(Session, DamagedPageDeclinedRepairLeavesTheDatabaseClosed)
{
    addTaxpayers();
    stopWithoutClosing();  // the next open reads the whole file
    damagePage(databasePath(), lastPage());
    const QByteArray damaged = testsupport::readFile(databasePath());

    DialogScript s;
    s.answer(ui::No);
    Abrir_Base();
    EXPECT_EQ(db::errors().value(0).number, db::err::NeedsRepair);
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_TRUE(s.texts()[0].startsWith(kOpenFailure + "\nNro.: 1034\n"));
    EXPECT_EQ(s.texts()[1], kRepairQuestion);
    EXPECT_EQ(s.messages()[1].defaultButton, 1);
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_FALSE(dbVorudiva);
    EXPECT_EQ(terminations(), 0);
    EXPECT_TRUE(restoreCalls().empty());
    EXPECT_EQ(testsupport::readFile(databasePath()), damaged);
}

TEST_F(Session, DamagedPageRepairedKeepsEveryReadableRow)
{
    addTaxpayers();
    stopWithoutClosing();  // the next open reads the whole file
    damagePage(databasePath(), lastPage());

    DialogScript s;
    s.answer(ui::Yes).answer(ui::No);  // repair; then decline the backup
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_TRUE(Base().checkIntegrity(false));
    EXPECT_EQ(count(QStringLiteral("CNV_Jurisdiccion")), 24);
    const qint64 kept = count(QStringLiteral("CNV_Contribuyentes"));
    EXPECT_LT(kept, 500);   // the rows of the damaged page are gone
    EXPECT_GE(kept, 480);   // and only those
    // Rows are missing: never the end box, but the table named with the rows it lost (the last
    // page's: its keys have no upper bound, so the number is the table's mean rows per page), the
    // damaged file kept, the backup offered.
    ASSERT_EQ(s.trace().size(), 6);
    static const QRegularExpression named(QStringLiteral("^msg:¡Falló la Reparación!\rNúmero de error: 1034\rNo se pudieron recuperar todas "
                                                         "las filas de las tablas: CNV_Contribuyentes \\((\\d+) filas\\)\\. Se conserva el "
                                                         "archivo dañado: Vavazera\\.mdb\\.damaged$"));
    const QRegularExpressionMatch m = named.match(s.trace()[4]);
    ASSERT_TRUE(m.hasMatch()) << s.trace()[4].toStdString();
    EXPECT_GT(m.captured(1).toLongLong(), 0);
    EXPECT_LE(m.captured(1).toLongLong(), 2 * (500 - kept));
    EXPECT_EQ(str(s.trace().mid(3, 1) + s.trace().mid(5)), str({"beep", "msg:" + kRestoreOffer}));
    EXPECT_EQ(count(QStringLiteral("CNV_Actividades")), 1191);  // the whole nomenclature survives
    EXPECT_TRUE(QFileInfo::exists(databasePath() + ".damaged"));
    EXPECT_EQ(QFileInfo(databasePath() + "-wal").size(), 0);  // no log of the replaced file
}

// A file closed cleanly opens without reading every page; a damaged page met later is reported
// by the error box as damage, and the next start reads the whole file and offers the repair.
TEST_F(Session, DamagedPageOfACleanlyClosedFileIsReportedWhenRead)
{
    addTaxpayers();
    closeSession();
    damagePage(databasePath(), lastPage());
    const int checks = db::Database::wholeFileChecks();
    DialogScript s;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(db::Database::wholeFileChecks(), checks);
    try {
        Base().query(QStringLiteral("SELECT * FROM CNV_Contribuyentes ORDER BY con_i_cuit"));
        ADD_FAILURE() << "the damaged page was read";
    } catch (const db::Exception&) {
        Mostrar_Error();
    }
    const QString dano = QStringLiteral("La base de datos está dañada y debe repararse");
    EXPECT_EQ(str(s.trace()), str(QStringList({"beep", "msg:1034 - " + dano, "msg:Error Nro.:1034\n" + dano})));

    closeSession();
    s.clear();
    s.answer(ui::No);
    Abrir_Base();
    EXPECT_EQ(db::Database::wholeFileChecks(), checks + 1);
    EXPECT_EQ(str(s.texts()), str({kOpenFailure + "\nNro.: 1034\n" + dano, kRepairQuestion}));
    EXPECT_FALSE(dbVorudiva);
}

TEST_F(Session, RepairFailureShowsEachErrorThenTheRestoreWindow)
{
    closeSession();
    {  // the first page's salt: the key no longer opens any page of the file
        QFile f(databasePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(16, 'x'));
    }

    DialogScript s;
    s.answer(ui::Yes);
    Reparar_Base();
    EXPECT_FALSE(dbVorudiva);
    const db::Error e = db::errors().value(0);
    EXPECT_EQ(str(s.trace()), str(QStringList({"msg:" + kRepairQuestion, "beep",
                                      QStringLiteral("msg:¡Falló la Reparación!\rNúmero de error: %1\r%2").arg(e.number).arg(e.description)})));
    EXPECT_EQ(s.messages().back().icon, ui::Icon::Critical);
    EXPECT_EQ(restoreCalls(), std::vector<bool>({false}));
}

// A damaged first page (past its salt) is damage, not a wrong password: the start offers the
// repair, which rebuilds the file from its other pages with every row.
TEST_F(Session, ADamagedFirstPageIsRepairedFromTheOtherPages)
{
    addTaxpayers();
    closeSession();
    damagePage(databasePath(), 1);
    const QByteArray damaged = testsupport::readFile(databasePath());

    DialogScript s;
    s.answer(ui::Yes);
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(str(s.texts()), str({kOpenFailure + QStringLiteral("\nNro.: 1034\nLa base de datos está dañada y debe repararse"), kRepairQuestion,
                                   QStringLiteral("¡ Fin del procedimiento reparar !")}));
    EXPECT_TRUE(Base().checkIntegrity(false));
    EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 500);
    EXPECT_EQ(count(QStringLiteral("CNV_Jurisdiccion")), 24);
    EXPECT_EQ(testsupport::readFile(databasePath() + QStringLiteral(".damaged")), damaged);
}

namespace {

const QString kRepairDone = QStringLiteral("¡ Fin del procedimiento reparar !");
const QString kLossStart = QStringLiteral("¡Falló la Reparación!\rNúmero de error: 1034\rNo se pudieron recuperar todas las filas de las tablas: ");

// A small register with the program's whole schema: the reference rows, a short nomenclature and
// `rows` rows in every other table (four times as many in the taxpayers and their declarations).
void buildSmallRegister(const QString& path, int rows = 2)
{
    auto d = db::Database::create(path, VarAccesoBase);
    ASSERT_TRUE(d);
    const QList<core::NomenclatureRow> nomenclature = {
        {QStringLiteral("A"), 0, QStringLiteral("Agricultura, ganadería, caza y silvicultura"), {}},
        {QStringLiteral("A"), 11, QStringLiteral("Cultivos agrícolas"), {}},
        {QStringLiteral("A"), 11111, QStringLiteral("Cultivo de arroz"), {}},
        {QStringLiteral("A"), 11112, QStringLiteral("Cultivo de trigo"), QStringLiteral("Incluye el trigo candeal")},
        {QStringLiteral("G"), 0, QStringLiteral("Comercio al por mayor y al por menor"), {}},
        {QStringLiteral("G"), 471, QStringLiteral("Venta al por menor en comercios no especializados"), {}},
        {QStringLiteral("G"), 471110, QStringLiteral("Venta al por menor en hipermercados"), {}},
    };
    core::populateDatabase(*d, nomenclature);
    const QStringList reference = {QStringLiteral("CNV_Jurisdiccion"), QStringLiteral("CNV_AbreviaturaFiscal"),
                                   QStringLiteral("CNV_Comercializacion"), QStringLiteral("CNV_Actividades")};
    db::Transaction t(*d);
    for (const QString& table : core::schemaTables()) {
        if (reference.contains(table)) continue;
        QStringList names, marks;
        QList<QString> types;
        for (auto rs = d->query(QStringLiteral("PRAGMA table_info(%1)").arg(table)); !rs.eof(); rs.moveNext()) {
            names << rs.text(QStringLiteral("name"));
            types << rs.text(QStringLiteral("type"));
            marks << QStringLiteral("?");
        }
        const int count = table == QLatin1String("CNV_Contribuyentes") || table == QLatin1String("CNV_Declaraciones") ? 4 * rows : rows;
        for (int r = 1; r <= count; ++r) {
            QList<QVariant> values;
            for (qsizetype c = 0; c < names.size(); ++c) {
                if (types[c] == QLatin1String("INTEGER")) values << QVariant(Q_INT64_C(20000000000) + r);
                else if (types[c] == QLatin1String("REAL")) values << QVariant(r * 1.25 + double(c));
                else values << QVariant(QStringLiteral("%1 de la fila %2").arg(names[c]).arg(r));
            }
            d->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), values);
        }
    }
    t.commit();
}

// Every row of every table of the schema, as text, by table; a table the file lacks is absent.
QMap<QString, QStringList> contents(db::Database& d)
{
    QMap<QString, QStringList> all;
    for (const QString& table : core::schemaTables()) {
        if (d.query(QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).integer(QStringLiteral("n")) == 0)
            continue;
        QStringList& rows = all[table];
        for (auto rs = d.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)); !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (int c = 0; c < rs.fieldCount(); ++c) values << rs.value(c).toString();
            rows << values.join(u'|');
        }
    }
    return all;
}

// Answers the repair's question and the offer of the backup with Yes, and keeps every box.
struct RepairAnswers : ui::Handler {
    QStringList texts;
    ui::Handler* previous = &ui::handler();
    RepairAnswers() { ui::setHandler(this); }
    ~RepairAnswers() override { ui::setHandler(previous); }
    int message(const ui::Message& m) override
    {
        texts << m.text;
        return m.buttons == ui::Buttons::YesNo ? ui::Yes : ui::Ok;
    }
    void beep() override {}
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QDialog*) override { return 0; }
    QString file(const ui::FileRequest&) override { return {}; }
    bool printer(QPrinter*) override { return false; }
};

// How many rows of the register each page of the sound file at `path` holds: the rows of a
// table leaf page (not the schema's), one for each row whose long values run over it.
QHash<qint64, qint64> rowsHeldByPage(const QString& path)
{
    QHash<qint64, qint64> held;
    db::detail::PageFile file;
    EXPECT_TRUE(file.open(path, VarAccesoBase));
    QSet<qint64> schemaPages{1};
    for (QList<qint64> todo{1}; !todo.isEmpty();) {
        const qint64 n = todo.takeFirst();
        const auto page = file.read(n);
        if (!page) continue;
        schemaPages.insert(n);
        for (const auto& c : db::detail::tableChildren(*page, n)) todo << c.child;
    }
    for (qint64 n = 2; n <= file.pages(); ++n) {
        const auto page = file.read(n);
        if (!page || schemaPages.contains(n) || db::detail::pageHeader(*page, n).kind != db::detail::PageHeader::TableLeaf) continue;
        int broken = 0;
        QList<quint32> overflow;
        held[n] += db::detail::pageRows(*page, n, [&](quint32 o) { return file.read(o); }, broken, &overflow).size();
        for (const quint32 o : overflow) ++held[o];
    }
    return held;
}

// The register's pages are damaged in parts, each a test of its own, so that each part keeps
// within a test's time limit on a busy machine and the parts run beside each other: a page's
// repair takes about 0.3 s of processor time, four fifths of it deriving the key at each open.
constexpr int kDamagedPageParts = 8;

class EveryDamagedPage : public Session, public ::testing::WithParamInterface<int> {};

}  // namespace

// Every page of a register of a few hundred pages damaged in turn, the schema's pages and the
// first page among them: the repair ends with a repaired file every time, either whole or naming
// each table it could not bring back whole with the rows it lost (the rest of the file as it
// was, the damaged one kept). Never the end box with something missing, never a loss unnamed, and
// no page costs more rows than it held. Each part damages its share of the pages, the parts
// together every page.
TEST_P(EveryDamagedPage, EndsInAWholeFileOrANamedLoss)
{
    closeSession();
    QTemporaryDir scratch;
    const QString sound = scratch.filePath(QStringLiteral("Vavazera.mdb"));
    buildSmallRegister(sound, 12);
    QMap<QString, QStringList> expected;
    {
        auto d = db::Database::open(sound, VarAccesoBase);
        ASSERT_TRUE(d);
        expected = contents(*d);
    }
    ASSERT_EQ(expected.size(), core::schemaTables().size());
    const QHash<qint64, qint64> held = rowsHeldByPage(sound);
    const qint64 pages = QFileInfo(sound).size() / 1024;
    ASSERT_GT(pages, 200);
    static const QRegularExpression namedRows(QStringLiteral(" \\((\\d+) filas?\\)"));
    const qint64 first = 1 + GetParam() * pages / kDamagedPageParts, last = (GetParam() + 1) * pages / kDamagedPageParts;
    int whole = 0, named = 0, tablesNamed = 0;
    qint64 lostRows = 0, worst = 0;
    for (qint64 page = first; page <= last; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        closeSession();
        for (const QString& name : QDir(folder()).entryList({QStringLiteral("Vavazera.mdb*")}, QDir::Files)) QFile::remove(folder() + name);
        ASSERT_TRUE(QFile::copy(sound, databasePath()));
        damagePage(databasePath(), page);
        const QByteArray damaged = testsupport::readFile(databasePath());
        const size_t restores = restoreCalls().size();

        RepairAnswers answers;
        Reparar_Base();
        ASSERT_GE(answers.texts.size(), 2);
        ASSERT_EQ(answers.texts[0], kRepairQuestion);
        ASSERT_TRUE(dbVorudiva) << "no repaired file: " << answers.texts[1].toStdString();
        EXPECT_TRUE(Base().checkIntegrity(false));
        const QMap<QString, QStringList> got = contents(Base());
        EXPECT_EQ(got.keys(), expected.keys());  // every table of the schema
        qint64 lost = 0;
        for (const QString& table : expected.keys()) {
            for (const QString& row : got[table]) EXPECT_TRUE(expected[table].contains(row)) << table.toStdString() << ": " << row.toStdString();
            lost += expected[table].size() - got[table].size();
        }
        lostRows += lost;
        worst = std::max(worst, lost);
        EXPECT_LE(lost, held.value(page)) << "rows lost beyond the damaged page's";
        if (answers.texts.last() == kRepairDone) {
            ++whole;
            ASSERT_EQ(answers.texts.size(), 2);
            EXPECT_TRUE(got == expected) << "the end box with rows missing";
            continue;
        }
        ++named;
        ASSERT_TRUE(answers.texts[1].startsWith(kLossStart)) << answers.texts[1].toStdString();
        EXPECT_EQ(answers.texts.last(), kRestoreOffer);
        EXPECT_EQ(restoreCalls().size(), restores + 1);
        const QString list = answers.texts[1].mid(kLossStart.size()).section(QStringLiteral(". Se conserva"), 0, 0);
        for (const QString& table : expected.keys()) {
            SCOPED_TRACE(table.toStdString());
            const bool none = list.contains(table + QStringLiteral(" (ninguna fila)"));
            const qsizetype at = list.indexOf(table + QStringLiteral(" ("));
            const bool part = !none && at >= 0 && namedRows.match(list, at + table.size()).capturedStart() == at + table.size();
            tablesNamed += none || part;
            if (none) {
                EXPECT_TRUE(got[table].isEmpty());
            } else if (!part) {
                EXPECT_EQ(got[table], expected[table]) << "a loss not named";
            }
        }
        EXPECT_TRUE(answers.texts[1].endsWith(QStringLiteral(". Se conserva el archivo dañado: Vavazera.mdb.damaged")));
        EXPECT_EQ(testsupport::readFile(databasePath() + QStringLiteral(".damaged")), damaged);
    }
    EXPECT_EQ(whole + named, last - first + 1);
    const std::string summary = "pages " + std::to_string(first) + " to " + std::to_string(last) + " of " + std::to_string(pages) +
                                ": whole " + std::to_string(whole) + ", loss named " + std::to_string(named) + " (" +
                                std::to_string(tablesNamed) + " tables named), failed 0; rows lost " + std::to_string(lostRows) +
                                ", at most " + std::to_string(worst) + " by one page";
    RecordProperty("outcomes", summary);
    std::printf("%s\n", summary.c_str());
}

INSTANTIATE_TEST_SUITE_P(Session, EveryDamagedPage, ::testing::Range(0, kDamagedPageParts),
                         [](const ::testing::TestParamInfo<int>& part) {
                             return "Part" + std::to_string(part.param + 1) + "Of" + std::to_string(kDamagedPageParts);
                         });

// A repair or a compaction killed at each of its points: the database is never absent, and the
// next start completes a repair that had begun to put the new file in place, and removes what the
// others left (the compaction's copy, a repaired file not yet chosen, their journals), so the start
// then opens the database as a start after those steps would.
TEST_F(Session, TheStartCompletesOrRemovesWhatAStoppedRepairOrCompactionLeft)
{
    const QString copy = QStringLiteral("ViverevaDar.mdb");
    const QString fresh = QStringLiteral("Vavazera.mdb.reparando");
    const struct {
        bool repair;
        const char* point;
        QStringList left;   // besides Vavazera.mdb (and the damaged copy)
        bool repaired;      // the start puts the repaired file in place
    } cases[] = {
        {false, "compactando", {copy, copy + "-journal"}, false},
        {false, "compactado", {copy}, false},
        {true, "reparando", {fresh, fresh + "-journal"}, false},
        {true, "apartado", {fresh}, true},
    };
    addTaxpayers(2000);
    closeSession();
    const QString sound = folder() + QStringLiteral("sana.bak");
    ASSERT_TRUE(QFile::copy(databasePath(), sound));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        for (const QString& name : QDir(folder()).entryList({QStringLiteral("Vavazera.mdb*"), copy + "*"}, QDir::Files))
            QFile::remove(folder() + name);
        ASSERT_TRUE(QFile::copy(sound, databasePath()));
        if (c.repair) {
            // Left in use by a program that stopped: the next open reads the whole file and meets the damage.
            Abrir_Base();
            ASSERT_TRUE(dbVorudiva);
            Base().beginTrans();
            Base().rollback();
            stopWithoutClosing();
            ASSERT_TRUE(db::Database::checkpoint(databasePath(), VarAccesoBase));
            damagePage(databasePath(), lastPage());
        }
        const QByteArray before = testsupport::readFile(databasePath());

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RepairAnswers yes;
            const std::string point = c.point;
            db::setMaintenanceHookForTesting([point](const char* p) {
                if (point == p) ::raise(SIGKILL);
            });
            if (c.repair) {
                Reparar_Base();
            } else {
                Abrir_Base();
                Compactar_Base();
            }
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "not stopped: exit " << WEXITSTATUS(status);

        // What is there besides the database, its damaged copy and the engine's own files of it
        // (the empty log a reader of the database leaves).
        const auto others = [this] {
            QStringList names = QDir(folder()).entryList(QDir::Files, QDir::Name);
            for (const char* mine : {"Vavazera.mdb-wal", "Vavazera.mdb-shm"}) names.removeAll(QLatin1String(mine));
            return names;
        };
        QStringList left = others();
        left.removeAll(QStringLiteral("Vavazera.mdb"));
        left.removeAll(QStringLiteral("Vavazera.mdb.damaged"));
        left.removeAll(QStringLiteral("sana.bak"));
        EXPECT_EQ(str(left), str(c.left));
        EXPECT_EQ(dataPages(databasePath()), before.mid(1024));  // the database as it was

        Completar_Mantenimiento();
        left = others();
        EXPECT_EQ(str(left), str(c.repaired ? QStringList{QStringLiteral("Vavazera.mdb"), QStringLiteral("Vavazera.mdb.damaged"), QStringLiteral("sana.bak")}
                                            : QStringList{QStringLiteral("Vavazera.mdb"), QStringLiteral("sana.bak")}));
        DialogScript s;
        if (c.repair && !c.repaired) s.answer(ui::No);  // the damaged file: the start offers the repair again
        Abrir_Base();
        if (c.repair && !c.repaired) {
            EXPECT_EQ(s.texts().value(1), kRepairQuestion);
            EXPECT_FALSE(dbVorudiva);
            continue;
        }
        EXPECT_TRUE(s.texts().isEmpty()) << str(s.texts());
        ASSERT_TRUE(dbVorudiva);
        EXPECT_TRUE(Base().checkIntegrity(false));
        const qint64 taxpayers = count(QStringLiteral("CNV_Contribuyentes"));
        if (c.repaired) {
            EXPECT_GT(taxpayers, 1950);
            EXPECT_EQ(testsupport::readFile(databasePath() + QStringLiteral(".damaged")), before);
        } else {
            EXPECT_EQ(taxpayers, 2000);
        }
        closeSession();
    }
}

// Without the database, the copy of a stopped compaction may be all there is: it stays.
TEST_F(Session, TheStartKeepsACompactedCopyWhenTheDatabaseIsMissing)
{
    closeSession();
    ASSERT_TRUE(QFile::rename(databasePath(), folder() + QStringLiteral("ViverevaDar.mdb")));
    Completar_Mantenimiento();
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("ViverevaDar.mdb")));
}

// A journal of the database with nothing in it to roll back (empty, or its header cleared) is
// what a step that stopped left: the start removes it. One that holds a transaction cut short by a
// stop stays, and the open rolls the transaction back.
TEST_F(Session, TheStartRemovesAJournalWithNothingToRollBack)
{
    addTaxpayers();
    closeSession();
    const QString journal = databasePath() + QStringLiteral("-journal");
    const struct {
        const char* kind;
        QByteArray bytes;  // the journal; empty with `hot`: a real one, left by a stopped transaction
        bool hot;
    } cases[] = {
        {"empty", {}, false},
        {"header cleared", QByteArray(1024, '\0') + "resto de una transacción", false},
        {"hot", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.hot) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Pages of the transaction reach the file before its end: only the journal holds the rows.
                auto d = db::Database::open(databasePath(), VarAccesoBase);
                if (!d) ::_exit(3);
                d->executeScript(QStringLiteral("PRAGMA journal_mode = DELETE"));
                sqlite3_exec(d->handle(), "PRAGMA cache_size = 2; BEGIN; DELETE FROM CNV_Contribuyentes", nullptr, nullptr, nullptr);
                ::raise(SIGKILL);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
            ASSERT_GT(QFileInfo(journal).size(), 0);
        } else {
            testsupport::writeFile(journal, c.bytes);
        }
        Completar_Mantenimiento();
        EXPECT_EQ(QFileInfo::exists(journal), c.hot);
        DialogScript s;
        Abrir_Base();
        ASSERT_TRUE(dbVorudiva);
        EXPECT_TRUE(s.texts().isEmpty()) << str(s.texts());
        EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 500);
        EXPECT_TRUE(Base().checkIntegrity(false));
        closeSession();
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}

TEST_F(Session, ErrorBoxShowsTheCurrentErrorThenEachEngineError)
{
    DialogScript s;
    try {
        Base().execute(QStringLiteral("INSERT INTO CNV_Jurisdiccion (jur_i_jurisdiccionid, jur_vc_descripcion) VALUES (?, ?)"),
                       {901, QStringLiteral("Otra")});
        ADD_FAILURE() << "duplicate accepted";
    } catch (const db::Exception&) {
    }
    Mostrar_Error();
    const db::Error dup = db::currentError();
    EXPECT_EQ(dup.number, 3022);
    EXPECT_EQ(str(s.trace()), str(QStringList({"beep", "msg:3022 - " + dup.description, "msg:Error. Clave duplicada !"})));
    for (const auto& m : s.messages()) EXPECT_EQ(m.icon, ui::Icon::Critical);

    s.clear();
    EXPECT_THROW(Base().query(QStringLiteral("SELECT * FROM CNV_NoExiste")), db::Exception);
    Mostrar_Error();
    const db::Error other = db::currentError();
    EXPECT_NE(other.number, 3022);
    EXPECT_EQ(str(s.trace()), str(QStringList({"beep", QStringLiteral("msg:%1 - %2").arg(other.number).arg(other.description),
                                      QStringLiteral("msg:Error Nro.:%1\n%2").arg(other.number).arg(other.description)})));

    s.clear();
    db::clearErrors();
    Mostrar_Error();
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(s.messages().size(), 1u);
}

TEST_F(Session, CompactionDeclinedChangesNothing)
{
    db::Database* before = dbVorudiva.get();
    const QByteArray bytes = testsupport::readFile(databasePath());
    DialogScript s;
    s.answer(ui::No);
    Compactar_Base();
    EXPECT_EQ(str(s.texts()), str({kCompactQuestion}));
    EXPECT_EQ(s.messages()[0].defaultButton, 1);
    EXPECT_EQ(dbVorudiva.get(), before);
    EXPECT_EQ(testsupport::readFile(databasePath()), bytes);
}

TEST_F(Session, CompactionReplacesTheFileAndRemovesTheLeftover)
{
    addTaxpayers(2000);
    Base().execute(QStringLiteral("DELETE FROM CNV_Contribuyentes WHERE con_i_cuit >= ?"), {Q_INT64_C(20000000100)});
    const qint64 sizeBefore = QFileInfo(databasePath()).size();
    {
        QFile leftover(folder() + "ViverevaDar.mdb");
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("copia vieja");
    }
    DialogScript s;
    s.answer(ui::Yes);
    Compactar_Base();
    EXPECT_EQ(str(s.trace()), str(QStringList({"msg:" + kCompactQuestion, "beep", QStringLiteral("msg:¡ Fin del procedimiento Compactar !")})));
    EXPECT_EQ(s.messages().back().icon, ui::Icon::Information);
    EXPECT_FALSE(QFileInfo::exists(folder() + "ViverevaDar.mdb"));
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(QFileInfo(databasePath() + "-wal").size(), 0);  // no log of the replaced file
    EXPECT_LT(QFileInfo(databasePath()).size(), sizeBefore);
    EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 100);
    EXPECT_EQ(count(QStringLiteral("CNV_Jurisdiccion")), 24);
    // Same password: a fresh open with the installation's key reads it.
    closeSession();
    EXPECT_TRUE(db::Database::open(databasePath(), VarAccesoBase));
}

TEST_F(Session, CompactionFailureLeavesTheFileUntouchedAndReopens)
{
    addTaxpayers(50);
    // A leftover that cannot be deleted: a folder with a file in it.
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("ViverevaDar.mdb/dentro")));
    closeSession();
    const QByteArray bytes = dataPages(databasePath());
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);

    DialogScript s;
    s.answer(ui::Yes);
    Compactar_Base();
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_EQ(s.trace()[1], "beep");
    EXPECT_TRUE(s.texts()[1].startsWith(QStringLiteral("¡Falló la Reparación!\rNúmero de error: %1\r").arg(db::err::Io)));
    EXPECT_TRUE(s.texts()[1].contains(QStringLiteral("ViverevaDar.mdb")));
    EXPECT_EQ(s.messages()[1].icon, ui::Icon::Critical);
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 50);
    closeSession();
    EXPECT_EQ(dataPages(databasePath()), bytes);
    EXPECT_TRUE(QFileInfo(folder() + "ViverevaDar.mdb/dentro").isDir());
}

// A compaction that fails after its copy was written and checked (here the old file's journal
// cannot be removed) removes the copy: the next compaction finds no leftover, and the database is
// as it was.
TEST_F(Session, AFailedCompactionRemovesItsCopy)
{
    addTaxpayers(50);
    closeSession();
    const QByteArray bytes = dataPages(databasePath());
    const QString journal = databasePath() + QStringLiteral("-journal");
    db::setMaintenanceHookForTesting([&](const char* point) {
        if (QByteArray(point) == "compactado") QDir(folder()).mkpath(QStringLiteral("Vavazera.mdb-journal/dentro"));
    });
    const QList<db::Error> failure = core::compactarBase();
    db::setMaintenanceHookForTesting({});
    ASSERT_FALSE(failure.isEmpty());
    EXPECT_EQ(failure.first().number, db::err::Io);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("ViverevaDar.mdb")));
    ASSERT_TRUE(QDir(journal).removeRecursively());
    EXPECT_EQ(dataPages(databasePath()), bytes);
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(count(QStringLiteral("CNV_Contribuyentes")), 50);
}

TEST_F(Session, CompactionOfADamagedFileShowsTheEngineErrorAndKeepsTheFile)
{
    addTaxpayers();
    damagePage(databasePath(), lastPage());  // found only when the whole file is read
    const QByteArray bytes = dataPages(databasePath());

    DialogScript s;
    s.answer(ui::Yes).answer(ui::No);  // compact; then decline the repair the reopening offers
    Compactar_Base();
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.trace()[1], "beep");
    // The damage met by the copy, by its name; the reopening then reads the whole file.
    EXPECT_EQ(s.texts()[1], QStringLiteral("¡Falló la Reparación!\rNúmero de error: 1034\rLa base de datos está dañada y debe repararse"));
    EXPECT_EQ(str(s.texts().mid(2)), str({kOpenFailure + "\nNro.: 1034\n" + db::errors().value(0).description, kRepairQuestion}));
    EXPECT_FALSE(QFileInfo::exists(folder() + "ViverevaDar.mdb"));
    EXPECT_EQ(dataPages(databasePath()), bytes);
}

int modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A file of mode 0600 keeps it through compaction and repair: the new file is never readable by
// other users.
TEST_F(Session, CompactionAndRepairKeepTheFileMode)
{
    addTaxpayers();
    ASSERT_EQ(::chmod(QFile::encodeName(databasePath()).constData(), 0600), 0);
    DialogScript s;
    s.answer(ui::Yes);
    Compactar_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(s.texts().back(), QStringLiteral("¡ Fin del procedimiento Compactar !"));
    EXPECT_EQ(modeOf(databasePath()), 0600);

    closeSession();
    damagePage(databasePath(), lastPage());
    s.clear();
    s.answer(ui::Yes).answer(ui::No);
    Reparar_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(s.texts().back(), kRestoreOffer);  // the rows of the damaged page are named lost
    EXPECT_EQ(modeOf(databasePath()), 0600);
}

namespace {

// The session moved to a program folder on a small file system of its own, and back at the end.
class FullDisk : public Session {
protected:
    void TearDown() override
    {
        closeSession();
        db::setWriteLimitForTesting(-1);
        Set_Ruta_Aplicacion(savedFolder_);
        disk_.reset();
        Session::TearDown();
    }
    // False when this machine cannot mount one.
    bool moveToSmallDisk(qint64 kilobytes)
    {
        disk_ = std::make_unique<testsupport::SmallDisk>(kilobytes);
        if (!disk_->mounted()) return false;
        closeSession();
        savedFolder_ = folder();
        if (!QFile::copy(databasePath(), disk_->folder() + QStringLiteral("Vavazera.mdb"))) return false;
        Set_Ruta_Aplicacion(disk_->folder());
        Abrir_Base();
        return bool(dbVorudiva);
    }
    // Fills the file system but for `kilobytes`.
    void fillBut(qint64 kilobytes)
    {
        QFile filler(folder() + QStringLiteral("relleno"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
        filler.close();
        ASSERT_TRUE(filler.resize(filler.size() - kilobytes * 1024));
    }
    std::unique_ptr<testsupport::SmallDisk> disk_;
    QString savedFolder_;
};

const QString kDiskFull = QStringLiteral("¡Falló la Reparación!\rNúmero de error: 3051\rEl disco está lleno");

}  // namespace

// Compaction and repair on a real file system that fills up: the box names the full disk, the
// file stays as it was, nothing is left behind.
TEST_F(FullDisk, OnASmallFileSystemCompactionAndRepairSayTheDiskIsFull)
{
    addTaxpayers(2000);
    const qint64 size = QFileInfo(databasePath()).size();
    if (!moveToSmallDisk(size / 1024 * 3))
        GTEST_SKIP() << "this machine cannot mount a small file system; the write seam test covers it";
    fillBut(size / 1024 / 3);
    const QByteArray bytes = dataPages(databasePath());

    DialogScript s;
    s.answer(ui::Yes);
    Compactar_Base();
    EXPECT_EQ(str(s.texts()), str({kCompactQuestion, kDiskFull}));
    EXPECT_TRUE(dbVorudiva);
    closeSession();
    EXPECT_EQ(dataPages(databasePath()), bytes);
    EXPECT_FALSE(QFileInfo::exists(folder() + "ViverevaDar.mdb"));

    damagePage(databasePath(), lastPage() / 2);
    const QByteArray damaged = testsupport::readFile(databasePath());
    s.clear();
    s.answer(ui::Yes);
    Reparar_Base();
    EXPECT_EQ(str(s.texts()), str({kRepairQuestion, kDiskFull}));
    EXPECT_EQ(restoreCalls(), std::vector<bool>({false}));
    EXPECT_EQ(testsupport::readFile(databasePath()), damaged);
    EXPECT_EQ(str(QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)), str({"relleno", "Vavazera.mdb"}));
}

// The same through the database layer's write seam, on any machine.
TEST_F(FullDisk, ThroughTheWriteSeamCompactionAndRepairSayTheDiskIsFull)
{
    addTaxpayers(2000);
    const qint64 size = QFileInfo(databasePath()).size();
    const QByteArray bytes = dataPages(databasePath());
    db::setWriteLimitForTesting(size / 3);
    DialogScript s;
    s.answer(ui::Yes);
    Compactar_Base();
    EXPECT_EQ(str(s.texts()), str({kCompactQuestion, kDiskFull}));
    EXPECT_TRUE(dbVorudiva);
    closeSession();
    EXPECT_EQ(dataPages(databasePath()), bytes);
    EXPECT_FALSE(QFileInfo::exists(folder() + "ViverevaDar.mdb"));

    db::setWriteLimitForTesting(-1);
    damagePage(databasePath(), lastPage() / 2);
    const QByteArray damaged = testsupport::readFile(databasePath());
    db::setWriteLimitForTesting(size / 3);
    s.clear();
    s.answer(ui::Yes);
    Reparar_Base();
    EXPECT_EQ(str(s.texts()), str({kRepairQuestion, kDiskFull}));
    EXPECT_EQ(testsupport::readFile(databasePath()), damaged);
    EXPECT_FALSE(QFileInfo::exists(databasePath() + ".reparando"));
}

TEST(ProgramFolder, EndsWithExactlyOneSeparator)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"/opt/vavazera", "/opt/vavazera/"},
        {"/opt/vavazera/", "/opt/vavazera/"},
        {"/opt/vavazera//", "/opt/vavazera/"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        Set_Ruta_Aplicacion(QString::fromUtf8(c.in));
        EXPECT_EQ(Ruta_Aplicacion(), QString::fromUtf8(c.out)) << c.in;
    }
    Set_Ruta_Aplicacion(QString());
    EXPECT_EQ(Ruta_Aplicacion(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_FALSE(Ruta_Aplicacion().endsWith("//"));
}

TEST(InstallationKey, SettingOfTheInstallationElseTheBuiltInDefault)
{
    QTemporaryDir dir;
    Set_Ruta_Aplicacion(dir.path());
    QString fallback, key;
    Armar_Clave(fallback);
    EXPECT_GE(fallback.size(), 12);
    {
        QFile ini(dir.filePath(QStringLiteral("instalacion.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("; instalación\n[Otra]\nClave=no\n[base]\n clave = Mi clave, con coma \n");
    }
    Armar_Clave(key);
    EXPECT_EQ(key, QStringLiteral("Mi clave, con coma"));
    Set_Ruta_Aplicacion(QString());
}
