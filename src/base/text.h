#pragma once
// Text, SQL-value and file helpers shared by every window: SQL text values, fixed-width fields,
// amount texts for SQL, replace-all, the ini reader, the keyed-collection test, and the two ways
// of reading numbers out of texts (leading-number reading and the numeric test).

#include <QString>
#include <QVariant>

#include <type_traits>

// The SQL text value of a box's text, to bind as a parameter (db::textValue's rules): a text
// that is empty or only blanks (the blank character, not tabs) gives Null; otherwise every "|"
// becomes a blank and, when `recortar` is true, leading and trailing blanks are then removed
// (so an end "|" goes too). Quotes need no doubling in a bound value.
QVariant Sql_Texto(const QString& texto, bool recortar = true);

// The trimmed text cut to its first `largo` characters, or filled with blanks up to `largo`:
// on the right when `izquierda` is true (left-aligned), on the left otherwise.
QString Completar_Espacios(const QString& texto, int largo, bool izquierda = true);

// The trimmed text ("0" when empty) cut to its first `largo` characters, or filled with "0" on
// the left up to `largo`.
QString Completar_Ceros(const QString& texto, int largo);

// Completar_Espacios and Completar_Ceros written at the end of `destino`, for a line made of
// fields: the same characters, without a text of their own for each field.
void Agregar_Espacios(QString& destino, QStringView texto, int largo, bool izquierda = true);
void Agregar_Ceros(QString& destino, QStringView texto, int largo);

// An amount text made into SQL number text: exactly "" gives "0.00"; otherwise every "." is
// removed and every "," becomes "." (not trimmed: blanks come back as they were).
QString Normalizar_Importe(const QString& texto);

// Every occurrence of `buscado` replaced by `reemplazo`, left to right, never searching the
// inserted text again. Case matters. An empty `buscado` leaves the text unchanged.
QString Reemplazar(const QString& texto, const QString& buscado, const QString& reemplazo);

// The value of `clave` in `seccion` of the ini file `archivo` (full path), at most 999
// characters; `defecto` when the file, section or key is missing. An empty `clave` gives the
// section's key names, each ended by '\0'.
QString Leer_Ini(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto);

// Leading-number reading: blanks, tabs and line feeds are skipped wherever they stand; then an
// optional sign, digits, at most one "." (always the decimal mark) and an optional exponent
// ("E" or "D", optional sign, digits) are read up to the first other character. 0 when the text
// does not start with a number. " 1 2" gives 12, "1.5e2" 150, "12abc" 12, "1,5" 1.
double leadingNumber(QStringView texto);
// The same reading as plain number text ("-12.5e3", "" when there is none), for exact readers.
QString leadingNumberText(QStringView texto);

// Numeric test, fixed to the Argentine convention on every machine: the text, blanks (the space
// character only, not tabs, line ends or no-break spaces) at either end ignored, is an optional sign, digits with "." as thousands marks in any position, at most
// one "," as decimal mark, and an optional exponent. Empty or blank fails.
bool isNumeric(const QString& texto);

namespace detail {
// Whether a collection item, taken as text, is empty: texts and variants by their text, pointers
// when null; numbers and records never are.
template <class T>
bool itemIsEmpty(const T& v)
{
    if constexpr (std::is_same_v<T, QString>) return v.isEmpty();
    else if constexpr (std::is_same_v<T, QVariant>) return v.isNull() || v.toString().isEmpty();
    else if constexpr (std::is_pointer_v<T>) return v == nullptr;
    else return false;
}
}  // namespace detail

// True when the keyed collection (QHash / QMap) holds an item under `clave` that is not empty
// taken as text; a missing key is simply false.
template <class Coleccion>
bool Existe_EnColeccion(const Coleccion& coleccion, const QString& clave)
{
    auto it = coleccion.constFind(clave);
    if (it == coleccion.constEnd()) return false;
    return !detail::itemIsEmpty(it.value());
}
