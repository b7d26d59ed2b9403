#include "base/numbers.h"

#include "base/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr int kMaxDigits = 38;
// Decimals a value may hold: enough for 28 significant digits of any quotient of values with up
// to 28 decimals (10^-28 / 10^38 = 10^-66).
constexpr int kMaxScale = 93;
// Significant digits a quotient carries, and decimals it carries at least.
constexpr int kDigitosCociente = 28;

u128 pow10u(int k)
{
    u128 p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
}

const u128 kLimit = pow10u(kMaxDigits);  // mantissas stay below 10^38

// A 256-bit magnitude for intermediate results.
struct U256 {
    u128 hi = 0, lo = 0;
};

U256 mul(u128 a, u128 b)
{
    const u128 mask = ~u128(0) >> 64;
    const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    U256 r;
    r.lo = (p00 & mask) | (mid << 64);
    r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    return r;
}

U256 add(const U256& a, const U256& b)
{
    U256 r;
    r.lo = a.lo + b.lo;
    r.hi = a.hi + b.hi + (r.lo < a.lo ? 1 : 0);
    return r;
}

U256 mul10(const U256& a)
{
    U256 r = mul(a.lo, 10);
    r.hi += a.hi * 10;
    return r;
}

bool less(const U256& a, const U256& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }

U256 sub(const U256& a, const U256& b)  // a >= b
{
    U256 r;
    r.lo = a.lo - b.lo;
    r.hi = a.hi - b.hi - (a.lo < b.lo ? 1 : 0);
    return r;
}

int divmod10(U256& a)
{
    const u128 mask = ~u128(0) >> 64;
    u128 limbs[4] = {a.hi >> 64, a.hi & mask, a.lo >> 64, a.lo & mask};
    u128 rem = 0;
    for (auto& l : limbs) {
        const u128 cur = (rem << 64) | l;
        l = cur / 10;
        rem = cur % 10;
    }
    a.hi = (limbs[0] << 64) | limbs[1];
    a.lo = (limbs[2] << 64) | limbs[3];
    return int(rem);
}

u128 magnitude(i128 m) { return m < 0 ? u128(-m) : u128(m); }

// The decimal digits of `mag` written backwards ending at `fin`; returns where they begin. The
// magnitude is cut into 19-digit pieces so that most divisions are 64-bit ones.
char* digitos(u128 mag, char* fin)
{
    constexpr quint64 kTrozo = 10000000000000000000ULL;  // 10^19
    char* p = fin;
    while (mag > u128(~quint64(0))) {
        quint64 trozo = quint64(mag % kTrozo);
        mag /= kTrozo;
        for (int i = 0; i < 19; ++i, trozo /= 10) *--p = char('0' + int(trozo % 10));
    }
    quint64 m = quint64(mag);
    do {
        *--p = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0);
    return p;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A Decimal inside a QVariant converts to double and to its plain text (toDouble(), toString()).
const bool kConvertersRegistered = [] {
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
    return true;
}();

}  // namespace

struct DecimalOps {
    // A Decimal from a magnitude, dropping decimals (half up) while it has more than 38 digits or
    // more than 28 decimals.
    static Decimal make(U256 mag, int scale, bool negative)
    {
        for (;;) {
            int last = -1;
            while (mag.hi != 0 || mag.lo >= kLimit || scale > kMaxScale) {
                if (scale == 0) throw std::overflow_error("Decimal overflow");
                last = divmod10(mag);
                --scale;
            }
            if (last >= 5) {
                mag = add(mag, U256{0, 1});
                if (mag.hi != 0 || mag.lo >= kLimit) continue;  // 99..9 + 1: one digit more to drop
            }
            break;
        }
        const i128 m = i128(mag.lo);
        return Decimal(negative ? -m : m, scale);
    }
    static Decimal make(u128 mag, int scale, bool negative) { return make(U256{0, mag}, scale, negative); }

    static U256 scaledMag(const Decimal& d, int scale) { return mul(magnitude(d.m_), pow10u(scale - d.scale_)); }

    static Decimal addSigned(const Decimal& a, const Decimal& b)
    {
        // Mantissas well inside the limit, brought to the larger scale, add in place: the sum
        // stays below 10^38 and needs no rounding.
        constexpr i128 kHolgado = i128(1) << 100;  // below 10^31
        if (a.m_ < kHolgado && a.m_ > -kHolgado && b.m_ < kHolgado && b.m_ > -kHolgado) {
            const int diferencia = a.scale_ - b.scale_;
            if (diferencia == 0) return Decimal(a.m_ + b.m_, a.scale_);
            if (diferencia > 0 && diferencia <= 6) return Decimal(a.m_ + b.m_ * i128(pow10u(diferencia)), a.scale_);
            if (diferencia < 0 && diferencia >= -6) return Decimal(a.m_ * i128(pow10u(-diferencia)) + b.m_, b.scale_);
        }
        if (qAbs(a.scale_ - b.scale_) > kMaxDigits) {
            if (a.m_ == 0) return b;
            if (b.m_ == 0) return a;
            return addFar(a.scale_ < b.scale_ ? a : b, a.scale_ < b.scale_ ? b : a);
        }
        const int s = qMax(a.scale_, b.scale_);
        const U256 ma = scaledMag(a, s), mb = scaledMag(b, s);
        const bool na = a.m_ < 0, nb = b.m_ < 0;
        if (na == nb) return make(add(ma, mb), s, na);
        if (less(ma, mb)) return make(sub(mb, ma), s, nb);
        return make(sub(ma, mb), s, na);
    }

    // The sum of a value and one whose last place lies more than 38 places further right (both
    // not zero): all of the finer one lies below the coarser's last place, and the sum has more
    // than 38 digits. The finer one is brought to 39 places below the coarser's last place, its
    // cut digits counted so that the magnitude is the exact sum's cut (floor); make's half-up
    // rounding of that floor, which always drops a digit here, is the exact sum's rounding.
    static Decimal addFar(const Decimal& gruesa, const Decimal& fina)
    {
        const int s = gruesa.scale_ + kMaxDigits + 1;
        const U256 mg = mul10(mul(magnitude(gruesa.m_), pow10u(kMaxDigits)));
        const int bajar = fina.scale_ - s;  // >= 0
        const u128 mf = magnitude(fina.m_);
        u128 cortada = bajar > kMaxDigits ? 0 : mf / pow10u(bajar);
        const bool resto = bajar > kMaxDigits ? mf != 0 : mf % pow10u(bajar) != 0;
        const bool ng = gruesa.m_ < 0, nf = fina.m_ < 0;
        if (ng == nf) return make(add(mg, U256{0, cortada}), s, ng);
        // The finer one is below a tenth of the coarser's last place: the difference keeps the
        // coarser one's sign, and its floor subtracts the finer one's ceiling.
        if (resto) ++cortada;
        return make(sub(mg, U256{0, cortada}), s, ng);
    }

    static Decimal round(const Decimal& d, int decimals, int mode)  // 0 half up, 1 half even, 2 cut
    {
        decimals = qBound(0, decimals, kMaxScale);
        if (d.scale_ <= decimals) return d;
        // All of the mantissa lies below half of the place kept.
        if (d.scale_ - decimals > kMaxDigits) return Decimal(0, decimals);
        const u128 div = pow10u(d.scale_ - decimals);
        const u128 mag = magnitude(d.m_);
        u128 q = mag / div;
        const u128 r = mag % div;
        const u128 half = div / 2;
        if (mode == 0 && r >= half) ++q;
        else if (mode == 1 && (r > half || (r == half && (q & 1)))) ++q;
        const i128 m = i128(q);
        return Decimal(d.m_ < 0 ? -m : m, decimals);
    }

    // "-1.234.567,89" from the whole part, the `d` decimal digits of `frac` and the sign; 64-bit
    // parts where they fit, 128-bit ones otherwise.
    template <class U>
    static QString Texto_Partes(bool negativo, U whole, U frac, int d)
    {
        char16_t buf[40];
        char16_t* end = buf + sizeof buf / sizeof buf[0];
        char16_t* p = end;
        for (int i = 0; i < d; ++i, frac /= 10) *--p = char16_t(u'0' + int(frac % 10));
        if (d > 0) *--p = u',';
        int n = 0;
        do {
            if (n > 0 && n % 3 == 0) *--p = u'.';
            *--p = char16_t(u'0' + int(whole % 10));
            whole /= 10;
            ++n;
        } while (whole != 0);
        if (negativo) *--p = u'-';
        return QString(reinterpret_cast<const QChar*>(p), end - p);
    }

    // The amount text of `v` with `d` decimals, made straight from the mantissa: the same text
    // formatText gives for v.toString(). Empty when it does not apply (more than 18 decimals, a
    // value that does not fit, more than 13 integer digits: formatText handles those).
    static QString formato(const Decimal& v, int d)
    {
        if (d > 18) return QString();
        const u128 mag = magnitude(v.m_);
        // The usual amount fits in 64 bits, where division is cheap.
        static constexpr quint64 kPot[19] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                                            100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL,
                                            1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
                                            1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
                                            1000000000000000000ULL};
        if (mag < kPot[18] && v.scale_ <= 18 && (v.scale_ >= d || mag < kPot[18 - (d - v.scale_)])) {
            quint64 q64 = quint64(mag);
            if (v.scale_ > d) {
                const quint64 div = kPot[v.scale_ - d];
                const quint64 r = q64 % div;
                q64 /= div;
                if (r >= div / 2) ++q64;
            } else {
                q64 *= kPot[d - v.scale_];
            }
            const quint64 unit = kPot[d];
            quint64 whole = q64 / unit, frac = q64 % unit;
            if (whole >= kPot[kCifrasEnteras]) return QString();
            // The texts made last, by what they show: a form's amounts repeat (zeros, rates, a
            // taxpayer's figures month after month), and a text shared is no new allocation.
            struct Hecho {
                quint64 q = 0;
                int d = -1;
                bool negativo = false;
                QString texto;
            };
            thread_local std::array<Hecho, 256> hechos;
            const bool negativo = v.m_ < 0;
            Hecho& h = hechos[((q64 * 0x9E3779B97F4A7C15ull) >> 56) ^ quint64(d) ^ (negativo ? 0x80u : 0u)];
            if (h.q != q64 || h.d != d || h.negativo != negativo) h = {q64, d, negativo, Texto_Partes(negativo, whole, frac, d)};
            return h.texto;
        }
        if (v.scale_ - d > kMaxDigits) return QString();
        u128 q;
        if (v.scale_ > d) {
            const u128 div = pow10u(v.scale_ - d);
            q = mag / div;
            // Half up on the first dropped digit: the rest at or past half of the divisor.
            if (mag % div >= div / 2) ++q;
        } else {
            const u128 up = pow10u(d - v.scale_);
            if (mag > kLimit / up) return QString();
            q = mag * up;
        }
        const u128 unit = pow10u(d);
        u128 whole = q / unit, frac = q % unit;
        if (whole >= pow10u(kCifrasEnteras)) return QString();
        return Texto_Partes(v.m_ < 0, whole, frac, d);
    }

    // The double nearest the value. A mantissa below 2^53 with at most 22 decimals is exactly a
    // double, and so is the power of ten: their quotient, rounded once, is the double nearest the
    // value, as reading its text gives it.
    static std::optional<double> doble(const Decimal& v)
    {
        constexpr i128 kExacto = i128(1) << 53;
        if (v.scale_ > 22 || v.m_ >= kExacto || v.m_ <= -kExacto) return std::nullopt;
        static constexpr double kPotencias[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        return double(static_cast<long long>(v.m_)) / kPotencias[v.scale_];
    }

    static std::strong_ordering compare(const Decimal& a, const Decimal& b)
    {
        if (a.sign() != b.sign()) return a.sign() <=> b.sign();
        if (a.sign() == 0) return std::strong_ordering::equal;
        if (qAbs(a.scale_ - b.scale_) > kMaxDigits) {
            // The one with the finer last place lies below a tenth of the other's last place.
            const std::strong_ordering mag = a.scale_ < b.scale_ ? std::strong_ordering::greater : std::strong_ordering::less;
            return a.sign() < 0 ? 0 <=> mag : mag;
        }
        const int s = qMax(a.scale_, b.scale_);
        const U256 ma = scaledMag(a, s), mb = scaledMag(b, s);
        std::strong_ordering mag = less(ma, mb) ? std::strong_ordering::less
                                   : less(mb, ma) ? std::strong_ordering::greater
                                                  : std::strong_ordering::equal;
        if (a.sign() < 0) return 0 <=> mag;
        return mag;
    }

    // Digits (no sign), count of them behind the point, and a power-of-ten exponent.
    static std::optional<Decimal> fromDigits(QString digits, int fractionDigits, long exponent, bool negative)
    {
        int lead = 0;
        while (lead < digits.size() - 1 && digits[lead] == QLatin1Char('0')) ++lead;
        digits = digits.mid(lead);
        long scale = long(fractionDigits) - exponent;
        // Keep at most 38 significant digits (half up on the first dropped one).
        bool roundUp = false;
        if (digits.size() > kMaxDigits) {
            const int drop = int(digits.size()) - kMaxDigits;
            roundUp = digits[kMaxDigits] >= QLatin1Char('5');
            digits.truncate(kMaxDigits);
            scale -= drop;
        }
        u128 mag = 0;
        for (QChar c : digits) mag = mag * 10 + u128(c.unicode() - '0');
        if (roundUp) ++mag;
        if (scale < 0) {
            if (scale < -kMaxDigits) return mag == 0 ? std::optional<Decimal>(Decimal()) : std::nullopt;
            U256 big = mul(mag, pow10u(int(-scale)));
            if (big.hi != 0 || big.lo >= kLimit) return std::nullopt;
            return make(big, 0, negative);
        }
        if (scale > kMaxScale + kMaxDigits) return Decimal();
        U256 big{0, mag};
        int s = int(scale);
        // Drop the decimals beyond the most a value holds (half up on the first dropped one).
        int last = -1;
        while (s > kMaxScale) {
            last = divmod10(big);
            --s;
        }
        if (last >= 5) big = add(big, U256{0, 1});
        try {
            return make(big, s, negative);
        } catch (const std::overflow_error&) {
            return std::nullopt;
        }
    }
};

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v)) throw std::overflow_error("Decimal overflow");
    if (v == 0.0) return Decimal();
    // 15 significant digits, correctly rounded, always with "." whatever the C locale says (on
    // Unix the application object takes the user's locale, where printf may write ",").
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    // "[-]d.ddddddddddddddde±x": the fifteen digits as the mantissa, the point moved by the
    // exponent, when that leaves no more decimals than a value holds and no integer zeros to add.
    {
        const char* p = buf;
        const bool negativo = *p == '-';
        if (negativo) ++p;
        qint64 m = *p++ - '0';
        if (*p == '.') ++p;
        while (*p >= '0' && *p <= '9') m = m * 10 + (*p++ - '0');
        int exp = 0;
        if (*p == 'e' && std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exp).ec == std::errc()) {
            const int escala = 14 - exp;
            if (escala >= 0 && escala <= kMaxScale) {
                Decimal r(negativo ? -i128(m) : i128(m), escala);
                while (r.scale_ > 0 && r.m_ % 10 == 0) {
                    r.m_ /= 10;
                    --r.scale_;
                }
                return r;
            }
        }
    }
    const QString s = QString::fromLatin1(buf, res.ptr - buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    QString mant = s.left(e);
    const long exp = s.mid(e + 1).toLong();
    const bool negative = mant.startsWith(QLatin1Char('-'));
    if (negative) mant.remove(0, 1);
    mant.remove(QLatin1Char('.'));
    auto d = DecimalOps::fromDigits(mant, 14, exp, negative);
    if (!d) throw std::overflow_error("Decimal overflow");
    // No trailing fraction zeros: 0.575, not 0.57500000000000.
    Decimal r = *d;
    while (r.scale_ > 0 && r.m_ % 10 == 0) {
        r.m_ /= 10;
        --r.scale_;
    }
    return r;
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
    QString digits;
    int frac = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (isDigit(text[i])) {
            digits += text[i];
            if (point) ++frac;
        } else if (text[i] == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty()) return std::nullopt;
    long exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNeg = false;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) expNeg = text[i++] == QLatin1Char('-');
        const qsizetype start = i;
        while (i < n && isDigit(text[i])) {
            if (exponent < 100000) exponent = exponent * 10 + (text[i].unicode() - '0');
            ++i;
        }
        if (i == start) return std::nullopt;
        if (expNeg) exponent = -exponent;
    }
    if (i != n) return std::nullopt;
    return DecimalOps::fromDigits(digits, frac, exponent, negative);
}

Decimal Decimal::fromVariant(const QVariant& v)
{
    if (v.isNull()) return Decimal();
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::LongLong:
    case QMetaType::Long: return Decimal(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return *parse(QString::number(v.toULongLong()));
    case QMetaType::QString: return Valor_Numero(v.toString());
    default: return Decimal();
    }
}

QString Decimal::toString() const
{
    // At most 39 digits, or the scale's decimals and a zero before the point; the sign and the
    // point.
    char buf[kMaxScale + 8];
    char* const fin = buf + sizeof buf;
    char* p = digitos(magnitude(m_), fin);
    if (scale_ <= 0) {
        if (m_ < 0) *--p = '-';
        return QString::fromLatin1(p, fin - p);
    }
    while (fin - p <= scale_) *--p = '0';
    char* const punto = fin - scale_;
    char* finFraccion = fin;
    while (finFraccion > punto && finFraccion[-1] == '0') --finFraccion;
    // The whole part moves one place to the left to make room for the point.
    if (m_ < 0) *--p = '-';
    if (finFraccion == punto) return QString::fromLatin1(p, punto - p);
    std::memmove(p - 1, p, size_t(punto - p));
    punto[-1] = '.';
    --p;
    return QString::fromLatin1(p, finFraccion - p);
}

double Decimal::toDouble() const
{
    if (const auto d = DecimalOps::doble(*this)) return *d;
    // The digits followed by the scale as a negative exponent, read correctly rounded as the
    // plain text of the value would be.
    char buf[64];
    char* const exponente = buf + 48;
    const int n = std::snprintf(exponente, size_t(buf + sizeof buf - exponente), "e-%d", scale_);
    char* p = digitos(magnitude(m_), exponente);
    if (m_ < 0) *--p = '-';
    double v = 0;
    const auto r = std::from_chars(p, exponente + n, v);
    if (r.ec != std::errc() || r.ptr != exponente + n) return toString().toDouble();
    return v;
}

long long Decimal::toLongLong() const
{
    if (scale_ > kMaxDigits) return 0;  // the mantissa lies below the unit
    return (long long)(m_ / i128(pow10u(scale_)));
}

Decimal Decimal::abs() const { return Decimal(m_ < 0 ? -m_ : m_, scale_); }

Decimal Decimal::roundHalfUp(int decimals) const { return DecimalOps::round(*this, decimals, 0); }
Decimal Decimal::roundHalfEven(int decimals) const { return DecimalOps::round(*this, decimals, 1); }
Decimal Decimal::truncate(int decimals) const { return DecimalOps::round(*this, decimals, 2); }

Decimal Decimal::movePoint(int places) const
{
    if (places <= 0) return DecimalOps::make(magnitude(m_), scale_ - places, m_ < 0);
    if (scale_ >= places) return Decimal(m_, scale_ - places);
    const int up = places - scale_;
    if (up > kMaxDigits) {
        if (m_ == 0) return Decimal();
        throw std::overflow_error("Decimal overflow");
    }
    return DecimalOps::make(mul(magnitude(m_), pow10u(up)), 0, m_ < 0);
}

Decimal Decimal::operator-() const { return Decimal(-m_, scale_); }

Decimal operator+(const Decimal& a, const Decimal& b) { return DecimalOps::addSigned(a, b); }
Decimal operator-(const Decimal& a, const Decimal& b) { return DecimalOps::addSigned(a, -b); }

Decimal operator*(const Decimal& a, const Decimal& b)
{
    return DecimalOps::make(mul(magnitude(a.m_), magnitude(b.m_)), a.scale_ + b.scale_, (a.m_ < 0) != (b.m_ < 0));
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (b.m_ == 0) throw std::domain_error("Division by zero");
    const u128 n = magnitude(a.m_), d = magnitude(b.m_);
    const int sa = a.scale_, sb = b.scale_;
    // Long division, one digit behind the point at a time, until the quotient holds at least 28
    // decimals and 28 significant digits (38 digits at most, kMaxScale decimals at most) or
    // nothing remains; half up on the remainder.
    u128 q = n / d, r = n % d;
    int t = 0;  // digits generated behind the point
    static const u128 kTope = kLimit / 10;
    static const u128 kCorto = pow10u(kDigitosCociente - 1);  // fewer than 28 digits
    const auto falta = [&] {
        const int escala = t + sa - sb;
        return q < kTope && escala < kMaxScale && (escala < kDigitosCociente || q < kCorto);
    };
    if (d < (u128(1) << 59)) {
        // The usual divisor: the remainder stays below it, so ten times it fits in 64 bits and
        // each digit takes one 64-bit division instead of two 128-bit ones.
        const quint64 d64 = quint64(d);
        quint64 r64 = quint64(r);
        while (r64 != 0 && falta()) {
            r64 *= 10;
            q = q * 10 + r64 / d64;
            r64 %= d64;
            ++t;
        }
        r = r64;
    } else if (d <= ~u128(0) / 10) {
        while (r != 0 && falta()) {
            r *= 10;
            q = q * 10 + r / d;
            r %= d;
            ++t;
        }
    } else {
        // A divisor of 38 digits: ten times the remainder needs more than 128 bits.
        const U256 divisor{0, d};
        while (r != 0 && falta()) {
            U256 x = mul(r, 10);
            int digito = 0;
            while (!less(x, divisor)) {
                x = sub(x, divisor);
                ++digito;
            }
            q = q * 10 + u128(digito);
            r = x.lo;
            ++t;
        }
    }
    if (r != 0 && r >= d - r) ++q;
    const bool negative = (a.m_ < 0) != (b.m_ < 0);
    const int scale = t + sa - sb;
    if (scale >= 0) return DecimalOps::make(q, scale, negative);
    return DecimalOps::make(q, 0, negative).movePoint(-scale);
}

bool operator==(const Decimal& a, const Decimal& b) { return DecimalOps::compare(a, b) == 0; }
std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return DecimalOps::compare(a, b); }

// ---------------------------------------------------------------------------------------------
// Amount texts

namespace {

QString trimBlanks(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

QString zeroText(int decimales) { return decimales > 0 ? QStringLiteral("0,") + QString(decimales, QLatin1Char('0')) : QStringLiteral("0"); }

bool plainDigits(const QString& s)
{
    for (QChar c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Adds one to a text of digits ("999" gives "1000").
QString increment(QString digits)
{
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(char16_t(digits[i].unicode() + 1));
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

// The formatting once the value is a trimmed text; `numero` tells a value that was a number
// (already in plain notation) from a text.
TextoNumero formatText(QString t, int d, bool numero)
{
    d = qMax(d, 0);
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    if (!numero) {
        const qsizetype comma = t.indexOf(QLatin1Char(','));
        if (comma < 0) {
            if (!isNumeric(t)) return {zeroText(d)};
        } else {
            const QString before = t.left(comma), after = t.mid(comma + 1);
            if (!trimBlanks(before).isEmpty() && !isNumeric(before)) return {zeroText(d)};
            if (!trimBlanks(after).isEmpty() && !isNumeric(after)) return {zeroText(d)};
        }
    }
    if (t.startsWith(QLatin1Char(',')) || t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
    if (t.contains(QLatin1Char(','))) {
        t = Reemplazar(t, QStringLiteral("."), QString());
        t = Reemplazar(t, QStringLiteral(","), QStringLiteral("."));
    } else if (t.count(QLatin1Char('.')) > 1) {
        // Several points and no comma can only be thousands marks.
        t = Reemplazar(t, QStringLiteral("."), QString());
    }

    QString whole = t, frac;
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        whole = t.left(point);
        frac = t.mid(point + 1);
    }
    if (!plainDigits(whole) || !plainDigits(frac)) {
        // A sign or an exponent left in the text: read it exactly and go on with its digits.
        const auto v = Decimal::parse(t);
        if (!v) return {zeroText(d)};
        if (v->isNegative()) negative = !negative;
        t = v->abs().toString();
        const qsizetype p = t.indexOf(QLatin1Char('.'));
        whole = p < 0 ? t : t.left(p);
        frac = p < 0 ? QString() : t.mid(p + 1);
    }

    QString decimals;
    if (d == 0) {
        // Whole numbers: half up on the first decimal.
        if (!frac.isEmpty() && frac[0] >= QLatin1Char('5')) whole = increment(whole);
    } else if (frac.size() <= d) {
        decimals = frac.leftJustified(d, QLatin1Char('0'));
    } else if (frac[d] >= QLatin1Char('5')) {
        // Half up on the first dropped digit only; all nines carry into the integer part.
        decimals = frac.left(d);
        const QString up = increment(decimals);
        if (up.size() > d) {
            decimals = QString(d, QLatin1Char('0'));
            whole = increment(whole.isEmpty() ? QStringLiteral("0") : whole);
        } else {
            decimals = up;
        }
    } else {
        decimals = frac.left(d);
    }

    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == QLatin1Char('0')) ++lead;
    whole = whole.mid(lead);
    if (whole.isEmpty()) whole = QStringLiteral("0");

    if (whole.size() > kCifrasEnteras) return {zeroText(d), true};

    QString out = groupThousands(whole);
    if (d > 0) out += QLatin1Char(',') + decimals;
    if (negative) out.prepend(QLatin1Char('-'));
    return {out};
}

}  // namespace

TextoNumero Formatear_Numero(const QVariant& valor, int decimales)
{
    if (valor.isNull()) return {};
    if (valor.userType() == qMetaTypeId<Decimal>()) return Formatear_Numero(valor.value<Decimal>(), decimales);
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return Formatear_Numero(valor.toDouble(), decimales);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return Formatear_Numero(valor.toLongLong(), decimales);
    case QMetaType::ULong:
    case QMetaType::ULongLong: return formatText(QString::number(valor.toULongLong()), decimales, true);
    default: return Formatear_Numero(valor.toString(), decimales);
    }
}

TextoNumero Formatear_Numero(const QString& valor, int decimales)
{
    const QString t = trimBlanks(valor);
    if (t.isEmpty()) return {zeroText(qMax(decimales, 0))};
    return formatText(t, decimales, false);
}

TextoNumero Formatear_Numero(const char* valor, int decimales)
{
    return Formatear_Numero(QString::fromUtf8(valor), decimales);
}

TextoNumero Formatear_Numero(const Decimal& valor, int decimales)
{
    QString t = DecimalOps::formato(valor, qMax(decimales, 0));
    if (t.isNull()) return formatText(valor.toString(), decimales, true);
    return {t};
}

TextoNumero Formatear_Numero(double valor, int decimales)
{
    return formatText(Decimal::fromDouble(valor).toString(), decimales, true);
}

TextoNumero Formatear_Numero(int valor, int decimales) { return formatText(QString::number(valor), decimales, true); }

TextoNumero Formatear_Numero(long long valor, int decimales) { return formatText(QString::number(valor), decimales, true); }

TextoNumero Formatear_Numero(long valor, int decimales) { return formatText(QString::number(valor), decimales, true); }

QString Texto_Contado(const TextoNumero& numero, int* desbordes)
{
    if (numero.desborde && desbordes) ++*desbordes;
    return numero.texto;
}

Decimal Valor_Mostrado(const Decimal& valor, int decimales)
{
    static const Decimal kDesborde = Decimal(qint64(1)).movePoint(kCifrasEnteras);
    const Decimal v = valor.roundHalfUp(decimales);
    return v.abs() < kDesborde ? v : Decimal();
}

namespace {

// The leading-number reading of a text, exactly.
Decimal leadingDecimal(const QString& s)
{
    const QString t = leadingNumberText(s);
    if (t.isEmpty()) return Decimal();
    return Decimal::parse(t).value_or(Decimal());
}

}  // namespace

Decimal Valor_Numero(const QString& texto)
{
    // Only blanks are trimmed: any other white space at either end (a tab, a line end, a no-break
    // or em space, U+0085) makes the text no number, as the numeric test says.
    const auto control = [](const QString& s) {
        const auto c = [](QChar ch) { return ch != u' ' && ch.isSpace(); };
        return !s.isEmpty() && (c(s.front()) || c(s.back()));
    };
    QString t = trimBlanks(texto);
    if (control(t)) return Decimal();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
        if (control(t)) return Decimal();
    }
    Decimal v;
    qsizetype mark = -1;
    if (t.contains(QLatin1Char(','))) {
        t = Reemplazar(t, QStringLiteral("."), QString());
        mark = t.indexOf(QLatin1Char(','));
    } else if (t.count(QLatin1Char('.')) == 1) {
        mark = t.indexOf(QLatin1Char('.'));
    } else if (t.count(QLatin1Char('.')) > 1) {
        // Several points and no comma can only be thousands marks.
        t = Reemplazar(t, QStringLiteral("."), QString());
    }
    if (mark >= 0) {
        const QString frac = t.mid(mark + 1);
        v = leadingDecimal(t.left(mark)) + leadingDecimal(frac).movePoint(-int(frac.size()));
    } else if (isNumeric(t)) {
        v = leadingDecimal(t);
    }
    return negative ? -v : v;
}
