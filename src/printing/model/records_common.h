#pragma once
// What the three barcode record builders share: the result of a build, reading staged values as
// texts, cutting staged lines by position and the fixed-width numeric fields that must fit their
// width.

#include "base/numbers.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace printing {

// What a record build gives: the record, or why there is none. A builder reads the staged rows of
// one report number through the database it is given, and shows nothing; the print road
// (mancha.h) presents the failure.
struct Registro {
    enum Falla {
        Ninguna,
        SinFormulario,  // a staged row of that number is not there
        SinDomicilio,   // the taxpayer has no address row
        Incompleto,     // a value does not fit its field
        Error,          // any other failure: a statement or a required value that failed
    };
    Falla falla = Ninguna;
    QString registro;  // the whole record when there is no failure
    db::Error error;   // with Error: what failed
    bool ok() const { return falla == Ninguna; }
};

}  // namespace printing

namespace records {

// A numeric field that does not fit its width, or an amount that is not a whole number of
// hundredths: the record cannot be completed.
class FieldOverflow : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A required staged value that is Null ("invalid use of Null"). It is
// made the current error, so the database error box reports it.
class NullValue : public std::runtime_error {
public:
    explicit NullValue(const QString& column);
};

// The text of a stored value: Null gives "", whole numbers stored as reals give their digits.
QString text(const QVariant& v);
// The text of a column of the current row (Null gives "").
QString column(const db::Recordset& rs, const QString& name);
// The same for a column that must not be Null.
QString required(const db::Recordset& rs, const QString& name);

// Characters `desde` to `hasta` (1-based, inclusive) of a staged line; the part past the end of
// a short line is simply missing ("" when the line ends before `desde`).
QString cut(const QString& line, int desde, int hasta);

// Z(width) of a number's text: zero-filled on the left; a value longer than the width fails
// instead of being cut.
QString number(const QString& texto, int width);
// Z(width) of N(texto) * 10^decimales (2 for amounts, 4 for coefficients), exact; a negative
// value keeps its "-" inside the zero-filled text. With `absolute` the sign is left out.
QString scaled(const QString& texto, int decimales, int width, bool absolute = false);
// "0" for a value of 0 or more, "1" for a negative one.
QString sign(const QString& texto);

// One domicile as the builders read it, each value as text (Null gives ""): the columns
// <prefix>vc_Calle, <prefix>i_CalleNumero, <prefix>vc_CallePiso, <prefix>vc_Oficina,
// <prefix>vc_CodZona, <prefix>vc_Telefono, <prefix>vc_Cdp, <prefix>vc_Localidad and
// <prefix>i_Provincia, each followed by `suffix`: "dom_" for a CNV_Domicilio row, "Prp_" with ""
// (fiscal) or "2" (main activities) for a staged CM01/CM02 header.
struct Domicilio {
    QString calle, numero, piso, oficina, codZona, telefono, cdp, localidad;
    QString provincia;  // the jurisdiction code (900 for none)
};
// With `provinciaObligatoria` a Null province fails the build (NullValue).
Domicilio readDomicilio(const db::Recordset& rs, const QString& prefix, const QString& suffix = QString(),
                        bool provinciaObligatoria = false);
// The 85-character domicile of a barcode record: street X(30), number Z(5), floor X(2), office
// X(4), area code and telephone Z(14), postal code right-aligned X(8), locality X(20) and the
// province's last two digits Z(2) ("00" for none).
QString domicilioBlock(const Domicilio& d);

// The last five characters of the version text.
QString versionDigits(const QString& version);

// The error a failed build reports: the database's own, "invalid use of Null" for a Null
// required value, or the failure's text under the engine's general number.
db::Error errorOf(const std::exception& e);
// The end of a build that threw (call it only inside a catch block): a value that does not fit
// makes the record Incompleto, any other failure Error with its error.
void failedBuild(printing::Registro& r);

}  // namespace records
