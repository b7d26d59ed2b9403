/*
 * Header checks, each returning the first rule that fails as a Falla; an empty message means the
 * check passed.
 */
#include "annual/model/chequeos.h"

namespace annual {

namespace {

// A failure with a message and a focus control; the beep stays on and the tab stays the one shown.
Falla falla(const QString& mensaje, Falla::Control control = Falla::Ninguno)
{
    Falla f;
    f.mensaje = mensaje;
    f.control = control;
    return f;
}

}  // namespace

Falla Validar_Cabecera(const CabeceraDJ& c)
{
    if (!c.conContribuyente) return falla(QStringLiteral("Debe seleccionar un Contribuyente"), Falla::Cont);
    // toInt gives 0 for text that is not a number, so any text that does not read as a year from
    // 1900 to 2100 fails.
    if (c.anio.isEmpty() || c.anio.toInt() < 1900 || c.anio.toInt() > 2100)
        return falla(QStringLiteral("Ingrese el Año"), Falla::Ano);
    if (c.numero.isEmpty())
        return falla(QStringLiteral("Ingrese cero si es Original o el Nº de Rectificativa correspondiente"),
                     Falla::Rectificativa);
    return {};
}

Falla Validar_Baja(bool baja)
{
    if (!baja) return {};
    return falla(QStringLiteral("El Contribuyente fue dado de baja con anterioridad al año que se declara"), Falla::Ano);
}

Falla Validar_Inscripcion(const QString& mostrada, const QString& registro)
{
    // Passes when the header shows a number, or when the register's value is 22 after trimming; a
    // blank header with a register value of " 22 " passes.
    if (!mostrada.trimmed().isEmpty() || registro.trimmed() == QStringLiteral("22")) return {};
    return falla(QStringLiteral("Este Contribuyente no posee Nº de Inscripción al Vavazera Zuvurudodoro"));
}

}  // namespace annual
