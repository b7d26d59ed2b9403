#pragma once
// The data sheets: comma-separated files of the register, the activity nomenclature and the
// advances' activities in the folder "Export" of the program folder, opened with the desktop's
// program for ".csv" on request, and the purge of that folder.
//
// A sheet is UTF-8 text after a byte-order mark, so a spreadsheet takes its accents as they are:
// its header line, then one line per record in query order, the fields in select order joined by
// ",", a Null as one blank, every "," of a value made "." and every CR or LF a blank (so each line
// keeps its number of fields), lines ending CR LF. A spreadsheet's import also takes ";" and the
// tab for separators: a value holding either, or a quote, is written between quotes with its
// quotes doubled, so it stays one column. A text value starting with "=", "+", "-", "@" or a tab is
// written after an apostrophe, so the spreadsheet keeps it a text and never runs it as a formula.
// The text forms never depend on the machine: numbers with "." as the decimal mark and no
// thousands mark (a stored double to 15 significant digits, no trailing zeros), whole numbers as
// digits, dates ("_dt_" columns) as "dd/mm/yyyy". The file is written under a temporary name in
// "Export" with the database file's permission bits and renamed once whole.

#include "platform/db/Database.h"
#include "platform/db/Scan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class Export {
public:
    // Opens the sheet with the program the desktop names for comma-separated files (or for plain
    // text); false (after the error box) when it names none or the program cannot be started.
    bool EjecutarExcel(const QString& NombreArch);
    // `Cadena` with every `CaracterAReemplazar` made `CaracterDeReemplazo` (case counts).
    static QString ReemplazarStr(const QString& Cadena, QChar CaracterAReemplazar, QChar CaracterDeReemplazo);
    // A number from 0 to 999,999,999 drawn for this run.
    qint32 ObtenerSessionID();
    // Deletes every "*.csv" of `Direct`; false on a failure or when there was none.
    bool DepurarDirectorio(const QString& Direct);
    // Creates "Export" in the program folder; true when made or already there.
    bool CrearDirectorio();
    // Writes one sheet; false (after the error box) when it could not be written.
    bool GenerarArchivo(const QString& NombreArchivo, const QString& SentenciaSql, const QString& RegistroCabecera);

    // Rows written so far of `total`, while a sheet is written (the main window's progress).
    std::function<void(qint64 hechas, qint64 total)> progreso;
    // The count the progress is measured against: the rows of the sheet's main table, which the
    // sheet's inner joins can only reduce ("" for none).
    QString consultaCuenta;
};

namespace exchange {

// The text of one field of a sheet, before the "," replacement: " " for Null.
QString textoCampo(const QVariant& v, const QString& columna);
// Appends one field of a scanned row: the text of textoCampo written as agregarTexto writes it.
void agregarCampo(QByteArray& out, const db::RowView& r, int i, bool fecha);
// Appends a text value (UTF-8) as one field: "," made ".", CR and LF made blanks, a formula's lead
// guarded, between quotes when it holds ";", a tab or a quote.
void agregarTexto(QByteArray& out, QByteArrayView t);

// The five sheets and the purge, as the main window's menu items run them.
void MnuExpContrib_Click();
void mnunomencla_Click();
void mnuctribxjur_Click();
void mnuactctrib_Click();
void mnuAnticipos_Click();
void mnuDepura_Click();

// A sheet's path for this run: "<program folder>Export/<prefix><VarSessionID>.csv".
QString rutaPlanilla(const QString& prefijo);

}  // namespace exchange
