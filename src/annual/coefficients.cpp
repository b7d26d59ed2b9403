/*
 * Computes the jurisdiction grid's totals and coefficients from its cell texts and writes them
 * back as formatted texts. Totals come from exact Decimal sums. A row's expense or income
 * coefficient is its amount over that column's Total. The unified coefficient is derived from the
 * two coefficient texts as written, so amount totals must be current before the coefficients, and
 * the coefficients before the unified value. The tooltip helpers recompute in double precision and
 * write nothing.
 */
#include "annual/coefficients.h"

#include "annual/cells.h"

#include <cmath>

namespace annual {

namespace {

int filaTotal(const Celdas& g)
{
    return g.rows() - 1;
}

bool esCoeficiente(int columna)
{
    return columna == colJur::CoefGastos || columna == colJur::CoefIngresos || columna == colJur::CoefUnificado;
}

// The quotient a / b held in single precision, as the declared coefficients are.
float simple(const Decimal& a, const Decimal& b)
{
    // Divides exactly, then narrows to float: 1 of 3 is held as 0,3333333433 rather than
    // 0,3333333333.
    return float((a / b).toDouble());
}

double sinRedondeo(const Celdas& g, int fila, int columna)
{
    const double total = Valor_Numero(g.text(filaTotal(g), columna)).toDouble();
    // A zero total gives 0 instead of a division; the isfinite check below catches any remaining
    // infinity or NaN.
    if (total == 0.0) return 0.0;
    const double v = Valor_Numero(g.text(fila, columna)).toDouble() / total;
    if (!std::isfinite(v)) return 0.0;
    // Truncates rather than rounds: 2 of 3 gives 0,666666, not 0,666667.
    return std::floor(v * 1000000.0) / 1000000.0;
}

void recalcular(Celdas& g, int columnaMonto, int columnaCoef)
{
    const int total = filaTotal(g);
    for (int r = 1; r < total; ++r) {
        // The row's coefficient is written before the unified one, because Calcular_Unificado
        // reads the four-decimal texts just written, not the exact quotient.
        g.setText(r, columnaCoef,
                  textoCelda(g, Formatear_Numero(double(Calcular_Coeficiente(g, r, total, columnaMonto)), 4)));
        g.setText(r, colJur::CoefUnificado,
                  textoCelda(g, Texto_Unificado(Calcular_Unificado(g, colJur::CoefGastos, r, colJur::CoefIngresos))));
    }
    Totalizar_Columna(g, columnaCoef, 4);
    Totalizar_Columna(g, colJur::CoefUnificado, 4);
}

}  // namespace

Decimal Sumar_Columna(const Celdas& g, int columna)
{
    Decimal suma;
    for (int r = 1; r < filaTotal(g); ++r) suma += Valor_Numero(g.text(r, columna));
    // Rounded coefficients rarely add to exactly 1, so any nonzero coefficient sum shows as 1:
    // three rows of 0,3333 total 1, not 0,9999.
    if (esCoeficiente(columna) && !suma.isZero()) return Decimal(1);
    return suma;
}

void Totalizar_Columna(Celdas& g, int columna, int decimales)
{
    g.setText(filaTotal(g), columna, textoCelda(g, Formatear_Numero(Sumar_Columna(g, columna), decimales)));
}

float Calcular_Coeficiente(const Celdas& g, int fila, int filaTot, int columna)
{
    const Decimal total = Valor_Numero(g.text(filaTot, columna));
    // A zero total yields coefficient 0 for every row rather than a division by zero.
    if (total.isZero()) return 0.0f;
    return simple(Valor_Numero(g.text(fila, columna)), total);
}

float Calcular_Unificado(const Celdas& g, int columnaGastos, int fila, int columnaIngresos)
{
    const Decimal gastos = Valor_Numero(g.text(fila, columnaGastos));
    const Decimal ingresos = Valor_Numero(g.text(fila, columnaIngresos));
    const int total = filaTotal(g);
    const Decimal suma = gastos + ingresos;
    // When either side's total is zero, the unified value is the plain sum: 0,25 and 0 give 0,25
    // rather than 0,125.
    if (Valor_Numero(g.text(total, colJur::Gastos)).isZero() || Valor_Numero(g.text(total, colJur::Ingresos)).isZero())
        return float(suma.toDouble());
    // Otherwise it is the half-sum: 0,4 and 0,6 give 0,5.
    return simple(suma, Decimal(2));
}

TextoNumero Texto_Unificado(float u)
{
    TextoNumero t = Formatear_Numero(double(u), 5);
    // Formats to five decimals and then drops the last digit: 0,56789 becomes 0,5678, where
    // rounding to four decimals would give 0,5679.
    t.texto.chop(1);
    return t;
}

void Recalcular_Gastos(Celdas& g)
{
    recalcular(g, colJur::Gastos, colJur::CoefGastos);
}

void Recalcular_Ingresos(Celdas& g)
{
    recalcular(g, colJur::Ingresos, colJur::CoefIngresos);
}

void Recalcular_Grilla(Celdas& g)
{
    // Typed and amount columns are totalled first, because each coefficient below divides by the
    // Gastos and Ingresos Total cells.
    Totalizar_Columna(g, colJur::CoefUnico, 4);
    for (int c = colJur::BaseImponible; c <= colJur::SaldoFinal; ++c) Totalizar_Columna(g, c, 2);
    Totalizar_Columna(g, colJur::Gastos, 2);
    Totalizar_Columna(g, colJur::Ingresos, 2);
    const int total = filaTotal(g);
    for (int r = 1; r < total; ++r) {
        g.setText(r, colJur::CoefGastos,
                  textoCelda(g, Formatear_Numero(double(Calcular_Coeficiente(g, r, total, colJur::Gastos)), 4)));
        g.setText(r, colJur::CoefIngresos,
                  textoCelda(g, Formatear_Numero(double(Calcular_Coeficiente(g, r, total, colJur::Ingresos)), 4)));
        g.setText(r, colJur::CoefUnificado,
                  textoCelda(g, Texto_Unificado(Calcular_Unificado(g, colJur::CoefGastos, r, colJur::CoefIngresos))));
    }
    // Coefficient totals come last, after every row's coefficients have been rewritten.
    Totalizar_Columna(g, colJur::CoefGastos, 4);
    Totalizar_Columna(g, colJur::CoefIngresos, 4);
    Totalizar_Columna(g, colJur::CoefUnificado, 4);
}

double CoefGastos_SinRedondeo(const Celdas& g, int fila)
{
    return sinRedondeo(g, fila, colJur::Gastos);
}

double CoefIngresos_SinRedondeo(const Celdas& g, int fila)
{
    return sinRedondeo(g, fila, colJur::Ingresos);
}

QString Texto_Plano(double v)
{
    QString t = Decimal::fromDouble(v).toString();
    // Decimal's point becomes the decimal comma the grid uses.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString Tooltip_Coeficientes(const Celdas& g, int fila)
{
    const QString codigo = g.text(fila, colJur::Codigo).trimmed();
    return QStringLiteral("Coeficiente de Gastos sin redondeo ( Jurisdicc. ") + codigo + QStringLiteral(") : ") +
           Texto_Plano(CoefGastos_SinRedondeo(g, fila)) + QStringLiteral("   ") +
           QStringLiteral("Coeficiente de Ingresos sin redondeo ( Jurisdicc. ") + codigo + QStringLiteral(") : ") +
           Texto_Plano(CoefIngresos_SinRedondeo(g, fila));
}

}  // namespace annual
