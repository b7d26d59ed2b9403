// The exact decimal type and Valor_Numero: plain code, tested without a window.

#include "base/numbers.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace {
Decimal D(const char* s) { return Decimal::parse(s).value(); }
}  // namespace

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
