/*
 * Checks db::scan and Database::eachRow. Both run a statement with bound values and hand each
 * result row to a callback as a db::RowView instead of building a record set. The fixture makes a
 * fresh database with one four-column table of three rows, mixing integer, real, text, blob and
 * Null cells. The tests read the cells by type, stop early through the callback's return value or
 * a throw, and then check that the table can still be changed. Bad SQL and missing values raise
 * db::Exception and set currentError, as a query does.
 */
#include "DbTestUtil.h"

#include "platform/db/Scan.h"

namespace {

struct ScanTest : ::testing::Test {
    dbtest::Folder folder;
    // Members are set up in declaration order, so folder exists before the database file is made
    // in it, and it outlives d.
    std::unique_ptr<db::Database> d = dbtest::createDb(folder.file("s.db"));
    void SetUp() override
    {
        ASSERT_TRUE(d);
        // Row n=1 holds the only blob, x'00', and a text with a comma and ñ. Row n=2 has Null
        // text.
        d->executeScript("CREATE TABLE t (n INTEGER, x REAL, s TEXT, b BLOB);"
                         "INSERT INTO t VALUES (3, 1.5, 'tres', NULL), (1, NULL, 'uno, ñ', x'00'), (2, -2.25, NULL, NULL);");
    }
};

}  // namespace

TEST_F(ScanTest, HandsEveryRowInQueryOrderWithItsTypes)
{
    QStringList seen;
    // The bound 1 keeps all three rows, and ORDER BY hands them over as 1, 2, 3.
    db::scan(*d, "SELECT n, x, s, b FROM t WHERE n >= ? ORDER BY n", {qint64(1)}, [&](const db::RowView& r) {
        EXPECT_EQ(r.count(), 4);
        EXPECT_EQ(r.name(2), "s");
        QStringList f;
        for (int i = 0; i < r.count(); ++i) {
            // type(i) gives the storage class of each cell, so a Null in a REAL or TEXT column
            // reports Null.
            switch (r.type(i)) {
            case db::RowView::Null: f << "null"; break;
            case db::RowView::Integer: f << QString::number(r.integer(i)); break;
            case db::RowView::Real: f << QString::number(r.real(i)); break;
            case db::RowView::Text: f << QString::fromUtf8(r.utf8(i)); break;
            case db::RowView::Blob: f << "blob"; break;
            }
        }
        seen << f.join("|");
        return true;
    });
    EXPECT_EQ(seen, (QStringList{"1|null|uno, ñ|blob", "2|-2.25|null|null", "3|1.5|tres|null"}));
}

TEST_F(ScanTest, StopsWhenToldAndRaisesLikeAQuery)
{
    int rows = 0;
    // The first call makes rows 1 and returns true. The second makes rows 2 and returns false, so
    // the scan stops after two rows.
    db::scan(*d, "SELECT n FROM t", {}, [&](const db::RowView&) { return ++rows < 2; });
    EXPECT_EQ(rows, 2);
    // The statement is not left busy: the table can be changed afterwards.
    EXPECT_NO_THROW(d->execute("DELETE FROM t WHERE n = 1"));

    auto none = [](const db::RowView&) { return true; };
    try {
        db::scan(*d, "SELECT nada FROM t", {}, none);
        ADD_FAILURE();
    } catch (const db::Exception& e) {
        // A column that does not exist is reported as err::Syntax.
        EXPECT_EQ(e.error().number, db::err::Syntax);
        EXPECT_EQ(db::currentError().number, db::err::Syntax);
    }
    // Both scan and eachRow reject SQL holding two statements and a marker with no value bound.
    EXPECT_THROW(db::scan(*d, "SELECT 1; SELECT 2", {}, none), db::Exception);
    EXPECT_THROW(db::scan(*d, "SELECT ?", {}, none), db::Exception);
}

// A kept statement's rows, handed over without a record set: the same text run again with other
// values, reset however the callback ends, and failing like a query.
TEST_F(ScanTest, EachRowRunsAKeptStatementAndLeavesItReset)
{
    const auto mayores = [&](qint64 desde) {
        QStringList f;
        // The eachRow callback returns nothing, so every row is handed over. text() of the Null
        // cell gives "", which is why row 2 reads "2|".
        d->eachRow("SELECT n, s FROM t WHERE n >= ? ORDER BY n", {desde},
                   [&](const db::RowView& r) { f << QString::number(r.integer(0)) + "|" + r.text(1); });
        return f;
    };
    EXPECT_EQ(mayores(2), (QStringList{"2|", "3|tres"}));
    // The same text run again with 1 instead of 2 returns the extra row.
    EXPECT_EQ(mayores(1), (QStringList{"1|uno, ñ", "2|", "3|tres"}));

    // A callback that throws leaves the statement reset: the table can be changed and read again.
    EXPECT_THROW(d->eachRow("SELECT n FROM t", {}, [](const db::RowView&) { throw std::runtime_error("corte"); }),
                 std::runtime_error);
    EXPECT_NO_THROW(d->execute("DELETE FROM t WHERE n = 1"));
    // After the delete, even 0 finds only rows 2 and 3.
    EXPECT_EQ(mayores(0), (QStringList{"2|", "3|tres"}));

    auto nada = [](const db::RowView&) {};
    try {
        d->eachRow("SELECT nada FROM t", {}, nada);
        ADD_FAILURE();
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error().number, db::err::Syntax);
        EXPECT_EQ(db::currentError().number, db::err::Syntax);
    }
    EXPECT_THROW(d->eachRow("SELECT 1; SELECT 2", {}, nada), db::Exception);
    EXPECT_THROW(d->eachRow("SELECT ?", {}, nada), db::Exception);
}
