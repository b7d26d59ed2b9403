/*
 * Fills the core's entry table with this module's windows, sheets and payments export. The windows
 * are created on the heap and handed back as plain QDialog pointers, which the setters cast back.
 */
#include "exchange/entrypoints.h"

#include "core/entrypoints.h"
#include "exchange/Export.h"
#include "exchange/exportar_pagos.h"
#include "exchange/frmBackUp.h"
#include "exchange/frmExportImport.h"
#include "exchange/frmSeleccion.h"

namespace exchange {

void fillEntryPoints(core::EntryPoints& ep)
{
    ep.frmSeleccion = frmSeleccion_Ventana;
    ep.frmBackUp = []() -> QDialog* { return new frmBackUp; };
    // qobject_cast gives null for a window of another type, so the call then does nothing.
    ep.frmBackUp_SetearBackup = [](QDialog* w, bool backUp) {
        if (auto* f = qobject_cast<frmBackUp*>(w)) f->SetearBackup(backUp);
    };
    ep.frmExportImport = []() -> QDialog* { return new frmExportImport; };
    ep.frmExportImport_SetearBackup = [](QDialog* w, bool backUp) {
        if (auto* f = qobject_cast<frmExportImport*>(w)) f->SetearBackup(backUp);
    };
    // Each call makes a temporary Export; both methods only forward to core functions.
    ep.CrearDirectorio = [] { return Export().CrearDirectorio(); };
    ep.ObtenerSessionID = [] { return Export().ObtenerSessionID(); };
    ep.MnuExpContrib_Click = MnuExpContrib_Click;
    ep.mnunomencla_Click = mnunomencla_Click;
    ep.mnuctribxjur_Click = mnuctribxjur_Click;
    ep.mnuactctrib_Click = mnuactctrib_Click;
    ep.mnuAnticipos_Click = mnuAnticipos_Click;
    ep.mnuDepura_Click = mnuDepura_Click;
    ep.Exportar_Pagos = Exportar_Pagos;
}

}  // namespace exchange
