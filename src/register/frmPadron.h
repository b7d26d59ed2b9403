#pragma once
// The register window: inscription and communication of changes of a taxpayer (forms CM01 and
// CM02). The user chooses a motive and a taxpayer in the header, presses cmdEditar, fills the
// rubros of the tab strip SSTab1 and saves with cmdAgregar.
//
// The motive is the list position of cmbMotivo: 0..8 stand for A..I (padron::Motivo).
//
// What the window edits is one taxpayer document (register/legajo.h), legajo_: a stored taxpayer
// is read into it when it is chosen, the reset makes it a new taxpayer's, and the editors of the
// activity and jurisdiction grids change it and redraw their rows from it. The header boxes and the two annex
// windows are read into it in one place (Legajo_EnPantalla) before the checks
// (register/chequeos.h), the save, the CM01/CM02 staging and the print, which all take that one
// document. A check's failure is shown by Mostrar_Falla.
//
// Members live in files by concern: frmPadron_layout.cpp (the controls), frmPadron_lists.cpp
// (load, unload, lists, reset), frmPadron_motives.cpp (motive and taxpayer choice, modes,
// loading), frmPadron_enabling.cpp (rubros per motive, help contexts), frmPadron_grids.cpp (the
// two grids), frmPadron_persistence.cpp (taxpayer and address rows), frmPadron_jurisdictions.cpp
// (rubro 8 and the total cessation), frmPadron_addresses.cpp (address boxes, provinces, postal
// codes, local jurisdiction), frmPadron_validation.cpp (the checks before a save),
// frmPadron_annexes.cpp (legal form, the two annex windows and what the staging reads of them),
// frmPadron_representatives.cpp (the representatives' rows).

#include "annexes/model/falla.h"
#include "annexes/registro.h"
#include "core/addressblock.h"
#include "core/controls.h"
#include "register/model/lines.h"
#include "register/model/motivo.h"
#include "register/model/staging.h"
#include "register/model/consultas.h"
#include "register/model/legajo.h"

#include <QDate>
#include <QList>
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
class TabStrip;
}  // namespace ui

class frmRepresentantes;
class frmAnexoPadron;

namespace testsupport {
template <class>
struct Internals;
}  // namespace testsupport

// Motives of the register: the positions of cmbMotivo. The same values as padron::Motivo
// (register/motivo.h), under the names the window's handlers use.
enum MotivoPadron {
    MotivoA = padron::Motivo::A,  // inscription
    MotivoB = padron::Motivo::B,  // re-entry
    MotivoC = padron::Motivo::C,  // new jurisdiction
    MotivoD = padron::Motivo::D,  // correction of start dates
    MotivoE = padron::Motivo::E,  // changes
    MotivoF = padron::Motivo::F,  // cessation of activities or jurisdictions
    MotivoG = padron::Motivo::G,  // total cessation
    MotivoH = padron::Motivo::H,  // assignment of the inscription number
    MotivoI = padron::Motivo::I,  // deletion from the database
};

class frmPadron : public QWidget, private core::AddressBoxes {
    Q_OBJECT
public:
    explicit frmPadron(QWidget* parent = nullptr);
    ~frmPadron() override;

    // The main window's opening: the fixed and stored lists filled, the window reset, every rubro
    // unusable.
    void Form_Load();

protected:
    void closeEvent(QCloseEvent* e) override;
    // Keeps each grid's columns at their fractions of the grid's width when the window resizes,
    // and places each annex window over the register whenever it is shown.
    bool eventFilter(QObject* o, QEvent* e) override;
    // Placed in the main window's client area, its frame gets no control box either.
    bool event(QEvent* e) override;

private:
    // The tests' one way to the window's inner steps and state (tests/support/register_internals.h).
    template <class> friend struct testsupport::Internals;

    // --- Header ------------------------------------------------------------------------------
    QFrame* fraRubro1y2 = nullptr;
    QLabel* lblMotivo = nullptr;
    ui::ComboBox* cmbMotivo = nullptr;
    QLabel* lblCuit = nullptr;
    ui::MaskedEdit* mskCuit = nullptr;
    QLabel* lblCont = nullptr;
    ui::ComboBox* cmbContribuyentes = nullptr;
    QPushButton* cmdEditar = nullptr;

    ui::TabStrip* SSTab1 = nullptr;

    // --- Tab 0: taxpayer ---------------------------------------------------------------------
    QFrame* fraCont = nullptr;
    QGroupBox* fraInsc = nullptr;  // rubro 2
    ui::MaskedEdit* mskNumInsc = nullptr;
    QGroupBox* fraRubro3 = nullptr;  // rubro 3
    ui::MaskedEdit* mskCRSoc = nullptr;
    // Rubro 4 (element 0, fiscal address at the seat) and rubro 5 (element 1, main activities).
    QGroupBox* fraRubro4 = nullptr;
    QGroupBox* fraRubro5 = nullptr;
    // Their boxes (mskCCalle .. cmbCProv) come with core::AddressBoxes; the eight captions:
    std::array<QLabel*, 2> lblCCalle{}, lblCCallenum{}, lblCPiso{}, lblCOficina{}, lblCTel{},
        lblCCdp{}, lblCLocalidad{}, lblCProv{};
    core::AddressCaptions rotulosDomicilio();
    QGroupBox* fraRubro6 = nullptr;  // rubro 6: legal form
    ui::ComboBox* cmbNatJur = nullptr;
    QPushButton* cmdCRep = nullptr;
    ui::MaskedEdit* mskC6NumInsc = nullptr;
    ui::MaskedEdit* mskC6FecIns = nullptr;
    ui::MaskedEdit* mskC6Anio = nullptr;
    ui::MaskedEdit* mskC6FecCierre = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QGroupBox* fraNuevaCuit = nullptr;
    ui::MaskedEdit* mskNuevaCuit = nullptr;

    // --- Tab 1: activities (rubro 7) ---------------------------------------------------------
    QGroupBox* fraRubro7 = nullptr;
    QLabel* lblAGranD = nullptr;
    ui::ComboBox* cmbATabulacion = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QLabel* lblAGrupo = nullptr;
    ui::ComboBox* cmbAGrupo = nullptr;
    QLabel* lblAActividad = nullptr;
    ui::ComboBox* cmbAACtividad = nullptr;
    QLabel* lblComerc = nullptr;
    ui::ComboBox* cmbComerc = nullptr;
    QLabel* lblATObs = nullptr;
    QLabel* lblAObs = nullptr;
    QLabel* Label56 = nullptr;
    ui::ComboBox* cmbARegimen = nullptr;
    QLabel* lblAFecha = nullptr;
    ui::MaskedEdit* mskAFecBaja = nullptr;
    QPushButton* cmdAAgregar = nullptr;
    QPushButton* cmdAQuitar = nullptr;
    QFrame* Frame1 = nullptr;  // holds the move buttons
    QPushButton* cmdASubir = nullptr;
    QPushButton* cmdABajar = nullptr;
    QLabel* Label23 = nullptr;  // "Principal   ->"
    QLabel* Label53 = nullptr;  // "Secundarias"
    ui::FlexGrid* grdRubro7 = nullptr;
    QCheckBox* chkTrans = nullptr;
    // The activity search.
    QGroupBox* fraBusqueda = nullptr;
    ui::MaskedEdit* txtBuscar = nullptr;
    QPushButton* cmdIniBuscar = nullptr;
    ui::ComboBox* cmbBuscar = nullptr;
    QPushButton* cmdVolver = nullptr;

    // --- Tab 2: jurisdictions (rubro 8) and local taxpayer (rubro 8.1) -----------------------
    QGroupBox* fraRubro8 = nullptr;
    ui::FlexGrid* grdRubro8 = nullptr;
    QLabel* Label30 = nullptr;  // caption of the domicile box
    ui::MaskedEdit* mskJDomicilio = nullptr;
    QLabel* lblJFecha = nullptr;
    ui::MaskedEdit* mskJFecIni = nullptr;
    QLabel* Label21 = nullptr;  // "Opciones de Cese"
    ui::ComboBox* cmbCese = nullptr;
    QGroupBox* fraJLocal = nullptr;
    QLabel* Label24 = nullptr;
    ui::ComboBox* cmbJJur = nullptr;
    QLabel* Label27 = nullptr;
    ui::MaskedEdit* mskJIngBrutos = nullptr;
    QLabel* Label28 = nullptr;
    ui::MaskedEdit* mskJFecLocal = nullptr;

    // --- Bottom row ----------------------------------------------------------------------------
    QPushButton* cmdAnexo = nullptr;
    QFrame* sspVeska = nullptr;
    QCheckBox* chkVeska = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // --- State besides the controls --------------------------------------------------------------
    // The taxpayer list's records by 1-based position and positions by CUIT.
    ColDatos colDatos;
    ColCuit colCuit;
    // The chosen taxpayer is under the control body (its Veska is 1).
    bool veska = false;
    // The list position of the seat province before the current edit (-1 none).
    int provinciaAnterior = -1;
    // Per address: its postal code, locality or province changed since the last look-up or
    // learning (CambioCdp); the dictionary learns the address's code only while it is raised.
    std::array<bool, 2> CambioCdp{};
    // The report number of the last form staged in this window (0 until the first).
    qint64 VarNumRep = 0;
    // Cleared by the jurisdiction loader when it ended the edit itself.
    bool continuar = true;

    // The annex windows: one instance each, created on first use, kept until this window closes.
    frmRepresentantes* Representantes();
    frmAnexoPadron* AnexoPadron();

    // The motive chosen (-1 none).
    int motivo() const;

    // --- Load, unload, lists, reset (frmPadron_lists.cpp) ---------------------------------------
    void Form_Unload();
    void Cargar_Listas();
    void Inicializar_Padron();

    // --- Motives, taxpayer choice, modes (frmPadron_motives.cpp) --------------------------------
    void cmbMotivo_Click();
    void cmbMotivo_LostFocus();
    void cmbContribuyentes_Click();
    void mskCuit_LostFocus();
    void cmdEditar_Click();
    void cmdCancelar_Click();
    void cmdCerrar_Click();
    void Habilitar_Encabezado(bool habilitar);
    void DA_fraRubro1y2(bool habilitar);
    void Habilitar_Edicion(bool edicion);
    // The rest of the taxpayer loaded by Cargar_Contrib read into its document and shown.
    void Cargar_Datos();
    void mskCRSoc_KeyPress(int& keyAscii);
    void mskCRSoc_Change();

    // --- Enabling per motive (frmPadron_enabling.cpp) -------------------------------------------
    void SSTab1_Click(int previousTab = 0);
    void Activa_Frames();
    void Activar_Todo();
    void Desactivar_Todo();
    void Activar_CaracterC();
    void Activar_CaracterD();
    void Activar_CaracterE();
    void Activar_CaracterF();
    void Activar_fraRubro6();
    void Activar_fraRubro7();
    void Activar_fraRubro8();
    void DA_fraInsc(bool Valor);
    void DA_fraRubro3(bool Valor);
    void DA_fraRubro4(bool Valor);
    void DA_fraRubro6(bool Valor);
    void DA_fraRubro7(bool Valor);
    void DA_fraRubro8(bool Valor);
    void DA_fraJLocal(bool Valor);
    void DA_fraNuevaCuit(bool Valor);
    void Asignar_Ayuda(int motivo);

    // --- Grids (frmPadron_grids.cpp) -------------------------------------------------------------
    void Ini_Grillas();

    // Activities
    // (frmPadron_activities.cpp: pickers, adding, removing and moving rows; frmPadron_search.cpp:
    // the activity search and the grid and date box handlers.)
    // The note of one nomenclature entry; only Obs is ever filled.
    struct Datos_Act {
        QString Art, CodUnico, Ali, Obs, Letra;
    };
    // One note per entry of the list filled last (cmbAACtividad or cmbBuscar), keyed by the
    // entry's list position as text ("0", "1", ...).
    KeyedList<Datos_Act> colBusqueda;
    QLabel* Label22 = nullptr;  // "Ingrese la cadena a buscar ->"
    void Cargar_ComboGrupos();
    void Cargar_ComboActividades();
    void cmbATabulacion_Click();
    void cmbATabulacion_GotFocus();
    void cmbATabulacion_LostFocus();
    void cmbAGrupo_Click();
    void cmbAGrupo_GotFocus();
    void cmbAGrupo_LostFocus();
    void cmbAACtividad_Click();
    void cmbAActividad_GotFocus();
    void cmbAACtividad_LostFocus();
    void cmbComerc_GotFocus();
    // The document's rows of the activity grid, row r at index r - 1: the row (nothing outside
    // the document), grid row r drawn from it, and every row.
    padron::ActividadLegajo* filaActividad(int r);
    void Mostrar_Actividad(int r);
    void Mostrar_Actividades();
    // An activity put into the document and the grid: the code, treatment, article, description
    // and start date of `nueva` (a repeated one is refused with its message; with `preguntar` an
    // article 8 is asked about first).
    void Agregar_Actividad(const padron::ActividadLegajo& nueva, bool preguntar = false);
    void Quitar_Actividad();
    // Grid rows a and b (both in the document) swapped.
    void intercambiar(int a, int b);
    void cmdAAgregar_Click();
    void cmdAQuitar_Click();
    void cmdASubir_Click();
    void cmdABajar_Click();
    void cmdBuscar_Click();
    void grdRubro7_RowColChange();
    void grdRubro7_KeyPress(int& keyAscii);
    void mskAFecBaja_Change();
    void mskAFecBaja_KeyPress(int& keyAscii);
    void cmbBuscar_Click();
    void cmbBuscar_GotFocus();
    void txtBuscar_KeyPress(int& keyAscii);
    void cmdIniBuscar_Click();
    void Buscar_Nomenclatura(QString& texto);
    void cmdVolver_Click();
    // Shows the search in place of the letter, group and activity lists (or those lists again);
    // the treatment, article and date stay in view either way.
    void Mostrar_Busqueda(bool mostrar);
    // Chooses activity `codigo` in the letter, group and activity lists, as a person picking it
    // would; false when the nomenclature has no such activity (the lists are then left as they were).
    bool Ubicar_Actividad(qint64 codigo);
    // Connects the handlers above; run once by connectHandlers.
    void conectarActividades();

    // --- Jurisdictions (frmPadron_jurisdictions.cpp) ----------------------------------------------
    // The total-cessation date last spread by Propagar_FechaCese (invalid for none or a date not
    // given whole); the reset leaves it.
    QDate fechaCese_;
    // The document's row r of the jurisdiction grid (nothing outside it), and grid row r (all the
    // rows) drawn from the document.
    padron::JurisdiccionLegajo* filaJurisdiccion(int r);
    void Mostrar_Jurisdiccion(int r);
    void Mostrar_Jurisdicciones();
    void grdRubro8_DblClick();
    void grdRubro8_KeyPress(int& keyAscii);
    void mskJDomicilio_Change();
    void mskJDomicilio_KeyUp();
    void mskJFecIni_Change();
    void Propagar_FechaCese();
    bool Guardar_Jurisdicciones();
    bool Guardar_CeseTotal();
    // The save button; the total cessation (motive G) is cmdAgregar_CeseTotal.
    void cmdAgregar_Click();
    void cmdAgregar_CeseTotal();
    // Connects the handlers above; run once by connectHandlers.
    void conectarJurisdicciones();

    // --- Address boxes, provinces, postal codes, local jurisdiction (frmPadron_addresses.cpp) ----
    // The postal-code form rule for address `index`, against the province chosen there.
    bool Valida_Cdp(const QString& cp, int index);
    // `texto` made upper case and trimmed; true when it is the letter of address `indice`'s province.
    bool Valida_LetraCP(QString& texto, int indice);
    void Buscar_Cdp(const QString& cp, int index, ui::MaskedEdit* localidad, ui::ComboBox* provincia);
    void Guardar_Cdp(const QString& cp, qint64 jurisdiccion, int index, const QString& localidad);
    // The fiscal address (indice 0) into the seat's grid row.
    void Actualizar_FilaSede(int indice);
    void cmbCProv_Click(int index);
    void cmbCProv_Change(int index);
    void cmbCProv_GotFocus(int index);
    void cmbCProv_LostFocus(int index);
    void mskCCdp_KeyPress(int index, int& keyAscii);
    void mskCCdp_Change(int index);
    void mskCCdp_LostFocus(int index);
    void mskCLocalidad_Change(int index);
    void mskCLocalidad_GotFocus(int index);
    void mskCLocalidad_LostFocus(int index);
    // Street, number, floor and office losing the focus.
    void mskCDomicilio_LostFocus(int index);
    void mskCCodZona_LostFocus(int index);
    void mskCTel_LostFocus(int index);
    void cmbJJur_Click();
    void cmbJJur_KeyDown(int& keyCode);
    void cmbJJur_LostFocus();
    // Connects the handlers above; run once by connectHandlers.
    void conectarDomicilios();

    // --- The document on screen and the checks (frmPadron_validation.cpp) ------------------------
    // The document with what the header boxes and the annex windows hold read into it; its
    // activities and jurisdictions are those the grids' editors have written.
    const padron::Legajo& Legajo_EnPantalla();
    padron::Domicilio leerDomicilio(int i) const;
    // A check's failure as the window shows it: the tab, the beep and box, the grid row, the focus
    // on the control, in the window the control is in.
    void Mostrar_Falla(const padron::Falla& f);
    // The chain run before a save (every motive but G) over the document on screen: the first
    // check that fails is shown and the answer is false. A failing query shows the error box.
    bool Validacion();

    // --- Loading a stored taxpayer (frmPadron_persistence.cpp) ---------------------------------
    // The taxpayer row of the CUIT typed read into the document and shown; false when there is
    // none. A database failure raises db::Exception.
    bool Cargar_Contrib();
    // The parts of the loaded document shown, each as far as it was read; the jurisdictions the
    // loading read (`cargadas`) are put on the grid's rows they are stored for.
    void Cargar_Domicilio(bool conDomicilio);
    void Cargar_Actividad(const QList<padron::ActividadLegajo>& cargadas);
    void Cargar_Representantes();
    void Cargar_Jurisdicciones(const QList<padron::JurisdiccionLegajo>& cargadas);
    // The document on screen: the taxpayer as loaded (its inscription number and name as loaded
    // kept), or a new taxpayer's after the reset; its activities and jurisdictions are the grids'
    // rows.
    padron::Legajo legajo_;
    // The document replaced by `l`, the grids' rows kept (Ini_Grillas lays them out).
    void Nuevo_Legajo(const padron::Legajo& l);

    // --- Saving, deletion (frmPadron_save.cpp) ------------------------------------------------------
    // Saves the document `l` in one transaction; a failure rolls back and is shown.
    bool Guardar_Datos(const padron::Legajo& l);
    bool Eliminar_Contrib();

    void Cargar_ComboTabulacion();
    void grdRubro7_Click();
    void grdRubro8_RowColChange();

    // --- Legal form, representatives and annex triggers (frmPadron_annexes.cpp) ------------------
    void cmbNatJur_Click();
    void chkTrans_Click(bool marcado);
    void cmbCese_Click();
    void cmdCRep_Click();
    void cmdAnexo_Click();
    void conectarAnexos();
    // What the representatives window reads of this window and asks of it.
    anexos::Registro registroAnexos();

    // --- Save flow, print staging and print offer (frmPadron_staging.cpp) ------------------------
    // The save of motives A to F and H: validation, questions, save, staging and print offer.
    void cmdAgregar_Guardar();
    // Stages the CM01/CM02 of the document `l` and sets VarNumRep; on failure shows the database
    // error box, keeps VarNumRep and answers false.
    bool Guardar_ReportePadron(const padron::Legajo& l);
    // Offers to print the form VarNumRep through the print road; the annex page goes too when `l`
    // has observations or a transfer, merger or split.
    void Imprimir_Padron(const padron::Legajo& l);

    void buildLayout();
    // Names every control as its member (element i of an array with its index appended).
    void nombrarControles();
    void connectHandlers();
    // Empties the boxes of both addresses.
    void vaciarDomicilios();
    // Places an annex window at its place in the main window's client area (the representatives
    // 800 twips from the top and 780 from the left, the annex 600 and 750).
    void colocarAnexo(QWidget* ventana);

    // The jurisdiction table as the jurisdiction grid shows it (read by Ini_Grillas).
    QList<padron::Referencia> jurisdicciones_;
    // The column widths of the two grids as fractions of their widths.
    QList<double> anchosRubro7_;
    QList<double> anchosRubro8_;
    frmRepresentantes* representantes_ = nullptr;
    frmAnexoPadron* anexoPadron_ = nullptr;
    bool unloaded_ = false;
};

// The register window for the main window's item "&Padrón de Contribuyentes (Formularios CM01 y
// CM02)": the one instance, created and loaded (its Form_Load ran) when there is none, not yet
// shown. The main window places it at top 0, left 0, shows it and locks its menus.
QWidget* frmPadron_Ventana();
