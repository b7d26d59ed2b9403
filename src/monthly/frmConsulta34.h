#pragma once
// The query screen of advance declarations: a taxpayer's stored CM03 and CM04 declarations of a
// year in a list; the chosen one shown read-only with its activities and every total recomputed,
// stepped through with the previous / next buttons, and a closed one's staged form reprinted as a
// copy. A top-level window of its own (one instance), opened by the main menu for any taxpayer or
// preset by the monthly editor to its taxpayer and year.
//
// The settlement panel (monthly::PanelLiquidacion) builds and fills the Rubro 1 foot, Rubro 2 and
// the CM03 and CM04 panels; the window keeps every control to itself. Members live in files by
// concern: frmConsulta34_layout.cpp (the controls), frmConsulta34.cpp
// (opening, taxpayer and year, the list, navigation, tabs, reprint), frmConsulta34_declaracion.cpp
// (one declaration shown, its grid and totals, the reset).

#include "core/controls.h"
#include "monthly/panel_liquidacion.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace testsupport {
template <class>
struct Internals;
}  // namespace testsupport

namespace ui {
class ComboBox;
class FlexGrid;
class MaskedEdit;
class OptionGroup;
class TabStrip;
class ValueLabel;
}  // namespace ui

class frmConsulta34 : public QWidget, private monthly::PanelLiquidacion {
    Q_OBJECT
public:
    explicit frmConsulta34(QWidget* parent = nullptr);
    ~frmConsulta34() override;

    // Loads the taxpayer list (CUIT box and list enabled) and chooses its first taxpayer; false
    // after "No se encontraron contribuyentes Activos".
    bool Ini_Combos();
    // The editor's preset: its one taxpayer, CUIT, year and inscription label; the list and the
    // CUIT box disabled.
    void Preestablecer(const QString& cuit, const QString& contribuyente, const QString& anio, const QString& numInsc);
    // Shown, opened from the menu for any taxpayer (not preset by the editor).
    bool Abierta_ParaTodos() const;

protected:
    bool event(QEvent* e) override;

private:
    // The tests' one way to the window's inner steps and state (tests/support/internals.h).
    template <class> friend struct testsupport::Internals;

    ColDatos colDatos;
    ColCuit colCuit;
    KeyedList<Datos_Form> colFormularios;
    qint16 VarTipoDeclaracion = 0;  // 3 CM03, 4 CM04 of the shown declaration; 0 after a reset
    monthly::ClaveDeclaracion claveMostrada;  // the key of the declaration shown

    void Form_Activate();
    void mskCuit_LostFocus();
    void cmbFormularios_GotFocus();
    bool Cargar_Formularios();
    void buildLayout();
    void connectHandlers();
    // The CUIT box's eleven digits (blank when empty).
    QString cuit() const;

    // The window's controls: tests find them by name (tests/support/controls.h).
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
    QLabel* lblMes = nullptr;
    QLabel* lblJur = nullptr;
    QLabel* lblRectificativa = nullptr;
    QLabel* lblFecVenc = nullptr;

    // --- SSTab1, tab 0: Rubro 1 ------------------------------------------------------------------
    ui::TabStrip* SSTab1 = nullptr;
    QFrame* fraR1 = nullptr;
    ui::FlexGrid* grdRubro1 = nullptr;
    // The Rubro 1 foot, Rubro 2 and the CM03 and CM04 panels are the settlement panel's.

    // --- sstCM: the tabs of the CM03 and CM04 panels ---------------------------------------------
    ui::TabStrip* sstCM = nullptr;
    // --- Character and buttons -------------------------------------------------------------------
    QGroupBox* fraCaracter = nullptr;
    QFrame* fraOptCaracter = nullptr;  // disabled: the options only show a value
    QFrame* fraOptMotivo = nullptr;
    ui::OptionGroup* optCaracter = nullptr;  // 0 "&Anticipo Original", 1 "&Rectificativa"
    ui::OptionGroup* optMotivo = nullptr;    // 0 "&Por Autodeterminación", 1 "Aj&uste Inspección"
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdCerrar = nullptr;


    // --- Taxpayer, year, list, navigation, tabs, reprint (frmConsulta34.cpp) ---------------------
    void Ini_Grillas();
    bool Busca_CmbCont(const ColCuit& colec, const QString& clave) const;
    void cmbCont_Click();
    void mskCuit_Change();
    void mskAnio_Change();
    void cmbFormularios_LostFocus();
    void cmbFormularios_Click();
    void Preparar_Formulario();
    // The next and previous declarations of the list.
    void cmd_Click();
    void cmd2_Click();
    void SSTab1_Click(int previousTab = 0);
    void sstCM_Click(int previousTab = 0);
    void cmdImprimir_Click();
    bool Reimprimir_Formulario();

    // --- One declaration (frmConsulta34_declaracion.cpp) -----------------------------------------
    // A stored declaration into the window: the tab strip of its kind, the character and motive
    // options (only the chosen ones usable), the settlement panel's boxes, the activity rows (an
    // empty grid for none), the totals and the payment flag.
    void Mostrar_Declaracion(const monthly::Declaracion& d);
    void Limpiar_Pantalla();
    // The settlement of the declaration shown into its totals.
    void Calcular_Totales();

    bool falloConsulta_ = false;  // the last list query failed (its box already shown)
};

// The one query window: created and loaded when there is none, not yet shown.
QWidget* frmConsulta34_Ventana();
// The main menu's opening: the window placed, Ini_Combos, shown; false when it was closed.
bool frmConsulta34_Ini_Combos(QWidget* w);
