// One stored declaration on the query screen: its row into the boxes, its activity rows into the
// grid, then the settlement of what is shown into its totals (the editor's own), the reset and the
// detail frames.

#include "monthly/frmConsulta34.h"

#include "core/busy.h"
#include "core/numbers.h"
#include "core/princ.h"
#include "core/session.h"
#include "monthly/consulta34.h"
#include "monthly/pantalla.h"
#include "monthly/liquidacion.h"
#include "monthly/rubro1.h"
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

void frmConsulta34::Cargar_Declaracion(const QString& jurisdiccion, const QString& anticipo,
                                       const QString& rectificativa, const QString& tipo)
{
    std::optional<db::Recordset> leida;
    try {
        leida = monthly::Leer_DeclaracionConsulta(Base(), cuit().toLongLong(), anticipo.toInt(), jurisdiccion.toInt(),
                                                  tipo.toInt(), rectificativa.toInt());
    } catch (const db::Exception&) {
        Mostrar_Error();
        return;
    }
    if (!leida) return;
    const db::Recordset& r = *leida;
    const bool cm04 = tipo.toInt() == 4;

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

    // The character of the presentation.
    const qint64 caracter = r.isNull(QStringLiteral("Dec_i_Caracter")) ? 0 : r.integer(QStringLiteral("Dec_i_Caracter"));
    if (caracter == 21 || caracter == 22) {
        optCaracter->button(0)->setEnabled(false);
        optCaracter->button(1)->setEnabled(true);
        optCaracter->setSelected(1);
        const int motivo = caracter == 21 ? 0 : 1;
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
    monthly::Mostrar_Importes(*this, r, cm04);

    Cargar_ActDec(jurisdiccion, anticipo, tipo, rectificativa);

    // "No deposita Importe": only an amount to pay leaves the choice stored with the declaration.
    if (Valor_Numero(lblMontoPagar->text()) > Decimal()) {
        chkPaga->setEnabled(true);
        chkPaga->setChecked(r.integer(QStringLiteral("Dec_i_Pago")) == 0);
    } else {
        chkPaga->setChecked(true);
        chkPaga->setEnabled(false);
    }
}

void frmConsulta34::Cargar_ActDec(const QString& jurisdiccion, const QString& anticipo, const QString& tipo,
                                  const QString& rectificativa)
{
    Mostrar_Espera();
    QList<monthly::FilaGuardada> filas;
    bool fallo = false;
    try {
        filas = monthly::Actividades_Guardadas(Base(), cuit().toLongLong(), anticipo.toInt(), jurisdiccion.toInt(),
                                               tipo.toInt(), rectificativa.toInt());
    } catch (const db::Exception&) {
        fallo = true;
    }
    if (fallo || filas.isEmpty()) {
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error al cargar datos del contribuyente (Cargar_ActDec)"), ui::Buttons::Ok,
                   ui::Icon::None);
        if (fallo) Mostrar_Error();
        // No stale rows or totals of the previous declaration beside this one's amounts.
        Ini_Grillas();
        Calcular_Totales();
        return;
    }
    grdRubro1->setRows(1);
    for (const monthly::FilaGuardada& fila : filas) {
        const int n = grdRubro1->rows();
        grdRubro1->setRows(n + 1);
        grdRubro1->setTextMatrix(n, 0, fila.celdas.articulo);
        grdRubro1->setTextMatrix(n, 1, fila.celdas.codigo);
        grdRubro1->setTextMatrix(n, 2, fila.celdas.descripcion);
        grdRubro1->setTextMatrix(n, 3, fila.base);
        grdRubro1->setTextMatrix(n, 4, fila.alicuota);
        grdRubro1->setTextMatrix(n, 5, fila.impuesto);
    }
    Calcular_Totales();
    Quitar_Espera();
}

void frmConsulta34::Calcular_Totales()
{
    monthly::Declaracion d;
    d.clave.tipo = VarTipoDeclaracion;
    d.actividades = monthly::Leer_Grilla(*this);
    monthly::Leer_Importes(*this, d);
    monthly::Mostrar_Liquidacion(*this, monthly::liquidar(d), VarTipoDeclaracion == 4);
}

void frmConsulta34::Limpiar_Pantalla()
{
    help::setContext(this, 4500);
    Cargar_Imagen(this, QStringLiteral("consultas4.ico"));
    cmdImprimir->setEnabled(false);
    VarTipoDeclaracion = 0;
    lblFecVenc->setText(QStringLiteral("  /  /    "));
    lblNumInsc->setText(QString());
    lblTotal->setText(QString());
    for (ui::MaskedEdit* m : {txtTotIngPais, txtCoefUni, txtAnticipo04, txtRetYPers04, txtOtros04}) m->setText(QString());
    lblARPS->setText(QString());
    for (ui::MaskedEdit* m : {txt4Suma[0], txt4Suma[1]}) m->setText(QString());
    lbl4Base->setText(QString());
    txt4Base->setText(QString());
    lbl4Impuesto->setText(QString());
    txt4Impuesto->setText(QString());
    optCaracter->clear();
    optMotivo->clear();
    const QList<QWidget*> orden = {txtBonosPNB,     txtCompensaPNB, txtOtrosPNB,      lblTPNB,        txtAdicionalOC,
                                   txtSaldoOC,      txtOtrosOC,     lblTOC,           txtAdicionalOD, txtRecargosOD,
                                   txtOtrosOD,      lblTOD,         txtSaldoFavor,    txtRetenciones, txtPercepciones,
                                   lblPagoNoBanc,   lblSubFavorDGR, lblOtrosCreditos, lblSubFavorCont, lblTotOtrosDeb,
                                   txtIntereses,    txtCredAnt,     lblMontoPagar,    lblTotFavCont,  lblTotalRub1,
                                   lblSubRubro2};
    for (QWidget* w : orden) {
        if (auto* m = qobject_cast<ui::MaskedEdit*>(w)) m->setText(QString());
        else if (auto* l = qobject_cast<ui::ValueLabel*>(w)) l->setText(QString());
    }
    chkPaga->setChecked(false);
    Ini_Grillas();
}

void frmConsulta34::sstDetalles_Click(int)
{
    const int t = sstDetalles->tab();
    fraDetallePNB->setEnabled(t == 0);
    fraDetalleOC->setEnabled(t == 1);
    fraDetalleOD->setEnabled(t == 2);
}
