// The CM05 staging on the window: the declaration on screen, with the header's texts as shown,
// goes to annual::Guardar_ReporteCM05 inside the caller's transaction; and the observation typed
// through "&Anexo  " into the document.

#include "annual/frmDJAnu.h"

#include "annual/model/cells.h"
#include "annual/model/declaracion.h"
#include "annual/frmObs.h"
#include "annual/model/staging.h"
#include "base/clock.h"
#include "core/session.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

#include <QLabel>
#include <QLineEdit>

using namespace annual;

void frmDJAnu::Guardar_ReporteCM05()
{
    const Declaracion d = Declaracion_EnPantalla();
    const TablaTexto actividades = Tabla_Actividades(d), jurisdicciones = Tabla_Jurisdicciones(d);
    // Each amount too long for its text is warned of as the tables are made.
    core::avisarDesborde(actividades.desbordes() + jurisdicciones.desbordes());
    Guardar_ReporteCM05(d, actividades, jurisdicciones);
}

void frmDJAnu::Guardar_ReporteCM05(const Declaracion& d, const TablaTexto& actividades, const TablaTexto& jurisdicciones)
{
    NumRepDeclaracion = -1;
    FormularioCM05 f;
    f.cuit = mskCuit->rawText().trimmed();
    f.cuitMostrado = mskCuit->formattedText();
    f.anio = txtAno->rawText().trimmed();
    f.numero = txtRectificativa->rawText();
    f.inscripcion = lblNumInsc->text();
    f.veska = ColContribuyentes.value(QString::number(cmbCont->listIndex() + 1)).Veska;
    Formulario_CM05(d, actividades, jurisdicciones, f);
    const qint64 k = annual::Guardar_ReporteCM05(Base(), f, Ahora());
    if (k < 0) {
        ui::beep();
        ui::msgBox(QStringLiteral("No se encontraron datos sobre el contribuyente"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    NumRepDeclaracion = k;
}

void frmDJAnu::cmdObs_Click()
{
    frmObs obs(dj_.observacion, this);
    ui::runModal(&obs);
    dj_.observacion = obs.observacion();
}
