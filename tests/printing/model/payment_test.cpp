// The bank payment code of the monthly advances: check digit, bar-code font characters, the
// report formula, and the amount-in-words formulas.

#include "printing/model/payment.h"
#include "printing/model/records_cm0304.h"

#include <gtest/gtest.h>

namespace {

TEST(Calcular_Digito, WeightsOneThreeNineSevenModuloEleven)
{
    // The check digit is 11 minus that remainder. Remainders 0 and 1 are the two cases that break
    // this rule and get their own digits.
    EXPECT_EQ(Calcular_Digito("1234"), "4");  // 1 + 6 + 27 + 28 = 62, remainder 7
    EXPECT_EQ(Calcular_Digito("0"), "1");     // remainder 0
    EXPECT_EQ(Calcular_Digito("1"), "0");     // remainder 1
    EXPECT_EQ(Calcular_Digito("2"), "9");     // remainder 2
    // Surrounding spaces do not change the digit.
    EXPECT_EQ(Calcular_Digito(" 1234 "), "4");
    EXPECT_EQ(Calcular_Digito("1a34"), Calcular_Digito("1034"));  // a non-digit counts as 0
}

TEST(Codificar_I2de5, OneCharacterPerPairBetweenStartAndStop)
{
    EXPECT_EQ(Codificar_I2de5("00"), "!#\"");
    EXPECT_EQ(Codificar_I2de5("91"), "!~\"");
    EXPECT_EQ(Codificar_I2de5("92"), QString("!") + QChar(196) + "\"");
    EXPECT_EQ(Codificar_I2de5("99"), QString("!") + QString::fromUtf8("á") + "\"");
    EXPECT_EQ(Codificar_I2de5("123"), "!/A\"");  // odd: read as 1230
    EXPECT_EQ(Codificar_I2de5("1234"), "!/E\"");

    // The code has 39 digits, so it is padded to 40 as 20 pairs. With the start and stop
    // characters that makes the 22 characters checked below, and the decoding keeps the padding
    // zero.
    const QString codigo = "901123456703200110000000000432190102997";
    const QString c = Codificar_I2de5(codigo);
    EXPECT_EQ(c.size(), 22);
    EXPECT_EQ(Decodificar_I2de5(c), codigo + "0");
    // Every pair from 00 to 99 must survive encoding and then decoding.
    for (int nn = 0; nn <= 99; ++nn) {
        const QString par = QString::number(nn).rightJustified(2, '0');
        EXPECT_EQ(Decodificar_I2de5(Codificar_I2de5(par)), par);
    }
    // A character that stands for no pair decodes to nothing.
    EXPECT_EQ(Decodificar_I2de5("!\x01\""), "");
}

TEST(Armar_Formula, StopCharacterOutsideTheQuotedText)
{
    // The stop character is itself a double quote, so it is added as its own single-quoted literal
    // and does not close the quoted text early.
    EXPECT_EQ(Armar_Formula("1234"), "\"!/E\" + '\"'");
}

TEST(Armar_CodigoPago, ThirtyNineDigitsWithCheckDigit)
{
    const QString c = Armar_CodigoPago("901-123456-7", "03/2001-00", "0,00", "1", "43,21", "901 - Ciudad");
    ASSERT_EQ(c.size(), 39);
    EXPECT_EQ(c.left(10), "9011234567");
    EXPECT_EQ(c.mid(10, 2), "03");  // month before year
    EXPECT_EQ(c.mid(12, 4), "2001");
    EXPECT_EQ(c.mid(16, 1), "1");
    // The amount 43,21 goes in as 4321 cents, padded to 14 digits.
    EXPECT_EQ(c.mid(17, 14), "00000000004321");
    EXPECT_EQ(c.mid(31, 3), "901");
    EXPECT_EQ(c.mid(34, 4), "0299");
    // The last of the 39 digits checks the 38 before it.
    EXPECT_EQ(c.right(1), Calcular_Digito(c.left(38)));

    // a balance in favour: "2" and fourteen zeros whatever is paid
    const QString f = Armar_CodigoPago("901-123456-7", "03/2001-00", "10,00", "1", "43,21", "901 - Ciudad");
    EXPECT_EQ(f.mid(16, 15), "2" + QString(14, '0'));
    // no inscription number yet
    EXPECT_EQ(Armar_CodigoPago("", "03/2001-00", "0,00", "0", "0,00", "902 - X").left(10), QString(10, '0'));
}

TEST(Armar_MontoPag, WordsFilledWithDashes)
{
    QString m1, m2;
    Armar_MontoPag("43,21", "1", m1, m2);
    // The 29 characters of words plus 71 dashes fill the line to 100.
    EXPECT_EQ(m1, "MontoPag = 'Cuarenta y Tres con Veintiuno" + QString(71, '-') + " '");
    EXPECT_EQ(m2, "MontoPag2 = '. " + QString(99, '-') + "'");

    // With the flag "0" both formulas are left empty.
    Armar_MontoPag("43,21", "0", m1, m2);
    EXPECT_EQ(m1, "MontoPag = ''");
    EXPECT_EQ(m2, "MontoPag2 = ''");

    // two lines of words: the first is not filled
    Armar_MontoPag("987.654.321,99", "1", m1, m2);
    EXPECT_EQ(m1, "MontoPag = 'Novecientos Ochenta y Siete millones Seiscientos Cincuenta y Cuatro mil '");
    const QString l2 = "Trescientos Veintiuno  con Noventa y Nueve .";
    // The second line is padded with 100 dashes less the length of its words.
    EXPECT_EQ(m2, "MontoPag2 = '" + l2 + " " + QString(100 - l2.size(), '-') + "'");
}

}  // namespace
