// The editor's groups of controls, its two resets, the CM03 and CM04 layouts, the tab steps, the
// character options and the help rules.

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "base/numbers.h"
#include "core/princ.h"
#include "monthly/pantalla.h"
#include "platform/help/Help.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The header help file applies while the header is enabled and the declaration file otherwise, in
// Habilitar_Encabezado and Form_Activate alike.
const QString kAyudaEncabezado = QStringLiteral("RV42_ACT2014.HLP");
const QString kAyudaDeclaracion = QStringLiteral("RV42.HLP");

}  // namespace

void frmDeclaraciones::Setear_Ayuda(int tipo)
{
    // Type 3 gets context 4210, type 4 gets 4220 and every other type, including the 0 the resets
    // pass, gets 4200.
    help::setContext(this, tipo == 3 ? 4210 : tipo == 4 ? 4220 : 4200);
}

void frmDeclaraciones::Habilitar_Botones(bool b)
{
    cmdGuardar->setEnabled(b);
    cmdConsulta->setEnabled(b);
    cmdCancelar->setEnabled(b);
}

void frmDeclaraciones::Habilitar_Encabezado(bool b)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblJur, lblRazon, lblAnticipo, lblCUIT, lblVencimiento, cmbJur,
                                                      cmbCont, mskCuit, mskAAnio, mskACod, mskFecVenc, lblComprobante})
        w->setEnabled(b);
    // While the header is disabled the button stays usable only when its caption is "&Eliminar";
    // enabling the header restores it through Boton_Ingresar.
    cmdCargar->setEnabled(b || cmdCargar->text().trimmed() == QStringLiteral("&Eliminar"));
    if (b) Boton_Ingresar(cmdCargar);
    help::setHelpFile(b ? kAyudaEncabezado : kAyudaDeclaracion);
}

void frmDeclaraciones::Habilitar_CM03(bool b)
{
    for (QWidget* w : std::initializer_list<QWidget*>{SSPanel1, SSPanel2, txtTotIngPais, txtCoefUni}) w->setEnabled(b);
}

void frmDeclaraciones::Habilitar_Rubro1(bool b)
{
    // Tab 0 is made current before the change, so the Rubro 1 page is the one shown.
    SSTab1->setTab(0);
    for (QWidget* w : std::initializer_list<QWidget*>{SSTab1, txtBase, txtAlicuota, grdRubro1, chkExento, Label10, Label9})
        w->setEnabled(b);
}

void frmDeclaraciones::Habilitar_Caracter(bool b)
{
    fraCaracter->setEnabled(b);
    for (int i = 0; i < 2; ++i) {
        optCaracter->button(i)->setEnabled(b);
        optMotivo->button(i)->setEnabled(b);
    }
}

void frmDeclaraciones::Habilitar_Cierre(bool b)
{
    sspCierre->setEnabled(b);
    optCierre->button(0)->setEnabled(b);
    optCierre->button(1)->setEnabled(b);
}

void frmDeclaraciones::Habilitar_Declaracion()
{
    Habilitar_Botones(true);
    Habilitar_CM03(true);
    Habilitar_Rubro1(true);
    Habilitar_Caracter(true);
    Habilitar_Cierre(true);
    // The previous credit is editable only for a rectificativa: "  " reads as 0 and disables it,
    // "01" reads as 1 and enables it.
    txtCredAnt->setEnabled(mskACod->rawText().trimmed().toInt() > 0);
}

void frmDeclaraciones::Deshabilitar_Declaracion()
{
    // The wait indicator covers the whole run of disabling.
    Mostrar_Espera();
    Habilitar_CM03(false);
    Habilitar_Rubro1(false);
    Habilitar_Caracter(false);
    Habilitar_Cierre(false);
    Habilitar_Botones(false);
    Quitar_Espera();
}

namespace {

// sstCM back to tab 0 with both tabs unavailable.
void cmSinTabs(ui::TabStrip* sst)
{
    // Tab 0 is made available before setTab(0) selects it, and only then are both tabs switched
    // off, so the strip rests on tab 0 with neither available.
    sst->setTabAvailable(0, true);
    sst->setTab(0);
    sst->setTabAvailable(1, false);
    sst->setTabAvailable(0, false);
}

}  // namespace

// Empties the entry boxes and puts 0,00 in the amounts and the totals chain, in that order.
void frmDeclaraciones::Limpiar_Importes()
{
    // The CM03 boxes and the CM04 totals are emptied, while the CM04 amounts and the Rubro 2
    // amounts get 0,00.
    for (ui::MaskedEdit* m : {txtBase, txtAlicuota, txtTotIngPais, txtCoefUni, txtSaldoFavor, txtRetenciones,
                              txtPercepciones, txtIntereses, txt4Suma[0], txt4Suma[1], lbl4Base, txt4Base,
                              lbl4Impuesto, txt4Impuesto})
        m->setText(QString());
    const QString cero = Formato_Numero(0, 2);
    for (ui::MaskedEdit* m : {txtAnticipo04, txtRetYPers04, txtOtros04, txtBonosPNB, txtCompensaPNB, txtOtrosPNB,
                              txtAdicionalOC, txtSaldoOC, txtOtrosOC, txtAdicionalOD, txtRecargosOD, txtOtrosOD,
                              txtCredAnt})
        m->setText(cero);
    // The totals chain gets the same formatted zero as the amounts.
    Limpiar_Totales(cero);
}

// A full reset: besides the amounts it clears the declaration type, the period, the expiry date
// and the inscription number.
void frmDeclaraciones::Limpiar_Todo()
{
    Setear_Ayuda(0);
    optCierre->setSelected(0);
    cmSinTabs(sstCM);
    VarTipoDeclaracion = 0;
    mskAAnio->setText(QStringLiteral("  /    "));
    mskFecVenc->setText(QStringLiteral("  /  /    "));
    lblNumInsc->clear();
    optCaracter->clear();
    optMotivo->clear();
    chkExento->setChecked(false);
    Limpiar_Importes();
}

// A lighter reset that keeps the taxpayer and the period text, but forgets periodoRecordado,
// blanks the code, restores the title and icon, and re-enables the previous credit and chkPaga.
void frmDeclaraciones::Limpiar_Declaracion()
{
    Setear_Ayuda(0);
    Cargar_Imagen(this, QStringLiteral("Declaraciones.ico"));
    setWindowTitle(QStringLiteral("Declaración Jurada"));
    optCierre->setSelected(0);
    cmSinTabs(sstCM);
    mskAAnio->setEnabled(true);
    periodoRecordado.clear();
    mskACod->setText(QStringLiteral("  "));
    mskACod->setEnabled(true);
    mskFecVenc->setText(QStringLiteral("  /  /    "));
    optCaracter->clear();
    optMotivo->clear();
    chkExento->setChecked(false);
    lblJurisdiccion->clear();
    // Only row 0 remains; the import's search of the grid starts at row 1.
    grdRubro1->setRows(1);
    Ini_Grillas();
    Limpiar_Importes();
    txtCredAnt->setEnabled(true);
    chkPaga->setChecked(false);
    chkPaga->setEnabled(true);
    cmdCancelar->setEnabled(false);
    cmdCargar->setEnabled(true);
}

// Type 4 lays out CM04 and any other type CM03; for CM04 the title reads " CM04
// Jurisdicción: " followed by the combo's text.
void frmDeclaraciones::Preparar_Formulario()
{
    Setear_Ayuda(VarTipoDeclaracion);
    const bool cm04 = VarTipoDeclaracion == 4;
    Label9->setText(cm04 ? QStringLiteral("Base Imponible Acumulada") : QStringLiteral("Base Imponible"));
    SSTab1->setTab(0);
    monthly::Mostrar_Tipo(SSTab1, grdRubro1, sstCM, fraCm04, cm04);
    const QString nombre = cm04 ? QStringLiteral(" CM04") : QStringLiteral(" CM03");
    setWindowTitle(nombre + QStringLiteral("              Jurisdicción: ") + cmbJur->text());
    Cargar_Imagen(this, cm04 ? QStringLiteral("cm04ico.ico") : QStringLiteral("cm03ico.ico"));
    // Only CM04 shows the jurisdiction id, taken from the combo's item data.
    if (cm04) lblJurisdiccion->setText(QStringLiteral("  ") + QString::number(jurisdiccion()));
    fraTotal->setVisible(!cm04);
    // Called last so the frames match whichever sstCM tab is current.
    sstCM_Click();
}

void frmDeclaraciones::SSTab1_Click(int)
{
    // On tab 0 only the Rubro 1 frames are enabled; on tab 1 only the Rubro 2 ones are, and the
    // detail tabs are refreshed.
    const bool rubro1 = SSTab1->tab() == 0;
    fraR1->setEnabled(rubro1);
    fraCm04->setEnabled(rubro1);
    fraTotal->setEnabled(rubro1);
    sstDetalles->setEnabled(!rubro1);
    fraR2->setEnabled(!rubro1);
    frmPaga->setEnabled(!rubro1);
    if (!rubro1) sstDetalles_Click();
}

void frmDeclaraciones::sstCM_Click(int)
{
    SSFrame7->setEnabled(sstCM->tab() == 0);
    SSFrame5->setEnabled(sstCM->tab() == 1);
}

void frmDeclaraciones::optCaracter_Click(int index)
{
    // An original clears and locks both reasons; a rectificativa unlocks them and selects "Por
    // Autodeterminación". Any other index changes nothing.
    if (index == 0) {
        optMotivo->clear();
        optMotivo->button(0)->setEnabled(false);
        optMotivo->button(1)->setEnabled(false);
    } else if (index == 1) {
        optMotivo->button(0)->setEnabled(true);
        optMotivo->button(1)->setEnabled(true);
        optMotivo->setSelected(0);
    }
}

void frmDeclaraciones::Form_Activate()
{
    help::setHelpFile(cmbCont->isEnabled() ? kAyudaEncabezado : kAyudaDeclaracion);
}

void frmDeclaraciones::Form_Deactivate()
{
    // Leaving the form always restores the declaration help file.
    help::setHelpFile(kAyudaDeclaracion);
}
