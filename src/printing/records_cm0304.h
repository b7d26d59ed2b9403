#pragma once
// The barcode record of the monthly advances CM03/CM04 (872 characters), built by
// Armar_ManchaCM0304 (declared with the print road, mancha.h) from the staged rows of
// CNV_PadronRptCM0304 and CNV_PadronRpt2CM0304 and the taxpayer's CNV_Domicilio row. The same
// build leaves the bank payment barcode (formula 10) and the amount to pay in words (formulas 6
// and 7).

#include <QString>

// The 42-character block of a staged activity line: a line of 150 characters or fewer (a missing
// one included) gives 42 "0".
QString Bloque_ActividadCM0304(const QString& linea);

// The 39-digit payment code of a staged header's texts (digits 1-38 and the check digit).
QString Armar_CodigoPago(const QString& nroInsc, const QString& antAnioRec, const QString& total2,
                         const QString& pagado, const QString& monto, const QString& juris);

// The texts of the formulas MontoPag and MontoPag2 for an amount to pay; `pagado` 0 gives both
// empty. Throws std::runtime_error when the second line of words is longer than 100 characters.
void Armar_MontoPag(const QString& monto, const QString& pagado, QString& montoPag, QString& montoPag2);
