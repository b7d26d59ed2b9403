// The schema and the shipped reference rows of "Vavazera.mdb", and the database builder.

#include "base/schema.h"
#include "base/session.h"
#include "platform/registry/Registry.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/fixture_base.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::PlainFolderTest;

namespace {

class Schema : public PlainFolderTest {};

// Gives the path of data/nomenclatura.csv under the source root: VZ_SOURCE_DIR when it is set and
// not empty, else two folders up from this source file's folder as __FILE__ names it
// (tests/base/schema_test.cpp leads to the folder above tests).
QString projectNomenclature()
{
    const QString env = qEnvironmentVariable("VZ_SOURCE_DIR");
    const QString root = env.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../.."))
                                       : env;
    return QDir(root).absoluteFilePath(QStringLiteral("data/nomenclatura.csv"));
}

// The built database builder: in VZ_PROGRAM_DIR, else in bin/ beside the tests' folder of the
// build; empty when it is not built.
QString builderTool()
{
    QString programDir = qEnvironmentVariable("VZ_PROGRAM_DIR");
    // applicationDirPath is the test program's folder, so the default looks in a bin folder that
    // sits beside it.
    if (programDir.isEmpty()) programDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString tool = QDir(programDir).filePath(QStringLiteral("vavazera-mkdb"));
    // An empty result is what the builder tests check to skip themselves, so a missing or
    // non-executable tool skips them rather than failing them.
    return QFileInfo(tool).isExecutable() ? tool : QString();
}

// Writes the text as UTF-8 to n.csv in the given folder, replacing any earlier content, and
// returns that path; each test case uses its own temporary folder, so cases never share a file.
QString writeCsv(const QTemporaryDir& dir, const QString& text)
{
    const QString p = dir.filePath(QStringLiteral("n.csv"));
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    return p;
}

}  // namespace

// Reads the same table twice, naming the table and its columns in different letter cases, and also
// reads columns back under yet another case, so both SQL names and record accessors must ignore
// case.
TEST_F(Schema, JurisdictionsAreThe24OfTheAgreementByAnySpelling)
{
    // Listed in ID order: names[i] belongs to ID 901 + i, so names[3] is "Córdoba" at 904 and the
    // last entry is "Tucumán" at 924.
    static const char* const names[] = {
        "Ciudad de Buenos Aires (Capital Federal)", "Buenos Aires", "Catamarca", "Córdoba", "Corrientes",
        "Chaco", "Chubut", "Entre Ríos", "Formosa", "Jujuy", "La Pampa", "La Rioja", "Mendoza", "Misiones",
        "Neuquén", "Río Negro", "Salta", "San Juan", "San Luis", "Santa Cruz", "Santa Fe",
        "Santiago del Estero", "Tierra del Fuego", "Tucumán"};
    auto upper = base().query(QStringLiteral("SELECT JUR_i_JurisdiccionID FROM cnv_jurisdiccion ORDER BY JUR_i_JurisdiccionID"));
    auto lower = base().query(QStringLiteral("select jur_i_jurisdiccionid, JUR_VC_DESCRIPCION from CNV_Jurisdiccion order by jur_i_jurisdiccionid"));
    ASSERT_EQ(upper.recordCount(), 24);
    ASSERT_EQ(lower.recordCount(), 24);
    // Both cursors move in step, one row per pass, so row i of each result is compared with the
    // same expected ID.
    for (int i = 0; i < 24; ++i, upper.moveNext(), lower.moveNext()) {
        EXPECT_EQ(upper.integer(QStringLiteral("jur_i_jurisdiccionid")), 901 + i);
        EXPECT_EQ(lower.integer(QStringLiteral("JUR_i_JurisdiccionID")), 901 + i);
        // The literals hold accented letters as UTF-8 bytes, so fromUtf8 is needed for "Córdoba"
        // and the others to compare equal.
        EXPECT_EQ(lower.text(QStringLiteral("jur_vc_descripcion")), QString::fromUtf8(names[i]));
    }
}

TEST_F(Schema, EveryJurisdictionHasOneAbbreviation)
{
    // Joins each jurisdiction to its abbreviation row through provinciaid.
    auto r = base().query(QStringLiteral(
        "SELECT j.jur_i_jurisdiccionid, a.Abreviatura FROM CNV_Jurisdiccion j "
        "JOIN cnv_abreviaturafiscal a ON a.provinciaid = j.jur_i_jurisdiccionid"));
    EXPECT_EQ(r.recordCount(), 24);
    QSet<QString> seen;
    for (; !r.eof(); r.moveNext()) {
        const QString a = r.text(QStringLiteral("abreviatura"));
        EXPECT_FALSE(a.trimmed().isEmpty());
        // Each abbreviation is non-blank and at most five characters long.
        EXPECT_LE(a.size(), 5);
        seen.insert(a);
    }
    // 24 joined rows, 24 distinct abbreviations and 24 rows in the whole table mean no
    // abbreviation repeats and every one is matched by a jurisdiction.
    EXPECT_EQ(seen.size(), 24);
    EXPECT_EQ(base().query(QStringLiteral("SELECT count(*) AS n FROM CNV_AbreviaturaFiscal")).integer(QStringLiteral("n")), 24);
}

TEST_F(Schema, TreatmentsAreOneDigitWithNoneFirst)
{
    auto r = base().query(QStringLiteral("select * from CNV_Comercializacion"));
    ASSERT_GE(r.recordCount(), 3);
    // The first row as returned, with no ORDER BY, must be treatment 0; the loop below then checks
    // every row, including this one.
    EXPECT_EQ(r.integer(QStringLiteral("COM_i_ComercializacionID")), 0);
    EXPECT_EQ(r.text(QStringLiteral("COM_vc_Descripcion")), QStringLiteral("Sin Tratamiento Fiscal Particular"));
    for (; !r.eof(); r.moveNext()) {
        EXPECT_GE(r.integer(QStringLiteral("com_i_comercializacionid")), 0);
        // Every ID lies between 0 and 9, which is what makes it one digit.
        EXPECT_LE(r.integer(QStringLiteral("com_i_comercializacionid")), 9);
        EXPECT_FALSE(r.text(QStringLiteral("com_vc_descripcion")).isEmpty());
    }
}

TEST_F(Schema, NomenclatureHasHeadingsGroupsAndActivitiesPerLetter)
{
    // Heading rows carry ID 0, one for each section letter.
    auto letters = base().query(QStringLiteral("SELECT act_vc_letra FROM CNV_Actividades WHERE act_i_actividadesid = 0 ORDER BY act_vc_letra"));
    EXPECT_EQ(letters.recordCount(), 19);  // sections A to S
    // Every activity is above 9999 and belongs to a group of its own letter.
    auto orphans = base().query(QStringLiteral(
        "SELECT count(*) AS n FROM CNV_Actividades a WHERE a.act_i_actividadesid > 999 AND "
        "(a.act_i_actividadesid < 10000 OR NOT EXISTS (SELECT 1 FROM CNV_Actividades g WHERE g.act_vc_letra = a.act_vc_letra "
        "AND g.act_i_actividadesid = a.act_i_actividadesid / 1000))"));
    EXPECT_EQ(orphans.integer(QStringLiteral("n")), 0);
    // The code is passed as a bound parameter, not written into the SQL.
    auto trigo = base().query(QStringLiteral("SELECT act_vc_descripcion, act_vc_letra, act_vc_obs FROM cnv_actividades WHERE ACT_I_ACTIVIDADESID = ?"), {11112});
    ASSERT_EQ(trigo.recordCount(), 1);
    EXPECT_EQ(trigo.text(QStringLiteral("act_vc_letra")), QStringLiteral("A"));
    // An activity with no observation holds NULL, not an empty string.
    EXPECT_TRUE(trigo.isNull(QStringLiteral("act_vc_obs")));
    // An activity code alone identifies it.
    EXPECT_THROW(base().execute(QStringLiteral("INSERT INTO CNV_Actividades (act_i_actividadesid, act_vc_letra, act_vc_descripcion) VALUES (11112, 'B', 'x')")),
                 db::Exception);
    // A thrown db::Exception leaves its cause as the first entry of db::errors().
    EXPECT_EQ(db::errors().value(0).number, db::err::DuplicateKey);
}

TEST_F(Schema, EveryTableIsThereAndReachedInAnyCase)
{
    // schemaTables lists 27 tables, and each one must answer a count under its all-lower and
    // all-upper spelling.
    const QStringList tables = core::schemaTables();
    EXPECT_EQ(tables.size(), 27);
    for (const QString& t : tables) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_NO_THROW(base().query(QStringLiteral("SELECT count(*) FROM ") + t.toLower()));
        EXPECT_NO_THROW(base().query(QStringLiteral("SELECT count(*) FROM ") + t.toUpper()));
    }
    // Column names as the statements spell them, misspellings included.
    EXPECT_NO_THROW(base().query(QStringLiteral("SELECT coa_i_comecializacionid, COAB_I_COMECIALIZACIONID, Coab_dt_FecBaja "
                                                "FROM CNV_ContAct, cnv_contactbajas")));
    EXPECT_NO_THROW(base().query(QStringLiteral("SELECT Dec_f_Retensiones, Dec_f_Persepciones, Dac_i_JurisdiccionId FROM CNV_Declaraciones, CNV_DecAct")));
    // Column names with non-ASCII letters such as ñ must parse as well.
    EXPECT_NO_THROW(base().query(QStringLiteral("SELECT DecAn_i_Año, DecAn_i_Exensiones01, DecAnJur_i_SaldoaFavor FROM CNV_DecAnual, CNV_DecAnualJur")));
    EXPECT_NO_THROW(base().query(QStringLiteral("SELECT Prd_vc_AñoRec FROM CNV_Padron1CM05")));
}

TEST_F(Schema, StagingHeaderNumbersAreNeverReused)
{
    // Each entry names a header table, its numbering key and its CUIT column.
    const struct { const char* table; const char* key; const char* cuit; } headers[] = {
        {"CNV_PadronRpt", "Prp_i_NumRep", "Prp_i_Cuit"},
        {"CNV_PadronRptCM0304", "Prd_i_NumRep", "Prd_i_Cuit"},
        {"CNV_Padron1CM05", "Prd_i_NumRep", "Prd_i_Cuit"},
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(h.table);
        const QString t = QString::fromLatin1(h.table), k = QString::fromLatin1(h.key), c = QString::fromLatin1(h.cuit);
        // Only the CUIT is given, so the key is assigned by the table itself.
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t, c);
        const QString max = QStringLiteral("SELECT max(%1) AS n FROM %2").arg(k, t);
        // Two inserts give keys 1 and 2; a maximum of 2 afterwards shows the table started empty.
        base().execute(insert, {Q_INT64_C(20123456786)});
        base().execute(insert, {Q_INT64_C(20123456786)});
        EXPECT_EQ(base().query(max).integer(QStringLiteral("n")), 2);
        // Deleting the highest number and inserting again yields 3, not 2: a number freed at the
        // top is not handed out again.
        base().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 2").arg(t, k));
        base().execute(insert, {Q_INT64_C(20123456786)});
        EXPECT_EQ(base().query(max).integer(QStringLiteral("n")), 3);
    }
    // A detail table carries the header's number as its key.
    base().execute(QStringLiteral("INSERT INTO CNV_PadronRpt2 (Prp_i_NumRep, Prp_i_Cuit) VALUES (1, 20123456786)"));
    // With OnError::Ignore, execute reports the failure by returning false instead of throwing,
    // and still records the error.
    EXPECT_FALSE(base().execute(QStringLiteral("INSERT INTO CNV_PadronRpt2 (Prp_i_NumRep, Prp_i_Cuit) VALUES (1, 20123456786)"), {},
                                db::OnError::Ignore));
    EXPECT_EQ(db::errors().value(0).number, db::err::DuplicateKey);
}

TEST_F(Schema, KeysOfTheRegisterTables)
{
    const QString bajas = QStringLiteral(
        "INSERT INTO CNV_ContActBajas (coab_i_cuit, coab_i_tipo, coab_i_actividadesid, coab_i_codarticulo, "
        "Coab_i_ComecializacionID, coab_dt_fecinic, Coab_dt_FecBaja) VALUES (20123456786, 3, 11112, 2, 0, '2001-01-01', '2001-05-31')");
    // The same ended-activity row goes in twice and both copies stay, so this table has no key
    // covering these columns.
    base().execute(bajas);
    base().execute(bajas);  // ended activities may repeat
    EXPECT_EQ(base().query(QStringLiteral("SELECT count(*) AS n FROM CNV_ContActBajas")).integer(QStringLiteral("n")), 2);

    const QString jur = QStringLiteral("INSERT INTO CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_vc_domicilio) VALUES (20123456786, 901, 'x')");
    base().execute(jur);
    // A second row for the same CUIT and jurisdiction is refused as a duplicate key.
    EXPECT_FALSE(base().execute(jur, {}, db::OnError::Ignore));
    EXPECT_EQ(db::errors().value(0).number, db::err::DuplicateKey);

    // Several representatives of one kind and index are accepted (the writers keep them apart).
    const QString res = QStringLiteral("INSERT INTO CNV_Responsables (res_i_cuit, res_i_tipo, res_i_Indice) VALUES (20123456786, 9, 0)");
    base().execute(res);
    // An identical representative row is accepted, and execute returns true even in Ignore mode.
    EXPECT_TRUE(base().execute(res, {}, db::OnError::Ignore));
}

TEST_F(Schema, TextColumnsSortTheSpanishWayDatesInDateOrder)
{
    // The rows are inserted out of order, with a lowercase name, an initial Ñ, and two dates only
    // one day apart.
    const struct { int cuit; const char* name; QDate igj; } rows[] = {
        {1, "Omega", QDate(2005, 8, 1)}, {2, "Ñandú SA", QDate(1999, 12, 31)}, {3, "Beta", QDate(2005, 7, 31)}, {4, "alfa", QDate(2001, 1, 1)}};
    for (const auto& r : rows)
        base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc, con_dt_fecinsigj) VALUES (?, ?, ?)"),
                       {r.cuit, QString::fromUtf8(r.name), db::dateValue(r.igj)});
    QStringList names;
    for (auto r = base().query(QStringLiteral("SELECT con_vc_RazonSoc FROM CNV_Contribuyentes ORDER BY con_vc_RazonSoc")); !r.eof(); r.moveNext())
        names << r.text(QStringLiteral("con_vc_razonsoc"));
    // A plain byte order would put "Beta" and "Omega" ahead of "alfa" and push "Ñandú SA" to the
    // end; the expected order ignores case and places Ñ between N and O.
    EXPECT_EQ(names, QStringList({"alfa", "Beta", QStringLiteral("Ñandú SA"), "Omega"}));
    // 'BETA' matches the stored "Beta", so equality also ignores case.
    EXPECT_EQ(base().query(QStringLiteral("SELECT count(*) AS n FROM CNV_Contribuyentes WHERE con_vc_razonsoc = 'BETA'")).integer(QStringLiteral("n")), 1);
    auto last = base().query(QStringLiteral("SELECT max(con_dt_fecinsigj) AS d FROM CNV_Contribuyentes"));
    // The maximum is 2005-08-01 and not 2005-07-31, so dates written with db::dateValue compare in
    // calendar order and read back with db::toDate.
    EXPECT_EQ(db::toDate(last.value(QStringLiteral("d"))), QDate(2005, 8, 1));
}

TEST(Nomenclature, ReadsHeaderQuotesAndNotes)
{
    QTemporaryDir dir;
    // The input has a UTF-8 byte-order mark, a header line, CRLF line ends, a quoted comma, a
    // lowercase letter, doubled quotes, one note and a blank last line.
    const QString p = writeCsv(dir, QStringLiteral(
        "\xEF\xBB\xBFletter,code,description,note\r\n"
        "A,0,\"AGRICULTURA, GANADERÍA\"\r\n"
        "a,11,Cultivos temporales\r\n"
        "A,11112,\"Cultivo de \"\"trigo\"\"\",Incluye el candeal\r\n"
        "\r\n"));
    QList<core::NomenclatureRow> rows;
    QString error;
    ASSERT_TRUE(core::readNomenclature(p, rows, error)) << error.toStdString();
    // Three rows: the header and the blank line produce none.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].description, QStringLiteral("AGRICULTURA, GANADERÍA"));
    // The "a" of the second data line comes back as "A".
    EXPECT_EQ(rows[1].letter, QStringLiteral("A"));
    EXPECT_EQ(rows[2].code, 11112);
    // Inside a quoted field, a doubled quote reads as a single quote.
    EXPECT_EQ(rows[2].description, QStringLiteral("Cultivo de \"trigo\""));
    EXPECT_EQ(rows[2].note, QStringLiteral("Incluye el candeal"));
}

TEST(Nomenclature, RefusesBadLinesNamingThem)
{
    // Each case pairs a file's text with a piece the error message must contain: the line that
    // failed, or the reason when no line applies.
    const struct { const char* text; const char* says; } cases[] = {
        {"A,0,Agro\nA,x1,Cultivos\n", "línea 2"},
        {"A,0,Agro\nA,5000,Código de cuatro cifras\n", "mayor que 9999"},
        {"A,0,\"sin cerrar\n", "línea 1"},
        {"A,0\n", "línea 1"},
        {"AB,0,Dos letras\n", "línea 1"},
        {"", "vacío"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh folder for each case, so no file is left over from the previous one.
        QTemporaryDir dir;
        QList<core::NomenclatureRow> rows;
        QString error;
        EXPECT_FALSE(core::readNomenclature(writeCsv(dir, QString::fromUtf8(c.text)), rows, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }
}

TEST(Nomenclature, ProjectFileIsTheWholeClassification)
{
    QList<core::NomenclatureRow> rows;
    QString error;
    // Reads the file the project ships, not a test file.
    ASSERT_TRUE(core::readNomenclature(projectNomenclature(), rows, error)) << error.toStdString();
    QString headings;
    QSet<qint64> activities;
    int groups = 0, notes = 0;
    for (const auto& r : rows) {
        // Headings are joined in file order, so "ABCDEFGHIJKLMNOPQRS" checks both their order and
        // that each letter appears exactly once.
        if (r.code == 0) headings += r.letter;
        else if (r.code <= 999) ++groups;
        else {
            // No activity code may appear twice in the file.
            EXPECT_FALSE(activities.contains(r.code)) << r.code;
            activities.insert(r.code);
        }
        if (!r.note.isEmpty()) ++notes;
    }
    EXPECT_EQ(headings, QStringLiteral("ABCDEFGHIJKLMNOPQRS"));
    // 19 headings, 223 groups and 949 activities add up to 1191 rows.
    EXPECT_EQ(groups, 223);
    EXPECT_EQ(activities.size(), 949);
    EXPECT_EQ(notes, 0);  // the source has no notes
}

TEST(Nomenclature, ProjectFileIsGeneratedFromThePublicList)
{
    // Row for row the public classification, with an empty note: what scripts/nomenclatura.py
    // writes. A hand edit of data/nomenclatura.csv shows here.
    const QString source = testsupport::publicNomenclaturePath();
    // Without the public file beside the sources, the test is skipped rather than failed.
    if (source.isEmpty()) GTEST_SKIP() << "the public classification is not beside the sources";
    QList<core::NomenclatureRow> published, ours;
    QString error;
    ASSERT_TRUE(core::readNomenclature(source, published, error)) << error.toStdString();
    ASSERT_TRUE(core::readNomenclature(projectNomenclature(), ours, error)) << error.toStdString();
    // Same length, then row i of each list is compared field by field, with the index printed to
    // show which row differs.
    ASSERT_EQ(ours.size(), published.size());
    for (int i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].letter, published[i].letter) << i;
        EXPECT_EQ(ours[i].code, published[i].code) << i;
        EXPECT_EQ(ours[i].description, published[i].description) << i;
        EXPECT_TRUE(ours[i].note.isEmpty()) << i;
    }
}

TEST(DatabaseFile, CreatedEncryptedAndNeverOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vavazera.mdb"));
    QString error;
    // Creates the file in-process with a key and the shipped classification.
    ASSERT_TRUE(core::createDatabaseFile(path, QStringLiteral("clave de prueba"), projectNomenclature(), error)) << error.toStdString();
    const QByteArray bytes = testsupport::readFile(path);
    // The bytes do not begin with the plain SQLite header, so the content is not stored in the
    // clear.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    // Creating at a path that already exists fails, and the bytes stay exactly as they were.
    EXPECT_FALSE(core::createDatabaseFile(path, QStringLiteral("clave de prueba"), projectNomenclature(), error));
    EXPECT_EQ(testsupport::readFile(path), bytes);

    auto d = db::Database::open(path, QStringLiteral("clave de prueba"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->query(QStringLiteral("SELECT count(*) AS n FROM CNV_Actividades WHERE act_i_actividadesid = 0")).integer(QStringLiteral("n")), 19);

    // The database opens in write-ahead-log mode.
    EXPECT_EQ(d->query(QStringLiteral("PRAGMA journal_mode")).text(QStringLiteral("journal_mode")), QStringLiteral("wal"));
    d.reset();
    // Once the connection is closed, only the database file remains; Hidden also counts names that
    // start with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Vavazera.mdb")});

    // A log left where a database file was deleted belongs to that file: it never reaches the new one.
    const QString again = dir.filePath(QStringLiteral("de nuevo/Vavazera.mdb"));
    // A separate folder, so the new file's path differs from the old one.
    QDir().mkpath(dir.filePath(QStringLiteral("de nuevo")));
    {
        auto old = db::Database::open(path, QStringLiteral("clave de prueba"));
        ASSERT_TRUE(old);
        old->execute(QStringLiteral("DELETE FROM CNV_Actividades"));
        // The log is copied while the old connection is still open, since closing it leaves no log
        // (as checked above); this log records that the old file's activities were deleted.
        ASSERT_TRUE(QFile::copy(path + QStringLiteral("-wal"), again + QStringLiteral("-wal")));
    }
    // Creation must succeed even though a log already sits at the new file's name.
    ASSERT_TRUE(core::createDatabaseFile(again, QStringLiteral("clave de prueba"), projectNomenclature(), error)) << error.toStdString();
    {
        auto fresh = db::Database::open(again, QStringLiteral("clave de prueba"));
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(fresh->checkIntegrity(false));
        // The new file passes the integrity check and still has its 19 headings, so the copied
        // deletion never reached it.
        EXPECT_EQ(fresh->query(QStringLiteral("SELECT count(*) AS n FROM CNV_Actividades WHERE act_i_actividadesid = 0")).integer(QStringLiteral("n")), 19);
    }

    // A nomenclature that does not read leaves no file behind.
    const QString other = dir.filePath(QStringLiteral("otra/Vavazera.mdb"));
    QDir().mkpath(dir.filePath(QStringLiteral("otra")));
    // falta.csv does not exist, so reading the classification fails.
    EXPECT_FALSE(core::createDatabaseFile(other, QStringLiteral("k"), dir.filePath(QStringLiteral("falta.csv")), error));
    // No database file and no log is left in the folder after the failure.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("otra"))).isEmpty());
}

TEST(DatabaseBuilder, CreatesTheProgramDatabaseOnceWithTheInstallationKey)
{
    const QString tool = builderTool();
    if (tool.isEmpty()) GTEST_SKIP() << "vavazera-mkdb not built";
    QTemporaryDir dir;
    {
        // The key written here in instalacion.ini, inside the output folder, is the one the
        // database later opens with.
        QFile ini(dir.filePath(QStringLiteral("instalacion.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Base]\nClave=otra clave de la instalación\n");
    }
    const QStringList args{QStringLiteral("--out"), dir.path(), QStringLiteral("--nomenclature"), testsupport::nomenclaturePath()};
    {
        // The first build runs with umask 0 for this block only; QProcess children inherit the
        // umask, so a 0600 file shows the tool sets the mode itself.
        testsupport::ScopedUmask open(0);
        // QProcess::execute waits for the tool and returns its exit code, or a negative value if
        // it crashes or cannot start.
        ASSERT_EQ(QProcess::execute(tool, args), 0);
    }
    const QString path = dir.filePath(QStringLiteral("Vavazera.mdb"));
    const QByteArray first = testsupport::readFile(path);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(testsupport::modeOf(path), 0600);  // its owner's alone, whatever the umask
    // A second run over an existing database still exits 0 and leaves its bytes unchanged.
    ASSERT_EQ(QProcess::execute(tool, args), 0);
    EXPECT_EQ(testsupport::readFile(path), first);  // an existing database is never touched

    // Opening with the key from instalacion.ini proves the tool used that key, not one of its own.
    auto d = db::Database::open(path, QStringLiteral("otra clave de la instalación"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->query(QStringLiteral("SELECT count(*) AS n FROM CNV_Actividades")).integer(QStringLiteral("n")), 1191);
    d.reset();
    // The new file stands alone in the folder: its log folded in.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
    // --out with no folder after it ends with exit code 2.
    EXPECT_EQ(QProcess::execute(tool, {QStringLiteral("--out")}), 2);
}

// The database file, the builder and its registration with no store named (VZ_REGISTRY_STORE
// unset) in a home of their own. The file and the builder keep nothing in any store: a build names
// no folder. The registration names a program folder in that home's store alone and changes
// nothing in the folder; a store that already names the folder is not written again, and a folder
// that is not there is refused with the store kept. The store of the user who runs them (here with
// the folder of a program installed earlier) stays as it was, byte for byte.
TEST(DatabaseBuilder, NamesNoFolderAndItsRegistrationWritesItsOwnHomesStoreOnly)
{
    const QString tool = builderTool();
    if (tool.isEmpty()) GTEST_SKIP() << "vavazera-mkdb not built";

    // The store this user's process would use by default.
    const QString userStore = registry::storePath();
    // The store given back as it was when the test ends.
    struct Restore {
        // Members are set up in declaration order, so path is filled in before had and bytes read
        // it; the store's prior state is captured at construction.
        QString path;
        bool had = QFileInfo::exists(path);
        QByteArray bytes = testsupport::readFile(path);
        // Removes whatever the test left and writes the old bytes back only if a store existed
        // before.
        ~Restore()
        {
            QFile::remove(path);
            if (had) testsupport::writeFile(path, bytes);
        }
    } restore{userStore};
    QString error;
    // Puts a known folder into the user's store so that the store is not empty and any change to
    // it shows up.
    ASSERT_TRUE(registry::writeValue(registry::kAppPathKey, registry::kAppPathValue, QStringLiteral("/opt/Vavazera"), error))
        << error.toStdString();
    const QByteArray userBefore = testsupport::readFile(userStore);
    ASSERT_FALSE(userBefore.isEmpty()) << userStore.toStdString();

    QTemporaryDir home, dir;
    ASSERT_TRUE(home.isValid() && dir.isValid());
    {
        // Each ScopedEnv sets a variable for this block; HOME points at the temporary home, so the
        // tool's default store lands inside it.
        testsupport::ScopedEnv store("VZ_REGISTRY_STORE", QByteArray());
        testsupport::ScopedEnv homeVar("HOME", QFile::encodeName(home.path()));
        testsupport::ScopedEnv config("XDG_CONFIG_HOME", QByteArray());
        testsupport::ScopedEnv data("XDG_DATA_HOME", QByteArray());
        // Hidden entries are counted, since the store lives under .config.
        const auto homeIsEmpty = [&] { return QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
        QString said;
        // Runs the tool with stdout and stderr merged into said, and returns its exit code, or -1
        // when it timed out or crashed.
        const auto run = [&](const QStringList& args) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(tool, args);
            // Waits at most 120000 ms, that is two minutes.
            const bool ended = p.waitForFinished(120000);
            said = QString::fromUtf8(p.readAll());
            EXPECT_TRUE(ended) << p.errorString().toStdString();
            return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };

        // Creating a database in-process must not write anything into the home.
        ASSERT_TRUE(core::createDatabaseFile(dir.filePath(QStringLiteral("Vavazera.mdb")), QStringLiteral("clave de prueba"),
                                             projectNomenclature(), error))
            << error.toStdString();
        EXPECT_TRUE(homeIsEmpty());

        const QString out = dir.filePath(QStringLiteral("programa nuevo"));
        ASSERT_EQ(run({QStringLiteral("--out"), out, QStringLiteral("--nomenclature"), testsupport::nomenclaturePath()}), 0)
            << said.toStdString();
        const QString database = QDir(out).filePath(QStringLiteral("Vavazera.mdb"));
        ASSERT_TRUE(QFileInfo::exists(database));
        EXPECT_TRUE(homeIsEmpty()) << "the build wrote in the home";

        // The home's store, the only one written, names the folder given.
        const QString homeStore = home.filePath(QStringLiteral(".config/Vavazera/Registro.ini"));
        // Switches this process's registry to the home's store for a single read, then back to the
        // default (an empty name); without switching back, later registry calls would use the
        // temporary store.
        const auto named = [&] {
            registry::setStore(homeStore);
            QString value, readError;
            EXPECT_TRUE(registry::readValue(registry::kAppPathKey, registry::kAppPathValue, value, readError))
                << readError.toStdString();
            registry::setStore(QString());
            return value.toStdString();
        };
        const QString other = dir.filePath(QStringLiteral("otra instalación"));
        ASSERT_TRUE(QDir().mkpath(other));
        // Registering a fresh folder creates the home's store and names that folder in absolute
        // form.
        ASSERT_EQ(run({QStringLiteral("--registrar"), other}), 0) << said.toStdString();
        ASSERT_TRUE(QFileInfo::exists(homeStore)) << said.toStdString();
        EXPECT_EQ(named(), QDir(other).absolutePath().toStdString());
        // Registration leaves the named folder empty: it writes only to the store.
        EXPECT_TRUE(QDir(other).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

        const QStringList files = testsupport::fileNames(out);
        const QByteArray databaseBytes = testsupport::readFile(database);
        // Registering the built folder replaces the stored name and prints it, without changing
        // the folder's file list or the database bytes.
        ASSERT_EQ(run({QStringLiteral("--registrar"), out}), 0) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir(out).absolutePath())) << said.toStdString();
        EXPECT_EQ(named(), QDir(out).absolutePath().toStdString());
        EXPECT_EQ(testsupport::fileNames(out), files);
        EXPECT_EQ(testsupport::readFile(database), databaseBytes);

        // Named already: the store is left as it is, the same file (a rewrite puts a new one in place).
        const auto inode = [](const QString& path) {
            struct stat st = {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t storeFile = inode(homeStore);
        const QByteArray storeBytes = testsupport::readFile(homeStore);
        // A registration that names the folder already stored keeps both the store's inode and its
        // bytes.
        ASSERT_EQ(run({QStringLiteral("--registrar"), out}), 0) << said.toStdString();
        EXPECT_EQ(inode(homeStore), storeFile);
        EXPECT_EQ(testsupport::readFile(homeStore), storeBytes);

        const QString missing = dir.filePath(QStringLiteral("no está"));
        // A missing folder gives exit code 1, a message naming it, no folder created, and a store
        // left unchanged.
        EXPECT_EQ(run({QStringLiteral("--registrar"), missing}), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(missing)) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_EQ(testsupport::readFile(homeStore), storeBytes);
    }
    // After the ScopedEnv block ends, the default store path and the user's store bytes are
    // exactly as they were, and the value still reads /opt/Vavazera.
    EXPECT_EQ(registry::storePath(), userStore);
    EXPECT_EQ(testsupport::readFile(userStore), userBefore);
    QString installed;
    ASSERT_TRUE(registry::readValue(registry::kAppPathKey, registry::kAppPathValue, installed, error)) << error.toStdString();
    EXPECT_EQ(installed, QStringLiteral("/opt/Vavazera"));
}

// The registration as a user runs it from a folder of theirs, in a home of its own: a folder named
// relative to the current one, with "." and ".." steps or a final "/", is stored as the one
// absolute folder it names (a link to a folder as the link, a ".." after a link as the system
// reads it, even where a folder stands at the name a cut of the text would give); a name that is
// no folder (a file, a link to one, nothing, a link to nothing) is refused with a message that
// names it and says why, and an empty name with the usage; the store is left as it was.
TEST(DatabaseBuilder, ARegistrationStoresTheAbsoluteFolderAndRefusesWhatIsNone)
{
    const QString tool = builderTool();
    if (tool.isEmpty()) GTEST_SKIP() << "vavazera-mkdb not built";
    QTemporaryDir home, work;
    ASSERT_TRUE(home.isValid() && work.isValid());
    // The tool's current folder as the system gives it, its links resolved.
    const QString here = QFileInfo(work.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(here).mkpath(QStringLiteral("programa nuevo")));
    ASSERT_TRUE(QDir(here).mkpath(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(here).mkpath(QStringLiteral("x/y")));
    // A decoy where "hondo/../y" leads when the step before the ".." is cut as text.
    ASSERT_TRUE(QDir(here).mkpath(QStringLiteral("y")));
    // A plain file at a name that could be taken for a folder.
    testsupport::writeFile(here + QStringLiteral("/Vavazera.mdb"), "no es una carpeta");
    // Creates a symlink under here with a relative target; the target is resolved from here.
    const auto link = [&](const char* target, const char* name) {
        return ::symlink(target, QFile::encodeName(here + QLatin1Char('/') + QLatin1String(name)).constData()) == 0;
    };
    ASSERT_TRUE(link("programa nuevo", "enlace"));
    // hondo points to x/y, so the step hondo/.. reaches x.
    ASSERT_TRUE(link("x/y", "hondo"));
    ASSERT_TRUE(link("Vavazera.mdb", "al archivo"));
    // The target does not exist, so this link leads nowhere.
    ASSERT_TRUE(link("no está", "enlace roto"));

    const QString homeStore = home.filePath(QStringLiteral(".config/Vavazera/Registro.ini"));
    // The test's own store is given back whichever way the test ends.
    struct StoreBack {
        ~StoreBack() { registry::setStore(QString()); }
    } storeBack;
    // Writes a folder into the home's store by switching to it and back, the same way named reads
    // it.
    const auto store = [&](const QString& folder) {
        registry::setStore(homeStore);
        QString error;
        EXPECT_TRUE(registry::writeValue(registry::kAppPathKey, registry::kAppPathValue, folder, error)) << error.toStdString();
        registry::setStore(QString());
    };
    const auto named = [&] {
        registry::setStore(homeStore);
        QString value, error;
        EXPECT_TRUE(registry::readValue(registry::kAppPathKey, registry::kAppPathValue, value, error)) << error.toStdString();
        registry::setStore(QString());
        return value;
    };
    // The child's HOME is the temporary home, and with XDG_CONFIG_HOME and VZ_REGISTRY_STORE
    // removed, its default store is the homeStore path under .config.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("VZ_REGISTRY_STORE"));

    struct Case {
        const char* what;
        QString given;
        QString stored;    // what the store names after it; empty: refused
        const char* says;  // for a refusal, why
        // Defaults to 1; only the empty name expects 2, the usage code.
        int code = 1;      // a refusal's exit code
    };
    const QString nuevo = here + QStringLiteral("/programa nuevo");
    const Case cases[] = {
        {"a folder in the current one", QStringLiteral("programa nuevo"), nuevo, nullptr},
        {"with ./ and a final /", QStringLiteral("./programa nuevo/"), nuevo, nullptr},
        {"through another folder and ..", QStringLiteral("sub/../programa nuevo"), nuevo, nullptr},
        {"the current folder", QStringLiteral("."), here, nullptr},
        {"a link to a folder", QStringLiteral("enlace"), here + QStringLiteral("/enlace"), nullptr},
        // The ".." of the link's target: the folder the system finds, not the one a cut of the
        // step before it would name (here/y, there too).
        {"a link and a .. after it", QStringLiteral("hondo/../y"), here + QStringLiteral("/x/y"), nullptr},
        {"an absolute folder with ..", work.path() + QStringLiteral("/sub/../programa nuevo/"),
         work.path() + QStringLiteral("/programa nuevo"), nullptr},
        {"a plain file", QStringLiteral("Vavazera.mdb"), QString(), "no es una carpeta"},
        {"a link to a file", QStringLiteral("al archivo"), QString(), "no es una carpeta"},
        {"a folder that is not there", QStringLiteral("no está"), QString(), "no existe la carpeta"},
        {"a link to nothing", QStringLiteral("enlace roto"), QString(), "no existe la carpeta"},
        {"an empty name", QString(), QString(), "uso: vavazera-mkdb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same stored value, so a refusal can be checked against the
        // bytes read just before it.
        store(QStringLiteral("/opt/Vavazera"));
        const QByteArray before = testsupport::readFile(homeStore);
        QProcess p;
        p.setProcessEnvironment(env);
        // Relative names are resolved against here.
        p.setWorkingDirectory(here);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, {QStringLiteral("--registrar"), c.given});
        ASSERT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
        const QString said = QString::fromUtf8(p.readAll());
        // A crash counts as -1, so it can match neither 0 nor a refusal code.
        const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        if (!c.stored.isEmpty()) {
            EXPECT_EQ(code, 0) << said.toStdString();
            EXPECT_EQ(named().toStdString(), c.stored.toStdString()) << said.toStdString();
            EXPECT_TRUE(said.contains(c.stored)) << said.toStdString();
        } else {
            EXPECT_EQ(code, c.code) << said.toStdString();
            EXPECT_EQ(testsupport::readFile(homeStore), before) << said.toStdString();
            // The message must name the path as given: an empty name expects an empty string,
            // which any message contains; an absolute name is used as it stands; a relative one is
            // joined to here with a slash and not normalized.
            const QString name = c.given.isEmpty()           ? QString()
                                 : QDir::isAbsolutePath(c.given) ? c.given
                                                                 : here + QLatin1Char('/') + c.given;
            EXPECT_TRUE(said.contains(name) && said.contains(QLatin1String(c.says))) << said.toStdString();
        }
    }
}
