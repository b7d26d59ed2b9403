/*
 * Edits a declaration's jurisdiction amounts and derives the spending, income and unified
 * coefficients the jurisdiction grid shows. Each coefficient is worked out in single precision,
 * then turned back into an exact Decimal at the digits its text shows. That way the row values and
 * their sums match the display. Celdas_Jurisdicciones builds the grid rows and a Total row from
 * these values. The tooltip functions give the six-decimal cut coefficients for a row or for the
 * Total row.
 */
#include "annual/model/coefficients.h"

#include "base/dates.h"

#include <cmath>

namespace annual {

namespace {

Decimal& valor(JurisdiccionDJ& j, int columna)
{
    // Any unknown column falls through to the ingresos value, as Ingresos itself does.
    switch (columna) {
    case colJur::CoefUnico: return j.coefUnico;
    case colJur::BaseImponible: return j.baseImponible;
    case colJur::Depositado: return j.depositado;
    case colJur::Retenciones: return j.retenciones;
    case colJur::Percepciones: return j.percepciones;
    case colJur::SaldoFinal: return j.saldoFinal;
    case colJur::Gastos: return j.gastos;
    default: return j.ingresos;
    }
}

// The quotient a / b held in single precision, as the declared coefficients are: 0 when b is zero.
float simple(const Decimal& a, const Decimal& b)
{
    // A zero divisor gives 0 instead of an error, so a column that totals zero yields zero
    // coefficients.
    if (b.isZero()) return 0.0f;
    return float((a / b).toDouble());
}

// A single-precision coefficient as its four-decimal text reads.
Decimal mostrado(float v)
{
    // For example, 1/3 held as a float reads 0.3333 at four decimals.
    return Decimal::fromDouble(double(v)).roundHalfUp(4);
}

// The value of Texto_Unificado(u) as its text reads: five decimals rounded half up, the fifth
// then cut. Made from the number itself; only a value too large for an amount text (an overflow,
// counted in `desbordes`) goes through the text.
Decimal unificado(float u, int* desbordes)
{
    const Decimal v = Decimal::fromDouble(double(u));
    // A value below 10^12 is rounded in Decimal: 0.123456 becomes 0.12346 at five decimals, then
    // is cut to 0.1234.
    if (v.abs() < Decimal(1000000000000LL)) return v.roundHalfUp(5).truncate(4);
    return Valor_Numero(Texto_Contado(Texto_Unificado(u), desbordes));
}

// The Total row of a coefficient column: 1 when the rows' coefficients add up to anything but zero.
Decimal totalCoeficiente(const Decimal& suma)
{
    // Any non-zero sum shows as exactly 1, even when the rounded rows add up to 0.9999.
    return suma.isZero() ? suma : Decimal(1);
}

// A coefficient cut after six decimals: jurisdiction `indice`'s amount of `columna` by the
// column's total; the Total row (`indice` one past the last jurisdiction) by itself.
double sinRedondeo(const QList<JurisdiccionDJ>& j, int indice, int columna)
{
    // An indice equal to the size stands for the Total row; an empty list or an index outside that
    // range gives 0.
    if (indice < 0 || indice > j.size() || j.isEmpty()) return 0.0;
    const Decimal suma = Total_Jurisdicciones(j, columna);
    const double total = suma.toDouble();
    if (total == 0.0) return 0.0;
    const double v = (indice == j.size() ? suma : Valor_Jurisdiccion(j[indice], columna)).toDouble() / total;
    if (!std::isfinite(v)) return 0.0;
    // floor cuts after six decimals: 0.3333339 becomes 0.333333.
    return std::floor(v * 1000000.0) / 1000000.0;
}

}  // namespace

const Decimal& Valor_Jurisdiccion(const JurisdiccionDJ& j, int columna)
{
    // The const_cast only lets this share valor's switch; the reference goes back const and is
    // never written through here.
    return valor(const_cast<JurisdiccionDJ&>(j), columna);
}

bool Cambiar_Jurisdiccion(Declaracion& d, int indice, int columna, const QString& texto, int decimales,
                          int* desbordes)
{
    if (indice < 0 || indice >= d.jurisdicciones.size()) return false;
    // decimales is how many decimals the typed text keeps in the stored value.
    valor(d.jurisdicciones[indice], columna) = Valor_DeTexto(texto, decimales, desbordes);
    return true;
}

bool Gastos_Abiertos(const JurisdiccionDJ& j, int anio)
{
    // Spending stays open unless the jurisdiction ceased in the declared year; an invalid cese
    // date counts as no cessation.
    return !(j.cese.isValid() && j.cese.year() == anio);
}

Decimal Total_Jurisdicciones(const QList<JurisdiccionDJ>& j, int columna)
{
    Decimal t;
    for (const JurisdiccionDJ& r : j) t += Valor_Jurisdiccion(r, columna);
    return t;
}

Coeficientes Calcular_Coeficientes(const QList<JurisdiccionDJ>& j, int* desbordes)
{
    const Decimal gastos = Total_Jurisdicciones(j, colJur::Gastos);
    const Decimal ingresos = Total_Jurisdicciones(j, colJur::Ingresos);
    Coeficientes c;
    c.filas.reserve(j.size());
    Coeficiente suma;
    for (const JurisdiccionDJ& r : j) {
        Coeficiente k;
        k.gastos = mostrado(simple(r.gastos, gastos));
        k.ingresos = mostrado(simple(r.ingresos, ingresos));
        const Decimal ambos = k.gastos + k.ingresos;
        // When both totals are non-zero the unified coefficient is the mean: spending 0.25 and
        // income 0.35 give 0.3. When one total is zero, that side's coefficients are all 0, so the
        // other side is taken whole instead of halved.
        const float u = gastos.isZero() || ingresos.isZero() ? float(ambos.toDouble()) : simple(ambos, Decimal(2));
        k.unificado = unificado(u, desbordes);
        suma.gastos += k.gastos;
        suma.ingresos += k.ingresos;
        suma.unificado += k.unificado;
        c.filas << k;
    }
    c.total = {totalCoeficiente(suma.gastos), totalCoeficiente(suma.ingresos), totalCoeficiente(suma.unificado)};
    return c;
}

TextoNumero Texto_Unificado(float u)
{
    // The last character of the five-decimal text is dropped, so the fifth decimal goes after
    // rounding, as unificado mirrors.
    TextoNumero t = Formatear_Numero(double(u), 5);
    t.texto.chop(1);
    return t;
}

QList<QStringList> Celdas_Jurisdicciones(const QList<JurisdiccionDJ>& j, int* desbordes)
{
    // With no jurisdictions the grid gets one blank row and no Total row.
    if (j.isEmpty()) return {QStringList(colJur::Cantidad, QString())};
    const auto f2 = [desbordes](const Decimal& v) { return Texto_Contado(Formatear_Numero(v, 2), desbordes); };
    const auto f4 = [desbordes](const Decimal& v) { return Texto_Contado(Formatear_Numero(v, 4), desbordes); };
    const Coeficientes c = Calcular_Coeficientes(j, desbordes);
    QList<QStringList> out;
    out.reserve(j.size() + 1);
    for (int i = 0; i < j.size(); ++i) {
        const JurisdiccionDJ& r = j[i];
        const Coeficiente& k = c.filas[i];
        // Each text made once and moved into its row.
        QStringList f;
        f.reserve(colJur::Cantidad);
        f << QString::number(r.codigo) << r.descripcion << f4(r.coefUnico) << f2(r.baseImponible) << f2(r.depositado)
          << f2(r.retenciones) << f2(r.percepciones) << f2(r.saldoFinal) << Texto_Fecha(r.inicio) << Texto_Fecha(r.cese)
          << f2(r.gastos) << f4(k.gastos) << f2(r.ingresos) << f4(k.ingresos) << f4(k.unificado);
        out << std::move(f);
    }
    // In the Total row the dates stay blank. The three derived coefficient columns show 1 or 0
    // from totalCoeficiente, while the unified coefficient column shows its real sum.
    out << QStringList{QStringLiteral("Total"),
                       QString(),
                       f4(Total_Jurisdicciones(j, colJur::CoefUnico)),
                       f2(Total_Jurisdicciones(j, colJur::BaseImponible)),
                       f2(Total_Jurisdicciones(j, colJur::Depositado)),
                       f2(Total_Jurisdicciones(j, colJur::Retenciones)),
                       f2(Total_Jurisdicciones(j, colJur::Percepciones)),
                       f2(Total_Jurisdicciones(j, colJur::SaldoFinal)),
                       QString(),
                       QString(),
                       f2(Total_Jurisdicciones(j, colJur::Gastos)),
                       f4(c.total.gastos),
                       f2(Total_Jurisdicciones(j, colJur::Ingresos)),
                       f4(c.total.ingresos),
                       f4(c.total.unificado)};
    return out;
}

double CoefGastos_SinRedondeo(const QList<JurisdiccionDJ>& j, int indice)
{
    return sinRedondeo(j, indice, colJur::Gastos);
}

double CoefIngresos_SinRedondeo(const QList<JurisdiccionDJ>& j, int indice)
{
    return sinRedondeo(j, indice, colJur::Ingresos);
}

QString Texto_Plano(double v)
{
    // The full decimal text with a comma as the decimal separator, without rounding or grouping.
    QString t = Decimal::fromDouble(v).toString();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString Tooltip_Coeficientes(const QList<JurisdiccionDJ>& j, int indice)
{
    QString codigo;
    // Indexes as sinRedondeo does: one past the last row names the Total row, and any other
    // out-of-range index leaves the code empty.
    if (indice >= 0 && indice < j.size()) codigo = QString::number(j[indice].codigo);
    else if (indice == j.size() && !j.isEmpty()) codigo = QStringLiteral("Total");
    return QStringLiteral("Coeficiente de Gastos sin redondeo ( Jurisdicc. ") + codigo + QStringLiteral(") : ") +
           Texto_Plano(CoefGastos_SinRedondeo(j, indice)) + QStringLiteral("   ") +
           QStringLiteral("Coeficiente de Ingresos sin redondeo ( Jurisdicc. ") + codigo + QStringLiteral(") : ") +
           Texto_Plano(CoefIngresos_SinRedondeo(j, indice));
}

}  // namespace annual
