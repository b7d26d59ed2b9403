#pragma once
// Two plain facts of a staged form that the print road, the print selection and the windows that
// stage forms all read: the copies its family prints in, and its report number as the integer
// the statements bind.

#include <QString>

#include <optional>

// Copies of a form type code: 1, 2, 5, 12 give 3; 3, 4, 34 give 2 under the control body, else 3;
// any other code 1.
int Cant_Copias(int tipoForm, bool esVeska);

namespace printing {

// The report number as an integer to bind in statements: empty when the text is not all digits.
std::optional<qint64> reportNumber(const QString& numForm);

}  // namespace printing
