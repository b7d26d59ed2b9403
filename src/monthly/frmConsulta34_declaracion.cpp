// One stored declaration on the query screen: the document into the options, the boxes and the
// grid, then the settlement of what is shown into its totals (the editor's own), and the reset.

#include "monthly/frmConsulta34.h"

#include "core/busy.h"
#include "base/numbers.h"
#include "core/princ.h"
#include "core/session.h"
#include "monthly/model/consulta34.h"
#include "monthly/pantalla.h"
#include "monthly/model/liquidacion.h"
#include "monthly/model/rubro1.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void frmConsulta34::Mostrar_Declaracion(const monthly::Declaracion& d)
{
    const bool cm04 = d.clave.tipo == 4;

    // The lower tab strip for the kind.
    if (!cm04) {
        sstCM->setTabAvailable(0, true);
        sstCM->setTabAvailable(1, false);
        sstCM->setTab(0);
        fraCm04->setVisible(false);
        sstCM_Click();
        fraTotal->setVisible(true);
    } else {
        sstCM->setTabAvailable(0, false);
        sstCM->setTabAvailable(1, true);
        sstCM->setTab(1);
        fraCm04->setVisible(true);
        fraTotal->setVisible(false);
        sstCM_Click();
    }

    // The character of the presentation: only the chosen options are usable.
    if (d.caracter == monthly::Caracter::Rectificativa) {
        optCaracter->button(0)->setEnabled(false);
        optCaracter->button(1)->setEnabled(true);
        optCaracter->setSelected(1);
        const int motivo = d.motivo == monthly::Motivo::Autodeterminacion ? 0 : 1;
        optMotivo->button(motivo)->setEnabled(true);
        optMotivo->button(1 - motivo)->setEnabled(false);
        optMotivo->setSelected(motivo);
    } else {
        optCaracter->button(0)->setEnabled(true);
        optCaracter->setSelected(0);
        optCaracter->button(1)->setEnabled(false);
        optMotivo->clear();
        optMotivo->button(0)->setEnabled(false);
        optMotivo->button(1)->setEnabled(false);
    }

    // The block of the kind, the details, the other Rubro 2 amounts (their recomputations run).
    Mostrar_Importes(d, cm04);

    // The activity rows (an empty grid for none: no stale rows of the previous declaration), then
    // the settlement of what is shown.
    Mostrar_Espera();
    if (d.actividades.isEmpty()) {
        Ini_Grillas();
    } else {
        grdRubro1->setRows(1);
        for (const monthly::FilaRubro1& fila : d.actividades) {
            const int n = grdRubro1->rows();
            grdRubro1->setRows(n + 1);
            const QStringList celdas = monthly::Celdas_DeFila(fila);
            for (int c = 0; c < 6; ++c) grdRubro1->setTextMatrix(n, c, celdas[c]);
        }
    }
    Calcular_Totales();
    Quitar_Espera();

    // "No deposita Importe": only an amount to pay leaves the choice stored with the declaration.
    if (Liquidacion_Mostrada().montoPagar > Decimal()) {
        chkPaga->setEnabled(true);
        chkPaga->setChecked(d.noDeposita);
    } else {
        chkPaga->setChecked(true);
        chkPaga->setEnabled(false);
    }
}

void frmConsulta34::Calcular_Totales()
{
    monthly::Declaracion d;
    d.clave.tipo = VarTipoDeclaracion;
    d.actividades = monthly::Leer_Grilla(*grdRubro1);
    Leer_Importes(d);
    Mostrar_Liquidacion(monthly::liquidar(d), VarTipoDeclaracion == 4);
}

void frmConsulta34::Limpiar_Pantalla()
{
    help::setContext(this, 4500);
    Cargar_Imagen(this, QStringLiteral("consultas4.ico"));
    cmdImprimir->setEnabled(false);
    VarTipoDeclaracion = 0;
    lblFecVenc->setText(QStringLiteral("  /  /    "));
    lblNumInsc->setText(QString());
    for (ui::MaskedEdit* m : {txtTotIngPais, txtCoefUni, txtAnticipo04, txtRetYPers04, txtOtros04}) m->setText(QString());
    for (ui::MaskedEdit* m : {txt4Suma[0], txt4Suma[1]}) m->setText(QString());
    lbl4Base->setText(QString());
    txt4Base->setText(QString());
    lbl4Impuesto->setText(QString());
    txt4Impuesto->setText(QString());
    optCaracter->clear();
    optMotivo->clear();
    for (ui::MaskedEdit* m : {txtBonosPNB, txtCompensaPNB, txtOtrosPNB, txtAdicionalOC, txtSaldoOC, txtOtrosOC,
                              txtAdicionalOD, txtRecargosOD, txtOtrosOD, txtSaldoFavor, txtRetenciones,
                              txtPercepciones, txtIntereses, txtCredAnt})
        m->setText(QString());
    Limpiar_Totales(QString());
    lblTotalRub1->setText(QString());
    chkPaga->setChecked(false);
    Ini_Grillas();
}
