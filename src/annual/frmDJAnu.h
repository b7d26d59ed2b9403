#pragma once
// The annual declaration editor (form CM05): the user picks a taxpayer, a year and the number of
// the declaration in the header and presses cmdCargar; the body (the tab strip SSTab1 and the
// bottom buttons) then holds the declaration: the activities and Rubros 3.1, 4 and 5 on tab 0,
// the jurisdictions with Rubros 6 and 8 on tab 1. Header and body are never usable together.
//
// What the window shows is one annual::Declaracion. Its grids' rows, the list of other activities
// and the observation live in the document the window keeps (dj_), and the two grids show it:
// every rule of the grids (actividades.h, coefficients.h) changes the document and the window
// shows the change. The boxes of Rubros 3.1, 4 and 5, the balance date and the key are read into
// the document in one place (Declaracion_EnPantalla) for the closing checks (cierre.h), the save
// (guardado.h) and the CM05 staging (staging.h). A rule's failure is shown by Mostrar_Falla.
//
// Members live in files by concern: frmDJAnu_layout.cpp (the controls), frmDJAnu_header.cpp
// (opening, header, modes, reset, cancel and close), frmDJAnu_jurisdictions.cpp (the jurisdiction
// grid with Rubros 6 and 8), frmDJAnu_activities.cpp (Rubro 3), frmDJAnu_rubros.cpp (Rubros 3.1,
// 4 and 5), frmDJAnu_loading.cpp (a stored declaration shown), frmDJAnu_closing.cpp (the document
// on screen and the failures), frmDJAnu_staging.cpp (the CM05 and the observation),
// frmDJAnu_saving.cpp (saving, numbering and deleting).

#include "annual/model/chequeos.h"
#include "annual/model/declaracion.h"
#include "core/controls.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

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
class TabStrip;
}  // namespace ui

class frmDJAnu : public QWidget {
    Q_OBJECT
public:
    explicit frmDJAnu(QWidget* parent = nullptr);
    ~frmDJAnu() override;

    // The main window's opening: the taxpayer list loaded, the window reset and the first taxpayer
    // chosen; false after "No se encontraron Contribuyentes Activos".
    bool Ini_Combos();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    // Keeps the activity grid's columns at their shares of the grid's width.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The tests' one way to the window's inner steps and state (tests/support/annual_internals.h).
    template <class> friend struct testsupport::Internals;

    // --- The window's state ----------------------------------------------------------------------
    // The declaration on screen: its grids' rows, the list of other activities and the observation.
    annual::Declaracion dj_;
    ColDatos ColContribuyentes;
    ColCuit ColCuits;
    int FilaActividad = 1;
    int FilaJur = 1;
    qint64 NumRepDeclaracion = 0;
    bool EsVeska = false;
    // An expense or income amount changed since the grid's tooltip was last built.
    bool CambioDato = false;
    // The jurisdiction row whose coefficients the tooltip shows (-1: rebuild at the next move).
    int RowCorriente = -1;

    // --- The document on screen (frmDJAnu_closing.cpp) ---------------------------------------------
    // The declaration on screen: the document with the key, the boxes of Rubros 3.1, 4 and 5 and the
    // balance date read in.
    annual::Declaracion Declaracion_EnPantalla() const;
    // A rule's failure as the window shows it: its tab, its beep and box, the focus on its control.
    void Mostrar_Falla(const annual::Falla& f);
    // The declared year (the trimmed year box as a number; 0 when empty).
    int anio() const;

    // --- Header, modes, reset (frmDJAnu_header.cpp) --------------------------------------------
    static bool Busca_CmbCont(const ColCuit& colec, const QString& clave);
    void DA_fraRubro3(bool Valor);
    void DA_fraRubro4(bool Valor);
    void DA_fraRubro5(bool Valor);
    void Habilitar_Encabezado(bool habilitar);
    void Habilitar_Cuerpo(bool habilitar);
    void Habilitar_Rubro6(bool habilitar);
    void Habilitar_Rubro8(bool habilitar);
    void Habilitar_Rubro31(bool habilitar);
    void Habilitar_Cierre(bool habilitar);
    void Limpiar_Declaracion();
    void Preparar_Rubro5();
    bool Valida_Carga();
    bool Nueva_Declaracion();
    // Back to an empty window in header mode (no focus move).
    void Volver_AVacio();

    void cmbCont_Click();
    void cmbCont_LostFocus();
    void mskCuit_GotFocus();
    void mskCuit_LostFocus();
    void txtAno_Change();
    void txtAno_LostFocus();
    void txtRectificativa_LostFocus();
    void cmdCargar_Click();
    void cmdCancelar_Click();
    void cmdCerrar_Click();
    void SSTab1_Click(int previousTab);
    void optCierre_Click(int index);
    void Form_Activate();
    void Form_Deactivate();
    void Form_Unload();

    // --- Loading a stored declaration (frmDJAnu_loading.cpp) ------------------------------------
    bool Cargar_Declaracion();
    // The three steps of loading, each True when its table held rows.
    bool Cargar_Encabezado();
    bool Cargar_ActividadesDJ();
    bool Cargar_JurisdiccionesDJ();

    // --- Jurisdictions, Rubros 6 and 8 (frmDJAnu_jurisdictions.cpp) ----------------------------
    void Armar_Grillas();
    bool Llenar_Jurisdicciones();
    // The jurisdiction grid as the document holds it: every row made again, the Total row marked.
    void Mostrar_Jurisdicciones();
    // The texts of every cell of the jurisdiction grid from the document.
    void Mostrar_CeldasJurisdicciones();
    // The texts the jurisdiction grid shows in row `fila` (blank for a row it does not show).
    QStringList filaJurisdiccion(int fila) const;
    void Mostrar_Rubros68();
    // Enables txtGastos and txtIngresos unless the row's jurisdiction ceased in the declared year.
    void Regla_GastosIngresos(int fila);
    void grdJurisdicciones_RowColChange();
    void grdJurisdicciones_Click();
    void grdJurisdicciones_KeyPress(int& keyAscii);
    void grdJurisdicciones_MouseMove();
    // The eight boxes of Rubros 6 and 8: each box's column, decimals, integer digits and sign.
    struct Caja68;
    static const std::array<Caja68, 8>& cajas68();
    // The Change of one of the eight boxes: the box, its column and decimals.
    void Rubro68_Change(ui::MaskedEdit* box, int columna, int decimales);
    void Rubro68_GotFocus(ui::MaskedEdit* box);

    // --- Activities of Rubro 3 (frmDJAnu_activities.cpp) ---------------------------------------
    bool Cargar_ActividadesPadron();
    void Insertar_Actividad(const annual::ActividadDJ& a);
    // The activity grid as the document holds it, every row made again (the Total row last).
    void Mostrar_Actividades();
    // The texts of every cell of the activity grid from the document.
    void Mostrar_CeldasActividades();
    // The texts the activity grid shows in row `fila` (blank for a row it does not show).
    QStringList filaActividad(int fila) const;
    void Mostrar_Montos(int fila);
    void Habilitar_OtrasActividades(bool habilitar);
    void cmdAAgregar_Click();
    void cmdAQuitar_Click();
    void grdActividad_Click();
    void grdActividad_KeyPress(int& keyAscii);
    void grdActividad_RowColChange();
    void Actividad_Change(ui::MaskedEdit* box, int columna);
    void Monto_GotFocus(ui::MaskedEdit* box);

    // --- Rubros 3.1, 4 and 5 (frmDJAnu_rubros.cpp) ---------------------------------------------
    void Cargar_JurExenciones();
    void Sumar_Rubro31();
    void Importe_LostFocus(ui::MaskedEdit* box);
    void cmbJurisdiccion_Click(int index);
    void txtPorc_LostFocus(int index);

    // --- Closing checks (frmDJAnu_closing.cpp) ------------------------------------------------
    bool Valida_CierreAnual();

    // --- CM05 staging and the observation (frmDJAnu_staging.cpp) --------------------------------
    // Stages the form on screen inside the caller's transaction; NumRepDeclaracion is its number,
    // or -1 after "No se encontraron datos sobre el contribuyente". The second form stages the
    // document and grid tables the save has already made from the screen.
    void Guardar_ReporteCM05();
    void Guardar_ReporteCM05(const annual::Declaracion& d, const annual::TablaTexto& actividades,
                             const annual::TablaTexto& jurisdicciones);
    void cmdObs_Click();

    // --- Saving, numbering and deletion (frmDJAnu_saving.cpp) ------------------------------------
    void cmdAgregar_Click();
    // Assigns the header's number from the declarations stored for its taxpayer and year.
    void Asignar_Rectificativa();
    // The delete of the header's declaration when the header button reads Eliminar; false when
    // the button's step ends there.
    bool Eliminar_Declaracion();
    // The highest stored number of the header's taxpayer and year; false (after its messages)
    // when it could not be counted.
    bool Ultima_Rectificativa(int& ultima);
    bool Borrar_Declaracion(bool cerrada);

    void buildLayout();
    void connectHandlers();
    void conectarJurisdicciones();
    void conectarActividades();
    void conectarRubros();
    void vigilarActivacion();
    // A beep and an information box: what every refused step of the editor says.
    static void aviso(const QString& texto);

    // The window's controls: tests find them by name (tests/support/controls.h).
    // --- Header --------------------------------------------------------------------------------
    QLabel* Label5 = nullptr;
    QLabel* lblRazon = nullptr;
    ui::ComboBox* cmbCont = nullptr;
    QLabel* lblCuit = nullptr;
    ui::MaskedEdit* mskCuit = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblAno = nullptr;
    ui::MaskedEdit* txtAno = nullptr;
    ui::MaskedEdit* txtRectificativa = nullptr;
    QLabel* lblComprobante = nullptr;
    QLabel* lblNumInsc = nullptr;
    QPushButton* cmdCargar = nullptr;

    ui::TabStrip* SSTab1 = nullptr;

    // --- Tab 0: Rubro 3 (activities) -------------------------------------------------------------
    QGroupBox* fraRubro3 = nullptr;
    QLabel* Label1 = nullptr;  // "Ingresos Brutos Devengados (I)"
    QLabel* Label2 = nullptr;  // "Ingresos No Gravados, Desgravados y Exentos (II)"
    QLabel* Label3 = nullptr;  // "Base Imponible Neta Gravada (III)"
    ui::MaskedEdit* txtAIBD = nullptr;
    ui::MaskedEdit* txtABING = nullptr;
    ui::MaskedEdit* txtAING = nullptr;
    ui::FlexGrid* grdActividad = nullptr;
    QLabel* lblAct = nullptr;
    ui::ComboBox* cmbActividades = nullptr;
    QPushButton* cmdAAgregar = nullptr;
    QPushButton* cmdAQuitar = nullptr;

    // --- Tab 0: Rubros 3.1, 4 and 5 ------------------------------------------------------------
    QGroupBox* fraRubro31 = nullptr;
    QLabel* lblNAI = nullptr;
    QLabel* lblMontoDesgrab = nullptr;
    QLabel* lblAlicuota = nullptr;
    QLabel* lblTotalR3 = nullptr;
    ui::MaskedEdit* txtNAI = nullptr;
    ui::MaskedEdit* txtMontoDesgrab = nullptr;
    ui::MaskedEdit* txtAlicuota = nullptr;
    ui::MaskedEdit* txtTotalR3 = nullptr;
    QGroupBox* fraRubro4 = nullptr;
    QLabel* lblMontoIva = nullptr;
    QLabel* lblMontoDeduc = nullptr;
    ui::MaskedEdit* txtMontoIva = nullptr;
    ui::MaskedEdit* txtMontoDeduc = nullptr;
    QGroupBox* fraRubro5 = nullptr;
    QLabel* lblLey = nullptr;
    QLabel* lblJurisdiccion = nullptr;
    QLabel* lblPorc = nullptr;
    QLabel* lblFechaIni = nullptr;
    QLabel* lblFechaExp = nullptr;
    std::array<ui::MaskedEdit*, 3> txtLey{};
    std::array<ui::ComboBox*, 3> cmbJurisdiccion{};
    std::array<ui::MaskedEdit*, 3> txtPorc{};
    std::array<ui::MaskedEdit*, 3> mskFechaIni{};
    std::array<ui::MaskedEdit*, 3> mskFechaExp{};

    // --- Tab 1: jurisdictions, Rubros 6 and 8 ---------------------------------------------------
    QGroupBox* fraRubro6 = nullptr;
    QLabel* lblCoefUnic = nullptr;
    QLabel* lblBaseImpo = nullptr;
    QLabel* lblDepositado = nullptr;
    QLabel* lblRetenJ = nullptr;
    QLabel* lblPercepcionesJ = nullptr;
    QLabel* lblSaldoFinal = nullptr;
    ui::MaskedEdit* txtCoefUnic = nullptr;
    ui::MaskedEdit* txtBaseImpo = nullptr;
    ui::MaskedEdit* txtDepositado = nullptr;
    ui::MaskedEdit* txtRetenJ = nullptr;
    ui::MaskedEdit* txtPercepcionesJ = nullptr;
    ui::MaskedEdit* txtSaldoFinal = nullptr;
    QFrame* fraGrdJur = nullptr;
    ui::FlexGrid* grdJurisdicciones = nullptr;
    QGroupBox* fraRubro8 = nullptr;
    QLabel* lblGastos = nullptr;
    QLabel* lblIngresos = nullptr;
    ui::MaskedEdit* txtGastos = nullptr;
    ui::MaskedEdit* txtIngresos = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblFecUltBalance = nullptr;
    ui::MaskedEdit* mskFecUltBalance = nullptr;

    // --- Bottom row ------------------------------------------------------------------------------
    QPushButton* cmdObs = nullptr;
    QFrame* sspCierre = nullptr;
    std::array<QRadioButton*, 2> optCierre{};
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    QList<double> anchosActividad_;
    bool unloaded_ = false;
    bool vigilando_ = false;
};

// The annual editor for the main window's item "A&nual (Formulario CM05)": a new window, not yet
// shown, deleted when closed; the main window calls Ini_Combos, places it and locks its menus.
QWidget* frmDJAnu_Ventana();
