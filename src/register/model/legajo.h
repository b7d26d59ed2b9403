#pragma once
// A taxpayer of the register as a document, apart from any window: what the register window edits
// (the motive, the taxpayer, both addresses, the legal form, the activities with their dates and
// articles, the jurisdictions with their dates and the local data, the representatives and the
// annex). A stored taxpayer is read into one when it is chosen (Leer_Legajo, Completar_Legajo);
// the window keeps it, its grids' editors change its rows and it reads its boxes into it, and the
// checks (chequeos.h), the save (Guardar_Legajo) and the CM01/CM02 staging (Guardar_ReportePadron)
// take that document as it is.
//
// Codes (legal form, provinces, jurisdictions, activities, treatments, articles) are numbers and
// the grids' dates are dates. A box the user types into keeps what was typed (NumeroCaja,
// FechaCaja, CierreCaja): the checks read an unfinished entry too, and the questions and the form
// show the box as it stands; each gives its typed value. The representatives and the annex are
// the records their windows fill and read (annexes/representantes.h, annexes/anexo.h).
//
// The readers open no transaction and catch nothing: a failing statement raises db::Exception.

#include "annexes/model/anexo.h"
#include "annexes/model/representantes.h"
#include "register/model/consultas.h"
#include "register/model/lines.h"
#include "register/model/motivo.h"
#include "register/model/persistence.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Database;
}

namespace padron {

// A box of digits as typed (a CUIT, an inscription number): its places in order, a blank for a
// place left unfilled before a filled one, trailing unfilled places left out ("" for an empty box).
struct NumeroCaja {
    QString digitos;
    // The number it reads (the leading-number reading; 0 for an empty box).
    qint64 valor() const;
    // Nothing but blanks.
    bool enBlanco() const;
    // The box shown with its literals, a blank in each place not typed: "### - ###### - #" for an
    // inscription number, "## - ######## - #" for a CUIT.
    QString inscripcionMostrada() const;
};

// A date box as typed: its digits "ddmmyyyy" (fewer while unfinished, a blank for a skipped place).
struct FechaCaja {
    QString digitos;
    bool enBlanco() const;
    // A real day from 1753 to 2200 (Valida_FechaDigitos).
    bool valida() const;
    // The day the digits name; invalid for a blank box and for digits that name no day (a day or
    // month out of range, which a date reading would carry into the next month).
    QDate fecha() const;
    // The box of a stored date: its digits, or a blank box for none.
    static FechaCaja de(const QDate& fecha);
};

// The closing day and month box as typed: "ddmm" (fewer while unfinished).
struct CierreCaja {
    QString digitos;
    // A day and month of a common year (1998 is taken): 29/02 is refused.
    bool valido() const;
    // The box as it shows it, "dd/mm" with a blank in each place not typed (the form it is stored in).
    QString mostrado() const;
    // The box of a stored closing date as the box reads it ("31/12" gives "3112").
    static CierreCaja de(const QString& guardado);
};

// One row of the activity grid (rubro 7).
struct ActividadLegajo {
    int articulo = 0;        // the article of the agreement (2, 6 to 13); 0 for a blank cell
    qint64 codigo = 0;       // the activity's code
    int tratamiento = 0;     // the fiscal treatment's code
    QString descripcion;     // "<treatment> - <activity>", or the activity alone
    QDate alta, baja;        // invalid when blank
    // The blank row an empty grid keeps: no article, code or description (its end date may stand).
    bool enBlanco = false;
    // Added during this edit (a stored row is not).
    bool agregada = false;
};
// The grid's texts of a row: the article "02", the code "011111/0" ("" for the blank row).
QString Texto_Articulo(const ActividadLegajo& a);
QString Texto_Codigo(const ActividadLegajo& a);
// A row from its texts (a stored activity as read): article, code "nnnnnn/t", description, start,
// end ("dd/mm/yyyy" or blank), origin mark ("1" added during this edit).
ActividadLegajo Actividad_DeCeldas(const QString& articulo, const QString& codigo, const QString& descripcion,
                                   const QString& alta, const QString& baja, const QString& origen);

// One row of the jurisdiction grid (rubro 8); row r is jurisdiction 900 + r.
struct JurisdiccionLegajo {
    // "X" stored or chosen, "x" touched under the motive, blank not declared.
    enum Marca { Ninguna, Guardada, Tocada };
    qint64 codigo = 0;       // 901 to 924; 0 for a row the jurisdiction table left empty
    QString nombre;
    Marca marca = Ninguna;
    QString domicilio;       // the domicile fixed there, as the grid holds it
    QDate inicio, cese;      // invalid when blank
    bool cambiada = false;   // marked by the editing (the grid's change code "1")
    bool marcada() const { return marca != Ninguna; }
};
// The grid's text of a mark: "X", "x" or blank.
QString Texto_Marca(JurisdiccionLegajo::Marca m);

struct Legajo {
    int motivo = Motivo::Ninguno;
    qint64 cuit = 0;
    NumeroCaja nuevaCuit;          // "Nuevo Nº de CUIT" (motive E)
    // Rubros 2 and 3, and both as loaded (0 and "" for a taxpayer not loaded).
    NumeroCaja inscripcion;
    qint64 inscripcionCargada = 0;
    QString razonSocial;
    QString razonSocialCargada;
    // Rubros 4 and 5: the province as its code, 0 none chosen.
    Domicilios domicilios;
    // Rubro 6.
    qint64 naturaleza = 0;         // the legal form's code; 0 none chosen
    QString igjNumero;
    FechaCaja igjFecha;
    QString duracion;              // as typed
    CierreCaja cierre;
    bool veska = false;            // "Contribuyente controlado por el VESKA"
    // Rubro 7, in the grid's order: the first is the principal activity.
    QList<ActividadLegajo> actividades;
    // Rubro 8: the grid's rows, row r at index r - 1.
    QList<JurisdiccionLegajo> jurisdicciones;
    // Rubro 8.1.
    qint64 jurLocal = 0;           // the local jurisdiction's code; 0 none
    QString ingBrutosLocal;
    FechaCaja fechaLocal;
    // Rubros 9 to 12, and the annex.
    Representantes representantes;
    Anexo anexo;
    // What the register's activities and jurisdictions tabs tell the annex: the transfer box and
    // the cessation option (0 "Cese Normal", 1 to 3 the transfer, merger and split; -1 none).
    bool transferencia = false;
    int cese = -1;
};

// The grid row of jurisdiction `codigo` (nothing outside the grid).
const JurisdiccionLegajo* jurisdiccion(const Legajo& l, qint64 codigo);

// ---- The register's fixed lists -------------------------------------------------------------------

// The motives' entries, A to I, in the list's order ("A - Inscripción", ...).
const QStringList& textosMotivo();
// The entry of motive `motivo`; "" for none.
QString textoMotivo(int motivo);
// The motive's letter, 'A' to 'I'; a null character for none.
QChar letraMotivo(int motivo);

// The legal forms in the list's order, with their codes.
struct NaturalezaJuridica {
    qint64 codigo;
    QString texto;  // "110 - Unipersonal"
};
const QList<NaturalezaJuridica>& naturalezasJuridicas();
// The entry of legal form `codigo`; "" for none.
QString textoNaturaleza(qint64 codigo);

// ---- A stored taxpayer ---------------------------------------------------------------------------

// The taxpayer row of `cuit` in a new document (its rubros 2, 3, 6 and 8.1, the inscription
// number and name as loaded); nothing when the taxpayer has no row.
std::optional<Legajo> Leer_Legajo(db::Database& d, qint64 cuit);

// The rest of a stored taxpayer read into its document, part by part: the address row, the
// activities, the representatives and the jurisdictions, these on the rows of the jurisdiction
// table `jurisdicciones` as the grid shows it. `partes` counts the parts read whole; a failing
// statement stops there and raises db::Exception, the parts read before it in the document.
struct Lectura {
    bool conDomicilio = false;  // the taxpayer has its address row
    int partes = 0;             // 1 the addresses, 2 the activities, 3 the representatives, 4 all
};
void Completar_Legajo(db::Database& d, Legajo& l, const QList<Referencia>& jurisdicciones, Lectura& lectura);

// The stored rows of the representatives a loaded taxpayer has, on the window's reset state: a
// stored responsible or member gets its toggle ticked; a kind without rows keeps that state.
Representantes representantesCargados(db::Database& d, qint64 cuit);

// ---- Saving and staging -----------------------------------------------------------------------

// The activity grid's rows as the activities' writer takes them (persistence.h).
QList<FilaActividad> Filas_Actividad(const Legajo& l);

// Writes the document in one transaction: the taxpayer row, the addresses, the activities, the
// jurisdictions, the four kinds of representatives and the CUIT change, each as far as the motive
// asks (persistence.h, jurisdicciones.h, persistence_representatives.h). A taxpayer row to write
// without a legal form, or any failing statement, raises db::Exception and leaves the database as
// it was.
void Guardar_Legajo(db::Database& d, const Legajo& l);

// The seven annex texts of the form (Armar_Observaciones over the document's annex and activities).
VarObs Observaciones(const Legajo& l);

// Stages the document's CM01/CM02 (staging.h) and returns its report number; on failure nothing
// of it remains and db::Exception reaches the caller.
qint64 Guardar_ReportePadron(db::Database& d, const Legajo& l);

}  // namespace padron
