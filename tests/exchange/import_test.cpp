/*
 * Checks the taxpayer export and import run from frmExportImport. Export zips the open database as
 * the single entry Vavazera.mdb into BackUp RV/ExportVorudiva.zip on the volume the chooser
 * returns; import unpacks that entry to a working copy, then Vincular_Tablas attaches it,
 * Importar_Contribuyentes merges the 22 tables Cargar_Tablas lists and Eliminar_Vinculaciones
 * removes the links, in that order. The fixture builds a copy holding T1 and T2 and a local
 * database holding T1, so tests can see an existing taxpayer left alone and a new one arriving
 * with renumbered forms. Other tests cover failures that leave the database as it was, refused
 * archives, file modes and a killed merge.
 */
#include "backup_support.h"
#include "support/SmallDisk.h"

#include "core/entrypoints.h"
#include "core/menu.h"
#include "core/session.h"
#include "exchange/entrypoints.h"
#include "exchange/frmExportImport.h"
#include "exchange/restore.h"
#include "exchange/taxpayers.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace exchangetest;

namespace {

// T1 exists on both sides and T2 only in the copy.
const qint64 T1 = 20000000001;
const qint64 T2 = 20000000002;
const QString kFin = "Importación de Datos Finalizada !";
const QString kFallo = "No se pudo realizar la Importación de Datos";

// Each family's tables share one report number per form, which form() sets in all of them.
const QStringList kCm0304 = {"CNV_PadronRptCM0304", "CNV_PadronRpt2CM0304"};
const QStringList kCm05 = {"CNV_Padron1CM05", "CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"};
const QStringList kCm01 = {"CNV_PadronRpt", "CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"};

// One row of `table`: every column gets a value made from `seed` unless `fixed` names it.
void insertRow(db::Database& d, const QString& table, int seed, const QMap<QString, QVariant>& fixed)
{
    QStringList cols, marks;
    QList<QVariant> values;
    // Columns come from the live schema, so the row fits whatever layout the table has, including
    // a copy a test has altered.
    db::Recordset rs = d.query(QString("PRAGMA table_info(\"%1\")").arg(table));
    for (; !rs.eof(); rs.moveNext()) {
        const QString c = rs.text("name");
        const QString type = rs.text("type").toUpper();
        QVariant v;
        bool found = false;
        for (auto it = fixed.begin(); it != fixed.end(); ++it)
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) { v = it.value(); found = true; }
        if (!found) {
            // The type checks follow SQLite's affinity words: seed 604 gives 604 for integer
            // columns, 604.25 for real ones and "t604" for the rest.
            if (type.contains("INT")) v = qint64(seed);
            else if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB")) v = seed + 0.25;
            else v = QString("t%1").arg(seed);
        }
        cols << '"' + c + '"';
        marks << "?";
        values << v;
    }
    // Quoted names and bound values, so any column name and value passes through unchanged.
    d.execute(QString("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, cols.join(","), marks.join(",")), values);
}

// The rows of `table` whose CUIT column is `cuit`, as text, in a fixed order.
QStringList rowsOf(db::Database& d, const exchange::TablaImportada& t, qint64 cuit)
{
    QStringList out;
    // Reads main explicitly because the attached copy has tables of the same names; ORDER BY 1, 2,
    // 3 makes lists comparable between runs.
    db::Recordset rs = d.query(QString("SELECT * FROM main.\"%1\" WHERE \"%2\" = ? ORDER BY 1, 2, 3").arg(t.tabla, t.columnaCuit), {cuit});
    for (; !rs.eof(); rs.moveNext()) {
        QStringList f;
        // Each row becomes name=value pairs joined by |, so a mismatch names the column.
        for (int i = 0; i < rs.fieldCount(); ++i) f << rs.fieldName(i) + "=" + rs.value(i).toString();
        out << f.join("|");
    }
    return out;
}

// Every row of the 22 tables, for comparisons before and after.
QStringList everything(db::Database& d)
{
    QStringList all;
    for (const auto& t : exchange::Cargar_Tablas()) {
        // The table name leads each line so equal rows of different tables stay distinct.
        db::Recordset rs = d.query(QString("SELECT * FROM main.\"%1\" ORDER BY 1, 2").arg(t.tabla));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList f{t.tabla};
            for (int i = 0; i < rs.fieldCount(); ++i) f << rs.value(i).toString();
            all << f.join("|");
        }
    }
    return all;
}

class ImportTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Loaded once per test; the helpers index into it, for instance mid(0, 11) for the
        // register tables.
        tablas = exchange::Cargar_Tablas();
    }
    // The temporary volume stands for the drive the user picks; the archive lives under its BackUp
    // RV folder.
    QString R() const { return volume.path(); }
    QString archivo() const { return R() + "/BackUp RV/ExportVorudiva.zip"; }
    // Unzipping into scratch recreates the copy at this same path.
    QString copyPath() const { return scratch.filePath("Vavazera.mdb"); }

    // A fresh copy of the template database (this installation's key), open for writing.
    std::unique_ptr<db::Database> newCopy()
    {
        // QFile::copy does not overwrite, so an earlier copy is removed first.
        QFile::remove(copyPath());
        EXPECT_TRUE(QFile::copy(testsupport::templateDatabase(), copyPath()));
        // Owner read and write, so the copy can be opened for writing whatever permissions came
        // with the template.
        QFile::setPermissions(copyPath(), QFile::ReadOwner | QFile::WriteOwner);
        return db::Database::open(copyPath(), VarAccesoBase);
    }
    // A taxpayer's register rows (tables 1 to 11 but the declarations).
    void registerRows(db::Database& d, qint64 cuit, int seed)
    {
        for (const auto& t : tablas.mid(0, 11)) {
            // The two declaration tables are left out because their report numbers must be set per
            // row.
            if (t.tabla == "CNV_Declaraciones" || t.tabla == "CNV_DecAnual") continue;
            insertRow(d, t.tabla, seed, {{t.columnaCuit, cuit}});
        }
    }
    void form(db::Database& d, const QStringList& family, qint64 cuit, qint64 number, int seed)
    {
        // CM01's tables start with CNV_PadronRpt without ending in CM0304 and use the Prp_ prefix;
        // the others use Prd_. The CUIT column is the prefix plus i_Cuit, for example Prd_i_Cuit.
        const QString numRep = family.first().startsWith("CNV_PadronRpt") && !family.first().endsWith("CM0304") ? "Prp_i_NumRep" : "Prd_i_NumRep";
        const QString cuitCol = numRep.left(4) + "i_Cuit";
        for (const QString& t : family) insertRow(d, t, seed, {{numRep, number}, {cuitCol, cuit}});
    }
    // The copy of the acceptance case: T1 (also local) and the new T2 with its forms.
    void buildCopy()
    {
        auto c = newCopy();
        ASSERT_TRUE(c);
        registerRows(*c, T1, 500);
        // T1 in the copy has declaration 3 and CM03/CM04 form 3, which the import must not bring
        // over since T1 is already local.
        insertRow(*c, "CNV_Declaraciones", 501, {{"Dec_i_Cuit", T1}, {"Dec_i_NumRep", 3}});
        form(*c, kCm0304, T1, 3, 502);
        registerRows(*c, T2, 600);
        // T2 has declarations 1 and 2, annual declaration 1, CM03/CM04 forms 1 and 2 and one form
        // each of CM05 and CM01.
        insertRow(*c, "CNV_Declaraciones", 601, {{"Dec_i_Cuit", T2}, {"Dec_i_NumRep", 1}});
        insertRow(*c, "CNV_Declaraciones", 602, {{"Dec_i_Cuit", T2}, {"Dec_i_NumRep", 2}});
        insertRow(*c, "CNV_DecAnual", 603, {{"DecAn_i_Cuit", T2}, {"DecAn_i_NumRep", 1}});
        form(*c, kCm0304, T2, 1, 604);
        form(*c, kCm0304, T2, 2, 605);
        form(*c, kCm05, T2, 1, 606);
        form(*c, kCm01, T2, 1, 607);
        // Snapshot of T2's rows in the copy, compared after the import to show the register tables
        // came over unchanged.
        copyRows.clear();
        for (const auto& t : tablas) copyRows[t.tabla] = rowsOf(*c, t, T2);
    }
    // The local side: T1 with other rows and forms numbered up to 5, 10 and 7.
    void buildLocal(bool withForms = true)
    {
        // Forms numbered 5, 10 and 7 give each family a different highest number, so the
        // renumbering of each can be told apart.
        db::Database& d = base();
        registerRows(d, T1, 100);
        insertRow(d, "CNV_Declaraciones", 101, {{"Dec_i_Cuit", T1}, {"Dec_i_NumRep", 5}});
        if (withForms) {
            form(d, kCm0304, T1, 5, 102);
            form(d, kCm05, T1, 10, 103);
            form(d, kCm01, T1, 7, 104);
        }
    }
    void pack()
    {
        // Packs only the copy, under the entry name the import looks for.
        craft(archivo(), {{"Vavazera.mdb", readFile(copyPath())}});
    }
    // Runs the export through a window of its own; returns the boxes' texts.
    QStringList runExport()
    {
        frmExportImport w;
        // SetearBackup(true) is set before every click that runs a transfer.
        w.SetearBackup(true);
        testsupport::DialogScript s;
        // Answers the folder chooser with the volume, so the archive is read from or written under
        // it.
        choose(s, chooser, R());
        w.cmdBackUp->click();
        return s.texts();
    }
    // Runs the import through the window; returns the boxes' texts.
    QStringList runImport(frmExportImport& w, testsupport::DialogScript& s)
    {
        w.SetearBackup(true);
        choose(s, chooser, R());
        w.cmdRestore->click();
        return s.texts();
    }
    bool linksLeft()
    {
        // Temp views and attached databases are what linking leaves; any remaining one counts as a
        // link.
        const db::Recordset v = base().query("SELECT count(*) AS n FROM sqlite_temp_master WHERE type = 'view'");
        db::Recordset l = base().query("PRAGMA database_list");
        int dbs = 0;
        for (; !l.eof(); l.moveNext()) ++dbs;
        // More than main and temp in database_list means a copy is still attached.
        return v.integer("n") > 0 || dbs > 2;  // main and temp
    }

    QList<exchange::TablaImportada> tablas;
    QMap<QString, QStringList> copyRows;
    QTemporaryDir volume, scratch;
    Chooser chooser;
    ZipSeams seams;
};

}  // namespace

TEST(ImportTables, TheListFollowsTheMergeOrderWithTheRegistersCuitColumns)
{
    const auto t = exchange::Cargar_Tablas();
    // 22 tables in merge order: registers first, CNV_DecAnual seventh, the form families from
    // index 11 on.
    ASSERT_EQ(t.size(), 22);
    EXPECT_EQ(t[0].tabla, "CNV_Contribuyentes");
    EXPECT_EQ(t[6].tabla, "CNV_DecAnual");
    EXPECT_EQ(t[6].columnaCuit.toLower(), "decan_i_cuit");
    EXPECT_EQ(t[11].tabla, "CNV_Padron1CM05");
    EXPECT_EQ(t[21].tabla, "CNV_PadronRpt2CM0304");
    // Every table has a CUIT column, which rowsOf needs to pick a taxpayer's rows.
    for (const auto& x : t) EXPECT_FALSE(x.columnaCuit.isEmpty()) << x.tabla.toStdString();
}

TEST_F(ImportTest, ExportWritesTheDatabaseAloneAndClosesTheWindow)
{
    frmExportImport w;
    w.SetearBackup(true);
    EXPECT_EQ(w.windowTitle(), "Exportacion o Importacion de Contribuyentes - RV -");
    EXPECT_EQ(w.cmdBackUp->text(), "&Exportar");
    EXPECT_EQ(w.cmdRestore->text(), "&Importar");
    // Help context 5350 is shared by the window and its folder chooser.
    EXPECT_EQ(help::context(&w), 5350);
    QSignalSpy closed(&w, &QDialog::finished);
    testsupport::DialogScript s;
    choose(s, chooser, R());
    w.cmdBackUp->click();
    EXPECT_EQ(chooser.context, 5350);
    EXPECT_EQ(chooser.caption, "Seleccione la unidad de Destino de la Copia de Seguridad");
    // The archive holds the database alone.
    EXPECT_EQ(entryNames(archivo()), QStringList{"Vavazera.mdb"});
    EXPECT_TRUE(w.Pasos.contains(" Procesando Vavazera.mdb")) << w.Pasos.join("|").toStdString();
    EXPECT_EQ(s.texts(), QStringList{"Exportación de Datos Finalizada !"});
    // The export closes the window once and leaves the session's database open.
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(dbVorudiva);
}

// A row committed just before the export is in the archive, also when another program has the
// file open, so that closing the session leaves the row in the log beside the file.
TEST_F(ImportTest, TheExportHoldsARowCommittedJustBeforeIt)
{
    // A second connection keeps the file open during the export, as another program would.
    auto other = db::Database::open(databasePath(), VarAccesoBase);
    ASSERT_TRUE(other);
    base().execute("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc) VALUES (?, 'RECIEN GUARDADO SA')", {T2});
    EXPECT_EQ(runExport(), QStringList{"Exportación de Datos Finalizada !"});
    archive::Archiver a;
    a.archivePath = archivo();
    a.extractFolder = scratch.path();
    // Unzipped into scratch, so the entry lands at copyPath.
    ASSERT_EQ(a.unzip(), 0);
    auto copy = db::Database::open(copyPath(), VarAccesoBase);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->query("SELECT con_vc_razonsoc FROM CNV_Contribuyentes WHERE con_i_cuit = ?", {T2}).text("con_vc_razonsoc"),
              "RECIEN GUARDADO SA");
}

TEST_F(ImportTest, EveryDiskRequestIsShown)
{
    frmExportImport w;
    testsupport::DialogScript s;
    // Scripted answers in order: Ok, Ok, Cancel, Ok for the four requests below.
    s.answer(ui::Ok).answer(ui::Ok).answer(ui::Cancel).answer(ui::Ok);
    bool in = false;
    // Ok sets the flag; asking for disk 2 twice shows the box twice.
    w.xZip_InsertDisk(2, in);
    EXPECT_TRUE(in);
    w.xZip_InsertDisk(2, in);
    EXPECT_TRUE(in);
    // Cancel clears the flag.
    w.xZip_InsertDisk(3, in);
    EXPECT_FALSE(in);
    // Disk 0 asks for the last disk of a multi-disk backup instead of a numbered one.
    w.xZip_InsertDisk(0, in);
    EXPECT_EQ(s.texts(), (QStringList{"Inserte el dico Nº 2", "Inserte el dico Nº 2", "Inserte el dico Nº 3",
                                      "Este backup requiere de varios diskettes. Inserte el último disco del backup."}));

    // Through an export over several media.
    archive::setCapacityProbe([this](const QString&) { return readFile(databasePath()).size() / 2; });
    frmExportImport w2;
    w2.SetearBackup(true);
    testsupport::DialogScript s2;
    choose(s2, chooser, R());
    s2.answer(ui::Ok).answer(ui::Ok);
    w2.cmdBackUp->click();
    ASSERT_GE(s2.texts().size(), 2);
    EXPECT_EQ(s2.texts()[0], "Inserte el dico Nº 2");
    EXPECT_EQ(s2.texts().last(), "Exportación de Datos Finalizada !");
}

TEST_F(ImportTest, NewTaxpayersArriveWithTheirFormsRenumbered)
{
    buildCopy();
    buildLocal();
    // T1's rows taken before the import, to show the merge leaves an existing taxpayer alone.
    const QMap<QString, QStringList> t1Before = [&] {
        QMap<QString, QStringList> m;
        for (const auto& t : tablas) m[t.tabla] = rowsOf(base(), t, T1);
        return m;
    }();
    pack();
    // The working copy goes to a private folder under the temporary folder, removed at the end.
    QTemporaryDir tmp;
    // TMPDIR is pointed at tmp so the import's working folder lands there; the saved value is put
    // back afterwards, or the variable removed if it was unset.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    frmExportImport w;
    QSignalSpy closed(&w, &QDialog::finished);
    testsupport::DialogScript s;
    EXPECT_EQ(runImport(w, s), QStringList{kFin});
    if (savedTmp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTmp);
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(chooser.context, 5350);
    EXPECT_EQ(chooser.caption, "Seleccione la unidad de Origen de la Copia de Seguridad");
    for (const char* p : {"Vinculando tablas en base destino...", "Actualizando Contribuyentes...", "Eliminando las Vinculaciones..."})
        EXPECT_TRUE(w.Pasos.contains(p)) << p;
    EXPECT_EQ(closed.size(), 1);
    // No attached copy or temp view remains after success.
    EXPECT_FALSE(linksLeft());

    db::Database& d = base();
    // T1 keeps its local rows; the copy's T1 rows are not merged in.
    for (const auto& t : tablas) EXPECT_EQ(rowsOf(d, t, T1), t1Before[t.tabla]) << t.tabla.toStdString();
    // Tables 1 to 11 unchanged but for the report numbers of the declarations.
    for (const auto& t : tablas.mid(0, 11)) {
        if (t.tabla == "CNV_Declaraciones" || t.tabla == "CNV_DecAnual") continue;
        EXPECT_EQ(rowsOf(d, t, T2), copyRows[t.tabla]) << t.tabla.toStdString();
    }
    auto col = [&](const QString& sql) {
        QList<qint64> out;
        for (db::Recordset rs = d.query(sql, {T2}); !rs.eof(); rs.moveNext()) out << rs.integer("n");
        return out;
    };
    // Local CM03/CM04 forms reach 5, CM05 10 and CM01 7; the copy's 1 and 2 become 7 and 8, CM05's
    // 1 becomes 12 and CM01's 1 becomes 9. Declarations take the CM03/CM04 numbers.
    EXPECT_EQ(col("SELECT Dec_i_NumRep AS n FROM CNV_Declaraciones WHERE Dec_i_Cuit = ? ORDER BY 1"), (QList<qint64>{7, 8}));
    // The annual declaration takes the CM05 number, 12.
    EXPECT_EQ(col("SELECT DecAn_i_NumRep AS n FROM CNV_DecAnual WHERE DecAn_i_Cuit = ?"), (QList<qint64>{12}));
    for (const QString& t : kCm0304)
        EXPECT_EQ(col("SELECT Prd_i_NumRep AS n FROM " + t + " WHERE Prd_i_Cuit = ? ORDER BY 1"), (QList<qint64>{7, 8})) << t.toStdString();
    for (const QString& t : kCm05)
        EXPECT_EQ(col("SELECT Prd_i_NumRep AS n FROM " + t + " WHERE Prd_i_Cuit = ?"), (QList<qint64>{12})) << t.toStdString();
    for (const QString& t : kCm01)
        EXPECT_EQ(col("SELECT Prp_i_NumRep AS n FROM " + t + " WHERE Prp_i_Cuit = ?"), (QList<qint64>{9})) << t.toStdString();
    // The rest of a staged row came over unchanged.
    const db::Recordset r = d.query("SELECT Prd_i_Cuit, Prd_vc_Act1 FROM CNV_PadronRpt2CM0304 WHERE Prd_i_NumRep = 7");
    // T2's form 1 was seeded with 604 in the copy; arriving as number 7 and still reading t604
    // shows only the number changed.
    EXPECT_EQ(r.text("Prd_vc_Act1"), "t604");
}

// An open declaration has no form yet (report number 0): it arrives open, whatever numbers the
// forms of this installation have reached.
TEST_F(ImportTest, AnOpenDeclarationArrivesWithoutAForm)
{
    buildCopy();
    {
        auto c = db::Database::open(copyPath(), VarAccesoBase);
        ASSERT_TRUE(c);
        // An open declaration with report number 0 and an annual one with 0, added to the copy
        // before packing.
        insertRow(*c, "CNV_Declaraciones", 608, {{"Dec_i_Cuit", T2}, {"Dec_i_NumRep", 0}, {"Dec_i_Cerrada", 0}});
        insertRow(*c, "CNV_DecAnual", 609, {{"DecAn_i_Cuit", T2}, {"DecAn_i_NumRep", 0}});
    }
    buildLocal();
    pack();
    frmExportImport w;
    testsupport::DialogScript s;
    EXPECT_EQ(runImport(w, s), QStringList{kFin});
    auto col = [&](const QString& sql) {
        QList<qint64> out;
        for (db::Recordset rs = base().query(sql, {T2}); !rs.eof(); rs.moveNext()) out << rs.integer("n");
        return out;
    };
    // 0 stays 0 while the closed declarations are renumbered to 7 and 8 as before.
    EXPECT_EQ(col("SELECT Dec_i_NumRep AS n FROM CNV_Declaraciones WHERE Dec_i_Cuit = ? ORDER BY 1"), (QList<qint64>{0, 7, 8}));
    EXPECT_EQ(col("SELECT DecAn_i_NumRep AS n FROM CNV_DecAnual WHERE DecAn_i_Cuit = ? ORDER BY 1"), (QList<qint64>{0, 12}));
}

TEST_F(ImportTest, TheBaseTakesTheHeadersCounterIntoAccount)
{
    // With no local forms and no counter the copy's 1 and 2 become 2 and 3; with forms up to 5 and
    // the counter at 9 they become 11 and 12, so the counter outweighs the highest stored number.
    struct Case { bool localForms; int counter; QList<qint64> expected; } cases[] = {
        {false, 0, {2, 3}},
        {true, 9, {11, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        buildCopy();
        // Every merged table and every autoincrement counter is emptied, so each case starts from
        // the same blank database.
        base().execute("DELETE FROM CNV_Contribuyentes WHERE con_i_cuit = ?", {T2});
        for (const auto& t : tablas) base().execute(QString("DELETE FROM \"%1\"").arg(t.tabla));
        base().execute("DELETE FROM sqlite_sequence");
        buildLocal(c.localForms);
        // Raising sqlite_sequence for CNV_PadronRptCM0304 sets the counter the new numbers must
        // follow.
        if (c.counter) base().execute("UPDATE sqlite_sequence SET seq = ? WHERE name = 'CNV_PadronRptCM0304'", {c.counter});
        closeSession();
        Abrir_Base();
        {
            db::Database& d = base();
            // The three steps called directly in their required order: link, merge, unlink.
            exchange::Vincular_Tablas(d, copyPath(), VarAccesoBase, tablas);
            exchange::Importar_Contribuyentes(d, tablas);
            exchange::Eliminar_Vinculaciones(d, tablas);
        }
        QList<qint64> got;
        for (db::Recordset rs = base().query("SELECT Prd_i_NumRep AS n FROM CNV_PadronRpt2CM0304 WHERE Prd_i_Cuit = ? ORDER BY 1", {T2}); !rs.eof(); rs.moveNext())
            got << rs.integer("n");
        EXPECT_EQ(got, c.expected);
        QList<qint64> decl;
        for (db::Recordset rs = base().query("SELECT Dec_i_NumRep AS n FROM CNV_Declaraciones WHERE Dec_i_Cuit = ? ORDER BY 1", {T2}); !rs.eof(); rs.moveNext())
            decl << rs.integer("n");
        EXPECT_EQ(decl, c.expected);
    }
}

TEST_F(ImportTest, TheKeyIsNeverInAStatementAndTheCopyIsNeverWritten)
{
    buildCopy();
    const QByteArray copyBefore = readFile(copyPath());
    QStringList statements;
    // Tracing records the SQL text of each statement the connection runs, so a key built into an
    // ATTACH statement would show.
    sqlite3_trace_v2(base().handle(), SQLITE_TRACE_STMT,
                     [](unsigned, void* ctx, void*, void* x) {
                         static_cast<QStringList*>(ctx)->append(QString::fromUtf8(static_cast<const char*>(x)));
                         return 0;
                     },
                     &statements);
    db::Database& d = base();
    exchange::Vincular_Tablas(d, copyPath(), VarAccesoBase, tablas);
    exchange::Importar_Contribuyentes(d, tablas);
    exchange::Eliminar_Vinculaciones(d, tablas);
    sqlite3_trace_v2(d.handle(), 0, nullptr, nullptr);
    ASSERT_FALSE(statements.isEmpty());
    for (const QString& st : statements) EXPECT_FALSE(st.contains(VarAccesoBase)) << st.toStdString();
    // The copy's bytes are unchanged, so linking and merging only read it.
    EXPECT_EQ(readFile(copyPath()), copyBefore);
    // A wrong key: the description does not show the key either.
    try {
        // One extra character makes the key wrong, so attaching throws.
        exchange::Vincular_Tablas(d, copyPath(), VarAccesoBase + "x", tablas);
        ADD_FAILURE() << "attached with a wrong key";
    } catch (const db::Exception& e) {
        EXPECT_FALSE(e.error().description.contains(VarAccesoBase));
    }
    // Even the failed attach leaves no link behind.
    EXPECT_FALSE(linksLeft());
}

TEST_F(ImportTest, AnArchiveOfThisSameInstallationAddsNothing)
{
    buildLocal();
    const QStringList before = everything(base());
    closeSession();
    // The archive holds the local database itself, copied while the session is closed.
    craft(archivo(), {{"Vavazera.mdb", readFile(databasePath())}});
    Abrir_Base();
    frmExportImport w;
    testsupport::DialogScript s;
    EXPECT_EQ(runImport(w, s), QStringList{kFin});
    // Every taxpayer in it already exists locally, so the merge adds nothing.
    EXPECT_EQ(everything(base()), before);
}

TEST_F(ImportTest, AMergeErrorOrAForeignLayoutChangesNothing)
{
    buildLocal();
    // The trigger aborts any insert into CNV_DecAct, failing the merge partway as a constraint
    // error.
    base().execute("CREATE TRIGGER falla BEFORE INSERT ON CNV_DecAct BEGIN SELECT RAISE(ABORT, 'forzado'); END");
    const QStringList before = everything(base());
    // The first case uses the trigger; the others break the copy's layout with columns in another
    // order or a missing table.
    struct Case { const char* name; std::function<void(db::Database&)> change; bool trigger; } cases[] = {
        {"merge error", [](db::Database&) {}, true},
        {"columns in another order", [](db::Database& c) {
             c.execute("DROP TABLE CNV_DecAnual");
             c.execute("CREATE TABLE CNV_DecAnual (DecAn_i_NroRectifica INTEGER, DecAn_i_Cuit INTEGER, DecAn_i_Año INTEGER)");
         }, false},
        {"missing table", [](db::Database& c) { c.execute("DROP TABLE CNV_Responsables"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        buildCopy();
        {
            auto copy = db::Database::open(copyPath(), VarAccesoBase);
            ASSERT_TRUE(copy);
            c.change(*copy);
        }
        pack();
        // A link left by an earlier attempt does not stop this one.
        base().execute("CREATE TEMP VIEW CNV_Contribuyentes1 AS SELECT 1");
        // A temp view named like a link, as a failed earlier import could leave, is created above
        // and must not block linking.
        frmExportImport w;
        QSignalSpy closed(&w, &QDialog::finished);
        testsupport::DialogScript s;
        const QStringList texts = runImport(w, s);
        // Two boxes: the error with no icon and only Ok, then kFallo as a warning.
        ASSERT_EQ(texts.size(), 2) << texts.join("|").toStdString();
        EXPECT_TRUE(texts[0].startsWith("Error: ")) << texts[0].toStdString();
        if (c.trigger) EXPECT_TRUE(texts[0].startsWith(QString("Error: %1 ").arg(db::err::Constraint))) << texts[0].toStdString();
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::None);
        EXPECT_EQ(s.messages()[0].buttons, ui::Buttons::Ok);
        EXPECT_EQ(texts[1], kFallo);
        EXPECT_EQ(s.messages()[1].icon, ui::Icon::Warning);
        // The window closes even after a failure, and the database and links are as they were.
        EXPECT_EQ(closed.size(), 1);
        EXPECT_EQ(everything(base()), before);
        EXPECT_FALSE(linksLeft());
    }
}

TEST_F(ImportTest, AMissingOrRefusedArchiveKeepsTheWindowOpenAndTheDatabaseAsItWas)
{
    // The bytes are taken with the session closed so they can be compared at the end.
    closeSession();
    const QByteArray before = readFile(databasePath());
    Abrir_Base();
    {
        frmExportImport w;
        QSignalSpy closed(&w, &QDialog::finished);
        testsupport::DialogScript s;
        // No archive on the chosen volume: one beep and the window stays open.
        EXPECT_EQ(runImport(w, s), QStringList{"No se encuentra ningún backup disponible en la Unidad seleccionada !"});
        EXPECT_EQ(s.beeps(), 1);
        EXPECT_TRUE(closed.isEmpty());
    }
    // Entries over 1 << 20 bytes unpacked are refused; grande.mdb holds 2 << 20 = 2,097,152 bytes.
    archive::setMaxUncompressedSize(1 << 20);
    // Names refused with UnsafeEntry: parent steps, absolute paths, a subfolder, backslash forms,
    // a drive letter and a leading @.
    struct Case { QByteArray entry; int code; } cases[] = {
        {"../evil.mdb", archive::err::UnsafeEntry},     {"/evil.mdb", archive::err::UnsafeEntry},
        {"sub/Vavazera.mdb", archive::err::UnsafeEntry}, {"..\\evil.mdb", archive::err::UnsafeEntry},
        {"C:\\evil.mdb", archive::err::UnsafeEntry},     {"@enlace.mdb", archive::err::UnsafeEntry},
        {"grande.mdb", archive::err::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.constData());
        craft(archivo(), {{c.entry, c.entry == "grande.mdb" ? QByteArray(2 << 20, 'g') : QByteArray("x")}});
        frmExportImport w;
        QSignalSpy closed(&w, &QDialog::finished);
        testsupport::DialogScript s;
        EXPECT_EQ(runImport(w, s), QStringList{QString("Error # %1 occurred. Description: %2").arg(c.code).arg(archive::description(c.code))});
        EXPECT_TRUE(closed.isEmpty());
        EXPECT_TRUE(w.cmdRestore->isEnabled());
        // Nothing was written above the program folder through a parent step.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder() + "..").absoluteFilePath() + "/evil.mdb"));
        // The program folder still holds only the database.
        EXPECT_EQ(testsupport::fileNames(folder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Vavazera.mdb"});
    }
    closeSession();
    // The database file is identical byte for byte after all the refused imports.
    EXPECT_EQ(readFile(databasePath()), before);
}

TEST_F(ImportTest, SalirAndActivationSetTheHelpFile)
{
    {
        frmExportImport w;
        QSignalSpy closed(&w, &QDialog::finished);
        help::setHelpFile("otro.hlp");
        QEvent activate(QEvent::WindowActivate);
        // Activation alone puts the program's help file back in place of another one.
        QApplication::sendEvent(&w, &activate);
        EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
        help::setHelpFile("otro.hlp");
        w.cmdVolver->click();
        EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
        EXPECT_EQ(closed.size(), 1);
    }
    closeSession();
    QFile::remove(databasePath());
    frmExportImport w;
    testsupport::DialogScript s;
    // With the database file removed, Salir terminates the program without showing any box.
    w.cmdVolver->click();
    EXPECT_EQ(terminations(), 1);
    EXPECT_TRUE(s.shown().empty());
    help::reset();
}

TEST_F(ImportTest, TheMenuOpensTheWindowWithBothOperations)
{
    // Registers the exchange entry points so Abrir_ExportImport can be called.
    exchange::fillEntryPoints(core::entryPoints());
    testsupport::DialogScript s;
    // The window is shown modally; the script inspects both buttons and closes it with 0.
    s.modal([](QDialog* d) {
        auto* w = qobject_cast<frmExportImport*>(d);
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_TRUE(w->cmdBackUp->isEnabled());
            EXPECT_TRUE(w->cmdRestore->isEnabled());
        }
        return 0;
    });
    Abrir_ExportImport(true);
}

TEST_F(ImportTest, AMergeKilledMidwayLeavesTheDatabaseAsItWas)
{
    buildCopy();
    buildLocal();
    const QStringList before = everything(base());
    // The merge runs in another process with its own session, as the program runs it: what it
    // leaves (the file and its log) is what the next start finds.
    closeSession();
    // Forked so the killed merge cannot take the test process with it; the child opens its own
    // session.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Abrir_Base();
        // Exit codes 2 and 3 mark a missing database or a merge that ran to its end; the parent
        // requires death by signal instead.
        if (!dbVorudiva) ::_exit(2);
        db::Database& d = Base();
        exchange::Vincular_Tablas(d, copyPath(), VarAccesoBase, tablas);
        // Killed while the merge inserts the addresses, after nine tables have been written.
        sqlite3_create_function(d.handle(), "matar", 0, SQLITE_UTF8, nullptr,
                                [](sqlite3_context*, int, sqlite3_value**) { ::raise(SIGKILL); }, nullptr, nullptr);
        // A temp trigger on the address table calls matar, an SQL function registered above that
        // kills its own process.
        d.execute("CREATE TEMP TRIGGER matar AFTER INSERT ON main.CNV_Domicilio BEGIN SELECT matar(); END");
        exchange::Importar_Contribuyentes(d, tablas);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    // Reopening below must therefore recover from that log.
    EXPECT_GT(QFileInfo(databasePath() + "-wal").size(), 0);  // the killed session left its log beside the file
    auto d = db::Database::open(databasePath(), VarAccesoBase);
    ASSERT_TRUE(d);
    // The reopened file is intact and holds the same rows as before, so none of the merge's writes
    // were committed.
    EXPECT_TRUE(d->checkIntegrity(false));
    EXPECT_EQ(everything(*d), before);
}

namespace {

// The system's temporary folder (the import's working folder goes there) pointed elsewhere for a
// scope.
class TempFolder {
public:
    // Remembers whether TMPDIR was set at all, since qgetenv gives an empty value both when it is
    // unset and when it is set to empty.
    explicit TempFolder(const QString& folder) : had_(qEnvironmentVariableIsSet("TMPDIR")), saved_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TempFolder()
    {
        // Restores the old value, or removes the variable if it was unset, so later tests see the
        // original environment.
        if (had_) qputenv("TMPDIR", saved_);
        else qunsetenv("TMPDIR");
    }

private:
    bool had_;
    QByteArray saved_;
};

}  // namespace

TEST_F(ImportTest, TheExportArchiveAndTheImportsWorkingCopyAreAsPrivateAsTheDatabase)
{
    // With umask 022 new files would be readable by others, so the modes checked below come from
    // the code, not from the default.
    testsupport::ScopedUmask umask(022);
    // The database is owner-only, the mode the archive and working copy must match.
    ASSERT_EQ(::chmod(QFile::encodeName(databasePath()).constData(), 0600), 0);
    EXPECT_EQ(runExport(), QStringList{"Exportación de Datos Finalizada !"});
    EXPECT_EQ(testsupport::modeOf(archivo()), 0600);
    // The BackUp RV folder is owner-only as well.
    EXPECT_EQ(testsupport::modeOf(R() + "/BackUp RV"), 0700);

    QStringList seen;
    // The write seam sees each file the import writes; it records the file's mode and its folder's
    // in octal, and returning 0 lets the import go on.
    archive::setWriteFault([&seen](const QString& p) {
        seen << QString("%1 %2").arg(testsupport::modeOf(p), 0, 8).arg(testsupport::modeOf(QFileInfo(p).path()), 0, 8);
        return 0;
    });
    frmExportImport w;
    testsupport::DialogScript s;
    EXPECT_EQ(runImport(w, s), QStringList{"Importación de Datos Finalizada !"});
    seen.removeDuplicates();
    // Every write was to a 0600 file in a 0700 folder.
    EXPECT_EQ(seen, QStringList{"600 700"});
}

TEST_F(ImportTest, AnArchiveBombIsRefusedBeforeItFillsTheWorkingFolder)
{
    craftZeros(archivo(), "Vavazera.mdb", 1024);
    const QStringList before = everything(base());
    // 2 << 20 KB is 2 GiB of room, and the copy is refused as invalid; 4096 KB is 4 MiB, and
    // copying stops with error 61, no room left.
    struct Case { qint64 kilobytes; QStringList texts; } cases[] = {
        {qint64(2) << 20, {QString("Error # %1 occurred. Description: %2").arg(exchange::kErrCopiaInvalida).arg(exchange::descripcionCopiaInvalida())}},
        {4096, {"Error Nº: 61\nNo queda espacio en el disco.", "No se pudo realizar la Copia de Archivos"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kilobytes);
        // The working folder on a file system of its own (or, where none can be mounted, the
        // free-space seam saying as much).
        testsupport::SmallDisk disk(c.kilobytes);
        QTemporaryDir plain;
        TempFolder temp(disk.mounted() ? disk.folder() : plain.path());
        // Without a mount the capacity seam reports the size in bytes, kilobytes << 10.
        if (!disk.mounted()) archive::setCapacityProbe([&c](const QString&) { return c.kilobytes << 10; });
        int written = 0;
        archive::setWriteFault([&written](const QString&) {
            ++written;
            return 0;
        });
        frmExportImport w;
        QSignalSpy closed(&w, &QDialog::finished);
        testsupport::DialogScript s;
        EXPECT_EQ(runImport(w, s), c.texts);
        EXPECT_LE(written, 1);  // the copy's first page at most
        EXPECT_TRUE(closed.isEmpty());
        EXPECT_TRUE(w.cmdRestore->isEnabled());
        EXPECT_EQ(everything(base()), before);
        // The working folder is empty afterwards.
        EXPECT_TRUE(QDir(disk.mounted() ? disk.folder() : plain.path()).isEmpty());
        // Both seams are cleared inside the loop so the next case starts without them.
        archive::setWriteFault({});
        archive::setCapacityProbe({});
    }
}

TEST_F(ImportTest, AnArchiveWithoutTheDatabaseImportsNothingAndSaysSo)
{
    const QStringList before = everything(base());
    // An archive holding another .mdb and one with no entries both lack Vavazera.mdb.
    struct Case { const char* what; std::function<void()> make; } cases[] = {
        {"another file", [this] { craft(archivo(), {{"Otra.mdb", readFile(databasePath())}}); }},
        {"no entries", [this] { craftEmpty(archivo()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        frmExportImport w;
        QSignalSpy closed(&w, &QDialog::finished);
        testsupport::DialogScript s;
        // kErrSinBase names the missing entry; it comes with a critical icon and a beep, and the
        // window stays open.
        EXPECT_EQ(runImport(w, s), QStringList{QString("Error # %1 occurred. Description: La copia no contiene la base de datos "
                                                       "Vavazera.mdb").arg(exchange::kErrSinBase)});
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(s.beeps(), 1);
        EXPECT_TRUE(closed.isEmpty());
        EXPECT_TRUE(w.cmdRestore->isEnabled());
        EXPECT_EQ(everything(base()), before);
        EXPECT_FALSE(linksLeft());
    }

    // A copy stored under another spelling of the name is the database still.
    buildCopy();
    // The entry name is matched without case: VAVAZERA.MDB is taken as the database.
    craft(archivo(), {{"VAVAZERA.MDB", readFile(copyPath())}});
    frmExportImport w;
    testsupport::DialogScript s;
    EXPECT_EQ(runImport(w, s), QStringList{"Importación de Datos Finalizada !"});
    // T2's taxpayer row arrives exactly as it was in the copy.
    EXPECT_EQ(rowsOf(base(), tablas[0], T2), copyRows["CNV_Contribuyentes"]);
}
