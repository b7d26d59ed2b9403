#include "exchange/entrypoints.h"

#include "core/entrypoints.h"
#include "exchange/frmBackUp.h"
#include "exchange/frmExportImport.h"

namespace exchange {

void fillEntryPoints(core::EntryPoints& ep)
{
    ep.frmBackUp = []() -> QDialog* { return new frmBackUp; };
    ep.frmBackUp_SetearBackup = [](QDialog* w, bool backUp) {
        if (auto* f = qobject_cast<frmBackUp*>(w)) f->SetearBackup(backUp);
    };
    ep.frmExportImport = []() -> QDialog* { return new frmExportImport; };
    ep.frmExportImport_SetearBackup = [](QDialog* w, bool backUp) {
        if (auto* f = qobject_cast<frmExportImport*>(w)) f->SetearBackup(backUp);
    };
}

}  // namespace exchange
