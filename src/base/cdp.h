#pragma once
// The postal-code dictionary cnv_Cdp (codes learned from the users' addresses, one row per code)
// and the postal-code form rule, shared by the register window and its annex window.
//
// The look-up and the learning raise db::Exception on a database failure; learning deletes and
// inserts in one transaction, so a failure keeps the code's previous row. Values are bound.

#include <QChar>
#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace core {

// A learned postal code: its locality (trimmed) and jurisdiction code (901..924).
struct CodigoPostal {
    QString localidad;
    qint64 jurisdiccion = 0;
};

// The dictionary's row of `codigo` (trimmed, compared without regard to case) whose jurisdiction
// is a known one; nothing for a blank code or an unknown one.
std::optional<CodigoPostal> buscarCdp(db::Database& d, const QString& codigo);

// Learns `codigo` (trimmed) with its locality (trimmed) and jurisdiction, replacing the code's
// previous row.
void guardarCdp(db::Database& d, const QString& codigo, const QString& localidad, qint64 jurisdiccion);

// The postal-code letter of a jurisdiction (901 "C", 902 "B", ... 924 "T"); a null character for
// any other code.
QChar letraCdp(qint64 jurisdiccion);

// A text of letters "A" to "Z" only, read trimmed and in upper case ("" passes).
bool Valida_Letras(const QString& texto);

// The postal-code form rule, for an address whose province is `jurisdiccion` (0: none chosen).
// Valid in one of two forms (the code trimmed):
// - plain: its number is 1000 to 9999 ("1234", "1234AB");
// - letter form: the first character, in upper case, is the province's letter; the number of
//   characters 2 to 5 is 1000 to 9999; characters 6 to 8 (fewer or none) are letters ("B1234",
//   "B1234ABC").
// A number is the run of digits a text begins with: a sign, a decimal point, an exponent or a
// blank ends it, and a text that does not begin with a digit has none ("1E3" reads 1, "12 34"
// reads 12, "+1234" has no number).
bool validaCdp(const QString& codigo, qint64 jurisdiccion);

}  // namespace core
