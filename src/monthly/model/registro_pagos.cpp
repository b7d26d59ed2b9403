#include "monthly/model/registro_pagos.h"

#include "base/dates.h"
#include "base/validators.h"

#include <QFile>
#include <QIODevice>

#include <array>
#include <cstring>

#include <sys/stat.h>

namespace monthly {

namespace {

// The readers work on views of the line: a record's fields are read without copies.

// The digits as a whole number; nothing when any character is not a digit. Eighteen digits at
// most, well inside 64 bits.
std::optional<qint64> numero(QByteArrayView c)
{
    if (c.isEmpty() || c.size() > 18) return std::nullopt;
    qint64 n = 0;
    for (char ch : c) {
        const unsigned d = unsigned(static_cast<unsigned char>(ch)) - unsigned('0');
        if (d > 9) return std::nullopt;
        n = n * 10 + qint64(d);
    }
    return n;
}

// The digits as a whole number; 0 when any character is not a digit.
Decimal digitos(QByteArrayView c)
{
    return Decimal(numero(c).value_or(0));
}

QByteArrayView campo(QByteArrayView linea, const CampoPagos& c)
{
    const int inicio = c.posicion - 1;
    if (inicio < 0 || inicio + c.ancho > linea.size()) return QByteArrayView();
    return linea.sliced(inicio, c.ancho);
}

Decimal importe(QByteArrayView c)
{
    return digitos(c).movePoint(-2);
}

Decimal importeSigno(QByteArrayView c)
{
    if (c.isEmpty()) return Decimal(0);
    const Decimal v = digitos(c.sliced(1)).movePoint(-2);
    return c.front() == '1' ? -v : v;
}

// A character of a field as its text shows it: printable ASCII as it is, anything else "?".
QChar caracter(char ch)
{
    const auto u = static_cast<unsigned char>(ch);
    return (u >= 0x20 && u < 0x7f) ? QChar(u) : QChar(u'?');
}

QString texto(QByteArrayView c)
{
    QString t(c.size(), Qt::Uninitialized);
    QChar* o = t.data();
    for (char ch : c) *o++ = caracter(ch);
    return t;
}

// The text of a field, shared with the one the same field had in the record decoded before when
// its characters are the same: a file's records repeat their taxpayer, their activities and their
// empty blocks, and a shared text is no new allocation.
QString texto(QByteArrayView c, QString& anterior)
{
    if (!c.isEmpty() && anterior.size() == c.size()) {
        const QChar* a = anterior.constData();
        qsizetype i = 0;
        while (i < c.size() && a[i] == caracter(c[i])) ++i;
        if (i == c.size()) return anterior;
    }
    anterior = texto(c);
    return anterior;
}

}  // namespace

QByteArray Campo(const QByteArray& linea, const CampoPagos& c)
{
    return campo(linea, c).toByteArray();
}

Decimal Leer_Importe(const QByteArray& c)
{
    return importe(c);
}

Decimal Leer_ImporteSigno(const QByteArray& c)
{
    return importeSigno(c);
}

Decimal Leer_Alicuota(const QByteArray& c)
{
    return digitos(c).movePoint(-2);
}

Decimal Leer_Coeficiente(const QByteArray& c)
{
    return digitos(c).movePoint(-4);
}

std::optional<qint64> Leer_Numero(const QByteArray& c)
{
    return numero(c);
}

QString Leer_Texto(const QByteArray& c)
{
    return texto(c);
}

bool ActividadPagos::vacia() const
{
    // An id of zeros (or one that is no number) names no activity.
    bool ok = false;
    const qint64 id = actividad.toLongLong(&ok);
    return ok && id == 0;
}

RegistroPagos Decodificar_Registro(const QByteArray& linea)
{
    using namespace pagos;
    const QByteArrayView l(linea);
    RegistroPagos r;
    // Each text field's text in the record decoded before on this thread.
    thread_local std::array<QString, 2 + 3 * kCantBloques> anteriores;
    r.cuit = texto(campo(l, Cuit), anteriores[0]);
    r.periodo.mes = int(numero(campo(l, Mes)).value_or(0));
    r.periodo.anio = int(numero(campo(l, Anio)).value_or(0));
    r.rectifica = int(numero(campo(l, Rectifica)).value_or(0));
    r.jurisdiccion = int(numero(campo(l, Jurisdiccion)).value_or(0));
    const QString vencimiento = texto(campo(l, Vencimiento));
    if (Valida_FechaDigitos(vencimiento)) r.vencimiento = Fecha_DeDigitos(vencimiento);
    r.caracter = texto(campo(l, Caracter), anteriores[1]);
    r.noDeposita = campo(l, Paga) == "0";
    r.anticipo04 = importe(campo(l, Anticipo04));
    r.retYPers04 = importe(campo(l, RetYPers04));
    r.otros04 = importe(campo(l, Otros04));
    r.suma04 = importeSigno(campo(l, Suma04));
    r.base04 = importeSigno(campo(l, Base04));
    r.impuesto04 = importeSigno(campo(l, Impuesto04));
    r.sumaTodas04 = importeSigno(campo(l, SumaTodas04));
    r.baseTodas04 = importeSigno(campo(l, BaseTodas04));
    r.impuestoTodas04 = importeSigno(campo(l, ImpuestoTodas04));
    r.totIngPais = importeSigno(campo(l, TotIngPais));
    r.coefUni = digitos(campo(l, CoefUni)).movePoint(-4);
    for (int i = 0; i < kCantRubro2; ++i) r.rubro2[size_t(i)] = importe(campo(l, Rubro2(i)));
    for (int k = 0; k < kCantBloques; ++k) {
        const int p = kPrimerBloque - 1 + kLargoBloque * k;
        ActividadPagos& a = r.actividades[size_t(k)];
        // A block's fields as far as the line holds them.
        const auto del = [&](const CampoPagos& c) {
            const qsizetype desde = qMin<qsizetype>(p + c.posicion, l.size());
            return l.sliced(desde, qMin<qsizetype>(c.ancho, l.size() - desde));
        };
        QString* anterior = &anteriores[size_t(2 + 3 * k)];
        a.actividad = texto(del(bloque::Actividad), anterior[0]);
        a.articulo = texto(del(bloque::Articulo), anterior[1]);
        a.tratamiento = texto(del(bloque::Tratamiento), anterior[2]);
        a.alicuota = digitos(del(bloque::Alicuota)).movePoint(-2);
        a.base = importeSigno(del(bloque::Base));
        a.exento = del(bloque::Exento) == "1";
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
    // A run asks after the same file before each record: its name is encoded once.
    thread_local QString nombre;
    thread_local QByteArray codificado;
    if (nombre.isNull() || nombre != archivo) {
        codificado = QFile::encodeName(archivo);
        nombre = archivo;
    }
    struct stat st {};
    if (::stat(codificado.constData(), &st) != 0) return std::nullopt;
    return firmaDe(st);
}

std::optional<FirmaArchivo> Firma_Archivo(const QFileDevice& archivo)
{
    struct stat st {};
    if (archivo.handle() < 0 || ::fstat(archivo.handle(), &st) != 0) return std::nullopt;
    return firmaDe(st);
}

}  // namespace monthly
