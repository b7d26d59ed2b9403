// The representatives window's checks as it shows them: the rubros the legal form requires
// (annexes/chequeos.h) run by "    &Aceptar", and the presentation of a failure, whether its own or
// one of the register's that names one of its fields.

#include "annexes/frmRepresentantes.h"

#include "base/dates.h"
#include "base/text.h"
#include "base/validators.h"
#include "annexes/model/chequeos.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QDate>
#include <QPushButton>

using padron::Falla;

namespace {

// The tab a field of the window is on.
int tabDe(Falla::Control c)
{
    switch (c) {
    case Falla::RespNombre:
    case Falla::RespDomicilio:
    case Falla::RespDocumento:
    case Falla::RespCargo:
    case Falla::RespCaracter:
        return 0;
    case Falla::UteNombre:
    case Falla::UteDomicilio:
    case Falla::UteInscripcion:
    case Falla::UteCuit:
        return 2;
    default:
        return 1;
    }
}

}  // namespace

QWidget* frmRepresentantes::control(Falla::Control c, int indice) const
{
    const size_t k = size_t(qBound(0, indice, 2));
    switch (c) {
    case Falla::RespNombre: return mskRNombre[k];
    case Falla::RespDomicilio: return mskRDomicilio[k];
    case Falla::RespDocumento: return mskRNdoc[k];
    case Falla::RespCargo: return mskRCargo[k];
    case Falla::RespCaracter: return mskRCaracter[k];
    case Falla::TitNombre: return mskUNombre;
    case Falla::TitDomicilio: return mskUDomi;
    case Falla::TitDocumento: return mskUNdoc;
    case Falla::TitNacimiento: return mskUFechaNac;
    case Falla::TitNacionalidad: return mskUNacionalidad;
    case Falla::TitPadre: return mskUNomPadre;
    case Falla::TitMadre: return mskUNomMadre;
    case Falla::SucLugar: return mskULugar;
    case Falla::SucDomicilio: return mskUUltDomi;
    case Falla::SucAutos: return mskUAutos;
    case Falla::SucJuzgado: return mskUJuzgado;
    case Falla::UteNombre: return mskUteNombre[k];
    case Falla::UteDomicilio: return mskUteDomicilio[k];
    case Falla::UteInscripcion: return mskUteNumInsc[k];
    case Falla::UteCuit: return mskUteCuit[k];
    default: return nullptr;
    }
}

void frmRepresentantes::Mostrar_Falla(const Falla& f)
{
    if (!f.falla) return;
    QWidget* foco = control(f.control, f.indice);
    if (f.ventana == Falla::Registro) {
        // The register has shown its box: the field it names is brought into view.
        if (!foco) return;
        show();
        SSTab2->setTab(tabDe(f.control));
        SSTab2_Click(0);
        ui::setFocusIfUsable(foco);
        return;
    }
    if (!f.ventanaTrasMensaje) Mostrar();
    if (f.tab >= 0) {
        SSTab2->setTab(f.tab);
        SSTab2_Click();
    }
    if (f.beep) ui::beep();
    if (!f.mensaje.isEmpty()) ui::msgBox(f.mensaje, ui::Buttons::Ok, ui::Icon::Information);
    if (f.ventanaTrasMensaje) Mostrar();
    // The member the rubro lacks: ticking its toggle opens its column.
    if (f.marcarMiembro) (f.control == Falla::UteNombre ? optUte : optRes)[size_t(qBound(0, f.indice, 2))]->setChecked(true);
    if (foco) ui::setFocusIfUsable(foco);
}

bool frmRepresentantes::Validacion()
{
    anexos::RegistroRepresentantes g;
    g.naturaleza = registro_.codigoNaturaleza();
    g.cuit = registro_.cuitContribuyente();
    g.altas = registro_.fechasAlta();
    g.hoy = QDate::currentDate();
    const Falla f = anexos::Validar_Representantes(Datos(), g);
    if (f.ok()) return true;
    // A birth date after an activity's start is mended on the register's activities page.
    if (f.ventana == Falla::Registro) registro_.presentar(f);
    else Mostrar_Falla(f);
    return false;
}
