// The jurisdiction grid with Rubros 6 and 8: the rows of a new declaration, the current row and
// its eight boxes, whose edits go into the document and come back as the grid's texts (the Total
// row and the coefficients with them), and the tooltip with the unrounded coefficients. Also the
// layout of both grids.

#include "annual/frmDJAnu.h"

#include "annual/model/actividades.h"
#include "annual/celdas_grilla.h"
#include "annual/model/coefficients.h"
#include "annual/model/registro.h"
#include "core/controls.h"
#include "core/keyfilter.h"
#include "base/numbers.h"
#include "core/session.h"
#include "base/text.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QEvent>

using namespace annual;

namespace {

// The grid's texts of the jurisdictions: each amount too long for its text is warned of (a beep
// and the overflow box) before the texts are shown.
QList<QStringList> celdasJurisdicciones(const QList<JurisdiccionDJ>& j)
{
    int desbordes = 0;
    // The number of amounts that overflowed comes back through the counter, and one warning covers
    // them all.
    const QList<QStringList> f = Celdas_Jurisdicciones(j, &desbordes);
    core::avisarDesborde(desbordes);
    return f;
}

}  // namespace

// One of the eight boxes: the box, its column, decimals, integer digits, sign allowed.
struct frmDJAnu::Caja68 {
    // A pointer to member, so the one static table serves any instance of the window.
    ui::MaskedEdit* frmDJAnu::*box;
    int columna;
    int decimales;
    int enteros;
    bool negativos;
};

const std::array<frmDJAnu::Caja68, 8>& frmDJAnu::cajas68()
{
    // The coefficient takes 1 integer digit and 4 decimals, without sign. The amounts take 11
    // integer digits and 2 decimals, with a sign except Gastos and Ingresos.
    static const std::array<Caja68, 8> cajas = {{
        {&frmDJAnu::txtCoefUnic, colJur::CoefUnico, 4, 1, false},
        {&frmDJAnu::txtBaseImpo, colJur::BaseImponible, 2, 11, true},
        {&frmDJAnu::txtDepositado, colJur::Depositado, 2, 11, true},
        {&frmDJAnu::txtRetenJ, colJur::Retenciones, 2, 11, true},
        {&frmDJAnu::txtPercepcionesJ, colJur::Percepciones, 2, 11, true},
        {&frmDJAnu::txtSaldoFinal, colJur::SaldoFinal, 2, 11, true},
        {&frmDJAnu::txtGastos, colJur::Gastos, 2, 11, false},
        {&frmDJAnu::txtIngresos, colJur::Ingresos, 2, 11, false},
    }};
    return cajas;
}

void frmDJAnu::conectarJurisdicciones()
{
    for (const Caja68& c : cajas68()) {
        ui::MaskedEdit* b = this->*c.box;
        installNumericKeys(b, c.enteros, c.decimales, c.negativos);
        // The entry is captured by value, so each handler keeps its own column and decimals.
        connect(b, &ui::MaskedEdit::changed, this, [this, b, c] { Rubro68_Change(b, c.columna, c.decimales); });
        connect(b, &ui::MaskedEdit::gotFocus, this, [this, b] { Rubro68_GotFocus(b); });
    }
    connect(grdJurisdicciones, &ui::FlexGrid::rowColChange, this, &frmDJAnu::grdJurisdicciones_RowColChange);
    connect(grdJurisdicciones, &ui::FlexGrid::click, this, &frmDJAnu::grdJurisdicciones_Click);
    connect(grdJurisdicciones, &ui::FlexGrid::keyPress, this, &frmDJAnu::grdJurisdicciones_KeyPress);
    connect(grdJurisdicciones, &ui::FlexGrid::mouseMove, this, [this] { grdJurisdicciones_MouseMove(); });
}

bool frmDJAnu::eventFilter(QObject* o, QEvent* e)
{
    // After each resize the activity grid's columns are set again to the stored proportions. This
    // happens only once Armar_Grillas has filled them.
    if (o == grdActividad && e->type() == QEvent::Resize && !anchosActividad_.isEmpty())
        grdActividad->setColWidthFractions(anchosActividad_);
    return QWidget::eventFilter(o, e);
}

void frmDJAnu::Armar_Grillas()
{
    // Both grids start again with one blank row: the document holds no row.
    dj_.actividades.clear();
    dj_.jurisdicciones.clear();
    ui::FlexGrid* g = grdJurisdicciones;
    // The grid is cut to one row before its columns are set. It then has a header row plus one
    // blank row.
    g->setRows(1);
    g->setCols(colJur::Cantidad);
    g->setRows(2);
    g->setFormatString(QStringLiteral("^Jur.|<Descripción|>Coef. Unico (I)|>Base Imponible (II)|>Impuesto Liquidado (III)|"
                                      ">Retenciones (IV)|>Percepciones (V)|>Saldo Final (VI)|^Fec. Inicio|^Fec. Cese|"
                                      ">Gastos (VII)|>Coeficiente|>Ingresos (VIII)|>Coeficiente|>Coef. Unif."));
    for (int c = 1; c < colJur::Cantidad; ++c) g->setFixedAlignment(c, Qt::AlignHCenter);
    // Each width is given per column, in the order of the format string.
    const int anchos[colJur::Cantidad] = {800, 2000, 1200, 2000, 2000, 2000, 2000, 2000, 1000, 1000, 2000, 1000, 2000, 1000, 1000};
    for (int c = 0; c < colJur::Cantidad; ++c) g->setColWidth(c, anchos[c]);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setSelectionByRow(true);

    ui::FlexGrid* a = grdActividad;
    a->setRows(1);
    a->setCols(colAct::Cantidad);
    a->setRows(2);
    a->setFormatString(QStringLiteral("^Art.|^CUAVZ|< Descripción|>I.B. Devengados (I)|>Ing.No Grav.,Desg.y Extos.(II)|"
                                      ">B.I. Neta Gravada (III)"));
    for (int c = 2; c < colAct::Cantidad; ++c) a->setFixedAlignment(c, Qt::AlignHCenter);
    const int anchosAct[colAct::Cantidad] = {550, 900, 2800, 2000, 2300, 2000};
    for (int c = 0; c < colAct::Cantidad; ++c) a->setColWidth(c, anchosAct[c]);
    // The six columns fill the grid in the same proportions, the scroll bar's room left aside.
    anchosActividad_.clear();
    // 10550 is the sum of the six widths, and the columns share 0.96 of the grid. For example,
    // 2800 gives 2800 × 0.96 / 10550 ≈ 0.255.
    for (int c = 0; c < colAct::Cantidad; ++c) anchosActividad_ << anchosAct[c] * 0.96 / 10550.0;
    // A grid not yet laid out gets its proportions on its first resize, through eventFilter.
    if (a->width() > 100) a->setColWidthFractions(anchosActividad_);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    a->setSelectionByRow(true);
}

bool frmDJAnu::Llenar_Jurisdicciones()
{
    const QList<JurisdiccionPadron> lista = Leer_Jurisdicciones(Base(), mskCuit->rawText().trimmed(), anio());
    // An empty list leaves the document's jurisdictions untouched.
    if (lista.isEmpty()) return false;
    dj_.jurisdicciones.clear();
    for (const JurisdiccionPadron& j : lista) dj_.jurisdicciones << Jurisdiccion_Nueva(j);
    Mostrar_Jurisdicciones();
    return true;
}

void frmDJAnu::Mostrar_Jurisdicciones()
{
    CeldasGrilla g(grdJurisdicciones);
    g.setRows(1);
    for (const QStringList& f : celdasJurisdicciones(dj_.jurisdicciones)) g.insertRow(f);
    // The last grid row is marked as the Total row whenever at least one jurisdiction exists.
    if (!dj_.jurisdicciones.isEmpty()) g.marcarTotal(g.rows() - 1, 1);
}

void frmDJAnu::Mostrar_CeldasJurisdicciones()
{
    const QList<QStringList> filas = celdasJurisdicciones(dj_.jurisdicciones);
    ui::FlexGrid* g = grdJurisdicciones;
    // Only cells whose text differs are written, and rows beyond the grid's size are skipped.
    for (int r = 0; r < filas.size() && r + 1 < g->rows(); ++r)
        for (int c = 0; c < colJur::Cantidad; ++c)
            if (g->textMatrix(r + 1, c) != filas[r][c]) g->setTextMatrix(r + 1, c, filas[r][c]);
}

QStringList frmDJAnu::filaJurisdiccion(int fila) const
{
    // Grid row fila maps to index fila - 1. A row outside the texts gives a blank row with one
    // entry per column.
    return celdasJurisdicciones(dj_.jurisdicciones).value(fila - 1, QStringList(colJur::Cantidad, QString()));
}

void frmDJAnu::Mostrar_Rubros68()
{
    const QStringList fila = filaJurisdiccion(FilaJur);
    for (const Caja68& c : cajas68()) (this->*c.box)->setText(fila.value(c.columna));
}

void frmDJAnu::Regla_GastosIngresos(int fila)
{
    // Outside the jurisdiction rows (no row, or the Total row) both boxes open. Otherwise
    // Gastos_Abiertos decides for the row and year.
    const bool abiertos = fila < 1 || fila > dj_.jurisdicciones.size() || Gastos_Abiertos(dj_.jurisdicciones[fila - 1], anio());
    txtGastos->setEnabled(abiertos);
    txtIngresos->setEnabled(abiertos);
}

void frmDJAnu::grdJurisdicciones_RowColChange()
{
    FilaJur = grdJurisdicciones->row();
    // The header row and the last (Total) row leave the boxes as they were. With 4 grid rows, only
    // rows 1 and 2 update them.
    if (FilaJur < 1 || FilaJur >= grdJurisdicciones->rows() - 1) return;
    Mostrar_Rubros68();
    Regla_GastosIngresos(FilaJur);
}

void frmDJAnu::grdJurisdicciones_Click()
{
    const int filas = grdJurisdicciones->rows();
    // A click on the Total row moves to the last jurisdiction row, when the grid has one.
    if (FilaJur == filas - 1 && filas > 2) grdJurisdicciones->setRowCol(filas - 2, 0);
    FilaJur = grdJurisdicciones->row();
    Mostrar_Rubros68();
}

void frmDJAnu::grdJurisdicciones_KeyPress(int& keyAscii)
{
    // Enter (code 13) acts like a click.
    if (keyAscii == 13) grdJurisdicciones_Click();
}

void frmDJAnu::grdJurisdicciones_MouseMove()
{
    const int r = grdJurisdicciones->rowSel();
    if (r < 1) return;
    // The tooltip is rebuilt only for a new row, or after Gastos or Ingresos changed.
    if (r == RowCorriente && !CambioDato) return;
    grdJurisdicciones->setToolTip(Tooltip_Coeficientes(dj_.jurisdicciones, r - 1));
    CambioDato = false;
    RowCorriente = r;
}

void frmDJAnu::Rubro68_Change(ui::MaskedEdit* box, int columna, int decimales)
{
    ui::FlexGrid* g = grdJurisdicciones;
    const bool gastosIngresos = columna == colJur::Gastos || columna == colJur::Ingresos;
    if (FilaJur > g->rows() - 1) return;
    // A box whose text already matches the grid changes nothing. This is the case when
    // Mostrar_Rubros68 fills it, so the grid and the boxes do not feed each other.
    if (box->rawText() == filaJurisdiccion(FilaJur).value(columna)) return;
    // With at least one jurisdiction row, the edit goes into the document, and the grid's texts
    // are rewritten only when Cambiar_Jurisdiccion reports a change.
    if (SSTab1->isEnabled() && g->rows() > 2) {
        // An edit never goes into the Total row: the last jurisdiction row takes it.
        if (g->row() == g->rows() - 1) {
            g->setRowCol(g->rows() - 2, g->col());
            FilaJur = g->rows() - 2;
        }
        int desbordes = 0;
        const bool cambiada = Cambiar_Jurisdiccion(dj_, FilaJur - 1, columna, box->rawText(), decimales, &desbordes);
        core::avisarDesborde(desbordes);
        if (cambiada) Mostrar_CeldasJurisdicciones();
    } else if (SSTab1->isEnabled()) {
        // With the tabs enabled but no jurisdiction row, the edit is dropped.
        return;
    }
    // A Gastos or Ingresos change makes the next hover rebuild the tooltip.
    if (gastosIngresos) CambioDato = true;
}

void frmDJAnu::Rubro68_GotFocus(ui::MaskedEdit* box)
{
    // Editing starts from the text without periods, and the whole text is then selected.
    box->setText(Reemplazar(box->rawText(), QStringLiteral("."), QString()));
    Seleccionar_Texto();
}
