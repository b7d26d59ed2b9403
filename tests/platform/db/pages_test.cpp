// The page reader against the engine: every page it decodes of a sound file is the page the engine
// reads, every row it decodes is the engine's row, and a page that fails its authentication is
// never decoded.

#include "DbTestUtil.h"
#include "platform/db/Pages.h"
#include "support/files.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>

using namespace dbtest;
using db::detail::PageFile;

namespace {

// A file with rows of every kind of value: whole numbers of each width, reals, Null, texts long
// enough to spill over several pages, blobs; an index; and rows deleted, so the file has free pages.
void fillVaried(const QString& path)
{
    auto d = createDb(path);
    ASSERT_TRUE(d);
    d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER, r REAL, s TEXT COLLATE ES, b BLOB);"
                                    "CREATE INDEX t_s ON t (s);"
                                    "CREATE TABLE u (a INTEGER NOT NULL, c TEXT, PRIMARY KEY (a, c));"));
    db::Transaction tr(*d);
    const qint64 widths[] = {0, 1, -1, 127, -128, 32767, 8388607, -2147483648LL, 140737488355327LL, -9223372036854775807LL - 1};
    for (int i = 1; i <= 600; ++i) {
        const QString s = i % 50 == 0 ? QStringLiteral("largo %1 ").arg(i).repeated(400) : QStringLiteral("fila número %1").arg(i);
        d->execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                   {i * 3, i % 7 == 0 ? QVariant() : QVariant(widths[i % 10]), i % 4 ? QVariant(i * 1.5) : QVariant(),
                    s, i % 9 ? QVariant(QByteArray(i % 40, char(i))) : QVariant()});
        d->execute(QStringLiteral("INSERT INTO u VALUES (?, ?)"), {i % 37, QStringLiteral("clave %1").arg(i)});
    }
    tr.commit();
    d->execute(QStringLiteral("DELETE FROM t WHERE id BETWEEN 300 AND 600"));
}

// A plain copy of the keyed file made by the engine itself (its pages as the engine reads them).
QByteArray plainCopy(const QString& path, const QString& plain)
{
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const QByteArray k = Key.toUtf8();
    sqlite3_key(src, k.constData(), int(k.size()));
    EXPECT_EQ(sqlite3_open_v2(plain.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    EXPECT_TRUE(b);
    if (b) {
        EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
        sqlite3_backup_finish(b);
    }
    sqlite3_close_v2(dst);
    sqlite3_close_v2(src);
    return testsupport::readFile(plain);
}

// What the engine reads of a table, each row its rowid and values.
QList<db::detail::LeafRow> engineRows(const QString& path, const QString& table)
{
    QList<db::detail::LeafRow> out;
    auto d = db::Database::open(path, Key);
    EXPECT_TRUE(d);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d->handle(), QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table).toUtf8().constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        db::detail::LeafRow r;
        r.rowid = sqlite3_column_int64(st, 0);
        for (int c = 1; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: r.values << QVariant(); break;
            case SQLITE_INTEGER: r.values << QVariant(qint64(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: r.values << QVariant(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT: r.values << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)))); break;
            default: r.values << QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
            }
        }
        out << r;
    }
    sqlite3_finalize(st);
    return out;
}

qint64 rootOf(const QString& path, const QString& name)
{
    auto d = db::Database::open(path, Key);
    return d->query(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name}).integer(QStringLiteral("rootpage"));
}

// The rows of the table b-tree at `root`, read by the page reader in key order.
QList<db::detail::LeafRow> readerRows(const PageFile& file, qint64 root)
{
    QList<db::detail::LeafRow> out;
    const auto page = file.read(root);
    if (!page) return out;
    const db::detail::PageHeader h = db::detail::pageHeader(*page, root);
    if (h.kind == db::detail::PageHeader::TableInterior) {
        for (const auto& c : db::detail::tableChildren(*page, root)) out << readerRows(file, c.child);
        return out;
    }
    int broken = 0;
    out = db::detail::pageRows(*page, root, [&](quint32 n) { return file.read(n); }, broken);
    EXPECT_EQ(broken, 0);
    return out;
}

}  // namespace

// Each page of a sound file, also one whose last commits are still in its log (which made the
// database longer than the file), decodes to the page the engine reads; so do the rows of its
// tables, long ones spilling over several pages among them.
TEST(DbPages, EveryPageAndRowIsWhatTheEngineReads)
{
    for (const bool withLog : {false, true}) {
        SCOPED_TRACE(withLog ? "with the last commits in the log" : "the file alone");
        Folder dir;
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        fillVaried(path);
        if (withLog) {
            leaveAsStopped(path, [](db::Database& d) {
                d.execute(QStringLiteral("UPDATE t SET s = 'cambiada en el registro' WHERE id < 100"));
                db::Transaction t(d);
                for (int i = 0; i < 1500; ++i) d.execute(QStringLiteral("INSERT INTO u VALUES (?, ?)"), {1000 + i, QStringLiteral("del registro %1 ").arg(i).repeated(4)});
                t.commit();
            });
            ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        }
        const QByteArray file = testsupport::readFile(path);
        const QByteArray log = testsupport::readFile(path + QStringLiteral("-wal"));

        PageFile reader;
        ASSERT_TRUE(reader.open(path, Key));
        const QByteArray plain = plainCopy(path, dir.file(QStringLiteral("plana.db")));
        ASSERT_TRUE(plain.startsWith("SQLite format 3"));
        ASSERT_EQ(reader.pages() * PageFile::PageSize, plain.size());
        if (withLog) {
            ASSERT_GT(reader.pages() * PageFile::PageSize, file.size());
        }
        for (qint64 n = 1; n <= reader.pages(); ++n) {
            SCOPED_TRACE(n);
            const auto page = reader.read(n);
            ASSERT_TRUE(page);
            QByteArray mine = page->left(PageFile::Usable);
            QByteArray engine = plain.mid((n - 1) * PageFile::PageSize, PageFile::Usable);
            if (n == 1) {
                // What the copy's own header says of the copy: its mode, change counter, schema
                // cookie and version.
                for (const int at : {18, 19, 24, 25, 26, 27, 40, 41, 42, 43, 92, 93, 94, 95, 96, 97, 98, 99}) mine[at] = engine[at] = 0;
            }
            ASSERT_EQ(mine.toHex().toStdString(), engine.toHex().toStdString());
        }
        // The engine's rows from a copy: its open brings the log into the file.
        const QString copy = dir.file(QStringLiteral("copia.mdb"));
        testsupport::writeFile(copy, file);
        if (withLog) testsupport::writeFile(copy + QStringLiteral("-wal"), log);
        for (const QString& table : {QStringLiteral("t"), QStringLiteral("u")}) {
            SCOPED_TRACE(table.toStdString());
            const auto expected = engineRows(copy, table);
            auto got = readerRows(reader, rootOf(copy, table));
            // As the engine gives them back: the key column is the row's key, and a whole number
            // kept for a real column a real.
            if (table == QLatin1String("t")) {
                for (auto& r : got) {
                    EXPECT_TRUE(r.values[0].isNull());
                    r.values[0] = r.rowid;
                    if (r.values[2].typeId() == QMetaType::LongLong) r.values[2] = r.values[2].toDouble();
                }
            }
            ASSERT_EQ(got.size(), expected.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i].rowid, expected[i].rowid);
                ASSERT_EQ(got[i].values, expected[i].values) << "row " << got[i].rowid;
            }
        }
        // Reading changed nothing.
        EXPECT_EQ(testsupport::readFile(path), file);
        EXPECT_EQ(testsupport::readFile(path + QStringLiteral("-wal")), log);
    }
}

// A page changed anywhere (its encrypted bytes, its vector, its code) or moved to another place
// fails its authentication and is not decoded; the pages around it still read. A wrong key reads
// no page.
TEST(DbPages, APageThatFailsItsAuthenticationIsNeverDecoded)
{
    Folder dir;
    const QString sound = dir.file(QStringLiteral("sana.mdb"));
    fillVaried(sound);
    const qint64 pages = QFileInfo(sound).size() / PageFile::PageSize;
    ASSERT_GT(pages, 20);
    const struct {
        const char* name;
        qint64 page;
        int offset, count;  // bytes changed; a count of 0 puts page 6's bytes on page `page`
    } cases[] = {
        {"page 1 after the salt", 1, 200, 1},
        {"a byte of an encrypted page", 10, 0, 1},
        {"the vector", 10, PageFile::Usable, 1},
        {"the code", 10, PageFile::Usable + 16, 1},
        {"another page's bytes", 7, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("Vavazera.mdb"));
        QByteArray bytes = testsupport::readFile(sound);
        const qint64 at = (c.page - 1) * PageFile::PageSize;
        if (c.count == 0) bytes.replace(at, PageFile::PageSize, bytes.mid(5 * PageFile::PageSize, PageFile::PageSize));
        else bytes[at + c.offset] = char(~bytes[at + c.offset]);
        QFile::remove(path);
        testsupport::writeFile(path, bytes);
        PageFile reader;
        ASSERT_TRUE(reader.open(path, Key));
        for (qint64 n = 1; n <= pages; ++n) EXPECT_EQ(bool(reader.read(n)), n != c.page) << "page " << n;
    }
    PageFile wrong;
    ASSERT_TRUE(wrong.open(sound, QStringLiteral("otra")));
    for (qint64 n = 1; n <= pages; ++n) EXPECT_FALSE(wrong.read(n)) << "page " << n;
}
