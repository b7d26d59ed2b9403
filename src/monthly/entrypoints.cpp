#include "monthly/entrypoints.h"

#include "core/entrypoints.h"
#include "monthly/frmConsulta34.h"
#include "monthly/frmDeclaraciones.h"

namespace monthly {

// Fills the core's entry table: the query window's functions go in as they are, while the editor's
// Ini_Combos is wrapped to give false for any widget that is no frmDeclaraciones.
void fillEntryPoints(core::EntryPoints& ep)
{
    ep.frmDeclaraciones = frmDeclaraciones_Ventana;
    ep.frmDeclaraciones_Ini_Combos = [](QWidget* w) {
        auto* f = qobject_cast<frmDeclaraciones*>(w);
        return f && f->Ini_Combos();
    };
    ep.frmConsulta34 = frmConsulta34_Ventana;
    ep.frmConsulta34_Ini_Combos = frmConsulta34_Ini_Combos;
}

}  // namespace monthly
