// The ES collation, contiene(), LIKE and upper()/lower() registered on every connection.

#include "DbTestUtil.h"

#include <QRandomGenerator>

using namespace dbtest;

namespace {

class DbText : public ::testing::Test {
protected:
    void SetUp() override
    {
        d = createDb(dir.file(QStringLiteral("a.mdb")));
        ASSERT_TRUE(d);
    }
    // Reads column 0 of the first row of the result.
    QVariant scalar(const QString& sql, const QList<QVariant>& params = {})
    {
        return d->query(sql, params).value(0);
    }
    QStringList column(const QString& sql)
    {
        QStringList out;
        // Reads the first column through its name, as given by fieldName(0).
        for (auto rs = d->query(sql); !rs.eof(); rs.moveNext()) out << rs.text(rs.fieldName(0));
        return out;
    }
    Folder dir;
    std::unique_ptr<db::Database> d;
};

}  // namespace

TEST_F(DbText, TextColumnsOrderTheSpanishWay)
{
    d->executeScript(QStringLiteral("CREATE TABLE CNV_Contribuyentes (con_i_cuit INTEGER PRIMARY KEY, con_vc_RazonSoc TEXT COLLATE ES)"));
    const QStringList names = {QStringLiteral("Omega"), QStringLiteral("Ñandú SA"), QStringLiteral("alfa"), QStringLiteral("Beta")};
    for (int i = 0; i < names.size(); ++i)
        d->execute(QStringLiteral("INSERT INTO CNV_Contribuyentes VALUES (?, ?)"), {i, names[i]});
    // Case is ignored, so "alfa" comes before "Beta", and Ñ sorts after N.
    EXPECT_EQ(column(QStringLiteral("SELECT con_vc_RazonSoc FROM CNV_Contribuyentes ORDER BY con_vc_RazonSoc")),
              (QStringList{QStringLiteral("alfa"), QStringLiteral("Beta"), QStringLiteral("Ñandú SA"), QStringLiteral("Omega")}));

    d->execute(QStringLiteral("INSERT INTO CNV_Contribuyentes VALUES (10, 'Nube'), (11, 'Ácido'), (12, 'nz'), (13, 'Zeta')"));
    // Ácido sorts first because the accent does not count before the letters do. "nz" sorts before
    // "Ñandú SA" because ñ is its own letter after n.
    EXPECT_EQ(column(QStringLiteral("SELECT con_vc_RazonSoc FROM CNV_Contribuyentes ORDER BY con_vc_RazonSoc")),
              (QStringList{QStringLiteral("Ácido"), QStringLiteral("alfa"), QStringLiteral("Beta"), QStringLiteral("Nube"),
                           QStringLiteral("nz"), QStringLiteral("Ñandú SA"), QStringLiteral("Omega"), QStringLiteral("Zeta")}));
    // Equality on such a column ignores case too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM CNV_Contribuyentes WHERE con_vc_RazonSoc = ?"), {QStringLiteral("ÑANDÚ sa")}).toInt(), 1);
    // "Nandu SA" is a different text, since ñ is a letter and not n with an accent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM CNV_Contribuyentes WHERE con_vc_RazonSoc = ?"), {QStringLiteral("Nandu SA")}).toInt(), 0);
}

TEST_F(DbText, CollationComparisons)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;  // of compare(a, b)
    };
    const Case cases[] = {
        {"alfa", "Beta", -1},
        {"Beta", "Ñandú SA", -1},
        {"Ñandú SA", "Omega", -1},
        {"nzzz", "ña", -1},         // ñ is a letter after n
        {"ña", "oa", -1},
        {"Ácido", "acido", 1},       // equal but for the accent: the accent breaks the tie
        {"Ácido", "acidos", -1},     // the accent does not count before the letters do
        {"Ácido", "Acme", -1},
        {"ÁRBOL", "árbol", 0},       // case only: equal
        {"Pérez", "perez", 1},
        {"Muñoz", "Munoz", 1},
        {"Muñoz", "Munozz", 1},      // ñ counts as a letter, not as an accent
        {"", "a", -1},
        {"a b", "ab", -1},
        {"9", "a", -1},
        {"Übel", "Uber", -1},
        {"e\xcc\x81" "a", "éa", 0},  // decomposed accent equals the composed one
        {"n\xcc\x83" "a", "ña", 0},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        const int lt = scalar(QStringLiteral("SELECT ? < ? COLLATE ES"), {a, b}).toInt();
        const int eq = scalar(QStringLiteral("SELECT ? = ? COLLATE ES"), {a, b}).toInt();
        // The sign comes from two queries. Equal gives 0; otherwise less gives -1 and anything
        // else gives 1. For "Ácido" and "acido", = is 0 and < is 0, so the sign is 1.
        const int sign = eq ? 0 : (lt ? -1 : 1);
        EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b;
    }
    // An explicit COLLATE orders a column declared without it.
    d->executeScript(QStringLiteral("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('Omega'), ('Ñandú SA'), ('alfa'), ('Beta')"));
    EXPECT_EQ(column(QStringLiteral("SELECT x FROM t ORDER BY x COLLATE ES")),
              (QStringList{QStringLiteral("alfa"), QStringLiteral("Beta"), QStringLiteral("Ñandú SA"), QStringLiteral("Omega")}));
}

// An index in ES order must agree with the collation: the integrity check compares them.
TEST_F(DbText, IndexesInEsOrderStayConsistent)
{
    // The index on x is built in the ES order of the column.
    d->executeScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, x TEXT COLLATE ES); CREATE INDEX t_x ON t (x)"));
    const QString letters = QStringLiteral("aAáÁbeéEnNñÑoóuüÜz 9'-");
    // The fixed seed gives the same 3000 texts on every run.
    QRandomGenerator rng(12345);
    // All inserts are committed together in one transaction.
    db::Transaction tr(*d);
    for (int i = 0; i < 3000; ++i) {
        QString s;
        // bounded(1, 7) excludes 7, so each text is 1 to 6 characters long.
        const int len = rng.bounded(1, 7);
        // The letters include case and accent variants, ñ, ü, a blank, a digit, an apostrophe and
        // a hyphen, so every kind of tie is exercised.
        for (int k = 0; k < len; ++k) s += letters.at(rng.bounded(int(letters.size())));
        d->execute(QStringLiteral("INSERT INTO t (x) VALUES (?)"), {s});
    }
    tr.commit();
    EXPECT_TRUE(d->checkIntegrity(false));
    // The index's order and a sort of the same texts agree (texts equal but for case compared in capitals).
    EXPECT_EQ(column(QStringLiteral("SELECT upper(x) FROM t INDEXED BY t_x ORDER BY x")),
              column(QStringLiteral("SELECT upper(x) FROM t NOT INDEXED ORDER BY x || '' COLLATE ES")));
}

TEST_F(DbText, ContieneIgnoresCaseAndAccents)
{
    struct Case {
        QVariant text, sought;
        QVariant result;  // null for Null
    };
    const Case cases[] = {
        {QStringLiteral("Cultivo de trigo"), QStringLiteral("TRIGO"), 1},
        {QStringLiteral("Cultivo de trigo"), QStringLiteral("cultivó"), 1},
        {QStringLiteral("Elaboración de PANES"), QStringLiteral("elaboracion de pan"), 1},
        {QStringLiteral("Cultivo de trigo"), QStringLiteral("maíz"), 0},
        {QStringLiteral("Año"), QStringLiteral("ano"), 0},
        {QStringLiteral("ÑANDÚ"), QStringLiteral("ñandu"), 1},
        {QStringLiteral("algo"), QStringLiteral(""), 1},
        {QVariant(), QStringLiteral("x"), QVariant()},
        {QStringLiteral("x"), QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        // Each result is Null, 1 or 0.
        const QVariant r = scalar(QStringLiteral("SELECT contiene(?, ?)"), {c.text, c.sought});
        EXPECT_EQ(r.isNull(), c.result.isNull()) << c.text.toString().toStdString() << " / " << c.sought.toString().toStdString();
        if (!c.result.isNull()) {
            EXPECT_EQ(r.toInt(), c.result.toInt()) << c.text.toString().toStdString() << " / " << c.sought.toString().toStdString();
        }
    }
}

TEST_F(DbText, LikeIgnoresCaseOfEveryLetter)
{
    struct Case {
        const char* text;
        const char* pattern;
        int result;
    };
    // Case is folded for non-ASCII letters too, and _ stands for exactly one character, ñ
    // included. An empty pattern matches only empty text.
    const Case cases[] = {
        {"ÁRBOL", "árbol", 1},
        {"Árbol frutal", "ár%", 1},
        {"arbol", "árbol", 0},  // accents count in LIKE
        {"ñu", "_u", 1},
        {"Ñandú", "%NDÚ", 1},
        {"abcabc", "%a%c", 1},
        {"abcabd", "%a%c", 0},
        {"", "%", 1},
        {"x", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT ? LIKE ?"), {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)}).toInt(), c.result)
            << c.text << " LIKE " << c.pattern;
    // With ESCAPE '!', "!%" is a literal percent sign rather than a wildcard.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ? LIKE ? ESCAPE '!'"), {QStringLiteral("10%"), QStringLiteral("10!%")}).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ? LIKE ? ESCAPE '!'"), {QStringLiteral("100"), QStringLiteral("10!%")}).toInt(), 0);
    // A Null operand gives Null rather than 0.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ? LIKE ?"), {QVariant(), QStringLiteral("%")}).isNull());
    // upper() and lower() convert ñ and accented letters, not only ASCII.
    EXPECT_EQ(scalar(QStringLiteral("SELECT upper(?)"), {QStringLiteral("ñandú sa")}).toString(), QStringLiteral("ÑANDÚ SA"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT lower(?)"), {QStringLiteral("ÁRBOL Ñ")}).toString(), QStringLiteral("árbol ñ"));
}
