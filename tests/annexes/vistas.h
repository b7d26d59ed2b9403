/*
 * Finds a window's controls by object name for the tests. The search goes breadth-first through
 * the window's children, skips any child that is a window of its own and does not enter it, and
 * throws std::logic_error when no control of the asked type carries the name. controles builds
 * numbered arrays from that lookup, and Busqueda exposes both as static templates for
 * testsupport::Vista. The two view structs list the controls of the representatives and annex
 * windows. The views hold raw pointers into their window, so each window must be built before its
 * view and must outlive it.
 */
#pragma once
// The register's windows as a person finds them on screen: each control by its name, inside the
// window it belongs to (the annex windows are children of the register, so a search stops at the
// windows inside the one searched). The register's tests and the annexes' tests drive the windows
// through these views; the few inner steps they need go through tests/support/register_internals.h.

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"

#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/controls.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <stdexcept>
#include <string>

namespace vistas {

// The control `nombre` of `ventana`, not looking into the windows inside it; a name the window does
// not hold, or a control of another kind, fails the test at once.
template <class T>
T* control(const QWidget& ventana, const QString& nombre)
{
    // The search is breadth-first: children are taken from the front and appended at the back, so
    // a shallower control is found before a deeper one with the same name.
    QList<const QObject*> pendientes{&ventana};
    while (!pendientes.isEmpty()) {
        const QObject* o = pendientes.takeFirst();
        for (QObject* h : o->children()) {
            auto* w = qobject_cast<QWidget*>(h);
            // A child window is neither matched nor entered. Children that are not widgets are
            // searched and entered, because only widgets can be skipped as windows.
            if (w && w->isWindow()) continue;
            // A child with the name but of another type is not returned; it is still queued, so a
            // deeper control of the right type can match.
            if (h->objectName() == nombre)
                if (T* c = qobject_cast<T*>(h)) return c;
            pendientes << h;
        }
    }
    // Reached only when the queue empties without a match; the message names the window by its
    // object name, which may be empty.
    throw std::logic_error(ventana.objectName().toStdString() + " no tiene el control " + nombre.toStdString() +
                           " del tipo pedido");
}

template <class T, size_t N>
std::array<T*, N> controles(const QWidget& ventana, const char* nombre)
{
    // The array is value-initialized to null pointers, but each slot is either filled or the
    // lookup throws before the return.
    std::array<T*, N> out{};
    // Each name is the base name plus the index: for "optRes" and N = 3 the names are optRes0,
    // optRes1 and optRes2, each found separately with control.
    for (size_t i = 0; i < N; ++i) out[i] = control<T>(ventana, QLatin1String(nombre) + QString::number(i));
    return out;
}

// How the register's views find a control: by name, not looking into the windows inside it.
struct Busqueda {
    // Given to testsupport::Vista as its way of finding controls; it turns the C string into a
    // QString and forwards to the free functions above.
    template <class T>
    static T* control(const QWidget& ventana, const char* nombre)
    {
        return vistas::control<T>(ventana, QLatin1String(nombre));
    }
    template <class T, size_t N>
    static std::array<T*, N> controles(const QWidget& ventana, const char* nombre)
    {
        return vistas::controles<T, N>(ventana, nombre);
    }
};

// Moves the focus to `destino` as a person does (the window active), so the box that had it sees
// it leave.
inline void enfocar(QWidget* destino)
{
    // The target's window is activated first because Qt gives the focus to a widget of an inactive
    // window only when that window becomes active, so the previous box would not see the focus
    // leave now.
    QApplication::setActiveWindow(destino->window());
    destino->setFocus(Qt::OtherFocusReason);
    // processEvents delivers the focus-change events before the caller checks their effects.
    QApplication::processEvents();
}

// The representatives window.
struct Representantes : testsupport::Vista<frmRepresentantes, vistas::Busqueda> {
    using Vista::Vista;

    // The fields are initialized in declaration order during construction and then kept, so a
    // control the window replaces later is not followed.
    ui::TabStrip* SSTab2 = c<ui::TabStrip>("SSTab2");
    QFrame* r9 = c<QFrame>("r9");
    QFrame* r10 = c<QFrame>("r10");
    QFrame* r11 = c<QFrame>("r11");
    QFrame* r12 = c<QFrame>("r12");
    QGroupBox* fraRubro9 = c<QGroupBox>("fraRubro9");
    QGroupBox* fraRubro10 = c<QGroupBox>("fraRubro10");
    QGroupBox* fraRubro11 = c<QGroupBox>("fraRubro11");
    QGroupBox* fraRubro12 = c<QGroupBox>("fraRubro12");
    std::array<QPushButton*, 3> optRes = cs<QPushButton, 3>("optRes");
    std::array<ui::MaskedEdit*, 3> mskRNombre = cs<ui::MaskedEdit, 3>("mskRNombre");
    std::array<ui::MaskedEdit*, 3> mskRDomicilio = cs<ui::MaskedEdit, 3>("mskRDomicilio");
    std::array<ui::ComboBox*, 3> cmbRTipoDoc = cs<ui::ComboBox, 3>("cmbRTipoDoc");
    std::array<ui::MaskedEdit*, 3> mskRNdoc = cs<ui::MaskedEdit, 3>("mskRNdoc");
    std::array<ui::MaskedEdit*, 3> mskRCargo = cs<ui::MaskedEdit, 3>("mskRCargo");
    std::array<ui::MaskedEdit*, 3> mskRCaracter = cs<ui::MaskedEdit, 3>("mskRCaracter");
    ui::MaskedEdit* mskUNombre = c<ui::MaskedEdit>("mskUNombre");
    ui::MaskedEdit* mskUDomi = c<ui::MaskedEdit>("mskUDomi");
    ui::ComboBox* cmbUTipoDoc = c<ui::ComboBox>("cmbUTipoDoc");
    ui::MaskedEdit* mskUNdoc = c<ui::MaskedEdit>("mskUNdoc");
    ui::MaskedEdit* mskUFechaNac = c<ui::MaskedEdit>("mskUFechaNac");
    ui::MaskedEdit* mskUNacionalidad = c<ui::MaskedEdit>("mskUNacionalidad");
    ui::ComboBox* cmbUEstCivil = c<ui::ComboBox>("cmbUEstCivil");
    ui::ComboBox* cmbUSexo = c<ui::ComboBox>("cmbUSexo");
    ui::MaskedEdit* mskUNomPadre = c<ui::MaskedEdit>("mskUNomPadre");
    ui::MaskedEdit* mskUNomMadre = c<ui::MaskedEdit>("mskUNomMadre");
    std::array<QPushButton*, 3> optUte = cs<QPushButton, 3>("optUte");
    std::array<ui::MaskedEdit*, 3> mskUteNombre = cs<ui::MaskedEdit, 3>("mskUteNombre");
    std::array<ui::MaskedEdit*, 3> mskUteDomicilio = cs<ui::MaskedEdit, 3>("mskUteDomicilio");
    std::array<ui::MaskedEdit*, 3> mskUteNumInsc = cs<ui::MaskedEdit, 3>("mskUteNumInsc");
    std::array<ui::MaskedEdit*, 3> mskUteCuit = cs<ui::MaskedEdit, 3>("mskUteCuit");
    ui::MaskedEdit* mskULugar = c<ui::MaskedEdit>("mskULugar");
    ui::MaskedEdit* mskUUltDomi = c<ui::MaskedEdit>("mskUUltDomi");
    ui::MaskedEdit* mskUAutos = c<ui::MaskedEdit>("mskUAutos");
    ui::MaskedEdit* mskUJuzgado = c<ui::MaskedEdit>("mskUJuzgado");
    QPushButton* cmdAceptar = c<QPushButton>("cmdAceptar");
    QPushButton* cmdCerrar = c<QPushButton>("cmdCerrar");

    void show() { w->show(); }
    void hide() { w->hide(); }
    bool isVisible() const { return w->isVisible(); }
    QWidget* focusWidget() const { return w->focusWidget(); }
};

// The annex window.
struct Anexo : testsupport::Vista<frmAnexoPadron, vistas::Busqueda> {
    using Vista::Vista;

    // The column arrays hold two entries, index 0 for the first tab's column and index 1 for the
    // second's, as the captions test shows; mskEE holds nine new-company boxes and lblEE three
    // captions.
    QPlainTextEdit* txtObs = c<QPlainTextEdit>("txtObs");
    ui::TabStrip* SSTab1 = c<ui::TabStrip>("SSTab1");
    QFrame* SSFrame5 = c<QFrame>("SSFrame5");
    QFrame* SSFrame2 = c<QFrame>("SSFrame2");
    QFrame* fraFA1 = c<QFrame>("fraFA1");
    QFrame* fraFA2 = c<QFrame>("fraFA2");
    QGroupBox* fraEE = c<QGroupBox>("fraEE");
    std::array<ui::MaskedEdit*, 2> mskCRSoc = cs<ui::MaskedEdit, 2>("mskCRSoc");
    std::array<ui::MaskedEdit*, 2> mskCuit = cs<ui::MaskedEdit, 2>("mskCuit");
    std::array<ui::MaskedEdit*, 2> mskNumInsc = cs<ui::MaskedEdit, 2>("mskNumInsc");
    std::array<ui::MaskedEdit*, 2> mskFTP = cs<ui::MaskedEdit, 2>("mskFTP");
    std::array<ui::MaskedEdit*, 2> mskCCalle = cs<ui::MaskedEdit, 2>("mskCCalle");
    std::array<ui::MaskedEdit*, 2> mskCCallenum = cs<ui::MaskedEdit, 2>("mskCCallenum");
    std::array<ui::MaskedEdit*, 2> mskCPiso = cs<ui::MaskedEdit, 2>("mskCPiso");
    std::array<ui::MaskedEdit*, 2> mskCOficina = cs<ui::MaskedEdit, 2>("mskCOficina");
    std::array<ui::MaskedEdit*, 2> mskCCodZona = cs<ui::MaskedEdit, 2>("mskCCodZona");
    std::array<ui::MaskedEdit*, 2> mskCTel = cs<ui::MaskedEdit, 2>("mskCTel");
    std::array<ui::MaskedEdit*, 2> mskCCdp = cs<ui::MaskedEdit, 2>("mskCCdp");
    std::array<ui::MaskedEdit*, 2> mskCLocalidad = cs<ui::MaskedEdit, 2>("mskCLocalidad");
    std::array<ui::ComboBox*, 2> cmbCProv = cs<ui::ComboBox, 2>("cmbCProv");
    std::array<QLabel*, 2> Label0 = cs<QLabel, 2>("Label0"), Label1 = cs<QLabel, 2>("Label1"),
                          Label2 = cs<QLabel, 2>("Label2"), Label3 = cs<QLabel, 2>("Label3"),
                          Label4 = cs<QLabel, 2>("Label4"), Label5 = cs<QLabel, 2>("Label5"),
                          Label6 = cs<QLabel, 2>("Label6"), Label7 = cs<QLabel, 2>("Label7"),
                          Label8 = cs<QLabel, 2>("Label8"), Label9 = cs<QLabel, 2>("Label9"),
                          Label10 = cs<QLabel, 2>("Label10"), Label11 = cs<QLabel, 2>("Label11");
    std::array<ui::MaskedEdit*, 9> mskEE = cs<ui::MaskedEdit, 9>("mskEE");
    std::array<QLabel*, 3> lblEE = cs<QLabel, 3>("lblEE");
    QPushButton* cmdLimpiar = c<QPushButton>("cmdLimpiar");
    QPushButton* cmdAceptar = c<QPushButton>("cmdAceptar");

    void show() { w->show(); }
    void hide() { w->hide(); }
    bool isVisible() const { return w->isVisible(); }
    QWidget* focusWidget() const { return w->focusWidget(); }
};

}  // namespace vistas
