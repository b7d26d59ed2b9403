// The settlement panel both monthly windows share, on a bare page: the amounts it reads into the
// document, the settlement it shows in every total, and what it says it shows after a reset.

#include "monthly/liquidacion.h"
#include "monthly/panel_liquidacion.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/ValueLabel.h"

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

}  // namespace
