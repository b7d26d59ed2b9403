#include "backup_support.h"
#include "support/SmallDisk.h"

#include "core/entrypoints.h"
#include "core/menu.h"
#include "core/session.h"
#include "exchange/entrypoints.h"
#include "exchange/ArchiveWindow.h"
#include "exchange/frmBackUp.h"
#include "exchange/restore.h"

#include <QApplication>
#include <QEvent>
#include <QProcess>
#include <QStatusBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <sqlcipher/sqlite3.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace exchangetest;

namespace {

const QString kFinalizada = "Copia de Seguridad Finalizada !";
const QString kRecuperada = "Recuperación de Datos Finalizada !";
const QString kSinBackup = "No se encuentra ningún backup disponible en la Unidad seleccionada !";
const QString kNoCopia = "No se pudo realizar la Copia de Archivos";

class BackUpTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(volume.isValid());
        writeFile(folder() + "Otra.MDB", "otra base");
        writeFile(folder() + "CM05.rpt", "plantilla");
        writeFile(folder() + "sub/x.mdb", "sub");
    }
    QString R() const { return volume.path(); }
    QString archivo() const { return R() + "/BackUp RV/BackupVorudiva.zip"; }

    // A keyed copy of the live database with one marker row, for an archive to restore.
    QByteArray databaseWithMarker(const QString& marker, const QString& key = QString())
    {
        const QString p = scratch.filePath("copia.mdb");
        QFile::remove(p);
        EXPECT_TRUE(QFile::copy(databasePath(), p));
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
        {
            auto d = db::Database::open(p, VarAccesoBase);
            EXPECT_TRUE(d);
            d->execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (8, ?)", {marker});
        }
        if (!key.isEmpty()) {
            QFile::remove(p);
            auto d = db::Database::create(p, key);
            EXPECT_TRUE(d);
        }
        return readFile(p);
    }
    QString marker()
    {
        const db::Recordset rs = base().query("SELECT COM_vc_Descripcion FROM CNV_Comercializacion WHERE COM_i_ComercializacionID = 8");
        return rs.eof() ? QString() : rs.text("COM_vc_Descripcion");
    }
    // Runs a backup through the button, choosing R.
    void backup(frmBackUp& w, testsupport::DialogScript& s)
    {
        choose(s, chooser, R());
        w.cmdBackUp->click();
    }
    // Runs a restore through the button, choosing R.
    void restore(frmBackUp& w, testsupport::DialogScript& s)
    {
        w.SetearBackup(false);
        choose(s, chooser, R());
        w.cmdRestore->click();
    }
    // The marker row's text in the database at `path`; "" when it has none.
    std::string markerOf(const QString& path)
    {
        auto d = db::Database::open(path, VarAccesoBase);
        EXPECT_TRUE(d) << path.toStdString();
        if (!d) return {};
        const db::Recordset rs = d->query("SELECT COM_vc_Descripcion FROM CNV_Comercializacion WHERE COM_i_ComercializacionID = 8");
        return rs.eof() ? std::string() : rs.text("COM_vc_Descripcion").toStdString();
    }
    void setMarker(const QString& text)
    {
        base().execute("DELETE FROM CNV_Comercializacion WHERE COM_i_ComercializacionID = 8");
        base().execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (8, ?)", {text});
    }
    QStringList leftovers() const
    {
        return QDir(folder()).entryList({exchange::kPrefijoRestauracion + "*"}, QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir volume, scratch;
    Chooser chooser;
    ZipSeams seams;
};

}  // namespace

TEST_F(BackUpTest, ABackupZipsTheProgramFolderDatabasesAndKeepsTheWindowOpen)
{
    frmBackUp w;
    w.SetearBackup(true);
    EXPECT_EQ(w.windowTitle(), "Copia de Seguridad - RV -");
    EXPECT_EQ(w.cmdBackUp->text(), "&Iniciar");
    EXPECT_EQ(w.cmdRestore->text(), "&Recuperar");
    EXPECT_EQ(w.cmdVolver->text(), "&Salir");
    EXPECT_TRUE(w.cmdBackUp->isEnabled());
    EXPECT_FALSE(w.cmdRestore->isEnabled());
    QSignalSpy closed(&w, &QDialog::finished);
    {
        testsupport::DialogScript s;
        backup(w, s);
        EXPECT_EQ(chooser.caption, "Seleccione la unidad de Destino de la Copia de Seguridad");
        EXPECT_EQ(chooser.context, 5200);
        ASSERT_EQ(s.messages().size(), 1u) << s.texts().join("|").toStdString();
        EXPECT_EQ(s.messages()[0].text, kFinalizada);
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
    }
    EXPECT_EQ(entryNames(archivo()), (QStringList{"Otra.MDB", "Vavazera.mdb"}));
    const QByteArray head = readFile(archivo());
    EXPECT_EQ(head[8], 8);             // deflate
    EXPECT_EQ(head[6] & 0x06, 0x02);   // at the highest level
    EXPECT_TRUE(w.Pasos.contains(" Comprimiendo  Vavazera.mdb")) << w.Pasos.join("|").toStdString();
    EXPECT_EQ(w.barFile->value(), 100);
    EXPECT_EQ(w.barGlobal->value(), 100);
    EXPECT_NO_THROW(base().query("SELECT count(*) FROM CNV_Jurisdiccion"));
    EXPECT_TRUE(w.cmdBackUp->isEnabled());
    EXPECT_TRUE(w.cmdVolver->isEnabled());
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_FALSE(w.SSPanel1->isVisibleTo(&w));

    // A second backup replaces the archive.
    writeFile(folder() + "Otra.MDB", "cambiada");
    {
        testsupport::DialogScript s;
        backup(w, s);
    }
    QTemporaryDir out;
    archive::Archiver a;
    a.archivePath = archivo();
    a.extractFolder = out.path();
    ASSERT_EQ(a.unzip(), 0);
    EXPECT_EQ(readFile(out.filePath("Otra.MDB")), "cambiada");
    EXPECT_EQ(QDir(R() + "/BackUp RV").entryList(QDir::Files | QDir::Hidden), QStringList{"BackupVorudiva.zip"});
}

// The database is encrypted, so its pages do not compress: its entry is stored, while a file that
// compresses is deflated at level 9. The archive is a plain zip that unzip reads without an error,
// and the program's restore brings both back.
TEST_F(BackUpTest, AnEncryptedDatabaseIsStoredACompressibleFileDeflatedAndBothRestore)
{
    // Zeros, encrypted: a database of a few MiB whose pages look like noise.
    base().execute("CREATE TABLE Relleno (x BLOB)");
    base().execute("INSERT INTO Relleno SELECT zeroblob(4000) FROM (WITH RECURSIVE n(i) AS "
                   "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) SELECT i FROM n)");
    base().execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (8, 'respaldada')");
    QByteArray texto;
    for (int i = 0; texto.size() < (2 << 20); ++i) texto += "20" + QByteArray::number(100000000 + i) + "6;CONTRIBUYENTE SA\n";
    writeFile(folder() + "Otra.MDB", texto);
    frmBackUp w;
    {
        testsupport::DialogScript s;
        backup(w, s);
        EXPECT_EQ(s.texts(), QStringList{kFinalizada});
    }
    EXPECT_EQ(w.barFile->value(), 100);
    EXPECT_EQ(w.barGlobal->value(), 100);
    ASSERT_GT(QFileInfo(databasePath()).size(), 2 << 20);
    {
        int e = 0;
        zip_t* za = zip_open(QFile::encodeName(archivo()).constData(), ZIP_RDONLY, &e);
        ASSERT_TRUE(za);
        zip_stat_t st;
        ASSERT_EQ(zip_stat(za, "Vavazera.mdb", 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
        ASSERT_EQ(zip_stat(za, "Otra.MDB", 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
        EXPECT_LT(st.comp_size, st.size / 4);
        zip_discard(za);
    }
    QProcess unzip;
    unzip.start("unzip", {"-t", archivo()});
    ASSERT_TRUE(unzip.waitForFinished(60000)) << unzip.errorString().toStdString();
    const QString said = QString::fromLocal8Bit(unzip.readAll());
    EXPECT_EQ(unzip.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("No errors detected")) << said.toStdString();

    base().execute("UPDATE CNV_Comercializacion SET COM_vc_Descripcion = 'posterior' WHERE COM_i_ComercializacionID = 8");
    writeFile(folder() + "Otra.MDB", "cambiada");
    {
        testsupport::DialogScript s;
        restore(w, s);
        EXPECT_EQ(s.texts(), QStringList{kRecuperada});
    }
    EXPECT_EQ(marker(), "respaldada");
    EXPECT_EQ(base().query("SELECT count(*) AS n FROM Relleno").integer("n"), 800);
    EXPECT_EQ(readFile(folder() + "Otra.MDB"), texto);
}

// Every row the session committed is in the archive, also when another program has the file open,
// so that closing the session leaves the last commits in the log beside the file. While that
// program reads from before a commit, the log cannot be brought into the file: the backup is
// refused rather than written without it.
TEST_F(BackUpTest, TheArchiveHoldsEveryCommittedRow)
{
    auto other = db::Database::open(databasePath(), VarAccesoBase);
    ASSERT_TRUE(other);
    base().execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (8, 'recién guardada')");
    frmBackUp w;
    {
        testsupport::DialogScript s;
        backup(w, s);
        EXPECT_EQ(s.texts(), QStringList{kFinalizada});
    }
    QTemporaryDir out;
    archive::Archiver a;
    a.archivePath = archivo();
    a.extractFolder = out.path();
    ASSERT_EQ(a.unzip(), 0);
    {
        auto copy = db::Database::open(out.filePath("Vavazera.mdb"), VarAccesoBase);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->query("SELECT COM_vc_Descripcion FROM CNV_Comercializacion WHERE COM_i_ComercializacionID = 8")
                      .text("COM_vc_Descripcion"),
                  "recién guardada");
    }

    ASSERT_EQ(sqlite3_exec(other->handle(), "BEGIN; SELECT count(*) FROM CNV_Comercializacion", nullptr, nullptr, nullptr), SQLITE_OK);
    base().execute("UPDATE CNV_Comercializacion SET COM_vc_Descripcion = 'cambiada' WHERE COM_i_ComercializacionID = 8");
    const QByteArray archived = readFile(archivo());
    {
        testsupport::DialogScript s;
        backup(w, s);
        EXPECT_EQ(s.texts(), QStringList({"Asegúrese que la base de datos no esté abierta en otra aplicación !", kNoCopia}));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    }
    EXPECT_EQ(readFile(archivo()), archived);
    EXPECT_TRUE(w.cmdBackUp->isEnabled());
    EXPECT_EQ(marker(), "cambiada");
    sqlite3_exec(other->handle(), "COMMIT", nullptr, nullptr, nullptr);
}

// A log that a program which stopped left beside the live file belongs to the file the restore
// replaces: it goes with that file, and the restored one opens exactly as it was archived.
TEST_F(BackUpTest, ARestoreLeavesNoLogOfTheReplacedFile)
{
    craft(archivo(), {{"Vavazera.mdb", databaseWithMarker("restaurada")}});
    closeSession();
    // The last commit of the stopped program rewrote the page the archived marker row lives on.
    {
        auto d = db::Database::open(databasePath(), VarAccesoBase);
        ASSERT_TRUE(d);
        d->execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (9, 'vieja')");
        ASSERT_TRUE(QFile::copy(databasePath() + "-wal", scratch.filePath("registro")));
    }
    ASSERT_TRUE(QFile::copy(scratch.filePath("registro"), databasePath() + "-wal"));

    frmBackUp w;
    w.SetearBackup(false);
    testsupport::DialogScript s;
    choose(s, chooser, R());
    w.cmdRestore->click();
    EXPECT_EQ(s.texts(), QStringList{kRecuperada});
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(marker(), "restaurada");
    EXPECT_EQ(base().query("SELECT count(*) AS n FROM CNV_Comercializacion WHERE COM_i_ComercializacionID = 9").integer("n"), 0);
    EXPECT_TRUE(base().checkIntegrity(false));
}

// Another program that still has the replaced database open keeps that file's log and the log's
// index beside it: the restore removes both, so the restored database opens on an index of its
// own and never reads through the other program's index into a log that is not its own.
TEST_F(BackUpTest, TheRestoredDatabaseNeverTakesTheIndexOfTheReplacedOnesLog)
{
    craft(archivo(), {{"Vavazera.mdb", databaseWithMarker("restaurada")}});
    closeSession();
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(ready[0]);
        ::close(done[1]);  // the test's end, whatever it is, ends this program too
        // Reads from before its own write, which stays in the log: nothing can bring it into the file.
        auto reader = db::Database::open(databasePath(), VarAccesoBase);
        if (!reader) ::_exit(3);
        if (sqlite3_exec(reader->handle(), "BEGIN; SELECT count(*) FROM CNV_Comercializacion", nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(4);
        auto writer = db::Database::open(databasePath(), VarAccesoBase);
        if (!writer) ::_exit(3);
        writer->execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (9, 'otro programa')");
        char c = 1;
        if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) < 0) ::_exit(5);  // until the test says
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the other program did not open the database";
    EXPECT_GT(QFileInfo(databasePath() + "-wal").size(), 0);
    EXPECT_TRUE(QFileInfo::exists(databasePath() + "-shm"));

    frmBackUp w;
    testsupport::DialogScript s;
    restore(w, s);
    EXPECT_EQ(s.texts(), QStringList{kRecuperada});
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(marker(), "restaurada");
    EXPECT_EQ(base().query("SELECT count(*) AS n FROM CNV_Comercializacion WHERE COM_i_ComercializacionID = 9").integer("n"), 0);
    EXPECT_TRUE(base().checkIntegrity(false));

    ASSERT_EQ(::write(done[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(ready[0]);
    ::close(done[1]);
}

TEST_F(BackUpTest, ClosingTheChooserChangesNothing)
{
    frmBackUp w;
    w.SetearBackup(false);
    const auto before = snapshot(folder());
    testsupport::DialogScript s;
    choose(s, chooser, QString());
    w.cmdRestore->click();
    EXPECT_EQ(chooser.caption, "Seleccione la unidad de Origen de la Copia de Seguridad");
    EXPECT_EQ(chooser.context, 5300);
    EXPECT_TRUE(s.messages().empty());
    EXPECT_EQ(snapshot(folder()), before);
    EXPECT_TRUE(dbVorudiva);
}

// After the unzip the restore reads the whole restored database: the step text names it and both
// bars start over for it, as they do for each file of the unzip, visible while it runs.
TEST_F(BackUpTest, TheRestoresCheckShowsItsProgressAsTheUnzipDoes)
{
    craft(archivo(), {{"Vavazera.mdb", databaseWithMarker("marcador")}});
    frmBackUp w;
    w.SetearBackup(false);
    QList<int> file, total;
    bool hidden = false;
    QObject::connect(w.barFile, &QProgressBar::valueChanged, [&](int v) {
        file << v;
        hidden = hidden || w.barFile->isHidden();
    });
    QObject::connect(w.barGlobal, &QProgressBar::valueChanged, [&](int v) { total << v; });
    testsupport::DialogScript s;
    choose(s, chooser, R());
    w.cmdRestore->click();
    EXPECT_EQ(s.texts(), QStringList{kRecuperada});
    EXPECT_EQ(marker(), "marcador");
    ASSERT_TRUE(w.Pasos.contains("Descompactando Vavazera.mdb")) << w.Pasos.join("|").toStdString();
    EXPECT_EQ(w.Pasos.indexOf("Verificando Vavazera.mdb"), w.Pasos.size() - 1) << w.Pasos.join("|").toStdString();
    for (const QList<int>* bar : {&file, &total}) {
        const qsizetype done = bar->lastIndexOf(100);
        ASSERT_GE(done, 0);
        EXPECT_EQ(bar->mid(done + 1).value(0, -1), 0);  // the check starts over after the unzip's end
    }
    EXPECT_FALSE(hidden);
}

TEST_F(BackUpTest, ARestoreWritesOnlyDatabaseFilesAndClosesTheWindow)
{
    craft(archivo(), {{"Vavazera.mdb", databaseWithMarker("marcador")}, {"X.RPT", "r"}, {"notes.txt", "n"}});
    for (bool sesionAbierta : {true, false}) {
        SCOPED_TRACE(sesionAbierta);
        if (!sesionAbierta) {
            // Opened from the start-up offer: the connection is closed and opened at the end.
            base().execute("DELETE FROM CNV_Comercializacion WHERE COM_i_ComercializacionID = 8");
            closeSession();
        }
        frmBackUp w;
        w.SetearBackup(false);
        QSignalSpy closed(&w, &QDialog::finished);
        testsupport::DialogScript s;
        choose(s, chooser, R());
        w.cmdRestore->click();
        EXPECT_EQ(chooser.context, 5300);
        EXPECT_EQ(s.texts(), QStringList{kRecuperada});
        EXPECT_TRUE(w.Pasos.contains("Descompactando Vavazera.mdb")) << w.Pasos.join("|").toStdString();
        EXPECT_TRUE(w.Pasos.contains("Excluding X.RPT (reason:1)"));
        EXPECT_TRUE(w.Pasos.contains("Excluding notes.txt (reason:2)"));
        EXPECT_FALSE(QFile::exists(folder() + "X.RPT"));
        EXPECT_FALSE(QFile::exists(folder() + "notes.txt"));
        ASSERT_TRUE(dbVorudiva);
        EXPECT_EQ(marker(), "marcador");
        EXPECT_EQ(closed.size(), 1);
        EXPECT_TRUE(leftovers().isEmpty());
        EXPECT_EQ(readFile(folder() + "CM05.rpt"), "plantilla");
    }
}

TEST_F(BackUpTest, ARestoreWithoutAnArchiveOrWithAForeignDatabaseLeavesTheProgramFolderAlone)
{
    const auto before = snapshot(folder());
    {
        frmBackUp w;
        w.SetearBackup(false);
        QSignalSpy closed(&w, &QDialog::finished);
        testsupport::DialogScript s;
        choose(s, chooser, R());
        w.cmdRestore->click();
        EXPECT_EQ(s.trace(), (QStringList{"modal:frmUnidades", "beep", "msg:" + kSinBackup}));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Warning);
        EXPECT_EQ(closed.size(), 1);
        EXPECT_TRUE(dbVorudiva);
    }
    EXPECT_EQ(snapshot(folder()), before);

    craft(archivo(), {{"Vavazera.mdb", databaseWithMarker("x", "otra clave")}, {"Otra.MDB", "pisada"}});
    frmBackUp w;
    w.SetearBackup(false);
    QSignalSpy closed(&w, &QDialog::finished);
    testsupport::DialogScript s;
    choose(s, chooser, R());
    w.cmdRestore->click();
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, QString("Error # %1 occurred. Description: %2").arg(exchange::kErrCopiaInvalida).arg(exchange::descripcionCopiaInvalida()));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(snapshot(folder()), before);
    EXPECT_TRUE(dbVorudiva);
    EXPECT_EQ(closed.size(), 1);
}

namespace {

// The disks of a spanned set: R holds the disk in the drive, the others wait on a shelf.
struct Disks {
    QString folder;
    QTemporaryDir shelf;
    int current = 1;
    void swapTo(int disk)
    {
        const QString out = shelf.filePath(QString::number(current));
        QDir().mkpath(out);
        for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            QFile::remove(out + "/" + f);
            QFile::rename(folder + "/" + f, out + "/" + f);
        }
        const QString in = shelf.filePath(QString::number(disk));
        for (const QString& f : QDir(in).entryList(QDir::Files | QDir::Hidden)) QFile::copy(in + "/" + f, folder + "/" + f);
        current = disk;
    }
    int count() const { return QDir(shelf.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }
};

}  // namespace

TEST_F(BackUpTest, ABackupSpreadOverSeveralDisksRestoresByteIdentical)
{
    const QByteArray original = readFile(databasePath());
    const qint64 capacity = original.size() / 3;
    // The disks are small; the program folder's room is the real one.
    const QDir disk(R() + "/BackUp RV");
    archive::setCapacityProbe([capacity, disk](const QString& f) { return QDir(f) == disk ? capacity : qint64(-1); });
    QDir().mkpath(R() + "/BackUp RV");
    Disks disks;
    disks.folder = R() + "/BackUp RV";
    int last = 1;
    {
        frmBackUp w;
        w.SetearBackup(true);
        auto ask = w.xZip.events.insertDisk;
        w.xZip.events.insertDisk = [&](int n) {
            const bool ok = ask(n);
            if (ok) disks.swapTo(n);
            last = n;
            return ok;
        };
        testsupport::DialogScript s;
        choose(s, chooser, R());
        for (int i = 0; i < 3; ++i) s.answer(ui::Ok);
        w.cmdBackUp->click();
        const QStringList texts = s.texts();
        ASSERT_GE(texts.size(), 3);
        EXPECT_EQ(texts[0], "Inserte el disco Nº 2");
        EXPECT_EQ(texts[1], "Inserte el disco Nº 3");
        EXPECT_EQ(texts.last(), kFinalizada);
        EXPECT_EQ(s.messages()[0].buttons, ui::Buttons::OkCancel);
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Warning);
        EXPECT_EQ(w.globalBandera, last);
        // Each activation starts again from 0.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        EXPECT_EQ(w.globalBandera, 0);
    }
    disks.swapTo(1);  // the first disk in the drive when the restore starts

    // The restore: the last disk first, then the numbered ones.
    base().execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (8, 'posterior')");
    frmBackUp w;
    w.SetearBackup(false);
    auto ask = w.xZip.events.insertDisk;
    w.xZip.events.insertDisk = [&](int n) {
        const bool ok = ask(n);
        if (ok) disks.swapTo(n == 0 ? last : n);
        return ok;
    };
    testsupport::DialogScript s;
    choose(s, chooser, R());
    for (int i = 0; i < last; ++i) s.answer(ui::Ok);
    w.cmdRestore->click();
    QStringList expected{"Este backup requiere de varios diskettes. Inserte el último disco del backup."};
    for (int n = 1; n < last; ++n) expected << QString("Inserte el disco Nº %1").arg(n);
    expected << kRecuperada;
    EXPECT_EQ(s.texts(), expected);
    closeSession();
    EXPECT_EQ(readFile(databasePath()), original);
}

TEST_F(BackUpTest, AnArchiveThatFitsAsksForNoDisk)
{
    frmBackUp w;
    w.SetearBackup(true);
    archive::setCapacityProbe([](const QString&) { return qint64(1) << 40; });
    testsupport::DialogScript s;
    backup(w, s);
    EXPECT_EQ(s.texts(), QStringList{kFinalizada});
}

TEST_F(BackUpTest, CancelAtADiskRequestKeepsTheEarlierArchive)
{
    writeFile(archivo(), "copia anterior");
    archive::setCapacityProbe([this](const QString&) { return readFile(databasePath()).size() / 3; });
    frmBackUp w;
    w.SetearBackup(true);
    testsupport::DialogScript s;
    choose(s, chooser, R());
    s.answer(ui::Cancel);
    w.cmdBackUp->click();
    EXPECT_EQ(s.trace(), (QStringList{"modal:frmUnidades", "msg:Inserte el disco Nº 2", "beep",
                                      QString("msg:Error # %1 occurred. Description: %2")
                                          .arg(archive::err::DiskNotInserted)
                                          .arg(archive::description(archive::err::DiskNotInserted))}));
    EXPECT_EQ(s.messages().back().icon, ui::Icon::Critical);
    EXPECT_TRUE(w.cmdBackUp->isEnabled());
    EXPECT_TRUE(w.cmdVolver->isEnabled());
    EXPECT_TRUE(dbVorudiva);
    EXPECT_EQ(readFile(archivo()), "copia anterior");
    EXPECT_EQ(QDir(R() + "/BackUp RV").entryList(QDir::Files | QDir::Hidden), QStringList{"BackupVorudiva.zip"});
}

TEST_F(BackUpTest, TheSameDiskAskedTwiceInARowIsRefusedWithoutABox)
{
    frmBackUp w;
    bool inserted = false;
    {
        testsupport::DialogScript s;
        s.answer(ui::Ok);
        w.xZip_InsertDisk(2, inserted);
        EXPECT_TRUE(inserted);
        w.xZip_InsertDisk(2, inserted);
        EXPECT_FALSE(inserted);
        EXPECT_EQ(s.texts(), QStringList{"Inserte el disco Nº 2"});
    }
    // Disk 0 is always asked for.
    testsupport::DialogScript s;
    s.answer(ui::Ok).answer(ui::Cancel);
    w.xZip_InsertDisk(0, inserted);
    EXPECT_TRUE(inserted);
    w.xZip_InsertDisk(0, inserted);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(s.texts().size(), 2);

    // Through a backup: the disk given as 2 has no room, so 2 is asked for again and refused.
    int calls = 0;
    archive::setCapacityProbe([&](const QString&) { return ++calls == 1 ? readFile(databasePath()).size() / 3 : 10; });
    frmBackUp w2;
    w2.SetearBackup(true);
    testsupport::DialogScript s2;
    choose(s2, chooser, R());
    s2.answer(ui::Ok);
    w2.cmdBackUp->click();
    EXPECT_EQ(s2.texts(), (QStringList{"Inserte el disco Nº 2", QString("Error # %1 occurred. Description: %2")
                                                                     .arg(archive::err::DiskNotInserted)
                                                                     .arg(archive::description(archive::err::DiskNotInserted))}));
}

TEST_F(BackUpTest, FileSystemErrorsWhileCopyingHaveTheirBoxes)
{
    writeFile(archivo(), "copia anterior");
    struct Case { int errnum; QString text; } cases[] = {
        {ENODEV, "No se encontró diskette en la unidad seleccionada !"},
        {EACCES, "Asegúrese que la base de datos no esté abierta en otra aplicación !"},
        {EBUSY, "Asegúrese que la base de datos no esté abierta en otra aplicación !"},
        {EIO, "Error Nº: 57\n" + archive::description(57)},
        {ENOSPC, "Error Nº: 61\n" + archive::description(61)},  // a medium that says it is full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnum);
        archive::setWriteFault([&c](const QString&) { return c.errnum; });
        frmBackUp w;
        w.SetearBackup(true);
        testsupport::DialogScript s;
        backup(w, s);
        EXPECT_EQ(s.trace(), (QStringList{"modal:frmUnidades", "beep", "msg:" + c.text, "msg:" + kNoCopia}));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(s.messages()[1].icon, ui::Icon::Warning);
        EXPECT_TRUE(w.cmdBackUp->isEnabled());
        EXPECT_TRUE(w.cmdVolver->isEnabled());
        EXPECT_FALSE(w.StatusBar->isVisibleTo(&w));
        EXPECT_TRUE(dbVorudiva);
        EXPECT_EQ(readFile(archivo()), "copia anterior");
        EXPECT_EQ(QDir(R() + "/BackUp RV").entryList(QDir::Files | QDir::Hidden), QStringList{"BackupVorudiva.zip"});
    }
    archive::setWriteFault({});

    // The chosen volume is gone.
    frmBackUp w;
    w.SetearBackup(true);
    testsupport::DialogScript s;
    choose(s, chooser, R() + "/no-montado");
    w.cmdBackUp->click();
    EXPECT_EQ(s.texts(), (QStringList{"No se encontró diskette en la unidad seleccionada !", kNoCopia}));
}

TEST_F(BackUpTest, AProgramFolderThatFillsUpDuringARestoreKeepsTheLiveDatabase)
{
    craft(archivo(), {{"Otra.MDB", "nueva"}, {"Vavazera.mdb", databaseWithMarker("marcador")}});
    const auto before = snapshot(folder());
    archive::setWriteFault([](const QString& p) { return p.endsWith("Vavazera.mdb") ? ENOSPC : 0; });
    frmBackUp w;
    w.SetearBackup(false);
    testsupport::DialogScript s;
    choose(s, chooser, R());
    w.cmdRestore->click();
    EXPECT_EQ(s.texts(), (QStringList{"Error Nº: 61\n" + archive::description(61), kNoCopia}));
    EXPECT_TRUE(w.cmdRestore->isEnabled());
    EXPECT_TRUE(dbVorudiva);
    closeSession();
    EXPECT_EQ(snapshot(folder()), before);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(BackUpTest, RefusedArchivesWriteNothing)
{
    archive::setMaxUncompressedSize(1 << 20);
    const QByteArray good = databaseWithMarker("marcador");
    struct Case { QByteArray entry; int code; } cases[] = {
        {"../evil.mdb", archive::err::UnsafeEntry},     {"/evil.mdb", archive::err::UnsafeEntry},
        {"sub/Vavazera.mdb", archive::err::UnsafeEntry}, {"..\\evil.mdb", archive::err::UnsafeEntry},
        {"C:\\evil.mdb", archive::err::UnsafeEntry},     {"@enlace.mdb", archive::err::UnsafeEntry},
        {"grande.mdb", archive::err::TooLarge},
    };
    const auto before = snapshot(folder());
    const QString parent = QFileInfo(folder() + "..").absoluteFilePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.constData());
        craft(archivo(), {{"Vavazera.mdb", good}, {c.entry, c.entry == "grande.mdb" ? QByteArray(2 << 20, 'g') : QByteArray("x")}});
        frmBackUp w;
        w.SetearBackup(false);
        testsupport::DialogScript s;
        choose(s, chooser, R());
        w.cmdRestore->click();
        EXPECT_EQ(s.texts(), QStringList{QString("Error # %1 occurred. Description: %2").arg(c.code).arg(archive::description(c.code))});
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_TRUE(dbVorudiva);
        EXPECT_TRUE(leftovers().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(parent + "/evil.mdb"));
        EXPECT_FALSE(QFileInfo::exists(folder() + "sub/Vavazera.mdb"));
        EXPECT_EQ(QDir(R()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"BackUp RV"});
    }
    closeSession();
    EXPECT_EQ(snapshot(folder()), before);
}

TEST_F(BackUpTest, SalirClosesTheWindowOrEndsTheProgramWithoutTheDatabase)
{
    {
        frmBackUp w;
        QSignalSpy closed(&w, &QDialog::finished);
        help::setHelpFile("otro.hlp");
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        EXPECT_EQ(help::helpFile(), "RV42.HLP");
        testsupport::DialogScript s;
        w.cmdVolver->click();
        EXPECT_EQ(closed.size(), 1);
        EXPECT_EQ(terminations(), 0);
        EXPECT_TRUE(s.shown().empty());
    }
    closeSession();
    QFile::remove(databasePath());
    frmBackUp w;
    QSignalSpy closed(&w, &QDialog::finished);
    testsupport::DialogScript s;
    w.cmdVolver->click();
    EXPECT_EQ(terminations(), 1);
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(s.shown().empty());
    help::reset();
}

namespace {

// Kills this process when the box of the end of a restore shows: after the final rename.
struct KillAtEnd : ui::Handler {
    int message(const ui::Message& m) override
    {
        if (m.text == kRecuperada) ::raise(SIGKILL);
        std::fprintf(stderr, "%s\n", qPrintable(m.text));  // the test fails: show why
        return ui::Ok;
    }
    void beep() override {}
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    int modal(QDialog*) override { return 0; }
    QString file(const ui::FileRequest&) override { return {}; }
    bool printer(QPrinter*) override { return false; }
};

}  // namespace

TEST_F(BackUpTest, ARestoreKilledMidwayLeavesEitherTheOldOrTheNewDatabase)
{
    // A large database to extract: many blocks of writing.
    const QString big = scratch.filePath("grande.mdb");
    ASSERT_TRUE(QFile::copy(databasePath(), big));
    QFile::setPermissions(big, QFile::ReadOwner | QFile::WriteOwner);
    {
        auto d = db::Database::open(big, VarAccesoBase);
        ASSERT_TRUE(d);
        db::Transaction t(*d);
        for (int i = 100; i < 400; ++i)
            d->execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (?, ?)",
                       {i, QString(4000, QChar('a' + i % 26))});
        t.commit();
    }
    craft(archivo(), {{"Vavazera.mdb", readFile(big)}});
    auto rows = [this] {
        auto d = db::Database::open(databasePath(), VarAccesoBase);
        EXPECT_TRUE(d);
        if (!d) return qint64(-1);
        EXPECT_TRUE(d->checkIntegrity(false));
        return d->query("SELECT count(*) AS n FROM CNV_Comercializacion").integer("n");
    };
    closeSession();
    const qint64 oldRows = rows();

    for (bool afterRename : {false, true}) {
        SCOPED_TRACE(afterRename);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KillAtEnd killer;
            ui::setHandler(&killer);
            if (!afterRename) {
                archive::setWriteFault([blocks = 0](const QString& p) mutable {
                    if (p.endsWith("Vavazera.mdb") && ++blocks == 5) ::raise(SIGKILL);
                    return 0;
                });
            }
            frmBackUp w;
            w.Copiar_Archivos(exchange::carpetaBackup(R()), w.AppPath());
            ::_exit(3);  // not killed: the test fails below
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        EXPECT_EQ(rows(), afterRename ? oldRows + 300 : oldRows);
    }
    // The folder of the restore cut short goes with the next restore.
    EXPECT_FALSE(leftovers().isEmpty());
    testsupport::DialogScript s;
    frmBackUp w;
    w.Copiar_Archivos(exchange::carpetaBackup(R()), w.AppPath());
    EXPECT_EQ(s.texts(), QStringList{kRecuperada});
    EXPECT_TRUE(leftovers().isEmpty());
}

namespace {

// Ends this process, not killed, at the first box: a restore meant to be stopped went on to one.
struct ExitAtBox : KillAtEnd {
    int message(const ui::Message& m) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        ::_exit(3);
    }
};

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa = {}, sb = {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

// A restore stopped at each of its steps, then the program started again. The kept copy is never
// a second name of the live database: after the stop the previous kept copy is still there, or the
// database the restore replaced is. The start removes the restore's working folder and the kept
// copy's working name, or names as the kept copy the database the restore replaced once the
// restored one was in place. Saves then go into the database alone, and the next restore keeps the
// database it replaces and leaves nothing behind. A kept name that is the live database itself (a
// stop of an earlier version left it so) is dropped by the start.
TEST_F(BackUpTest, AStoppedRestoreNeverMakesTheKeptCopyASecondNameOfTheDatabase)
{
    const QString kept = folder() + "BackUp RV/Vavazera antes de recuperar.mdb";
    craft(archivo(), {{"Vavazera.mdb", databaseWithMarker("restaurada")}});
    const auto restoreAll = [this] {
        frmBackUp w;
        testsupport::DialogScript s;
        restore(w, s);
        EXPECT_EQ(s.texts(), QStringList{kRecuperada});
    };
    const struct {
        const char* point;  // where the restore stops; "": while it extracts the database
        bool replaced;      // the restored database had taken the live one's place
    } cases[] = {{"", false}, {"revisada", false}, {"apartada", false}, {"reemplazada", true}, {"guardada", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        // The kept copy of an earlier restore, and the database the stopped restore replaces.
        setMarker("anterior");
        closeSession();
        restoreAll();
        setMarker("viva");
        closeSession();
        ASSERT_EQ(markerOf(kept), "anterior");

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ExitAtBox exit;
            ui::setHandler(&exit);
            const std::string point = c.point;
            if (point.empty()) {
                archive::setWriteFault([](const QString& p) {
                    if (p.endsWith("Vavazera.mdb")) ::raise(SIGKILL);
                    return 0;
                });
            }
            exchange::setRestoreHookForTesting([point](const char* p) {
                if (point == p) ::raise(SIGKILL);
            });
            frmBackUp w;
            w.Copiar_Archivos(exchange::carpetaBackup(R()), w.AppPath());
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "not stopped: exit " << WEXITSTATUS(status);
        EXPECT_FALSE(sameFile(kept, databasePath()));

        Completar_Mantenimiento();
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
        EXPECT_EQ(QDir(folder() + "BackUp RV").entryList(QDir::Files | QDir::Hidden), QStringList{exchange::kBaseGuardada});
        EXPECT_FALSE(sameFile(kept, databasePath()));
        EXPECT_EQ(markerOf(kept), c.replaced ? "viva" : "anterior");
        Abrir_Base();
        ASSERT_TRUE(dbVorudiva);
        EXPECT_EQ(marker().toStdString(), c.replaced ? "restaurada" : "viva");
        setMarker("guardada después");
        closeSession();
        EXPECT_EQ(markerOf(kept), c.replaced ? "viva" : "anterior");

        restoreAll();
        EXPECT_EQ(markerOf(kept), "guardada después");
        EXPECT_EQ(QDir(folder() + "BackUp RV").entryList(QDir::Files | QDir::Hidden), QStringList{exchange::kBaseGuardada});
        EXPECT_TRUE(leftovers().isEmpty());
    }

    closeSession();
    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_EQ(::link(QFile::encodeName(databasePath()).constData(), QFile::encodeName(kept).constData()), 0);
    Completar_Mantenimiento();
    EXPECT_FALSE(QFileInfo::exists(kept));
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(marker(), "restaurada");
}

TEST_F(BackUpTest, TheMenuOpensTheWindowThroughTheEntryPoints)
{
    exchange::fillEntryPoints(core::entryPoints());
    for (bool backUp : {true, false}) {
        testsupport::DialogScript s;
        s.modal([backUp](QDialog* d) {
            auto* w = qobject_cast<frmBackUp*>(d);
            EXPECT_TRUE(w);
            if (!w) return 0;
            EXPECT_EQ(w->cmdBackUp->isEnabled(), backUp);
            EXPECT_EQ(w->cmdRestore->isEnabled(), !backUp);
            EXPECT_EQ(help::context(w), backUp ? 5200 : 5300);
            return 0;
        });
        Abrir_BackUp(backUp);
    }
}

namespace {

const QString kSinBase = QString("Error # %1 occurred. Description: La copia no contiene la base de datos Vavazera.mdb")
                             .arg(exchange::kErrSinBase);
const QString kCopiaInvalida = QString("Error # %1 occurred. Description: La copia de Vavazera.mdb no abre con la clave "
                                       "de esta instalación o está dañada.")
                                   .arg(exchange::kErrCopiaInvalida);

}  // namespace

TEST_F(BackUpTest, ARestoredFileTakesTheModeAndOwnerOfTheFileItReplaces)
{
    testsupport::ScopedUmask umask(022);
    craft(archivo(), {{"Vavazera.mdb", databaseWithMarker("marcador")}, {"Otra.MDB", "nueva"}, {"Nueva.mdb", "sin par"}});
    const bool root = ::geteuid() == 0;
    for (const int mode : {0600, 0640}) {
        SCOPED_TRACE(mode);
        closeSession();
        QFile::remove(folder() + "Nueva.mdb");
        ASSERT_EQ(::chmod(QFile::encodeName(databasePath()).constData(), mode_t(mode)), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder() + "Otra.MDB").constData(), 0664), 0);
        // Where the process may, the owner stays too.
        if (root) ASSERT_EQ(::chown(QFile::encodeName(databasePath()).constData(), 4321, 4321), 0);
        Abrir_Base();
        frmBackUp w;
        testsupport::DialogScript s;
        restore(w, s);
        EXPECT_EQ(s.texts(), QStringList{kRecuperada});
        EXPECT_EQ(marker(), "marcador");
        EXPECT_EQ(testsupport::modeOf(databasePath()), mode);
        EXPECT_EQ(testsupport::modeOf(folder() + "Otra.MDB"), 0664);
        EXPECT_EQ(testsupport::modeOf(folder() + "Nueva.mdb"), mode);  // no file to replace: the database's
        if (root) {
            struct stat st = {};
            ASSERT_EQ(::stat(QFile::encodeName(databasePath()).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, 4321u);
            EXPECT_EQ(st.st_gid, 4321u);
        }
    }

    // Without a database to replace, the restored one has the mode a new database gets: its
    // owner's alone, whatever the umask.
    testsupport::ScopedUmask other(027);
    const QString nueva = scratch.filePath("nueva.mdb");
    ASSERT_TRUE(db::Database::create(nueva, VarAccesoBase));
    closeSession();
    ASSERT_TRUE(QFile::remove(databasePath()));
    frmBackUp w;
    testsupport::DialogScript s;
    restore(w, s);
    EXPECT_EQ(s.texts(), QStringList{kRecuperada});
    EXPECT_EQ(marker(), "marcador");
    EXPECT_EQ(testsupport::modeOf(databasePath()), testsupport::modeOf(nueva));
    EXPECT_EQ(testsupport::modeOf(databasePath()), 0600);
}

TEST_F(BackUpTest, TheArchiveItsFolderAndTheRestoresWorkingCopyAreAsPrivateAsTheDatabase)
{
    testsupport::ScopedUmask umask(022);
    struct Case { int database, folder; } cases[] = {{0600, 0700}, {0660, 0770}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        QDir(R() + "/BackUp RV").removeRecursively();
        ASSERT_EQ(::chmod(QFile::encodeName(databasePath()).constData(), mode_t(c.database)), 0);
        {
            frmBackUp w;
            w.SetearBackup(true);
            testsupport::DialogScript s;
            backup(w, s);
            EXPECT_EQ(s.texts(), QStringList{kFinalizada});
        }
        EXPECT_EQ(testsupport::modeOf(archivo()), c.database);
        EXPECT_EQ(testsupport::modeOf(R() + "/BackUp RV"), c.folder);

        // Every file the restore extracts is the database's from its first byte, in a folder of
        // the process's own.
        QStringList seen;
        archive::setWriteFault([&seen](const QString& p) {
            seen << QString("%1 %2 %3").arg(QFileInfo(p).fileName()).arg(testsupport::modeOf(p), 0, 8)
                        .arg(testsupport::modeOf(QFileInfo(p).path()), 0, 8);
            return 0;
        });
        frmBackUp w;
        testsupport::DialogScript s;
        restore(w, s);
        archive::setWriteFault({});
        EXPECT_EQ(s.texts(), QStringList{kRecuperada});
        ASSERT_FALSE(seen.isEmpty());
        seen.removeDuplicates();
        const QString privado = QString(" %1 700").arg(c.database, 0, 8);
        EXPECT_EQ(seen, (QStringList{"Otra.MDB" + privado, "Vavazera.mdb" + privado}));
    }
}

TEST_F(BackUpTest, AnArchiveBombIsRefusedBeforeItFillsTheDisk)
{
    // The program folder on a file system of its own: one that has room for the bomb's declared
    // size (a gibibyte of zeros in a one-megabyte archive), and one that has not. Where no file
    // system can be mounted, the free-space seam says as much.
    craftZeros(archivo(), "Vavazera.mdb", 1024);
    ASSERT_LT(QFileInfo(archivo()).size(), 2 << 20);
    closeSession();
    const QByteArray database = readFile(databasePath());
    struct Case { qint64 kilobytes; QStringList texts; } cases[] = {
        {qint64(2) << 20, {kCopiaInvalida}},
        {database.size() / 1024 + 4096, {"Error Nº: 61\nNo queda espacio en el disco.", kNoCopia}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kilobytes);
        testsupport::SmallDisk disk(c.kilobytes);
        QTemporaryDir plain;
        const QString programa = disk.mounted() ? disk.folder() : plain.path() + "/";
        const qint64 free = (c.kilobytes << 10) - database.size();
        if (!disk.mounted()) archive::setCapacityProbe([free](const QString&) { return free; });
        writeFile(programa + "Vavazera.mdb", database);
        Set_Ruta_Aplicacion(programa);
        Abrir_Base();
        ASSERT_TRUE(dbVorudiva);
        const auto before = snapshot(programa);
        int written = 0;
        archive::setWriteFault([&written](const QString&) {
            ++written;
            return 0;
        });
        {
            frmBackUp w;
            testsupport::DialogScript s;
            restore(w, s);
            EXPECT_EQ(s.texts(), c.texts);
            EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        }
        // At most the database's first page (one block of 1 KB) was written, then removed.
        EXPECT_LE(written, 1);
        EXPECT_TRUE(dbVorudiva);
        closeSession();
        EXPECT_EQ(snapshot(programa), before);
        archive::setWriteFault({});
        archive::setCapacityProbe({});
    }
}

TEST_F(BackUpTest, AnArchiveWithoutTheDatabaseRestoresNothing)
{
    const auto before = snapshot(folder());
    struct Case { const char* what; std::function<void()> make; } cases[] = {
        {"other databases", [this] { craft(archivo(), {{"Otra.MDB", "pisada"}, {"Copia de Vavazera.mdb", "x"}}); }},
        {"only files left out", [this] { craft(archivo(), {{"Vavazera.RPT", "r"}, {"notas.txt", "n"}}); }},
        {"no entries", [this] { craftEmpty(archivo()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        frmBackUp w;
        QSignalSpy closed(&w, &QDialog::finished);
        testsupport::DialogScript s;
        restore(w, s);
        EXPECT_EQ(s.trace(), (QStringList{"modal:frmUnidades", "beep", "msg:" + kSinBase}));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(closed.size(), 1);
        EXPECT_TRUE(dbVorudiva);
        EXPECT_TRUE(leftovers().isEmpty());
    }
    closeSession();
    EXPECT_EQ(snapshot(folder()), before);
}

// A restore can be undone: the database it replaces is kept, with every committed row (also those
// still in its log) and its mode, in the program folder's "BackUp RV" as "Vavazera antes de
// recuperar.mdb"; the next restore keeps its own replaced database there instead (one generation).
// Put back in place, the kept copy is the register as it was before the restore.
TEST_F(BackUpTest, ARestoreKeepsTheDatabaseItReplacesOneGeneration)
{
    testsupport::ScopedUmask umask(022);
    const QString kept = folder() + exchange::kCarpetaGuardada + "/" + exchange::kBaseGuardada;
    EXPECT_EQ(kept, folder() + "BackUp RV/Vavazera antes de recuperar.mdb");
    craft(archivo(), {{"Vavazera.mdb", databaseWithMarker("restaurada")}});
    const auto markerOf = [](const QString& path) {
        auto d = db::Database::open(path, VarAccesoBase);
        EXPECT_TRUE(d);
        if (!d) return QStringList();
        QStringList texts;
        for (auto rs = d->query("SELECT COM_vc_Descripcion FROM CNV_Comercializacion WHERE COM_i_ComercializacionID >= 8 ORDER BY COM_i_ComercializacionID");
             !rs.eof(); rs.moveNext())
            texts << rs.text("COM_vc_Descripcion");
        return texts;
    };

    for (const QString& vivo : {QStringLiteral("vivo 1"), QStringLiteral("vivo 2")}) {
        SCOPED_TRACE(vivo.toStdString());
        base().execute("DELETE FROM CNV_Comercializacion WHERE COM_i_ComercializacionID >= 8");
        base().execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (8, ?)", {vivo});
        closeSession();
        // The last commit of a program that stopped is only in the log beside the file.
        {
            auto d = db::Database::open(databasePath(), VarAccesoBase);
            ASSERT_TRUE(d);
            d->execute("INSERT INTO CNV_Comercializacion (COM_i_ComercializacionID, COM_vc_Descripcion) VALUES (9, 'en el registro')");
            ASSERT_TRUE(QFile::copy(databasePath() + "-wal", scratch.filePath("registro")));
        }
        ASSERT_TRUE(QFile::rename(scratch.filePath("registro"), databasePath() + "-wal"));
        ASSERT_EQ(::chmod(QFile::encodeName(databasePath()).constData(), 0640), 0);

        frmBackUp w;
        testsupport::DialogScript s;
        restore(w, s);
        EXPECT_EQ(s.texts(), QStringList{kRecuperada});
        EXPECT_EQ(marker(), "restaurada");
        EXPECT_EQ(markerOf(kept), QStringList({vivo, "en el registro"}));
        EXPECT_EQ(testsupport::modeOf(kept), 0640);
        EXPECT_EQ(testsupport::modeOf(folder() + "BackUp RV"), 0750);  // nobody else reaches it
        EXPECT_EQ(QDir(folder() + "BackUp RV").entryList(QDir::Files | QDir::Hidden), QStringList{exchange::kBaseGuardada});
    }

    // Undone by hand: the kept copy in place of the database.
    closeSession();
    ASSERT_TRUE(QFile::remove(databasePath()));
    ASSERT_TRUE(QFile::copy(kept, databasePath()));
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(marker(), "vivo 2");
}
