#pragma once
// What the monthly editor and the query screen of advances share: both show one advance with the
// same settlement controls under the same names (frmDeclaraciones and frmConsulta34), so the
// builders of those controls and the steps that fill and total them are written once here, over
// either window.

#include "core/numbers.h"
#include "monthly/totales.h"
#include "platform/db/Database.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"

#include <QFrame>
#include <QString>

namespace monthly {

// Names a control for the window's code and tests.
template <class W>
W* nombrar(W* w, const char* nombre)
{
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// An amount box: a plain box of at most `largo` characters, its text right-aligned.
ui::MaskedEdit* Caja_Importe(QWidget* parent, const char* nombre, int largo = 25);
// A computed amount: a sunken label, right-aligned.
ui::ValueLabel* Etiqueta_Total(QWidget* parent, const char* nombre);

// A stored amount as its box shows it: `nulo` for Null, else the amount with `decimales`.
QString Monto_Guardado(const db::Recordset& r, const char* columna, const QString& nulo = QString(),
                       int decimales = 2);

// The three detail frames' totals (non-bank payments, other credits, other debits) and their
// copies in Rubro 2, then the window's Calcular_Totales.
template <class W>
void Calcular_Detalles(W& w)
{
    const auto v = [](const ui::MaskedEdit* m) { return Valor_Numero(m->text()); };
    w.lblTPNB->setText(Formato_Numero(Suma_Detalle(v(w.txtBonosPNB), v(w.txtCompensaPNB), v(w.txtOtrosPNB)), 2));
    w.lblPagoNoBanc->setText(w.lblTPNB->text());
    w.lblTOC->setText(Formato_Numero(Suma_Detalle(v(w.txtAdicionalOC), v(w.txtSaldoOC), v(w.txtOtrosOC)), 2));
    w.lblOtrosCreditos->setText(w.lblTOC->text());
    w.lblTOD->setText(Formato_Numero(Suma_Detalle(v(w.txtAdicionalOD), v(w.txtRecargosOD), v(w.txtOtrosOD)), 2));
    w.lblTotOtrosDeb->setText(w.lblTOD->text());
    w.Calcular_Totales();
}

// Total Rubro 1 of the kind (the CM04's after its payments on account, else the activities' tax)
// and the subtotals on the side of the balance, then the window's Calcular_MontoPagar.
template <class W>
void Calcular_Subtotales(W& w)
{
    const auto v = [](const QString& t) { return Valor_Numero(t); };
    const auto f = [](const Decimal& d) { return Formato_Numero(d, 2); };
    w.lblTotalRub1->setText(w.VarTipoDeclaracion == 4 ? w.lblARPS->text() : w.lblTotal->text());
    const auto subtotal = [&w, &v] {
        return v(w.lblTotalRub1->text()) - v(w.txtSaldoFavor->text()) - v(w.txtRetenciones->text()) -
               v(w.txtPercepciones->text()) - v(w.lblPagoNoBanc->text()) - v(w.lblOtrosCreditos->text());
    };
    w.lblSubFavorDGR->setText(f(subtotal()));
    w.lblSubFavorCont->setText(f(Decimal()));
    if (v(w.lblSubFavorDGR->text()) < Decimal()) {
        w.lblSubFavorCont->setText(f(subtotal().abs()));
        w.lblSubFavorDGR->setText(f(Decimal()));
    }
    w.Calcular_MontoPagar();
}

// Rubro 2's settlement from Total Rubro 1, the credits, the other debits, the interest and the
// credit carried: the subtotals on both sides, the Rubro 2 total, and what is to pay or in the
// taxpayer's favour.
template <class W>
void Calcular_Totales(W& w)
{
    const auto v = [](const QString& t) { return Valor_Numero(t); };
    const auto f = [](const Decimal& d) { return Formato_Numero(d, 2); };
    const Decimal creditos = v(w.txtSaldoFavor->text()) + v(w.txtRetenciones->text()) +
                             v(w.txtPercepciones->text()) + v(w.lblPagoNoBanc->text()) +
                             v(w.lblOtrosCreditos->text());
    const Decimal saldo = v(w.lblTotalRub1->text()) - creditos;
    const Reparto sub = Repartir(saldo);
    w.lblSubFavorDGR->setText(f(sub.aFavorDGR));
    w.lblSubFavorCont->setText(f(sub.aFavorContribuyente));
    const Decimal rubro2 = (v(w.lblTotOtrosDeb->text()) + v(w.txtIntereses->text())) + saldo;
    w.lblSubRubro2->setText(f(rubro2));
    const Reparto fin = Repartir(rubro2 - v(w.txtCredAnt->text()));
    w.lblMontoPagar->setText(f(fin.aFavorDGR));
    w.lblTotFavCont->setText(f(fin.aFavorContribuyente));
}

// A stored declaration's amounts into the window: the panel of its kind (the CM04 amounts, or the
// CM03 country total and coefficient), the three detail frames (Null shows as the zero amount) and
// the other Rubro 2 amounts (Null shows empty). Each box's recomputation runs as it is written.
template <class W>
void Mostrar_Importes(W& w, const db::Recordset& r, bool cm04)
{
    if (cm04) {
        w.txtAnticipo04->setText(Monto_Guardado(r, "Dec_f_Anticipo04"));
        w.txtRetYPers04->setText(Monto_Guardado(r, "Dec_f_RetYPers04"));
        w.txtOtros04->setText(Monto_Guardado(r, "Dec_f_Otros04"));
        w.txt4Suma[0]->setText(Monto_Guardado(r, "Dec_f_SumaEsta04"));
        w.txt4Suma[1]->setText(Monto_Guardado(r, "Dec_f_SumaTodas04"));
        w.txt4Base->setText(Monto_Guardado(r, "Dec_f_BaseTodas04"));
        w.txt4Impuesto->setText(Monto_Guardado(r, "Dec_f_ImpTodas04"));
        w.lbl4Base->setText(Monto_Guardado(r, "Dec_f_BaseEsta04"));
        w.lbl4Impuesto->setText(Monto_Guardado(r, "Dec_f_ImpEsta04"));
    } else {
        w.txtTotIngPais->setText(Monto_Guardado(r, "Dec_f_TotIngresos"));
        w.txtCoefUni->setText(Monto_Guardado(r, "Dec_f_CoefUnificado", QString(), 4));
    }
    const QString cero = Formato_Numero(0, 2);
    w.txtBonosPNB->setText(Monto_Guardado(r, "Dec_f_BonosPNB", cero));
    w.txtCompensaPNB->setText(Monto_Guardado(r, "Dec_f_CompensaPNB", cero));
    w.txtOtrosPNB->setText(Monto_Guardado(r, "Dec_f_OtrosPNB", cero));
    w.txtAdicionalOC->setText(Monto_Guardado(r, "Dec_f_AdicionalOC", cero));
    w.txtSaldoOC->setText(Monto_Guardado(r, "Dec_f_SaldoOC", cero));
    w.txtOtrosOC->setText(Monto_Guardado(r, "Dec_f_OtrosOC", cero));
    w.txtAdicionalOD->setText(Monto_Guardado(r, "Dec_f_AdicionalOD", cero));
    w.txtRecargosOD->setText(Monto_Guardado(r, "Dec_f_RecargosOD", cero));
    w.txtOtrosOD->setText(Monto_Guardado(r, "Dec_f_OtrosOD", cero));
    w.txtRetenciones->setText(Monto_Guardado(r, "Dec_f_Retensiones"));
    w.txtPercepciones->setText(Monto_Guardado(r, "Dec_f_Persepciones"));
    w.txtSaldoFavor->setText(Monto_Guardado(r, "Dec_f_SaldoFavor"));
    w.txtCredAnt->setText(Monto_Guardado(r, "Dec_f_Creditos"));
    w.txtIntereses->setText(Monto_Guardado(r, "Dec_f_Intereses"));
}

// The layout of a kind: Rubro 1's tab caption and the grid's base heading, the CM03 or CM04 tab
// the only one available, and the CM04 frame shown only for a CM04.
template <class W>
void Mostrar_Tipo(W& w, bool cm04)
{
    w.SSTab1->setTabText(0, cm04 ? QStringLiteral("   Rubro 1 - Base Imponible Acumulada e Impuesto del Mes a &Liquidar   ")
                                 : QStringLiteral("       Rubro 1 - Base Imponible e Impuesto del Mes a &Liquidar       "));
    w.grdRubro1->setTextMatrix(0, 3, cm04 ? QStringLiteral("Base Imponible Acumulada") : QStringLiteral("Base Imponible"));
    w.grdRubro1->setFixedAlignment(3, Qt::AlignCenter);
    const int tab = cm04 ? 1 : 0;
    w.sstCM->setTabAvailable(tab, true);
    w.sstCM->setTab(tab);
    w.sstCM->setTabAvailable(1 - tab, false);
    w.fraCm04->setVisible(cm04);
}

}  // namespace monthly
