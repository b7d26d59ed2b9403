/*
 * Runs a declaration's closing checks in a fixed sequence and stops at the first failure. That
 * failure names tab 0 or 1 and the control to focus. The sequence is: the coefficient sum, the
 * exemption lines one at a time, the activity count, missing amounts, the two totals checks and
 * the balance date. Totals are compared as exact Decimals, so a difference of one cent fails.
 */
#include "annual/model/cierre.h"

#include "annual/model/actividades.h"
#include "annual/model/coefficients.h"
#include "annual/model/declaracion.h"
#include "base/dates.h"
#include "base/numbers.h"
#include "base/validators.h"

namespace annual {

namespace {

// Sets the focus control, the tab and the exemption line; the beep stays on by default.
Falla falla(Falla::Control c, int tab, const QString& mensaje, int linea = -1)
{
    Falla f;
    f.control = c;
    f.tab = tab;
    f.mensaje = mensaje;
    f.linea = linea;
    return f;
}

}  // namespace

QString Mensaje_IngresosBrutos()
{
    // The empty second element leaves a blank line after the heading line.
    return QStringList{QStringLiteral("El Total de Ingresos Brutos Devengados debe coincidir con la suma de : "), QString(),
                       QStringLiteral("Total de Ingresos No Gravados, Desgravados y Exentos +"),
                       QStringLiteral("Total de Base Imponible Neta Gravada + "),
                       QStringLiteral("Monto de IVA Débito Fiscal Devengado + "),
                       QStringLiteral("Monto de Deducción Leyes Impositivas - Excl. IVA -")}
        .join(QLatin1Char('\n'));
}

Falla Validar_Cierre(const Declaracion& d)
{
    // 1. The typed unified coefficients add up to exactly 1 or 0.
    const Decimal coef = Total_Jurisdicciones(d.jurisdicciones, colJur::CoefUnico);
    // Coefficients of 0.5 and 0.4999 sum to 0.9999 and fail; 0.5 plus 0.5 passes, and so do
    // coefficients that are all zero.
    if (coef != Decimal(1) && !coef.isZero())
        return falla(Falla::CoefUnico, 1,
                     QStringLiteral("La Sumatoria de los Coeficientes Unicos debe ser 1 (uno) o 0 (cero)"));

    // 2. The exemption lines, each through its four steps before the next.
    for (int i = 0; i < 3; ++i) {
        const ExencionDJ& l = d.exenciones[i];
        const QString inicio = Digitos_Fecha(l.inicio), expiracion = Digitos_Fecha(l.expiracion);
        // The law and its choice must be both filled or both empty: a law text with index 0 fails,
        // and so does an index without a law.
        if ((!l.ley.isEmpty() && l.indice == 0) || (l.ley.isEmpty() && l.indice > 0))
            return falla(Falla::Ley, 0, QStringLiteral("Debe completar los datos relacionados con la/s exencion/es"), i);
        if (!inicio.isEmpty() && !Valida_FechaDigitos(inicio))
            return falla(Falla::FechaInicio, 0, QStringLiteral("Ingrese la Fecha de Inicio"), i);
        if (!expiracion.isEmpty() && !Valida_FechaDigitos(expiracion))
            return falla(Falla::FechaExpiracion, 0, QStringLiteral("Ingrese la Fecha de Expiración"), i);
        // Both dates have already passed the format checks here. An expiration equal to the start
        // also fails.
        if (!inicio.trimmed().isEmpty() && !expiracion.trimmed().isEmpty() &&
            Fecha_DeDigitos(expiracion) <= Fecha_DeDigitos(inicio))
            return falla(Falla::FechaExpiracion, 0,
                         QStringLiteral("La Fecha de Expiración debe ser mayor a la Fecha de Inicio"), i);
    }

    // 3. Ten activities in the grid while others wait in the list.
    if (!d.otras.isEmpty() && d.actividades.size() < kMaxActividades)
        return falla(Falla::OtrasActividades, 0,
                     QStringLiteral("Debe ingresar por lo menos diez de las Actividades declaradas"));

    // 4. Every activity has its three amounts (zero is an amount, a blank cell is not).
    for (int r = 0; r < d.actividades.size(); ++r) {
        for (int c : {colAct::IBD, colAct::ING, colAct::BING}) {
            // Scans row by row, then column by column. The first blank amount is reported with
            // fila and columna so the editor can focus that cell.
            if (!Importe_Actividad(d.actividades[r], c)) {
                Falla f = falla(Falla::Importe, 0, QStringLiteral("Debe ingresar el Importe"));
                f.fila = r;
                f.columna = c;
                return f;
            }
        }
    }

    // 5. The Rubro 3.1 total is the total of column II.
    const Decimal ii = Total_Actividades(d, colAct::ING);
    if (Valor_Numero(d.totalR3) != ii)
        return falla(Falla::NAI, 0,
                     QStringLiteral("El Total del Rubro 3.1 debe coincidir con el Total de Ingresos No Gravados, "
                                    "Desgravados y Exentos (II)"));

    // 6. Gross income is II + III + VAT + deductions.
    if (Total_Actividades(d, colAct::IBD) !=
        ii + Total_Actividades(d, colAct::BING) + Valor_Numero(d.montoIva) + Valor_Numero(d.montoDeduc))
        return falla(Falla::IBD, 0, Mensaje_IngresosBrutos());

    // 7. The last balance date, when given, is of the year or the next.
    if (d.fecUltBalance == QStringLiteral("  /  /    ")) return {};
    if (!Valida_Fecha(d.fecUltBalance))
        return falla(Falla::FecUltBalance, 1, QStringLiteral("Ingrese la Fecha del Ultimo Balance"));
    // The year is the text from position 6 on, after the day and month. For a declared year Y, a
    // balance in year Y or Y+1 passes.
    const int anioBalance = d.fecUltBalance.mid(6).trimmed().toInt();
    if (anioBalance != d.clave.anio && anioBalance != d.clave.anio + 1)
        return falla(Falla::FecUltBalance, 1,
                     QStringLiteral("La Fecha de Balance debe corresponder al Ejercicio Fiscal que se declara, o al "
                                    "año siguiente.  "));
    return {};
}

}  // namespace annual
