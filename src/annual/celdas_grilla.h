#pragma once
// The cells of a declaration grid (annual/model/cells.h) on the window's grid.

#include "annual/model/cells.h"

namespace ui {
class FlexGrid;
}

namespace annual {

// The cells of a window's grid.
class CeldasGrilla : public Celdas {
public:
    explicit CeldasGrilla(ui::FlexGrid* grid) : grid_(grid) {}
    int rows() const override;
    int cols() const override;
    QString text(int row, int col) const override;
    void setText(int row, int col, const QString& text) override;
    void setRows(int n) override;
    void insertRow(const QStringList& cells, int index = -1) override;
    void removeRow(int row) override;
    void marcarTotal(int row, int desde) override;

private:
    ui::FlexGrid* grid_;
};

}  // namespace annual
