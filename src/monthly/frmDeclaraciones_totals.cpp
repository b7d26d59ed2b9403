// The settlement: the declaration on screen settled at once (monthly::liquidar) into its totals
// at every change of an amount, a tax cell or the exempt check; the amounts carried from stored
// declarations; the amount boxes.

#include "monthly/frmDeclaraciones.h"

#include "core/keyfilter.h"
#include "base/numbers.h"
#include "core/session.h"
#include "base/text.h"
#include "monthly/pantalla.h"
#include "monthly/model/liquidacion.h"
#include "monthly/model/rubro1.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"

#include <QEvent>

namespace {

// Amounts are shown with two decimals throughout this file.
QString f(const Decimal& d)
{
    return Formato_Numero(d, 2);
}

}  // namespace

// Settles a declaration built only from the type, the grid and the amount boxes. The key and the
// header are not read, so the totals depend on nothing else. Type 4 selects the CM04 form of the
// display.
void frmDeclaraciones::Calcular_Totales()
{
    monthly::Declaracion d;
    d.clave.tipo = VarTipoDeclaracion;
    d.actividades = monthly::Leer_Grilla(*grdRubro1);
    Leer_Importes(d);
    Mostrar_Liquidacion(monthly::liquidar(d), VarTipoDeclaracion == 4);
}

bool frmDeclaraciones::Calcular_Creditos()
{
    // A number of 0, or text that does not parse (toInt gives 0), is an original, which carries no
    // earlier credits, so it passes without a query.
    if (mskACod->rawText().trimmed().toInt() <= 0) return true;
    try {
        Cargar_CredAnt();
    } catch (const db::Exception&) {
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error en Cálculos"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        // Returns false only after a database failure, once the error has been shown.
        return false;
    }
    return true;
}

void frmDeclaraciones::Cargar_CredAnt()
{
    const monthly::ClaveDeclaracion c = clave();
    // When no earlier credits are found the box keeps its text. Database failures propagate to the
    // caller, where Calcular_Creditos catches them.
    if (const auto creditos = monthly::Creditos_Anteriores(Base(), c.cuit, c.periodo.clave(), c.jurisdiccion, c.tipo))
        txtCredAnt->setText(f(*creditos));
}

void frmDeclaraciones::Cargar_SaldoFavor()
{
    const monthly::ClaveDeclaracion c = clave();
    try {
        if (const auto saldo = monthly::Saldo_Anterior(Base(), c.cuit, c.periodo.clave(), c.jurisdiccion, c.tipo))
            txtSaldoFavor->setText(f(*saldo));
    } catch (const db::Exception&) {
        // The balance stays as it was and the load goes on.
        Mostrar_Error();
    }
}

void frmDeclaraciones::lblPagoNoBanc_Click()
{
    // Each amount label opens the tab of its detail and puts the focus on a box of that tab, if
    // that box can take focus.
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
    // A mouse release on one of the three labels acts as its click. The event is then passed on to
    // the base filter, not consumed.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == lblPagoNoBanc) lblPagoNoBanc_Click();
        else if (o == lblOtrosCreditos) lblOtrosCreditos_Click();
        else if (o == lblTotOtrosDeb) lblTotOtrosDeb_Click();
    }
    return QWidget::eventFilter(o, e);
}

void frmDeclaraciones::connectAmountBoxes()
{
    // The three labels are filtered by this form and show a hand cursor.
    for (ui::ValueLabel* l : {lblPagoNoBanc, lblOtrosCreditos, lblTotOtrosDeb}) {
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }

    // Each box: its key filter (integer digits, decimals, sign), its focus-out form and whether
    // the settlement follows it, on every change and after leaving.
    struct Caja {
        ui::MaskedEdit* caja;
        int enteros;
        int decimales;
        bool negativos;
        bool siempre;  // always formatted when left; otherwise a blank box stays blank
        bool liquida;
    };
    // For example, txtCredAnt takes up to 12 integer digits and 2 decimals, is formatted even when
    // left blank, and resettles the totals. The last eight entries (the country income, the
    // coefficient and the boxes named with 4) never resettle, and all of them except the
    // coefficient accept a minus sign.
    const Caja cajas[] = {
        {txtSaldoFavor, 12, 2, false, false, true},
        {txtRetenciones, 11, 2, false, false, true},
        {txtPercepciones, 11, 2, false, false, true},
        {txtIntereses, 11, 2, false, false, true},
        {txtCredAnt, 12, 2, false, true, true},
        {txtBonosPNB, 11, 2, false, true, true},
        {txtCompensaPNB, 11, 2, false, true, true},
        {txtOtrosPNB, 11, 2, false, true, true},
        {txtAdicionalOC, 11, 2, false, true, true},
        {txtSaldoOC, 11, 2, false, true, true},
        {txtOtrosOC, 11, 2, false, true, true},
        {txtAdicionalOD, 11, 2, false, true, true},
        {txtRecargosOD, 11, 2, false, true, true},
        {txtOtrosOD, 11, 2, false, true, true},
        {txtAnticipo04, 12, 2, false, true, true},
        {txtRetYPers04, 12, 2, false, true, true},
        {txtOtros04, 12, 2, false, true, true},
        {txtTotIngPais, 12, 2, true, false, false},
        {txtCoefUni, 1, 4, false, false, false},
        {txt4Suma[0], 12, 2, true, false, false},
        {lbl4Base, 12, 2, true, false, false},
        {lbl4Impuesto, 12, 2, true, false, false},
        {txt4Suma[1], 12, 2, true, false, false},
        {txt4Base, 12, 2, true, false, false},
        {txt4Impuesto, 12, 2, true, false, false},
    };
    for (const Caja& c : cajas) {
        ui::MaskedEdit* caja = c.caja;
        installNumericKeys(caja, c.enteros, c.decimales, c.negativos);
        const bool liquida = c.liquida;
        // Boxes that settle resettle on every change as well as when they are left.
        if (liquida) connect(caja, &ui::MaskedEdit::changed, this, [this] { Calcular_Totales(); });
        connect(caja, &ui::MaskedEdit::gotFocus, this, [caja] {
            // On entry every '.' is removed from the text so the number can be edited unformatted,
            // and the whole text is selected.
            caja->setText(QString(caja->text()).remove(QLatin1Char('.')));
            caja->selectAllText();
        });
        const bool siempre = c.siempre;
        const int decimales = c.decimales;
        connect(caja, &ui::MaskedEdit::lostFocus, this, [this, caja, siempre, decimales, liquida] {
            // A box with siempre false that is left blank stays blank. Any other text is
            // reformatted with the box's own number of decimals, which is four for the
            // coefficient.
            if (siempre || !caja->text().trimmed().isEmpty()) caja->setText(Formato_Numero(caja->text(), decimales));
            // The totals are resettled after formatting, so they read the formatted value.
            if (liquida) Calcular_Totales();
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
    // Both a row or column change and a click run the selection handler, so a click on the current
    // cell is handled too.
    connect(grdRubro1, &ui::FlexGrid::rowColChange, this, [this] { grdRubro1_Seleccion(); });
    connect(grdRubro1, &ui::FlexGrid::click, this, [this] { grdRubro1_Seleccion(); });
}
