#pragma once
// The setup launcher's start routine: in its own folder (the package folder) it checks the
// shipped updater "revamo.ex" against the package's SHA-256 manifest, copies it to "revamo.exe"
// (replacing one there) with the executable bit set, and starts it on its own. On the first
// failure it shows two boxes titled "Actualizador Velmora." and starts nothing.

namespace installer {

// True when the updater was started.
bool Iniciar_Setup();

}  // namespace installer
