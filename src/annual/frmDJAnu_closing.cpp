// The declaration on screen as one document, a rule's failure as the window shows it, and the
// closing checks on the window: the document goes to Validar_Cierre and its first failure is
// shown.

#include "annual/frmDJAnu.h"

#include "annual/model/actividades.h"
#include "annual/model/cierre.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QApplication>

using namespace annual;

int frmDJAnu::anio() const
{
    // The year comes from the box as typed. A blank or non-numeric box gives 0 through
    // QString::toInt.
    return txtAno->rawText().trimmed().toInt();
}

Declaracion frmDJAnu::Declaracion_EnPantalla() const
{
    // The stored document is the starting point, so everything it already holds (activities,
    // jurisdictions and the rest) carries over. Only the fields set below are read again from the
    // boxes.
    Declaracion d = dj_;
    // The key is the CUIT, the year and the rectificativa number, in that order. Any box that is
    // blank or not a number contributes 0.
    d.clave = {mskCuit->rawText().trimmed().toLongLong(), anio(), txtRectificativa->rawText().trimmed().toInt()};
    d.nai = txtNAI->rawText();
    d.montoDesgrab = txtMontoDesgrab->rawText();
    d.alicuota = txtAlicuota->rawText();
    d.totalR3 = txtTotalR3->rawText();
    d.montoDeduc = txtMontoDeduc->rawText();
    d.montoIva = txtMontoIva->rawText();
    // There are three exemption lines, and each of them reads its law, jurisdiction, percentage
    // and two dates.
    for (int i = 0; i < 3; ++i) {
        ExencionDJ& x = d.exenciones[i];
        x.ley = txtLey[i]->rawText();
        x.indice = cmbJurisdiccion[i]->listIndex();
        // A list index of 0 or below gives jurisdiction 0; this includes -1, meaning nothing is
        // selected. Otherwise the code comes from the item's data: for example, index 2 gives
        // itemData(2).
        x.jurisdiccion = x.indice > 0 ? int(cmbJurisdiccion[i]->itemData(x.indice)) : 0;
        x.textoJurisdiccion = cmbJurisdiccion[i]->text();
        x.porcentaje = txtPorc[i]->rawText();
        x.inicio = mskFechaIni[i]->formattedText();
        x.expiracion = mskFechaExp[i]->formattedText();
    }
    d.fecUltBalance = mskFecUltBalance->formattedText();
    return d;
}

// The failure's tab is selected and its control is chosen. Then comes the beep if asked for, then
// the message, and the focus is moved last.
void frmDJAnu::Mostrar_Falla(const Falla& f)
{
    // A failure that reports ok shows nothing and touches no control.
    if (f.ok()) return;
    // A negative tab leaves the current tab as it is.
    if (f.tab >= 0) SSTab1->setTab(f.tab);
    QWidget* foco = nullptr;
    switch (f.control) {
    case Falla::Cont: foco = cmbCont; break;
    case Falla::Ano: foco = txtAno; break;
    case Falla::Rectificativa: foco = txtRectificativa; break;
    case Falla::CoefUnico: foco = txtCoefUnic; break;
    case Falla::Ley:
        // The law boxes can be disabled, as Preparar_Rubro5 leaves them. This one is enabled so
        // that it can take the focus. f.linea indexes the three exemption lines.
        txtLey[f.linea]->setEnabled(true);
        foco = txtLey[f.linea];
        break;
    case Falla::FechaInicio: foco = mskFechaIni[f.linea]; break;
    case Falla::FechaExpiracion: foco = mskFechaExp[f.linea]; break;
    case Falla::OtrasActividades: foco = cmbActividades; break;
    case Falla::Importe:
        QApplication::processEvents();
        // f.fila counts document rows from 0, and grid row 0 is the header, so 1 is added. For
        // example, fila 0 lands on grid row 1.
        grdActividad->setRowCol(f.fila + 1, 0);
        // Column IBD picks txtAIBD and ING picks txtABING. Any other column picks txtAING.
        foco = f.columna == colAct::IBD ? txtAIBD : (f.columna == colAct::ING ? txtABING : txtAING);
        break;
    case Falla::NAI: foco = txtNAI; break;
    case Falla::IBD: foco = txtAIBD; break;
    case Falla::FecUltBalance: foco = mskFecUltBalance; break;
    case Falla::Ninguno: break;
    }
    if (f.beep) ui::beep();
    ui::msgBox(f.mensaje, ui::Buttons::Ok, ui::Icon::Information);
    // The focus moves only after the message box is dismissed, and only to a control that can take
    // it.
    if (foco) ui::setFocusIfUsable(foco);
}

bool frmDJAnu::Valida_CierreAnual()
{
    // The window's values are checked as one document. The first failure is shown, and true comes
    // back only when there is none.
    const Falla f = Validar_Cierre(Declaracion_EnPantalla());
    Mostrar_Falla(f);
    return f.ok();
}
