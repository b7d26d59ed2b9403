// Amount texts: the exact decimal type, Formato_Numero and Valor_Numero.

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
    };
    for (const Case& c : cases) EXPECT_EQ(Formato_Numero(c.in, c.d), c.out) << c.in << " D=" << c.d;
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

// Sums and differences are exact across scales and sizes: each checked against the exact sum of
// the mantissas brought to one scale, read back from its text.
TEST(Decimal, SumsAcrossScalesAndSizes)
{
    quint64 x = 2463534242ULL;
    const auto siguiente = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    const auto texto = [](__int128 m, int escala) {
        const bool negativo = m < 0;
        unsigned __int128 u = negativo ? (unsigned __int128)(-m) : (unsigned __int128)m;
        QString digitos;
        do {
            digitos.prepend(QChar(char16_t(u'0' + int(u % 10))));
            u /= 10;
        } while (u != 0);
        while (digitos.size() <= escala) digitos.prepend(QLatin1Char('0'));
        if (escala > 0) digitos.insert(digitos.size() - escala, QLatin1Char('.'));
        return (negativo ? QStringLiteral("-") : QString()) + digitos;
    };
    for (int i = 0; i < 4000; ++i) {
        const int ea = int(siguiente() % 13), eb = int(siguiente() % 13);
        // Mantissas up to 18 digits, some grown to 24; scales up to 12 apart.
        __int128 ma = __int128(siguiente() % 1000000000000000000ULL), mb = __int128(siguiente() % 1000000000000000000ULL);
        if (i % 3 == 0) ma *= 1000000;
        if (i % 5 == 0) mb *= 1000000;
        if (i % 2) ma = -ma;
        if (i % 7 == 0) mb = -mb;
        const Decimal a = *Decimal::parse(texto(ma, ea)), b = *Decimal::parse(texto(mb, eb));
        const int e = qMax(ea, eb);
        __int128 pa = ma, pb = mb;
        for (int k = ea; k < e; ++k) pa *= 10;
        for (int k = eb; k < e; ++k) pb *= 10;
        ASSERT_EQ(a + b, *Decimal::parse(texto(pa + pb, e))) << texto(ma, ea).toStdString() << " + " << texto(mb, eb).toStdString();
        ASSERT_EQ(a - b, *Decimal::parse(texto(pa - pb, e))) << texto(ma, ea).toStdString() << " - " << texto(mb, eb).toStdString();
    }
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

TEST(ValorNumero, Texts)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.234.567,89", "1234567.89"}, {"-1.234,5", "-1234.5"}, {"1.5", "1.5"},   {"", "0"},
        {"abc", "0"},                   {"Exento", "0"},         {"--", "0"},      {" 12 ", "12"},
        {"0,0001", "0.0001"},           {",5", "0.5"},           {"12,", "12"},    {"1e3", "1000"},
        {"1.234.567", "1234567"},       {"9.999.999.999.999,99", "9999999999999.99"},
        {"5\t", "0"},                   {"\t5", "0"},            {"5\n", "0"},     {"5\u00a0", "0"},
        {"5,5\t", "0"},                 {"\t5,5", "0"},          {"1,5\r", "0"},   {"\n1.234,5", "0"},
        {"7.658.658\t", "0"},           {"2.5\n", "0"},          {" 5,5\t ", "0"}, {"-\t5,5", "0"},
        {"\t-5,5", "0"},                {"-5,5\r\n", "0"},
        {"999999999999999,99\u2003", "0"}, {"12,5\u0085", "0"},  {"12,5\u00a0", "0"}, {"\u20031,5", "0"},
        {"-\u00a012,5", "0"},           {"1,5\u2028", "0"},      {"1,5\v", "0"},   {"1,5\f", "0"},
        {"\u3000" "12", "0"},           {"- 12,5", "-12.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(Valor_Numero(c.in), D(c.out)) << c.in;
}

TEST(ValorNumero, SumsStayExact)
{
    Decimal total;
    for (int i = 0; i < 1000; ++i) total += Valor_Numero("0,10");
    EXPECT_EQ(total, Decimal(100));
    EXPECT_EQ(Formato_Numero(Valor_Numero("1.234,56") + Valor_Numero("0,44")), "1.235,00");
}

TEST(Decimal, Arithmetic)
{
    EXPECT_EQ((D("1.1") + D("2.2")).toString(), "3.3");
    EXPECT_EQ((D("1") - D("0.001")).toString(), "0.999");
    EXPECT_EQ((D("-2.5") * D("4")).toString(), "-10");
    EXPECT_EQ((D("1") / D("4")).toString(), "0.25");
    EXPECT_EQ((D("2") / D("3")).toString(), "0.6666666666666666666666666667");
    EXPECT_EQ((D("100") / D("0.25")).toString(), "400");
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_LT(D("-1"), D("0.5"));
    EXPECT_GT(D("10"), D("9.99"));
    EXPECT_EQ(D("2.345").roundHalfUp(2).toString(), "2.35");
    EXPECT_EQ(D("-2.345").roundHalfUp(2).toString(), "-2.35");
    EXPECT_EQ(D("2.345").roundHalfEven(2).toString(), "2.34");
    EXPECT_EQ(D("2.349").truncate(2).toString(), "2.34");
    EXPECT_EQ(D("12.34").movePoint(-2).toString(), "0.1234");
    EXPECT_EQ(D("12.34").movePoint(3).toString(), "12340");
    EXPECT_EQ(Decimal::fromDouble(1.15 * 0.5).toString(), "0.575");
    EXPECT_EQ(Decimal::fromDouble(-1234567.891).toString(), "-1234567.891");
    EXPECT_EQ(Decimal::fromDouble(1e20).toString(), "100000000000000000000");
    // Fifteen significant digits, whichever way the point moves.
    for (const auto& [v, texto] : std::initializer_list<std::pair<double, const char*>>{
             {0.1, "0.1"}, {-0.0417f, "-0.0417000018060207"}, {123456789012345.0, "123456789012345"},
             {1234567890123456.0, "1234567890123460"}, {1.5e-14, "0.000000000000015"}, {1.5e-20, "0.000000000000000000015"},
             {2.0 / 3.0, "0.666666666666667"}, {1e-14, "0.00000000000001"}})
        EXPECT_EQ(Decimal::fromDouble(v).toString(), texto) << v;
    EXPECT_DOUBLE_EQ(D("1234.56").toDouble(), 1234.56);
    EXPECT_EQ(D("-12.9").toLongLong(), -12);
    EXPECT_FALSE(Decimal::parse("1,5").has_value());
    EXPECT_FALSE(Decimal::parse("").has_value());
    EXPECT_EQ(Decimal::fromVariant(QVariant(2.5)), D("2.5"));
    EXPECT_EQ(Decimal::fromVariant(QVariant("1.234,5")), D("1234.5"));
    EXPECT_EQ(Decimal::fromVariant(QVariant()), Decimal());
    EXPECT_DOUBLE_EQ(QVariant::fromValue(D("-12.25")).toDouble(), -12.25);
    EXPECT_EQ(QVariant::fromValue(D("-12.25")).toString(), "-12.25");
    EXPECT_THROW(D("1") / Decimal(), std::domain_error);
    EXPECT_THROW(D("99999999999999999999999999999999999999") + D("1"), std::overflow_error);
}
