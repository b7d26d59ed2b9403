#pragma once
// The monthly declaration editor: one advance declaration (form CM03 or CM04) at a time. The user
// names it in the header (taxpayer, period, jurisdiction, rectification number, due date), loads
// it with cmdCargar, works in the body (Rubro 1 activities, Rubro 2 settlement, CM03 or CM04 panel,
// character, open or closing save) and ends with cmdGuardar, cmdCancelar or cmdCerrar. What it
// shows is one monthly::Declaracion: the settlement, the checks, the staging and the storage are
// plain functions over it, which the payments import runs without any window.
//
// The settlement panel (monthly::PanelLiquidacion) builds and fills the Rubro 1 foot, Rubro 2 and
// the CM03 and CM04 panels; the window keeps every control to itself. Members live in files by
// concern: frmDeclaraciones_layout.cpp (the controls),
// frmDeclaraciones_states.cpp (groups, resets, CM03/CM04 layout, tabs, help),
// frmDeclaraciones_header.cpp (taxpayer, CUIT, period and jurisdiction boxes),
// frmDeclaraciones_commands.cpp (opening, Cargar, Cancelar, Cerrar, Consultas),
// frmDeclaraciones_grid.cpp (the Rubro 1 grid, its edit row and the kind of declaration),
// frmDeclaraciones_totals.cpp (the settlement shown, the carried amounts and the amount boxes),
// frmDeclaraciones_checks.cpp (period, rectification and header checks),
// frmDeclaraciones_storage.cpp (saving, loading and deleting the declaration on screen),
// frmDeclaraciones_closing.cpp (the closing with its staged form and the save button).

#include "core/controls.h"
#include "monthly/model/chequeos.h"
#include "monthly/model/declaracion.h"
#include "monthly/panel_liquidacion.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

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

class frmDeclaraciones : public QWidget, private monthly::PanelLiquidacion {
    Q_OBJECT
public:
    explicit frmDeclaraciones(QWidget* parent = nullptr);
    ~frmDeclaraciones() override;

    // The main window's opening: the taxpayer list loaded, the window reset and the first taxpayer
    // chosen; false after "No se encontraron contribuyentes Activos".
    bool Ini_Combos();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The tests' one way to the window's inner steps and state (tests/support/internals.h).
    template <class> friend struct testsupport::Internals;

    // --- The window's state ----------------------------------------------------------------------
    ColDatos colDatos;
    ColCuit colCuit;
    qint16 VarTipoDeclaracion = 0;  // 0 none yet, 3 CM03, 4 CM04
    qint32 VarNumRep = 0;           // report number of the last staged form, or of one to delete
    bool VarVeska = false;          // the chosen taxpayer is under the control body
    QString periodoRecordado;       // the period whose jurisdictions cmbJur holds

    // --- Header, loading, body, checks and storage -----------------------------------------------
    // Header and loading (frmDeclaraciones_header.cpp, frmDeclaraciones_checks.cpp).
    void Cargar_Jurisdicciones();
    // The header as the checks read it.
    monthly::Cabecera cabecera() const;
    bool Valida_Periodo();
    bool Valida_Rectifica();
    bool Valida_Cabecera();
    int Cargar_DatosCont();
    // The highest rectification number stored for the header's key without its number; -1 after
    // its own failure messages.
    int Contar_Rectificativas();
    void cmdConsulta_Click();
    // The body (frmDeclaraciones_states.cpp, frmDeclaraciones_grid.cpp, frmDeclaraciones_totals.cpp).
    void Habilitar_Declaracion();
    void Preparar_Formulario();
    void Ini_Grillas();
    void Determinar_Tipo();
    bool Cargar_Actividades();
    void Agregar_Fila(const QString& articulo, const QString& codigo, const QString& descripcion);
    // The stored Rubro 1 rows of a stored declaration into its document; false after its messages
    // (a failed read, or no rows).
    bool Cargar_ActDec(monthly::Declaracion& d);
    // Rubro 1 rows into the grid (at most ten), the first one chosen, and the totals.
    void Mostrar_Actividades(const QList<monthly::FilaRubro1>& filas);
    // A stored declaration into the window: the character and motive options, the settlement
    // panel's boxes, its Rubro 1 rows (none leaves the grid as it is) with the totals, and the
    // payment flag.
    void Mostrar_Declaracion(const monthly::Declaracion& d);
    // The edit row follows the grid's current row.
    void grdRubro1_Seleccion();
    // The settlement of the declaration on screen into its totals; run by every change of an
    // amount, a tax cell or the exempt check.
    void Calcular_Totales();
    bool Calcular_Creditos();
    void Cargar_SaldoFavor();
    // The closing checks (frmDeclaraciones_checks.cpp).
    bool Valida_Cierre();
    bool Valida_Coeficiente();
    bool Valida_Actividades();
    bool Valida_Importes();
    // Closes the declaration on screen: its printable form staged and the declaration stored
    // closed with the form's report number, in one transaction. The new report number (also in
    // VarNumRep), or -1 after its own messages (nothing written).
    qint64 Guardar_Cierre();
    // Storage (frmDeclaraciones_storage.cpp).
    // The declaration on screen: the header, the grid, every box and choice.
    monthly::Declaracion Declaracion_EnPantalla() const;
    // The declaration on screen as it is saved, after the payment flag's step.
    monthly::Declaracion Guardar_Dec();
    // Saves the declaration on screen, replacing its key's rows; false after its own messages.
    bool Guardar_Info();
    // Deletes the declaration on screen and, when asked, the staged form of VarNumRep.
    void Eliminar_Declaracion();
    // The key of the declaration on screen.
    monthly::ClaveDeclaracion clave() const;

    void buildLayout();
    void connectHandlers();
    // The amount boxes' key filters, focus steps and recomputations.
    void connectAmountBoxes();

    // The window's controls: tests find them by name (tests/support/controls.h).
    // --- Header ----------------------------------------------------------------------------------
    QFrame* fraEncabezado = nullptr;
    QLabel* lblRazon = nullptr;
    ui::ComboBox* cmbCont = nullptr;
    QLabel* lblCUIT = nullptr;
    ui::MaskedEdit* mskCuit = nullptr;
    QLabel* lblAnticipo = nullptr;
    ui::MaskedEdit* mskAAnio = nullptr;
    ui::MaskedEdit* mskACod = nullptr;
    QLabel* lblJur = nullptr;
    ui::ComboBox* cmbJur = nullptr;
    QLabel* lblVencimiento = nullptr;
    ui::MaskedEdit* mskFecVenc = nullptr;
    QLabel* lblComprobante = nullptr;
    QLabel* lblNumInsc = nullptr;
    QPushButton* cmdCargar = nullptr;

    // --- SSTab1, tab 0: Rubro 1 ------------------------------------------------------------------
    ui::TabStrip* SSTab1 = nullptr;
    QFrame* fraR1 = nullptr;
    QLabel* Label9 = nullptr;   // "Base Imponible"
    ui::MaskedEdit* txtBase = nullptr;
    QLabel* Label10 = nullptr;  // "Alícuota %"
    ui::MaskedEdit* txtAlicuota = nullptr;
    QCheckBox* chkExento = nullptr;
    ui::FlexGrid* grdRubro1 = nullptr;
    // The Rubro 1 foot, Rubro 2 and the CM03 and CM04 panels are the settlement panel's.

    // --- sstCM: the tabs of the CM03 and CM04 panels ---------------------------------------------
    ui::TabStrip* sstCM = nullptr;

    // --- Character, closing and buttons ----------------------------------------------------------
    QGroupBox* fraCaracter = nullptr;
    ui::OptionGroup* optCaracter = nullptr;  // 0 "&Anticipo Original", 1 "&Rectificativa"
    QFrame* Frame1 = nullptr;
    ui::OptionGroup* optMotivo = nullptr;    // 0 "&Por Autodeterminación", 1 "Aj&uste Inspección"
    QFrame* sspCierre = nullptr;
    ui::OptionGroup* optCierre = nullptr;    // 0 in process, 1 closing
    QPushButton* cmdConsulta = nullptr;
    QPushButton* cmdGuardar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdCerrar = nullptr;


    // --- Commands (frmDeclaraciones_commands.cpp) ------------------------------------------------
    void cmdCargar_Click();
    void cmdCancelar_Click();
    void cmdCerrar_Click();
    void Form_Unload();

    // --- Groups, resets, layout, tabs, help (frmDeclaraciones_states.cpp) ------------------------
    void Setear_Ayuda(int tipo);
    void Habilitar_Botones(bool b);
    void Habilitar_Encabezado(bool b);
    void Deshabilitar_Declaracion();
    void Habilitar_CM03(bool b);
    void Habilitar_Rubro1(bool b);
    void Habilitar_Caracter(bool b);
    void Habilitar_Cierre(bool b);
    void Limpiar_Todo();
    void Limpiar_Declaracion();
    void Limpiar_Importes();
    void SSTab1_Click(int previousTab = 0);
    void sstCM_Click(int previousTab = 0);
    void optCaracter_Click(int index);
    // The window becomes the active one, or stops being it (help file rule).
    void Form_Activate();
    void Form_Deactivate();

    // --- Header boxes (frmDeclaraciones_header.cpp) ----------------------------------------------
    bool Busca_CmbCont(const ColCuit& colec, const QString& clave) const;
    void cmbCont_Click();
    void cmbCont_GotFocus();
    void mskCuit_KeyPress(int& keyAscii);
    void mskCuit_LostFocus();
    void mskAAnio_Change();
    void mskAAnio_LostFocus();
    void cmbJur_Click();
    void cmbJur_GotFocus();
    void mskACod_GotFocus();
    void mskACod_LostFocus();
    void mskFecVenc_GotFocus();
    void mskFecVenc_KeyPress(int& keyAscii);
    void cmdCargar_GotFocus();

    // --- Rubro 1 edit row (frmDeclaraciones_grid.cpp) --------------------------------------------
    // The exempt check, the rate and base boxes.
    void chkExento_Click();
    void txtAlicuota_Change();
    void txtAlicuota_LostFocus();
    void txtBase_Change();
    void txtBase_GotFocus();

    // --- Carried amounts (frmDeclaraciones_totals.cpp) -------------------------------------------
    void Cargar_CredAnt();
    // A click on the amounts beside "  Pagos No Bancarios", "  Otros Créditos", "  Otros Débitos".
    void lblPagoNoBanc_Click();
    void lblOtrosCreditos_Click();
    void lblTotOtrosDeb_Click();

    // --- Checks (frmDeclaraciones_checks.cpp) ----------------------------------------------------
    // A failed check as the window shows it: its tab, its beep and box, the focus on its box.
    void Mostrar_Falla(const monthly::Falla& f);

    // --- The save button (frmDeclaraciones_closing.cpp) ------------------------------------------
    void cmdGuardar_Click();

    // --- Storage (frmDeclaraciones_storage.cpp) --------------------------------------------------
    // The payment flag's step on saving: "No &deposita Importe" checked and locked when nothing is
    // deposited (nothing to pay, or a balance in the taxpayer's favour), otherwise available.
    void Marcar_SinDeposito();

    // The chosen taxpayer's record (an empty one when none is chosen).
    Datos_Cont contribuyente() const;
    // The chosen jurisdiction's id (0 when none is chosen).
    int jurisdiccion() const;

    bool unloaded_ = false;
};

// The editor for the main window's item "&Anticipos (Formularios CM03 y CM04)": the one instance,
// created and loaded when there is none, not yet shown.
QWidget* frmDeclaraciones_Ventana();
