// Which rubros each motive lets the user change. Enabling works on two levels: SSTab1_Click
// enables only the containers of the shown tab, and the DA_ groups (composed by the Activar_
// members) enable the controls inside; a control is usable when both allow it.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "core/busy.h"
#include "core/princ.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "register/model/persistence.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

void habilitar(std::initializer_list<QWidget*> controles, bool valor)
{
    for (QWidget* w : controles) w->setEnabled(valor);
}

}  // namespace

// The argument is not used: the shown tab is read from SSTab1, so tab 0 enables fraCont, tab 1
// fraRubro7, and tab 2 both fraRubro8 and fraJLocal. Any other tab value leaves all four disabled,
// whatever the DA_ groups allow inside them.
void frmPadron::SSTab1_Click(int)
{
    const int t = SSTab1->tab();
    fraCont->setEnabled(t == 0);
    fraRubro7->setEnabled(t == 1);
    fraRubro8->setEnabled(t == 2);
    fraJLocal->setEnabled(t == 2);
}

// ---- Groups ------------------------------------------------------------------------------------

void frmPadron::DA_fraInsc(bool Valor)
{
    habilitar({fraInsc, mskNumInsc}, Valor);
}

void frmPadron::DA_fraRubro3(bool Valor)
{
    habilitar({fraRubro3, mskCRSoc}, Valor);
}

void frmPadron::DA_fraRubro4(bool Valor)
{
    // Besides the two frames, this also enables or disables address blocks 0 and 1 through
    // core::enableAddressBlock, using the labels from rotulosDomicilio.
    habilitar({fraRubro4, fraRubro5}, Valor);
    for (int i = 0; i < 2; ++i) core::enableAddressBlock(*this, rotulosDomicilio(), i, Valor);
}

void frmPadron::DA_fraRubro6(bool Valor)
{
    // This group includes cmbNatJur and cmdCRep, so DA_fraRubro6(true) opens every field of rubro
    // 6 alike. Activar_fraRubro6 must run after it to lock the fields the chosen legal form does
    // not use.
    habilitar({fraRubro6, cmdCRep, cmbNatJur, mskC6NumInsc, mskC6FecIns, mskC6Anio, mskC6FecCierre,
               Label17, Label18, Label19, Label20},
              Valor);
}

void frmPadron::DA_fraRubro7(bool Valor)
{
    habilitar({fraRubro7, cmbATabulacion, cmbAGrupo, cmbAACtividad, cmbComerc, cmbARegimen, grdRubro7,
               mskAFecBaja, cmdAAgregar, cmdAQuitar, cmdBuscar, Frame1, fraBusqueda, lblAGranD,
               lblAGrupo, lblAActividad, lblComerc, lblATObs, lblAFecha, Label56, Label53, Label23},
              Valor);
}

void frmPadron::DA_fraRubro8(bool Valor)
{
    habilitar({fraRubro8, grdRubro8, mskJDomicilio, mskJFecIni, lblJFecha, Label30}, Valor);
}

void frmPadron::DA_fraJLocal(bool Valor)
{
    habilitar({fraJLocal, cmbJJur, mskJIngBrutos, mskJFecLocal, Label24, Label27, Label28}, Valor);
}

void frmPadron::DA_fraNuevaCuit(bool Valor)
{
    habilitar({fraNuevaCuit, mskNuevaCuit}, Valor);
}

// ---- Compositions ------------------------------------------------------------------------------

void frmPadron::Desactivar_Todo()
{
    // The core::Espera lives until the method returns, so it covers every group change below.
    core::Espera espera;
    DA_fraJLocal(false);
    DA_fraInsc(false);
    DA_fraRubro3(false);
    DA_fraRubro4(false);
    DA_fraRubro6(false);
    DA_fraRubro7(false);
    DA_fraRubro8(false);
    DA_fraNuevaCuit(false);
    chkVeska->setEnabled(false);
    // -1 switches the annex wizard off. false keeps the counterpart already typed, as in
    // chkTrans_Click when the box is checked.
    AnexoPadron()->Preparar_Asistente(-1, false);
}

void frmPadron::Activar_Todo()
{
    core::Espera espera;
    DA_fraInsc(true);
    DA_fraRubro3(true);
    DA_fraRubro4(true);
    DA_fraRubro6(true);
    DA_fraJLocal(true);
    DA_fraRubro7(true);
    DA_fraRubro8(true);
    DA_fraNuevaCuit(true);
    // The Activar_ calls come after the groups. The groups open every control, and these calls
    // then narrow the controls down by motive and legal form; swapping the order would reopen what
    // they lock.
    Activar_fraRubro6();
    Activar_fraRubro8();
    Activar_fraRubro7();
    chkVeska->setEnabled(true);
}

void frmPadron::Activar_CaracterC()
{
    DA_fraRubro8(true);
    Activar_fraRubro8();
}

void frmPadron::Activar_CaracterD()
{
    DA_fraRubro8(true);
    DA_fraRubro7(true);
}

void frmPadron::Activar_CaracterE()
{
    // Motive E locks the inscription number and opens only the new CUIT and chkVeska, on top of
    // what Activar_Todo already enabled.
    DA_fraInsc(false);
    DA_fraNuevaCuit(true);
    chkVeska->setEnabled(true);
}

void frmPadron::Activar_CaracterF()
{
    DA_fraRubro7(true);
    DA_fraRubro8(true);
    // Motive F leaves the local-jurisdiction frame off even though rubro 8 is open.
    DA_fraJLocal(false);
}

void frmPadron::Activar_fraRubro6()
{
    const int i = cmbNatJur->listIndex();
    // With no legal form chosen, the inscription fields and cmdCRep are locked, and cmbNatJur
    // keeps whatever state its group gave it.
    if (i < 0) {
        habilitar({mskC6NumInsc, mskC6Anio, mskC6FecIns, mskC6FecCierre, cmdCRep}, false);
        return;
    }
    habilitar({cmbNatJur, cmdCRep}, true);
    // The three inscription fields open only when padron::sinDatosIgj is false for the chosen
    // code. The closing date is opened for every chosen legal form.
    habilitar({mskC6NumInsc, mskC6Anio, mskC6FecIns}, !padron::sinDatosIgj(cmbNatJur->itemData(i)));
    mskC6FecCierre->setEnabled(true);
}

void frmPadron::Activar_fraRubro7()
{
    habilitar({cmbARegimen, cmdASubir, cmdABajar, cmdAQuitar, cmdAAgregar, mskAFecBaja, cmbATabulacion,
               lblAGranD, cmbAGrupo, lblAGrupo, cmbAACtividad, lblAActividad, lblComerc, cmbComerc,
               cmdBuscar},
              false);
    lblAFecha->setText(QStringLiteral("Fecha de Alta"));
    switch (motivo()) {
    case MotivoA:
    case MotivoB:
    case MotivoE:
        // The group, activity and treatment lists follow as the pickers are used.
        habilitar({cmbATabulacion, cmdBuscar, lblAGranD}, true);
        Cargar_ComboTabulacion();
        habilitar({cmbARegimen, mskAFecBaja, cmdAAgregar, cmdAQuitar, cmdASubir, cmdABajar}, true);
        // The pickers are refreshed from the grid's current activity once they are usable.
        grdRubro7_Click();
        break;
    case MotivoD:
        mskAFecBaja->setEnabled(true);
        grdRubro7_Click();
        break;
    case MotivoF:
        lblAFecha->setText(QStringLiteral("Fecha de Baja"));
        break;
    default:
        break;
    }
}

void frmPadron::Activar_fraRubro8()
{
    // This resets rubro 8 to its locked state: editors and grid off, start-date label, cessation
    // list hidden and set to entry 0. The motive case below then reopens what it allows.
    habilitar({mskJDomicilio, mskJFecIni}, false);
    lblJFecha->setText(QStringLiteral("Fecha de Inicio"));
    DA_fraJLocal(false);
    grdRubro8->setEnabled(false);
    Label21->hide();
    cmbCese->hide();
    cmbCese->setListIndex(0);
    switch (motivo()) {
    case MotivoA:
    case MotivoB:
    case MotivoE:
        grdRubro8->setEnabled(true);
        DA_fraJLocal(true);
        // Under A, B and E, the first jurisdiction is chosen when none is.
        if (cmbJJur->listIndex() < 0) cmbJJur->setListIndex(0);
        break;
    case MotivoC:
    case MotivoD:
        grdRubro8->setEnabled(true);
        break;
    case MotivoF:
        grdRubro8->setEnabled(true);
        lblJFecha->setText(QStringLiteral("Fecha de Cese"));
        break;
    case MotivoG:
        grdRubro8->setEnabled(true);
        mskJFecIni->setEnabled(true);
        mskJFecIni->clear();
        lblJFecha->setText(QStringLiteral("Fecha de Cese"));
        Label21->show();
        cmbCese->show();
        break;
    default:
        break;
    }
    // The row handler runs after the motive's settings, so the editors end up showing and allowing
    // what the current row permits under that motive.
    grdRubro8_RowColChange();
    // The current row selected up to its last column (data row r is the table's row r - 1).
    const int fila = grdRubro8->row();
    // Example: grid row 3, column 2, with 7 columns selects table row 2, columns 2 to 6.
    if (fila >= 1)
        grdRubro8->setRangeSelected(
            QTableWidgetSelectionRange(fila - 1, grdRubro8->col(), fila - 1, grdRubro8->cols() - 1), true);
}

void frmPadron::Activa_Frames()
{
    const int m = motivo();
    // With no motive chosen (negative value), the window is left as it is.
    if (m < 0) return;
    Cargar_Imagen(this, m <= MotivoC ? QStringLiteral("cm01ico.ico") : QStringLiteral("cm02ico.ico"));
    // The transfer box is shown only under motives F, H and I.
    chkTrans->setVisible(m == MotivoF || m == MotivoH || m == MotivoI);
    switch (m) {
    case MotivoA:
    case MotivoB:
        Activar_Todo();
        // A and B open everything, then lock the inscription number and the new CUIT.
        DA_fraInsc(false);
        DA_fraNuevaCuit(false);
        SSTab1->setTab(0);
        break;
    case MotivoC:
        Desactivar_Todo();
        Activar_CaracterC();
        SSTab1->setTab(2);
        break;
    case MotivoD:
        Desactivar_Todo();
        Activar_CaracterD();
        // The Activar_ calls follow CaracterD so that the motive-D rules for the editors and the
        // date box apply on top of the opened groups.
        Activar_fraRubro8();
        Activar_fraRubro7();
        SSTab1->setTab(1);
        break;
    case MotivoE:
        Activar_Todo();
        Activar_CaracterE();
        SSTab1->setTab(0);
        break;
    case MotivoF:
        Desactivar_Todo();
        Activar_CaracterF();
        Activar_fraRubro8();
        Activar_fraRubro7();
        // Set again after Activar_fraRubro8, which already gives this label under F.
        lblJFecha->setText(QStringLiteral("Fecha de Cese"));
        SSTab1->setTab(2);
        break;
    case MotivoG:
        Desactivar_Todo();
        DA_fraRubro8(true);
        Activar_fraRubro8();
        SSTab1->setTab(2);
        ui::setFocusIfUsable(mskJFecIni);
        break;
    case MotivoH:
        // Under H, chkVeska and cmdAnexo are turned off, and after everything is locked only the
        // inscription number is opened.
        chkVeska->setEnabled(false);
        cmdAnexo->setEnabled(false);
        Desactivar_Todo();
        DA_fraInsc(true);
        SSTab1->setTab(0);
        ui::setFocusIfUsable(mskNumInsc);
        break;
    case MotivoI: {
        Desactivar_Todo();
        SSTab1->setTab(0);
        // The window is reset whatever the answer and whatever the deletion's result.
        if (ui::msgBox(QStringLiteral("Está seguro que desea eliminar de la Base de Datos al Contribuyente") +
                           QLatin1Char('\r') +
                           QStringLiteral("No podrá volver a recuperar este Contribuyente."),
                       ui::Buttons::YesNo, ui::Icon::Question) == ui::Yes)
            Eliminar_Contrib();
        Inicializar_Padron();
        Desactivar_Todo();
        Habilitar_Edicion(false);
        break;
    }
    default:
        break;
    }
}

void frmPadron::Asignar_Ayuda(int motivo)
{
    const int contexto = motivo >= MotivoA && motivo <= MotivoI ? 4110 + 10 * motivo : 4100;
    help::setContext(this, contexto);
    help::setContext(Representantes(), contexto);
    help::setContext(AnexoPadron(), contexto);
}
