#pragma once
// What the core reaches of the monthly declarations, filled into its entry table by the program's
// main: the editor window and its members.

namespace core {
struct EntryPoints;
}

namespace monthly {

void fillEntryPoints(core::EntryPoints& ep);

}  // namespace monthly
