#include "monthly/registro_pagos.h"

#include <QFile>
#include <QIODevice>

#include <cstring>

namespace monthly {

namespace {

bool soloDigitos(const QByteArray& c)
{
    if (c.isEmpty()) return false;
    for (char ch : c)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// The digits as a whole number; 0 when any character is not a digit. Thirteen digits at most are
// read by the record's fields, well inside 64 bits.
Decimal digitos(const QByteArray& c)
{
    if (!soloDigitos(c) || c.size() > 18) return Decimal(0);
    return Decimal(c.toLongLong());
}

}  // namespace

QByteArray Campo(const QByteArray& linea, const CampoPagos& campo)
{
    const int inicio = campo.posicion - 1;
    if (inicio < 0 || inicio + campo.ancho > linea.size()) return QByteArray();
    return linea.mid(inicio, campo.ancho);
}

Decimal Leer_Importe(const QByteArray& campo)
{
    return digitos(campo).movePoint(-2);
}

Decimal Leer_ImporteSigno(const QByteArray& campo)
{
    if (campo.isEmpty()) return Decimal(0);
    const Decimal v = digitos(campo.mid(1)).movePoint(-2);
    return campo.at(0) == '1' ? -v : v;
}

Decimal Leer_Alicuota(const QByteArray& campo)
{
    return digitos(campo).movePoint(-2);
}

Decimal Leer_Coeficiente(const QByteArray& campo)
{
    return digitos(campo).movePoint(-4);
}

std::optional<qint64> Leer_Numero(const QByteArray& campo)
{
    if (!soloDigitos(campo) || campo.size() > 18) return std::nullopt;
    return campo.toLongLong();
}

QString Leer_Texto(const QByteArray& campo)
{
    QString t;
    t.reserve(campo.size());
    for (char ch : campo) {
        const auto u = static_cast<unsigned char>(ch);
        t += (u >= 0x20 && u < 0x7f) ? QChar(u) : QChar(u'?');
    }
    return t;
}

bool ActividadPagos::vacia() const
{
    // An id of zeros (or one that is no number) names no activity.
    bool ok = false;
    const qint64 id = actividad.toLongLong(&ok);
    return ok && id == 0;
}

RegistroPagos Decodificar_Registro(const QByteArray& l)
{
    using namespace pagos;
    RegistroPagos r;
    r.cuit = Leer_Texto(Campo(l, Cuit));
    r.clave = Leer_Texto(l.mid(Mes.posicion - 1, 8));
    r.jurisdiccion = int(Leer_Numero(Campo(l, Jurisdiccion)).value_or(0));
    r.caracter = Leer_Texto(Campo(l, Caracter));
    r.noDeposita = Campo(l, Paga) == "0";
    r.anticipo04 = Leer_Importe(Campo(l, Anticipo04));
    r.retYPers04 = Leer_Importe(Campo(l, RetYPers04));
    r.otros04 = Leer_Importe(Campo(l, Otros04));
    r.suma04 = Leer_ImporteSigno(Campo(l, Suma04));
    r.base04 = Leer_ImporteSigno(Campo(l, Base04));
    r.impuesto04 = Leer_ImporteSigno(Campo(l, Impuesto04));
    r.sumaTodas04 = Leer_ImporteSigno(Campo(l, SumaTodas04));
    r.baseTodas04 = Leer_ImporteSigno(Campo(l, BaseTodas04));
    r.impuestoTodas04 = Leer_ImporteSigno(Campo(l, ImpuestoTodas04));
    r.totIngPais = Leer_ImporteSigno(Campo(l, TotIngPais));
    r.coefUni = Leer_Coeficiente(Campo(l, CoefUni));
    for (int i = 0; i < kCantRubro2; ++i) r.rubro2[size_t(i)] = Leer_Importe(Campo(l, Rubro2(i)));
    for (int k = 0; k < kCantBloques; ++k) {
        const int p = kPrimerBloque - 1 + kLargoBloque * k;
        ActividadPagos& a = r.actividades[size_t(k)];
        const auto campo = [&](const CampoPagos& c) { return l.mid(p + c.posicion, c.ancho); };
        a.actividad = Leer_Texto(campo(bloque::Actividad));
        a.articulo = Leer_Texto(campo(bloque::Articulo));
        a.tratamiento = Leer_Texto(campo(bloque::Tratamiento));
        a.alicuota = Leer_Alicuota(campo(bloque::Alicuota));
        a.base = Leer_ImporteSigno(campo(bloque::Base));
        a.exento = campo(bloque::Exento) == "1";
    }
    return r;
}

bool Coincide_Clave(const QByteArray& linea, const ClavePagos& clave)
{
    if (linea.size() < pagos::Jurisdiccion.posicion + pagos::Jurisdiccion.ancho - 1) return false;
    if (Campo(linea, pagos::Cuit) != clave.cuit) return false;
    if (linea.mid(pagos::Mes.posicion - 1, 8) != clave.periodoRectifica) return false;
    const auto jur = Leer_Numero(Campo(linea, pagos::Jurisdiccion));
    return jur && *jur == clave.jurisdiccion;
}

BusquedaPagos Buscar_Registro_Pagos(QIODevice& archivo, const ClavePagos& clave)
{
    BusquedaPagos res;
    // Up to the record's length and one CR; anything longer is only counted as too long.
    constexpr int kTope = kLargoRegistroPagos + 1;
    QByteArray linea;
    linea.reserve(kTope);
    bool larga = false;
    qint64 numero = 1;
    // True when the line ends the search.
    const auto cerrar = [&]() {
        if (!larga && linea.endsWith('\r')) linea.chop(1);
        if (larga || linea.size() != kLargoRegistroPagos) {
            res.estado = BusquedaPagos::LargoIncorrecto;
            res.linea = numero;
            return true;
        }
        if (Coincide_Clave(linea, clave)) {
            res.estado = BusquedaPagos::Encontrado;
            res.linea = numero;
            res.registro = Decodificar_Registro(linea);
            return true;
        }
        linea.clear();
        ++numero;
        return false;
    };
    // Whole segments up to each line end are copied at once: the search reads the file at the
    // speed of memchr, and only a matching line is decoded.
    char buf[65536];
    qint64 n = 0;
    while ((n = archivo.read(buf, sizeof buf)) > 0) {
        const char* p = buf;
        const char* const fin = buf + n;
        while (p < fin) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(fin - p)));
            const qint64 tramo = (nl ? nl : fin) - p;
            if (!larga) {
                const qint64 cabe = kTope - linea.size();
                if (tramo > cabe) {
                    linea.append(p, cabe);
                    larga = true;
                } else {
                    linea.append(p, tramo);
                }
            }
            if (!nl) break;
            if (cerrar()) return res;
            larga = false;
            p = nl + 1;
        }
    }
    if ((!linea.isEmpty() || larga) && cerrar()) return res;
    res.estado = BusquedaPagos::NoEncontrado;
    res.linea = 0;
    return res;
}

BusquedaPagos Buscar_Registro_Pagos(const QString& archivo, const ClavePagos& clave)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        BusquedaPagos res;
        res.estado = BusquedaPagos::NoSeAbre;
        return res;
    }
    return Buscar_Registro_Pagos(f, clave);
}

}  // namespace monthly
