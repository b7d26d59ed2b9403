#pragma once
// The rules of Rubro 3 over the document: at most ten activities, whose three amounts add up to
// the Total row, and the list of other activities that the user swaps with them; and the texts
// the activity grid shows of the document.
//
// The grid shows row 0 the headings, the activities from row 1 and, below them, the Total row
// with the exact sums of the three amount columns. A document without activities shows one blank
// row and no Total row; moving out its only activity leaves a blank activity row (its amounts
// emptied) until another moves in.

#include "annual/model/chequeos.h"
#include "annual/model/declaracion.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace annual {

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

// The sum of an amount column (IBD, ING, BING) over the activities, a blank amount as zero.
Decimal Total_Actividades(const Declaracion& d, int columna);
// The amount of a column of an activity.
const Importe& Importe_Actividad(const ActividadDJ& a, int columna);

// The six texts of an activity's row, of the Total row, and of the whole grid below its headings
// (the activities and the Total row; one blank row when there is no activity).
// Amounts too long for their texts count in `*desbordes` when given (declaracion.h).
QStringList Celdas_Actividad(const ActividadDJ& a, int* desbordes = nullptr);
QStringList Celdas_TotalActividades(const Declaracion& d, int* desbordes = nullptr);
QList<QStringList> Celdas_Actividades(const Declaracion& d, int* desbordes = nullptr);

// An activity of the register read for a new declaration: added as the last row unless the
// grid already holds the same activity (Repetida) or ten rows (Llena).
enum class Insercion { Insertada, Repetida, Llena };
Insercion Insertar_Actividad(Declaracion& d, const ActividadDJ& a);
// The activity already stands in the list of other activities.
bool En_Otras(const Declaracion& d, const ActividadDJ& a);
// The register held no activity for the year.
Falla Validar_ActividadesPadron(const QList<ActividadDJ>& lista);

// The amount box of column `columna` typed into activity `indice`: blank empties the cell, any
// other text sets the amount its cell shows (a text too long for it counts in `*desbordes` when
// given). False when there is no such activity.
bool Cambiar_MontoActividad(Declaracion& d, int indice, int columna, const QString& texto,
                            int* desbordes = nullptr);

// Moving activity `indice` out to the list of other activities (-1: none chosen).
Falla Validar_Quitar(const Declaracion& d, int indice);
// The activity goes to the end of the list without its amounts, and its row with it; the only
// activity leaves a blank row instead. True when it left the blank row.
bool Quitar_Actividad(Declaracion& d, int indice);

// Moving entry `elegida` of the list of other activities in (-1: none chosen).
Falla Validar_Agregar(const Declaracion& d, int elegida);
// Where the entry went: the blank row taken out first, and its place among the activities.
struct Agregada {
    bool blancoQuitado = false;
    int indice = 0;
};
// The entry leaves the list and goes in directly above the last activity (first when there is
// none), replacing the blank row the only activity left.
Agregada Agregar_Actividad(Declaracion& d, int elegida);

}  // namespace annual
