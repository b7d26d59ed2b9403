/*
 * Turns an import-log code into an entry text and a kind and hands both to Grabar_Log. Texto_Log
 * maps each code to a fixed text, puts the number in front and adds the caller's extra text.
 * Tipo_Log marks only 1016 as a warning, and Registrar_Log joins the two.
 */
#include "monthly/model/codigos.h"

#include "base/importlog.h"

namespace monthly {

QString Texto_Log(int codigo, const QString& agregado)
{
    const char* texto = nullptr;
    // Several codes share one text: 1009 reads as 1001, 1010 as 1002, and 1011 to 1013 all read as
    // an invalid due date, so only the number tells them apart in the log.
    switch (codigo) {
    case LogCuitNoEncontrado: texto = "No se encuentra el CUIT : "; break;
    case LogPeriodoIncorrecto: texto = "Período Incorrecto"; break;
    case LogJurisdiccionNoEncontrada: texto = "Jurisdicción no encontrada"; break;
    case LogYaExisteAnticipo: texto = "Ya existe este Anticipo"; break;
    case LogDeclaracionNoCerrada: texto = "Declaración no Cerrada"; break;
    case LogRectificativaInvalida: texto = "Rectificativa inválida"; break;
    case LogDatoNoEncontrado: texto = "Dato no encontrado"; break;
    case LogSinInscripcion: texto = "No posee Nro de Inscripción"; break;
    case LogContribuyenteDeBaja: texto = "Contribuyente dado de baja"; break;
    case LogPeriodoPosterior: texto = "Período Incorrecto"; break;
    case LogJurisdiccionNoIniciada: texto = "Jurisdicción no encontrada"; break;
    case LogVencimientoInvalido:
    case LogVencimientoAnterior:
    case LogVencimientoFueraDeMes: texto = "Fecha de vencimiento inválida"; break;
    case LogActividadNoEncontrada: texto = "No se encuentra la actividad : "; break;
    case LogCoeficienteInvalido: texto = "Coeficiente inválido"; break;
    case LogSumaCoeficientes: texto = "Coeficiente inválido."; break;
    case LogActividadIncompleta: texto = "La Actividad nro.:"; break;
    default: return QString();
    }
    // The texts are UTF-8 literals and are decoded here, so the accented ones reach the log
    // intact.
    return QString::number(codigo) + QStringLiteral(" - ") + QString::fromUtf8(texto) + agregado;
}

int Tipo_Log(int codigo)
{
    return codigo == LogSumaCoeficientes ? 1 : 0;
}

bool Registrar_Log(int codigo, qint32 linea, const QString& archivo, const QString& agregado)
{
    return Grabar_Log(Texto_Log(codigo, agregado), linea, archivo, Tipo_Log(codigo));
}

}  // namespace monthly
