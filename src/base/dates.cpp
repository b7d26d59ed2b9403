#include "base/dates.h"

#include "base/text.h"

#include <cmath>
#include <limits>

namespace {

// A leading-number reading made a 16-bit integer, rounded half to even.
int toInt16(const QString& s)
{
    const double v = std::nearbyint(leadingNumber(s));
    if (v > std::numeric_limits<qint16>::max()) return std::numeric_limits<qint16>::max();
    if (v < std::numeric_limits<qint16>::min()) return std::numeric_limits<qint16>::min();
    return int(v);
}

}  // namespace

QString Nombre_Mes(int mes)
{
    static const char* const nombres[] = {"Enero",  "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                          "Julio",  "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    if (mes < 1 || mes > 12) return QString();
    return QString::fromLatin1(nombres[mes - 1]);
}

namespace {

// toInt16 of a part of a date's text: plain digits (the usual part) read at once.
int parteFecha(QStringView s)
{
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return toInt16(s.toString());
        v = v * 10 + (c.unicode() - u'0');
    }
    return s.isEmpty() ? toInt16(QString()) : v;
}

QDate deDigitos(QStringView diaTexto, QStringView mesTexto, QStringView anioTexto)
{
    const int dia = parteFecha(diaTexto);
    const int mes = parteFecha(mesTexto);
    int anio = parteFecha(anioTexto);
    if (anio >= 0 && anio < 30) anio += 2000;
    else if (anio >= 30 && anio < 100) anio += 1900;
    if (anio < 100) return QDate();
    // A day of its month is that date; months and days out of range carry into the
    // neighbouring months and years.
    if (mes >= 1 && mes <= 12 && dia >= 1 && dia <= 28) return QDate(anio, mes, dia);
    return QDate(anio, 1, 1).addMonths(mes - 1).addDays(dia - 1);
}

}  // namespace

QDate Fecha_DeDigitos(const QString& texto)
{
    const QStringView t(texto);
    return deDigitos(t.mid(0, 2), t.mid(2, 2), t.mid(4, 4));
}

QDate Fecha_DeTexto(const QString& texto)
{
    // Day, month and year where "dd/mm/yyyy" has them; a shorter text is read as its parts run
    // together.
    if (texto.size() < 10) return Fecha_DeDigitos(texto.mid(0, 2) + texto.mid(3, 2) + texto.mid(6, 4));
    const QStringView t(texto);
    return deDigitos(t.mid(0, 2), t.mid(3, 2), t.mid(6, 4));
}

QString Quitar_Barras(const QString& texto)
{
    qsizetype a = 0, b = texto.size();
    while (a < b && texto[a] == QLatin1Char(' ')) ++a;
    while (b > a && texto[b - 1] == QLatin1Char(' ')) --b;
    switch (b - a) {
    case 7: return texto.mid(0, 2) + texto.mid(3, 4);
    case 10: return texto.mid(0, 2) + texto.mid(3, 2) + texto.mid(6, 4);
    default: return QString();
    }
}

void Separar_Fecha(const QString& texto, int& dia, int& mes, int& anio)
{
    dia = toInt16(texto.mid(0, 2));
    mes = toInt16(texto.mid(3, 2));
    anio = toInt16(texto.mid(6, 4));
}

namespace {

// Two digits of 0 to 99 at `p`.
void dos(char16_t* p, int n)
{
    p[0] = char16_t(u'0' + n / 10);
    p[1] = char16_t(u'0' + n % 10);
}

// "dd/mm/yyyy" of a valid date of the years 1 to 9999 written at `p` (ten characters).
void fechaEn(char16_t* p, const QDate& fecha)
{
    int anio = 0, mes = 0, dia = 0;
    fecha.getDate(&anio, &mes, &dia);
    dos(p, dia);
    p[2] = u'/';
    dos(p + 3, mes);
    p[5] = u'/';
    dos(p + 6, anio / 100);
    dos(p + 8, anio % 100);
}

bool cuatroCifras(const QDate& fecha)
{
    return fecha.isValid() && fecha.year() >= 1 && fecha.year() <= 9999;
}

}  // namespace

QString Texto_Fecha(const QDate& fecha)
{
    if (!cuatroCifras(fecha)) return fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    char16_t t[10];
    fechaEn(t, fecha);
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

QString Texto_FechaHora(const QDateTime& momento)
{
    if (!momento.isValid() || !cuatroCifras(momento.date())) return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    char16_t t[19];
    fechaEn(t, momento.date());
    const QTime h = momento.time();
    t[10] = u' ';
    dos(t + 11, h.hour());
    t[13] = u':';
    dos(t + 14, h.minute());
    t[16] = u':';
    dos(t + 17, h.second());
    return QString(reinterpret_cast<const QChar*>(t), 19);
}
