#pragma once
// The stored monthly declarations: the record of one declaration as the editor saves it, its
// storage (the key's rows replaced in one transaction), its deletion, the stored versions of a key
// read for the rectification numbering, and the header rules that need no window.
//
// Amounts travel as the texts the boxes and grid cells show ("1.234,50"); the storage turns each
// into an exact number (Normalizar_Importe's reading) and binds it.

#include "monthly/registro.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Decimal;

namespace monthly {

// The key of a declaration.
struct ClaveDeclaracion {
    qint64 cuit = 0;
    int anticipoAnio = 0;  // yyyymm
    int jurisdiccion = 0;
    int tipo = 0;          // 3 CM03, 4 CM04
    int rectifica = 0;     // 0 the original
};

// One data row of the Rubro 1 grid, as its cells show it.
struct FilaActividad {
    QString articulo;  // column 0, "02"
    QString codigo;    // column 1, "011110/1": activity id, "/", treatment digit
    QString base;      // column 3
    QString alicuota;  // column 4 (the exempt mark "--" and blanks)
    QString impuesto;  // column 5
};

// A declaration as the editor saves it: the key, the flags and the texts of its amount boxes.
struct Declaracion {
    ClaveDeclaracion clave;
    qint64 nroComp = 0;   // the taxpayer's inscription number
    int cerrada = 0;
    QDate vencimiento;
    int caracter = 1;     // 1 original, 21 self-assessed rectification, 22 after an inspection
    int pago = 1;         // 0 when the amount is not paid at the bank
    // Never Null: an empty text is stored as 0.
    QString anticipo04, retYPers04, bonosPNB, compensaPNB, otrosPNB, adicionalOC, saldoOC, otrosOC,
        adicionalOD, recargosOD, otrosOD, creditos, totIngresos, coefUnificado;
    // Null when the text, trimmed, is empty.
    QString otros04, sumaEsta04, sumaTodas04, baseTodas04, impTodas04, retenciones, percepciones, saldoFavor,
        intereses, baseEsta04, impEsta04;
    int numRep = 0;
    QList<FilaActividad> actividades;
};

// The Rubro 1 tax: the exact sum of the rows' tax cells (blank and exempt add 0).
Decimal Impuesto_Rubro1(const QList<FilaActividad>& filas);

// The amount a box's text stores: Normalizar_Importe's reading, exact (an empty text is 0; a text
// that is no number is 0 too).
Decimal Importe_Guardado(const QString& texto);

// The key's rows of both tables deleted, then the declaration row and one activity row per grid
// row inserted, in one transaction: on any failure nothing changes and db::Exception is raised
// (a grid row whose code text cannot be split into activity and treatment is such a failure).
void Guardar_Declaracion(db::Database& base, const Declaracion& d);
// The same rows within the caller's transaction (the caller rolls back on db::Exception).
void Escribir_Declaracion(db::Database& base, const Declaracion& d);

// Within the caller's transaction: the key's rows of both tables deleted.
void Borrar_Declaracion(db::Database& base, const ClaveDeclaracion& clave);
// Within the caller's transaction: the print staging rows of report `numRep` deleted.
void Borrar_Formulario(db::Database& base, qint64 numRep);

// One stored version of a key, as the rectification numbering reads it.
struct Guardada {
    int numero = 0;
    bool cerrada = false;
    QDate vencimiento;
};
// The stored versions of this taxpayer, period, kind and jurisdiction, in ascending number; with
// `otrasJurisdicciones`, those of every other jurisdiction instead.
QList<Guardada> Declaraciones_Guardadas(db::Database& base, qint64 cuit, int anticipoAnio, int tipo, int jurisdiccion,
                                        bool otrasJurisdicciones = false);

// The stored row of a key (empty when nothing is stored). Failures raise db::Exception.
db::Recordset Leer_Declaracion(db::Database& base, const ClaveDeclaracion& clave);
// The highest rectification number stored for the key's taxpayer, period, jurisdiction and kind
// (0 when none). Failures raise db::Exception.
int Ultima_Rectificativa(db::Database& base, const ClaveDeclaracion& clave);

// The load modes of the load button.
enum class Modo { Ingresar, Editar, Eliminar };

// What the rectification numbering decides from the key's stored versions and the number box.
struct Rectificacion {
    bool resultado = false;
    std::optional<QString> numero;     // the number box's new text
    bool numeroDeshabilitado = false;
    std::optional<Modo> modo;
    std::optional<QDate> vencimiento;  // the due date box's new date
    std::optional<bool> vencimientoHabilitado;
    bool focoJurisdiccion = false;
    QString mensaje;                   // interactive refusal, after a beep
    int codigoLog = 0;                 // importing refusal
};
// `numero` is the number box's text ("  " when blank).
Rectificacion Decidir_Rectificativa(const QList<Guardada>& guardadas, const QString& numero, bool importando);

// The due-date checks of the header against the period: 0 when they pass, else the import-log code
// of the first that fails (1011 not a valid date, 1012 not after the period's first day, 1013 not
// in the month after the period).
int Verificar_Vencimiento(const Periodo& periodo, const QString& ddmmyyyy);

// The chosen jurisdiction had not started by the last day of the period: a register row with no
// end date that starts after that day.
bool Jurisdiccion_NoIniciada(db::Database& base, qint64 cuit, int jurisdiccion, const Periodo& periodo);

}  // namespace monthly
