#pragma once
// A monthly declaration as a document, apart from any window: its key with one typed period, the
// header's due date and choices, the Rubro 1 activity rows and every amount as an exact Decimal
// (a blank box is an empty Importe). The editor reads it from its boxes, the payments import
// builds it from a record; the settlement (liquidacion.h), the checks (chequeos.h), the staging
// (staging.h) and the storage below take it as it is.
//
// Also the stored declarations: storage (the key's rows replaced in one transaction), deletion,
// the stored versions of a key read for the rectification numbering, and the header rules that
// need no window.

#include "base/numbers.h"
#include "monthly/model/registro.h"
#include "monthly/model/rubro1.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace monthly {

// The key of a declaration.
struct ClaveDeclaracion {
    qint64 cuit = 0;
    Periodo periodo;
    int jurisdiccion = 0;
    int tipo = 0;       // 3 CM03, 4 CM04
    int rectifica = 0;  // 0 the original
};

// An amount as its box holds it: empty when the box is blank.
using Importe = std::optional<Decimal>;
// A box's text as its amount: blank gives an empty Importe, any other text Valor_Numero's value.
Importe Importe_DeTexto(const QString& texto);
// The text the box shows: blank for an empty Importe, otherwise Formatear_Numero with `decimales`
// (an amount too long for its text gives the zero text and `desborde`). The windows show it with
// the overflow warning through Texto_Importe (monthly/pantalla.h).
TextoNumero Formatear_Importe(const Importe& importe, int decimales = 2);

// The character of the presentation ("&Anticipo Original" or "&Rectificativa") and the motive of
// a rectification ("&Por Autodeterminación" or "Aj&uste Inspección"); Ninguno when no option is
// chosen.
enum class Caracter { Ninguno, Original, Rectificativa };
enum class Motivo { Ninguno, Autodeterminacion, Inspeccion };

// One Rubro 1 row: the activity as the grid names it, its base, rate and tax. An exempt row shows
// the exempt marks in its rate and tax cells and taxes nothing.
struct FilaRubro1 {
    ActividadGrilla actividad;
    Importe base, alicuota, impuesto;
    bool exento = false;
};
// The row of a grid row's six cells (article, code, description, base, rate, tax); the row's six
// cells (`desbordes`, when given, counts the amounts too long for their texts).
FilaRubro1 Fila_DeCeldas(const QStringList& celdas);
QStringList Celdas_DeFila(const FilaRubro1& fila, int* desbordes = nullptr);

struct Declaracion {
    ClaveDeclaracion clave;
    qint64 nroComp = 0;      // the taxpayer's inscription number
    QDate vencimiento;       // invalid when the due-date box holds no valid date
    bool cerrada = false;    // the closing choice
    Caracter caracter = Caracter::Ninguno;
    Motivo motivo = Motivo::Ninguno;
    bool noDeposita = false;  // "No &deposita Importe" (stored as the payment flag 0)
    QList<FilaRubro1> actividades;
    // Rubro 1 of a CM04: what was paid on account.
    Importe anticipo04, retYPers04, otros04;
    // Rubro 2.
    Importe saldoFavor, retenciones, percepciones, intereses, creditos;
    Importe bonosPNB, compensaPNB, otrosPNB;
    Importe adicionalOC, saldoOC, otrosOC;
    Importe adicionalOD, recargosOD, otrosOD;
    // The CM03 panel: the country's income and the unified coefficient.
    Importe totIngPais, coefUnificado;
    // The CM04 panel: sum, base and tax of this jurisdiction and of them all.
    Importe sumaEsta04, baseEsta04, impEsta04, sumaTodas04, baseTodas04, impTodas04;
    qint64 numRep = 0;  // the report number of a closed declaration's staged form
};

// The stored character: 1 original, 21 a rectification by self-assessment, 22 any other.
int Codigo_Caracter(const Declaracion& d);

// The key's rows of both tables deleted, then the declaration row and one activity row per
// Rubro 1 row inserted, in one transaction: on any failure nothing changes and db::Exception is
// raised (a row whose code cannot be split into activity and treatment is such a failure). The
// declaration stores the report number only when it is closed.
void Guardar_Declaracion(db::Database& base, const Declaracion& d);
// The same rows within the caller's transaction (the caller rolls back on db::Exception).
void Escribir_Declaracion(db::Database& base, const Declaracion& d);
// The same, the declaration's tax given (its settlement's impuestos, already made by the caller).
void Escribir_Declaracion(db::Database& base, const Declaracion& d, const Decimal& impuestos);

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
QList<Guardada> Declaraciones_Guardadas(db::Database& base, qint64 cuit, const Periodo& periodo, int tipo,
                                        int jurisdiccion, bool otrasJurisdicciones = false);

// The stored row of a key (empty when nothing is stored). Failures raise db::Exception.
db::Recordset Leer_Declaracion(db::Database& base, const ClaveDeclaracion& clave);
// A stored row's amounts into the document: Rubro 1 of a CM04, Rubro 2 and its details, the CM03
// and CM04 panels (Null gives an empty Importe).
void Importes_Guardados(const db::Recordset& r, Declaracion& d);
// A stored row as the document: its key, inscription number, due date, closing, character and
// motive (21 and 22 a rectification by self-assessment or by inspection, anything else the
// original), payment flag, amounts and report number. Its Rubro 1 rows are read apart.
Declaracion Declaracion_Guardada(const db::Recordset& r);
// The stored Rubro 1 rows of a key, as stored and in the order they were written (the grid's):
// the activity's cells, the base, the rate and the tax (base × rate / 100 to the cent); a base
// with a Null rate is exempt, a Null base leaves the row blank. Failures raise db::Exception.
QList<FilaRubro1> Actividades_Guardadas(db::Database& base, const ClaveDeclaracion& clave);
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
int Verificar_Vencimiento(const Periodo& periodo, const QDate& vencimiento);

// The chosen jurisdiction had not started by the last day of the period: a register row with no
// end date that starts after that day.
bool Jurisdiccion_NoIniciada(db::Database& base, qint64 cuit, int jurisdiccion, const Periodo& periodo);

}  // namespace monthly
