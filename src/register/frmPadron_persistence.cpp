// A stored taxpayer shown: its document read from the database (register/legajo.h) into the
// window, part by part: the taxpayer row, the addresses, the activities and the representatives.
// The jurisdictions and the total cessation they may reveal are in frmPadron_jurisdictions.cpp.

#include "register/frmPadron.h"

#include "annexes/frmRepresentantes.h"
#include "core/busy.h"
#include "base/dates.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "register/model/persistence.h"

#include <QCheckBox>

bool frmPadron::Cargar_Contrib()
{
    const auto l = padron::Leer_Legajo(Base(), padron::valorNumerico(mskCuit->rawText()));
    if (!l) return false;
    Nuevo_Legajo(*l);

    // The legal form first: its handling empties the company-register boxes loaded after it.
    cmbNatJur->setListIndex(Buscar_EnCombo(cmbNatJur, l->naturaleza));
    mskNumInsc->setText(l->inscripcion.digitos);
    mskNumInsc->setTag(l->inscripcion.digitos);
    mskCRSoc->setText(l->razonSocial);
    mskC6Anio->setText(l->duracion);
    mskC6NumInsc->setText(l->igjNumero);
    mskC6FecIns->setText(l->igjFecha.digitos);
    mskC6FecCierre->setText(l->cierre.digitos);
    // The local jurisdiction before its number and date: its handling enables or clears them.
    cmbJJur->setListIndex(l->jurLocal > 0 ? Buscar_EnCombo(cmbJJur, l->jurLocal) : -1);
    mskJIngBrutos->setText(l->ingBrutosLocal);
    mskJFecLocal->setText(l->fechaLocal.digitos);
    chkVeska->setChecked(l->veska);
    return true;
}

void frmPadron::Cargar_Domicilio(bool conDomicilio)
{
    if (!conDomicilio) {
        // Reported here; the loading of the other rubros goes on.
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Cotribuyente no encontrado"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const padron::Domicilio& d = legajo_.domicilios[size_t(i)];
        mskCCalle[i]->setText(d.calle);
        mskCCdp[i]->setText(d.cdp);
        mskCCallenum[i]->setText(d.numero);
        mskCCodZona[i]->setText(d.codZona);
        // Given as shown ("#### - ####") so the leading blanks keep their places.
        mskCTel[i]->setText(d.telefono.left(4) + QStringLiteral(" - ") + d.telefono.mid(4, 4));
        mskCOficina[i]->setText(d.oficina);
        mskCPiso[i]->setText(d.piso);
        mskCLocalidad[i]->setText(d.localidad);
    }
    auto posicion = [](ui::ComboBox* c, qint64 codigo) { return codigo > 0 ? Buscar_EnCombo(c, codigo) : -1; };
    cmbCProv[0]->setListIndex(posicion(cmbCProv[0], legajo_.domicilios[0].provincia));
    provinciaAnterior = cmbCProv[0]->listIndex();
    cmbCProv[1]->setListIndex(posicion(cmbCProv[1], legajo_.domicilios[1].provincia));
}

void frmPadron::Cargar_Actividad(const QList<padron::ActividadLegajo>& cargadas)
{
    if (cargadas.isEmpty()) return;
    grdRubro7->setRows(2);
    if (legajo_.actividades.size() > 1) legajo_.actividades.resize(1);
    for (const padron::ActividadLegajo& a : cargadas) {
        // The first one fills row 1 of the empty grid, each further one is appended; a repeated
        // one (same code and article) is refused with its message and not shown.
        Agregar_Actividad(a);
        // A stored row, not added in this edit (every row of the grid is one while loading).
        if (padron::ActividadLegajo* x = filaActividad(grdRubro7->row())) {
            x->agregada = false;
            Mostrar_Actividad(grdRubro7->row());
        }
    }
}

void frmPadron::Cargar_Representantes()
{
    // The window was reset before: only the stored rows change it.
    Representantes()->Mostrar_Datos(legajo_.representantes);
}
