/*
 * Runs one SQL statement on an open Database and hands each result row to a callback. A RowView
 * points straight into the prepared statement, so its values are read in place and are valid only
 * during the callback. scan prepares the statement, checks it, binds the values in order from
 * index 1, then steps until the rows end or the callback returns false. A local guard finalizes
 * the statement on every exit, raised errors included.
 */
#include "platform/db/Scan.h"

#include "platform/db/DbInternal.h"

namespace db {

QString RowView::name(int i) const { return QString::fromUtf8(sqlite3_column_name(st_, i)); }

RowView::Type RowView::type(int i) const
{
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER: return Integer;
    case SQLITE_FLOAT: return Real;
    case SQLITE_TEXT: return Text;
    case SQLITE_BLOB: return Blob;
    default: return Null;
    }
}

qint64 RowView::integer(int i) const { return sqlite3_column_int64(st_, i); }
double RowView::real(int i) const { return sqlite3_column_double(st_, i); }

QByteArray RowView::utf8(int i) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    const int n = sqlite3_column_bytes(st_, i);
    // fromRawData wraps the engine's buffer without copying it, so the bytes last only until the
    // next step. A NULL column gives a null pointer and so an empty array.
    return p ? QByteArray::fromRawData(p, n) : QByteArray();
}

QString RowView::text(int i) const
{
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(st_, i));
    // Fifteen significant digits in 'g' form: 0.1 gives "0.1" rather than a 17-digit expansion.
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(st_, i), 'g', 15);
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(st_, i));
    }
    }
}

void scan(Database& d, const QString& sql, const QList<QVariant>& params, const std::function<bool(const RowView&)>& row)
{
    sqlite3* h = d.handle();
    if (!h) detail::raise(detail::makeError(err::NotConnected, QStringLiteral("La base de datos no está abierta.")));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, &tail);
    if (rc != SQLITE_OK) detail::raise(detail::engineError(h, rc));
    struct Finalize {
        sqlite3_stmt* st;
        ~Finalize() { sqlite3_finalize(st); }
    } guard{st};
    // The tail is whatever follows the first statement, so anything but whitespace there means a
    // second statement. A null statement means the text held no statement at all. A placeholder
    // count that differs from the number of values also fails, before anything runs.
    if (!st || (tail && !QByteArray(tail).trimmed().isEmpty()) || sqlite3_bind_parameter_count(st) != params.size())
        detail::raise(detail::makeError(err::Syntax, QStringLiteral("La consulta no es una sentencia válida.")));
    for (int i = 0; i < params.size(); ++i) {
        rc = detail::bindValue(st, i + 1, params[i]);
        if (rc != SQLITE_OK) detail::raise(detail::engineError(h, rc));
    }
    RowView v;
    v.st_ = st;
    v.count_ = sqlite3_column_count(st);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // An early stop returns without the DONE check; the guard still finalizes the statement.
        if (!row(v)) return;
    }
    if (rc != SQLITE_DONE) detail::raise(detail::engineError(h, rc));
}

}  // namespace db
