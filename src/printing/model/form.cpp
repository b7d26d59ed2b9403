/*
 * Maps form type codes to copy counts and checks report-number text before it is bound as an
 * integer.
 */
#include "printing/model/form.h"

int Cant_Copias(int tipoForm, bool esVeska)
{
    switch (tipoForm) {
    case 1:
    case 2:
    case 5:
    case 12:
        return 3;
    case 3:
    case 4:
    case 34:
        return esVeska ? 2 : 3;
    default:
        return 1;
    }
}

namespace printing {

std::optional<qint64> reportNumber(const QString& numForm)
{
    // With at most 18 digits toLongLong cannot overflow qint64; leading zeros are accepted and
    // dropped, e.g. "007" gives 7.
    if (numForm.isEmpty() || numForm.size() > 18) return std::nullopt;
    for (QChar c : numForm)
        if (c < u'0' || c > u'9') return std::nullopt;
    return numForm.toLongLong();
}

}  // namespace printing
