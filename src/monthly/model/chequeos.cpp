/*
 * Runs the header checks and the closing checks of a declaration and returns the first failure
 * found, or an empty Falla when every check passes. falla builds a failure from its text, its
 * focus box and its log code, and conBeep marks it to beep. Validar_Cabecera checks in a fixed
 * order and stops at the first failure. Validar_Cierre chains the coefficient, activity and amount
 * checks, and keeps the coefficient warning even when a later check fails.
 */
#include "monthly/model/chequeos.h"

#include "base/contribuyentes.h"
#include "base/text.h"
#include "monthly/model/codigos.h"
#include "monthly/model/consulta34.h"

namespace monthly {

namespace {

// A log code of 0, the default, lets the box show during the import as well.
Falla falla(const char* mensaje, Falla::Control control, int codigoLog = 0)
{
    Falla f;
    f.mensaje = QString::fromUtf8(mensaje);
    f.control = control;
    f.codigoLog = codigoLog;
    return f;
}

Falla conBeep(Falla f)
{
    f.beep = true;
    return f;
}

}  // namespace

Falla Validar_Cabecera(db::Database& base, const Cabecera& c, const QDate& hoy)
{
    // 1. A taxpayer.
    if (!c.conContribuyente) return falla("Debe seleccionar la Razón Social o el Apellido y Nombres", Falla::Cont);
    // 2. With an inscription number (22, not assigned yet, is accepted).
    if (Inscripcion_Mostrada(c.inscripcion).trimmed().isEmpty() && c.inscripcion.trimmed() != QStringLiteral("22"))
        return falla("Este Contribuyente no posee Nº de Inscripción al Vavazera Zuvurudodoro", Falla::Ninguno,
                     LogSinInscripcion);
    // 3. A complete period.
    if (!c.periodo) return falla("Debe ingresar un Período Correcto ! ", Falla::AAnio);
    const Periodo& periodo = *c.periodo;
    // 4. Not after the taxpayer's cessation.
    if (Baja_Anterior(QString::number(c.cuit), periodo.anio, periodo.mes))
        return conBeep(falla("Este Contribuyente fue dado de baja con anterioridad a este Período.", Falla::AAnio,
                             LogContribuyenteDeBaja));
    // 5. A rectification number.
    if (c.rectifica.trimmed().isEmpty() || !isNumeric(c.rectifica))
        return conBeep(falla("Ingrese un Número de Rectificativa. Cero si es Original.", Falla::ACod));
    // 6. Not later than the current month.
    if (periodo.clave() > hoy.year() * 100 + hoy.month())
        return falla("El Período no puede ser posterior a la Fecha Actual", Falla::AAnio, LogPeriodoPosterior);
    // 7. A jurisdiction.
    if (c.jurisdiccion == 0) return falla("Debe ingresar la Jurisdicción correspondiente", Falla::Jur);
    // 8 to 10. A due date in the month after the period.
    switch (Verificar_Vencimiento(periodo, c.vencimiento)) {
    // Verificar_Vencimiento gives 0 when the date passes. Any code other than the two named ones
    // is reported as a date outside the following month.
    case 0: break;
    case LogVencimientoInvalido:
        return falla("Debe ingresar una Fecha de Vencimiento Válida", Falla::FecVenc, LogVencimientoInvalido);
    case LogVencimientoAnterior:
        return falla("La fecha de vencimiento debe ser posterior al Período de la Declaración", Falla::FecVenc,
                     LogVencimientoAnterior);
    default:
        return falla("La fecha de vencimiento debe ser durante el mes siguiente del Período de la Declaración",
                     Falla::FecVenc, LogVencimientoFueraDeMes);
    }
    // 11. The jurisdiction had started by the end of the period.
    if (Jurisdiccion_NoIniciada(base, c.cuit, c.jurisdiccion, periodo)) {
        Falla f = falla("La Jurisdicción seleccionada no se inició para el período indicado", Falla::Jur,
                        LogJurisdiccionNoIniciada);
        // This is the one header failure whose box shows without an icon.
        f.sinIcono = true;
        return f;
    }
    return Falla();
}

ResultadoCierre Validar_Coeficiente(db::Database& base, const Declaracion& d, int entradasJur)
{
    ResultadoCierre r;
    // A type 4 declaration passes with no failure and no warning.
    if (d.clave.tipo == 4) return r;
    if (!d.totIngPais) {
        r.falla = conBeep(falla("Ingrese el Total de Ingresos de todo el Pais.", Falla::TotIngPais));
        return r;
    }
    if (!d.coefUnificado) {
        r.falla = conBeep(falla("Ingrese el Coeficiente Unificado.", Falla::CoefUni));
        return r;
    }
    const Decimal coeficiente = *d.coefUnificado;
    // The bounds are inclusive: 0 and 1 pass, while 1.2 or any negative value fails.
    if (coeficiente > Decimal(1) || coeficiente < Decimal()) {
        r.falla = conBeep(falla("Ingrese un valor entre 0 y 1", Falla::CoefUni, LogCoeficienteInvalido));
        return r;
    }
    const ClaveDeclaracion& c = d.clave;
    // The warning only informs: r.falla stays empty, so the closing goes on.
    r.aviso = Aviso_Coeficiente(Coeficientes_Otras(base, c.cuit, c.periodo.clave(), c.jurisdiccion), coeficiente,
                                entradasJur);
    return r;
}

Falla Validar_Actividades(const Declaracion& d)
{
    for (int i = 0; i < d.actividades.size(); ++i) {
        const FilaRubro1& a = d.actividades.at(i);
        // A row passes with a base and either a tax or the exempt mark; a row with only a base
        // fails.
        if (a.base && (a.impuesto || a.exento)) continue;
        Falla f = conBeep(falla("Debe completar esta Actividad (Base Imponible, Alícuota o Exento) !", Falla::Base,
                                LogActividadIncompleta));
        // Rows are reported counting from 1: the first row, index 0, gives fila 1 and the text "1
        // esta Incompleta." on the first page.
        f.agregado = QString::number(i + 1) + QStringLiteral(" esta Incompleta.");
        f.pagina = 0;
        f.fila = i + 1;
        return f;
    }
    return Falla();
}

Falla Validar_Importes(const Declaracion& d)
{
    struct Requerido {
        // The references point into d, which outlives the array.
        const Importe& importe;
        const char* mensaje;
        Falla::Control control;
        int pagina;
    };
    const Requerido requeridos[] = {
        {d.saldoFavor, "Ingrese el Saldo a Favor.", Falla::SaldoFavor, 1},
        {d.retenciones, "Ingrese las Retenciones.", Falla::Retenciones, 1},
        {d.percepciones, "Ingrese las Percepciones.", Falla::Percepciones, 1},
        {d.intereses, "Ingrese los Intereses.", Falla::Intereses, 1},
        {d.sumaEsta04, "Ingrese la Sumatoria correspondiente a esta Jurisdicción.", Falla::Suma0, 0},
        {d.sumaTodas04, "Ingrese la Sumatoria correspondiente al total de las Jurisdicciones.", Falla::Suma1, 0},
        {d.baseEsta04, "Ingrese la Base Imponible correspondiente a esta Jurisdicción.", Falla::Base04, 0},
        {d.baseTodas04, "Ingrese la Base Imponible correspondiente al total de las Jurisdicciones.",
         Falla::BaseTodas04, 0},
        {d.impEsta04, "Ingrese el Impuesto correspondiente a esta Jurisdicción.", Falla::Impuesto04, 0},
        {d.impTodas04, "Ingrese el Impuesto correspondiente al total de las Jurisdicciones.", Falla::ImpuestoTodas04,
         0},
    };
    // A CM03 needs only the four Rubro 2 boxes.
    const int cuantos = d.clave.tipo == 4 ? 10 : 4;
    // The first missing amount in table order fails. It opens page 1 for the Rubro 2 boxes and
    // page 0 for the panel boxes.
    for (int i = 0; i < cuantos; ++i) {
        const Requerido& q = requeridos[i];
        if (q.importe) continue;
        Falla f = conBeep(falla(q.mensaje, q.control));
        f.pagina = q.pagina;
        return f;
    }
    return Falla();
}

ResultadoCierre Validar_Cierre(db::Database& base, const Declaracion& d, int entradasJur)
{
    // A coefficient failure stops here, so the activities and amounts are checked only when the
    // coefficient passes.
    ResultadoCierre r = Validar_Coeficiente(base, d, entradasJur);
    if (!r.falla.ok()) return r;
    r.falla = Validar_Actividades(d);
    // The amounts are checked only after every activity row passes.
    if (r.falla.ok()) r.falla = Validar_Importes(d);
    return r;
}

}  // namespace monthly
