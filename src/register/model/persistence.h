#pragma once
// The register's rows without the window: the taxpayer row (CNV_Contribuyentes), the address row
// (CNV_Domicilio), the current and ended activities (CNV_ContAct, CNV_ContActBajas), and the
// deletion and CUIT change over every per-taxpayer table.
//
// The window reads its boxes into these records and calls the writers inside its save
// transaction; the writers open no transaction and catch nothing: a failing statement raises
// db::Exception to the caller, which rolls back. Every value is bound.
//
// `motivo` is a padron::Motivo (register/motivo.h). Records carry codes (legal form, province,
// jurisdiction), never list positions, and each rule on them is one function below.

#include "register/model/motivo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace db {
class Database;
class Recordset;
}

namespace padron {

// The taxpayer row as the register's boxes hold it.
struct Contribuyente {
    qint64 cuit = 0;
    QString inscripcion;       // digits of the inscription number box ("" for none: stored 0)
    QString razonSocial;       // as typed
    qint64 personeria = 0;     // legal-form code (110, 230, ...); 0 none chosen
    QString igjNumero;         // IGJ inscription number
    QString igjFecha;          // raw "ddmmyyyy" of the IGJ date box ("" blank)
    QString duracion;          // duration box text
    QString cierre;            // closing date box as shown, "dd/mm" ("  /  " blank)
    qint64 jurLocal = 0;       // local jurisdiction code 901..924; 0 none (the list's blank entry)
    QString ingBrutos;         // local gross-income number
    QString fecLocal;          // raw "ddmmyyyy" of the local start date box ("" blank)
    int veska = 0;             // 1 under the control body
};

// One address as its boxes hold it (element 0 the seat, element 1 the main activities).
struct Domicilio {
    QString calle;
    QString numero;            // street number box text
    QString cdp;
    QString localidad;
    qint64 provincia = 0;      // jurisdiction code 901..924; 0 none chosen
    QString piso;
    QString oficina;
    QString codZona;           // digits of the zone code box
    QString telefono;          // digits of the telephone box, blanks included as typed
};
using Domicilios = std::array<Domicilio, 2>;

// One row of the activity grid, the cells the writer reads.
struct FilaActividad {
    QString articulo;          // column 0: "02"
    QString codigo;            // column 1: "nnnnnn/t" (activity code, "/", treatment)
    QString alta;              // column 5: "dd/mm/yyyy" or blank
    QString baja;              // column 6: "dd/mm/yyyy" or blank
};

// What the loaders give the boxes.
struct ContribuyenteCargado {
    qint64 personeria = 0;
    QString inscripcion;       // "0" for a taxpayer without number
    QString razonSocial;       // trimmed
    QString duracion;          // trimmed, "" for Null
    QString igjNumero;
    QString igjFecha;          // "dd/mm/yyyy", or "  /  /    " for Null
    QString cierre;            // as stored ("" for Null)
    qint64 jurLocal = 0;       // local jurisdiction code; 0 for Null
    QString ingBrutos;
    QString fecLocal;          // "dd/mm/yyyy", or "  /  /    "
    int veska = 0;
};

struct ActividadCargada {
    QString descripcion;       // "<treatment> - <activity>", or the activity alone for treatment 0
    QString codigo;            // "nnnnnn/t"
    QString articulo;          // two digits
    QString alta;              // "dd/mm/yyyy" or ""
};

// One-person (110) and de-facto (290) companies have no company-register (IGJ) data: the window
// disables those boxes and the writer stores them as Null.
bool sinDatosIgj(qint64 personeria);

// The jurisdiction grid's row of a jurisdiction code (901 is row 1), and back.
constexpr int filaJurisdiccion(qint64 codigo) { return int(codigo - 900); }
constexpr qint64 jurisdiccionDeFila(int fila) { return qint64(fila) + 900; }

// The stored form of the local jurisdiction: `con_i_jurLocal` holds the code plus one (902 for
// 901, 925 for 924; Null for none), the value its list position gave when the list's blank first
// entry was counted. Readers of the stored column (data sheets) show it as it is.
QVariant jurLocalGuardada(qint64 codigo);
qint64 jurLocalDeGuardada(const QVariant& guardada);

// Writes the taxpayer row: INSERT under A and B, UPDATE under E and H, nothing otherwise.
// Legal forms without IGJ data keep Null there (the UPDATE writes the duration as 0). The closing
// date is stored exactly as the box shows it.
void guardarContrib(db::Database& d, int motivo, const Contribuyente& c);

// Writes the address row: INSERT under A and B, UPDATE under E (an INSERT when the taxpayer has
// no address row yet, so the typed addresses are not lost), nothing otherwise. A province not
// chosen is stored as 900.
void guardarDomicilio(db::Database& d, int motivo, qint64 cuit, const Domicilios& dom);

// Writes the activity grid under A, B, D, E and F: the current rows replace the taxpayer's
// CNV_ContAct rows in grid order; rows with an end date other than their start are appended to
// CNV_ContActBajas; a row whose end equals its start goes nowhere. The order counter rises after
// each current row and before each ended one. Rows with a blank code cell (the empty grid's row)
// are skipped.
void guardarActividades(db::Database& d, int motivo, qint64 cuit, const QList<FilaActividad>& filas);

// The per-taxpayer tables with their CUIT columns, in the order deletion and CUIT change visit them.
struct TablaContribuyente {
    const char* tabla;
    const char* columna;
};
const std::array<TablaContribuyente, 22>& tablasContribuyente();

// Deletes every row of `cuit` from the 22 tables, in one transaction of its own.
void eliminarContrib(db::Database& d, qint64 cuit);

// Moves every row of the 22 tables from `cuit` to `nueva`; nothing when `nueva` is 0. Runs inside
// the caller's transaction. A `nueva` that is no valid CUIT, or equals `cuit`, moves nothing and
// raises db::Exception (Constraint), so the save fails and rolls back.
void cambiarCuit(db::Database& d, qint64 cuit, qint64 nueva);

// The taxpayer row of `cuit`, as the boxes show it; nothing when there is none.
std::optional<ContribuyenteCargado> cargarContrib(db::Database& d, qint64 cuit);
// The address row of `cuit`: both addresses, each value trimmed, the telephone right-aligned in
// eight places, the province as its code (0 for 900 or none).
std::optional<Domicilios> cargarDomicilio(db::Database& d, qint64 cuit);
// The current activities of `cuit` that have their activity and treatment in the reference
// tables, by order number.
QList<ActividadCargada> cargarActividades(db::Database& d, qint64 cuit);

// Grid cell readings shared by the register's savers and loaders.
// A "dd/mm/yyyy" grid cell: Null when blank, else the date it reads.
QVariant fechaDeTexto(const QString& texto);
// The date of `columna` as "dd/mm/yyyy", or `vacia` when the column holds no date.
QString fechaMostrada(const db::Recordset& rs, const QString& columna, const QString& vacia = QString());
// A whole-number grid cell; a cell that is no number fails the save as the engine would
// (sets the current database error and throws db::Exception).
qint64 numeroDeCelda(const QString& texto);

// Number readings of box texts used before binding.
// The numeric value of a text ("" or not numeric gives 0).
qint64 valorNumerico(const QString& texto);
// The number of a text when it is numeric, else Null.
QVariant numeroONull(const QString& texto);

}  // namespace padron
