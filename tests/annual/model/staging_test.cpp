// The fixed-width lines of the CM05 staging, from the texts shown, placed by position.

#include "annual/model/staging.h"

#include <gtest/gtest.h>

namespace {

QString blancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

TEST(LineasCM05, FieldsArePlacedByPosition)
{
    // The first amount is right-aligned in 20 columns and each following amount in 22: 12 blanks
    // plus "1.000,00" make 20, and 16 blanks plus "250,50" make 22.
    EXPECT_EQ(annual::Linea_DIBNG("1.000,00", "250,50", "0,00", "1.250,50"),
              blancos(12) + "1.000,00" + blancos(16) + "250,50" + blancos(18) + "0,00" + blancos(14) + "1.250,50");
    // A 20-column field and a 22-column field make 42.
    EXPECT_EQ(annual::Linea_Tot("50,00", "1.234.567,89").size(), 42);
    const QString a = annual::Linea_Actividad({"02", "011112/0", "Cultivo de trigo", "1.000,00", "200,00", "800,00"});
    // The slash of the activity code is dropped, "011112/0" becoming "0111120", and the line is
    // always 168 wide.
    EXPECT_EQ(a, "02" + blancos(2) + "0111120" + blancos(1) + "Cultivo de trigo" + blancos(88) + "1.000,00" + blancos(16) +
                     "200,00" + blancos(16) + "800,00");
    EXPECT_EQ(a.size(), 168);
    // A piece longer than its field keeps its first characters.
    EXPECT_EQ(annual::Linea_DIBNG("123456789012345678901", "", "", "").left(20), QStringLiteral("12345678901234567890"));
    // The amounts are right-aligned, so trimming removes only the leading padding of the first
    // field.
    EXPECT_EQ(annual::Linea_TotalActividades("0,00", "0,00", "0,00").trimmed(),
              "0,00" + blancos(18) + "0,00" + blancos(18) + "0,00");
    QStringList j = {"901", "X", "0,5000", "1.000,00", "0,00", "0,00", "0,00", "-1,50", "01/03/2000", "",
                     "3,00", "0,7500", "3,00", "0,7500", "0,7500"};
    // The line is 208 wide, and its first column holds the third piece, not the code.
    const QString lj = annual::Linea_Jurisdiccion(j);
    EXPECT_EQ(lj.size(), 208);
    EXPECT_EQ(lj.mid(0, 6), QStringLiteral("0,5000"));
    // The amount is right-aligned in its 20 columns.
    EXPECT_EQ(lj.mid(96, 20), blancos(15) + "-1,50");
    EXPECT_EQ(lj.mid(118, 10), QStringLiteral("01/03/2000"));
    // An empty date leaves its 10 columns blank.
    EXPECT_EQ(lj.mid(130, 10), blancos(10));
    EXPECT_EQ(lj.mid(164, 6), QStringLiteral("0,7500"));
    EXPECT_EQ(lj.mid(202, 6), QStringLiteral("0,7500"));
    const QString e = annual::Linea_Exencion({"Ley 123/99", "922 - Santiago del Estero", "50", "  /  /    ", "  /  /    "});
    // The jurisdiction name is cut to 20 columns. The blank masked dates are kept as "  /  /    ",
    // so after trimming, the line ends inside the second date.
    EXPECT_EQ(e.trimmed(), "Ley 123/99" + blancos(12) + "922 - Santiago del E" + blancos(2) + "50" + blancos(6) + "/  /" +
                               blancos(8) + "/  /");
    EXPECT_EQ(e.trimmed().size(), 68);
    // The pieces are joined by single blanks, and empty ones are kept, so "742" is followed by
    // three blanks. The postal code is put in parentheses.
    EXPECT_EQ(annual::Linea_Domicilio("San Martin", "742", "", "", "5000", "Cordoba", "CBA"),
              QStringLiteral("San Martin 742   (5000) Cordoba CBA"));
}

}  // namespace
