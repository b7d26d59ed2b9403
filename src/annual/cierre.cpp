/*
 * Runs the closing checks over the window's texts in a fixed order and stops at the first failure.
 * The FallaCierre it returns names the message, the tab, the control and, where one applies, the
 * exemption line or grid cell. Amounts go through Valor_Numero and compare as exact Decimals, so a
 * one-cent difference fails. For example, with II 100, III 50, VAT 21 and deductions 0, column I's
 * Total must be exactly 171. The balance date is checked last, so an empty one ends the run with a
 * pass.
 */
#include "annual/cierre.h"

#include "annual/actividades.h"
#include "annual/cells.h"
#include "annual/coefficients.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/validators.h"

namespace annual {

namespace {

// Builds a failure for a control on a tab; `linea` stays -1 unless the fault lies on an exemption
// line.
FallaCierre falla(FallaCierre::Control c, int tab, const QString& mensaje, int linea = -1)
{
    FallaCierre f;
    f.control = c;
    f.tab = tab;
    f.mensaje = mensaje;
    f.linea = linea;
    return f;
}

}  // namespace

QString Mensaje_IngresosBrutos()
{
    // The second element is empty, so the message shows a blank line after its heading.
    return QStringList{QStringLiteral("El Total de Ingresos Brutos Devengados debe coincidir con la suma de : "), QString(),
                       QStringLiteral("Total de Ingresos No Gravados, Desgravados y Exentos +"),
                       QStringLiteral("Total de Base Imponible Neta Gravada + "),
                       QStringLiteral("Monto de IVA Débito Fiscal Devengado + "),
                       QStringLiteral("Monto de Deducción Leyes Impositivas - Excl. IVA -")}
        .join(QLatin1Char('\n'));
}

FallaCierre Validar_Cierre(const DatosCierre& d)
{
    // 1. The typed unified coefficients add up to exactly 1 or 0.
    const Celdas& jur = *d.jurisdicciones;
    Decimal coef;
    for (int r = 1; r < jur.rows() - 1; ++r) coef += Valor_Numero(jur.text(r, colJur::CoefUnico));
    // The sum is exact: 0,5 + 0,5 passes, three rows of 0,3333 (0,9999) fail, and an all-blank
    // column sums to 0 and passes.
    if (coef != Decimal(1) && !coef.isZero())
        return falla(FallaCierre::CoefUnico, 1,
                     QStringLiteral("La Sumatoria de los Coeficientes Unicos debe ser 1 (uno) o 0 (cero)"));

    // 2. The exemption lines, each through its four steps before the next.
    for (int i = 0; i < 3; ++i) {
        const LineaCierre& l = d.lineas[i];
        // Law text and jurisdiction go together: a law with index 0 (none) fails, and so does an
        // index above 0 without a law. The text is untrimmed here, so a law made only of blanks
        // still counts as a law.
        if ((!l.ley.isEmpty() && l.indice == 0) || (l.ley.isEmpty() && l.indice > 0))
            return falla(FallaCierre::Ley, 0, QStringLiteral("Debe completar los datos relacionados con la/s exencion/es"), i);
        // A date is checked only when its box text is not empty.
        if (!l.inicio.isEmpty() && !Valida_FechaDigitos(l.inicio))
            return falla(FallaCierre::FechaInicio, 0, QStringLiteral("Ingrese la Fecha de Inicio"), i);
        if (!l.expiracion.isEmpty() && !Valida_FechaDigitos(l.expiracion))
            return falla(FallaCierre::FechaExpiracion, 0, QStringLiteral("Ingrese la Fecha de Expiración"), i);
        // Equal dates fail, because expiry must be strictly later. Both texts are trimmed here, so
        // blank-only boxes skip this comparison.
        if (!l.inicio.trimmed().isEmpty() && !l.expiracion.trimmed().isEmpty() &&
            Fecha_DeDigitos(l.expiracion) <= Fecha_DeDigitos(l.inicio))
            return falla(FallaCierre::FechaExpiracion, 0,
                         QStringLiteral("La Fecha de Expiración debe ser mayor a la Fecha de Inicio"), i);
    }

    // 3. Ten activities in the grid while others wait in the list.
    const Celdas& act = *d.actividades;
    // Fewer than 12 rows (headings, ten activities, Total) means fewer than ten activities; for
    // example, nine activities with one still in the list fail.
    if (d.otrasActividades > 0 && act.rows() < kMaxActividades + 2)
        return falla(FallaCierre::OtrasActividades, 0,
                     QStringLiteral("Debe ingresar por lo menos diez de las Actividades declaradas"));

    // 4. Every activity has its three amounts (zero is an amount, a blank cell is not).
    for (int r = 1; r < act.rows() - 1; ++r) {
        for (int c : {colAct::IBD, colAct::ING, colAct::BING}) {
            if (act.text(r, c).trimmed().isEmpty()) {
                // A zero text passes and only a blank cell fails; `fila` and `columna` let the
                // window focus that cell's amount box.
                FallaCierre f = falla(FallaCierre::Importe, 0, QStringLiteral("Debe ingresar el Importe"));
                f.fila = r;
                f.columna = c;
                return f;
            }
        }
    }

    // 5. The Rubro 3.1 total is the total of column II.
    const int tot = act.rows() - 1;
    // The Rubro 3.1 box and column II's Total cell compare as exact values, so their formatting
    // may differ.
    if (Valor_Numero(d.totalR3) != Valor_Numero(act.text(tot, colAct::ING)))
        return falla(FallaCierre::NAI, 0,
                     QStringLiteral("El Total del Rubro 3.1 debe coincidir con el Total de Ingresos No Gravados, "
                                    "Desgravados y Exentos (II)"));

    // 6. Gross income is II + III + VAT + deductions.
    if (Valor_Numero(act.text(tot, colAct::IBD)) !=
        Valor_Numero(act.text(tot, colAct::ING)) + Valor_Numero(act.text(tot, colAct::BING)) +
            Valor_Numero(d.montoIva) + Valor_Numero(d.montoDeduc))
        return falla(FallaCierre::IBD, 0, Mensaje_IngresosBrutos());

    // 7. The last balance date, when given, is of the year or the next.
    if (d.fecUltBalance == QStringLiteral("  /  /    ")) return {};
    if (!Valida_Fecha(d.fecUltBalance))
        return falla(FallaCierre::FecUltBalance, 1, QStringLiteral("Ingrese la Fecha del Ultimo Balance"));
    // The year is read from position 6 onward of the dd/mm/yyyy text; for a declared year N, only
    // N or N + 1 passes.
    const int anioBalance = d.fecUltBalance.mid(6).trimmed().toInt();
    if (anioBalance != d.anio && anioBalance != d.anio + 1)
        return falla(FallaCierre::FecUltBalance, 1,
                     QStringLiteral("La Fecha de Balance debe corresponder al Ejercicio Fiscal que se declara, o al "
                                    "año siguiente.  "));
    return {};
}

}  // namespace annual
