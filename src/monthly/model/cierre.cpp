/*
 * Sums the coefficients of the taxpayer's other jurisdictions for the same period and builds the
 * warning that the closing checks give. Only closed type 3 declarations are read, and within each
 * jurisdiction the highest rectification number counts. The warning appears when the sum with this
 * coefficient exceeds 1. It also appears when the sum falls short of 1 while the rows read number
 * one less than the taxpayer's jurisdictions.
 */
#include "monthly/model/cierre.h"

#include "monthly/model/codigos.h"

namespace monthly {

namespace {

// A coefficient's text with four decimals. Stored coefficients come from a box of six characters
// or the payments record's five digits, so no sum of them over the jurisdictions comes near 13
// integer digits: the text never overflows.
QString textoCoeficiente(const Decimal& v)
{
    return Formatear_Numero(v, 4).texto;
}

}  // namespace

CoeficientesOtras Coeficientes_Otras(db::Database& base, qint64 cuit, int anticipoAnio, int jurisdiccion)
{
    db::Recordset rs = base.query(
        QStringLiteral("select Dec_i_JurisdiccionID, Dec_i_NroRectifica, Dec_f_CoefUnificado from CNV_Declaraciones "
                       "where Dec_i_Cuit = ? and Dec_i_AnticipoAnio = ? and Dec_i_JurisdiccionID <> ? and "
                       "Dec_i_Cerrada = 1 and Dec_i_TipoDeclaracion = 3 "
                       "order by Dec_i_JurisdiccionID, Dec_i_NroRectifica"),
        {cuit, anticipoAnio, jurisdiccion});
    CoeficientesOtras r;
    Decimal ultimo;
    qint64 actual = -1;
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 jur = rs.integer(QStringLiteral("Dec_i_JurisdiccionID"));
        const Decimal coef = Decimal::fromVariant(rs.value(QStringLiteral("Dec_f_CoefUnificado")));
        // A later number of the same jurisdiction replaces the earlier one.
        if (jur == actual) r.suma -= ultimo;
        r.suma += coef;
        ultimo = coef;
        actual = jur;
        // Every row is counted, including the ones a later number replaced.
        ++r.filas;
    }
    return r;
}

std::optional<AvisoCoeficiente> Aviso_Coeficiente(const CoeficientesOtras& otras, const Decimal& coeficiente,
                                                  int entradasJur)
{
    const Decimal s = otras.suma + coeficiente;
    const QString suma = textoCoeficiente(otras.suma);
    const QString cabeza =
        QStringLiteral("La suma de los Coef. Unificados de todas las Jurisdicciones en este Anticipo es : ") + suma;
    if (s > Decimal(1)) {
        const QString cola = QStringLiteral("El Coeficiente Unificado de esta declaración jurada podría ser") +
                             (otras.suma == Decimal(1) ? QStringLiteral(" ") : QStringLiteral(" menor o ")) +
                             QStringLiteral("igual que : ") + textoCoeficiente(Decimal(1) - otras.suma);
        // Example: others summing 0.7 and this coefficient at 0.4 give 1.1, so the text offers 1 -
        // 0.7 = 0.3. The log entry carries only the second line, after a carriage return.
        return AvisoCoeficiente{cabeza + QLatin1Char('\n') + cola,
                                Texto_Log(LogSumaCoeficientes, QStringLiteral("\r") + cola)};
    }
    // Example: with three jurisdictions, two others summing 0.6 and this coefficient at 0.3 give
    // 0.9, so 0.4 is offered.
    if (s > Decimal() && s < Decimal(1) && otras.filas == entradasJur - 1) {
        const QString valor = otras.suma.isZero() ? QStringLiteral("0,0000") : textoCoeficiente(Decimal(1) - otras.suma);
        const QString cola = QStringLiteral("El Coeficiente Unificado de esta declaración jurada puede ser igual que : ") + valor;
        return AvisoCoeficiente{cabeza + QStringLiteral("\nVerifique.\n") + cola,
                                Texto_Log(LogSumaCoeficientes, QStringLiteral("\r") + cola)};
    }
    // A sum of exactly 1, a sum of 0 or below, or a sum short of 1 while rows are missing gives no
    // warning.
    return std::nullopt;
}

}  // namespace monthly
