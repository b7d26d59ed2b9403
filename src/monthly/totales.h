#pragma once
// The settlement's arithmetic shared by the editor's totals chain and the query screen: each
// window reads its shown texts, calls these and writes Formato_Numero's texts; only the wiring of
// the recomputations differs between the two.

#include "core/numbers.h"

#include <QStringList>

namespace monthly {

// The sum of the activities' tax cells (empty, "Exento" or any other text that is no number
// counts 0).
Decimal Suma_Impuestos(const QStringList& celdas);

// Total Rubro 1 of a CM04: the activities' tax less what was paid on account.
Decimal Rubro1_CM04(const Decimal& impuestos, const Decimal& anticipos, const Decimal& retYPers, const Decimal& otros);

// A balance split into its two sides: what the taxpayer owes (at 0 or above) or what is in the
// taxpayer's favour (below 0, as a positive amount).
struct Reparto {
    Decimal aFavorDGR;
    Decimal aFavorContribuyente;
};
Reparto Repartir(const Decimal& saldo);

// Total Rubro 2 from the subtotals: the debt plus other debits and interest, or those less the
// amount in the taxpayer's favour.
Decimal Total_Rubro2(const Decimal& favorDGR, const Decimal& favorCont, const Decimal& otrosDebitos,
                     const Decimal& intereses);

// The sum of a detail frame's three amounts.
Decimal Suma_Detalle(const Decimal& a, const Decimal& b, const Decimal& c);

}  // namespace monthly
