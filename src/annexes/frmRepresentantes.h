#pragma once
// The representatives window of the register (rubros 9 to 12): the responsibles of a company,
// the individual owner, the members of a temporary union of companies and the undivided estate.
// The window itself has no database access. The register prepares it for the chosen legal form,
// fills it from the taxpayer's document and reads it back into one (annexes/representantes.h), opens
// it on a tab and shows it the failures of its checks (annexes/chequeos.h); its own "    &Aceptar"
// runs the same checks before it hides.
//
// Rubros 9 and 11 are three member columns k = 0, 1, 2; each field of a column is an element of
// an array indexed by k. Each list entry's item data is its position plus 1.

#include "annexes/VentanaAnexo.h"
#include "annexes/model/falla.h"
#include "annexes/registro.h"
#include "annexes/model/representantes.h"

#include <array>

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
class MaskedEdit;
class TabStrip;
}  // namespace ui

class frmRepresentantes : public anexos::VentanaAnexo {
    Q_OBJECT
public:
    // `registro` is what the window reads of the register and asks of it.
    explicit frmRepresentantes(const anexos::Registro& registro = {}, QWidget* parent = nullptr);

    // The window reset (every field empty, every list at its first entry, the member toggles
    // reset), and the rubros of legal form `naturaleza` enabled: 110 the owner and the estate, 510
    // the responsibles and the members, any other the responsibles; 0 leaves the rubros as they are.
    void Preparar(qint64 naturaleza);
    // Every field as `r` holds it (its rubro flags aside), in the order a person would fill them.
    void Mostrar_Datos(const padron::Representantes& r);
    // The fields as they stand, with the state of the rubros 10 and 12.
    padron::Representantes Datos() const;
    // Shows the window brought to the front on `tab` (0 rubro 9, 1 rubros 10 and 12, 2 rubro 11).
    void Abrir(int tab);
    // A failure of its checks as the window shows it: the window and the rubro's tab, a beep, the
    // box, a member toggle ticked, the focus on the field. A failure the register showed (one of the
    // register's own) only brings the field into view and gives it the focus.
    void Mostrar_Falla(const padron::Falla& f);

protected:
    // Enter on a member toggle flips it.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The tests' one way to the window's inner steps and state (tests/support/register_internals.h).
    template <class> friend struct testsupport::Internals;

    // Tab 0 rubro 9, tab 1 rubros 10 and 12, tab 2 rubro 11.
    ui::TabStrip* SSTab2 = nullptr;
    QFrame* r9 = nullptr;
    QFrame* r10 = nullptr;
    QFrame* r11 = nullptr;
    QFrame* r12 = nullptr;
    QGroupBox* fraRubro9 = nullptr;
    QGroupBox* fraRubro10 = nullptr;
    QGroupBox* fraRubro11 = nullptr;
    QGroupBox* fraRubro12 = nullptr;

    // Rubro 9: responsibles. optRes(k) checked = responsible k included (the first always is).
    std::array<QPushButton*, 3> optRes{};
    std::array<ui::MaskedEdit*, 3> mskRNombre{};
    std::array<ui::MaskedEdit*, 3> mskRDomicilio{};
    std::array<ui::ComboBox*, 3> cmbRTipoDoc{};
    std::array<ui::MaskedEdit*, 3> mskRNdoc{};
    std::array<ui::MaskedEdit*, 3> mskRCargo{};
    std::array<ui::MaskedEdit*, 3> mskRCaracter{};

    // Rubro 10: the individual owner.
    ui::MaskedEdit* mskUNombre = nullptr;
    ui::MaskedEdit* mskUDomi = nullptr;
    ui::ComboBox* cmbUTipoDoc = nullptr;
    ui::MaskedEdit* mskUNdoc = nullptr;  // a plain box
    ui::MaskedEdit* mskUFechaNac = nullptr;
    ui::MaskedEdit* mskUNacionalidad = nullptr;
    ui::ComboBox* cmbUEstCivil = nullptr;
    ui::ComboBox* cmbUSexo = nullptr;
    ui::MaskedEdit* mskUNomPadre = nullptr;
    ui::MaskedEdit* mskUNomMadre = nullptr;

    // Rubro 11: members of a temporary union. optUte(k) checked = member k included.
    std::array<QPushButton*, 3> optUte{};
    std::array<ui::MaskedEdit*, 3> mskUteNombre{};
    std::array<ui::MaskedEdit*, 3> mskUteDomicilio{};
    std::array<ui::MaskedEdit*, 3> mskUteNumInsc{};
    std::array<ui::MaskedEdit*, 3> mskUteCuit{};

    // Rubro 12: the undivided estate.
    ui::MaskedEdit* mskULugar = nullptr;
    ui::MaskedEdit* mskUUltDomi = nullptr;
    ui::MaskedEdit* mskUAutos = nullptr;
    ui::MaskedEdit* mskUJuzgado = nullptr;

    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    anexos::Registro registro_;

    void buildLayout();
    // Names every control as its member (element i of an array with its index appended).
    void nombrarControles();
    // "Libreta Cívica" means "Femenino", "Libreta de Enrolamiento" "Masculino".
    void acoplarSexo();
    void connectHandlers();

    void Ini_Combos();
    // Empties every field, puts every list at its first entry and resets the member toggles.
    void Inicializar_Todo();
    // The rubros of a legal form: 110; any other but 510; 510.
    void Activar_Unipersonal();
    void Activar_Sociedad();
    void Activar_Otras();
    void Desactivar_Todo();
    void DA_fraRubro9(bool on);
    void DA_fraRubro10(bool on);
    void DA_fraRubro11(bool on);
    void DA_fraRubro12(bool on);
    void Desactivar_Optres();
    void Desactivar_OptUte();
    void Activar_Optres(int k, bool on);
    void Activar_OptUte(int k, bool on);
    void Limpiar_Optres(int k);
    void Limpiar_OptUte(int k);
    // Enables only the container of the shown tab.
    void SSTab2_Click(int previousTab = 0);

    // The checks of the rubros the legal form requires over the fields as they stand; the first
    // failure is shown. Run by "    &Aceptar".
    bool Validacion();

    // The member chain of rubros 9 and 11: a key or change in a name box, a toggle's change.
    void mskRNombre_Change(int k);
    void mskUteNombre_Change(int k);
    void optRes_Click(int k);
    void optUte_Click(int k);
    void cmdAceptar_Click();

    // The control a failure names.
    QWidget* control(padron::Falla::Control c, int indice) const;

    std::array<QLabel*, 5> lblRubro9_{};
    std::array<QLabel*, 9> lblRubro10_{};
    std::array<QLabel*, 4> lblRubro11_{};
    std::array<QLabel*, 4> lblRubro12_{};
};
