#pragma once
// What the core reaches of data exchange and backup, filled into its entry table by the
// program's main: the backup window, the taxpayer export / import window, the data sheets and the
// payments export.

namespace core {
struct EntryPoints;
}

namespace exchange {

void fillEntryPoints(core::EntryPoints& ep);

}  // namespace exchange
