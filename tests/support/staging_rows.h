#pragma once
// Staged print rows written straight into the test database, laid out as the editors stage them:
// fixed-width lines built field by field, trimmed where the editors store them trimmed. Each
// family has a realistic default form; a test overrides the columns it is about. Plain code over
// any database (the record tests' program folder is in record_test.h).

#include "platform/db/Database.h"

#include <QString>
#include <QVariantMap>

namespace staging {

// Inserts one row with bound values; returns the row's key (the new autonumber for header rows).
qint64 insertRow(db::Database& d, const QString& table, const QVariantMap& values);

// Fixed-width fields: left-aligned (blanks on the right) or right-aligned, cut to the width.
QString left(const QString& s, int width);
QString right(const QString& s, int width);
// The stored form of a trimmed staged line (the editors' SQL text rule): trimmed, blank is Null.
QVariant trimmed(const QString& line);

// --- CM01 / CM02 ---------------------------------------------------------------------------------
// An activity line (126 characters before trimming).
QString activityLine0102(const QString& code, const QString& description, const QString& article,
                         const QString& alta, const QString& baja = QString());
// A jurisdiction block (61 characters).
QString jurisdictionBlock(const QString& code, const QString& address, const QString& start,
                          const QString& end = QString());
// The four staged rows of a CM01/CM02 of a company, with `header`, `jurisdictions` (CNV_PadronRpt2),
// `persons` (CNV_PadronRpt3) and `local` (CNV_PadronRpt4) values overriding the defaults. Returns
// the report number.
qint64 stageCM0102(db::Database& d, const QVariantMap& header = {}, const QVariantMap& jurisdictions = {},
                   const QVariantMap& persons = {}, const QVariantMap& local = {});

// --- CM03 / CM04 ---------------------------------------------------------------------------------
QString activityLine0304(const QString& article, const QString& code, const QString& description,
                         const QString& base, const QString& rate, const QString& tax);
// The taxpayer's address row (CNV_Domicilio) of the default forms.
void stageAddress(db::Database& d, const QVariantMap& values = {});
// Header and activity rows of a CM03 (or a CM04 with `cm04`); `activities` null skips that row.
qint64 stageCM0304(db::Database& d, bool cm04 = false, const QVariantMap& header = {},
                   const QVariantMap& activities = {}, bool withActivityRow = true);

// --- CM05 ----------------------------------------------------------------------------------------
QString activityLine05(const QString& article, const QString& code, const QString& description,
                       const QString& col1, const QString& col2, const QString& col3);
// A jurisdiction line (208 characters).
QString jurisdictionLine05(const QString& coef, const QString& base, const QString& tax, const QString& ret,
                           const QString& per, const QString& saldo, const QString& start, const QString& end,
                           const QString& expenses, const QString& coefExp, const QString& income,
                           const QString& coefInc, const QString& coefUnif);
// The five staged rows of a CM05 (jurisdictions 901 and 913 by default); `skip` names a detail
// table (e.g. "CNV_Padron3CM05") left without its row.
qint64 stageCM05(db::Database& d, const QVariantMap& header = {}, const QVariantMap& details = {},
                 const QString& skip = QString());

constexpr qint64 kCuit = 30712345671;        // a valid CUIT
constexpr qint64 kInscripcion = 9011234563;  // a valid inscription number of 901

// --- The record tests ----------------------------------------------------------------------------
// Characters a to b (1-based) of a record.
QString at(const QString& record, int a, int b);

// The data version the records are built with: its last five digits end every record.
inline const QString kVersion = QString::fromUtf8("Versión 00201");

}  // namespace staging
