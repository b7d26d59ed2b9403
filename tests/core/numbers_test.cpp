// Amount texts on the windows' side: Formato_Numero with its overflow box, and the plain
// formatter beside it (the decimal type and Valor_Numero are tested in tests/base/numbers_test.cpp).

#include "core/controls.h"

#include "support/DialogScript.h"

#include <gtest/gtest.h>

namespace {
Decimal D(const char* s) { return Decimal::parse(s).value(); }
}  // namespace

TEST(FormatoNumero, Texts)
{
    testsupport::DialogScript script;
    struct Case {
        const char* in;
        int d;
        const char* out;
    } cases[] = {
        {"1,005", 2, "1,01"},          {"1,0049", 2, "1,00"},        {"9,999", 2, "10,00"},
        {"999,999", 2, "1.000,00"},    {"0,995", 2, "1,00"},         {"00,999", 2, "1,00"},
        {",5", 2, "0,50"},             {"12,", 2, "12,00"},          {"12", 2, "12,00"},
        {"12,5", 2, "12,50"},          {"", 2, "0,00"},              {"   ", 2, "0,00"},
        {"", 0, "0"},                  {"abc", 2, "0,00"},           {"1.5", 2, "1,50"},
        {"1234.5", 2, "1.234,50"},     {"1.234,5", 2, "1.234,50"},   {"-0,001", 2, "-0,00"},
        {"-1.234,56", 2, "-1.234,56"}, {"05123456", 0, "5.123.456"}, {"1234567890123", 2, "1.234.567.890.123,00"},
        {"0,12345", 4, "0,1235"},      {"1.234.567,89", 2, "1.234.567,89"}, {"0,5", 4, "0,5000"},
        {" 12,5 ", 2, "12,50"},        {"-", 2, "0,00"},             {"1,2,3", 2, "0,00"},
        {"1.234.567", 2, "1.234.567,00"},  // several points and no comma: thousands marks
        {"1e3", 2, "1.000,00"},        {"+5", 2, "5,00"},            {"12,5", 0, "13"},
        {"12,4", 0, "12"},             {"999,5", 0, "1.000"},        {"0,00012345", 8, "0,00012345"},
        // The same digits with other decimals or the other sign.
        {"100", 0, "100"},             {"1", 2, "1,00"},             {"-1", 2, "-1,00"},
        {"0,01", 4, "0,0100"},         {"-100", 0, "-100"},          {"0", 2, "0,00"},
    };
    // Twice, the second time backwards: a text made before is given again only for what it shows.
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case& c = cases[vuelta ? std::size(cases) - 1 - i : i];
            EXPECT_EQ(Formato_Numero(c.in, c.d), c.out) << c.in << " D=" << c.d;
        }
    EXPECT_EQ(script.beeps(), 0);
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST(FormatoNumero, ReformattingGivesTheSameText)
{
    for (const char* t : {"1.234.567,89", "0,00", "-12,30", "999.999.999.999,99", "0,0001"}) {
        const int d = QString(t).section(',', 1).size();
        EXPECT_EQ(Formato_Numero(QString(t), d), t);
    }
}

TEST(FormatoNumero, Numbers)
{
    EXPECT_EQ(Formato_Numero(1234567.891), "1.234.567,89");
    EXPECT_EQ(Formato_Numero(1.005), "1,01");          // 15 significant digits first, then half up
    EXPECT_EQ(Formato_Numero(1.15 * 0.5), "0,58");     // 0.57499999... in binary
    EXPECT_EQ(Formato_Numero(0.1 + 0.2), "0,30");
    EXPECT_EQ(Formato_Numero(-0.001), "-0,00");
    EXPECT_EQ(Formato_Numero(0), "0,00");
    EXPECT_EQ(Formato_Numero(0, 0), "0");
    EXPECT_EQ(Formato_Numero(12345678LL, 0), "12.345.678");
    EXPECT_EQ(Formato_Numero(QStringList{"a", "b"}.size(), 0), "2");
    EXPECT_EQ(Formato_Numero(D("1.15") * D("0.5")), "0,58");
    EXPECT_EQ(Formato_Numero(D("0.3333"), 4), "0,3333");
    EXPECT_EQ(Formato_Numero(QVariant()), "");
    EXPECT_EQ(Formato_Numero(QVariant(QString())), "0,00");
    EXPECT_EQ(Formato_Numero(QVariant(2.5)), "2,50");
    EXPECT_EQ(Formato_Numero(QVariant(qint64(-7))), "-7,00");
    EXPECT_EQ(Formato_Numero(QVariant("1.234,5")), "1.234,50");
    EXPECT_EQ(Formato_Numero(QVariant::fromValue(D("-12.345"))), "-12,35");
    EXPECT_EQ(Formato_Numero(QVariant(true)), "0,00");
}

// A value formatted as a number gives the text its plain notation gives, and converts to the
// double its plain notation reads as: across signs, scales, carries, rounding on the first dropped
// digit, the thirteen-digit edge and mantissas beyond the doubles' exact range.
TEST(FormatoNumero, ANumberGivesTheTextOfItsPlainNotation)
{
    testsupport::DialogScript script;
    QList<Decimal> valores;
    for (const char* t : {"0", "-0.004", "-0.005", "0.005", "0.0049999", "1.005", "9.995", "-9.995", "999999.995",
                          "9999999999999.994", "12345.678901234567890123456", "-0.0000000000000000000000000001",
                          "123456789012.34567", "9007199254740991", "9007199254740993", "-9007199254740993",
                          "90071992547409.93", "1.5e-20", "0.1", "0.3333", "-1234567.891", "1e12",
                          "0.6666666666666666666666666667", "-0.1428571428571428571428571429",
                          "99999999999999999999999999999999999999", "-12345678901234567890.123456789012345678"})
        valores << *Decimal::parse(QString::fromLatin1(t));
    quint64 x = 88172645463325252ULL;  // a fixed sequence: the same values every run
    const auto siguiente = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (int i = 0; i < 3000; ++i) {
        const int escala = int(siguiente() % 24);
        const qint64 m = qint64(siguiente() % 10000000000000000ULL) / qint64(1 + siguiente() % 100000);
        valores << Decimal(i % 2 ? -m : m).movePoint(-escala);
    }
    for (const Decimal& v : valores) {
        const QString plano = v.toString();
        for (int d : {0, 1, 2, 4, 8})
            ASSERT_EQ(Formato_Numero(v, d), Formato_Numero(plano, d)) << plano.toStdString() << " d=" << d;
        ASSERT_EQ(v.toDouble(), plano.toDouble()) << plano.toStdString();
    }
    // Beyond thirteen integer digits both show the overflow box.
    EXPECT_EQ(script.beeps() % 2, 0);
}

TEST(FormatoNumero, OverflowBeyondThirteenDigits)
{
    testsupport::DialogScript script;
    EXPECT_EQ(Formato_Numero("12345678901234"), "0,00");
    EXPECT_EQ(Formato_Numero("-12345678901234", 4), "0,0000");
    EXPECT_EQ(Formato_Numero("9999999999999,995"), "0,00");  // the carry makes it 14 digits
    EXPECT_EQ(Formato_Numero(1e14), "0,00");
    EXPECT_EQ(Formato_Numero(D("-9999999999999.995")), "0,00");
    EXPECT_EQ(script.beeps(), 5);
    ASSERT_EQ(script.messages().size(), 5u);
    const ui::Message m = script.messages().front();
    EXPECT_EQ(m.text, "Overflow. Verifique longitud de los campos !");
    EXPECT_EQ(m.icon, ui::Icon::Warning);
    EXPECT_EQ(m.buttons, ui::Buttons::Ok);
    EXPECT_EQ(m.title, ui::kAppTitle);
    EXPECT_EQ(script.trace().front(), "beep");
}

// The plain formatter gives the same texts and reports the overflow to its caller instead of
// warning itself.
TEST(FormatoNumero, ThePlainFormatterReportsTheOverflowAndShowsNothing)
{
    testsupport::DialogScript script;
    struct Case {
        TextoNumero numero;
        const char* texto;
        bool desborde;
    } cases[] = {
        {Formatear_Numero("12345678901234"), "0,00", true},
        {Formatear_Numero("-12345678901234", 4), "0,0000", true},
        {Formatear_Numero("9999999999999,995"), "0,00", true},
        {Formatear_Numero(1e14), "0,00", true},
        {Formatear_Numero(D("12345678901234.5"), 0), "0", true},
        {Formatear_Numero(QVariant(qint64(99999999999999))), "0,00", true},
        {Formatear_Numero("9999999999999,99"), "9.999.999.999.999,99", false},
        {Formatear_Numero(QVariant()), "", false},
        {Formatear_Numero("abc"), "0,00", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.numero.texto, c.texto);
        EXPECT_EQ(c.numero.desborde, c.desborde) << c.texto;
    }
    EXPECT_EQ(script.beeps(), 0);
    EXPECT_TRUE(script.messages().empty());
}

TEST(ValorNumero, SumsStayExact)
{
    Decimal total;
    for (int i = 0; i < 1000; ++i) total += Valor_Numero("0,10");
    EXPECT_EQ(total, Decimal(100));
    EXPECT_EQ(Formato_Numero(Valor_Numero("1.234,56") + Valor_Numero("0,44")), "1.235,00");
}
