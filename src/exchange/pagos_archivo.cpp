/*
 * Scanning and listing both read the payments file one line at a time. Scanning collects the
 * distinct CUITs and periods, in the order they first appear, plus the jurisdiction positions
 * used, for the filters. Listing builds one tab-separated entry for each record that passes the
 * filter, keeping its line number and the file's signature. Both stop at the first line that is
 * not a record and report it as FormatoInvalido with that line's number. A failure to open or read
 * is recorded through db::recordError and returned as Error.
 */
#include "exchange/pagos_archivo.h"

#include "monthly/model/registro_pagos.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>

namespace exchange {
namespace {

using monthly::kLargoRegistroPagos;

// Reads `f` with the payments file's line rules (monthly::Leer_Lineas); false when the file
// could not be read to its end.
bool leerLineas(QIODevice& f, const std::function<bool(qint64, const QByteArray&, bool)>& cada)
{
    monthly::Leer_Lineas(f, [&](qint64 numero, qint64, const QByteArray& linea, bool larga) {
        return cada(numero, linea, larga);
    });
    // Only a file device can report a read error here; any other device counts as read to its end.
    // A stop asked for by the callback is not an error.
    const auto* archivo = qobject_cast<const QFileDevice*>(&f);
    return !archivo || archivo->error() == QFileDevice::NoError;
}

bool esRegistro(const QByteArray& linea, bool larga)
{
    // A record is exactly kLargoRegistroPagos characters, all of them digits. A line marked as
    // long is refused whatever its size.
    if (larga || linea.size() != kLargoRegistroPagos) return false;
    for (char c : linea)
        if (c < '0' || c > '9') return false;
    return true;
}

// Opens the data file; false after recording why it cannot be read.
bool abrir(QFile& f)
{
    if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return true;
    const QFileInfo info(f.fileName());
    // The first reason that holds is given: missing, a folder, unreadable, and otherwise Qt's own
    // error text.
    const QString motivo = !info.exists()     ? QStringLiteral("no existe")
                           : info.isDir()     ? QStringLiteral("es una carpeta")
                           : !info.isReadable() ? QStringLiteral("no tiene permiso de lectura")
                                              : f.errorString();
    db::recordError({db::err::CannotOpen,
                     QStringLiteral("No se puede abrir el archivo de datos %1: %2").arg(f.fileName(), motivo)});
    return false;
}

void errorDeLectura(const QIODevice& f)
{
    const auto* archivo = qobject_cast<const QFile*>(&f);
    db::recordError({db::err::Io, QStringLiteral("No se pudo leer el archivo de datos %1: %2")
                                      .arg(archivo ? archivo->fileName() : QString(), f.errorString())});
}

// The characters of a field, from position `desde` (1-based), as they stand in the line.
QLatin1String texto(const QByteArray& linea, int desde, int ancho)
{
    // The line's length is not checked here, so callers pass only lines already accepted as
    // records.
    return QLatin1String(linea.constData() + desde - 1, ancho);
}

// "mm/aaaa-rr" at the end of `t`.
void agregarPeriodo(QString& t, const QByteArray& linea)
{
    // The month comes from positions 12–13, the year from 14–17 and the last part from 18–19, so
    // "03", "2024" and "01" give "03/2024-01".
    t.append(texto(linea, 12, 2)).append(u'/').append(texto(linea, 14, 4)).append(u'-').append(texto(linea, 18, 2));
}

}  // namespace

QString Texto_Periodo(const QByteArray& linea)
{
    QString t;
    t.reserve(10);
    agregarPeriodo(t, linea);
    return t;
}

QString Item_Pagos(const QByteArray& linea)
{
    // Made in one piece: the import compares each record's entry before importing it.
    const QLatin1String ingresos(linea.at(32) == '1' ? "Con Ingresos" : "Sin Ingresos");
    QString t;
    // The 38 fixed characters are 11 for the CUIT, 10 for the period, 3 for the jurisdiction, 10
    // for the date and 4 tabs.
    t.reserve(38 + ingresos.size());
    t.append(texto(linea, 1, 11)).append(u'\t');
    agregarPeriodo(t, linea);
    t.append(u'\t').append(texto(linea, 20, 3)).append(u'\t');
    t.append(texto(linea, 23, 2)).append(u'/').append(texto(linea, 25, 2)).append(u'/').append(texto(linea, 27, 4));
    t.append(u'\t').append(ingresos);
    return t;
}

FiltrosPagos Escanear_Pagos(const QString& archivo)
{
    QFile f(archivo);
    if (!abrir(f)) {
        FiltrosPagos r;
        r.estado = LecturaPagos::Error;
        return r;
    }
    return Escanear_Pagos(f);
}

FiltrosPagos Escanear_Pagos(QIODevice& f)
{
    FiltrosPagos r;
    QSet<QByteArray> cuits, periodos;
    bool marcas[kPosicionesJurisdiccion + 1] = {};
    const bool leido = leerLineas(f, [&](qint64 numero, const QByteArray& linea, bool larga) {
        if (!esRegistro(linea, larga)) {
            r.estado = LecturaPagos::FormatoInvalido;
            r.linea = numero;
            return false;
        }
        // The position comes from bytes 20–21, so "07" gives 7. The error message shows the whole
        // three-character field starting at position 20.
        const int posicion = (linea.at(20) - '0') * 10 + (linea.at(21) - '0');
        // A value of 0, or one above kPosicionesJurisdiccion, stops the scan at this line as an
        // Error.
        if (posicion < 1 || posicion > kPosicionesJurisdiccion) {
            db::recordError({db::err::Other, QStringLiteral("La línea %1 del archivo de datos nombra la jurisdicción "
                                                            "%2, que no existe")
                                                 .arg(numero)
                                                 .arg(texto(linea, 20, 3))});
            r.estado = LecturaPagos::Error;
            r.linea = numero;
            return false;
        }
        marcas[posicion] = true;
        const QByteArray cuit = linea.left(11);
        if (!cuits.contains(cuit)) {
            cuits.insert(cuit);
            r.cuits << QString::fromLatin1(cuit);
        }
        // Bytes 11–18 are the same characters that Texto_Periodo formats, so every distinct period
        // yields one text.
        const QByteArray periodo = linea.mid(11, 8);
        if (!periodos.contains(periodo)) {
            periodos.insert(periodo);
            r.periodos << Texto_Periodo(linea);
        }
        return true;
    });
    if (!leido) {
        errorDeLectura(f);
        r.estado = LecturaPagos::Error;
        return r;
    }
    // Positions come out ascending, whatever order the file holds them in.
    for (int n = 1; n <= kPosicionesJurisdiccion; ++n)
        if (marcas[n]) r.posiciones << n;
    return r;
}

ListadoPagos Listar_Pagos(const QString& archivo, const SeleccionPagos& filtro)
{
    QFile f(archivo);
    if (!abrir(f)) {
        ListadoPagos r;
        r.estado = LecturaPagos::Error;
        return r;
    }
    return Listar_Pagos(f, filtro);
}

ListadoPagos Listar_Pagos(QIODevice& f, const SeleccionPagos& filtro)
{
    ListadoPagos r;
    // A signature is taken only for file devices; the import run checks it through
    // Archivo_Sin_Cambios before each record.
    if (const auto* archivo = qobject_cast<const QFileDevice*>(&f)) r.firma = monthly::Firma_Archivo(*archivo);
    const QByteArray cuit = filtro.cuit.toLatin1();
    const QByteArray jurisdiccion = filtro.jurisdiccion.toLatin1();
    const bool leido = leerLineas(f, [&](qint64 numero, const QByteArray& linea, bool larga) {
        if (!esRegistro(linea, larga)) {
            r.estado = LecturaPagos::FormatoInvalido;
            r.linea = numero;
            return false;
        }
        // An empty filter value matches every record. The CUIT and jurisdiction are compared as
        // raw characters, the period as formatted text.
        if (!cuit.isEmpty() && linea.left(11) != cuit) return true;
        if (!filtro.periodo.isEmpty() && Texto_Periodo(linea) != filtro.periodo) return true;
        if (!jurisdiccion.isEmpty() && linea.mid(19, 3) != jurisdiccion) return true;
        // The line number lets the run read the record again from the same line and check it
        // against this entry.
        r.items.append({Item_Pagos(linea), numero});
        return true;
    });
    // On a read error the entries gathered so far are kept, but the result is marked Error.
    if (!leido) {
        errorDeLectura(f);
        r.estado = LecturaPagos::Error;
    }
    return r;
}

bool Archivo_Sin_Cambios(const QString& archivo, const std::optional<monthly::FirmaArchivo>& listada)
{
    // With no signature, because the file was never listed or was listed from a non-file device,
    // the file counts as changed.
    return listada && monthly::Firma_Archivo(archivo) == listada;
}

}  // namespace exchange
