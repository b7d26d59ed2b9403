/*
 * Checks CUITs, inscription numbers and dates by arithmetic on their digits. Each date check ends
 * in Valida_DiaMesAnio, which takes the month length from Dias_Mes and, for February,
 * Dias_Febrero. Digit fields are read through leadingNumber, rounded to an int.
 */
#include "base/validators.h"

#include "base/dates.h"
#include "base/text.h"

#include <cmath>

namespace {

// A field with no number reads as 0, which then fails the range checks.
int readInt(QStringView s) { return int(std::nearbyint(leadingNumber(s))); }

}  // namespace

bool Valida_Cuit(const QString& cuit)
{
    qsizetype a = 0, b = cuit.size();
    while (a < b && cuit.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && cuit.at(b - 1) == QLatin1Char(' ')) --b;
    if (b - a < 11) return false;
    static const int pesos[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    int suma = 0;
    for (int i = 0; i < 11; ++i) {
        const QChar c = cuit.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        suma += pesos[i] * (c.unicode() - '0');
    }
    return suma % 11 == 0;
}

int Valida_NroInscripcion(const QString& nro)
{
    if (!isNumeric(nro)) return InscNoNumerico;
    if (nro.size() != 10) return InscLargo;
    const int jur = readInt(nro.mid(0, 3));
    if (jur < 901 || jur > 924) return InscJurisdiccion;
    static const int pesos[6] = {1, 3, 9, 7, 1, 3};
    int s = 0;
    for (int i = 0; i < 6; ++i) s += pesos[i] * readInt(nro.mid(3 + i, 1));
    // The check digit is 11 minus the remainder, with 10 and 11 folded to 0 and 1: remainder 0
    // gives 11, then 1; remainder 1 gives 10, then 0.
    int c = 11 - s % 11;
    if (c > 9) c -= 10;
    return c == readInt(nro.mid(9, 1)) ? InscOk : InscDigito;
}

bool Valida_FechaDigitos(const QString& texto)
{
    const QStringView t(texto);
    // A date text shorter than eight characters yields short or empty fields, which read as 0 and
    // fail.
    return Valida_DiaMesAnio(readInt(t.mid(0, 2)), readInt(t.mid(2, 2)), readInt(t.mid(4, 4)));
}

bool Valida_Fecha(const QString& texto)
{
    int dia = 0, mes = 0, anio = 0;
    Separar_Fecha(texto, dia, mes, anio);
    return Valida_DiaMesAnio(dia, mes, anio);
}

bool Valida_DiaMesAnio(int dia, int mes, int anio)
{
    if (anio < 1753 || anio > 2200) return false;
    if (mes < 1 || mes > 12) return false;
    return dia >= 1 && dia <= Dias_Mes(mes, anio);
}

int Dias_Mes(int mes, int anio)
{
    switch (mes) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return Dias_Febrero(anio);
    default: return 0;
    }
}

int Dias_Febrero(int anio)
{
    // Example: 1900 gives 28, 2000 gives 29, 2024 gives 29.
    return (anio % 4 == 0 && (anio % 100 != 0 || anio % 400 == 0)) ? 29 : 28;
}
