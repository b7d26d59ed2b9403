#pragma once
// The payments interchange record: one line of exactly 657 characters, fixed-width fields, amounts
// in hundredths. The table of its fields (1-based positions, widths, codings), the decoders and
// the line reader are plain functions so that the payment import's file scanner and its run read
// the record the same way.

#include "base/numbers.h"
#include "monthly/model/registro.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QFileDevice;
class QIODevice;

namespace monthly {

inline constexpr int kLargoRegistroPagos = 657;

// How a field's characters are read.
enum class Codificacion {
    Texto,        // kept as written (a character that is not printable shows as "?")
    Numero,       // whole number from its digits
    Importe,      // digits in hundredths
    ImporteSigno, // "0" positive or "1" negative, then digits in hundredths
    Alicuota,     // percent in hundredths
    Coeficiente,  // ten-thousandths
    Fecha,        // "ddmmyyyy"
};

struct CampoPagos {
    const char* nombre;
    int posicion;  // 1-based; within an activity block, 0-based offset from the block's start
    int ancho;
    Codificacion codificacion;
};

namespace pagos {
inline constexpr CampoPagos Cuit{"CUIT", 1, 11, Codificacion::Texto};
inline constexpr CampoPagos Mes{"mes", 12, 2, Codificacion::Numero};
inline constexpr CampoPagos Anio{"año", 14, 4, Codificacion::Numero};
inline constexpr CampoPagos Rectifica{"rectificativa", 18, 2, Codificacion::Numero};
inline constexpr CampoPagos Jurisdiccion{"jurisdicción", 20, 3, Codificacion::Numero};
inline constexpr CampoPagos Vencimiento{"vencimiento", 23, 8, Codificacion::Fecha};
inline constexpr CampoPagos Caracter{"carácter", 31, 2, Codificacion::Texto};
inline constexpr CampoPagos Paga{"pago", 33, 1, Codificacion::Texto};
inline constexpr CampoPagos Anticipo04{"anticipos CM04", 34, 13, Codificacion::Importe};
inline constexpr CampoPagos RetYPers04{"retenciones y percepciones CM04", 47, 13, Codificacion::Importe};
inline constexpr CampoPagos Otros04{"otros pagos CM04", 60, 13, Codificacion::Importe};
inline constexpr CampoPagos Suma04{"suma de la jurisdicción CM04", 73, 14, Codificacion::ImporteSigno};
inline constexpr CampoPagos Base04{"base de la jurisdicción CM04", 87, 14, Codificacion::ImporteSigno};
inline constexpr CampoPagos Impuesto04{"impuesto de la jurisdicción CM04", 101, 14, Codificacion::ImporteSigno};
inline constexpr CampoPagos SumaTodas04{"suma de las jurisdicciones CM04", 115, 14, Codificacion::ImporteSigno};
inline constexpr CampoPagos BaseTodas04{"base de las jurisdicciones CM04", 129, 14, Codificacion::ImporteSigno};
inline constexpr CampoPagos ImpuestoTodas04{"impuesto de las jurisdicciones CM04", 143, 14, Codificacion::ImporteSigno};
inline constexpr CampoPagos TotIngPais{"ingresos del país CM03", 157, 14, Codificacion::ImporteSigno};
inline constexpr CampoPagos CoefUni{"coeficiente unificado CM03", 171, 5, Codificacion::Coeficiente};
// The fourteen Rubro 2 amounts, 13 digits each from position 176, in the record's order.
inline constexpr int kPrimerRubro2 = 176;
inline constexpr int kCantRubro2 = 14;
inline constexpr CampoPagos Rubro2(int i)
{
    return {"rubro 2", kPrimerRubro2 + 13 * i, 13, Codificacion::Importe};
}
// Ten activity blocks of 30 characters from position 358.
inline constexpr int kPrimerBloque = 358;
inline constexpr int kLargoBloque = 30;
inline constexpr int kCantBloques = 10;
namespace bloque {
inline constexpr CampoPagos Actividad{"actividad", 0, 6, Codificacion::Texto};
inline constexpr CampoPagos Articulo{"artículo", 6, 2, Codificacion::Texto};
inline constexpr CampoPagos Tratamiento{"tratamiento fiscal", 8, 1, Codificacion::Texto};
inline constexpr CampoPagos Numero{"número de renglón", 9, 2, Codificacion::Numero};
inline constexpr CampoPagos Alicuota{"alícuota", 11, 4, Codificacion::Alicuota};
inline constexpr CampoPagos Base{"base imponible", 15, 14, Codificacion::ImporteSigno};
inline constexpr CampoPagos Exento{"exento", 29, 1, Codificacion::Texto};
}  // namespace bloque
}  // namespace pagos

// The field's characters in `linea` (empty when the line is too short for it).
QByteArray Campo(const QByteArray& linea, const CampoPagos& campo);
// Decoders. A field holding any character that is not a digit (sign aside) reads 0; a sign other
// than "1" reads positive.
Decimal Leer_Importe(const QByteArray& campo);        // digits ÷ 100
Decimal Leer_ImporteSigno(const QByteArray& campo);   // (1 − 2 × sign) × digits ÷ 100
Decimal Leer_Alicuota(const QByteArray& campo);       // digits ÷ 100
Decimal Leer_Coeficiente(const QByteArray& campo);    // digits ÷ 10000
// A whole number from digits only; nothing for an empty field or any other character.
std::optional<qint64> Leer_Numero(const QByteArray& campo);
// The field as text, each character that is not printable ASCII shown as "?".
QString Leer_Texto(const QByteArray& campo);

// One activity block decoded.
struct ActividadPagos {
    QString actividad;    // six characters
    QString articulo;     // two characters
    QString tratamiento;  // one character
    Decimal alicuota;
    Decimal base;
    bool exento = false;
    // An empty block holds an activity id of zero.
    bool vacia() const;
};

// A payments record decoded into typed values.
struct RegistroPagos {
    QString cuit;
    Periodo periodo;       // positions 12-17 (a field that is no number reads 0)
    int rectifica = 0;     // positions 18-19
    int jurisdiccion = 0;
    QDate vencimiento;     // positions 23-30; invalid when they hold no valid date
    QString caracter;          // positions 31-32
    bool noDeposita = false;   // position 33 is "0"
    Decimal anticipo04, retYPers04, otros04;
    Decimal suma04, base04, impuesto04, sumaTodas04, baseTodas04, impuestoTodas04;
    Decimal totIngPais, coefUni;
    std::array<Decimal, pagos::kCantRubro2> rubro2{};
    std::array<ActividadPagos, pagos::kCantBloques> actividades{};
};

// Decodes a line of kLargoRegistroPagos characters.
RegistroPagos Decodificar_Registro(const QByteArray& linea);

// The longest line the payments readers hold: a record and one character more, so that a line
// one character too long is still told from a record.
inline constexpr int kTopeLineaPagos = kLargoRegistroPagos + 1;

// One line of the payments file, as Leer_Lineas hands it over: `numero` is 1-based (every line
// counts), `offset` the byte offset of its first character from where the reading began, `linea`
// its characters without the line end, at most kTopeLineaPagos of them, and `larga` true when
// the line (without its line end) was longer than that, its characters beyond being skipped
// unread. Answers false to stop the reading.
using LectorLineasPagos =
    std::function<bool(qint64 numero, qint64 offset, const QByteArray& linea, bool larga)>;

// The lines of a payments file read forward one at a time, from where `archivo` stands: a line
// ends at LF, one CR just before the LF is dropped, and the last line may end the file without
// its line end (a file ending in LF has no empty line after it). A line is never held whole
// beyond kTopeLineaPagos characters, whatever its size: a longer line is handed over as soon as
// it is known to be longer, before its end is read, so that a reader that stops there reads no
// further; one that goes on has the rest of that line skipped.
class LineasPagos {
public:
    explicit LineasPagos(QIODevice& archivo) : archivo_(archivo) {}
    LineasPagos(const LineasPagos&) = delete;
    LineasPagos& operator=(const LineasPagos&) = delete;
    // The next line, as Leer_Lineas hands it over; false at the end of the file.
    bool siguiente(qint64& numero, qint64& offset, QByteArray& linea, bool& larga);

private:
    QIODevice& archivo_;
    qint64 numero_ = 0;
    qint64 leidos_ = 0;  // offset of the block's first byte
    qint64 n_ = 0;       // bytes in the block
    qint64 p_ = 0;       // the next byte to read in the block
    bool saltar_ = false;  // the rest of a line handed over as too long is still to be skipped
    char bloque_[65536];
};

// Splits `archivo`, from where it stands, into the lines of a payments file (LineasPagos) and
// hands each to `cada` in order. True when the end of the file was reached, false when `cada`
// stopped the reading.
bool Leer_Lineas(QIODevice& archivo, const LectorLineasPagos& cada);

// What tells one state of a file from another without reading it: device, inode, size, and the
// modification and change times in nanoseconds. A file replaced, or rewritten, gets another
// signature, unless it is rewritten with the same size within its file system's time granularity.
struct FirmaArchivo {
    quint64 dispositivo = 0, inodo = 0;
    qint64 tamanio = 0, modificado = 0, cambiado = 0;  // times in nanoseconds since the epoch
    bool operator==(const FirmaArchivo&) const = default;
};
// The signature of the file the path names now, or of a file open; nothing when it cannot be read.
std::optional<FirmaArchivo> Firma_Archivo(const QString& archivo);
std::optional<FirmaArchivo> Firma_Archivo(const QFileDevice& archivo);

}  // namespace monthly
