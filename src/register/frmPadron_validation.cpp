// The document on screen and the checks before a save: the header boxes, the activity grid and
// both annex windows read into the window's taxpayer document, the chain of checks over it
// (register/chequeos.h), and a check's failure as the window shows it.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "base/cdp.h"
#include "base/dates.h"
#include "core/session.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "register/model/consultas.h"
#include "register/model/persistence.h"
#include "register/model/chequeos.h"

#include <QCheckBox>
#include <QDate>

using padron::Falla;

namespace {

// The code of a list's chosen entry; 0 when none is chosen.
qint64 codigoElegido(const ui::ComboBox* c)
{
    // Returns 0 when the list has no chosen entry (a negative index). The checks read 0 as nothing
    // chosen: a province of 0 asks for the province, and a nature of 0 asks for the legal nature.
    const int i = c->listIndex();
    return i < 0 ? 0 : c->itemData(i);
}

// A control of the representatives window or of the annex window.
bool deRepresentantes(Falla::Control c)
{
    // Depends on the order of the enum. Every control from RespNombre through UteCuit, both ends
    // included, counts as a field of the other windows, so a control added inside that range is
    // routed there.
    return c >= Falla::RespNombre && c <= Falla::UteCuit;
}

}  // namespace

// Reads address row i of the paired box arrays. Row 0 is the fiscal address in the seat
// jurisdiction and row 1 is the principal activity address, so i must be 0 or 1.
padron::Domicilio frmPadron::leerDomicilio(int i) const
{
    padron::Domicilio d;
    d.calle = mskCCalle[i]->rawText();
    d.numero = mskCCallenum[i]->rawText();
    d.cdp = mskCCdp[i]->rawText();
    d.localidad = mskCLocalidad[i]->rawText();
    d.provincia = codigoElegido(cmbCProv[i]);
    d.piso = mskCPiso[i]->rawText();
    d.oficina = mskCOficina[i]->rawText();
    d.codZona = mskCCodZona[i]->rawText();
    d.telefono = mskCTel[i]->rawText();
    return d;
}

// Replaces the whole held document but keeps its activity and jurisdiction lists. Those lists are
// the grid rows already held, and the incoming document cannot overwrite them.
void frmPadron::Nuevo_Legajo(const padron::Legajo& l)
{
    const QList<padron::ActividadLegajo> actividades = legajo_.actividades;
    const QList<padron::JurisdiccionLegajo> jurisdicciones = legajo_.jurisdicciones;
    legajo_ = l;
    legajo_.actividades = actividades;
    legajo_.jurisdicciones = jurisdicciones;
}

// Writes the boxes into legajo_ and returns a reference to that member, so the next call changes
// what an earlier caller holds. The activities, the jurisdictions and the loaded inscription are
// not read here; they keep whatever legajo_ already carries.
const padron::Legajo& frmPadron::Legajo_EnPantalla()
{
    padron::Legajo& l = legajo_;
    l.motivo = motivo();
    l.cuit = padron::valorNumerico(mskCuit->rawText());
    l.nuevaCuit = padron::NumeroCaja{mskNuevaCuit->rawText()};
    l.inscripcion = padron::NumeroCaja{mskNumInsc->rawText()};
    l.razonSocial = mskCRSoc->rawText();
    l.domicilios = {leerDomicilio(0), leerDomicilio(1)};
    l.naturaleza = codigoElegido(cmbNatJur);
    l.igjNumero = mskC6NumInsc->rawText();
    l.igjFecha = padron::FechaCaja{mskC6FecIns->rawText()};
    l.duracion = mskC6Anio->rawText();
    l.cierre = padron::CierreCaja{mskC6FecCierre->rawText()};
    l.veska = chkVeska->isChecked();
    // The local list's first entry is blank: no local jurisdiction.
    l.jurLocal = cmbJJur->listIndex() >= 1 ? cmbJJur->itemData(cmbJJur->listIndex()) : 0;
    l.ingBrutosLocal = mskJIngBrutos->rawText();
    l.fechaLocal = padron::FechaCaja{mskJFecLocal->rawText()};
    l.representantes = Representantes()->Datos();
    l.anexo = AnexoPadron()->Datos();
    l.transferencia = chkTrans->isChecked();
    // Stores the list index of the cessation choice, which is -1 when none is chosen.
    l.cese = cmbCese->listIndex();
    return l;
}

// The steps run in a fixed order. Failures of the representatives or annex window are handed over
// whole. Otherwise the refused activity date is emptied, the tab switches before or after the
// message, the beep and message follow, and then the grid row and focus are set.
void frmPadron::Mostrar_Falla(const Falla& f)
{
    if (!f.falla) return;
    if (f.ventana == Falla::Representantes) {
        Representantes()->Mostrar_Falla(f);
        return;
    }
    if (f.ventana == Falla::Anexo) {
        AnexoPadron()->Mostrar_Falla(f);
        return;
    }
    // The refused date of an activity is emptied first.
    if (padron::ActividadLegajo* a = f.columnaVaciada >= 0 ? filaActividad(f.fila) : nullptr) {
        (f.columnaVaciada == 5 ? a->alta : a->baja) = QDate();
        Mostrar_Actividad(f.fila);
    }
    // With tabTrasMensaje the message box shows over the tab still on screen, and the switch
    // happens after it is closed.
    if (f.tab >= 0 && !f.tabTrasMensaje) SSTab1->setTab(f.tab);
    if (f.beep) ui::beep();
    if (!f.mensaje.isEmpty()) ui::msgBox(f.mensaje, ui::Buttons::Ok, ui::Icon::Information);
    if (f.tab >= 0 && f.tabTrasMensaje) SSTab1->setTab(f.tab);
    // Only a real row (1 or more) is made current; -1 leaves the grid's current row as it is.
    if (f.fila >= 1) (f.grilla == Falla::Jurisdicciones ? grdRubro8 : grdRubro7)->setRow(f.fila);

    // Clamps the address index to 0 or 1, so indexing the two-row box arrays stays in range even
    // for an unexpected index.
    const size_t i = size_t(qBound(0, f.indice, 1));
    QWidget* foco = nullptr;
    switch (f.control) {
    case Falla::NuevaCuit: foco = mskNuevaCuit; break;
    case Falla::NumInsc: foco = mskNumInsc; break;
    case Falla::RazonSocial: foco = mskCRSoc; break;
    case Falla::Calle: foco = mskCCalle[i]; break;
    case Falla::Cdp: foco = mskCCdp[i]; break;
    case Falla::Localidad: foco = mskCLocalidad[i]; break;
    case Falla::Provincia: foco = cmbCProv[i]; break;
    case Falla::NatJur: foco = cmbNatJur; break;
    case Falla::IgjNumero: foco = mskC6NumInsc; break;
    case Falla::IgjFecha: foco = mskC6FecIns; break;
    case Falla::Duracion: foco = mskC6Anio; break;
    case Falla::Cierre: foco = mskC6FecCierre; break;
    case Falla::JurDomicilio: foco = mskJDomicilio; break;
    case Falla::JurFecha: foco = mskJFecIni; break;
    case Falla::JurDomicilioOFecha: foco = mskJDomicilio->isEnabled() ? mskJDomicilio : mskJFecIni; break;
    case Falla::GrillaJurisdicciones: foco = grdRubro8; break;
    case Falla::JurLocal: foco = cmbJJur; break;
    case Falla::IngBrutosLocal: foco = mskJIngBrutos; break;
    case Falla::FechaLocal: foco = mskJFecLocal; break;
    case Falla::Transferencia: foco = chkTrans; break;
    default:
        // A field of the representatives window: brought into view there.
        if (deRepresentantes(f.control)) Representantes()->Mostrar_Falla(f);
        break;
    }
    if (foco) ui::setFocusIfUsable(foco);
    // Emptying is honoured only for the closing date, only when its box is enabled, and only after
    // focus has moved there.
    if (f.vaciarControl && f.control == Falla::Cierre && mskC6FecCierre->isEnabled()) mskC6FecCierre->clear();
}

// Checks against today's date. Each question from the checks becomes a Yes/No box, and a No comes
// back as a failure without message or beep, so only focus moves.
bool frmPadron::Validacion()
{
    try {
        const Falla f = padron::Validar_Legajo(Base(), Legajo_EnPantalla(), QDate::currentDate(),
                                               [](const padron::Pregunta& p) {
                                                   if (p.beep) ui::beep();
                                                   return ui::msgBox(p.texto, ui::Buttons::YesNo, ui::Icon::Question) ==
                                                          ui::Yes;
                                               });
        Mostrar_Falla(f);
        return f.ok();
    } catch (const db::Exception&) {
        // A check's query failed: the save is refused and the window stays in edit mode.
        Mostrar_Error();
        return false;
    }
}
