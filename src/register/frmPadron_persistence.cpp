// The register window's rows: the taxpayer row (CNV_Contribuyentes), the address row
// (CNV_Domicilio) and the current activities (CNV_ContAct) read back into the window, and the
// three writers of the save that take their values from the boxes.

#include "register/frmPadron.h"

#include "core/busy.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "register/model/persistence.h"

#include <QCheckBox>

namespace {

qint64 cuitDe(const ui::MaskedEdit* caja)
{
    return padron::valorNumerico(caja->rawText());
}

}  // namespace

// The address boxes of block i (0 fiscal, 1 main activities) as a record, the province by code.
padron::Domicilio frmPadron::leerDomicilio(int i) const
{
    padron::Domicilio d;
    d.calle = mskCCalle[i]->rawText();
    d.numero = mskCCallenum[i]->rawText();
    d.cdp = mskCCdp[i]->rawText();
    d.localidad = mskCLocalidad[i]->rawText();
    const int p = cmbCProv[i]->listIndex();
    d.provincia = p < 0 ? 0 : cmbCProv[i]->itemData(p);
    d.piso = mskCPiso[i]->rawText();
    d.oficina = mskCOficina[i]->rawText();
    d.codZona = mskCCodZona[i]->rawText();
    d.telefono = mskCTel[i]->rawText();
    return d;
}

bool frmPadron::Cargar_Contrib()
{
    const auto c = padron::cargarContrib(Base(), cuitDe(mskCuit));
    if (!c) return false;

    // The legal form first: its handling empties the company-register boxes loaded after it.
    cmbNatJur->setListIndex(Buscar_EnCombo(cmbNatJur, c->personeria));
    mskNumInsc->setText(c->inscripcion);
    mskNumInsc->setTag(c->inscripcion);
    inscripcionCargada = c->inscripcion;
    razonSocialCargada = c->razonSocial;
    mskCRSoc->setText(c->razonSocial);
    mskC6Anio->setText(c->duracion);
    mskC6NumInsc->setText(c->igjNumero);
    mskC6FecIns->setText(c->igjFecha);
    mskC6FecCierre->setText(c->cierre);
    // The local jurisdiction before its number and date: its handling enables or clears them.
    cmbJJur->setListIndex(c->jurLocal > 0 ? Buscar_EnCombo(cmbJJur, c->jurLocal) : -1);
    mskJIngBrutos->setText(c->ingBrutos);
    mskJFecLocal->setText(c->fecLocal);
    chkVeska->setChecked(c->veska == 1);
    return true;
}

void frmPadron::Cargar_Domicilio()
{
    const auto dom = padron::cargarDomicilio(Base(), cuitDe(mskCuit));
    if (!dom) {
        // Reported here; the loading of the other rubros goes on.
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Cotribuyente no encontrado"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const padron::Domicilio& d = (*dom)[size_t(i)];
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
    cmbCProv[0]->setListIndex(posicion(cmbCProv[0], (*dom)[0].provincia));
    provinciaAnterior = cmbCProv[0]->listIndex();
    cmbCProv[1]->setListIndex(posicion(cmbCProv[1], (*dom)[1].provincia));
}

void frmPadron::Cargar_Actividad()
{
    const QList<padron::ActividadCargada> lista = padron::cargarActividades(Base(), cuitDe(mskCuit));
    if (lista.isEmpty()) return;
    grdRubro7->setRows(2);
    for (const padron::ActividadCargada& a : lista) {
        // The first one fills row 1 of the empty grid, each further one is appended; a repeated
        // one (same code and article) is refused with its message and not shown.
        Agregar_Actividad(a.descripcion, a.codigo, a.articulo, a.alta, grdRubro7);
        // "0": a stored row, not added in this edit (every row of the grid is one while loading).
        grdRubro7->setTextMatrix(grdRubro7->row(), 8, QStringLiteral("0"));
    }
}

bool frmPadron::Guardar_Contrib()
{
    padron::Contribuyente c;
    c.cuit = cuitDe(mskCuit);
    c.inscripcion = mskNumInsc->rawText();
    c.razonSocial = mskCRSoc->rawText();
    const int natJur = cmbNatJur->listIndex();
    const int m = motivo();
    if (natJur < 0 && padron::guardaContribuyente(m)) {
        // The validation requires a legal form; without one the save fails as a refused statement.
        const db::Error e{db::err::RequiredValue, QStringLiteral("Falta un valor obligatorio (con_i_personeriaid)")};
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    c.personeria = natJur < 0 ? 0 : cmbNatJur->itemData(natJur);
    c.igjNumero = mskC6NumInsc->rawText();
    c.igjFecha = mskC6FecIns->rawText();
    c.duracion = mskC6Anio->rawText();
    c.cierre = mskC6FecCierre->formattedText();
    const int local = cmbJJur->listIndex();
    c.jurLocal = local < 1 ? 0 : cmbJJur->itemData(local);
    c.ingBrutos = mskJIngBrutos->rawText();
    c.fecLocal = mskJFecLocal->rawText();
    c.veska = chkVeska->isChecked() ? 1 : 0;
    padron::guardarContrib(Base(), m, c);
    return true;
}

bool frmPadron::Guardar_Domicilio()
{
    padron::guardarDomicilio(Base(), motivo(), cuitDe(mskCuit), {leerDomicilio(0), leerDomicilio(1)});
    return true;
}

bool frmPadron::Guardar_Actividades()
{
    QList<padron::FilaActividad> filas;
    for (int i = 1; i < grdRubro7->rows(); ++i)
        filas << padron::FilaActividad{grdRubro7->textMatrix(i, 0), grdRubro7->textMatrix(i, 1),
                                       grdRubro7->textMatrix(i, 5), grdRubro7->textMatrix(i, 6)};
    padron::guardarActividades(Base(), motivo(), cuitDe(mskCuit), filas);
    return true;
}
