#pragma once
// What the two annex windows share: a tool window of the register window that hides itself when
// another window of ours becomes active (not while one of our own boxes is shown: the user is
// to mend the field it names), and that shows itself brought to the front.

#include <QWidget>

namespace anexos {

class VentanaAnexo : public QWidget {
    Q_OBJECT
public:
    explicit VentanaAnexo(QWidget* parent = nullptr);

protected:
    // Shows the window, brought to the front.
    void Mostrar();
    bool event(QEvent* e) override;
    // How the window hides when it loses activation.
    virtual void ocultar() { hide(); }
};

}  // namespace anexos
