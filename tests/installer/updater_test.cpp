// The updater and the setup launcher over an installed folder and a package folder of their own,
// with a settings store of the test's own.

#include "installer/frmOpcion.h"
#include "installer/package.h"
#include "installer/setup.h"
#include "platform/registry/Registry.h"
#include "platform/registry/UserFolder.h"
#include "support/DialogScript.h"
#include "support/SmallDisk.h"
#include "support/environment.h"
#include "support/other_user.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::DialogScript;

namespace {

const QString kFallo = QStringLiteral("No se han efectuado los cambios de archivos requeridos para actualizar el "
                                      "Software. Proceso de Actualización Cancelado.");
// Shown after a run that finished; in a normal run it is the second message, after the notice
// naming the backup folder.
const QString kExito = QStringLiteral("Se ha procesado con éxito la actualización del Software.");
// First message when the install path entry is missing or empty; kIndicar follows, and answering
// No to it ends with kFallo.
const QString kNoUbicado = QStringLiteral("No se ha podido ubicar en forma automática el directorio de instalación de "
                                          "la versión anterior del Velmora RV42.");
const QString kIndicar = QStringLiteral("Desea indicar Ud. el subdirectorio donde se encuentra instalada la versión "
                                        "anterior del sotware ?");

// The ways fallaAlMedio makes the c.txt step fail: CopiaFallida swaps in a copier that fails on
// c.txt, Carpeta puts a folder where c.txt stands, LimiteDeEscritura caps writes at 64 KiB through
// the test seam, and DiscoLleno only enlarges c.txt and relies on a small file system to run out.
enum class Falla { CopiaFallida, Carpeta, LimiteDeEscritura, DiscoLleno };

// Each test gets three temporary folders (installed, package, settings store) and replaceable
// seams for the random source, file copier, program starter and write limit; TearDown puts every
// seam back so one test cannot leak into the next.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before any seam is installed, so no test runs against
        // a half-built fixture.
        ASSERT_TRUE(inst_.isValid() && pkg_.isValid() && store_.isValid());
        // Paths are cleaned first because messages are compared with inst literally, e.g. inst +
        // "/back/420.".
        inst = QDir::cleanPath(inst_.path());
        pkg = QDir::cleanPath(pkg_.path());
        installer::Set_Ruta_Aplicacion(pkg);
        // The store is set before setEntry writes into it; otherwise the install path entry would
        // land in whatever store was current.
        registry::setStore(store_.filePath(QStringLiteral("registro.ini")));
        setEntry(inst);
        // Queued values in series are used in order; with none queued the source gives 42, and
        // serie(42) is "420", so runs back up into back/420 unless a test queues another number.
        installer::randomSource() = [this] { return series.empty() ? 42 : next(); };
        // Records the path and reports success without starting anything, so tests can check what
        // would have run; LauncherStartsTheUpdaterFromAFolderWithBlanks resets it to start for
        // real.
        installer::programStarter() = [this](const QString& path, const QString&) {
            started << path;
            return true;
        };
    }
    void TearDown() override
    {
        // An empty path and store undo SetUp; a write limit of -1 removes the cap that
        // LimiteDeEscritura sets.
        installer::Set_Ruta_Aplicacion(QString());
        registry::setStore(QString());
        installer::resetRandomSource();
        installer::resetFileCopier();
        installer::resetProgramStarter();
        installer::setWriteLimitForTesting(-1);
    }

    // Takes values first in, first out; it is called only when series is not empty, as the lambda
    // in SetUp checks first.
    int next()
    {
        const int n = series.front();
        series.erase(series.begin());
        return n;
    }
    // Writes the entry the updater reads its install folder from; an empty value is written as is,
    // which is how tests produce an empty entry rather than a missing one.
    void setEntry(const QString& value)
    {
        QString error;
        ASSERT_TRUE(registry::writeValue(registry::kAppPathKey, registry::kAppPathValue, value, error));
    }
    // Parent folders are made first so names like sub/x.txt can be written; Truncate makes a
    // rewrite replace the whole earlier content, e.g. the altered script in
    // LauncherRefusesAMissingOrAlteredUpdater.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as "<ninguno>" rather than as empty bytes, so a
        // missing file never matches an expected content, even an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
    }
    // Old copies in the installed folder, new ones in the package, the list and a correct manifest.
    void package(const QStringList& names, const QByteArray& list)
    {
        // "viejo name" in the installed folder and "nuevo name" in the package let tests tell
        // which version ended up where.
        for (const QString& n : names) {
            write(inst + "/" + n, "viejo " + n.toUtf8());
            write(pkg + "/" + n, "nuevo " + n.toUtf8());
        }
        write(pkg + "/Files2Upgrade.ini", list);
        manifest(names);
    }
    // One line per name in the form "hex sum, two blanks, name", hashing the package file as it
    // stands now; a name whose file is missing hashes "<ninguno>" through read's fallback.
    void manifest(const QStringList& names)
    {
        QByteArray m;
        for (const QString& n : names)
            m += QCryptographicHash::hash(read(pkg + "/" + n), QCryptographicHash::Sha256).toHex() + "  " + n.toUtf8() + "\n";
        write(pkg + "/Files2Upgrade.sha256", m);
    }
    // The folder as it stands, one line an entry (links not followed): its name, kind, permission
    // bits and, for a file, the sum of its bytes; the folder itself first. `sin` leaves out one
    // subfolder of the top.
    static QStringList estado(const QString& carpeta, const QString& sin = QString())
    {
        // lstat reports a link as "otro" instead of following it, and a missing entry as "name ?";
        // mode bits are in octal, so 0640 gives "640".
        const auto linea = [](const QString& ruta, const QString& nombre) {
            struct stat st {};
            if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return nombre + " ?";
            const QString tipo = S_ISREG(st.st_mode) ? "archivo" : S_ISDIR(st.st_mode) ? "carpeta" : "otro";
            QString l = nombre + " " + tipo + " " + QString::number(st.st_mode & 07777, 8);
            if (S_ISREG(st.st_mode)) l += " " + QCryptographicHash::hash(read(ruta), QCryptographicHash::Sha256).toHex();
            return l;
        };
        QStringList l;
        // Hidden and System are included so dot files, links and pipes are listed too.
        QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            const QString nombre = QDir(carpeta).relativeFilePath(ruta);
            // With sin "back", both "back" and "back/420/a.txt" are skipped, while a sibling named
            // "backup.txt" is still listed because it neither equals "back" nor starts with
            // "back/".
            if (!sin.isEmpty() && (nombre == sin || nombre.startsWith(sin + "/"))) continue;
            l << linea(ruta, nombre);
        }
        // Sorting makes the list independent of iteration order; the folder's own line is added
        // after the sort so it always stays first and a change of the folder's mode shows.
        l.sort();
        l.prepend(linea(carpeta, "."));
        return l;
    }
    // The ASSERT returns only from this helper, but it still marks the test as failed.
    static void modo(const QString& path, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0); }
    static QString modoDe(const QString& path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(st.st_mode & 07777, 8) : "?";
    }

    // Lists only the direct entries of back/<serie>, sorted by name, with subfolders counted as
    // entries but not descended into; the default "420" matches the source's fallback of 42.
    QStringList backedUp(const QString& serie = QStringLiteral("420"))
    {
        return QDir(inst + "/back/" + serie).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Four files the installed version has, two of them private, and one it lacks that the run
    // creates before it fails at c.txt: the installed folder ends as it was, listing and modes
    // included, and the backup folder keeps what the run backed up.
    void fallaAlMedio(Falla falla)
    {
        // The caller has just pointed inst at a fresh folder, so the entry SetUp wrote names a
        // different folder and must be rewritten.
        setEntry(inst);
        package({"a.txt", "b.txt", "c.txt", "d.txt"}, "a.txt\nnuevo.txt\nb.txt\nc.txt\nd.txt\n");
        // nuevo.txt comes second in the list, so the run creates it before reaching c.txt; leaving
        // the folder as it was means the run must also remove it.
        write(pkg + "/nuevo.txt", "nuevo nuevo.txt");
        // A new c.txt of 1 MiB that does not fit.
        if (falla == Falla::LimiteDeEscritura || falla == Falla::DiscoLleno) write(pkg + "/c.txt", QByteArray(1 << 20, 'c'));
        // The manifest covers the enlarged c.txt, so the checksum check passes and only the write
        // itself can fail.
        manifest({"a.txt", "b.txt", "c.txt", "d.txt", "nuevo.txt"});
        // Private modes let the test check that both the restored files and the backups keep their
        // permission bits, e.g. a.txt at 600.
        modo(inst + "/a.txt", 0600);
        modo(inst + "/b.txt", 0640);
        if (falla == Falla::CopiaFallida) {
            // The real copier is kept and called for every other file, so only the copy from the
            // package's c.txt fails.
            const installer::FileCopier real = installer::fileCopier();
            installer::fileCopier() = [this, real](const QString& from, const QString& to, installer::NewFileMode m) {
                return from == pkg + "/c.txt" ? false : real(from, to, m);
            };
        } else if (falla == Falla::Carpeta) {
            // A non-empty folder at c.txt cannot be backed up as a file, which is why the expected
            // backups leave c.txt out in this case.
            QFile::remove(inst + "/c.txt");
            QDir().mkpath(inst + "/c.txt/dentro");
        } else if (falla == Falla::LimiteDeEscritura) {
            // A 64 KiB cap is far below the 1 MiB c.txt, while the small files before it still
            // fit.
            installer::setWriteLimitForTesting(64 * 1024);
        }
        // An earlier run's copy of d.txt in the same series folder: not this run's to put back.
        write(inst + "/back/420/d.txt", "copia anterior");
        // The backup folder is left out of the snapshot because the run is expected to add to it.
        const QStringList antes = estado(inst, "back");

        frmOpcion w;
        DialogScript s;
        w.btOpcion_Click(3);
        // The first message is the backup notice; value(1) gives an empty string instead of
        // failing if fewer messages were shown.
        EXPECT_EQ(s.texts().value(1), kFallo);
        EXPECT_EQ(estado(inst, "back"), antes);
        QStringList copias{"a.txt", "b.txt", "d.txt"};
        // Backups are compared in name order, so c.txt goes at index 2 between b.txt and d.txt;
        // for Carpeta the list stays a.txt, b.txt, d.txt.
        if (falla != Falla::Carpeta) copias.insert(2, "c.txt");
        EXPECT_EQ(backedUp(), copias);
        EXPECT_EQ(read(inst + "/back/420/a.txt"), QByteArray("viejo a.txt"));
        EXPECT_EQ(modoDe(inst + "/back/420/a.txt"), "600");
        // The run never reached d.txt, so the d.txt in the backup folder is still the earlier
        // run's copy.
        EXPECT_EQ(read(inst + "/back/420/d.txt"), QByteArray("copia anterior"));
        // AFailureMidwayLeavesTheInstalledFolderAsItWas runs several cases in one test, so the
        // copier and cap are reset here and not only in TearDown.
        installer::resetFileCopier();
        installer::setWriteLimitForTesting(-1);
    }

    QTemporaryDir inst_, pkg_, store_;
    QString inst, pkg;
    std::vector<int> series;
    QStringList started;
};

}  // namespace

// The updater's lock lies in the user's own folder of the state home, whatever the session (with a
// private runtime folder or none), one per machine, made closed to everyone else: what another
// user makes first at a fixed name of the temporary folder (the name earlier versions used)
// refuses no update, nor does another user's lock left in the folder while it was open. Without a
// safe folder (the state folder's name is a link) the updater runs without a lock rather than
// refuse every update.
TEST_F(UpdaterTest, TheLockLiesInAFolderNoOtherUserCanTakeFirst)
{
    // An empty path makes instanceLockPath compute its default location from the environment.
    installer::setInstanceLockPath(QString());
    // A folder at the old temporary name means no lock file can ever be made there.
    const QString planted = QDir::tempPath() + QStringLiteral("/revamo-") + QString::number(::getuid()) + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(planted));  // what stands at the old name; a file no one may remove would do the same
    QTemporaryDir stateHome, runtime;
    ASSERT_TRUE(stateHome.isValid() && runtime.isValid());
    // The runtime folder is made private so that it counts as a usable runtime folder in the first
    // pass.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    const testsupport::ScopedEnv state("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
    const QString folder = stateHome.path() + QStringLiteral("/Vavazera");
    for (const bool withRuntime : {true, false}) {
        SCOPED_TRACE(withRuntime ? "runtime folder" : "no runtime folder");
        const testsupport::ScopedEnv env("XDG_RUNTIME_DIR", withRuntime ? QFile::encodeName(runtime.path()) : QByteArray());
        // The expected name includes the machine name, so one lock exists per machine inside the
        // state folder.
        EXPECT_EQ(installer::instanceLockPath(), folder + QStringLiteral("/revamo-") + registry::machineName() + QStringLiteral(".lock"));
        EXPECT_TRUE(installer::claimInstance());
        {
            QLockFile second(installer::instanceLockPath());
            // tryLock(0) returns at once instead of waiting, so a held lock shows as an immediate
            // refusal.
            EXPECT_FALSE(second.tryLock(0));  // held: a second updater is refused
        }
        installer::releaseInstance();
        struct stat st = {};
        // stat follows the folder name; the group and other bits must all be zero.
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
    {
        // Left at the name while the folder was open to others, and held: it refuses no update.
        SCOPED_TRACE("another user's lock");
        const testsupport::OtroUsuario otro;
        // Where no other account is usable this case does nothing and the test still passes.
        if (otro.valid()) {
            QLockFile theirs(installer::instanceLockPath());
            ASSERT_TRUE(theirs.tryLock(0));
            ASSERT_TRUE(otro.entregar(installer::instanceLockPath()));
            // After entregar on the lock file, claiming must still succeed, and the file then at
            // the name must belong to the current user.
            EXPECT_TRUE(installer::claimInstance()) << "another user's lock refuses every update";
            struct stat st = {};
            ASSERT_EQ(::lstat(QFile::encodeName(installer::instanceLockPath()).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, ::getuid());
            installer::releaseInstance();
        }
    }
    {
        // The user's own link at the name, to a file of the user's: no lock; taken out, the lock made
        // anew in its place, and the file it led to left as it was.
        SCOPED_TRACE("a link at the lock's name");
        const QString destino = stateHome.filePath(QStringLiteral("destino"));
        {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("de otro programa\n");
        }
        // The link points at a file the test wrote; after the claim the name must hold a regular
        // file, and the target must keep its content.
        ASSERT_TRUE(QFile::link(destino, installer::instanceLockPath()));
        EXPECT_TRUE(installer::claimInstance());
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(installer::instanceLockPath()).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link stayed at the lock's name";
        {
            QLockFile second(installer::instanceLockPath());
            EXPECT_FALSE(second.tryLock(0));
        }
        installer::releaseInstance();
        QFile leido(destino);
        ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
        EXPECT_EQ(leido.readAll().toStdString(), "de otro programa\n");
    }
    {
        SCOPED_TRACE("no safe folder");
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // The state folder's name becomes a link to the runtime folder, so no lock path is offered
        // and nothing may be written through the link.
        ASSERT_EQ(::symlink(QFile::encodeName(runtime.path()).constData(), QFile::encodeName(folder).constData()), 0);
        EXPECT_EQ(installer::instanceLockPath(), QString());
        EXPECT_TRUE(installer::claimInstance()) << "no update can run";
        installer::releaseInstance();
        EXPECT_TRUE(QDir(runtime.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    // Removes the folder planted at the old name, which lies in the shared temporary folder
    // outside the test's own folders.
    QDir(planted).removeRecursively();
}

TEST_F(UpdaterTest, SecondUpdaterIsRefusedAndTheWindowHasNoWayOutButSalir)
{
    // An explicit lock path inside the store keeps this test out of the user's state folder.
    installer::setInstanceLockPath(store_.filePath(QStringLiteral("revamo.lock")));
    {
        QLockFile running(installer::instanceLockPath());
        ASSERT_TRUE(running.tryLock(0));
        // While another QLockFile holds the lock the claim fails; once that object goes out of
        // scope the next claim succeeds.
        EXPECT_FALSE(installer::claimInstance());
    }
    EXPECT_TRUE(installer::claimInstance());
    installer::releaseInstance();
    installer::setInstanceLockPath(QString());

    frmOpcion w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Actualización de Velmora RV42"));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Integer division gives 354 by 349.
    EXPECT_EQ(w.size(), QSize(5310 / 15, 5235 / 15));
    EXPECT_EQ(w.btopcion3->text(), QStringLiteral("&Actualización"));
    EXPECT_EQ(w.btopcion3->toolTip(), QStringLiteral("Utilice esta opción para Actualizar una versión anterior ya instalada"));
    EXPECT_EQ(w.btopcion2->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(w.btopcion2->toolTip(), QStringLiteral("Abandona la aplicación"));
    w.show();
    // close returns false when the window ignores its close event, which is how the refusal shows
    // here.
    EXPECT_FALSE(w.close());  // the window's own close is refused
    EXPECT_TRUE(w.isVisible());
}

TEST_F(UpdaterTest, PathEntryLosesOneTrailingSemicolon)
{
    frmOpcion w;
    const std::pair<QString, QString> casos[] = {
        {inst + ";", inst}, {inst + ";;", inst + ";"}, {inst, inst}};
    for (const auto& [valor, esperado] : casos) {
        setEntry(valor);
        DialogScript s;
        EXPECT_EQ(w.Obtener_PathInstalacion(), esperado);
        // A present entry is read without any dialog.
        EXPECT_TRUE(s.texts().isEmpty());
    }
}

TEST_F(UpdaterTest, MissingOrEmptyEntryAsksForTheFolder)
{
    frmOpcion w;
    for (bool vacia : {false, true}) {
        // The false pass points the store at a file never written, so the entry is missing; the
        // true pass then writes an empty entry into that same store.
        if (vacia) setEntry(QString());
        else registry::setStore(store_.filePath(QStringLiteral("otro.ini")));
        DialogScript s;
        // Answering No to kIndicar ends the run with kFallo.
        s.answer(ui::No);
        w.btopcion3->click();
        EXPECT_EQ(s.texts(), QStringList({kNoUbicado, kIndicar, kFallo}));
        const auto m = s.messages();
        EXPECT_EQ(m[0].icon, ui::Icon::Critical);
        EXPECT_EQ(m[1].icon, ui::Icon::Question);
        EXPECT_EQ(m[1].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(m[2].icon, ui::Icon::Critical);
        for (const auto& b : m) EXPECT_EQ(b.title, QStringLiteral("Velmora"));
    }
}

TEST_F(UpdaterTest, UnreadableStoreShowsItsErrorThenAsks)
{
    const QString folder = store_.filePath(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder used as the store cannot be read as a file, so reading the entry fails with an
    // error.
    registry::setStore(folder);
    frmOpcion w;
    DialogScript s;
    s.answer(ui::No);
    w.btOpcion_Click(3);
    const QStringList t = s.texts();
    ASSERT_EQ(t.size(), 4);
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("Error al obtener Path de Instalación anterior. Error: ")));
    // The error detail after the prefix must not be empty.
    EXPECT_GT(t[0].size(), QStringLiteral("Error al obtener Path de Instalación anterior. Error: ").size());
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(s.messages()[0].title, QStringLiteral("Velmora"));
    EXPECT_EQ(t.mid(1), QStringList({kNoUbicado, kIndicar, kFallo}));
}

TEST_F(UpdaterTest, SeriesAndItsFolders)
{
    // Going by the expectations, the number is padded on the right to three digits: 7 gives "700"
    // and 42 gives "420".
    EXPECT_EQ(installer::serie(0), QStringLiteral("000"));
    EXPECT_EQ(installer::serie(7), QStringLiteral("700"));
    EXPECT_EQ(installer::serie(42), QStringLiteral("420"));
    EXPECT_EQ(installer::serie(998), QStringLiteral("998"));

    package({}, "");
    // Folders that exist already are no failure.
    ASSERT_TRUE(QDir().mkpath(inst + "/back/420"));
    frmOpcion w;
    DialogScript s;
    w.btOpcion_Click(3);
    EXPECT_EQ(s.texts(), QStringList({QStringLiteral("Los archivos correspondientes a la versión actualmente instalada se "
                                                     "almacenarán en el directorio: ") + inst + QStringLiteral("/back/420."),
                                      kExito}));
    // The backup notice is shown with the Critical icon and the success message with the Warning
    // icon.
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(s.messages()[1].icon, ui::Icon::Warning);
    EXPECT_TRUE(QFileInfo(inst + "/back/420").isDir());
}

TEST_F(UpdaterTest, SuccessfulUpdateKeepsTheOldFilesAndStaysOpen)
{
    package({"a.txt", "b.txt"}, "a.txt\r\nb.txt\r\n");
    bool ended = false;
    frmOpcion w;
    // terminar is the window's end hook; a successful update must leave the window open.
    w.terminar = [&] { ended = true; };
    {
        DialogScript s;
        w.btopcion3->click();
        EXPECT_EQ(s.texts().value(1), kExito);
        ASSERT_EQ(s.messages().size(), 2u);
        EXPECT_EQ(s.messages()[1].title, QStringLiteral("Velmora"));
    }
    EXPECT_EQ(backedUp(), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(read(inst + "/back/420/a.txt"), QByteArray("viejo a.txt"));
    EXPECT_EQ(read(inst + "/a.txt"), QByteArray("nuevo a.txt"));
    EXPECT_EQ(read(inst + "/b.txt"), QByteArray("nuevo b.txt"));
    EXPECT_FALSE(ended);

    // The next random value is 7, so this run backs up into back/700, and what it backs up is what
    // the first run installed, "nuevo a.txt".
    series = {7};
    DialogScript s;
    w.btopcion3->click();
    EXPECT_EQ(w.SerNumber, QStringLiteral("700"));
    EXPECT_EQ(s.texts().value(1), kExito);
    EXPECT_EQ(read(inst + "/back/700/a.txt"), QByteArray("nuevo a.txt"));
}

TEST_F(UpdaterTest, AFailureMidwayLeavesTheInstalledFolderAsItWas)
{
    const std::pair<const char*, Falla> casos[] = {{"copia fallida", Falla::CopiaFallida},
                                                   {"carpeta en lugar de c.txt", Falla::Carpeta},
                                                   {"disco lleno", Falla::LimiteDeEscritura}};
    for (const auto& [nombre, falla] : casos) {
        SCOPED_TRACE(nombre);
        // Each case gets its own installed folder so leftovers of one case cannot hide a failure
        // in the next; the package folder is shared and rewritten by package.
        QTemporaryDir propia;
        inst = QDir::cleanPath(propia.path());
        fallaAlMedio(falla);
    }
}

TEST_F(UpdaterTest, AFullSmallFileSystemLeavesTheInstalledFolderAsItWas)
{
    testsupport::SmallDisk disco(512);
    // SmallDisk may not mount on every machine; the write cap case covers the same path without
    // it.
    if (!disco.mounted()) GTEST_SKIP() << "this machine cannot mount a small file system; the write seam covers it";
    inst = QDir::cleanPath(disco.folder());
    fallaAlMedio(Falla::DiscoLleno);
}

TEST_F(UpdaterTest, AReplacedFileKeepsItsModeAndANewOneTakesTheFolders)
{
    // With umask 027, new files are expected at 0666 or 0777 minus 027, so nuevo.txt gives 640 and
    // the executable programa gives 750, while replaced files keep the installed modes, 600 and
    // 755, whatever the package modes. Restaurar puts the umask back even when an ASSERT returns
    // early.
    const mode_t previa = ::umask(027);
    struct Restaurar {
        mode_t m;
        ~Restaurar() { ::umask(m); }
    } restaurar{previa};
    package({"a.txt", "b.txt"}, "a.txt\nb.txt\nnuevo.txt\nprograma\n");
    write(pkg + "/nuevo.txt", "nuevo");
    write(pkg + "/programa", "#!/bin/sh\n");
    manifest({"a.txt", "b.txt", "nuevo.txt", "programa"});
    modo(inst + "/a.txt", 0600);
    modo(pkg + "/a.txt", 0666);
    modo(inst + "/b.txt", 0755);
    modo(pkg + "/b.txt", 0600);
    modo(pkg + "/nuevo.txt", 0600);
    modo(pkg + "/programa", 0700);
    frmOpcion w;
    DialogScript s;
    w.btOpcion_Click(3);
    ASSERT_EQ(s.texts().value(1), kExito);
    EXPECT_EQ(read(inst + "/a.txt"), QByteArray("nuevo a.txt"));
    const std::pair<const char*, const char*> modos[] = {
        {"a.txt", "600"}, {"b.txt", "755"}, {"nuevo.txt", "640"}, {"programa", "750"},
        {"back/420/a.txt", "600"}, {"back/420/b.txt", "755"}};
    for (const auto& [nombre, esperado] : modos) EXPECT_EQ(modoDe(inst + "/" + nombre), esperado) << nombre;
}

TEST_F(UpdaterTest, Lists)
{
    frmOpcion w;
    {
        SCOPED_TRACE("vacía");
        package({}, "");
        DialogScript s;
        w.btOpcion_Click(3);
        EXPECT_EQ(s.texts().value(1), kExito);
        EXPECT_TRUE(QFileInfo(inst + "/back/420").isDir());
    }
    {
        SCOPED_TRACE("ausente");
        // The backup folder is removed first so that the run creating it again would show.
        QDir(inst + "/back").removeRecursively();
        package({"a.txt"}, "a.txt\n");
        // Without a list the run fails before it makes the backup folder or replaces any file.
        QFile::remove(pkg + "/Files2Upgrade.ini");
        DialogScript s;
        w.btOpcion_Click(3);
        EXPECT_EQ(s.texts().value(1), kFallo);
        EXPECT_FALSE(QFileInfo::exists(inst + "/back"));
        EXPECT_EQ(read(inst + "/a.txt"), QByteArray("viejo a.txt"));
    }
    {
        SCOPED_TRACE("tercera línea vacía");
        package({"a.txt", "b.txt", "d.txt"}, "a.txt\nb.txt\n\nd.txt\n");
        DialogScript s;
        w.btOpcion_Click(3);
        EXPECT_EQ(s.texts().value(1), kFallo);
        EXPECT_EQ(read(inst + "/a.txt"), QByteArray("viejo a.txt"));
        EXPECT_EQ(read(inst + "/b.txt"), QByteArray("viejo b.txt"));
        EXPECT_EQ(read(inst + "/d.txt"), QByteArray("viejo d.txt"));
    }
    {
        SCOPED_TRACE("archivo nuevo");
        package({"a.txt", "nuevo.txt"}, "a.txt\r\nnuevo.txt");
        QFile::remove(inst + "/nuevo.txt");
        DialogScript s;
        w.btOpcion_Click(3);
        EXPECT_EQ(s.texts().value(1), kExito);
        EXPECT_EQ(read(inst + "/nuevo.txt"), QByteArray("nuevo nuevo.txt"));
        // A file the installed folder lacked gets no backup.
        EXPECT_FALSE(QFileInfo::exists(inst + "/back/420/nuevo.txt"));
    }
    // readList drops the carriage returns and gives exactly the two names.
    EXPECT_EQ(installer::readList(pkg + "/Files2Upgrade.ini"), QStringList({"a.txt", "nuevo.txt"}));
}

TEST_F(UpdaterTest, UnsafeOrAlteredPackagesAreRefusedBeforeAnyFileIsTouched)
{
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
    };
    // The third entry points outside the package and has no manifest line, so either rule may
    // refuse it.
    const auto lista = [this](const QByteArray& tercera) {
        package({"a.txt", "b.txt"}, "a.txt\nb.txt\n" + tercera + "\n");
        write(pkg + "/evil.txt", "malo");
    };
    // A third entry with a file of its own in the package and a sum that matches it, so that only
    // the rule on its name or on its kind refuses it.
    const auto entrada = [this](const QString& nombre, const std::function<void(const QString&)>& crear) {
        package({"a.txt", "b.txt"}, "a.txt\nb.txt\n" + nombre.toUtf8() + "\n");
        crear(pkg + "/" + nombre);
        QByteArray m = read(pkg + "/Files2Upgrade.sha256");
        // A folder or pipe is hashed as empty bytes, and no read is made of the pipe; a link to a
        // file is followed by isFile and read, so its sum matches the file it leads to.
        const QByteArray datos = QFileInfo(pkg + "/" + nombre).isFile() ? read(pkg + "/" + nombre) : QByteArray();
        m += QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex() + "  " + nombre.toUtf8() + "\n";
        write(pkg + "/Files2Upgrade.sha256", m);
    };
    const QString afuera = store_.filePath(QStringLiteral("afuera.txt"));
    write(afuera, "fuera del paquete");
    const std::vector<Caso> casos = {
        {"padre", [&] { lista("../evil.txt"); }},
        {"padre con barra invertida", [&] { entrada("..\\evil.txt", [](const QString& p) { write(p, "malo"); }); }},
        {"sub, padre y x", [&] {
             entrada("sub/../x", [&](const QString&) {
                 write(pkg + "/sub/y", "y");
                 write(pkg + "/x", "malo");
                 QDir().mkpath(inst + "/sub");
             });
         }},
        {"enlace a un archivo de fuera", [&] { entrada("enlace.txt", [&](const QString& p) { QFile::link(afuera, p); }); }},
        {"carpeta", [&] { entrada("carpeta", [](const QString& p) { QDir().mkpath(p); }); }},
        {"tubería", [&] {
             entrada("tubo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); });
         }},
        {"absoluto", [&] { lista("/evil.txt"); }},
        {"sub y padre", [&] { lista("sub/../../evil.txt"); }},
        {"unidad", [&] { lista("C:\\evil.txt"); }},
        {"suma distinta", [&] { package({"a.txt", "b.txt"}, "a.txt\nb.txt\n"); write(pkg + "/b.txt", "alterado"); }},
        {"sin manifiesto", [&] { package({"a.txt", "b.txt"}, "a.txt\nb.txt\n"); QFile::remove(pkg + "/Files2Upgrade.sha256"); }},
        {"sin entrada", [&] { package({"a.txt", "b.txt"}, "a.txt\nb.txt\n"); manifest({"a.txt"}); }},
        {"falta en el paquete", [&] { package({"a.txt", "b.txt"}, "a.txt\nb.txt\n"); QFile::remove(pkg + "/b.txt"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from empty installed and package folders.
        QDir(inst).removeRecursively();
        QDir(pkg).removeRecursively();
        QDir().mkpath(inst);
        QDir().mkpath(pkg);
        c.preparar();
        const QStringList antes = estado(inst);
        frmOpcion w;
        DialogScript s;
        w.btOpcion_Click(3);
        EXPECT_EQ(s.texts().value(1), kFallo);
        EXPECT_EQ(read(inst + "/a.txt"), QByteArray("viejo a.txt"));
        // Not even the backup folder is made.
        EXPECT_EQ(estado(inst), antes);
        // Nothing may appear next to the installed folder.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(inst + "/../evil.txt").absoluteFilePath()));
    }
    {
        SCOPED_TRACE("subcarpeta");
        package({"sub/x.txt"}, "sub/x.txt\n");
        frmOpcion w;
        DialogScript s;
        w.btOpcion_Click(3);
        EXPECT_EQ(s.texts().value(1), kExito);
        EXPECT_EQ(read(inst + "/sub/x.txt"), QByteArray("nuevo sub/x.txt"));
        EXPECT_EQ(read(inst + "/back/420/sub/x.txt"), QByteArray("viejo sub/x.txt"));
    }
}

TEST_F(UpdaterTest, SalirAsksAndEndsWithoutStartingAnything)
{
    int ended = 0;
    frmOpcion w;
    w.terminar = [&] { ++ended; };
    {
        DialogScript s;
        // Answering No keeps the window open and terminar is not called.
        s.answer(ui::No);
        w.btopcion2->click();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("Está seguro que desea abandonar la aplicación ?")});
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Question);
        EXPECT_EQ(s.messages()[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(s.messages()[0].title, QStringLiteral("Velmora"));
        EXPECT_EQ(ended, 0);
    }
    DialogScript s;
    s.answer(ui::Yes);
    w.btopcion2->click();
    // Answering Yes calls terminar exactly once, and no program is started.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpdaterTest, ChoosingTheInstalledProgram)
{
    package({"a.txt"}, "a.txt\n");
    // An empty entry makes the updater ask; answering Yes leads to the file dialog, which picks
    // inst/vavazera.
    setEntry(QString());
    frmOpcion w;
    {
        DialogScript s;
        s.answer(ui::Yes).file(inst + "/vavazera");
        w.btOpcion_Click(3);
        EXPECT_EQ(s.texts().last(), kExito);
        // Five dialogs in all, with the file dialog third, after kNoUbicado and kIndicar.
        ASSERT_EQ(s.shown().size(), 5u);
        EXPECT_EQ(s.shown()[2].file.filter, QStringLiteral("Ejecutable RV42 (vavazera)"));
        EXPECT_EQ(read(inst + "/a.txt"), QByteArray("nuevo a.txt"));
    }
    {
        DialogScript s;
        s.file(inst + "/vavazera;");
        // A trailing semicolon on the chosen file is dropped, and the folder holding it is
        // returned.
        EXPECT_EQ(w.Buscar_PathInstalacion(), inst);
    }
    // A file of another name, one differing only in case included, is returned as it is rather
    // than its folder, and the update then fails with a.txt untouched.
    for (const QString& otro : {inst + "/otro", inst + "/VAVAZERA"}) {
        write(inst + "/a.txt", "viejo a.txt");
        DialogScript s;
        s.file(otro);
        EXPECT_EQ(w.Buscar_PathInstalacion(), otro);
        s.answer(ui::Yes).file(otro);
        w.btOpcion_Click(3);
        EXPECT_EQ(s.texts().last(), kFallo);
        EXPECT_EQ(read(inst + "/a.txt"), QByteArray("viejo a.txt"));
    }
    DialogScript s;
    // An empty choice ends with the same three messages as a missing entry answered No.
    s.answer(ui::Yes).file(QString());
    w.btOpcion_Click(3);
    EXPECT_EQ(s.texts(), QStringList({kNoUbicado, kIndicar, kFallo}));
}

TEST_F(UpdaterTest, LauncherRefusesAMissingOrAlteredUpdater)
{
    const QString titulo = QStringLiteral("Actualizador Velmora.");
    {
        DialogScript s;
        // With no updater file in the package folder the launcher shows two messages, both under
        // the same title and icon.
        EXPECT_FALSE(installer::Iniciar_Setup());
        const QStringList t = s.texts();
        ASSERT_EQ(t.size(), 2);
        EXPECT_EQ(t[0], QStringLiteral("Error al intentar iniciar Actualizador. Proceso Cancelado."));
        EXPECT_TRUE(t[1].startsWith(QStringLiteral("Error encontrado: 53 - "))) << t[1].toStdString();
        for (const auto& m : s.messages()) {
            EXPECT_EQ(m.title, titulo);
            EXPECT_EQ(m.icon, ui::Icon::Critical);
        }
    }
    write(pkg + "/revamo.ex", "#!/bin/sh\n");
    manifest({"revamo.ex"});
    // The manifest holds the sum of the first content, so the rewritten script no longer matches
    // and must be refused.
    write(pkg + "/revamo.ex", "#!/bin/sh\necho alterado\n");
    DialogScript s;
    EXPECT_FALSE(installer::Iniciar_Setup());
    EXPECT_EQ(s.texts().value(0), QStringLiteral("Error al intentar iniciar Actualizador. Proceso Cancelado."));
    EXPECT_TRUE(s.texts().value(1).startsWith(QStringLiteral("Error encontrado: ")));
    EXPECT_TRUE(started.isEmpty());
    // A refused updater must not be copied to its run name either.
    EXPECT_FALSE(QFileInfo::exists(pkg + "/revamo.exe"));
}

TEST_F(UpdaterTest, LauncherStartsTheUpdaterFromAFolderWithBlanks)
{
    // The real starter is used here, so the script really runs.
    installer::resetProgramStarter();
    const QString carpeta = pkg + "/paquete con blancos";
    QDir().mkpath(carpeta);
    installer::Set_Ruta_Aplicacion(carpeta);
    const QString marca = carpeta + "/marca";
    write(carpeta + "/revamo.ex", "#!/bin/sh\necho corrió > \"$(dirname \"$0\")/marca\"\n");
    // An older file at the run name must be replaced by a copy of the checked script, and the copy
    // made executable.
    write(carpeta + "/revamo.exe", "viejo");
    QByteArray m = QCryptographicHash::hash(read(carpeta + "/revamo.ex"), QCryptographicHash::Sha256).toHex();
    write(carpeta + "/Files2Upgrade.sha256", m + "  revamo.ex\n");
    DialogScript s;
    EXPECT_TRUE(installer::Iniciar_Setup());
    EXPECT_TRUE(s.texts().isEmpty());
    EXPECT_EQ(read(carpeta + "/revamo.exe"), read(carpeta + "/revamo.ex"));
    EXPECT_TRUE(QFileInfo(carpeta + "/revamo.exe").isExecutable());
    // The script runs on its own, so the test polls every 20 ms for up to 20 s for the mark it
    // writes next to itself.
    QDeadlineTimer limite(20000);
    while (!QFileInfo::exists(marca) && !limite.hasExpired()) QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marca));
}
