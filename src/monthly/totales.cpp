/*
 * Decimal arithmetic of the settlement: the sum of the activities' tax, the Rubro 1 and Rubro 2
 * totals, and a balance split into its two sides.
 */
#include "monthly/totales.h"

namespace monthly {

Decimal Suma_Impuestos(const QStringList& celdas)
{
    Decimal t;
    for (const QString& c : celdas) t += Valor_Numero(c);
    return t;
}

Decimal Rubro1_CM04(const Decimal& impuestos, const Decimal& anticipos, const Decimal& retYPers, const Decimal& otros)
{
    return impuestos - ((anticipos + retYPers) + otros);
}

Reparto Repartir(const Decimal& saldo)
{
    // Zero counts as owed; Repartir(-150) gives {0, 150}.
    if (saldo >= Decimal()) return {saldo, Decimal()};
    return {Decimal(), saldo.abs()};
}

Decimal Total_Rubro2(const Decimal& favorDGR, const Decimal& favorCont, const Decimal& otrosDebitos,
                     const Decimal& intereses)
{
    // favorDGR 100, debits 20 and interest 5 give 125; favorDGR 0 with favorCont 30 gives 20 + 5 -
    // 30 = -5.
    return favorDGR > Decimal() ? (favorDGR + otrosDebitos) + intereses : (otrosDebitos + intereses) - favorCont;
}

Decimal Suma_Detalle(const Decimal& a, const Decimal& b, const Decimal& c)
{
    return (a + b) + c;
}

}  // namespace monthly
