#pragma once
// What the two annex windows share: a tool window of the register window that hides itself when
// another window of ours becomes active (not while one of our own boxes is shown: the user is
// to mend the field it names), that shows itself brought to the front, and that reads the
// register through the interface the register hands over.

#include "annexes/registro.h"

#include <QWidget>

namespace anexos {

class VentanaAnexo : public QWidget {
    Q_OBJECT
public:
    explicit VentanaAnexo(QWidget* parent = nullptr);

    // What the window reads of the register and asks of it (set by the register).
    void setRegistro(const Registro& r) { registro_ = r; }
    const Registro& registro() const { return registro_; }

    // Shows the window, brought to the front.
    void Mostrar();

protected:
    bool event(QEvent* e) override;
    // How the window hides when it loses activation.
    virtual void ocultar() { hide(); }

    Registro registro_;
};

}  // namespace anexos
