#pragma once
// What the core reaches in other subsystems without linking them: the program's main fills these
// in, tests set what they need. An empty entry does nothing.

#include <functional>

class QWidget;

namespace core {

struct EntryPoints {
    // The restore window (Abrir_BackUp with False), modal.
    std::function<void(bool backup)> abrirBackUp;
    // Ends the program at once (the default quits the application).
    std::function<void()> terminar;
};

EntryPoints& entryPoints();

}  // namespace core
