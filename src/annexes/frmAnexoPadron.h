#pragma once
// The annex window of the register: the free-text observations of a CM01/CM02 form and the
// wizard of its counterpart (tab 0 the buyer or taker of a transfer, tab 1 the absorbing company
// of a merger, tab 2 the new companies of a split). The register resets it, switches the wizard
// on (on the tab of its motive's transfer, merger or split) and off, opens it, reads it into the
// taxpayer's document (annexes/anexo.h) and shows it the failures of its check (annexes/chequeos.h).
//
// Counterpart boxes are arrays indexed by d = 0 (transfer) and 1 (merger); the split's company
// r = 0, 1, 2 has its name in mskEE(3r), its inscription number in mskEE(3r + 1) and its CUIT in
// mskEE(3r + 2).

#include "annexes/VentanaAnexo.h"
#include "annexes/model/anexo.h"
#include "annexes/model/falla.h"
#include "annexes/registro.h"
#include "core/addressblock.h"

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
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

class frmAnexoPadron : public anexos::VentanaAnexo, private core::AddressBoxes {
    Q_OBJECT
public:
    // `diccionario` is the postal-code dictionary the counterparts' addresses look up and learn in.
    explicit frmAnexoPadron(const anexos::DiccionarioCdp& diccionario = {}, QWidget* parent = nullptr);

    // Wizard off, no tab available, wizard emptied, tab 0, observations emptied.
    void Inicializar_Todo();
    // The wizard on at `tab` (only that tab available), its counterpart emptied first when `vaciar`;
    // `tab` -1 switches it off (emptied first when `vaciar`). The observations take at most 460
    // characters from then on.
    void Preparar_Asistente(int tab, bool vaciar);
    // Shows the window brought to the front with its wizard off, or on at `tab` (-1: off), the
    // focus in the observations.
    void Abrir(int tab);
    // The observations and the wizard as they stand.
    padron::Anexo Datos() const;
    // A failure of its check as the window shows it: the window, a beep, the box, the focus on the
    // field.
    void Mostrar_Falla(const padron::Falla& f);

protected:
    // Losing activation hides the window as "      &Aceptar" does.
    void ocultar() override { cmdAceptar_Click(); }
    // The apostrophe typed on the tab strip is discarded.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The tests' one way to the window's inner steps and state (tests/support/register_internals.h).
    template <class> friend struct testsupport::Internals;

    QPlainTextEdit* txtObs = nullptr;
    // The wizard; its current tab and enabled state tell what is communicated.
    ui::TabStrip* SSTab1 = nullptr;
    QFrame* SSFrame5 = nullptr;  // tab 0: the buyer or taker
    QFrame* SSFrame2 = nullptr;  // tab 0: its seat address
    QFrame* fraFA1 = nullptr;    // tab 1: the absorbing company
    QFrame* fraFA2 = nullptr;    // tab 1: its seat address
    QGroupBox* fraEE = nullptr;  // tab 2: the new companies

    std::array<ui::MaskedEdit*, 2> mskCRSoc{};
    std::array<ui::MaskedEdit*, 2> mskCuit{};
    std::array<ui::MaskedEdit*, 2> mskNumInsc{};
    std::array<ui::MaskedEdit*, 2> mskFTP{};
    // The seat address of each counterpart (mskCCalle .. cmbCProv) comes with core::AddressBoxes.
    // Captions of the counterpart boxes (Label0 name .. Label11 postal code), per index d.
    std::array<QLabel*, 2> Label0{}, Label1{}, Label2{}, Label3{}, Label4{}, Label5{}, Label6{},
        Label7{}, Label8{}, Label9{}, Label10{}, Label11{};

    std::array<ui::MaskedEdit*, 9> mskEE{};
    std::array<QLabel*, 3> lblEE{};  // name, inscription number, CUIT

    QPushButton* cmdLimpiar = nullptr;
    QPushButton* cmdAceptar = nullptr;

    // The address k was changed since its last lookup or learning.
    std::array<bool, 2> CambioCdp{};
    int maxObs_ = 500;
    anexos::DiccionarioCdp diccionario_;

    void buildLayout();
    // Names every control as its member (element i of an array with its index appended).
    void nombrarControles();
    void connectHandlers();
    // The captions of the seat addresses, Label4 to Label11.
    core::AddressCaptions rotulosDomicilio();

    // Fills both province lists from the jurisdictions.
    void Cargar_Provincias();
    // Empties the counterpart boxes (provinces without a choice) and the split boxes.
    void Ini_SStab();
    // The observations take at most 460 characters; the wizard on or off.
    void DA_Asistente(bool Valor);
    // Only the shown tab available (Valor True), or none.
    void DA_Solapas(bool Valor);
    // Enables the frames of the shown tab.
    void SSTab1_Click(int previousTab = 0);

    // Empties the observations and the wizard after confirmation; the tab and the wizard's state stay.
    void cmdLimpiar_Click();
    // Hides the window; nothing is validated.
    void cmdAceptar_Click();

    // The postal-code dictionary on address k: the lookup fills locality and province and shows
    // the window; the learning takes any non-blank code of a changed address with its province.
    void Buscar_Cdp(const QString& cp, int k);
    void Guardar_Cdp(const QString& cp, qint64 jurisdiccion, int k, const QString& localidad);
    // Leaving the locality or province of address k: learns it when a province is chosen.
    void aprenderCdp(int k);

    // The control a failure names.
    QWidget* control(padron::Falla::Control c, int indice) const;
};
