#pragma once
// The settlement of a monthly declaration: every total the editor and the query screen show, from
// the Rubro 1 tax down to "Monto a Pagar" or "Total a Favor del Contribuyente", computed at once
// from the document's amounts (a blank box counts 0). Every amount has two decimals at most, so
// the totals are exact; the boxes' digit limits keep them within the 13 integer digits an amount
// text holds.

#include "base/numbers.h"

namespace monthly {

struct Declaracion;

struct Liquidacion {
    Decimal impuestos;                // the sum of the activity rows' tax (blank and exempt add 0)
    Decimal totalRubro1;              // CM03: the tax; CM04: the tax less what was paid on account
    Decimal pagosNoBancarios;         // the three non-bank payments
    Decimal otrosCreditos;            // the three other credits
    Decimal otrosDebitos;             // the three other debits
    Decimal subtotalDGR;              // the balance owed before other debits, never negative
    Decimal subtotalContribuyente;    // the balance in the taxpayer's favour, never negative
    Decimal totalRubro2;              // the balance with other debits and interest; may be negative
    Decimal montoPagar;               // Rubro 2 less the credits of this advance, never negative
    Decimal totalFavorContribuyente;  // what the taxpayer is left in favour, never negative
    Decimal subtotal04;               // CM04: Total Rubro 1 plus the three payments on account
};

Liquidacion liquidar(const Declaracion& d);

// Nothing is deposited at the bank: nothing to pay, or a balance in the taxpayer's favour.
bool Sin_Deposito(const Liquidacion& l);
// What saving stores as "No &deposita Importe": the taxpayer's choice, or nothing to deposit.
bool No_Deposita(const Declaracion& d);

}  // namespace monthly
