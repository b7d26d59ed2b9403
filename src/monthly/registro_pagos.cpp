#include "monthly/registro_pagos.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <cstring>

#include <sys/stat.h>
#include <time.h>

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

bool Leer_Lineas(QIODevice& archivo, const LectorLineasPagos& cada)
{
    // The line so far, up to kTopeLineaPagos characters and one CR that may come just before its
    // LF; anything longer is only known to be too long.
    constexpr qint64 kCabida = kTopeLineaPagos + 1;
    QByteArray linea;
    linea.reserve(int(kCabida));
    bool larga = false;  // the line is too long and was handed over already
    qint64 numero = 1;
    qint64 inicio = 0;   // offset of the line's first character
    qint64 leidos = 0;   // offset of the block's first byte
    const auto siguiente = [&]() {
        linea.clear();
        larga = false;
        ++numero;
    };
    // Hands the line over at its end; false when the reading stops.
    const auto cerrar = [&]() {
        if (linea.endsWith('\r')) linea.chop(1);
        const bool demasiado = linea.size() > kTopeLineaPagos;
        if (demasiado) linea.truncate(kTopeLineaPagos);
        if (!cada(numero, inicio, linea, demasiado)) return false;
        siguiente();
        return true;
    };
    // Whole segments up to each line end are copied at once, at the speed of memchr.
    char buf[65536];
    qint64 n = 0;
    while ((n = archivo.read(buf, sizeof buf)) > 0) {
        const char* p = buf;
        const char* const fin = buf + n;
        while (p < fin) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(fin - p)));
            const qint64 tramo = (nl ? nl : fin) - p;
            if (!larga) {
                const qint64 cabe = kCabida - linea.size();
                if (tramo > cabe) {
                    // Too long whatever follows: handed over now, without its end.
                    linea.append(p, cabe);
                    linea.truncate(kTopeLineaPagos);
                    larga = true;
                    if (!cada(numero, inicio, linea, true)) return false;
                } else {
                    linea.append(p, tramo);
                }
            }
            if (!nl) break;
            if (larga) siguiente();
            else if (!cerrar()) return false;
            p = nl + 1;
            inicio = leidos + (p - buf);
        }
        leidos += n;
    }
    if (!larga && !linea.isEmpty()) return cerrar();
    return true;
}

BusquedaPagos Buscar_Registro_Pagos(QIODevice& archivo, const ClavePagos& clave)
{
    BusquedaPagos res;
    res.estado = BusquedaPagos::NoEncontrado;
    Leer_Lineas(archivo, [&](qint64 numero, qint64, const QByteArray& linea, bool larga) {
        if (larga || linea.size() != kLargoRegistroPagos) {
            res.estado = BusquedaPagos::LargoIncorrecto;
            res.linea = numero;
            return false;
        }
        if (!Coincide_Clave(linea, clave)) return true;
        res.estado = BusquedaPagos::Encontrado;
        res.linea = numero;
        res.registro = Decodificar_Registro(linea);
        return false;
    });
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

namespace {

// The index's key of a record line (or of a search): the CUIT's eleven characters, the eight of
// "mmyyyyrr" and the jurisdiction's number; nothing when no line of the record's length can
// match it (Coincide_Clave).
std::optional<QByteArray> claveIndice(const QByteArray& cuit, const QByteArray& periodo, std::optional<qint64> jur)
{
    if (cuit.size() != pagos::Cuit.ancho || periodo.size() != 8 || !jur) return std::nullopt;
    return cuit + periodo + QByteArray::number(*jur);
}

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

void IndicePagos::olvidar()
{
    ruta_.clear();
    firma_.reset();
    primera_.clear();
    primeraIncorrecta_ = 0;
}

void IndicePagos::construir(QIODevice& archivo)
{
    olvidar();
    ++construcciones_;
    // Only the lines before the first one of a wrong length: every search stops there.
    Leer_Lineas(archivo, [&](qint64 numero, qint64 offset, const QByteArray& linea, bool larga) {
        if (larga || linea.size() != kLargoRegistroPagos) {
            primeraIncorrecta_ = numero;
            return false;
        }
        const auto k = claveIndice(Campo(linea, pagos::Cuit), linea.mid(pagos::Mes.posicion - 1, 8),
                                   Leer_Numero(Campo(linea, pagos::Jurisdiccion)));
        if (k && !primera_.contains(*k)) primera_.insert(*k, Posicion{numero, offset});
        return true;
    });
}

BusquedaPagos IndicePagos::buscar(const QString& archivo, const ClavePagos& clave)
{
    BusquedaPagos res;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        olvidar();
        res.estado = BusquedaPagos::NoSeAbre;
        return res;
    }
    // The time before any reading, then the signature of the file opened.
    struct timespec ahora {};
    clock_gettime(CLOCK_REALTIME, &ahora);
    const std::optional<Firma> leida = Firma_Archivo(f);
    if (!leida) {
        olvidar();
        return Buscar_Registro_Pagos(f, clave);
    }
    const Firma& firma = *leida;
    // A file changed within the margin may change again without its times moving: it is read from
    // its first line, as long as it stays that young.
    const qint64 limite = nanos(ahora) - margen_;
    if (firma.modificado >= limite || firma.cambiado >= limite) {
        olvidar();
        return Buscar_Registro_Pagos(f, clave);
    }
    const auto k = claveIndice(clave.cuit, clave.periodoRectifica, clave.jurisdiccion);
    for (int intento = 0; intento < 2; ++intento) {
        if (intento > 0 || !firma_ || *firma_ != firma || ruta_ != archivo) {
            if (!f.seek(0)) break;
            construir(f);
            ruta_ = archivo;
            firma_ = firma;
        }
        const auto it = k ? primera_.constFind(*k) : primera_.constEnd();
        if (it == primera_.constEnd()) {
            res.estado = primeraIncorrecta_ > 0 ? BusquedaPagos::LargoIncorrecto : BusquedaPagos::NoEncontrado;
            res.linea = primeraIncorrecta_;
            return res;
        }
        // The record's line read again where the index puts it: a record, its line end and one
        // character more, split by the same rules.
        QByteArray trozo;
        if (f.seek(it->offset)) trozo = f.read(kLargoRegistroPagos + 3);
        QBuffer b(&trozo);
        b.open(QIODevice::ReadOnly);
        QByteArray linea;
        Leer_Lineas(b, [&](qint64, qint64, const QByteArray& l, bool larga) {
            if (!larga) linea = l;
            return false;
        });
        if (linea.size() == kLargoRegistroPagos && Coincide_Clave(linea, clave)) {
            res.estado = BusquedaPagos::Encontrado;
            res.linea = it->numero;
            res.registro = Decodificar_Registro(linea);
            return res;
        }
        // The file is not the one indexed: built again from its first line.
    }
    // The file keeps changing under the reading: the search from the first line answers.
    olvidar();
    if (!f.seek(0)) {
        res.estado = BusquedaPagos::NoSeAbre;
        return res;
    }
    return Buscar_Registro_Pagos(f, clave);
}

}  // namespace monthly
