// The postal-code form rule and the postal-code dictionary.

#include "base/cdp.h"

#include "platform/db/Database.h"
#include "support/fixture_base.h"

#include <gtest/gtest.h>

namespace {

// The cases show the form by what passes: an optional first letter that must be the jurisdiction's
// (B with 902, while C is refused), four digits from 1000 to 9999, and an optional group of
// letters after them. Case and outer blanks do not matter. With jurisdiction 0 a leading letter
// fails, but "1234AB" still passes.
TEST(Cdp, FormRuleByProvince)
{
    struct Caso {
        const char* codigo;
        qint64 jurisdiccion;
        bool valido;
    };
    const Caso casos[] = {
        {"B1234ABC", 902, true},  {"B1234", 902, true},     {"1234", 902, true},     {"b1234abc", 902, true},
        {"1234AB", 902, true},    {" 1043XYZ ", 905, true}, {"C1234ABC", 902, false}, {"999", 902, false},
        {"10000", 902, false},    {"B999ABC", 902, false},  {"B12345", 902, false},  {"0999", 902, false},
        {"1E3", 902, false},      {"12 34", 902, false},    {"+1234", 902, false},   {"B1E3", 902, false},
        {"B1234A1", 902, false},  {"", 902, false},         {"1234AB", 0, true},     {"B1234", 0, false},
        {"T9999", 924, true},     {"C1000", 901, true},
    };
    // Each failure prints the code and the jurisdiction, so the row of the table that broke can be
    // found.
    for (const Caso& k : casos)
        EXPECT_EQ(core::validaCdp(QString::fromUtf8(k.codigo), k.jurisdiccion), k.valido)
            << k.codigo << " " << k.jurisdiccion;
}

// letraCdp answers for ids 901 to 924 and gives a null QChar on both sides of that range.
// Valida_Letras accepts empty text, and plain letters in either case inside outer blanks. It
// refuses Ñ and digits.
TEST(Cdp, LettersByJurisdiction)
{
    EXPECT_EQ(core::letraCdp(901), QLatin1Char('C'));
    EXPECT_EQ(core::letraCdp(913), QLatin1Char('M'));
    EXPECT_EQ(core::letraCdp(924), QLatin1Char('T'));
    EXPECT_TRUE(core::letraCdp(900).isNull());
    EXPECT_TRUE(core::letraCdp(925).isNull());
    EXPECT_TRUE(core::Valida_Letras(QString()));
    EXPECT_TRUE(core::Valida_Letras(QStringLiteral(" abc ")));
    EXPECT_FALSE(core::Valida_Letras(QStringLiteral("AÑ")));
    EXPECT_FALSE(core::Valida_Letras(QStringLiteral("A1")));
}

class CdpBase : public testsupport::PlainFolderTest {
protected:
    // Returns every row of cnv_Cdp, ordered by code, as "code|locality|jurisdiction". Tests
    // compare the whole table this way, so a duplicate or a leftover row also fails them.
    QStringList filas()
    {
        QStringList l;
        for (db::Recordset rs = base().query(QStringLiteral("select * from cnv_Cdp order by cdp_vc_cdp")); !rs.eof();
             rs.moveNext())
            l << QStringLiteral("%1|%2|%3").arg(rs.text(QStringLiteral("cdp_vc_cdp")),
                                                rs.text(QStringLiteral("cdp_vc_localidad")),
                                                rs.text(QStringLiteral("cdp_i_jurisdiccionid")));
        return l;
    }
};

TEST_F(CdpBase, LearningReplacesTheCodesRowAndLookUpIgnoresCase)
{
    core::guardarCdp(base(), QStringLiteral(" B1636ABC "), QStringLiteral(" Olivos "), 902);
    // The second save differs from the first only in case and blanks. It still replaces that row
    // rather than adding one. The row keeps the code trimmed as last given, lower case, with the
    // new locality.
    core::guardarCdp(base(), QStringLiteral("b1636abc"), QStringLiteral("Vicente López"), 902);
    EXPECT_EQ(filas(), QStringList{QStringLiteral("b1636abc|Vicente López|902")});
    // Lookup trims and ignores case. Blank text, or the bare digits of a saved code, find nothing.
    const auto c = core::buscarCdp(base(), QStringLiteral("B1636ABC "));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->localidad, QStringLiteral("Vicente López"));
    EXPECT_EQ(c->jurisdiccion, 902);
    EXPECT_FALSE(core::buscarCdp(base(), QStringLiteral("  ")));
    EXPECT_FALSE(core::buscarCdp(base(), QStringLiteral("1636")));
}

TEST_F(CdpBase, AFailedInsertKeepsThePreviousRow)
{
    core::guardarCdp(base(), QStringLiteral("5000"), QStringLiteral("Córdoba"), 904);
    // This trigger aborts every insert into cnv_Cdp, so the second save fails inside the database.
    // The failure reaches the caller as db::Exception.
    base().execute(QStringLiteral("create trigger falla before insert on cnv_Cdp begin select raise(abort, 'falla'); end"));
    EXPECT_THROW(core::guardarCdp(base(), QStringLiteral("5000"), QStringLiteral("Otra"), 904), db::Exception);
    base().execute(QStringLiteral("drop trigger falla"));
    // After that failure the replacement leaves nothing half done: the earlier row is still there
    // unchanged.
    EXPECT_EQ(filas(), QStringList{QStringLiteral("5000|Córdoba|904")});
}

}  // namespace
