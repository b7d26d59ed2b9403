#pragma once
// The query screen's reads, as plain functions over the database: the declarations of a taxpayer
// and year as list entries, the newest staged form of a closed declaration and its template (one
// declaration is read as the editor reads it, declaracion.h). Every value reaches the statements
// as a bound parameter. Database failures reach the caller as db::Exception.

#include "base/contribuyentes.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace monthly {

// One entry of the query screen's declaration list: its text and its data.
struct FormularioListado {
    QString texto;
    Datos_Form datos;
};

// The year box holds a whole year: four digits.
bool Anio_Valido(const QString& anio);

// The taxpayer's CM03 and CM04 declarations of the year (periods yyyy01 to yyyy12): every CM03
// first, then by period, jurisdiction, rectification number from the highest down, closed flag.
QList<FormularioListado> Formularios_DelAnio(db::Database& base, qint64 cuit, int anio);

// The report number of the newest staged form of a declaration (kind 3 or 4, period key
// "mm/yyyy-rr", jurisdiction id); nothing when none is staged.
std::optional<qint64> Ultimo_FormularioGuardado(db::Database& base, qint64 cuit, int tipo, const QString& antAnioRec,
                                                int jurisdiccion);

// The form's template: "CM03.rpt" or "CM04.rpt"; empty for any other kind.
QString Plantilla_Formulario(int tipo);

// The inscription number as the screens show it, "###-######-#"; blank for 0 (none) and 22.
QString Inscripcion_Mostrada(const QString& insc);

}  // namespace monthly
