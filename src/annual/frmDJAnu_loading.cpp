// Loading a stored open declaration into the window: the header row into the boxes of Rubros
// 3.1, 4 and 5 and the balance date, the activities and the jurisdictions into the document and
// its grids, their totals and coefficients computed again.

#include "annual/frmDJAnu.h"

#include "annual/model/declaracion.h"
#include "core/busy.h"
#include "core/controls.h"
#include "core/session.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

#include <exception>

using namespace annual;

namespace {

// The busy state for one load: off again however the load ends.
struct Espera {
    Espera() { Mostrar_Espera(); }
    ~Espera() { Quitar_Espera(); }
};

}  // namespace

bool frmDJAnu::Cargar_Declaracion()
{
    Espera espera;
    try {
        if (!Cargar_Encabezado() || !Cargar_ActividadesDJ() || !Cargar_JurisdiccionesDJ()) return false;
        if (!cmbActividades->testAttribute(Qt::WA_ForceDisabled))
            ui::msgBox(QStringLiteral("Se encontraron más de diez Actividades para este período:\n\n"
                                      "    Debe agrupar en el Rubro 3 (en las diez Actividades más  \n"
                                      "    significativas) los montos acumulados de las restantes."),
                       ui::Buttons::Ok, ui::Icon::None);
        return true;
    } catch (const std::exception&) {
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("Error al Cargar Datos"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return false;
    }
}

bool frmDJAnu::Cargar_Encabezado()
{
    const auto e = Leer_EncabezadoDJ(Base(), mskCuit->rawText().trimmed(), anio(),
                                     txtRectificativa->rawText().trimmed().toInt());
    if (!e) return false;
    core::avisarDesborde(e->desbordes);
    txtNAI->setText(e->nai);
    txtMontoDesgrab->setText(e->montoDesgrab);
    txtMontoDeduc->setText(e->montoDeduc);
    txtMontoIva->setText(e->montoIva);
    txtTotalR3->setText(e->totalR3);
    txtAlicuota->setText(e->alicuota);
    // Law texts first, then the jurisdictions (whose choice enables or clears the line), then the
    // percentages and dates.
    for (int i = 0; i < 3; ++i) txtLey[i]->setText(e->exenciones[i].ley);
    for (int i = 0; i < 3; ++i)
        cmbJurisdiccion[i]->chooseIndex(Buscar_EnCombo(cmbJurisdiccion[i], e->exenciones[i].jurisdiccion));
    for (int i = 0; i < 3; ++i) {
        txtPorc[i]->setText(e->exenciones[i].porcentaje);
        mskFechaIni[i]->setText(e->exenciones[i].inicio);
        mskFechaExp[i]->setText(e->exenciones[i].expiracion);
    }
    mskFecUltBalance->setText(e->fecUltBalance);
    return true;
}

bool frmDJAnu::Cargar_ActividadesDJ()
{
    const QList<ActividadDJ> filas = Leer_ActividadesDJ(Base(), mskCuit->rawText().trimmed(), anio(),
                                                        txtRectificativa->rawText().trimmed().toInt());
    if (filas.isEmpty()) return false;
    dj_.actividades = filas;
    Mostrar_Actividades();
    // The Total row is left current: the amount boxes show no row.
    grdActividad->setRowCol(grdActividad->rows() - 1, 0);
    return true;
}

bool frmDJAnu::Cargar_JurisdiccionesDJ()
{
    const QList<JurisdiccionDJ> filas = Leer_JurisdiccionesDJ(Base(), mskCuit->rawText().trimmed(), anio(),
                                                              txtRectificativa->rawText().trimmed().toInt());
    if (filas.isEmpty()) return false;
    dj_.jurisdicciones = filas;
    Mostrar_Jurisdicciones();
    grdJurisdicciones->setRowCol(grdJurisdicciones->rows() - 1, 0);
    return true;
}
