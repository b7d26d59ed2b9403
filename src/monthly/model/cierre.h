#pragma once
// The closing checks' rules that need no window: the unified coefficients of the other
// jurisdictions of the period and the warning when all of them, with this one, do not add up to 1.

#include "base/numbers.h"
#include "platform/db/Database.h"

#include <QString>

#include <optional>

namespace monthly {

// The other jurisdictions' closed CM03 of the period: the sum of each one's coefficient of its
// highest rectification number, and the number of rows read (every stored number counts).
struct CoeficientesOtras {
    Decimal suma;
    int filas = 0;
};
// Failures raise db::Exception.
CoeficientesOtras Coeficientes_Otras(db::Database& base, qint64 cuit, int anticipoAnio, int jurisdiccion);

// A warning on the sum of the coefficients: the box's text and the import log's entry.
struct AvisoCoeficiente {
    QString mensaje;
    QString log;
};
// Nothing when no warning applies. `entradasJur` is the number of the jurisdiction list's entries.
std::optional<AvisoCoeficiente> Aviso_Coeficiente(const CoeficientesOtras& otras, const Decimal& coeficiente,
                                                  int entradasJur);

}  // namespace monthly
