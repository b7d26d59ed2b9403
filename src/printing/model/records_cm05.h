#pragma once
// The barcode record of the annual declaration CM05 (1132 characters), built by Registro_CM05
// from the five staged rows CNV_Padron1CM05 to CNV_Padron5CM05 and the taxpayer's CNV_Domicilio
// row. Armar_ManchaCM05 (the print road, mancha.h) runs it for the print in progress and presents
// its failures.

#include "platform/db/Database.h"
#include "printing/model/records_common.h"

#include <QString>

namespace printing {

// The record of the staged annual form `numRep` (SinFormulario: one of its five rows is not there);
// it ends with the last five characters of the data version `version`.
Registro Registro_CM05(db::Database& base, qint64 numRep, const QString& version);

}  // namespace printing

// The 48-character block of a staged activity line; a line of 150 characters or fewer (a missing
// one included) gives 48 "0".
QString Bloque_ActividadCM05(const QString& linea);
// The 17-character block of jurisdiction slot `n` (1 to 24) from its staged line; a line of 200
// characters or fewer gives 17 "0".
QString Bloque_JurisdiccionCM05(int n, const QString& linea);
