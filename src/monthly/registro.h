#pragma once
// What the monthly editor reads of the taxpayer register for one period: the jurisdictions active
// in it and the kind of declaration (CM03 or CM04) its activities call for. Plain functions over
// the database, so the window and the payment import share them.
//
// A register row is active in a period when it started in the period's month or before, and has
// no cease date or ceased in the period's month or later: only the year and month of the stored
// dates count.

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <optional>

namespace monthly {

// A period of a declaration: month 1 to 12 and year.
struct Periodo {
    int mes = 0;
    int anio = 0;
    // The key of the declaration tables, yyyymm.
    int clave() const { return anio * 100 + mes; }
    // "yyyy-mm", the start of the stored dates of this month.
    QString mesIso() const;
};

// The period of a period box's text "mm/yyyy": month from characters 1-2 and year from the last
// four characters, each read as a number. Nothing when the trimmed text is shorter than seven
// characters (an incomplete period).
std::optional<Periodo> Leer_Periodo(const QString& texto);

// "mmyyyy" gives "yyyymm", the key text of the declaration tables.
QString Codigo_Periodo(const QString& mmyyyy);

// One jurisdiction of the taxpayer active in a period.
struct JurisdiccionPeriodo {
    int id = 0;
    QString descripcion;  // trimmed
    // The list entry: "<id> - <description>".
    QString texto() const { return QString::number(id) + QStringLiteral(" - ") + descripcion; }
};

// The taxpayer's jurisdictions active in the period, in id order. Database failures raise
// db::Exception.
QList<JurisdiccionPeriodo> Jurisdicciones_DelPeriodo(db::Database& base, qint64 cuit, const Periodo& periodo);

// The kind of declaration for the period: 4 (CM04) when any current or ceased activity active in
// the period is under article 8, 3 (CM03) when none is, 0 when no activity is active in the
// period. Every activity counts, not only those the grid shows. Failures raise db::Exception.
int Tipo_DelPeriodo(db::Database& base, qint64 cuit, const Periodo& periodo);

}  // namespace monthly
