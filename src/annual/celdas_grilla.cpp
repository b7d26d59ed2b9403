/*
 * Adapts the Celdas cell interface to a ui::FlexGrid by forwarding each read and write to the grid
 * pointer given at construction, which is never deleted here.
 */
#include "annual/celdas_grilla.h"

#include "platform/ui/FlexGrid.h"

namespace annual {

int CeldasGrilla::rows() const
{
    return grid_->rows();
}

int CeldasGrilla::cols() const
{
    return grid_->cols();
}

QString CeldasGrilla::text(int row, int col) const
{
    return grid_->textMatrix(row, col);
}

void CeldasGrilla::setText(int row, int col, const QString& text)
{
    grid_->setTextMatrix(row, col, text);
}

void CeldasGrilla::setRows(int n)
{
    grid_->setRows(n);
}

void CeldasGrilla::insertRow(const QStringList& cells, int index)
{
    // The row's texts go into the grid as one tab-separated item.
    grid_->addItem(cells.join(QLatin1Char('\t')), index);
}

void CeldasGrilla::removeRow(int row)
{
    grid_->removeItem(row);
}

void CeldasGrilla::marcarTotal(int row, int desde)
{
    for (int c = 0; c < grid_->cols(); ++c) {
        grid_->setCellFontBold(row, c, true);
        // Every cell of the row is bold; only columns from `desde` on get the coloured background.
        if (c >= desde) grid_->setCellBackColor(row, c, ui::vbColor(0x80FFFF));
    }
}

}  // namespace annual
