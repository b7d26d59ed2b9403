// The exact decimal type and Valor_Numero: plain code, tested without a window.

#include "base/numbers.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace {
// Reads point-decimal text and unwraps the optional. Text that parse refuses makes value() throw
// std::bad_optional_access, so only valid literals are passed here.
Decimal D(const char* s) { return Decimal::parse(s).value(); }
}  // namespace

// Sums and differences are exact across scales and sizes: each checked against the exact sum of
// the mantissas brought to one scale, read back from its text.
TEST(Decimal, SumsAcrossScalesAndSizes)
{
    // A fixed nonzero seed makes the 4000 cases the same on every run, so a failure reproduces.
    // The xorshift steps below never turn a nonzero state into zero.
    quint64 x = 2463534242ULL;
    const auto siguiente = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    // Writes a mantissa and scale as exact decimal text without going through Decimal. For
    // example, m = -5 with escala = 3 gives digits "5", padded to "0005", then "0.005" once the
    // point goes in, then "-0.005".
    const auto texto = [](__int128 m, int escala) {
        const bool negativo = m < 0;
        // Works on the magnitude unsigned, so the digit loop only sees non-negative values. The
        // do-while yields "0" for zero.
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
        // Both mantissas are brought to the larger scale before adding. For example, 1.5 (15 at
        // scale 1) and 0.25 (25 at scale 2) become 150 and 25 at scale 2; the sum 175 is written
        // "1.75".
        const int e = qMax(ea, eb);
        __int128 pa = ma, pb = mb;
        for (int k = ea; k < e; ++k) pa *= 10;
        for (int k = eb; k < e; ++k) pb *= 10;
        // The expected value is compared as a Decimal, so trailing zeros left by the scaling do
        // not matter.
        ASSERT_EQ(a + b, *Decimal::parse(texto(pa + pb, e))) << texto(ma, ea).toStdString() << " + " << texto(mb, eb).toStdString();
        ASSERT_EQ(a - b, *Decimal::parse(texto(pa - pb, e))) << texto(ma, ea).toStdString() << " - " << texto(mb, eb).toStdString();
    }
}

// Points group thousands and the comma is the decimal mark; a lone point is also read as decimal,
// and "1e3" reads as 1000. Plain spaces are trimmed, and a space after a minus is allowed.
// Unreadable text gives zero, as does a tab, line break, no-break space or other Unicode space
// anywhere in the text.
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
    // Division keeps 28 decimals, rounded: the 29th digit, 6, turns the last kept 6 into 7.
    EXPECT_EQ((D("2") / D("3")).toString(), "0.6666666666666666666666666667");
    EXPECT_EQ((D("100") / D("0.25")).toString(), "400");
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_LT(D("-1"), D("0.5"));
    EXPECT_GT(D("10"), D("9.99"));
    // Half up rounds a 5 away from zero for both signs. Half even goes to the even neighbour,
    // giving 4.
    EXPECT_EQ(D("2.345").roundHalfUp(2).toString(), "2.35");
    EXPECT_EQ(D("-2.345").roundHalfUp(2).toString(), "-2.35");
    EXPECT_EQ(D("2.345").roundHalfEven(2).toString(), "2.34");
    EXPECT_EQ(D("2.349").truncate(2).toString(), "2.34");
    EXPECT_EQ(D("12.34").movePoint(-2).toString(), "0.1234");
    EXPECT_EQ(D("12.34").movePoint(3).toString(), "12340");
    // 0.575 cannot be exact as a double. fromDouble keeps fifteen significant digits, so the
    // binary tail is dropped.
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
    // toLongLong drops the fraction toward zero: -12.9 gives -12.
    EXPECT_EQ(D("-12.9").toLongLong(), -12);
    // parse takes only the point form and refuses empty text, unlike Valor_Numero. fromVariant of
    // text reads "1.234,5" in the local form.
    EXPECT_FALSE(Decimal::parse("1,5").has_value());
    EXPECT_FALSE(Decimal::parse("").has_value());
    EXPECT_EQ(Decimal::fromVariant(QVariant(2.5)), D("2.5"));
    EXPECT_EQ(Decimal::fromVariant(QVariant("1.234,5")), D("1234.5"));
    EXPECT_EQ(Decimal::fromVariant(QVariant()), Decimal());
    EXPECT_DOUBLE_EQ(QVariant::fromValue(D("-12.25")).toDouble(), -12.25);
    EXPECT_EQ(QVariant::fromValue(D("-12.25")).toString(), "-12.25");
    // Division by zero throws domain_error, and a sum past 38 digits throws overflow_error.
    EXPECT_THROW(D("1") / Decimal(), std::domain_error);
    EXPECT_THROW(D("99999999999999999999999999999999999999") + D("1"), std::overflow_error);
}

// Quotients keep at least 28 decimals and 28 significant digits, whatever the divisor's size
// (38-digit divisors included) and however small the quotient; half up on the first dropped digit.
// The expected digits were computed exactly, apart from this code.
TEST(Decimal, QuotientsForEveryDivisor)
{
    const struct {
        const char *a, *b, *q;
    } casos[] = {
        {"-6475998.6395", "850705917.3023461586584365185794205286", "-0.007612499816665069607883383224"},
        {"4", "7530191077914305670070544795.5697433784", "0.0000000000000000000000000005311950199685916125829910893"},
        {"2744716.1134", "190325349.0092398665731005951092906705", "0.01442117998305496458661375173"},
        {"-7", "-5813839672053658247162522407.3016264888", "0.000000000000000000000000001204023570455176839225884557"},
        {"60359086711997562374255981642670884607", "-47761270795324691136045758690891692455", "-1.2637663468097264358690926096"},
        {"4275638669982649974630844156.1041637797", "-68741993459114762699608583202797.11794", "-0.00006219835147093376531498349234"},
        {"495557515582428125.48", "356640789628614781240435607164079181.83", "0.000000000000000001389514407755975523085902563"},
        {"28260761710.07", "-2276561791814.61", "-0.01241379074869907711554060989"},
        {"0.04", "-6015203463725.21", "-0.000000000000006649816625691998888397685025"},
        {"-0.0000000000000000000000099859", "34557389449489459927903532381151807779", "-0.0000000000000000000000000000000000000000000000000000000000002889656932736719950898185178"},
        {"-0.0000000000000000000000000006", "53253102343975297690694137272690080895", "-0.00000000000000000000000000000000000000000000000000000000000000001126694922155798149464905801"},
        {"3835091406.4648403985384225726620367940", "-3505495338707103512344023383713559952", "-0.000000000000000000000000001094022680366563682095874623"},
        {"-493", "6205435", "-0.000079446485218199852226314513"},
        {"4467744720929206556275.006", "2.361528278787720078", "1891887029708872771611.8182443605963658"},
        {"1", "30", "0.03333333333333333333333333333"},
        {"2", "3", "0.6666666666666666666666666667"},
        {"0.0000000000000000000000000001", "99999999999999999999999999999999999999", "0.000000000000000000000000000000000000000000000000000000000000000001"},
        {"10000000000000000000000000000000000000", "3", "3333333333333333333333333333333333333.3"},
        {"1", "0.0003", "3333.3333333333333333333333333333"},
    };
    for (const auto& c : casos) {
        // Compared as text, so the number of digits kept is checked as well as the value.
        EXPECT_EQ((D(c.a) / D(c.b)).toString(), c.q) << c.a << " / " << c.b;
        // The quotient of the negated dividend is the negated quotient.
        EXPECT_EQ(-D(c.a) / D(c.b), -D(c.q)) << c.a << " / " << c.b;
    }
}

// Sums and comparisons of values whose last places lie more than 38 places apart (a small
// quotient and an amount): rounded to 38 digits as the exact sum is.
TEST(Decimal, SumsOfFarApartScales)
{
    // Each b has its last place more than 38 places below a's first. In the second case the exact
    // 1 + b keeps 38 digits, 37 of them decimals. The part dropped is just over half a unit of the
    // last kept place, so the sum rounds up to end in 1.
    const struct {
        const char *a, *b, *suma, *resta;
    } casos[] = {
        {"1", "0.000000000000000000000000000000000000005000000000000000000001", "1",
         "0.99999999999999999999999999999999999999"},
        {"1", "0.000000000000000000000000000000000000050000000000000000000001", "1.0000000000000000000000000000000000001",
         "0.99999999999999999999999999999999999995"},
        {"-12345.678", "0.0000000000000000000000000000000000000000000000000000000000000000000007", "-12345.678",
         "-12345.678"},
        {"0.0000000000000000000000000001", "0.00000000000000000000000000000000000000000000000000000000000000000123",
         "0.0000000000000000000000000001", "0.000000000000000000000000000099999999999999999999999999999999999999"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.b);
        EXPECT_EQ((D(c.a) + D(c.b)).toString(), c.suma);
        EXPECT_EQ((D(c.b) + D(c.a)).toString(), c.suma);
        EXPECT_EQ((D(c.a) - D(c.b)).toString(), c.resta);
        EXPECT_EQ((D(c.b) - D(c.a)).toString(), (-D(c.resta)).toString());
        EXPECT_EQ(D(c.b) + Decimal(), D(c.b));
        // b is positive and tiny against a, so ordering follows a's sign alone. The rounding that
        // makes a + b print as a never makes b compare equal to zero.
        EXPECT_EQ(D(c.a) <=> D(c.b), D(c.a).sign() <=> 0);
        EXPECT_EQ(D(c.b) <=> D(c.a), 0 <=> D(c.a).sign());
        EXPECT_GT(D(c.b), Decimal());
        EXPECT_LT(-D(c.b), Decimal());
    }
    // A quotient far below the unit: no decimals kept, no whole part, its amount text zero.
    const Decimal chico = D("-0.0000000000000000000000000006") / D("53253102343975297690694137272690080895");
    EXPECT_TRUE(chico.roundHalfUp(2).isZero());
    EXPECT_TRUE(chico.truncate(28).isZero());
    EXPECT_EQ(chico.toLongLong(), 0);
    // The sign survives where the value rounds to zero. The amount text uses a comma as the
    // decimal mark, with the four decimals asked for.
    EXPECT_EQ(Formatear_Numero(chico, 4).texto, "-0,0000");
    EXPECT_DOUBLE_EQ(chico.toDouble(), -1.126694922155798149464905801e-65);
    // Parsing toString gives the same value back, so toString writes every digit the quotient
    // keeps.
    EXPECT_EQ(Decimal::parse(chico.toString()), chico);
}
