#pragma once
// What the core reaches of data exchange and backup, filled into its entry table by the
// program's main: the payments import window and the payments export, the backup window, the
// taxpayer export / import window and the data sheets.

namespace core {
struct EntryPoints;
}

namespace exchange {

void fillEntryPoints(core::EntryPoints& ep);

}  // namespace exchange
