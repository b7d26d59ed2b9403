// The settlement panel both monthly windows share, on a bare page: the amounts it reads into the
// document, the settlement it shows in every total, what it says it shows after a reset, and a
// stored declaration's amounts shown through the document.

#include "core/controls.h"
#include "monthly/model/liquidacion.h"
#include "monthly/panel_liquidacion.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/ValueLabel.h"
#include "support/fixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using monthly::PanelLiquidacion;

struct Panel : PanelLiquidacion {
    explicit Panel(Vista v) : PanelLiquidacion(v)
    {
        Armar_Rubro1(&pagina);
        Armar_Rubro2(&rubro2);
        Armar_Paneles(&cm03, &cm04);
    }
    QWidget pagina, rubro2, cm03, cm04;
};

// The totals in the order the Rubro 2 column shows them, after the two Rubro 1 totals.
QStringList totales(const Panel& p)
{
    QStringList t;
    for (const ui::ValueLabel* l : {p.lblTotal, p.lblARPS, p.lblTotalRub1, p.lblPagoNoBanc, p.lblOtrosCreditos,
                                    p.lblSubFavorDGR, p.lblSubFavorCont, p.lblTotOtrosDeb, p.lblSubRubro2,
                                    p.lblMontoPagar, p.lblTotFavCont, p.lblTPNB, p.lblTOC, p.lblTOD})
        t << l->text();
    return t;
}

TEST(PanelLiquidacionTest, TheSettlementOfTheBoxesInEveryTotalOfEitherKindAndFace)
{
    struct Caso {
        PanelLiquidacion::Vista vista;
        bool cm04;
        QStringList esperado;
    };
    // A CM03 owing 100,00 with 30,00 withheld, 5,00 of non-bank payments, 2,00 of other credits
    // and 10,00 of other debits: DGR 63,00, Rubro 2 73,00, 3,00 of this advance's credits, 70,00
    // to pay. The CM04 pays 40,00 on account of the same tax.
    const QStringList cm03 = {"100,00", "", "100,00", "5,00", "2,00", "63,00", "0,00", "10,00", "73,00", "70,00",
                              "0,00", "5,00", "2,00", "10,00"};
    const QStringList cm04 = {"", "60,00", "60,00", "5,00", "2,00", "23,00", "0,00", "10,00", "33,00", "30,00",
                              "0,00", "5,00", "2,00", "10,00"};
    for (const Caso& c : {Caso{PanelLiquidacion::Vista::Editor, false, cm03}, Caso{PanelLiquidacion::Vista::Consulta, false, cm03},
                          Caso{PanelLiquidacion::Vista::Editor, true, cm04}, Caso{PanelLiquidacion::Vista::Consulta, true, cm04}}) {
        Panel p(c.vista);
        p.txtRetenciones->setText(QStringLiteral("30,00"));
        p.txtBonosPNB->setText(QStringLiteral("5,00"));
        p.txtSaldoOC->setText(QStringLiteral("2,00"));
        p.txtRecargosOD->setText(QStringLiteral("10,00"));
        p.txtCredAnt->setText(QStringLiteral("3,00"));
        if (c.cm04) p.txtAnticipo04->setText(QStringLiteral("40,00"));
        monthly::Declaracion d;
        d.clave.tipo = c.cm04 ? 4 : 3;
        monthly::FilaRubro1 fila;
        fila.impuesto = Decimal(100);
        d.actividades = {fila};
        p.Leer_Importes(d);
        p.Mostrar_Liquidacion(monthly::liquidar(d), c.cm04);
        EXPECT_EQ(totales(p), c.esperado) << c.cm04 << int(c.vista);
        EXPECT_EQ(Formato_Numero(p.Liquidacion_Mostrada().montoPagar, 2), c.esperado[9]);
    }
}

TEST(PanelLiquidacionTest, AResetShowsItsTextAndASettlementOfNothing)
{
    Panel p(PanelLiquidacion::Vista::Consulta);
    monthly::Declaracion d;
    d.clave.tipo = 3;
    monthly::FilaRubro1 fila;
    fila.impuesto = Decimal(100);
    d.actividades = {fila};
    p.Mostrar_Liquidacion(monthly::liquidar(d), false);
    ASSERT_EQ(p.lblMontoPagar->text(), QStringLiteral("100,00"));

    p.Limpiar_Totales(QString());
    QStringList esperado(14, QString());
    esperado[2] = QStringLiteral("100,00");  // Rubro 2's copy of Total Rubro 1 is the window's to clear
    EXPECT_EQ(totales(p), esperado);
    EXPECT_EQ(p.Liquidacion_Mostrada().montoPagar, Decimal());
    EXPECT_EQ(p.Liquidacion_Mostrada().totalRubro1, Decimal());
}

class StoredAmountsTest : public testsupport::ProgramFolderTest {};

// A stored row as the panel shows it: a blank detail shows the zero amount, any other blank
// amount shows blank, the coefficient its four decimals; only the kind's own panel is written.
TEST_F(StoredAmountsTest, AStoredRowShowsThroughTheDocument)
{
    const db::Recordset r = base().query(QStringLiteral(
        "select 1234.5 as Dec_f_SaldoFavor, null as Dec_f_Retensiones, 0.1 as Dec_f_Persepciones, "
        "null as Dec_f_Intereses, 7 as Dec_f_Creditos, null as Dec_f_BonosPNB, 2.25 as Dec_f_CompensaPNB, "
        "null as Dec_f_OtrosPNB, null as Dec_f_AdicionalOC, null as Dec_f_SaldoOC, null as Dec_f_OtrosOC, "
        "999999999.99 as Dec_f_AdicionalOD, null as Dec_f_RecargosOD, null as Dec_f_OtrosOD, "
        "150000 as Dec_f_TotIngresos, 0.1234 as Dec_f_CoefUnificado, 40 as Dec_f_Anticipo04, "
        "null as Dec_f_RetYPers04, null as Dec_f_Otros04, -5.5 as Dec_f_SumaEsta04, null as Dec_f_SumaTodas04, "
        "null as Dec_f_BaseTodas04, null as Dec_f_ImpTodas04, null as Dec_f_BaseEsta04, null as Dec_f_ImpEsta04"));
    monthly::Declaracion d;
    monthly::Importes_Guardados(r, d);
    for (bool cm04 : {false, true}) {
        Panel p(PanelLiquidacion::Vista::Editor);
        p.Mostrar_Importes(d, cm04);
        QStringList rubro2;
        for (const ui::MaskedEdit* m : {p.txtSaldoFavor, p.txtRetenciones, p.txtPercepciones, p.txtIntereses,
                                        p.txtCredAnt, p.txtBonosPNB, p.txtCompensaPNB, p.txtOtrosPNB,
                                        p.txtAdicionalOC, p.txtAdicionalOD, p.txtRecargosOD})
            rubro2 << m->text();
        EXPECT_EQ(rubro2, QStringList({"1.234,50", "", "0,10", "", "7,00", "0,00", "2,25", "0,00", "0,00",
                                       "999.999.999,99", "0,00"}));
        QStringList paneles;
        for (const ui::MaskedEdit* m : {p.txtTotIngPais, p.txtCoefUni, p.txtAnticipo04, p.txtRetYPers04,
                                        p.txt4Suma[0], p.txt4Suma[1]})
            paneles << m->text();
        EXPECT_EQ(paneles, cm04 ? QStringList({"", "", "40,00", "", "-5,50", ""})
                                : QStringList({"150.000,00", "0,1234", "", "", "", ""}))
            << cm04;
    }
}

}  // namespace
