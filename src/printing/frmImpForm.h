#pragma once
// The print selection window: the forms the editors staged, listed by printed state (the
// not-printed side `fraNI`, the printed side `fraI`) for preview, printing and deletion. One class
// serves the three families, chosen by setTipoForm before Inicializar_Todo: 12 the register forms
// (one taxpayer's forms in a drop-down list per side), 34 the monthly advances (check-box lists of
// one taxpayer or of all, narrowed by period and jurisdiction), 5 the annual declaration (as 12).
//
// The listing, the entry texts and the deletion are plain functions of the printing model
// (printing/model/selection.h), and so are the rules that read what is chosen
// (printing/model/selection_choice.h); the window holds the handlers and the state of its two
// sides. Files: frmImpForm.cpp (layout, modes, activation, closing), frmImpForm_lists.cpp
// (taxpayer choice, filters, loading), frmImpForm_actions.cpp (preview, print, delete, close).

#include "core/controls.h"
#include "printing/model/selection.h"
#include "printing/model/selection_choice.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class ComboBox;
class ListBox;
class MaskedEdit;
}  // namespace ui

namespace testsupport {
template <class>
struct Internals;
}

class frmImpForm : public QWidget {
    Q_OBJECT
public:
    explicit frmImpForm(QWidget* parent = nullptr);

    // The family: 12, 34 or 5; set by the opener before Inicializar_Todo.
    void setTipoForm(int tipoForm);
    int tipoForm() const { return tipoForm_; }

    // Loads the taxpayers and sets the mode; false (after its message) when there is none. Never
    // shows the window: the opener places and shows it.
    bool Inicializar_Todo();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The tests' one way to the window's inner steps and state (tests/support/internals.h).
    template <class> friend struct testsupport::Internals;

    // --- State -----------------------------------------------------------------------------------
    int tipoForm_ = 0;
    // Copies of the current taxpayer entry's forms (Cant_Copias of the family and its Veska).
    int VarCantCopias = 3;
    ColDatos colDatos;
    ColCuit colCuit;
    // The records of each side, entry i at position i.
    printing::ListaFormas colFormNI;
    printing::ListaFormas colFormI;
    bool cerrando_ = false;
    bool ocupado_ = false;  // a preview, print or delete runs: ticks changed by it enable nothing

    // --- Controls --------------------------------------------------------------------------------
    ui::ComboBox* cmbContribuyentes = nullptr;
    ui::MaskedEdit* mskCuit = nullptr;
    QLabel* lblNumInsc = nullptr;
    QGroupBox* fraNI = nullptr;
    QGroupBox* fraI = nullptr;
    ui::ComboBox* cmbAnticipoNI = nullptr;
    ui::ComboBox* cmbAnticipoI = nullptr;
    ui::ComboBox* cmbJurNI = nullptr;
    ui::ComboBox* cmbJurI = nullptr;
    QLabel* lblAnticipoNI = nullptr;
    QLabel* lblAnticipoI = nullptr;
    QLabel* lblJurNI = nullptr;
    QLabel* lblJurI = nullptr;
    QLabel* lblNI = nullptr;
    QLabel* lblI = nullptr;
    ui::ComboBox* cmbFechaNI = nullptr;
    ui::ComboBox* cmbFechaI = nullptr;
    ui::ListBox* lstFechaNI = nullptr;
    ui::ListBox* lstFechaI = nullptr;
    QPushButton* cmdTodosNI = nullptr;
    QPushButton* cmdNingunoNI = nullptr;
    QPushButton* cmdInvertirNI = nullptr;
    QPushButton* cmdTodosI = nullptr;
    QPushButton* cmdNingunoI = nullptr;
    QPushButton* cmdInvertirI = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* cmdPreliminar = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdEliminar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // --- Layout, modes and the choices on screen -------------------------------------------------
    void buildLayout();
    void Ajustar_Modo();
    // What the controls show chosen, read in one place for the rules of printing/model/selection_choice.h.
    printing::Eleccion eleccion() const;
    void DA_fraNI(bool habilitar);
    void Habilitar_fraI(bool habilitar);
    void Limpiar_Fechas();
    void Habilitar_Botones(bool habilitar);

    // --- Loading ---------------------------------------------------------------------------------
    bool Cargar_Formularios();
    void Cargar_Anticipos();
    void Cargar_Jurisdicciones();
    void agregarFormas(printing::ListaFormas formas);

    // --- Actions ---------------------------------------------------------------------------------
    // The form the combos of the modes 12 and 5 show chosen: its record and its side.
    struct FormaTomada {
        printing::FormaListada forma;
        bool impreso = false;
    };
    std::optional<FormaTomada> formaTomada() const;
    // Previews (false) or prints (true) the chosen forms: the ticked ones of the monthly lists, or
    // `tomada`, the combos' form read when the button was clicked; true when every form handed
    // over went through the print road, false when one failed or none was handed over.
    bool Imprimir_Seleccionados(bool imprimir, const std::optional<FormaTomada>& tomada);
    void imprimirLista(ui::ListBox* lista, const printing::ListaFormas& col, bool impresos, bool imprimir,
                       bool& entregado, bool& fallo, bool& algunoBien);
    bool imprimirUna(const printing::FormaListada& r, bool impresos, bool imprimir);
    // Deletes one form's staging rows in one transaction; false (after its messages) on failure.
    bool Eliminar_Form(const QString& numRep);

    // --- Handlers --------------------------------------------------------------------------------
    void cmbContribuyentes_Click();
    void cmbContribuyentes_GotFocus();
    void mskCuit_GotFocus();
    void mskCuit_LostFocus();
    void cmbAnticipo_GotFocus(bool impresos);
    void cmbAnticipo_Click(bool impresos);
    void cmbJur_GotFocus(bool impresos);
    void cmbJur_Click(bool impresos);
    void cmbFecha_GotFocus(bool impresos);
    void cmbFecha_Click(bool impresos);
    void lstFecha_Click();
    void cmdPreliminar_Click();
    void cmdImprimir_Click();
    void cmdEliminar_Click();
    void cmdCerrar_Click();
    void Form_Activate();
    void Form_Deactivate();
    void Form_Unload();
};

namespace printing {
// A new print selection window (closing deletes it).
QWidget* frmImpForm_Nueva();
}  // namespace printing
