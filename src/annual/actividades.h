#pragma once
// The rows of the activity grid (Rubro 3) over its cell texts: at most ten activities above a
// Total row whose three amounts are the exact sums of the activity cells.
//
// Row 0 holds the headings, activities are rows 1 .. rows() - 2 and the last row is the Total
// row. A grid without activities has 2 rows and no Total row; after moving out its only activity
// it holds one blank row above the Total row.

#include <QString>

namespace annual {

class Celdas;

namespace colAct {
constexpr int Articulo = 0;
constexpr int Codigo = 1;
constexpr int Descripcion = 2;
constexpr int IBD = 3;   // I: gross income accrued
constexpr int ING = 4;   // II: not taxed, relieved or exempt
constexpr int BING = 5;  // III: net taxable base
constexpr int Cantidad = 6;
}  // namespace colAct

// The most activities the form has room for.
constexpr int kMaxActividades = 10;

// The number of activity rows (0 for a grid without a Total row).
int Cantidad_Actividades(const Celdas& g);

enum class Insercion { Insertada, Repetida, Llena };
// Adds an activity above the Total row, making the Total row first when the grid has none.
// Repetida when a row has the same article (as numbers) and code (trimmed); Llena when the grid
// already holds ten.
Insercion Insertar_FilaActividad(Celdas& g, const QString& codigo, const QString& articulo,
                                 const QString& descripcion);

// The Total of an amount column after the cell of `fila` changes to the box text `texto`: the
// cell's old amount leaves the Total and the new one enters it; a blank text empties the cell.
void Cambiar_MontoActividad(Celdas& g, int fila, int columna, const QString& texto);

// Takes a row's amounts out of the Totals, then removes the row, or blanks it when it is the
// only activity.
void Quitar_FilaActividad(Celdas& g, int fila);

// Moves an activity in from the list of other activities: replaces the blank row left by moving
// out the only activity, then inserts the row directly above the last activity row.
void Agregar_FilaActividad(Celdas& g, const QString& articulo, const QString& codigo, const QString& descripcion);

}  // namespace annual
