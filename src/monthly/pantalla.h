#pragma once
// What the monthly editor and the query screen of advances share: both show one advance with the
// same settlement controls under the same names (frmDeclaraciones and frmConsulta34), so the
// builders of those controls, the reading of the declaration from them and the showing of its
// settlement are written once here, over either window.

#include "core/numbers.h"
#include "monthly/declaracion.h"
#include "monthly/liquidacion.h"
#include "platform/db/Database.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"

#include <QFrame>
#include <QString>
#include <QStringList>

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

// The declaration's Rubro 1 rows from the grid's data rows.
template <class W>
QList<FilaRubro1> Leer_Grilla(const W& w)
{
    QList<FilaRubro1> filas;
    for (int r = 1; r < w.grdRubro1->rows(); ++r) {
        QStringList celdas;
        for (int c = 0; c < 6; ++c) celdas << w.grdRubro1->textMatrix(r, c);
        filas.append(Fila_DeCeldas(celdas));
    }
    return filas;
}

// The declaration's amounts from the window's boxes (a blank box gives an empty Importe).
template <class W>
void Leer_Importes(const W& w, Declaracion& d)
{
    const auto i = [](const ui::MaskedEdit* m) { return Importe_DeTexto(m->text()); };
    d.anticipo04 = i(w.txtAnticipo04);
    d.retYPers04 = i(w.txtRetYPers04);
    d.otros04 = i(w.txtOtros04);
    d.saldoFavor = i(w.txtSaldoFavor);
    d.retenciones = i(w.txtRetenciones);
    d.percepciones = i(w.txtPercepciones);
    d.intereses = i(w.txtIntereses);
    d.creditos = i(w.txtCredAnt);
    d.bonosPNB = i(w.txtBonosPNB);
    d.compensaPNB = i(w.txtCompensaPNB);
    d.otrosPNB = i(w.txtOtrosPNB);
    d.adicionalOC = i(w.txtAdicionalOC);
    d.saldoOC = i(w.txtSaldoOC);
    d.otrosOC = i(w.txtOtrosOC);
    d.adicionalOD = i(w.txtAdicionalOD);
    d.recargosOD = i(w.txtRecargosOD);
    d.otrosOD = i(w.txtOtrosOD);
    d.totIngPais = i(w.txtTotIngPais);
    d.coefUnificado = i(w.txtCoefUni);
    d.sumaEsta04 = i(w.txt4Suma[0]);
    d.baseEsta04 = i(w.lbl4Base);
    d.impEsta04 = i(w.lbl4Impuesto);
    d.sumaTodas04 = i(w.txt4Suma[1]);
    d.baseTodas04 = i(w.txt4Base);
    d.impTodas04 = i(w.txt4Impuesto);
}

// The settlement into the window's totals: Total Rubro 1 into the label of the kind (the CM04's
// after its payments on account, or the CM03's) and its copy in Rubro 2, the three detail
// totals with their copies, the subtotals, Total Rubro 2 and the final amounts.
template <class W>
void Mostrar_Liquidacion(W& w, const Liquidacion& l, bool cm04)
{
    const auto f = [](const Decimal& d) { return Formato_Numero(d, 2); };
    (cm04 ? w.lblARPS : w.lblTotal)->setText(f(l.totalRubro1));
    w.lblTotalRub1->setText(f(l.totalRubro1));
    w.lblTPNB->setText(f(l.pagosNoBancarios));
    w.lblPagoNoBanc->setText(w.lblTPNB->text());
    w.lblTOC->setText(f(l.otrosCreditos));
    w.lblOtrosCreditos->setText(w.lblTOC->text());
    w.lblTOD->setText(f(l.otrosDebitos));
    w.lblTotOtrosDeb->setText(w.lblTOD->text());
    w.lblSubFavorDGR->setText(f(l.subtotalDGR));
    w.lblSubFavorCont->setText(f(l.subtotalContribuyente));
    w.lblSubRubro2->setText(f(l.totalRubro2));
    w.lblMontoPagar->setText(f(l.montoPagar));
    w.lblTotFavCont->setText(f(l.totalFavorContribuyente));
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
