// The representatives' rows of the register window: the four writers of the save and the four
// loaders that fill the representatives window when a stored taxpayer is edited.

#include "register/frmPadron.h"

#include "annexes/frmRepresentantes.h"
#include "core/session.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "register/model/persistence.h"
#include "register/model/persistence_representatives.h"

#include <QPushButton>

namespace {

// A list set to the entry of a stored code (code c sits at position c - 1).
void elegirCodigo(ui::ComboBox* c, int codigo)
{
    c->setListIndex(codigo >= 1 && codigo <= c->listCount() ? codigo - 1 : -1);
}

qint64 codigoNaturaleza(const ui::ComboBox* c)
{
    return c->listIndex() < 0 ? 0 : c->itemData(c->listIndex());
}

}  // namespace

bool frmPadron::Guardar_Responsables()
{
    padron::guardarResponsables(Base(), motivo(), padron::valorNumerico(mskCuit->rawText()),
                                codigoNaturaleza(cmbNatJur), leerRepresentantes().responsables);
    return true;
}

bool frmPadron::Guardar_Ute()
{
    padron::guardarUte(Base(), motivo(), padron::valorNumerico(mskCuit->rawText()), leerRepresentantes().ute);
    return true;
}

bool frmPadron::Guardar_Unipersonal()
{
    padron::guardarUnipersonal(Base(), motivo(), padron::valorNumerico(mskCuit->rawText()),
                               codigoNaturaleza(cmbNatJur), leerRepresentantes().titular);
    return true;
}

bool frmPadron::Guardar_Indivisas()
{
    padron::guardarIndivisas(Base(), motivo(), padron::valorNumerico(mskCuit->rawText()),
                             codigoNaturaleza(cmbNatJur), mskCRSoc->rawText(), leerRepresentantes().sucesion);
    return true;
}

// The loaders tick toggles but never clear one: the window was reset before. Ticking a toggle
// enables its name box, and writing the name enables the rest of the column.

void frmPadron::Cargar_Responsables()
{
    frmRepresentantes* r = Representantes();
    const auto filas = padron::cargarResponsables(Base(), padron::valorNumerico(mskCuit->rawText()));
    for (const auto& x : filas)
        if (x && x->documentoDesborda) core::avisarDesborde();
    for (int k = 0; k < 3; ++k) {
        const auto& x = filas[size_t(k)];
        if (!x) continue;
        r->optRes[k]->setChecked(true);
        elegirCodigo(r->cmbRTipoDoc[k], x->tipoDoc);
        r->mskRNombre[k]->setText(x->nombre);
        r->mskRDomicilio[k]->setText(x->domicilio);
        r->mskRCargo[k]->setText(x->cargo);
        r->mskRCaracter[k]->setText(x->caracter);
        r->mskRNdoc[k]->setText(x->documento);
    }
}

void frmPadron::Cargar_Ute()
{
    frmRepresentantes* r = Representantes();
    const auto filas = padron::cargarUte(Base(), padron::valorNumerico(mskCuit->rawText()));
    for (int k = 0; k < 3; ++k) {
        const auto& x = filas[size_t(k)];
        if (!x) continue;
        r->optUte[k]->setChecked(true);
        r->mskUteNombre[k]->setText(x->nombre);
        r->mskUteDomicilio[k]->setText(x->domicilio);
        r->mskUteNumInsc[k]->setText(x->numInsc);
        r->mskUteCuit[k]->setText(x->cuit);
    }
}

void frmPadron::Cargar_Unipersonales()
{
    const auto t = padron::cargarUnipersonal(Base(), padron::valorNumerico(mskCuit->rawText()));
    if (!t) return;
    if (t->documentoDesborda) core::avisarDesborde();
    frmRepresentantes* r = Representantes();
    // The lists first, in this order: the document type's rule then decides the sex.
    elegirCodigo(r->cmbUTipoDoc, t->tipoDoc);
    elegirCodigo(r->cmbUEstCivil, t->estadoCivil);
    elegirCodigo(r->cmbUSexo, t->sexo);
    r->mskUNombre->setText(t->nombre);
    r->mskUDomi->setText(t->domicilio);
    r->mskUNacionalidad->setText(t->nacionalidad);
    r->mskUNomMadre->setText(t->nomMadre);
    r->mskUNomPadre->setText(t->nomPadre);
    r->mskUFechaNac->setText(t->fechaNac);
    r->mskUNdoc->setText(t->documento);
}

void frmPadron::Cargar_Indivisas()
{
    const auto s = padron::cargarIndivisas(Base(), padron::valorNumerico(mskCuit->rawText()));
    if (!s) return;
    frmRepresentantes* r = Representantes();
    r->mskULugar->setText(s->lugar);
    r->mskUUltDomi->setText(s->ultimoDomicilio);
    r->mskUAutos->setText(s->autos);
    r->mskUJuzgado->setText(s->juzgado);
}
