// The settlement of a monthly declaration, without any window: every total from the amounts, as
// tables of amounts in and shown totals out.

#include "monthly/model/declaracion.h"
#include "monthly/model/liquidacion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using monthly::Declaracion;
using monthly::FilaRubro1;
using monthly::Importe;

// Reads an amount as the windows type it: dot thousands separators and comma decimals.
Importe m(const char* texto)
{
    return monthly::Importe_DeTexto(QString::fromUtf8(texto));
}

// A row taxed `impuesto` ("" blank); "Exento" marks it exempt.
FilaRubro1 fila(const char* impuesto)
{
    FilaRubro1 f;
    // Every row has the same base, so only its tax or its exempt mark changes the totals.
    f.base = m("1.000,00");
    if (QByteArray(impuesto) == "Exento") f.exento = true;
    else f.impuesto = m(impuesto);
    return f;
}

// Every total as the windows show it: Total Rubro 1, the three detail totals, the two
// subtotals, Total Rubro 2, Monto a Pagar, Total a Favor del Contribuyente.
QStringList totales(const monthly::Liquidacion& l)
{
    QStringList t;
    for (const Decimal& d : {l.totalRubro1, l.pagosNoBancarios, l.otrosCreditos, l.otrosDebitos, l.subtotalDGR,
                             l.subtotalContribuyente, l.totalRubro2, l.montoPagar, l.totalFavorContribuyente})
        t << Formatear_Numero(d, 2).texto;
    return t;
}

// One settlement case: the amounts a declaration is given, and the nine totals expected in the
// order totales() lists them.
struct Caso {
    const char* nombre;
    std::function<void(Declaracion&)> montos;
    QStringList esperado;  // as totales()
};

TEST(Liquidacion, TotalsFromTheAmounts)
{
    // A CM04 taxed 80,00 that paid 105,00 on account.
    const auto cm04 = [](Declaracion& d) {
        // The payments on account total 50 + 30 + 25 = 105. That is more than the tax of 80, so
        // Total Rubro 1 comes out at -25.
        d.clave.tipo = 4;
        d.actividades = {fila("80,00")};
        d.anticipo04 = m("50,00");
        d.retYPers04 = m("30,00");
        d.otros04 = m("25,00");
    };
    const std::vector<Caso> casos = {
        {"nothing typed",
         [](Declaracion&) {},
         {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}},
        {"a CM03's tax: blank and exempt rows add nothing",
         [](Declaracion& d) { d.actividades = {fila("100,00"), fila("Exento"), fila("")}; },
         {"100,00", "0,00", "0,00", "0,00", "100,00", "0,00", "100,00", "100,00", "0,00"}},
        {"a balance in favour larger than the tax",
         [](Declaracion& d) {
             // The 150 balance covers the 100 tax, leaving 50 for the taxpayer. Total Rubro 2 =
             // -50 + 20 other debits + 10 interest = -20, so nothing is to pay and 20 is in the
             // taxpayer's favour.
             d.actividades = {fila("100,00")};
             d.saldoFavor = m("150,00");
             d.adicionalOD = m("20,00");
             d.intereses = m("10,00");
         },
         {"100,00", "0,00", "0,00", "20,00", "0,00", "50,00", "-20,00", "0,00", "20,00"}},
        {"down to the amount to pay",
         [](Declaracion& d) {
             // Subtotal DGR = 1500 - 200 - 100 - 50 - 25 - 25 = 1100. Total Rubro 2 = 1100 + 12,50
             // + 7,50 = 1120, and after the 120 of credits 1000 is left to pay.
             d.actividades = {fila("1.500,00")};
             d.saldoFavor = m("200,00");
             d.retenciones = m("100,00");
             d.percepciones = m("50,00");
             d.bonosPNB = m("25,00");
             d.adicionalOC = m("25,00");
             d.recargosOD = m("12,50");
             d.intereses = m("7,50");
             d.creditos = m("120,00");
         },
         {"1.500,00", "25,00", "25,00", "12,50", "1.100,00", "0,00", "1.120,00", "1.000,00", "0,00"}},
        {"Total Rubro 2 equal to the credits of this advance",
         [](Declaracion& d) {
             d.actividades = {fila("1.500,00")};
             // Credits equal to Total Rubro 2 leave exactly 0,00 to pay, and nothing in the
             // taxpayer's favour.
             d.creditos = m("1.500,00");
         },
         {"1.500,00", "0,00", "0,00", "0,00", "1.500,00", "0,00", "1.500,00", "0,00", "0,00"}},
        {"the three boxes of each detail",
         [](Declaracion& d) {
             // Each detail total is its three boxes added up: 17,50, 6,00 and 100,11. Total Rubro
             // 2 = 100,11 - (17,50 + 6,00) = 76,61.
             d.bonosPNB = m("10,00");
             d.compensaPNB = m("5,00");
             d.otrosPNB = m("2,50");
             d.adicionalOC = m("1,00");
             d.saldoOC = m("2,00");
             d.otrosOC = m("3,00");
             d.adicionalOD = m("100,00");
             d.recargosOD = m("0,01");
             d.otrosOD = m("0,10");
         },
         {"0,00", "17,50", "6,00", "100,11", "0,00", "23,50", "76,61", "76,61", "0,00"}},
        {"a CM04 whose payments on account exceed its tax", cm04,
         {"-25,00", "0,00", "0,00", "0,00", "0,00", "25,00", "-25,00", "0,00", "25,00"}},
        {"the same CM04 with withholdings",
         [&](Declaracion& d) {
             cm04(d);
             // The 5,00 of withholdings raises the taxpayer's subtotal from 25 to 30, and the
             // balance in favour with it.
             d.retenciones = m("5,00");
         },
         {"-25,00", "0,00", "0,00", "0,00", "0,00", "30,00", "-30,00", "0,00", "30,00"}},
        {"a CM03 does not take the CM04's payments on account",
         [](Declaracion& d) {
             d.actividades = {fila("80,00")};
             // A CM03 leaves anticipo04 out of its totals, so the full 80,00 is still to pay.
             d.anticipo04 = m("50,00");
         },
         {"80,00", "0,00", "0,00", "0,00", "80,00", "0,00", "80,00", "80,00", "0,00"}},
        {"the largest amounts the boxes hold",
         [](Declaracion& d) {
             d.clave.tipo = 4;
             d.actividades = QList<FilaRubro1>(10, fila("99.999.999.999,99"));
             d.intereses = m("99.999.999.999,99");
         },
         {"999.999.999.999,90", "0,00", "0,00", "0,00", "999.999.999.999,90", "0,00", "1.099.999.999.999,89",
          "1.099.999.999.999,89", "0,00"}},
    };
    for (const Caso& c : casos) {
        Declaracion d;
        // Each case starts from an empty CM03; the CM04 cases set the type again themselves.
        d.clave.tipo = 3;
        c.montos(d);
        EXPECT_EQ(totales(monthly::liquidar(d)), c.esperado) << c.nombre;
    }
}

TEST(Liquidacion, TheCm04SubtotalAndWhatIsDeposited)
{
    Declaracion d;
    d.clave.tipo = 4;
    d.actividades = {fila("640,00")};
    d.anticipo04 = m("100,00");
    d.retYPers04 = m("40,00");
    d.otros04 = m("20,00");
    // The 640 tax less the 160 paid on account gives Total Rubro 1 = 480. subtotal04 and impuestos
    // both keep the tax before those payments.
    monthly::Liquidacion l = monthly::liquidar(d);
    EXPECT_EQ(Formatear_Numero(l.totalRubro1, 2).texto, "480,00");
    EXPECT_EQ(Formatear_Numero(l.subtotal04, 2).texto, "640,00");
    EXPECT_EQ(Formatear_Numero(l.impuestos, 2).texto, "640,00");
    EXPECT_FALSE(monthly::Sin_Deposito(l));

    // Nothing to pay, or a balance in favour: nothing is deposited.
    d.creditos = m("480,00");
    EXPECT_TRUE(monthly::Sin_Deposito(monthly::liquidar(d)));
    // Credits of 500 exceed the 480 by 20, which turns into a balance in favour; nothing is
    // deposited in that case either.
    d.creditos = m("500,00");
    l = monthly::liquidar(d);
    EXPECT_EQ(Formatear_Numero(l.totalFavorContribuyente, 2).texto, "20,00");
    EXPECT_TRUE(monthly::Sin_Deposito(l));
}

}  // namespace
