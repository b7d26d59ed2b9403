#pragma once
// The jurisdiction grid's totals and coefficients, over the grid's cell texts.
//
// Jurisdiction rows are 1 .. rows() - 2 and the last row is the Total row. Sums of cells are
// exact (Decimal). A coefficient is the exact quotient rounded to single precision and written
// with Formatear_Numero of that value, so a half-way quotient follows the single-precision value:
// 1 of 800 gives "0,0012", because the single of 0,00125 is 0,00124999997... An amount too long
// for its text is reported to the cells (Celdas::desborde) as it is written.

#include "core/numbers.h"

#include <QString>

namespace annual {

class Celdas;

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

// The exact sum of a column over the jurisdiction rows; for the coefficient columns 11, 13 and
// 14 any sum but zero reads as 1.
Decimal Sumar_Columna(const Celdas& g, int columna);
// Writes Formatear_Numero(Sumar_Columna(columna), decimales) into the Total row.
void Totalizar_Columna(Celdas& g, int columna, int decimales);
// The coefficient of row `fila` in the amount column `columna` (10 or 12) against the Total
// row `filaTotal`: 0 when the total is zero.
float Calcular_Coeficiente(const Celdas& g, int fila, int filaTotal, int columna);
// The computed unified coefficient of a row from the four-decimal texts of columns
// `columnaGastos` (11) and `columnaIngresos` (13): their half-sum, or their sum when the expense
// or income total is zero.
float Calcular_Unificado(const Celdas& g, int columnaGastos, int fila, int columnaIngresos);
// The text of a computed unified coefficient: four decimals, the fifth cut, not rounded.
TextoNumero Texto_Unificado(float u);

// Columns 11 and 14 of every row from the expenses, then their totals.
void Recalcular_Gastos(Celdas& g);
// Columns 13 and 14 of every row from the income, then their totals.
void Recalcular_Ingresos(Celdas& g);
// Every total and every coefficient of the grid.
void Recalcular_Grilla(Celdas& g);

// The coefficients of a row cut after six decimals, in double precision (the grid's tooltip);
// 0 when the total is zero.
double CoefGastos_SinRedondeo(const Celdas& g, int fila);
double CoefIngresos_SinRedondeo(const Celdas& g, int fila);
// A number written plainly with the decimal comma, no thousands mark, no trailing zeros
// ("0,666666", "0,5", "0").
QString Texto_Plano(double v);
// The tooltip of the jurisdiction grid over row `fila`.
QString Tooltip_Coeficientes(const Celdas& g, int fila);

}  // namespace annual
