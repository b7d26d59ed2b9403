/*
 * Computes the weighted check digit of the payment code and converts digit text to and from
 * characters of the interleaved 2 of 5 bar-code font, two digits per character.
 */
#include "printing/model/payment.h"

namespace {

// Pairs 92 to 99 are drawn by these characters of the font (Ä Å Ç É Ñ Ö Ü á).
constexpr char16_t kAltos[] = {196, 197, 199, 201, 209, 214, 220, 225};

}  // namespace

QString Calcular_Digito(const QString& digitos)
{
    static const int pesos[] = {1, 3, 9, 7};
    const QString t = digitos.trimmed();
    int suma = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        const int d = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
        suma += d * pesos[i % 4];
    }
    const int r = suma % 11;
    // E.g. "12": 1·1 + 2·3 = 7, remainder 7, digit 4.
    const int digito = r <= 1 ? 1 - r : 11 - r;
    return QString::number(digito);
}

QString Codificar_I2de5(const QString& digitos)
{
    QString t = digitos;
    // E.g. "123" becomes "1230", pairs 12 and 30, characters 47 and 65: "!/A" plus the stop.
    if (t.size() % 2 != 0)
        t += QLatin1Char('0');
    QString r = QStringLiteral("!");
    for (int i = 0; i + 1 < t.size(); i += 2) {
        bool ok = false;
        const int nn = t.mid(i, 2).toInt(&ok);
        if (!ok || nn < 0 || nn > 99)
            r += QChar(35);  // a pair that is not two digits is drawn as 00
        else if (nn <= 91)
            r += QChar(nn + 35);
        else
            r += QChar(kAltos[nn - 92]);
    }
    r += QLatin1Char('"');
    return r;
}

QString Armar_Formula(const QString& digitos)
{
    QString caracteres = Codificar_I2de5(digitos);
    caracteres.chop(1);  // the stop character
    return QLatin1Char('"') + caracteres + QStringLiteral("\" + '\"'");
}

QString Decodificar_I2de5(const QString& caracteres)
{
    QString t = caracteres;
    if (t.startsWith(QLatin1Char('!')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('"')))
        t.chop(1);
    QString r;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        int nn = -1;
        if (u >= 35 && u <= 126) {
            nn = u - 35;
        } else {
            for (int k = 0; k < 8; ++k)
                if (kAltos[k] == u)
                    nn = 92 + k;
        }
        if (nn < 0)
            return QString();
        // Each character gives back exactly two digits, so text encoded from an odd number of
        // digits decodes with its appended 0.
        r += QString::number(nn).rightJustified(2, QLatin1Char('0'));
    }
    return r;
}
