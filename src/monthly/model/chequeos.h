#pragma once
// The checks of a monthly declaration as plain functions that return their failure: the header
// checks before a declaration is loaded, and the closing checks before it is closed. A failure
// carries both of its forms: the message box (with its beep, icon, the tab to show and the box to
// put the focus on) that the editor shows, and the import-log entry that the payments import
// writes instead. A failure with no log code shows its box while importing too.

#include "monthly/model/cierre.h"
#include "monthly/model/declaracion.h"

#include <QDate>
#include <QString>

#include <optional>

namespace monthly {

struct Falla {
    // The box to put the focus on, by the editor's control names (Base: the grid's base box, with
    // `fila` selected).
    enum Control {
        Ninguno, Cont, AAnio, ACod, Jur, FecVenc, TotIngPais, CoefUni, Base, SaldoFavor, Retenciones,
        Percepciones, Intereses, Suma0, Suma1, Base04, BaseTodas04, Impuesto04, ImpuestoTodas04,
    };
    QString mensaje;          // the box's text; empty when the checks passed
    bool beep = false;        // the box comes after a beep
    bool sinIcono = false;    // the box has no icon (otherwise the information icon)
    int codigoLog = 0;        // the import log's entry; 0 when the box shows while importing too
    QString agregado;         // what follows the log entry's text
    Control control = Ninguno;
    int pagina = -1;          // the page of the main tab strip to show (-1: the one shown)
    int fila = -1;            // the activity row to select
    bool ok() const { return mensaje.isEmpty(); }
};

// The header as the checks read it.
struct Cabecera {
    bool conContribuyente = false;  // a taxpayer is chosen
    qint64 cuit = 0;
    QString inscripcion;            // the taxpayer's inscription number as its record holds it
    std::optional<Periodo> periodo; // empty when the period box holds no complete period
    QString rectifica;              // the number box's text
    int jurisdiccion = 0;           // 0 when none is chosen
    QDate vencimiento;              // invalid when the due-date box holds no valid date
};

// The header checks in their order; `hoy` is today's date. Database failures raise db::Exception.
Falla Validar_Cabecera(db::Database& base, const Cabecera& c, const QDate& hoy);

// The closing checks of a declaration, in their order; each part runs alone too.
// - Validar_Coeficiente: the country income and the coefficient of a CM03 (a CM04 passes), with
//   the warning on the sum of the period's coefficients, which never stops the closing.
//   `entradasJur` is the number of the taxpayer's jurisdictions of the period. Database failures
//   (the other jurisdictions' coefficients) raise db::Exception.
// - Validar_Actividades: every activity row with its base and its tax or the exempt mark.
// - Validar_Importes: the four Rubro 2 boxes, and for a CM04 its six panel boxes.
struct ResultadoCierre {
    std::optional<AvisoCoeficiente> aviso;  // given before the failure
    Falla falla;
};
ResultadoCierre Validar_Coeficiente(db::Database& base, const Declaracion& d, int entradasJur);
Falla Validar_Actividades(const Declaracion& d);
Falla Validar_Importes(const Declaracion& d);
ResultadoCierre Validar_Cierre(db::Database& base, const Declaracion& d, int entradasJur);

}  // namespace monthly
