/*
 * Reads a taxpayer's Rubro 1 activities for a month and derives the amounts a monthly declaration
 * carries. Actividades_DelPeriodo runs the current and the ceased queries and turns each row into
 * cell texts through Celdas_Actividad, dropping repeats and stopping at a limit. Balance reduces
 * one stored declaration row to one signed amount. Creditos_Anteriores sums that amount over the
 * paid closed versions of one advance, and Saldo_Anterior takes it from the last closed version of
 * the previous month.
 */
#include "monthly/model/rubro1.h"

#include "base/numbers.h"
#include "base/text.h"

#include <utility>

namespace monthly {

namespace {

// The start condition of an activity and, for ceased ones, the cease condition, on "yyyy-mm".
const char* const kActuales =
    "select A.coa_i_codarticulo as articulo, A.coa_i_actividadesid as actividad, "
    "A.Coa_i_ComecializacionID as comercializacion, B.act_vc_descripcion as descact, "
    "C.COM_vc_Descripcion as desccom from CNV_ContAct A "
    "inner join CNV_Actividades B on B.act_i_actividadesID = A.coa_i_actividadesID "
    "inner join CNV_Comercializacion C on C.COM_i_ComercializacionID = A.Coa_i_ComecializacionID "
    "where A.coa_i_cuit = ? and substr(A.coa_dt_fecinic, 1, 7) <= ? order by A.coa_i_tipo";
// Ceased activities count when they started by the month and their cease month is the same or
// later. The month is bound twice, so a row ceased during the period itself still appears, and a
// null or empty cease date counts as not ceased. Both sides are "yyyy-mm" texts, so text order is
// month order.
const char* const kBajas =
    "select A.coab_i_codarticulo as articulo, A.coab_i_actividadesid as actividad, "
    "A.Coab_i_ComecializacionID as comercializacion, B.act_vc_descripcion as descact, "
    "C.COM_vc_Descripcion as desccom from CNV_ContActBajas A "
    "inner join CNV_Actividades B on B.act_i_actividadesID = A.coab_i_actividadesID "
    "inner join CNV_Comercializacion C on C.COM_i_ComercializacionID = A.Coab_i_ComecializacionID "
    "where A.coab_i_cuit = ? and substr(A.coab_dt_fecinic, 1, 7) <= ? "
    "and (A.coab_dt_fecbaja is null or A.coab_dt_fecbaja = '' or substr(A.coab_dt_fecbaja, 1, 7) >= ?) "
    "order by A.coab_i_tipo";

// Looks the column up by name in the record's current row and converts it with
// Decimal::fromVariant; every term of Balance passes through here.
Decimal monto(const db::Recordset& r, const char* columna)
{
    return Decimal::fromVariant(r.value(QLatin1String(columna)));
}

}  // namespace

ActividadGrilla Celdas_Actividad(qint64 articulo, qint64 actividad, qint64 comercializacion,
                                 const QString& descActividad, const QString& descComercializacion)
{
    ActividadGrilla a;
    // The numbers' texts written in place, then given their cells' zeros or cut (Agregar_Ceros).
    char16_t texto[48];
    qsizetype n = 0;
    // Appends v's decimal digits to texto at n and advances n. The digits come out least
    // significant first into d and are copied back reversed; for -305, d holds "503-" and texto
    // gets "-305".
    const auto numero = [&](qint64 v) {
        char16_t d[24];
        qsizetype k = 0;
        const bool negativo = v < 0;
        // Negating in unsigned arithmetic keeps the most negative qint64 from overflowing. Its 19
        // digits and sign fit d's 24 slots, and two numbers plus "/" fit texto's 48.
        quint64 u = negativo ? 0 - quint64(v) : quint64(v);
        do d[k++] = char16_t(u'0' + u % 10); while ((u /= 10) != 0);
        if (negativo) d[k++] = u'-';
        while (k > 0) texto[n++] = d[--k];
    };
    numero(articulo);
    Agregar_Ceros(a.articulo, QStringView(texto, n), 2);
    // The code cell reuses texto from its start: activity 11112 and treatment 0 give "11112/0"
    // before Agregar_Ceros takes it to width 8.
    n = 0;
    numero(actividad);
    texto[n++] = u'/';
    numero(comercializacion);
    Agregar_Ceros(a.codigo, QStringView(texto, n), 8);
    // With a treatment, the description is the treatment's, then " - ", then the activity's, both
    // trimmed. A zero or negative treatment id keeps the activity's alone and ignores
    // descComercializacion.
    if (comercializacion > 0) {
        const QStringView com = QStringView(descComercializacion).trimmed(), act = QStringView(descActividad).trimmed();
        a.descripcion.reserve(com.size() + 3 + act.size());
        a.descripcion.append(com).append(QLatin1String(" - ")).append(act);
    } else {
        a.descripcion = descActividad.trimmed();
    }
    return a;
}

TextoNumero Formatear_Impuesto(const QString& base, const QString& alicuota)
{
    // Both texts go through Valor_Numero and the division by 100 comes last: base 1000 and rate
    // 3.5 give 35, formatted with two decimals.
    return Formatear_Numero(Valor_Numero(base) * Valor_Numero(alicuota) / Decimal(100), 2);
}

QList<ActividadGrilla> Actividades_DelPeriodo(db::Database& base, qint64 cuit, const Periodo& periodo, int maximo)
{
    const QString mes = periodo.mesIso();
    QList<ActividadGrilla> lista;
    const auto agregar = [&](db::Recordset& rs) {
        // lista is shared by both calls, so the limit counts current and ceased activities
        // together. A skipped repeat takes no slot, and a maximo of zero or less adds nothing.
        for (; !rs.eof() && lista.size() < maximo; rs.moveNext()) {
            ActividadGrilla a = Celdas_Actividad(rs.integer(QStringLiteral("articulo")),
                                                 rs.integer(QStringLiteral("actividad")),
                                                 rs.integer(QStringLiteral("comercializacion")),
                                                 rs.text(QStringLiteral("descact")),
                                                 rs.text(QStringLiteral("desccom")));
            // Compared trimmed in place, without a trimmed copy of each.
            const QStringView articulo = QStringView(a.articulo).trimmed(), codigo = QStringView(a.codigo).trimmed();
            // A row repeats an earlier one when its trimmed article and code both match. The first
            // one kept wins, so a current activity hides its ceased copy.
            bool repetida = false;
            for (const ActividadGrilla& b : lista)
                if (QStringView(b.articulo).trimmed() == articulo && QStringView(b.codigo).trimmed() == codigo)
                    repetida = true;
            if (!repetida) lista.append(std::move(a));
        }
    };
    // The texts made once: the same characters each time find their kept statements at once.
    static const QString sqlActuales = QString::fromLatin1(kActuales), sqlBajas = QString::fromLatin1(kBajas);
    db::Recordset actuales = base.query(sqlActuales, {cuit, mes});
    db::Recordset bajas = base.query(sqlBajas, {cuit, mes, mes});
    // Current rows go first, so they take the limited slots before any ceased row.
    agregar(actuales);
    agregar(bajas);
    return lista;
}

Decimal Balance(const db::Recordset& r)
{
    // Tax, minus the credits (balance in favour, withholdings, perceptions, the three non-bank
    // payments, the three other credits), plus the three other debits and interest, minus this
    // advance's credits. Tax 1000, withholdings 200, interest 50 and all else zero give 850.
    return monto(r, "Dec_f_Impuesto") - monto(r, "Dec_f_SaldoFavor") - monto(r, "Dec_f_Retensiones") -
           monto(r, "Dec_f_Persepciones") -
           (monto(r, "Dec_f_BonosPNB") + monto(r, "Dec_f_CompensaPNB") + monto(r, "Dec_f_OtrosPNB")) -
           (monto(r, "Dec_f_AdicionalOC") + monto(r, "Dec_f_SaldoOC") + monto(r, "Dec_f_OtrosOC")) +
           monto(r, "Dec_f_AdicionalOD") + monto(r, "Dec_f_RecargosOD") + monto(r, "Dec_f_OtrosOD") +
           monto(r, "Dec_f_Intereses") - monto(r, "Dec_f_Creditos");
}

std::optional<Decimal> Creditos_Anteriores(db::Database& base, qint64 cuit, int anticipoAnio, int jurisdiccion, int tipo)
{
    db::Recordset rs = base.query(
        QStringLiteral("select * from CNV_Declaraciones where Dec_i_JurisdiccionID = ? and Dec_i_Cuit = ? and "
                       "Dec_i_TipoDeclaracion = ? and Dec_i_Cerrada = 1 and Dec_i_AnticipoAnio = ? and Dec_i_Pago = 1"),
        {jurisdiccion, cuit, tipo, anticipoAnio});
    // No matching row gives nothing, which callers can tell apart from a sum of zero. Rounding
    // happens once, after the whole sum, not per row.
    if (rs.eof()) return std::nullopt;
    Decimal suma;
    for (; !rs.eof(); rs.moveNext()) suma += Balance(rs);
    return suma.roundHalfUp(2);
}

std::optional<Decimal> Saldo_Anterior(db::Database& base, qint64 cuit, int anticipoAnio, int jurisdiccion, int tipo)
{
    // anticipoAnio is read as yyyymm: 202405 steps back to 202404, and January wraps to December
    // of the year before, so 202401 becomes 202312.
    const int anio = anticipoAnio / 100;
    const int mes = anticipoAnio % 100;
    const int anterior = mes == 1 ? (anio - 1) * 100 + 12 : anio * 100 + mes - 1;
    db::Recordset rs = base.query(
        QStringLiteral("select * from CNV_Declaraciones where Dec_i_JurisdiccionID = ? and Dec_i_Cuit = ? and "
                       "Dec_i_TipoDeclaracion = ? and Dec_i_Cerrada = 1 and Dec_i_AnticipoAnio = ? "
                       "order by Dec_i_NroRectifica"),
        {jurisdiccion, cuit, tipo, anterior});
    if (rs.eof()) return std::nullopt;
    // Rows come ordered by rectification number, so the last one is the month's highest
    // rectification.
    rs.moveLast();
    const Decimal b = Balance(rs).roundHalfUp(2);
    // A positive balance, owed by the taxpayer, carries nothing. A zero or negative one carries
    // its size, so -120.50 becomes 120.50.
    return b > Decimal() ? Decimal() : b.abs();
}

}  // namespace monthly
