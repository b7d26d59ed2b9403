#pragma once
// Reading a large query row by row without copying it: the rows are handed to a callback while
// the engine steps through them. For sheets and exports of a whole table, where a Recordset's
// copy would hold every row in memory at once. Database::eachRow hands out the same rows for a
// statement kept prepared.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct sqlite3_stmt;

namespace db {

// One row of a scan, valid only while the callback runs.
class RowView {
public:
    enum Type { Null, Integer, Real, Text, Blob };
    int count() const { return count_; }
    QString name(int i) const;
    Type type(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    // The text as the engine holds it (UTF-8), without a copy: valid while the callback runs.
    QByteArray utf8(int i) const;
    // The value as Recordset::text gives it: "" for Null, a number written out, a text as stored.
    QString text(int i) const;

private:
    friend void scan(Database&, const QString&, const QList<QVariant>&, const std::function<bool(const RowView&)>&);
    friend class Database;
    sqlite3_stmt* st_ = nullptr;
    int count_ = 0;
};

// Runs `sql` (one statement, values bound in order) and calls `row` for each row in query order
// until it returns false. Raises Exception on failure, recorded like Database::query's.
void scan(Database& d, const QString& sql, const QList<QVariant>& params, const std::function<bool(const RowView&)>& row);

}  // namespace db
