/*
 * Keeps bulk-loaded taxpayer columns (cuit, insc, veska) in TaxpayerRows, shared through rows_ by
 * two keyed collections. ColDatos addresses loaded rows by their one-based row number written as
 * text. ColCuit addresses them by the cuit written as text and yields the one-based row. Both put
 * other keys in added_. Baja_Anterior compares the end date of a taxpayer's seat jurisdiction with
 * a period.
 */
#include "base/contribuyentes.h"

#include "base/session.h"
#include "platform/db/Database.h"

#include <QDate>

#include <optional>

namespace {

// The number a key writes exactly (decimal digits as QString::number gives them); none for any
// other text, which no row of a TaxpayerRows is under.
std::optional<qint64> exactNumber(const QString& key)
{
    bool ok = false;
    const qint64 n = key.toLongLong(&ok);
    // The round trip refuses "007", "+7" and " 7": "007" reads 7, which prints as "7".
    if (!ok || QString::number(n) != key) return std::nullopt;
    return n;
}

}  // namespace

void TaxpayerRows::append(qint64 cuit, qint64 insc, qint16 veska)
{
    cuit_.append(cuit);
    insc_.append(insc);
    veska_.append(veska);
    // The cuit index is dropped, so the next rowOf rebuilds it including the new row.
    byCuit_.clear();
}

Datos_Cont TaxpayerRows::record(int r) const
{
    return Datos_Cont{QString::number(cuit_.at(r)), QString::number(insc_.at(r)), veska_.at(r)};
}

int TaxpayerRows::rowOf(qint64 cuit) const
{
    if (byCuit_.isEmpty() && !cuit_.isEmpty()) {
        byCuit_.reserve(cuit_.size());
        // Walking backwards lets an earlier row overwrite a later one. A cuit found on rows 2 and
        // 5 maps to 2.
        for (int r = int(cuit_.size()) - 1; r >= 0; --r) byCuit_.insert(cuit_.at(r), r);  // the first row wins
    }
    return byCuit_.value(cuit, -1);
}

bool ColDatos::add(const QString& key, const Datos_Cont& value)
{
    // A key that already names a loaded row or an added entry is refused.
    return !contains(key) && added_.add(key, value);
}

bool ColDatos::contains(const QString& key) const
{
    const std::optional<qint64> n = exactNumber(key);
    return (n && *n >= 1 && *n <= rows()) || added_.contains(key);
}

Datos_Cont ColDatos::value(const QString& key) const
{
    const std::optional<qint64> n = exactNumber(key);
    // Key "n" is record n - 1, so "1" is the first loaded row.
    if (n && *n >= 1 && *n <= rows()) return rows_->record(int(*n - 1));
    return added_.value(key);
}

Datos_Cont ColDatos::item(int n) const
{
    if (n >= 1 && n <= rows()) return rows_->record(n - 1);
    // Numbering continues past the loaded rows: with 3 rows, item 4 is added_.item(1).
    return added_.item(n - rows());
}

int ColDatos::count() const
{
    return rows() + added_.count();
}

void ColDatos::clear()
{
    rows_.reset();
    added_.clear();
}

bool ColCuit::add(const QString& key, int position)
{
    return !contains(key) && added_.add(key, position);
}

ColCuit::const_iterator ColCuit::find(const QString& key) const
{
    if (rows_) {
        if (const std::optional<qint64> cuit = exactNumber(key)) {
            const int r = rows_->rowOf(*cuit);
            // Positions are one-based, the same as ColDatos row keys.
            if (r >= 0) return {true, r + 1};
        }
    }
    const auto it = added_.constFind(key);
    if (it == added_.constEnd()) return {};
    return {true, it.value()};
}

int ColCuit::count() const
{
    // Without loaded rows, only added entries count.
    return (rows_ ? rows_->size() : 0) + added_.count();
}

void ColCuit::clear()
{
    rows_.reset();
    added_.clear();
}

namespace {

// The end date of the taxpayer's seat jurisdiction; nothing when it has none.
std::optional<QDate> bajaSede(const QString& cuit)
{
    db::Recordset rs = Base().query(
        QStringLiteral("SELECT Coj_dt_FecBaja FROM cnv_Domicilio INNER JOIN cnv_ContJur "
                       "ON Dom_i_Provincia = Coj_i_JurisdiccionID "
                       "WHERE Dom_i_Cuit = ? AND Coj_i_Cuit = ?"),
        {cuit.trimmed().toLongLong(), cuit.trimmed().toLongLong()});
    if (rs.eof() || rs.isNull(QStringLiteral("Coj_dt_FecBaja"))) return std::nullopt;
    const QDate baja = rs.date(QStringLiteral("Coj_dt_FecBaja"));
    if (!baja.isValid()) return std::nullopt;
    return baja;
}

}  // namespace

bool Baja_Anterior(const QString& cuit, QString& periodo)
{
    periodo = periodo.trimmed();
    // A four-character period is a year and is compared by year alone.
    if (periodo.size() == 4) {
        const auto baja = bajaSede(cuit);
        return baja && baja->year() < periodo.toInt();
    }
    // A seven-character period is read as month, separator and year: "03/2024" gives month 3 and
    // year 2024.
    if (periodo.size() == 7) return Baja_Anterior(cuit, periodo.mid(3).toInt(), periodo.left(2).toInt());
    return false;
}

bool Baja_Anterior(const QString& cuit, int anio, int mes)
{
    const auto baja = bajaSede(cuit);
    // An end in 2024-02 precedes 03/2024, but an end in 2024-03 does not.
    return baja && (baja->year() < anio || (baja->year() == anio && baja->month() < mes));
}
