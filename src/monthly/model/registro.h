#pragma once
// What the monthly editor reads of the taxpayer register for one period: the jurisdictions active
// in it and the kind of declaration (CM03 or CM04) its activities call for. Plain functions over
// the database, so the window and the payment import share them.
//
// A register row is active in a period when it started in the period's month or before, and has
// no cease date or ceased in the period's month or later: only the year and month of the stored
// dates count.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace monthly {

// The period of a declaration: its month and year, from the period box "mm/yyyy" to the key of
// the tables (yyyymm), the staged form's text and the barcode record.
struct Periodo {
    int mes = 0;
    int anio = 0;
    // The key of the declaration tables, yyyymm.
    int clave() const { return anio * 100 + mes; }
    // "yyyy-mm", the start of the stored dates of this month.
    QString mesIso() const;
    // "mm/yyyy", as the period box shows it.
    QString texto() const;
    // A month from 1 to 12.
    bool valido() const { return mes >= 1 && mes <= 12; }
    // The month before (January gives December of the year before).
    Periodo anterior() const { return mes == 1 ? Periodo{12, anio - 1} : Periodo{mes - 1, anio}; }
    // The period's last day (an invalid date for a month outside 1 to 12).
    QDate ultimoDia() const;
    bool operator==(const Periodo&) const = default;
    // The period of a key yyyymm.
    static Periodo deClave(int clave) { return {clave % 100, clave / 100}; }
};

// The period of a period box's text "mm/yyyy": month from characters 1-2 and year from the last
// four characters, each read as a number. Nothing when the trimmed text is shorter than seven
// characters (an incomplete period). The one reader of a period's text.
std::optional<Periodo> Leer_Periodo(const QString& texto);
// The period box's text with a one-digit month completed with "0" ("3 /2001" gives "03/2001");
// nothing when the month is not one digit or the year is not four.
std::optional<QString> Completar_Periodo(const QString& texto);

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
