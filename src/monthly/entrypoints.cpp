#include "monthly/entrypoints.h"

#include "core/entrypoints.h"
#include "monthly/frmConsulta34.h"
#include "monthly/frmDeclaraciones.h"

namespace monthly {

void fillEntryPoints(core::EntryPoints& ep)
{
    ep.frmDeclaraciones = frmDeclaraciones_Ventana;
    ep.frmDeclaraciones_Ini_Combos = [](QWidget* w) {
        auto* f = qobject_cast<frmDeclaraciones*>(w);
        return f && f->Ini_Combos();
    };
    ep.frmDeclaraciones_VarImportacion = [](QWidget* w, bool importacion) {
        if (auto* f = qobject_cast<frmDeclaraciones*>(w)) f->VarImportacion = importacion;
    };
    ep.frmConsulta34 = frmConsulta34_Ventana;
    ep.frmConsulta34_Ini_Combos = frmConsulta34_Ini_Combos;
}

}  // namespace monthly
