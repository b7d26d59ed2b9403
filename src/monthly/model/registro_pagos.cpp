#include "monthly/model/registro_pagos.h"

#include "base/dates.h"
#include "base/validators.h"

#include <QFile>
#include <QIODevice>

#include <cstring>

#include <sys/stat.h>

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
    r.periodo.mes = int(Leer_Numero(Campo(l, Mes)).value_or(0));
    r.periodo.anio = int(Leer_Numero(Campo(l, Anio)).value_or(0));
    r.rectifica = int(Leer_Numero(Campo(l, Rectifica)).value_or(0));
    r.jurisdiccion = int(Leer_Numero(Campo(l, Jurisdiccion)).value_or(0));
    const QString vencimiento = Leer_Texto(Campo(l, Vencimiento));
    if (Valida_FechaDigitos(vencimiento)) r.vencimiento = Fecha_DeDigitos(vencimiento);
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

bool LineasPagos::siguiente(qint64& numero, qint64& offset, QByteArray& linea, bool& larga)
{
    // The line so far, up to kTopeLineaPagos characters and one CR that may come just before its
    // LF; anything longer is only known to be too long.
    constexpr qint64 kCabida = kTopeLineaPagos + 1;
    const auto llenar = [this] {
        leidos_ += n_;
        p_ = 0;
        n_ = qMax<qint64>(0, archivo_.read(bloque_, sizeof bloque_));
        return n_ > 0;
    };
    // The rest of a line handed over as too long, skipped unread until its line end.
    while (saltar_) {
        if (p_ == n_ && !llenar()) return false;
        const char* desde = bloque_ + p_;
        const char* nl = static_cast<const char*>(std::memchr(desde, '\n', size_t(n_ - p_)));
        if (nl) {
            p_ = nl - bloque_ + 1;
            saltar_ = false;
        } else {
            p_ = n_;
        }
    }
    linea.clear();
    linea.reserve(int(kCabida));
    larga = false;
    offset = leidos_ + p_;
    bool fin = false;
    for (;;) {
        if (p_ == n_ && !llenar()) {
            fin = true;
            break;
        }
        // The whole segment up to the line end is copied at once, at the speed of memchr.
        const char* desde = bloque_ + p_;
        const char* nl = static_cast<const char*>(std::memchr(desde, '\n', size_t(n_ - p_)));
        const qint64 tramo = (nl ? nl : bloque_ + n_) - desde;
        const qint64 cabe = kCabida - linea.size();
        if (tramo > cabe) {
            // Too long whatever follows: handed over now, before its end is read, so that a reader
            // that stops there reads no further; the next line starts after its line end.
            linea.append(desde, cabe);
            larga = true;
            if (nl) {
                p_ = nl - bloque_ + 1;
            } else {
                p_ = n_;
                saltar_ = true;
            }
            break;
        }
        linea.append(desde, tramo);
        if (nl) {
            p_ = nl - bloque_ + 1;
            break;
        }
        p_ = n_;
    }
    if (fin && linea.isEmpty()) return false;
    if (!larga && linea.endsWith('\r')) linea.chop(1);
    if (linea.size() > kTopeLineaPagos) {
        larga = true;
        linea.truncate(kTopeLineaPagos);
    }
    numero = ++numero_;
    return true;
}

bool Leer_Lineas(QIODevice& archivo, const LectorLineasPagos& cada)
{
    LineasPagos lineas(archivo);
    qint64 numero = 0, offset = 0;
    QByteArray linea;
    bool larga = false;
    while (lineas.siguiente(numero, offset, linea, larga))
        if (!cada(numero, offset, linea, larga)) return false;
    return true;
}

namespace {

qint64 nanos(const struct timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FirmaArchivo firmaDe(const struct stat& st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanos(st.st_mtim), nanos(st.st_ctim)};
}

}  // namespace

std::optional<FirmaArchivo> Firma_Archivo(const QString& archivo)
{
    struct stat st {};
    if (::stat(QFile::encodeName(archivo).constData(), &st) != 0) return std::nullopt;
    return firmaDe(st);
}

std::optional<FirmaArchivo> Firma_Archivo(const QFileDevice& archivo)
{
    struct stat st {};
    if (archivo.handle() < 0 || ::fstat(archivo.handle(), &st) != 0) return std::nullopt;
    return firmaDe(st);
}

}  // namespace monthly
