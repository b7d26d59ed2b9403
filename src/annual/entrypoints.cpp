/*
 * Registers the annual editor's window factory and an Ini_Combos hook, which returns false for a
 * widget that is not a frmDJAnu.
 */
#include "annual/entrypoints.h"

#include "annual/frmDJAnu.h"
#include "core/entrypoints.h"

namespace annual {

void fillEntryPoints(core::EntryPoints& ep)
{
    ep.frmDJAnu = frmDJAnu_Ventana;
    ep.frmDJAnu_Ini_Combos = [](QWidget* w) {
        auto* f = qobject_cast<frmDJAnu*>(w);
        return f && f->Ini_Combos();
    };
}

}  // namespace annual
