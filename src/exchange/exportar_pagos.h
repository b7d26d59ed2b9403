#pragma once
// The payments export: every closed CM03 and CM04 declaration written as one payments record
// (the 657-character line the payment import reads) into "RV42Import.txt" of the program folder.

#include "monthly/model/registro_pagos_escritura.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace exchange {

// The name of the export file in the program folder.
inline constexpr char kArchivoExportacionPagos[] = "RV42Import.txt";

// A stored declaration read for the export, or why it cannot be written.
struct DeclaracionLeida {
    monthly::DeclaracionPagos declaracion;
    QString motivo;  // a stored value that is no number; empty when every value was read
};

// Every closed (Dec_i_Cerrada 1) declaration of kind 3 or 4 with its CNV_DecAct rows, ordered by
// CUIT, period, jurisdiction, kind and rectification number (so an original comes before its
// rectifications); each declaration's activities ordered by activity code, article and
// commercialisation code. Null amounts read 0; a Null rate marks an exempt activity. Failures
// raise db::Exception.
QList<DeclaracionLeida> Leer_Declaraciones_Pagos(db::Database& base);

// A declaration left out of the file.
struct DeclaracionOmitida {
    qint64 cuit = 0;
    int anticipoAnio = 0;
    int rectifica = 0;
    int jurisdiccion = 0;
    int tipo = 0;
    QString motivo;
};

struct ResultadoExportacion {
    int escritas = 0;
    QList<DeclaracionOmitida> omitidas;
};

// Writes the records of Leer_Declaraciones_Pagos into `archivo`, each ended by CR LF, replacing the
// file whole: it is written under a temporary name and renamed once complete, so on any failure
// the file stays as it was. A declaration that cannot be coded exactly (more than ten activities,
// a value too large for its field, a negative value in a field without sign, more decimals than
// its field carries, an unknown character or payment flag) is left out and listed; the others are
// written. Failures raise db::Exception: the database's own, and a file that cannot be written,
// recorded first (db::recordError) so the error box shows it.
ResultadoExportacion Escribir_Archivo_Pagos(db::Database& base, const QString& archivo);

// The hidden menu item's export: into the program folder's file over the session's database, the
// hourglass while it runs. Declarations left out are listed in an information box; a failure
// shows the database error box and leaves the file as it was. True when the file was written.
bool Exportar_Pagos();

// The information box's text for the declarations left out.
QString Texto_Omitidas(const QList<DeclaracionOmitida>& omitidas);

}  // namespace exchange
