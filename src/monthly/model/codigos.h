#pragma once
// The editor's import-log codes: every refusal of a payments record is one entry of the import
// log, "<code> - <text>", an error for every code but 1016, which is a warning.

#include <QString>

namespace monthly {

enum CodigoLog {
    LogCuitNoEncontrado = 1000,      // followed by the CUIT sought
    LogPeriodoIncorrecto = 1001,
    LogJurisdiccionNoEncontrada = 1002,
    LogYaExisteAnticipo = 1003,
    LogDeclaracionNoCerrada = 1004,
    LogRectificativaInvalida = 1005,
    LogDatoNoEncontrado = 1006,
    LogSinInscripcion = 1007,
    LogContribuyenteDeBaja = 1008,
    LogPeriodoPosterior = 1009,
    LogJurisdiccionNoIniciada = 1010,
    LogVencimientoInvalido = 1011,
    LogVencimientoAnterior = 1012,
    LogVencimientoFueraDeMes = 1013,
    LogActividadNoEncontrada = 1014,  // followed by the activity and article (Texto_Actividad)
    LogCoeficienteInvalido = 1015,
    LogSumaCoeficientes = 1016,       // a warning; followed by CR and the suggestion
    LogActividadIncompleta = 1017,    // followed by the row number and " esta Incompleta."
};

// The entry's text for `codigo` ("1002 - Jurisdicción no encontrada"), `agregado` appended; ""
// for a code outside the table.
QString Texto_Log(int codigo, const QString& agregado = QString());
// Grabar_Log's kind for the code: 1 (warning) for 1016, 0 (error) for the rest.
int Tipo_Log(int codigo);

// Appends the entry of `codigo` to the import log `archivo`, quoting the payments file's line.
// False when the log cannot be written (Grabar_Log).
[[nodiscard]] bool Registrar_Log(int codigo, qint32 linea, const QString& archivo, const QString& agregado = QString());

}  // namespace monthly
