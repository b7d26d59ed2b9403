// The database file's permissions given to copies of its data and their folders, and the key
// check of a file's first page.

#include "DbTestUtil.h"
#include "platform/db/FileMode.h"
#include "support/files.h"

#include <QDir>

#include <cerrno>

#include <sys/stat.h>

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
