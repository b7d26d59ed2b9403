#pragma once
// The settlement panel the monthly editor and the query screen of advances share: the amount boxes
// and the totals of one declaration (the Rubro 1 foot, the Rubro 2 column with its three detail
// frames and the payment flag, the CM03 and CM04 panels), built in one place under the same names,
// read into the document and showing its settlement. Each window builds the panel's pieces at
// their place in its own layout and takes the face of its kind (Vista): the editor's editable
// boxes, or the query screen's locked ones with their own captions and spacing.
//
// A window holds the panel as a base (the controls are its own members, as a form class would
// have them) and keeps the behaviour of its boxes (key filters, focus steps, enabling) to itself.

#include "monthly/model/declaracion.h"
#include "monthly/model/liquidacion.h"

#include <QString>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QWidget;

namespace ui {
class FlexGrid;
class MaskedEdit;
class TabStrip;
class ValueLabel;
}  // namespace ui

namespace monthly {

class PanelLiquidacion {
public:
    enum class Vista { Editor, Consulta };

    explicit PanelLiquidacion(Vista vista) : vista_(vista) {}

    // The Rubro 1 foot, children of `padre`: fraTotal (the CM03 total, hidden) and fraCm04 (the
    // CM04 payments on account and its total, hidden in the editor); the window places them.
    void Armar_Rubro1(QWidget* padre);
    // The Rubro 2 page: the fraR2 column, the sstDetalles detail frames and the payment flag.
    void Armar_Rubro2(QWidget* pagina);
    // The CM03 panel (SSFrame7) and the CM04 panel (SSFrame5) on their pages of sstCM.
    void Armar_Paneles(QWidget* pagina03, QWidget* pagina04);

    // The document's amounts from the boxes (a blank box gives an empty Importe).
    void Leer_Importes(Declaracion& d) const;
    // The settlement into the totals: Total Rubro 1 into the label of the kind (the CM04's after
    // its payments on account, or the CM03's) and its copy in Rubro 2, the three detail totals
    // with their copies, the subtotals, Total Rubro 2 and the final amounts.
    void Mostrar_Liquidacion(const Liquidacion& l, bool cm04);
    // The settlement the totals show now (all zero after Limpiar_Totales).
    const Liquidacion& Liquidacion_Mostrada() const { return mostrada_; }
    // Every total but Rubro 2's copy of Total Rubro 1 shows `texto` ("0,00" or blank), as a
    // settlement of nothing.
    void Limpiar_Totales(const QString& texto);
    // The document's amounts into the boxes: the panel of its kind (the CM04 amounts, or the CM03
    // country total and coefficient), the three detail frames (an empty amount shows as the zero
    // amount) and the other Rubro 2 amounts (an empty amount shows blank). Each box's change runs
    // as it is written.
    void Mostrar_Importes(const Declaracion& d, bool cm04);
    // The detail frame of the chosen detail tab the only one usable.
    void sstDetalles_Click(int previousTab = 0);

    // --- Rubro 1 foot ----------------------------------------------------------------------------
    QGroupBox* fraTotal = nullptr;
    ui::ValueLabel* lblTotal = nullptr;
    QWidget* fraCm04 = nullptr;
    ui::MaskedEdit* txtAnticipo04 = nullptr;
    ui::MaskedEdit* txtRetYPers04 = nullptr;
    ui::MaskedEdit* txtOtros04 = nullptr;
    ui::ValueLabel* lblARPS = nullptr;

    // --- Rubro 2 ---------------------------------------------------------------------------------
    QFrame* fraR2 = nullptr;
    ui::ValueLabel* lblTotalRub1 = nullptr;
    ui::MaskedEdit* txtSaldoFavor = nullptr;
    ui::MaskedEdit* txtRetenciones = nullptr;
    ui::MaskedEdit* txtPercepciones = nullptr;
    ui::ValueLabel* lblPagoNoBanc = nullptr;
    ui::ValueLabel* lblOtrosCreditos = nullptr;
    ui::ValueLabel* lblSubFavorDGR = nullptr;
    ui::ValueLabel* lblSubFavorCont = nullptr;
    ui::ValueLabel* lblTotOtrosDeb = nullptr;
    ui::MaskedEdit* txtIntereses = nullptr;
    ui::ValueLabel* lblSubRubro2 = nullptr;
    ui::MaskedEdit* txtCredAnt = nullptr;
    ui::ValueLabel* lblMontoPagar = nullptr;
    ui::ValueLabel* lblTotFavCont = nullptr;
    ui::TabStrip* sstDetalles = nullptr;
    QGroupBox* fraDetallePNB = nullptr;
    ui::MaskedEdit* txtBonosPNB = nullptr;
    ui::MaskedEdit* txtCompensaPNB = nullptr;
    ui::MaskedEdit* txtOtrosPNB = nullptr;
    ui::ValueLabel* lblTPNB = nullptr;
    QGroupBox* fraDetalleOC = nullptr;
    ui::MaskedEdit* txtAdicionalOC = nullptr;
    ui::MaskedEdit* txtSaldoOC = nullptr;
    ui::MaskedEdit* txtOtrosOC = nullptr;
    ui::ValueLabel* lblTOC = nullptr;
    QGroupBox* fraDetalleOD = nullptr;
    ui::MaskedEdit* txtAdicionalOD = nullptr;
    ui::MaskedEdit* txtRecargosOD = nullptr;
    ui::MaskedEdit* txtOtrosOD = nullptr;
    ui::ValueLabel* lblTOD = nullptr;
    QFrame* frmPaga = nullptr;
    QCheckBox* chkPaga = nullptr;

    // --- CM03 and CM04 panels --------------------------------------------------------------------
    QFrame* SSFrame7 = nullptr;
    QWidget* SSPanel1 = nullptr;  // the row of the country's income
    ui::MaskedEdit* txtTotIngPais = nullptr;
    QWidget* SSPanel2 = nullptr;  // the row of the coefficient
    ui::MaskedEdit* txtCoefUni = nullptr;
    QFrame* SSFrame5 = nullptr;
    QLabel* lblJurisdiccion = nullptr;
    std::array<ui::MaskedEdit*, 2> txt4Suma{};
    ui::MaskedEdit* lbl4Base = nullptr;
    ui::MaskedEdit* lbl4Impuesto = nullptr;
    ui::MaskedEdit* txt4Base = nullptr;
    ui::MaskedEdit* txt4Impuesto = nullptr;

private:
    // An amount box of the panel's face: editable in the editor, locked in the query screen.
    ui::MaskedEdit* caja(QWidget* parent, const char* nombre, int largo = 25) const;
    QGroupBox* detalle(QWidget* page, const char* nombre, const std::array<const char*, 3>& conceptos,
                       std::array<ui::MaskedEdit**, 3> cajas, const std::array<const char*, 3>& nombres,
                       ui::ValueLabel** tot, const char* nombreTotal) const;

    Vista vista_;
    Liquidacion mostrada_;
};

// The declaration's Rubro 1 rows from the grid's data rows.
QList<FilaRubro1> Leer_Grilla(const ui::FlexGrid& grilla);

}  // namespace monthly
