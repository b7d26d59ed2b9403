#pragma once
// The jurisdictions of Rubros 6 and 8 over the document: the values the eight boxes write, the
// rule that closes expenses and income, the totals and the computed coefficients, and the texts
// the jurisdiction grid shows.
//
// Sums are exact (Decimal). A coefficient of expenses or income is the exact quotient of the
// row's amount by the column's total, held in single precision and shown with Formatear_Numero of
// that value to four decimals, so a half-way quotient follows the single-precision value: 1 of
// 800 gives "0,0012", because the single of 0,00125 is 0,00124999997... The unified coefficient
// is computed from the two coefficients as shown: their half-sum, or their sum when the expense
// or income total is zero, in single precision, with the fifth decimal cut, not rounded. In the
// Total row a coefficient column shows 1 when any row's coefficient is not zero.

#include "annual/model/declaracion.h"
#include "base/numbers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace annual {

// Columns of the jurisdiction grid.
namespace colJur {
constexpr int Codigo = 0;
constexpr int Descripcion = 1;
constexpr int CoefUnico = 2;      // typed by the user (I)
constexpr int BaseImponible = 3;  // II
constexpr int Depositado = 4;     // III
constexpr int Retenciones = 5;    // IV
constexpr int Percepciones = 6;   // V
constexpr int SaldoFinal = 7;     // VI
constexpr int FecInicio = 8;
constexpr int FecCese = 9;
constexpr int Gastos = 10;        // VII
constexpr int CoefGastos = 11;
constexpr int Ingresos = 12;      // VIII
constexpr int CoefIngresos = 13;
constexpr int CoefUnificado = 14;
constexpr int Cantidad = 15;
}  // namespace colJur

// The value of an amount column (CoefUnico, BaseImponible .. SaldoFinal, Gastos, Ingresos).
const Decimal& Valor_Jurisdiccion(const JurisdiccionDJ& j, int columna);
// A box of Rubro 6 or 8 typed into jurisdiction `indice`: its column takes the value its cell
// shows with `decimales` (a blank box is zero; a text too long for it counts in `*desbordes` when
// given). False when there is no such jurisdiction.
bool Cambiar_Jurisdiccion(Declaracion& d, int indice, int columna, const QString& texto, int decimales,
                          int* desbordes = nullptr);
// Expenses and income stay open unless the jurisdiction ceased in the declared year.
bool Gastos_Abiertos(const JurisdiccionDJ& j, int anio);

// The exact sum of an amount column over the jurisdictions.
Decimal Total_Jurisdicciones(const QList<JurisdiccionDJ>& j, int columna);

// The coefficients as the grid shows them (four decimals) of one jurisdiction.
struct Coeficiente {
    Decimal gastos, ingresos, unificado;
};
struct Coeficientes {
    QList<Coeficiente> filas;  // one per jurisdiction
    Coeficiente total;         // the Total row's
};
// Unified coefficients too long for their texts count in `*desbordes` when given (declaracion.h).
Coeficientes Calcular_Coeficientes(const QList<JurisdiccionDJ>& j, int* desbordes = nullptr);

// The text of a computed unified coefficient: four decimals, the fifth cut, not rounded.
TextoNumero Texto_Unificado(float u);

// The fifteen texts of each jurisdiction's row and of the Total row (no Total row when there is
// no jurisdiction: one blank row then, as the grid shows it); amounts too long for their texts
// count in `*desbordes` when given.
QList<QStringList> Celdas_Jurisdicciones(const QList<JurisdiccionDJ>& j, int* desbordes = nullptr);

// The coefficients of jurisdiction `indice` cut after six decimals, in double precision (the
// grid's tooltip); 0 when the total is zero. One past the last jurisdiction is the Total row.
double CoefGastos_SinRedondeo(const QList<JurisdiccionDJ>& j, int indice);
double CoefIngresos_SinRedondeo(const QList<JurisdiccionDJ>& j, int indice);
// A number written plainly with the decimal comma, no thousands mark, no trailing zeros
// ("0,666666", "0,5", "0").
QString Texto_Plano(double v);
// The tooltip of the jurisdiction grid over jurisdiction `indice` (one past the last: the Total
// row, named "Total").
QString Tooltip_Coeficientes(const QList<JurisdiccionDJ>& j, int indice);

}  // namespace annual
