// The settlement: the totals chain from Rubro 1 down to "Monto a Pagar" or "Total a Favor del
// Contribuyente", the amounts carried from stored declarations, and the amount boxes. The totals
// live only as the labels' texts: each step reads them with Valor_Numero and writes
// Formato_Numero's texts, and a label given a different text runs the next step at once.

#include "monthly/frmDeclaraciones.h"

#include "core/keyfilter.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/text.h"
#include "monthly/pantalla.h"
#include "monthly/rubro1.h"
#include "monthly/totales.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"

#include <QEvent>

#include <functional>

namespace {

Decimal v(const QString& texto)
{
    return Valor_Numero(texto);
}

QString f(const Decimal& d)
{
    return Formato_Numero(d, 2);
}

}  // namespace

void frmDeclaraciones::Calcular_TotalRubro1()
{
    QStringList impuestos;
    for (int r = 1; r < grdRubro1->rows(); ++r) impuestos << grdRubro1->textMatrix(r, 5);
    const Decimal t = monthly::Suma_Impuestos(impuestos);
    if (VarTipoDeclaracion == 4)
        lblARPS->setText(
            f(monthly::Rubro1_CM04(t, v(txtAnticipo04->text()), v(txtRetYPers04->text()), v(txtOtros04->text()))));
    else
        lblTotal->setText(f(t));
    Calcular_Subtotales();
}

void frmDeclaraciones::Calcular_Subtotales()
{
    monthly::Calcular_Subtotales(*this);
}

void frmDeclaraciones::Calcular_TotalRubro2()
{
    lblSubRubro2->setText(f(monthly::Total_Rubro2(v(lblSubFavorDGR->text()), v(lblSubFavorCont->text()),
                                                  v(lblTotOtrosDeb->text()), v(txtIntereses->text()))));
}

void frmDeclaraciones::Calcular_MontoPagar()
{
    lblTotFavCont->setText(f(Decimal()));
    const Decimal m = v(lblSubRubro2->text()) - v(txtCredAnt->text());
    lblMontoPagar->setText(f(m));
    if (m <= Decimal()) {
        lblTotFavCont->setText(f(m.abs()));
        lblMontoPagar->setText(f(Decimal()));
    }
}

void frmDeclaraciones::Calcular_Detalles()
{
    monthly::Calcular_Detalles(*this);
}

void frmDeclaraciones::Calcular_Totales()
{
    monthly::Calcular_Totales(*this);
}

bool frmDeclaraciones::Calcular_Creditos()
{
    if (mskACod->rawText().trimmed().toInt() <= 0 || VarImportacion) return true;
    try {
        Cargar_CredAnt();
    } catch (const db::Exception&) {
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error en Cálculos"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return false;
    }
    return true;
}

void frmDeclaraciones::Cargar_CredAnt()
{
    const monthly::ClaveDeclaracion c = clave();
    if (const auto creditos = monthly::Creditos_Anteriores(Base(), c.cuit, c.anticipoAnio, c.jurisdiccion, c.tipo))
        txtCredAnt->setText(f(*creditos));
}

void frmDeclaraciones::Cargar_SaldoFavor()
{
    const monthly::ClaveDeclaracion c = clave();
    try {
        if (const auto saldo = monthly::Saldo_Anterior(Base(), c.cuit, c.anticipoAnio, c.jurisdiccion, c.tipo))
            txtSaldoFavor->setText(f(*saldo));
    } catch (const db::Exception&) {
        // The balance stays as it was and the load goes on.
        Mostrar_Error();
    }
}

void frmDeclaraciones::lblPagoNoBanc_Click()
{
    sstDetalles->setTab(0);
    ui::setFocusIfUsable(txtBonosPNB);
}

void frmDeclaraciones::lblOtrosCreditos_Click()
{
    sstDetalles->setTab(1);
    ui::setFocusIfUsable(txtAdicionalOC);
}

void frmDeclaraciones::lblTotOtrosDeb_Click()
{
    sstDetalles->setTab(2);
    ui::setFocusIfUsable(txtAdicionalOD);
}

bool frmDeclaraciones::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == lblPagoNoBanc) lblPagoNoBanc_Click();
        else if (o == lblOtrosCreditos) lblOtrosCreditos_Click();
        else if (o == lblTotOtrosDeb) lblTotOtrosDeb_Click();
    }
    return QWidget::eventFilter(o, e);
}

void frmDeclaraciones::connectAmountBoxes()
{
    // The chain: a label given a different text runs the next step.
    for (ui::ValueLabel* l : {lblTotal, lblARPS, lblPagoNoBanc, lblOtrosCreditos})
        connect(l, &ui::ValueLabel::changed, this, [this] { Calcular_Subtotales(); });
    for (ui::ValueLabel* l : {lblSubFavorDGR, lblSubFavorCont, lblTotOtrosDeb})
        connect(l, &ui::ValueLabel::changed, this, [this] { Calcular_TotalRubro2(); });
    connect(lblSubRubro2, &ui::ValueLabel::changed, this, [this] { Calcular_MontoPagar(); });
    for (ui::ValueLabel* l : {lblPagoNoBanc, lblOtrosCreditos, lblTotOtrosDeb}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }

    // Each box: its key filter (integer digits, decimals, sign), its focus-out form and what it
    // recomputes on every change and after leaving.
    struct Caja {
        ui::MaskedEdit* caja;
        int enteros;
        int decimales;
        bool negativos;
        bool siempre;  // always formatted when left; otherwise a blank box stays blank
        void (frmDeclaraciones::*recalculo)();
    };
    const Caja cajas[] = {
        {txtSaldoFavor, 12, 2, false, false, &frmDeclaraciones::Calcular_Subtotales},
        {txtRetenciones, 11, 2, false, false, &frmDeclaraciones::Calcular_Subtotales},
        {txtPercepciones, 11, 2, false, false, &frmDeclaraciones::Calcular_Subtotales},
        {txtIntereses, 11, 2, false, false, &frmDeclaraciones::Calcular_TotalRubro2},
        {txtCredAnt, 12, 2, false, true, &frmDeclaraciones::Calcular_MontoPagar},
        {txtBonosPNB, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtCompensaPNB, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtOtrosPNB, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtAdicionalOC, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtSaldoOC, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtOtrosOC, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtAdicionalOD, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtRecargosOD, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtOtrosOD, 11, 2, false, true, &frmDeclaraciones::Calcular_Detalles},
        {txtAnticipo04, 12, 2, false, true, &frmDeclaraciones::Calcular_TotalRubro1},
        {txtRetYPers04, 12, 2, false, true, &frmDeclaraciones::Calcular_TotalRubro1},
        {txtOtros04, 12, 2, false, true, &frmDeclaraciones::Calcular_TotalRubro1},
        {txtTotIngPais, 12, 2, true, false, nullptr},
        {txtCoefUni, 1, 4, false, false, nullptr},
        {txt4Suma[0], 12, 2, true, false, nullptr},
        {lbl4Base, 12, 2, true, false, nullptr},
        {lbl4Impuesto, 12, 2, true, false, nullptr},
        {txt4Suma[1], 12, 2, true, false, nullptr},
        {txt4Base, 12, 2, true, false, nullptr},
        {txt4Impuesto, 12, 2, true, false, nullptr},
    };
    for (const Caja& c : cajas) {
        ui::MaskedEdit* caja = c.caja;
        installNumericKeys(caja, c.enteros, c.decimales, c.negativos);
        const auto recalculo = c.recalculo;
        if (recalculo) connect(caja, &ui::MaskedEdit::changed, this, [this, recalculo] { (this->*recalculo)(); });
        connect(caja, &ui::MaskedEdit::gotFocus, this, [caja] {
            caja->setText(QString(caja->text()).remove(QLatin1Char('.')));
            caja->selectAllText();
        });
        const bool siempre = c.siempre;
        const int decimales = c.decimales;
        connect(caja, &ui::MaskedEdit::lostFocus, this, [this, caja, siempre, decimales, recalculo] {
            if (siempre || !caja->text().trimmed().isEmpty()) caja->setText(Formato_Numero(caja->text(), decimales));
            if (recalculo) (this->*recalculo)();
        });
    }

    // The edit row of the grid.
    installNumericKeys(txtAlicuota, 2, 2, false);
    installNumericKeys(txtBase, 11, 2, true);
    connect(txtAlicuota, &ui::MaskedEdit::changed, this, [this] { txtAlicuota_Change(); });
    connect(txtAlicuota, &ui::MaskedEdit::gotFocus, this, [this] { txtAlicuota->selectAllText(); });
    connect(txtAlicuota, &ui::MaskedEdit::lostFocus, this, [this] { txtAlicuota_LostFocus(); });
    connect(txtBase, &ui::MaskedEdit::changed, this, [this] { txtBase_Change(); });
    connect(txtBase, &ui::MaskedEdit::gotFocus, this, [this] { txtBase_GotFocus(); });
    connect(grdRubro1, &ui::FlexGrid::rowColChange, this, [this] { grdRubro1_Seleccion(); });
    connect(grdRubro1, &ui::FlexGrid::click, this, [this] { grdRubro1_Seleccion(); });
}
