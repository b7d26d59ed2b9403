#pragma once
// The busy state: the hourglass and "Por favor Espere ..." in the first panel of the status bar.
//
// The state is not counted: one Quitar_Espera ends it however many Mostrar_Espera came before.
// The cursor changes whether or not the main window exists; the status bar text is written only
// when it does. The busy state never creates a window, so the record builders, storage and the
// hidden import can run it with no main window.

void Mostrar_Espera();
void Quitar_Espera();

namespace core {

// The busy state for one scope: on when made, off again however the scope ends (return or
// exception). quitar() ends it early, where a routine must clear it before a message box.
class Espera {
public:
    Espera() { Mostrar_Espera(); }
    ~Espera()
    {
        if (activa_) Quitar_Espera();
    }
    Espera(const Espera&) = delete;
    Espera& operator=(const Espera&) = delete;

    void quitar()
    {
        if (!activa_) return;
        activa_ = false;
        Quitar_Espera();
    }

private:
    bool activa_ = true;
};

}  // namespace core
