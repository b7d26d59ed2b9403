#pragma once
// The writer of the payment import's log.

#include <QString>

// Appends one entry to the log file `archivoLog` (created when missing): the heading
// "Advertencia" (tipo 1) or "Error" (any other tipo) + " en la línea : " + linea +
// " del archivo de datos :", then the message, then a line of one blank; every line ends with
// CR LF; the text is written in Latin-1, as the logs are read. A new log file gets the database
// file's permission bits, and the program's "Logs" folder no more access than the database has
// (core::crearCarpetaDatos). False when the file cannot be written, the engine's current error
// saying why (the caller shows the database error box, Mostrar_Error, and goes on).
[[nodiscard]] bool Grabar_Log(const QString& mensaje, qint32 linea, const QString& archivoLog, int tipo);

// Writes the log file `archivoLog` and its folder's entries to disk, so that every entry the
// import wrote survives a stop of the machine: once per import, when it ends and before it says
// so. True when there is no log (no entry was written). False when it cannot be written, the
// engine's current error saying why, as for Grabar_Log.
[[nodiscard]] bool Asentar_Log(const QString& archivoLog);
