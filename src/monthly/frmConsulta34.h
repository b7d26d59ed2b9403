#pragma once
// The query screen of advance declarations: a taxpayer's stored CM03 and CM04 declarations of a
// year in a list; the chosen one shown read-only with its activities and every total recomputed,
// stepped through with the previous / next buttons, and a closed one's staged form reprinted as a
// copy. A top-level window of its own (one instance), opened by the main menu for any taxpayer or
// preset by the monthly editor to its taxpayer and year.
//
// Members live in files by concern: frmConsulta34_layout.cpp (the controls), frmConsulta34.cpp
// (opening, taxpayer and year, the list, navigation, tabs, reprint), frmConsulta34_declaracion.cpp
// (one declaration shown, its grid and totals, the reset).

#include "core/controls.h"

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class ComboBox;
class FlexGrid;
class MaskedEdit;
class OptionGroup;
class TabStrip;
class ValueLabel;
}  // namespace ui

class frmConsulta34 : public QWidget {
    Q_OBJECT
public:
    explicit frmConsulta34(QWidget* parent = nullptr);
    ~frmConsulta34() override;

    ColDatos colDatos;
    ColCuit colCuit;
    KeyedList<Datos_Form> colFormularios;
    qint16 VarTipoDeclaracion = 0;  // 3 CM03, 4 CM04 of the shown declaration; 0 after a reset

    // --- Header ----------------------------------------------------------------------------------
    QFrame* SSFrame1 = nullptr;
    QLabel* lblRazon = nullptr;
    ui::ComboBox* cmbCont = nullptr;
    ui::MaskedEdit* mskCuit = nullptr;
    QLabel* Label1 = nullptr;
    ui::MaskedEdit* mskAnio = nullptr;
    QLabel* lblComprobante = nullptr;
    QLabel* lblNumInsc = nullptr;
    QPushButton* cmd2 = nullptr;  // previous
    QPushButton* cmd = nullptr;   // next
    QLabel* Label3 = nullptr;
    ui::ComboBox* cmbFormularios = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* lblMes = nullptr;  // its tag: "mm/yyyy-rr"
    QString lblMesTag;
    QLabel* lblJur = nullptr;
    QLabel* lblRectificativa = nullptr;
    QLabel* lblFecVenc = nullptr;

    // --- SSTab1, tab 0: Rubro 1 ------------------------------------------------------------------
    ui::TabStrip* SSTab1 = nullptr;
    QFrame* fraR1 = nullptr;
    ui::FlexGrid* grdRubro1 = nullptr;
    QGroupBox* fraTotal = nullptr;
    ui::ValueLabel* lblTotal = nullptr;
    QFrame* fraCm04 = nullptr;
    ui::MaskedEdit* txtAnticipo04 = nullptr;
    ui::MaskedEdit* txtRetYPers04 = nullptr;
    ui::MaskedEdit* txtOtros04 = nullptr;
    ui::ValueLabel* lblARPS = nullptr;

    // --- SSTab1, tab 1: Rubro 2 ------------------------------------------------------------------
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
    QFrame* frmPaga = nullptr;
    QCheckBox* chkPaga = nullptr;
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

    // --- sstCM: CM03 and CM04 panels -------------------------------------------------------------
    ui::TabStrip* sstCM = nullptr;
    QFrame* SSFrame7 = nullptr;
    ui::MaskedEdit* txtTotIngPais = nullptr;
    ui::MaskedEdit* txtCoefUni = nullptr;
    QFrame* SSFrame5 = nullptr;
    QLabel* lblJurisdiccion = nullptr;
    std::array<ui::MaskedEdit*, 2> txt4Suma{};
    ui::MaskedEdit* lbl4Base = nullptr;
    ui::MaskedEdit* lbl4Impuesto = nullptr;
    ui::MaskedEdit* txt4Base = nullptr;
    ui::MaskedEdit* txt4Impuesto = nullptr;

    // --- Character and buttons -------------------------------------------------------------------
    QGroupBox* fraCaracter = nullptr;
    QFrame* fraOptCaracter = nullptr;  // disabled: the options only show a value
    QFrame* fraOptMotivo = nullptr;
    ui::OptionGroup* optCaracter = nullptr;  // 0 "&Anticipo Original", 1 "&Rectificativa"
    ui::OptionGroup* optMotivo = nullptr;    // 0 "&Por Autodeterminación", 1 "Aj&uste Inspección"
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // --- Opening, taxpayer, year, list, navigation, tabs, reprint (frmConsulta34.cpp) ------------
    // Loads the taxpayer list (CUIT box and list enabled) and chooses its first taxpayer; false
    // after "No se encontraron contribuyentes Activos".
    bool Ini_Combos();
    // The editor's preset: its one taxpayer, CUIT, year and inscription label; the list and the
    // CUIT box disabled.
    void Preestablecer(const QString& cuit, const QString& contribuyente, const QString& anio, const QString& numInsc);
    void Ini_Grillas();
    bool Busca_CmbCont(const ColCuit& colec, const QString& clave) const;
    void Form_Activate();
    void cmbCont_Click();
    void mskCuit_Change();
    void mskCuit_LostFocus();
    void mskAnio_Change();
    void cmbFormularios_GotFocus();
    void cmbFormularios_LostFocus();
    void cmbFormularios_Click();
    bool Cargar_Formularios();
    void Preparar_Formulario();
    void cmd_Click();
    void cmd2_Click();
    void SSTab1_Click(int previousTab = 0);
    void sstCM_Click(int previousTab = 0);
    void cmdImprimir_Click();
    bool Reimprimir_Formulario();

    // --- One declaration (frmConsulta34_declaracion.cpp) -----------------------------------------
    void Cargar_Declaracion(const QString& jurisdiccion, const QString& anticipo, const QString& rectificativa,
                            const QString& tipo);
    void Cargar_ActDec(const QString& jurisdiccion, const QString& anticipo, const QString& tipo,
                       const QString& rectificativa);
    void Limpiar_Pantalla();
    // The settlement of the declaration shown into its totals.
    void Calcular_Totales();
    void sstDetalles_Click(int previousTab = 0);

protected:
    bool event(QEvent* e) override;

private:
    void buildLayout();
    void connectHandlers();
    // The CUIT box's eleven digits (blank when empty).
    QString cuit() const;

    bool falloConsulta_ = false;  // the last list query failed (its box already shown)
};

// The one query window: created and loaded when there is none, not yet shown.
QWidget* frmConsulta34_Ventana();
// The main menu's opening: the window placed, Ini_Combos, shown; false when it was closed.
bool frmConsulta34_Ini_Combos(QWidget* w);
