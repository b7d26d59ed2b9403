/*
 * Builds every total in one pass from the declaration's amounts, a blank amount counting zero
 * through `v`; Rubro 1's tax feeds the Rubro 2 balance, which less the credits gives either the
 * amount to pay or the taxpayer's favour, and `Sin_Deposito` and `No_Deposita` read that result.
 */
#include "monthly/model/liquidacion.h"

#include "monthly/model/declaracion.h"

namespace monthly {

namespace {

Decimal v(const Importe& i)
{
    return i.value_or(Decimal());
}

}  // namespace

Liquidacion liquidar(const Declaracion& d)
{
    Liquidacion l;
    for (const FilaRubro1& f : d.actividades)
        if (!f.exento) l.impuestos += v(f.impuesto);
    const Decimal pagosACuenta = (v(d.anticipo04) + v(d.retYPers04)) + v(d.otros04);
    // For CM04, subtotal04 adds back what was subtracted: tax 100 and 30 paid on account give
    // Total Rubro 1 70 and subtotal04 100.
    l.totalRubro1 = d.clave.tipo == 4 ? l.impuestos - pagosACuenta : l.impuestos;
    l.subtotal04 = l.totalRubro1 + pagosACuenta;
    l.pagosNoBancarios = (v(d.bonosPNB) + v(d.compensaPNB)) + v(d.otrosPNB);
    l.otrosCreditos = (v(d.adicionalOC) + v(d.saldoOC)) + v(d.otrosOC);
    l.otrosDebitos = (v(d.adicionalOD) + v(d.recargosOD)) + v(d.otrosOD);

    const Decimal saldo = l.totalRubro1 - v(d.saldoFavor) - v(d.retenciones) - v(d.percepciones) -
                          l.pagosNoBancarios - l.otrosCreditos;
    // Zero counts as owed; only a negative balance moves to the taxpayer's side as its absolute
    // value, while totalRubro2 keeps the signed one.
    if (saldo >= Decimal()) l.subtotalDGR = saldo;
    else l.subtotalContribuyente = saldo.abs();
    l.totalRubro2 = (l.otrosDebitos + v(d.intereses)) + saldo;

    const Decimal monto = l.totalRubro2 - v(d.creditos);
    // A zero result leaves montoPagar at 0, which `Sin_Deposito` counts as nothing to deposit.
    if (monto > Decimal()) l.montoPagar = monto;
    else l.totalFavorContribuyente = monto.abs();
    return l;
}

bool Sin_Deposito(const Liquidacion& l)
{
    return l.montoPagar <= Decimal() || l.totalFavorContribuyente > Decimal();
}

bool No_Deposita(const Declaracion& d)
{
    return d.noDeposita || Sin_Deposito(liquidar(d));
}

}  // namespace monthly
