#pragma once
// The register's checks before a save (every motive but G), as plain functions over the taxpayer's
// document: the new CUIT, the taxpayer (inscription number, name, both addresses), the activities,
// the jurisdictions with the local taxpayer, the legal form, then the representatives and the annex
// (annexes/chequeos.h). Each returns its first failure (annexes/falla.h), which the window
// presents; the chain stops at the first failing check, so the user sees one message per press of
// the save button.
//
// Three checks ask before they let the chain go on: a changed inscription number, and the removal
// of an activity or a jurisdiction that a stored monthly declaration uses. The question is put
// through `confirmar` (Yes: true), and a No is the check's failure. Database failures (the
// uniqueness of the inscription number, the stored declarations, the ceased activities) raise
// db::Exception.

#include "annexes/model/falla.h"
#include "register/model/legajo.h"

#include <QDate>
#include <QString>

#include <functional>

namespace db {
class Database;
}

namespace padron {

// A question of a check: its text (question icon, Yes and No) after a beep or not.
struct Pregunta {
    QString texto;
    bool beep = false;
};
using Confirmar = std::function<bool(const Pregunta&)>;

// An empty new CUIT passes; a typed one must be a valid CUIT that no taxpayer holds yet.
Falla Validar_NuevaCuit(db::Database& d, const Legajo& l);
// Under E and H the inscription number (valid, of the seat, confirmed when changed, held by no
// other taxpayer); under every motive the name and both addresses.
Falla Validar_Contribuyente(db::Database& d, const Legajo& l, const Confirmar& confirmar);
// The principal activity, the dates of each row, at most ten activities alive in any period.
Falla Validar_Actividades(db::Database& d, const Legajo& l, const QDate& hoy, const Confirmar& confirmar);
// The seat, complete rows in order of dates, starts after the owner's birth, the principal
// activities' jurisdiction, two live jurisdictions, and the local taxpayer.
Falla Validar_Jurisdicciones(db::Database& d, const Legajo& l, const Confirmar& confirmar);
// A legal form, the company-register data it requires, the closing day and month.
Falla Validar_NatJur(const Legajo& l, const QDate& hoy);

// The representatives the legal form requires, and the annex data the motive requires
// (annexes/chequeos.h), over the document's records.
Falla Validar_Representantes(const Legajo& l, const QDate& hoy);
Falla Validar_Anexo(const Legajo& l);

// The whole chain in its order: the checks above, then the representatives and the annex. `hoy`
// is today's date.
Falla Validar_Legajo(db::Database& d, const Legajo& l, const QDate& hoy, const Confirmar& confirmar);

// The total cessation (motive G), which saves no document: the seat's cessation date, the
// cessation date typed (`fecha`) after the cessation and the start of every jurisdiction, then the
// annex.
Falla Validar_CeseTotal(const Legajo& l, const QDate& fecha);

// The periods (month and year) of two dates compared by "<", "<=", ">=", ">" or "="; false when
// either is no date, or for any other operator.
bool Compara_Periodo(const QDate& fecha1, const QDate& fecha2, const QString& operador);

}  // namespace padron
