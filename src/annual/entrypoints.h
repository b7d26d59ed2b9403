#pragma once
// The annual editor's entries in the core's table (the main window's "A&nual (Formulario CM05)").

namespace core {
struct EntryPoints;
}

namespace annual {

void fillEntryPoints(core::EntryPoints& ep);

}  // namespace annual
