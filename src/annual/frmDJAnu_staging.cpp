// The CM05 staging on the window: the texts shown go to annual::Guardar_ReporteCM05 inside the
// caller's transaction; and the observation typed through "&Anexo  ".

#include "annual/frmDJAnu.h"

#include "annual/cells.h"
#include "annual/frmObs.h"
#include "annual/staging.h"
#include "core/clock.h"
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
    NumRepDeclaracion = -1;
    FormularioCM05 f;
    f.cuit = mskCuit->rawText().trimmed();
    f.cuitMostrado = mskCuit->formattedText();
    f.anio = txtAno->rawText().trimmed();
    f.numero = txtRectificativa->rawText();
    f.inscripcion = lblNumInsc->text();
    f.veska = ColContribuyentes.value(QString::number(cmbCont->listIndex() + 1)).Veska;
    f.nai = txtNAI->rawText();
    f.montoDesgrab = txtMontoDesgrab->rawText();
    f.alicuota = txtAlicuota->rawText();
    f.totalR3 = txtTotalR3->rawText();
    f.montoDeduc = txtMontoDeduc->rawText();
    f.montoIva = txtMontoIva->rawText();
    for (int i = 0; i < 3; ++i)
        f.exenciones[i] = {txtLey[i]->rawText(), cmbJurisdiccion[i]->text(), txtPorc[i]->rawText(),
                           mskFechaIni[i]->formattedText(), mskFechaExp[i]->formattedText()};
    f.fecUltBalance = mskFecUltBalance->formattedText();
    f.actividades = &celdasAct();
    f.jurisdicciones = &celdasJur();
    f.observacion = TextoObservacion;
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
    frmObs obs(this);
    obs.setWindowTitle(QStringLiteral("Observaciones"));
    help::setContext(&obs, 4300);
    obs.lblTitulo->setText(QStringLiteral("Ingrese una Observación."));
    obs.txtObs->setMaxLength(80);
    obs.txtObs->setText(TextoObservacion);
    ui::runModal(&obs);
    TextoObservacion = obs.txtObs->text();
}
