#pragma once
// The barcode record of the register forms CM01/CM02 (975 characters), built by Registro_CM0102
// from the staged rows of CNV_PadronRpt and CNV_PadronRpt2. Armar_ManchaCM0102 (the print road,
// mancha.h) runs it for the print in progress and presents its failures.

#include "platform/db/Database.h"
#include "printing/model/records_common.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace printing {

// What a CM01/CM02 build gives: the record, or why there is none (SinFormulario: no staged header
// or no jurisdiction row of that number); and the values the build read before it stopped.
struct RegistroCM0102 : Registro {
    std::optional<int> veska;        // the staged control-body flag
    std::optional<QString> reporte;  // the template of the form's type: "cm0121.rpt" or "cm0122.rpt"
};

// The record of the staged form `numRep` of family `tipo` ("CM01" or "CM02"), timed by the clock
// of Fijar_RelojMancha; it ends with the last five characters of the data version `version`.
RegistroCM0102 Registro_CM0102(db::Database& base, qint64 numRep, const QString& tipo, const QString& version);

}  // namespace printing

// The digit of a motive letter: the position of the trimmed text in "ABCDEFGHI" ("1" for "A"),
// "0" when it is not there; an empty text gives "1".
QString Letra_ADigito(const QString& letra);

// The record's time code: the moment as a day number counted from 30/12/1899, rounded to the
// nearest day with exact halves to the even day (so from noon on it is the next day's number),
// plus the seconds of the minute.
qint64 Codigo_Tiempo(const QDateTime& momento);

// The clock the time code reads. Tests set a fixed one; an empty function gives back the
// program's clock (Ahora).
void Fijar_RelojMancha(std::function<QDateTime()> reloj);
