#pragma once
// The cells of a declaration grid as texts: a plain table of the texts the grids show of a
// declaration, which the CM05 staging reads (declaracion.h makes them). The window's
// grid takes the same row steps through annual/celdas_grilla.h.
//
// Rows count as in the window's grids: row 0 holds the headings, data rows count from 1, and
// rows() includes the heading row.

#include <QList>
#include <QString>
#include <QStringList>

namespace annual {

class Celdas {
public:
    virtual ~Celdas() = default;
    virtual int rows() const = 0;
    virtual int cols() const = 0;
    virtual QString text(int row, int col) const = 0;
    virtual void setText(int row, int col, const QString& text) = 0;
    // Sets the row count (at least 1); new rows are blank.
    virtual void setRows(int n) = 0;
    // Adds a row of these cells at the end (index -1) or before row `index`.
    virtual void insertRow(const QStringList& cells, int index = -1) = 0;
    virtual void removeRow(int row) = 0;
    // The Total row's look: bold, and from column `desde` on the pale yellow background. A plain
    // table only remembers which row it was.
    virtual void marcarTotal(int row, int desde) = 0;
};

// A plain table of texts.
class TablaTexto : public Celdas {
public:
    explicit TablaTexto(int cols, int rows = 1);
    int rows() const override { return int(cells_.size()); }
    int cols() const override { return cols_; }
    QString text(int row, int col) const override;
    void setText(int row, int col, const QString& text) override;
    void setRows(int n) override;
    void insertRow(const QStringList& cells, int index = -1) override;
    void removeRow(int row) override;
    void marcarTotal(int row, int desde) override;
    // The rows marked as Total rows, in the order they were marked.
    const QList<int>& totales() const { return totales_; }
    QStringList row(int r) const { return cells_.value(r); }
    // The amounts that were too long for their texts when the table was made (each is the zero
    // text), for the window that asked for it to warn of.
    void desborde(int veces = 1) { desbordes_ += veces; }
    int desbordes() const { return desbordes_; }

private:
    int cols_;
    QList<QStringList> cells_;
    QList<int> totales_;
    int desbordes_ = 0;
};

}  // namespace annual
