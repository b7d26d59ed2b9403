// The closing checks on the window: the declaration's texts go to Validar_Cierre; the first
// failure brings its tab to the front, beeps, shows its message and puts the focus on the
// control to mend.

#include "annual/frmDJAnu.h"

#include "annual/actividades.h"
#include "annual/cells.h"
#include "annual/cierre.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QApplication>

using namespace annual;

bool frmDJAnu::Valida_CierreAnual()
{
    DatosCierre d;
    d.jurisdicciones = &celdasJur();
    d.actividades = &celdasAct();
    for (int i = 0; i < 3; ++i)
        d.lineas[i] = {txtLey[i]->rawText(), cmbJurisdiccion[i]->listIndex(), mskFechaIni[i]->rawText(),
                       mskFechaExp[i]->rawText()};
    d.otrasActividades = cmbActividades->listCount();
    d.totalR3 = txtTotalR3->rawText();
    d.montoIva = txtMontoIva->rawText();
    d.montoDeduc = txtMontoDeduc->rawText();
    d.fecUltBalance = mskFecUltBalance->formattedText();
    d.anio = anio();
    const FallaCierre f = Validar_Cierre(d);
    if (f.ok()) return true;

    SSTab1->setTab(f.tab);
    QWidget* foco = nullptr;
    switch (f.control) {
    case FallaCierre::CoefUnico: foco = txtCoefUnic; break;
    case FallaCierre::Ley:
        txtLey[f.linea]->setEnabled(true);
        foco = txtLey[f.linea];
        break;
    case FallaCierre::FechaInicio: foco = mskFechaIni[f.linea]; break;
    case FallaCierre::FechaExpiracion: foco = mskFechaExp[f.linea]; break;
    case FallaCierre::OtrasActividades: foco = cmbActividades; break;
    case FallaCierre::Importe:
        QApplication::processEvents();
        grdActividad->setRowCol(f.fila, 0);
        foco = f.columna == colAct::IBD ? txtAIBD : (f.columna == colAct::ING ? txtABING : txtAING);
        break;
    case FallaCierre::NAI: foco = txtNAI; break;
    case FallaCierre::IBD: foco = txtAIBD; break;
    case FallaCierre::FecUltBalance: foco = mskFecUltBalance; break;
    case FallaCierre::Ninguno: break;
    }
    ui::beep();
    ui::msgBox(f.mensaje, ui::Buttons::Ok, ui::Icon::Information);
    if (foco) ui::setFocusIfUsable(foco);
    return false;
}
