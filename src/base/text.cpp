/*
 * Builds and reads the texts the windows exchange with the database and with fixed-width lines.
 * Padding comes in two forms: the Completar_ functions return a new string, while the Agregar_
 * functions append straight into the caller's line through agregarCampo, giving the same
 * characters without a temporary string per field. Number reading has two entry points:
 * leadingNumberText extracts a normalized number text and leadingNumber converts it, with a
 * shortcut for plain digits. isNumeric has its own grammar, with "," as the decimal mark. The
 * functions share no state.
 */
#include "base/text.h"

#include "platform/db/Database.h"
#include "platform/ini/Ini.h"

#include <algorithm>

namespace {

// Trims blanks only (tabs and line ends stay).
QString trimBlanks(const QString& s)
{
    int a = 0, b = int(s.size());
    while (a < b && s.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

QVariant Sql_Texto(const QString& texto, bool recortar)
{
    // One rule for every bound text value: the database layer's.
    QVariant v = db::textValue(texto, recortar);
    // A non-null value whose text is a null QString is replaced by an explicit empty string, so
    // the bound value stays empty text rather than Null.
    if (!v.isNull() && v.toString().isNull()) v = QVariant(QStringLiteral(""));  // empty text, never Null
    return v;
}

QString Completar_Espacios(const QString& texto, int largo, bool izquierda)
{
    // A negative width is treated as 0, which yields an empty string.
    largo = qMax(largo, 0);
    const QString s = trimBlanks(texto);
    // Longer text keeps its first characters: "abcdef", 3 gives "abc", and "ab", 4 left-aligned
    // gives "ab  ".
    if (s.size() >= largo) return s.left(largo);
    return izquierda ? s.leftJustified(largo, QLatin1Char(' ')) : s.rightJustified(largo, QLatin1Char(' '));
}

QString Completar_Ceros(const QString& texto, int largo)
{
    largo = qMax(largo, 0);
    QString s = trimBlanks(texto);
    // Empty or all-blank input still gives a zero-filled field: "", 3 gives "000".
    if (s.isEmpty()) s = QStringLiteral("0");
    // The leading characters are kept, not the last ones: "123456", 3 gives "123"; "  42 ", 5
    // gives "00042".
    if (s.size() >= largo) return s.left(largo);
    return s.rightJustified(largo, QLatin1Char('0'));
}

namespace {

// The same blank-only trim as trimBlanks, but it narrows a view, so the Agregar_ functions copy
// nothing before writing.
QStringView sinBlancos(QStringView t)
{
    while (!t.isEmpty() && t.front() == QLatin1Char(' ')) t = t.sliced(1);
    while (!t.isEmpty() && t.back() == QLatin1Char(' ')) t.chop(1);
    return t;
}

}  // namespace

namespace {

// The field of `largo` characters at the end of `destino`: `t` (at most `largo` characters) and
// `relleno` on its right or on its left.
void agregarCampo(QString& destino, QStringView t, qsizetype largo, bool izquierda, char16_t relleno)
{
    // The string grows once and the new tail is written in place. Callers cut t to at most largo
    // characters first, so n is never negative.
    const qsizetype desde = destino.size();
    destino.resize(desde + largo);
    char16_t* p = reinterpret_cast<char16_t*>(destino.data()) + desde;
    const qsizetype n = largo - t.size();
    // The fill goes first for a right-aligned field: t "7", largo 3, fill '0' gives "007".
    if (!izquierda) p = std::fill_n(p, n, relleno);
    p = std::copy(t.utf16(), t.utf16() + t.size(), p);
    if (izquierda) std::fill_n(p, n, relleno);
}

}  // namespace

void Agregar_Espacios(QString& destino, QStringView texto, int largo, bool izquierda)
{
    largo = qMax(largo, 0);
    agregarCampo(destino, sinBlancos(texto).left(largo), largo, izquierda, u' ');
}

void Agregar_Ceros(QString& destino, QStringView texto, int largo)
{
    largo = qMax(largo, 0);
    QStringView t = sinBlancos(texto);
    // An empty field still reads as zero: "", 3 gives "000".
    if (t.isEmpty()) t = u"0";
    agregarCampo(destino, t.left(largo), largo, false, u'0');
}

QString Normalizar_Importe(const QString& texto)
{
    // Only the exactly empty text maps to "0.00"; "1.234,56" gives "1234.56".
    if (texto.isEmpty()) return QStringLiteral("0.00");
    QString s = Reemplazar(texto, QStringLiteral("."), QString());
    if (s.contains(QLatin1Char(','))) s = Reemplazar(s, QStringLiteral(","), QStringLiteral("."));
    return s;
}

QString Reemplazar(const QString& texto, const QString& buscado, const QString& reemplazo)
{
    // An empty pattern would match at every position without advancing, so it returns early.
    if (buscado.isEmpty()) return texto;
    QString out;
    out.reserve(texto.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(buscado, from, Qt::CaseSensitive);
        if (at < 0) break;
        out += QStringView(texto).mid(from, at - from);
        out += reemplazo;
        // The search resumes after the match: "aaa" with "aa" → "b" gives "ba", and a replacement
        // that contains the pattern is never scanned again.
        from = at + buscado.size();
    }
    out += QStringView(texto).mid(from);
    return out;
}

QString Leer_Ini(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto)
{
    return ini::readString(archivo, seccion, clave, defecto);
}

QString leadingNumberText(QStringView texto)
{
    // Blanks, tabs and line feeds are dropped wherever they stand.
    QString s;
    s.reserve(texto.size());
    for (QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;

    // Example: " -1 2.5d3x" is compacted to "-12.5d3x" and read as "-12.5e3".
    qsizetype i = 0;
    const qsizetype n = s.size();
    QString out;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        // A plus sign is accepted but dropped; only "-" reaches the output.
        if (s[i] == QLatin1Char('-')) out += QLatin1Char('-');
        ++i;
    }
    bool digits = false, point = false;
    QString mant;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            mant += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            mant += c;
            point = true;
        } else {
            break;
        }
    }
    // No digit means no number: "." or "-" alone gives "".
    if (!digits) return QString();
    out += mant;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') ||
                  s[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) exp += s[j++];
        const qsizetype start = j;
        while (j < n && isDigit(s[j])) exp += s[j++];
        // The exponent is kept only when digits follow the letter: "1e" and "1e+" both yield "1".
        if (j > start) out += exp;
    }
    return out;
}

double leadingNumber(QStringView texto)
{
    // Plain digits, the usual text (a date's day, month or year): their value at once, exactly
    // as the reading below gives it.
    if (const qsizetype n = texto.size(); n > 0 && n <= 15) {
        qint64 v = 0;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t u = texto.at(i).unicode();
            if (u < u'0' || u > u'9') break;
            v = v * 10 + (u - u'0');
        }
        // Any other character, including a blank or a sign, falls through to the full reading.
        if (i == n) return double(v);
    }
    const QString t = leadingNumberText(texto);
    if (t.isEmpty()) return 0.0;
    bool ok = false;
    const double v = t.toDouble(&ok);  // C locale: "." decimal, exponent
    // A failed conversion counts as 0, the same as no number.
    return ok ? v : 0.0;
}

bool isNumeric(const QString& texto)
{
    qsizetype a = 0, b = texto.size();
    // Only the blank is ignored at either end: a tab, a line end or a no-break space fails.
    while (a < b && texto[a] == QLatin1Char(' ')) ++a;
    while (b > a && texto[b - 1] == QLatin1Char(' ')) --b;
    if (a == b) return false;
    qsizetype i = a;
    if (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+')) ++i;
    // Dots are skipped wherever they stand, and digits records whether any digit appears in the
    // integer or the fraction part: "1.234,56" and ",5" pass, "." and "," fail.
    bool digits = false;
    // Integer part: digits, with "." as thousands marks anywhere.
    while (i < b && (isDigit(texto[i]) || texto[i] == QLatin1Char('.'))) {
        if (isDigit(texto[i])) digits = true;
        ++i;
    }
    if (i < b && texto[i] == QLatin1Char(',')) {
        ++i;
        while (i < b && isDigit(texto[i])) {
            digits = true;
            ++i;
        }
    }
    if (!digits) return false;
    if (i < b && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E') || texto[i] == QLatin1Char('d') ||
                  texto[i] == QLatin1Char('D'))) {
        ++i;
        if (i < b && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) ++i;
        const qsizetype start = i;
        while (i < b && isDigit(texto[i])) ++i;
        // An exponent letter without digits fails: "1e" and "1e-" are not numeric.
        if (i == start) return false;
    }
    // Anything left after the number, such as the "a" of "12a", fails the test.
    return i == b;
}
