#pragma once
// What the core reaches of the print road, filled into its entry table by the program's main:
// the density window and its DPI, and the deletion of the print lock at exit.

namespace core {
struct EntryPoints;
}

namespace printing {

void fillEntryPoints(core::EntryPoints& ep);

}  // namespace printing
