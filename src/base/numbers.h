#pragma once
// Amounts: an exact decimal type, the amount text "1.234.567,89" ("." between thousands, ","
// before the decimals, whatever the machine's settings) and its formatter and parser.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

// An exact decimal number: a whole mantissa of at most 38 digits and a count of decimals (0 to 93).
// Sums, differences and products are exact while they fit in 38 digits and 93 decimals, and are
// rounded half up beyond that. A quotient is rounded half up after at least 28 decimals and 28
// significant digits (more when 38 digits hold more; fewer only below 10^-66, where it keeps 93
// decimals, so every quotient of values with up to 28 decimals has its 28). Results whose whole
// part needs more than 38 digits throw std::overflow_error.
class Decimal {
public:
    constexpr Decimal() = default;
    Decimal(int v) : m_(v) {}                 // NOLINT: whole numbers convert implicitly
    Decimal(long long v) : m_(v) {}           // NOLINT
    Decimal(long v) : m_(v) {}                // NOLINT
    Decimal(double) = delete;                 // say fromDouble: the 15-digit rule is explicit

    // A floating-point value taken to 15 significant digits, so binary noise never shows:
    // fromDouble(1.15 * 0.5) is 0.575 exactly.
    static Decimal fromDouble(double v);
    // Plain number text: optional sign, digits, optional "." and digits, optional exponent
    // ("-12.5", "1.5e2", ".5"). nullopt for anything else.
    static std::optional<Decimal> parse(const QString& text);
    // The value of a database or box value: numbers exactly (doubles by fromDouble), texts by
    // Valor_Numero; Null and anything else give 0.
    static Decimal fromVariant(const QVariant& v);

    // Plain notation, no thousands marks, no trailing fraction zeros: "-1234.5", "0".
    QString toString() const;
    double toDouble() const;
    // Whole part, the fraction dropped.
    long long toLongLong() const;
    // A QVariant holding the value as double (the database stores amounts as double).
    QVariant toVariant() const { return toDouble(); }

    int scale() const { return scale_; }
    bool isZero() const { return m_ == 0; }
    bool isNegative() const { return m_ < 0; }
    int sign() const { return m_ < 0 ? -1 : (m_ > 0 ? 1 : 0); }
    Decimal abs() const;

    // Rounded to `decimals` places: half away from zero / half to even / cut.
    Decimal roundHalfUp(int decimals) const;
    Decimal roundHalfEven(int decimals) const;
    Decimal truncate(int decimals) const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Throws std::domain_error on division by zero.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    // The value times 10^places (places < 0 divides): movePoint(-2) of 1234 is 12.34.
    Decimal movePoint(int places) const;

private:
    friend struct DecimalOps;
    Decimal(__int128 m, int scale) : m_(m), scale_(scale) {}
    __int128 m_ = 0;
    int scale_ = 0;
};

// In a QVariant a Decimal converts to double and to its plain text.
Q_DECLARE_METATYPE(Decimal)

// The amount text of `valor` with `decimales` decimals (2 money, 4 coefficients; 0 for whole
// numbers). Null gives ""; an empty, blank or unreadable text gives the zero text ("0,00", "0").
// Texts are read in either convention ("1.234,5" or "1234.5"); rounding is half up on the first
// dropped digit; a value that rounds to zero keeps its "-". A value of more than 13 integer digits
// (kCifrasEnteras) gives the zero text and `desborde`: the code that formats hands that on to its caller, and the
// windows warn of it (Formato_Numero, core/controls.h).
inline constexpr int kCifrasEnteras = 13;
struct TextoNumero {
    QString texto;
    bool desborde = false;
};
TextoNumero Formatear_Numero(const QVariant& valor, int decimales = 2);
TextoNumero Formatear_Numero(const QString& valor, int decimales = 2);
TextoNumero Formatear_Numero(const char* valor, int decimales = 2);
TextoNumero Formatear_Numero(const Decimal& valor, int decimales = 2);
TextoNumero Formatear_Numero(double valor, int decimales = 2);  // taken to 15 significant digits first
TextoNumero Formatear_Numero(int valor, int decimales = 2);
TextoNumero Formatear_Numero(long long valor, int decimales = 2);
TextoNumero Formatear_Numero(long valor, int decimales = 2);
// The text of `numero`, its overflow counted in `*desbordes` when given: how plain code that makes
// several texts hands their overflows on to its caller.
QString Texto_Contado(const TextoNumero& numero, int* desbordes);
// The value the amount text of `valor` with `decimales` decimals shows: rounded half up, zero when
// the text overflows. What is stored of an amount the user sees.
Decimal Valor_Mostrado(const Decimal& valor, int decimales = 2);

// The value of an amount text: blanks trimmed; a leading "-" negates; with "," every "." is
// dropped and "," is the decimal mark; otherwise "." is the decimal mark; a text with neither is
// read whole when numeric. Blank or unreadable gives 0, and so does a tab, CR or LF at either end.
Decimal Valor_Numero(const QString& texto);
