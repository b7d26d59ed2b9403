/*
 * Spells amounts in Spanish words and splits such a text into two print lines. Convertir_ALetras
 * strips the dots, splits off the cents at the comma, pads the whole part to groups of three
 * digits, and has Convertir_Grupo spell each group with its scale word. The Nombrar_ functions
 * name the hundreds, the tens from thirty, and the values from one to twenty-nine. Partir_Monto
 * cuts at the last blank within 75 characters and stores both halves in the shared VarLineasMonto,
 * which it also returns.
 */
#include "printing/model/words.h"

#include "base/numbers.h"

// Each call to Partir_Monto overwrites this, so reading it later shows only the latest split.
std::array<QString, 2> VarLineasMonto;

namespace {

// The whole-number value of a digit text, 0 when it is not one.
int valor(const QString& digitos)
{
    // Because the text is trimmed, " 5" reads as 5; text that is not a number gives 0, which every
    // name table maps to an empty text.
    bool ok = false;
    const int v = digitos.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// An empty text also counts as zero.
bool esCero(const QString& digitos)
{
    for (QChar c : digitos)
        if (c != QLatin1Char('0') && c != QLatin1Char(' '))
            return false;
    return true;
}

}  // namespace

QString Nombrar_Centena(const QString& digito)
{
    static const char* const nombres[] = {"",           "Ciento",      "Doscientos",
                                          "Trescientos", "Cuatrocientos", "Quinientos",
                                          "Seiscientos", "Setecientos", "Ochocientos",
                                          "Novecientos"};
    const int v = valor(digito);
    return v >= 1 && v <= 9 ? QString::fromLatin1(nombres[v]) : QString();
}

QString Nombrar_Decena(const QString& digito)
{
    static const char* const nombres[] = {"", "", "", "Treinta", "Cuarenta", "Cincuenta",
                                          "Sesenta", "Setenta", "Ochenta", "Noventa"};
    const int v = valor(digito);
    return v >= 3 && v <= 9 ? QString::fromLatin1(nombres[v]) : QString();
}

QString Nombrar_Unidad(const QString& valorTexto)
{
    static const char* const nombres[] = {
        "",           "Uno",        "Dos",        "Tres",         "Cuatro",      "Cinco",
        "Seis",       "Siete",      "Ocho",       "Nueve",        "Diez",        "Once",
        "Doce",       "Trece",      "Catorce",    "Quince",       "Dieceiseis",  "Diecisiete",
        "Dieciocho",  "Diecinueve", "Veinte",     "Veintiuno",    "Veintidos",   "Veintitres",
        "Veinticuatro", "Veinticinco", "Veintiseis", "Veintisiete", "Veintiocho", "Veintinueve"};
    const int v = valor(valorTexto);
    return v >= 1 && v <= 29 ? QString::fromLatin1(nombres[v]) : QString();
}

QString Convertir_Grupo(const QString& grupo, int potencia)
{
    // Pads short groups, so "5" becomes "005" and "42" becomes "042".
    const QString g = grupo.rightJustified(3, QLatin1Char('0'));
    QString s;
    // Only exactly one hundred reads "Cien"; "101" goes through the table and gives "Ciento Uno".
    if (g == QLatin1String("100")) {
        s = QStringLiteral("Cien");
    } else {
        const QString h = Nombrar_Centena(g.mid(0, 1));
        if (!h.isEmpty())
            s = h + QLatin1Char(' ');
        // From 30 up, tens and units are named separately ("045" gives "Cuarenta y Cinco"); below
        // 30 a single unit name covers both digits ("021" gives "Veintiuno ").
        if (valor(g.mid(1, 2)) >= 30) {
            s += Nombrar_Decena(g.mid(1, 1));
            if (valor(g.mid(2, 1)) > 0)
                s += QStringLiteral(" y ") + Nombrar_Unidad(g.mid(2, 1));
        } else {
            s += Nombrar_Unidad(g.mid(1, 2)) + QLatin1Char(' ');
        }
    }

    // "Uno" before a scale word reads "Un" ("Veintiun mil", "Treinta y Un millones"); without
    // shortening the group keeps its trailing blanks, so the scale word may follow several.
    auto acortar = [&]() {
        // Trims and drops the final "o": "021" goes from "Veintiuno " to "Veintiun". A group
        // ending in "11" is excluded because "Once" must stay whole, and "001" never gets here
        // because it returns earlier.
        if (g.endsWith(QLatin1Char('1')) && g.mid(1, 2) != QLatin1String("11")) {
            s = s.trimmed();
            s.chop(1);
        }
    };
    switch (potencia) {
    // Places 2 and 4 are millions and billions; a lone "001" has its own singular wording.
    case 2:
        if (g == QLatin1String("001"))
            return QString::fromUtf8(" un millón ");
        acortar();
        s += QStringLiteral(" millones");
        break;
    case 4:
        if (g == QLatin1String("001"))
            return QString::fromUtf8(" un billón ");
        acortar();
        s += QStringLiteral(" billones");
        break;
    // Place 1 is thousands, and place 3 is thousands of millions.
    case 1:
    case 3:
        if (g == QLatin1String("001"))
            return QStringLiteral(" mil ");
        acortar();
        s += QStringLiteral(" mil");
        break;
    default:
        break;
    }
    return s + QLatin1Char(' ');
}

QString Convertir_ALetras(const QString& monto)
{
    if (Valor_Numero(monto) == 0)
        return QString();

    QString texto = monto.trimmed();
    // Dots are taken as thousands separators, so "1.234,50" becomes "1234" with cents "50".
    texto.remove(QLatin1Char('.'));
    QString centavos;
    QString resultado;
    const int coma = texto.indexOf(QLatin1Char(','));
    if (coma >= 0) {
        centavos = texto.mid(coma + 1);
        texto = texto.left(coma);
        // A whole part made only of zeros, as in "0,50", starts the text with "Cero ".
        if (esCero(texto))
            resultado = QStringLiteral("Cero ");
    }
    if (texto.size() % 3 != 0)
        texto = texto.rightJustified(texto.size() + 3 - texto.size() % 3, QLatin1Char('0'));

    const int n = int(texto.size()) / 3;
    for (int i = 1; i <= n; ++i) {
        const QString grupo = texto.mid(3 * i - 3, 3);
        // The place counts groups from the right: "001234" gives "001" at place 1, which returns "
        // mil ", then "234" at place 0.
        const int p = n - i;
        if (grupo != QLatin1String("000")) {
            resultado += Convertir_Grupo(grupo, p);
        } else if (i > 1 && (p == 2 || p == 4) && valor(texto.mid(3 * i - 6, 3)) > 0) {
            // a thousand millions still reads with its " millones"
            resultado += Convertir_Grupo(grupo, p);
        }
    }

    // Cents above zero are spelled by calling this function again after "con"; otherwise the text
    // just ends with ".".
    if (!centavos.isEmpty() && valor(centavos) > 0)
        resultado += QStringLiteral("con ") + Convertir_ALetras(centavos);
    else
        resultado += QLatin1Char('.');
    return resultado;
}

std::array<QString, 2> Partir_Monto(const QString& texto)
{
    // The shared lines are reset first, so a blank text leaves both of them empty.
    VarLineasMonto = {QString(), QString()};
    if (texto.trimmed().isEmpty())
        return VarLineasMonto;
    int k = 0;  // 1-based position of the cut; 0 when there is no blank
    // Scans from character 75 back toward the first; the blank stays at the end of the first line,
    // and with no blank k stays 0, so the whole text goes to the second line.
    for (int pos = 75; pos >= 1; --pos) {
        if (pos <= texto.size() && texto.at(pos - 1) == QLatin1Char(' ')) {
            k = pos;
            break;
        }
    }
    VarLineasMonto[0] = texto.left(k);
    VarLineasMonto[1] = texto.mid(k);
    return VarLineasMonto;
}
