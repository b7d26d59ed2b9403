// The database file's permissions given to copies of its data and their folders, and the key
// check of a file's first page.

#include "DbTestUtil.h"
#include "platform/db/FileMode.h"
#include "platform/db/Files.h"
#include "support/files.h"

#include <QDir>

#include <cerrno>

#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dbtest;
using testsupport::modeOf;

TEST(DbFirstPage, TellsAWrongKeyOrAForeignFileFromTheFirstPageAlone)
{
    Folder dir;
    const QString whole = dir.file(QStringLiteral("Vavazera.mdb"));
    {
        auto d = createDb(whole);
        ASSERT_TRUE(d);
        // A schema larger than the first page: the page alone cannot give it.
        for (int i = 0; i < 40; ++i)
            d->executeScript(QStringLiteral("CREATE TABLE CNV_Tabla%1 (a INTEGER PRIMARY KEY, bbbbbbbbbbbbbbbb TEXT, "
                                            "cccccccccccccccc REAL, dddddddddddddddd TEXT COLLATE ES);").arg(i));
    }
    const QByteArray bytes = testsupport::readFile(whole);
    ASSERT_GT(bytes.size(), 8 * db::Database::kFirstPageSize);
    auto file = [&dir](const QString& name, const QByteArray& data) {
        testsupport::writeFile(dir.file(name), data);
        return dir.file(name);
    };
    const QString plain = dir.file(QStringLiteral("plano.db"));
    ASSERT_TRUE(QFile::copy(whole, plain));
    testsupport::writeFile(plain, QByteArray("SQLite format 3\0", 16) + bytes.mid(16));

    struct Case { const char* what; QString path; QString key; bool opens; } cases[] = {
        {"the whole file", whole, Key, true},
        {"its first page alone", file(QStringLiteral("inicio.mdb"), bytes.left(db::Database::kFirstPageSize)), Key, true},
        {"less than a page", file(QStringLiteral("corto.mdb"), bytes.left(500)), Key, false},
        {"another key", whole, QStringLiteral("otra clave"), false},
        {"another key, first page", dir.file(QStringLiteral("inicio.mdb")), QStringLiteral("otra clave"), false},
        {"zeros", file(QStringLiteral("ceros.mdb"), QByteArray(4 * db::Database::kFirstPageSize, '\0')), Key, false},
        {"a plain file", plain, Key, false},
        {"text", file(QStringLiteral("texto.mdb"), QByteArray(2000, 'x')), Key, false},
        {"no file", dir.file(QStringLiteral("no.mdb")), Key, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(db::Database::firstPageOpens(c.path, c.key), c.opens);
    }

    // The first page of a WAL database: checked without a file made beside it (the check runs
    // where an extraction is going on, and every file there is restored).
    const QString wal = dir.file(QStringLiteral("wal.mdb"));
    {
        auto d = createDb(wal);
        ASSERT_TRUE(d);
        d->executeScript(QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE CNV_X (a INTEGER);"));
    }
    QDir inicio(dir.file(QStringLiteral("inicio")));
    ASSERT_TRUE(inicio.mkpath(QStringLiteral(".")));
    testsupport::writeFile(inicio.filePath(QStringLiteral("Vavazera.mdb")), testsupport::readFile(wal).left(db::Database::kFirstPageSize));
    EXPECT_TRUE(db::Database::firstPageOpens(inicio.filePath(QStringLiteral("Vavazera.mdb")), Key));
    EXPECT_FALSE(db::Database::firstPageOpens(inicio.filePath(QStringLiteral("Vavazera.mdb")), QStringLiteral("otra clave")));
    EXPECT_EQ(inicio.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Vavazera.mdb")});
}

TEST(DbFileMode, CopiesAndTheirFoldersGetTheDatabasesAccessWhateverTheUmask)
{
    testsupport::ScopedUmask umask(022);
    struct Case { int model, data, folder; } cases[] = {
        {0600, 0600, 0700}, {0640, 0640, 0750}, {0660, 0660, 0770}, {0644, 0644, 0755}, {0755, 0644, 0755}, {0400, 0400, 0700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Folder dir;
        const QString model = dir.file(QStringLiteral("Vavazera.mdb"));
        testsupport::writeFile(model, "base");
        ASSERT_EQ(::chmod(QFile::encodeName(model).constData(), mode_t(c.model)), 0);
        const db::FileMode m = db::FileMode::of(model);
        EXPECT_EQ(m.dataBits(), c.data);

        const QString file = dir.file(QStringLiteral("copia.csv"));
        testsupport::writeFile(file, "");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        EXPECT_TRUE(m.giveData(f.handle()));
        EXPECT_EQ(modeOf(file), c.data);

        const QString folder = dir.file(QStringLiteral("Export"));
        EXPECT_TRUE(db::makeDataFolder(folder, m));
        EXPECT_EQ(modeOf(folder), c.folder);
    }
}

// A file of the program's that every user of the database changes (replaceContents, and
// openSharedFile when it makes it) gets the database's group as well as its data bits, whatever
// group the folder gives new files. A process that is not a member of that group leaves the file
// the group it was made with and gives that group nothing. Each in a process of root's that keeps
// its access to the folders but has only the groups given, and no right to give a file another.
TEST(DbFileMode, ASharedFileGetsTheDatabasesGroupOrNoGroupBits)
{
    if (::geteuid() != 0) GTEST_SKIP() << "hace falta root para dar a un proceso otros grupos";
    testsupport::ScopedUmask umask(022);
    constexpr gid_t base = 64620, propio = 64621;
    Folder dir;
    const QString model = dir.file(QStringLiteral("Vavazera.mdb"));
    testsupport::writeFile(model, "base");
    ASSERT_EQ(::chown(QFile::encodeName(model).constData(), 0, base), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(model).constData(), 0660), 0);
    struct Case { const char* what; bool member; bool replace; gid_t gid; int mode; } cases[] = {
        {"a member, the file replaced", true, true, base, 0660},
        {"a member, the file made at its first open", true, false, base, 0660},
        {"not a member, the file replaced", false, true, propio, 0600},
        {"not a member, the file made at its first open", false, false, propio, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.file(QStringLiteral("compartido"));
        QFile::remove(file);
        const pid_t pid = ::fork();
        if (pid == 0) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct caps[2] = {};
            const gid_t groups[] = {base};
            if (::setgroups(c.member ? 1 : 0, groups) != 0 || ::setegid(propio) != 0 || ::syscall(SYS_capget, &header, caps) != 0)
                ::_exit(2);
            caps[0].effective &= ~(1u << CAP_CHOWN);
            if (::syscall(SYS_capset, &header, caps) != 0) ::_exit(2);
            const db::FileMode m = db::FileMode::of(model);
            const bool made = c.replace ? db::replaceContents(file, "x", m) : db::openSharedFile(file, m) >= 0;
            ::_exit(made ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(int(st.st_mode & 07777), c.mode);
    }
}

TEST(DbFileMode, AFolderThereIsNarrowedNeverWidened)
{
    testsupport::ScopedUmask umask(022);
    Folder dir;
    const QString privada = dir.file(QStringLiteral("privada.mdb"));
    const QString abierta = dir.file(QStringLiteral("abierta.mdb"));
    testsupport::writeFile(privada, "base");
    testsupport::writeFile(abierta, "base");
    ::chmod(QFile::encodeName(privada).constData(), 0600);
    ::chmod(QFile::encodeName(abierta).constData(), 0644);
    const QString folder = dir.file(QStringLiteral("Logs"));

    ASSERT_TRUE(QDir().mkdir(folder));  // made by someone else's rule: 0755
    ASSERT_EQ(modeOf(folder), 0755);
    EXPECT_TRUE(db::makeDataFolder(folder, db::FileMode::of(privada)));
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_TRUE(db::makeDataFolder(folder, db::FileMode::of(abierta)));
    EXPECT_EQ(modeOf(folder), 0700);

    // Without a database, a new folder gets the default mode less the umask; a file in the
    // folder's place is refused.
    const QString nueva = dir.file(QStringLiteral("Nueva"));
    EXPECT_TRUE(db::makeDataFolder(nueva, db::FileMode::of(dir.file(QStringLiteral("no.mdb")))));
    EXPECT_EQ(modeOf(nueva), 0755);
    testsupport::writeFile(dir.file(QStringLiteral("Archivo")), "x");
    errno = 0;
    EXPECT_FALSE(db::makeDataFolder(dir.file(QStringLiteral("Archivo")), db::FileMode::of(privada)));
    EXPECT_EQ(errno, ENOTDIR);
}
