#pragma once
// The payments file as the import window reads it: every line is one payments record of exactly
// 657 decimal digits (the record table of monthly/registro_pagos.h). A scan checks every line and
// gathers the filter entries; a listing gives one list line per record that passes the filters.
// Both read the file from its first line with the payments record's line reader
// (monthly::Leer_Lineas), and never hold more than one line of it.

#include "monthly/model/registro_pagos.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace exchange {

// How a reading of the payments file ended.
enum class LecturaPagos {
    Completa,         // every line read
    FormatoInvalido,  // a line that is not a record: wrong length or a character that is no digit
    Error,            // the file could not be read, or a record names no jurisdiction of the list;
                      // the error is recorded for the error box
};

// A record's period text: month, "/", year, "-", rectification number ("03/2001-00").
QString Texto_Periodo(const QByteArray& linea);
// A record's list line: CUIT, TAB, period text, TAB, jurisdiction code, TAB, due date
// ("dd/mm/yyyy"), TAB, "Con Ingresos" when position 33 holds 1 and "Sin Ingresos" otherwise.
QString Item_Pagos(const QByteArray& linea);

// The number of jurisdiction positions (codes 901 to 924).
inline constexpr int kPosicionesJurisdiccion = 24;

struct FiltrosPagos {
    LecturaPagos estado = LecturaPagos::Completa;
    qint64 linea = 0;       // the line that stopped the reading (1 = the first)
    QStringList cuits;      // each once, in order of first appearance
    QStringList periodos;   // period texts, each once, in order of first appearance
    QList<int> posiciones;  // the jurisdiction positions (positions 21-22, 1 to 24) found, ascending
};

// Reads the whole file: every line must be a record, and positions 21-22 of each must be a
// jurisdiction position from 1 to 24.
FiltrosPagos Escanear_Pagos(const QString& archivo);
FiltrosPagos Escanear_Pagos(QIODevice& archivo);

// The filters of a listing; an empty one lets every record pass ("Todos").
struct SeleccionPagos {
    QString cuit;          // positions 1-11
    QString periodo;       // a period text
    QString jurisdiccion;  // positions 20-22
};

struct ItemPagos {
    QString texto;    // Item_Pagos of the record
    qint64 linea = 0; // the record's line in the file, from 1
};

struct ListadoPagos {
    LecturaPagos estado = LecturaPagos::Completa;
    qint64 linea = 0;
    QList<ItemPagos> items;  // in file order; those before a line that stopped the reading stay
    // The file's signature taken before its first line was read (nothing for a device that is
    // no file).
    std::optional<monthly::FirmaArchivo> firma;
};

ListadoPagos Listar_Pagos(const QString& archivo, const SeleccionPagos& filtro);
ListadoPagos Listar_Pagos(QIODevice& archivo, const SeleccionPagos& filtro);

// True when the file `archivo` names is still the one listed: its signature is `listada`. An
// import run asks it before each record and stops when the file changed (was replaced, rewritten
// or removed), so that no record is imported from another file under the keys listed.
bool Archivo_Sin_Cambios(const QString& archivo, const std::optional<monthly::FirmaArchivo>& listada);

}  // namespace exchange
