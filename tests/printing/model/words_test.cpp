// Amounts in words: the words exactly as printed, runs of blanks included, and their two lines.

#include "printing/model/words.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the amount as written, with dots between thousands and a comma before the
// cents, and the exact words expected for it.
struct Caso {
    const char* monto;
    const char* palabras;
};

TEST(Convertir_ALetras, GivesTheWordsOfTheTable)
{
    // The texts are compared character for character, so the doubled and tripled blanks, the
    // leading blank before "mil", "un millón" or "un billón" when the leading group is one, and
    // the final " ." belong to the result; "0,00" and an empty amount both give an empty text.
    const Caso casos[] = {
        {"1.234,56", " mil Doscientos Treinta y Cuatro con Cincuenta y Seis ."},
        {"100,00", "Cien ."},
        {"101,00", "Ciento Uno  ."},
        {"200,00", "Doscientos   ."},
        {"21.000,00", "Veintiun mil ."},
        {"5.000,00", "Cinco  mil ."},
        {"35.000,00", "Treinta y Cinco mil ."},
        {"31.000,00", "Treinta y Un mil ."},
        {"111.111,11", "Ciento Once  mil Ciento Once  con Once  ."},
        {"1.000.000,00", " un millón ."},
        {"21.000.000,00", "Veintiun millones ."},
        {"2.001.001,00", "Dos  millones  mil Uno  ."},
        {"1.000.000.000,00", " mil   millones ."},
        {"2.000.000.000,00", "Dos  mil   millones ."},
        {"1.000.000.000.000,00", " un billón ."},
        {"1.500.000.000.000,00", " un billón Quinientos   mil   millones ."},
        {"0,05", "Cero con Cinco  ."},
        {"16,16", "Dieceiseis  con Dieceiseis  ."},
        {"43,21", "Cuarenta y Tres con Veintiuno  ."},
        {"29,00", "Veintinueve  ."},
        {"30,00", "Treinta ."},
        {"30.000,00", "Treinta mil ."},
        {"130,30", "Ciento Treinta con Treinta ."},
        {"999,99", "Novecientos Noventa y Nueve con Noventa y Nueve ."},
        {"0,00", ""},
        {"", ""},
        {"987.654.321,99", "Novecientos Ochenta y Siete millones Seiscientos Cincuenta y Cuatro mil "
                           "Trescientos Veintiuno  con Noventa y Nueve ."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Convertir_ALetras(QString::fromUtf8(c.monto)), QString::fromUtf8(c.palabras)) << c.monto;
}

// The pieces the conversion is built from: two-digit names exist only below thirty ("30" gives
// nothing, nor does the decade "2"), and a three-digit group takes the scale word of its index, 0
// none, 1 "mil", 2 "millones", with "000" at 0 giving two blanks.
TEST(Convertir_ALetras, WordsOfEveryUnitAndTen)
{
    EXPECT_EQ(Nombrar_Unidad("16"), "Dieceiseis");
    EXPECT_EQ(Nombrar_Unidad("29"), "Veintinueve");
    EXPECT_EQ(Nombrar_Unidad("00"), "");
    EXPECT_EQ(Nombrar_Unidad("30"), "");
    EXPECT_EQ(Nombrar_Decena("2"), "");
    EXPECT_EQ(Nombrar_Decena("9"), "Noventa");
    EXPECT_EQ(Nombrar_Centena("0"), "");
    EXPECT_EQ(Nombrar_Centena("7"), "Setecientos");
    EXPECT_EQ(Convertir_Grupo("000", 0), "  ");
    EXPECT_EQ(Convertir_Grupo("041", 2), "Cuarenta y Un millones ");
    EXPECT_EQ(Convertir_Grupo("011", 1), "Once  mil ");
}

TEST(Partir_Monto, CutsAtTheLastBlankWithinSeventyFive)
{
    const QString palabras = Convertir_ALetras("987.654.321,99");
    // The 116-character text is cut after the last blank among its first 75 characters, here at
    // 72, so "Cuatro mil " ends line one and the two lines joined give the text back; line two is
    // also left in VarLineasMonto.
    ASSERT_EQ(palabras.size(), 116);
    const auto lineas = Partir_Monto(palabras);
    EXPECT_EQ(lineas[0].size(), 72);
    EXPECT_TRUE(lineas[0].endsWith("Cuatro mil "));
    EXPECT_EQ(lineas[0] + lineas[1], palabras);
    EXPECT_EQ(lineas[1], "Trescientos Veintiuno  con Noventa y Nueve .");
    EXPECT_EQ(VarLineasMonto[1], lineas[1]);

    // Even a text that fits on one line is cut at its last blank, leaving only the final "." on
    // line two.
    const auto corta = Partir_Monto(Convertir_ALetras("1.234,56"));
    EXPECT_EQ(corta[0], " mil Doscientos Treinta y Cuatro con Cincuenta y Seis ");
    EXPECT_EQ(corta[1], ".");

    // A text of blanks alone gives two empty lines.
    const auto vacia = Partir_Monto("   ");
    EXPECT_EQ(vacia[0], "");
    EXPECT_EQ(vacia[1], "");

    // no blank at all: everything goes to the second line
    const auto sinBlanco = Partir_Monto("abc");
    EXPECT_EQ(sinBlanco[0], "");
    EXPECT_EQ(sinBlanco[1], "abc");

    // A blank at 75 is the cut; one at 76 is beyond the search.
    const QString en75 = QString(74, 'a') + " " + QString(10, 'b');
    // In en75 the blank is character 75 (index 74), so it ends line one; in en76 the second blank
    // is character 76, beyond the search, and the cut falls back to the blank at index 60.
    EXPECT_EQ(Partir_Monto(en75)[0], QString(74, 'a') + " ");
    EXPECT_EQ(Partir_Monto(en75)[1], QString(10, 'b'));
    const QString en76 = QString(60, 'a') + " " + QString(14, 'a') + " " + QString(10, 'b');
    EXPECT_EQ(Partir_Monto(en76)[0], QString(60, 'a') + " ");
    EXPECT_EQ(Partir_Monto(en76)[1], QString(14, 'a') + " " + QString(10, 'b'));
}

}  // namespace
