/*
 * Turns a stored declaration into one payments record line by writing each field through the
 * encoders into a line that starts as all "0" characters. Escribir_Campo and Escribir_Fecha give a
 * field's exact characters or nothing, and Poner_Campo places them by record position or by
 * activity block. The Escritor keeps the first refusal and skips every write after it, so
 * Codificar_Registro runs its own checks first and only then writes the fields in record order.
 */
#include "monthly/model/registro_pagos_escritura.h"

#include <stdexcept>

namespace monthly {

namespace {

// The whole number `entero` (from 0 up) in `ancho` digits, left-padded with "0"; nothing when it
// needs more digits. Widths stay within 18 digits, inside 64 bits.
std::optional<QByteArray> digitos(const Decimal& entero, int ancho)
{
    // tope is 10^ancho, the first value that needs one digit more: with ancho 3, 7 gives "007",
    // 999 gives "999" and 1000 is refused.
    if (ancho < 1 || ancho > 18 || entero.isNegative()) return std::nullopt;
    long long tope = 1;
    for (int i = 0; i < ancho; ++i) tope *= 10;
    if (entero >= Decimal(tope)) return std::nullopt;
    return QByteArray::number(entero.toLongLong()).rightJustified(ancho, '0');
}

// `valor` times 10^decimales when that is a whole number; nothing when `valor` has more decimals.
std::optional<Decimal> escalado(const Decimal& valor, int decimales)
{
    try {
        const Decimal m = valor.movePoint(decimales);
        // A value is refused rather than rounded: 12.345 scaled by 2 is 1234.5, which differs from
        // its truncation 1234, while 12.34 gives 1234 and passes.
        if (m.truncate(0) != m) return std::nullopt;
        return m;
    } catch (const std::overflow_error&) {
        // Beyond the type's digits: far beyond any field.
        return std::nullopt;
    }
}

std::optional<QByteArray> sinSigno(const Decimal& valor, int decimales, int ancho)
{
    // For example, 12.34 with 2 decimals in 13 digits gives "0000000001234".
    const auto m = escalado(valor, decimales);
    if (!m) return std::nullopt;
    return digitos(*m, ancho);
}

// A value as the refusal names it: plain notation with "," before the decimals.
QString texto(const Decimal& v)
{
    return v.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// A block field's 0-based place in the record.
int inicioCampo(const CampoPagos& campo, int bloque)
{
    // A record field's position is 1-based, but a block field's position is a 0-based offset into
    // its block: the rate of block 1 starts at 357 + 30 + 11 = 398.
    if (bloque < 0) return campo.posicion - 1;
    return pagos::kPrimerBloque - 1 + pagos::kLargoBloque * bloque + campo.posicion;
}

// Builds the record field by field, keeping the first refusal.
class Escritor {
public:
    // Fields that are never written, such as the other form's block and unused activity blocks,
    // stay "0" and read back as zero or empty.
    Escritor() : linea_(kLargoRegistroPagos, '0') {}

    void valor(const CampoPagos& campo, const Decimal& v, int bloque = -1)
    {
        // Once a refusal is held, later fields are not written, so the first reason stays the one
        // reported.
        if (!motivo_.isEmpty()) return;
        const auto c = Escribir_Campo(campo, v);
        if (!c) {
            rechazar(QStringLiteral("el valor %1 no cabe en el campo %2").arg(texto(v), nombre(campo, bloque)));
            return;
        }
        Poner_Campo(linea_, campo, *c, bloque);
    }
    void fecha(const CampoPagos& campo, const QDate& f)
    {
        if (!motivo_.isEmpty()) return;
        const auto c = Escribir_Fecha(campo, f);
        if (!c) {
            rechazar(QStringLiteral("la fecha del campo %1 no es válida").arg(QString::fromUtf8(campo.nombre)));
            return;
        }
        Poner_Campo(linea_, campo, *c);
    }
    void rechazar(const QString& motivo)
    {
        if (motivo_.isEmpty()) motivo_ = motivo;
    }
    RegistroEscrito resultado() const
    {
        // A refused record has an empty line, so a partial line is never handed out.
        if (!motivo_.isEmpty()) return {QByteArray(), motivo_};
        return {linea_, QString()};
    }

private:
    static QString nombre(const CampoPagos& campo, int bloque)
    {
        const QString n = QString::fromUtf8(campo.nombre);
        return bloque < 0 ? n : QStringLiteral("%1 de la actividad %2").arg(n).arg(bloque + 1);
    }
    QByteArray linea_;
    QString motivo_;
};

}  // namespace

std::optional<QByteArray> Escribir_Campo(const CampoPagos& campo, const Decimal& valor)
{
    switch (campo.codificacion) {
    case Codificacion::Texto:
    case Codificacion::Numero:
        // Text fields in this record hold digit codes such as the CUIT and the character, so they
        // are written as whole numbers.
        return sinSigno(valor, 0, campo.ancho);
    case Codificacion::Importe:
    case Codificacion::Alicuota:
        return sinSigno(valor, 2, campo.ancho);
    case Codificacion::Coeficiente:
        return sinSigno(valor, 4, campo.ancho);
    case Codificacion::ImporteSigno: {
        // Zero is always written with sign "0", so the sign never carries a value of its own.
        const auto d = sinSigno(valor.abs(), 2, campo.ancho - 1);
        if (!d) return std::nullopt;
        return QByteArray(1, valor.isNegative() ? '1' : '0') + *d;
    }
    case Codificacion::Fecha:
        // Dates go only through Escribir_Fecha.
        break;
    }
    return std::nullopt;
}

std::optional<QByteArray> Escribir_Fecha(const CampoPagos& campo, const QDate& fecha)
{
    if (campo.codificacion != Codificacion::Fecha || campo.ancho != 8) return std::nullopt;
    // Years outside 1 to 9999 are refused so that "yyyy" is always four digits.
    if (!fecha.isValid() || fecha.year() < 1 || fecha.year() > 9999) return std::nullopt;
    return fecha.toString(QStringLiteral("ddMMyyyy")).toLatin1();
}

bool Poner_Campo(QByteArray& linea, const CampoPagos& campo, const QByteArray& caracteres, int bloque)
{
    if (caracteres.size() != campo.ancho || bloque >= pagos::kCantBloques) return false;
    const int inicio = inicioCampo(campo, bloque);
    if (inicio < 0 || inicio + campo.ancho > kLargoRegistroPagos) return false;
    // Widening comes after every check, so a call that returns false leaves the line unchanged.
    if (linea.size() < kLargoRegistroPagos) linea = linea.leftJustified(kLargoRegistroPagos, '0');
    linea.replace(inicio, campo.ancho, caracteres);
    return true;
}

RegistroEscrito Codificar_Registro(const DeclaracionPagos& d)
{
    using namespace pagos;
    Escritor e;
    // These checks run before any field is written, so their reasons win over a field that does
    // not fit.
    if (d.tipo != 3 && d.tipo != 4) e.rechazar(QStringLiteral("no es un formulario CM03 ni CM04"));
    // anticipoAnio is yyyymm: 200103 gives month 3 and year 2001.
    const int mes = d.anticipoAnio % 100;
    if (d.anticipoAnio < 0 || mes < 1 || mes > 12) e.rechazar(QStringLiteral("el período no es válido"));
    if (d.caracter != 1 && d.caracter != 21 && d.caracter != 22)
        e.rechazar(QStringLiteral("el carácter %1 no es válido").arg(d.caracter));
    if (d.pago != 0 && d.pago != 1) e.rechazar(QStringLiteral("la marca de pago %1 no es válida").arg(d.pago));
    if (d.actividades.size() > kCantBloques)
        e.rechazar(QStringLiteral("tiene %1 actividades y el registro admite %2").arg(d.actividades.size()).arg(kCantBloques));

    e.valor(Cuit, Decimal(d.cuit));
    e.valor(Mes, mes);
    e.valor(Anio, d.anticipoAnio / 100);
    e.valor(Rectifica, d.rectifica);
    e.valor(Jurisdiccion, d.jurisdiccion);
    e.fecha(Vencimiento, d.vencimiento);
    e.valor(Caracter, d.caracter);
    e.valor(Paga, d.pago);
    if (d.tipo == 4) {
        e.valor(Anticipo04, d.anticipo04);
        e.valor(RetYPers04, d.retYPers04);
        e.valor(Otros04, d.otros04);
        e.valor(Suma04, d.sumaEsta04);
        e.valor(Base04, d.baseEsta04);
        e.valor(Impuesto04, d.impEsta04);
        e.valor(SumaTodas04, d.sumaTodas04);
        e.valor(BaseTodas04, d.baseTodas04);
        e.valor(ImpuestoTodas04, d.impTodas04);
    } else {
        e.valor(TotIngPais, d.totIngresos);
        e.valor(CoefUni, d.coefUnificado);
    }
    for (int i = 0; i < kCantRubro2; ++i) e.valor(Rubro2(i), d.rubro2[size_t(i)]);
    for (int k = 0; k < d.actividades.size() && k < kCantBloques; ++k) {
        const ActividadDeclarada& a = d.actividades[k];
        // An id of 0 would read back as an empty block (ActividadPagos::vacia).
        if (a.actividad == 0) e.rechazar(QStringLiteral("la actividad %1 tiene el código 0").arg(k + 1));
        e.valor(bloque::Actividad, Decimal(a.actividad), k);
        e.valor(bloque::Articulo, Decimal(a.articulo), k);
        e.valor(bloque::Tratamiento, Decimal(a.comercializacion), k);
        e.valor(bloque::Numero, k + 1, k);
        e.valor(bloque::Alicuota, a.alicuota.value_or(Decimal()), k);
        e.valor(bloque::Base, a.base, k);
        // Exempt is derived from the missing rate, and the rate field then holds "0000".
        e.valor(bloque::Exento, a.alicuota ? 0 : 1, k);
    }
    return e.resultado();
}

}  // namespace monthly
