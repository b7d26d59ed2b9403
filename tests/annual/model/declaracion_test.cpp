// The exemption line's packed text both ways, as the declaration's header stores and reads it.

#include "annual/model/declaracion.h"

#include <gtest/gtest.h>

namespace {

using annual::LineaExencion;

// The packed exemption text is the law padded or cut to 20 columns, the jurisdiction, the
// percentage right-aligned in 6 columns, then each date as dd/mm/yyyy.
TEST(Exencion, PackedTextBothWays)
{
    LineaExencion l{QStringLiteral("Ley 123/99"), 902, QStringLiteral("50"), QStringLiteral("01012001"),
                    QStringLiteral("31122002")};
    // Trace: "Ley 123/99" is 10 characters plus 10 blanks, then "902", then "    50", then
    // "01012001" as "01/01/2001" and "31122002" as "31/12/2002".
    EXPECT_EQ(annual::Texto_Exencion(l, true).toString(), QStringLiteral("Ley 123/99          902    5001/01/200131/12/2002"));
    l.inicio.clear();
    l.expiracion.clear();
    const QString sinFechas = annual::Texto_Exencion(l, true).toString();
    // Empty dates still take their 20 columns as blanks, so the text keeps its full width.
    EXPECT_EQ(sinFechas, QStringLiteral("Ley 123/99          902    50") + QString(20, QLatin1Char(' ')));
    // With false as the second argument, the result is a null QVariant instead of the text.
    EXPECT_TRUE(annual::Texto_Exencion(l, false).isNull());
    l.ley = QStringLiteral("O'Brien | 1");
    // The '|' becomes a blank, and the apostrophe stays.
    EXPECT_EQ(annual::Texto_Exencion(l, true).toString().left(20), QStringLiteral("O'Brien   1         "));
    l.ley = QStringLiteral("Una ley de nombre muy largo");
    l.porcentaje = QStringLiteral("100,00");
    // The law keeps its first 20 characters, and a 6-character percentage fills its field with no
    // padding.
    EXPECT_EQ(annual::Texto_Exencion(l, true).toString().left(29), QStringLiteral("Una ley de nombre mu902100,00"));

    // Reading the text back returns the dates with their slashes, as they were written.
    const LineaExencion r = annual::Leer_Exencion(QStringLiteral("Ley 123/99          902    5001/01/200131/12/2002"));
    EXPECT_EQ(r.ley, QStringLiteral("Ley 123/99"));
    EXPECT_EQ(r.jurisdiccion, 902);
    EXPECT_EQ(r.porcentaje, QStringLiteral("50"));
    EXPECT_EQ(r.inicio, QStringLiteral("01/01/2001"));
    EXPECT_EQ(r.expiracion, QStringLiteral("31/12/2002"));
    // Blank date columns read back as null strings.
    const LineaExencion v = annual::Leer_Exencion(sinFechas);
    EXPECT_EQ(v.inicio, QString());
    EXPECT_EQ(v.expiracion, QString());
    // A null QVariant reads as an empty line with jurisdiction 0.
    const LineaExencion n = annual::Leer_Exencion(QVariant());
    EXPECT_EQ(n.jurisdiccion, 0);
    EXPECT_EQ(n.ley, QString());
}

}  // namespace
