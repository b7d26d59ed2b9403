#pragma once
// The busy state: the hourglass and "Por favor Espere ..." in the first panel of the status bar.
//
// The state is not counted: one Quitar_Espera ends it however many Mostrar_Espera came before.
// The cursor changes whenever a GUI application object exists; the status bar text is written
// only through the main window's hook, which the main window installs while it exists. The busy
// state never creates a window and knows none, so the record builders, storage and the hidden
// import can run it with no main window.

#include <QString>

#include <functional>

void Mostrar_Espera();
void Quitar_Espera();
// True from a Mostrar_Espera to the next Quitar_Espera: a long run that holds the busy state
// across its steps shows it again after a box ended it.
bool Espera_Mostrada();

namespace core {

// Where the busy state writes its text ("Por favor Espere ..." on, "" off): the main window
// installs its first status-bar panel when it is made and an empty function when it goes. With
// none installed only the cursor changes.
void setBusyText(std::function<void(const QString& texto)> escribir);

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
