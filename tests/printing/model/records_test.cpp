// The pieces of the barcode records built from plain texts, no database and no print road: the
// motive letter's digit of CM01/CM02, and the CM05 activity and jurisdiction blocks from their
// staged lines.

#include "printing/model/records_cm0102.h"
#include "printing/model/records_cm05.h"
#include "support/staging_rows.h"

#include <gtest/gtest.h>

namespace {

using staging::jurisdictionLine05;

TEST(Letra_ADigito, PositionInTheMotiveLetters)
{
    EXPECT_EQ(Letra_ADigito("A"), "1");
    EXPECT_EQ(Letra_ADigito("C "), "3");
    EXPECT_EQ(Letra_ADigito("I"), "9");
    EXPECT_EQ(Letra_ADigito("c"), "0");
    EXPECT_EQ(Letra_ADigito("X"), "0");
    EXPECT_EQ(Letra_ADigito(""), "1");
}

// A line is read from its 151st character on: one of exactly 150 gives the zero block.
TEST(Bloque_ActividadCM05, LinesLongerThanOneHundredFifty)
{
    const QString linea = staging::activityLine05("01", "011110/1", "Cultivo", "1,00", "2,00", "3,00");
    ASSERT_EQ(linea.size(), 168);
    const struct {
        int largo;
        QString bloque;
    } casos[] = {
        {0, QString(48, '0')},
        {150, QString(48, '0')},
        {151, "01" "0111101" "0000000000100" "0000000000200" "0000000000000"},
        {168, "01" "0111101" "0000000000100" "0000000000200" "0000000000300"},
    };
    for (const auto& c : casos) EXPECT_EQ(Bloque_ActividadCM05(linea.left(c.largo)), c.bloque) << c.largo;
}

TEST(Bloque_JurisdiccionCM05, CoefficientsInTenThousandths)
{
    const QString linea = jurisdictionLine05("0,2500", "0,00", "0,00", "0,00", "0,00", "0,00", "", "", "0,00",
                                             "1,0000", "0,00", "0,0001", "0,2500");
    EXPECT_EQ(Bloque_JurisdiccionCM05(5, linea), "05" "02500" "10000" "00001");
    EXPECT_EQ(Bloque_JurisdiccionCM05(5, QString()), QString(17, '0'));
}

}  // namespace
