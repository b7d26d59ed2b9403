/*
 * Implements the plain text table. Each row is a string list as wide as the table, and row 0 is
 * always present for the headings. The table also keeps the numbers of the rows marked as Total
 * rows, and those numbers shift with the rows as rows are inserted or removed.
 */
#include "annual/model/cells.h"

namespace annual {

TablaTexto::TablaTexto(int cols, int rows) : cols_(cols)
{
    setRows(rows);
}

QString TablaTexto::text(int row, int col) const
{
    if (row < 0 || row >= cells_.size()) return QString();
    const QStringList& r = cells_.at(row);
    // Reading outside the table returns an empty string instead of failing.
    return col >= 0 && col < r.size() ? r.at(col) : QString();
}

void TablaTexto::setText(int row, int col, const QString& text)
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols_) return;
    cells_[row][col] = text;
}

void TablaTexto::setRows(int n)
{
    // The table never drops below one row, so setRows(0) still keeps the heading row.
    n = qMax(1, n);
    while (cells_.size() > n) cells_.removeLast();
    while (cells_.size() < n) {
        QStringList r;
        for (int c = 0; c < cols_; ++c) r << QString();
        cells_ << r;
    }
    // Total marks past the new last row are dropped.
    totales_.removeIf([n](int r) { return r >= n; });
}

void TablaTexto::insertRow(const QStringList& cells, int index)
{
    // An out-of-range index appends the row, and index 0 becomes 1, so nothing can go above the
    // headings.
    if (index < 0 || index > rows()) index = rows();
    if (index < 1) index = 1;
    if (cells.size() == cols_) {
        // A row of the table's width is kept as it is, shared, not copied cell by cell.
        cells_.insert(index, cells);
    } else {
        QStringList r;
        r.reserve(cols_);
        // A shorter row is padded with empty texts; a longer one is cut to the table's width.
        for (int c = 0; c < cols_; ++c) r << cells.value(c);
        cells_.insert(index, std::move(r));
    }
    for (int& t : totales_)
        if (t >= index) ++t;
}

void TablaTexto::removeRow(int row)
{
    // Neither the heading row nor the only data row of a two-row table can be removed.
    if (row < 1 || row >= rows() || rows() <= 2) return;
    cells_.removeAt(row);
    totales_.removeAll(row);
    for (int& t : totales_)
        if (t > row) --t;
}

// The start column is ignored. Only the row is remembered, and only once.
void TablaTexto::marcarTotal(int row, int)
{
    if (!totales_.contains(row)) totales_ << row;
}

}  // namespace annual
