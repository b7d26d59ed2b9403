// The annex window's check as it shows it: the counterpart of a transfer, merger or split that the
// register's motive communicates (annexes/chequeos.h), the window shown with the field to mend.

#include "annexes/frmAnexoPadron.h"

#include "base/text.h"
#include "base/validators.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

using padron::Falla;

QWidget* frmAnexoPadron::control(Falla::Control c, int indice) const
{
    const size_t k = size_t(qBound(0, indice, 1));
    switch (c) {
    case Falla::ContraNombre: return mskCRSoc[k];
    case Falla::ContraCuit: return mskCuit[k];
    case Falla::ContraInscripcion: return mskNumInsc[k];
    case Falla::ContraFecha: return mskFTP[k];
    case Falla::ContraCalle: return mskCCalle[k];
    case Falla::ContraCdp: return mskCCdp[k];
    case Falla::ContraLocalidad: return mskCLocalidad[k];
    case Falla::ContraProvincia: return cmbCProv[k];
    case Falla::Escision: return mskEE[size_t(qBound(0, indice, 8))];
    default: return nullptr;
    }
}

void frmAnexoPadron::Mostrar_Falla(const Falla& f)
{
    if (!f.falla) return;
    Mostrar();
    if (f.beep) ui::beep();
    if (!f.mensaje.isEmpty()) ui::msgBox(f.mensaje, ui::Buttons::Ok, ui::Icon::Information);
    if (QWidget* foco = control(f.control, f.indice)) ui::setFocusIfUsable(foco);
}
