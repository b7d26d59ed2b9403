#pragma once
// The barcode record of the monthly advances CM03/CM04 (872 characters), built by Registro_CM0304
// from the staged rows of CNV_PadronRptCM0304 and CNV_PadronRpt2CM0304 and the taxpayer's
// CNV_Domicilio row. The same build gives the bank payment barcode (formula 10) and the amount to
// pay in words (formulas 6 and 7). Armar_ManchaCM0304 (the print road, mancha.h) runs it for the
// print in progress and presents its failures.

#include "platform/db/Database.h"
#include "printing/model/records_common.h"

#include <QString>

#include <optional>

namespace printing {

// What a CM03/CM04 build gives: the record, or why there is none (SinFormulario: no staged header
// of that number); and the values the build made before it stopped.
struct RegistroCM0304 : Registro {
    std::optional<int> veska;                    // the staged control-body flag
    std::optional<QString> codigoBarra;          // the whole text of formula 10
    std::optional<QString> montoPag, montoPag2;  // the whole texts of formulas 6 and 7
};

// The record of the staged form `numRep` of family `tipo` ("CM03" or "CM04"); it ends with the last
// five characters of the data version `version`.
RegistroCM0304 Registro_CM0304(db::Database& base, qint64 numRep, const QString& tipo, const QString& version);

}  // namespace printing

// The 42-character block of a staged activity line: a line of 150 characters or fewer (a missing
// one included) gives 42 "0".
QString Bloque_ActividadCM0304(const QString& linea);

// The 39-digit payment code of a staged header's texts (digits 1-38 and the check digit).
QString Armar_CodigoPago(const QString& nroInsc, const QString& antAnioRec, const QString& total2,
                         const QString& pagado, const QString& monto, const QString& juris);

// The texts of the formulas MontoPag and MontoPag2 for an amount to pay; `pagado` 0 gives both
// empty. Throws db::Exception (error 5, also made the current error) when the second line of words
// is longer than 100 characters.
void Armar_MontoPag(const QString& monto, const QString& pagado, QString& montoPag, QString& montoPag2);
