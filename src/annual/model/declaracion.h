#pragma once
// An annual declaration as a document, apart from any window: its key, the activities of Rubro 3
// with their amounts and the other activities beyond the tenth, the jurisdictions with Rubros 6
// and 8, and the boxes of Rubros 3.1, 4 and 5 with the balance date and the observation. The
// grids' rows are typed values (codes and years as numbers, amounts as exact Decimals, dates as
// dates); the texts the grids show are made from them (actividades.h, coefficients.h), so every
// total and coefficient is a function of the document. The boxes of Rubros 3.1, 4 and 5 keep the
// texts they hold, which the CM05 form carries as they stand.
//
// The editor keeps one document and shows it; the rules (actividades.h, coefficients.h, cierre.h)
// take it as it is. Also here: the packed text of an exemption line both ways, the reading of an
// open declaration's three tables (CNV_DecAnual, CNV_DecAnualAct, CNV_DecAnualJur) into the
// document, and the document as the save and the CM05 staging take it. The readers open no
// transaction and catch nothing: a failing statement raises db::Exception.

#include "annual/model/cells.h"
#include "annual/model/guardado.h"
#include "annual/model/staging.h"
#include "base/numbers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace db {
class Database;
}

namespace annual {

// An amount of a cell that may be blank: empty when the cell is blank.
using Importe = std::optional<Decimal>;
// The texts below are Formatear_Numero's: an amount of more than 13 integer digits gives the zero
// text (zero as a value) and counts in `*desbordes` when given, for the window to warn of.
//
// A box's text as the amount its cell shows: blank gives an empty Importe, any other text the
// value of Formatear_Numero(texto, decimales).
Importe Importe_DeTexto(const QString& texto, int decimales = 2, int* desbordes = nullptr);
// A box's text as the amount of a cell that is never blank: the value of Formatear_Numero.
Decimal Valor_DeTexto(const QString& texto, int decimales = 2, int* desbordes = nullptr);
// The text a cell shows: blank for an empty Importe, otherwise Formatear_Numero with `decimales`.
QString Texto_Importe(const Importe& importe, int decimales = 2, int* desbordes = nullptr);

// One activity of Rubro 3.
struct ActividadDJ {
    int articulo = 0;      // the article of the agreement
    qint64 codigo = 0;     // the activity's code
    int tratamiento = 0;   // the treatment's code
    QString descripcion;   // "<treatment> - <activity>", or the activity alone for treatment 0
    Importe ibd, ing, bing;  // I, II and III
    // The row moving out the only activity leaves: no article, code or description.
    bool enBlanco = false;
};
// The article as the grid shows it ("02"), the code ("011111/0"); blank for the blank row.
QString Texto_Articulo(const ActividadDJ& a);
QString Texto_Codigo(const ActividadDJ& a);
// The same activity: article, code and treatment (amounts and description aside).
bool Misma_Actividad(const ActividadDJ& a, const ActividadDJ& b);

// One jurisdiction of Rubro 6 and 8. The coefficients of columns 11, 13 and 14 are computed
// (coefficients.h).
struct JurisdiccionDJ {
    int codigo = 0;
    QString descripcion;
    Decimal coefUnico;       // I, typed, four decimals
    Decimal baseImponible;   // II
    Decimal depositado;      // III
    Decimal retenciones;     // IV
    Decimal percepciones;    // V
    Decimal saldoFinal;      // VI
    QDate inicio, cese;      // invalid when there is none
    Decimal gastos;          // VII
    Decimal ingresos;        // VIII
};

// One exemption line of Rubro 5 as its controls hold it.
struct ExencionDJ {
    QString ley;                 // the law box's text, untrimmed (a text of blanks is not empty)
    int indice = -1;             // the jurisdiction list's entry: -1 none, 0 "000 - Ninguna"
    int jurisdiccion = 0;        // the entry's code (0 for none or "000 - Ninguna")
    QString textoJurisdiccion;   // the entry's text ("" for none)
    QString porcentaje;          // as the box holds it
    QString inicio, expiracion;  // the date boxes' shown texts ("  /  /    " blank)
};
// The digits of a date box's shown text as the box gives them: the literals left out, trailing
// unfilled places dropped ("" for a blank box, "0101" for "01/01/    ").
QString Digitos_Fecha(const QString& mostrada);

struct Declaracion {
    ClaveDJ clave;
    QList<ActividadDJ> actividades;     // Rubro 3, in the grid's order (at most ten)
    QList<ActividadDJ> otras;           // the list of other activities, in its order
    QList<JurisdiccionDJ> jurisdicciones;
    // Rubros 3.1 and 4 as their boxes hold them.
    QString nai, montoDesgrab, alicuota, totalR3;
    QString montoDeduc, montoIva;
    std::array<ExencionDJ, 3> exenciones;
    QString fecUltBalance;  // the balance date box's shown text ("  /  /    " blank)
    QString observacion;
};

// ---- The exemption line as stored ----------------------------------------------------------------

// One exemption line as stored: dates as raw digits "ddmmyyyy" when packing; "dd/mm/yyyy" or ""
// when read.
struct LineaExencion {
    QString ley;          // law, decree, number and year
    int jurisdiccion = 0; // item data of the chosen entry (0: "000 - Ninguna" or none)
    QString porcentaje;   // as the box holds it
    QString inicio;
    QString expiracion;
};

// The 49-character text of a line in use (law 20, jurisdiction 3, percentage 6 right-aligned,
// two dates of 10), with Sql_Texto's rules untrimmed; Null when the line is not in use
// (`enUso` false: "000 - Ninguna" or no entry chosen).
QVariant Texto_Exencion(const LineaExencion& linea, bool enUso);
// The line of a stored text (Null reads as an empty line on "000 - Ninguna").
LineaExencion Leer_Exencion(const QVariant& texto);

// ---- An open declaration read back ----------------------------------------------------------------

// The header row of an open declaration as the boxes show it.
struct EncabezadoDJ {
    QString nai, montoDesgrab, montoDeduc, montoIva, totalR3, alicuota;  // amount texts, "0,00" for Null
    std::array<LineaExencion, 3> exenciones;
    QString fecUltBalance;  // as stored
    int desbordes = 0;      // stored amounts too long for their texts (each read as the zero text)
};

// The open declaration's header row; none when there is no such open row.
std::optional<EncabezadoDJ> Leer_EncabezadoDJ(db::Database& d, const QString& cuit, int anio, int numero);

// The declaration's activities in the order they were saved, amounts rounded as shown (Null is
// zero); rows whose codes have no reference row are left out.
QList<ActividadDJ> Leer_ActividadesDJ(db::Database& d, const QString& cuit, int anio, int numero);
// The declaration's jurisdictions by code, amounts rounded as shown (Null is zero).
QList<JurisdiccionDJ> Leer_JurisdiccionesDJ(db::Database& d, const QString& cuit, int anio, int numero);

// ---- The document as the save and the staging take it ----------------------------------------------

// The grids' texts for the CM05: the activity grid (headings blank, the rows, the Total row) and
// the jurisdiction grid the same way; amounts too long for their texts count in the table's
// desbordes(). The rows themselves are stored from the document (guardado.h).
TablaTexto Tabla_Actividades(const Declaracion& d);
TablaTexto Tabla_Jurisdicciones(const Declaracion& d);
// The header row to store.
EncabezadoGuardar Encabezado_Guardar(const Declaracion& d, bool cerrada, qint64 numRep);
// The CM05 form's parts that come from the document; the header's shown texts (CUIT, year,
// number, inscription, control body) are the caller's. `actividades` and `jurisdicciones` are
// the tables the form points to.
void Formulario_CM05(const Declaracion& d, const TablaTexto& actividades, const TablaTexto& jurisdicciones,
                     FormularioCM05& f);

}  // namespace annual
