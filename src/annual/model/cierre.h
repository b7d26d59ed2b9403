#pragma once
// The checks a declaration passes before it is closed, in their fixed order, over the document.
// The first failure is returned with its message, the tab that holds the fault and the control to
// mend; amounts and coefficients are compared exactly (Decimal), with no rounding.

#include "annual/model/chequeos.h"

#include <QString>

namespace annual {

struct Declaracion;

// The first check the declaration fails (ok() when it passes them all).
Falla Validar_Cierre(const Declaracion& d);

// The message of the gross income check: six lines joined by line feeds.
QString Mensaje_IngresosBrutos();

}  // namespace annual
