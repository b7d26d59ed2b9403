#include "monthly/model/registro.h"

#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Scan.h"

#include <QHash>

#include <utility>

namespace monthly {

namespace {

// Room made for a taxpayer's jurisdictions: there are 24.
constexpr qsizetype kJurisdiccionesLeidas = 24;

// The month and the year as their texts show them, at `p` and `q`: two and four digits.
bool cifras(const Periodo& p, char16_t* m, char16_t* a)
{
    if (p.mes < 0 || p.mes > 99 || p.anio < 0 || p.anio > 9999) return false;
    m[0] = char16_t(u'0' + p.mes / 10);
    m[1] = char16_t(u'0' + p.mes % 10);
    for (int i = 3, n = p.anio; i >= 0; --i, n /= 10) a[i] = char16_t(u'0' + n % 10);
    return true;
}

}  // namespace

QString Periodo::mesIso() const
{
    char16_t t[7] = {0, 0, 0, 0, u'-', 0, 0};
    if (cifras(*this, t + 5, t)) return QString(reinterpret_cast<const QChar*>(t), 7);
    return QStringLiteral("%1-%2").arg(anio, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
}

QString Periodo::texto() const
{
    char16_t t[7] = {0, 0, u'/', 0, 0, 0, 0};
    if (cifras(*this, t, t + 3)) return QString(reinterpret_cast<const QChar*>(t), 7);
    return QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(anio, 4, 10, QLatin1Char('0'));
}

QDate Periodo::ultimoDia() const
{
    return QDate(anio, mes, Dias_Mes(mes, anio));
}

std::optional<Periodo> Leer_Periodo(const QString& texto)
{
    if (texto.trimmed().size() < 7) return std::nullopt;
    Periodo p;
    p.mes = int(leadingNumber(texto.left(2)));
    p.anio = int(leadingNumber(texto.right(4)));
    return p;
}

std::optional<QString> Completar_Periodo(const QString& texto)
{
    const QString mes = texto.left(2).trimmed();
    const QString anio = texto.mid(3, 4).trimmed();
    if (anio.size() != 4 || mes.size() != 1) return std::nullopt;
    return QStringLiteral("0") + mes + QLatin1Char('/') + texto.right(4);
}

QList<JurisdiccionPeriodo> Jurisdicciones_DelPeriodo(db::Database& base, qint64 cuit, const Periodo& periodo)
{
    // Dates are stored "yyyy-mm-dd": their first seven characters compare as year and month.
    const QString mes = periodo.mesIso();
    // Read row by row: the import lists them again for each record.
    QList<JurisdiccionPeriodo> lista;
    lista.reserve(kJurisdiccionesLeidas);
    base.eachRow(
        QStringLiteral("select A.coj_i_JurisdiccionID, B.jur_vc_descripcion from cnv_contjur A inner join cnv_jurisdiccion B "
                       "on B.JUR_i_JurisdiccionID = A.coj_i_JurisdiccionID "
                       "where A.coj_i_cuit = ? "
                       "and (A.Coj_dt_FecBaja is null or A.Coj_dt_FecBaja = '' or substr(A.Coj_dt_FecBaja, 1, 7) >= ?) "
                       "and substr(A.Coj_dt_FecInic, 1, 7) <= ? "
                       "order by A.coj_i_jurisdiccionid"),
        {cuit, mes, mes}, [&lista](const db::RowView& fila) {
            // A jurisdiction's description is decoded once and kept while its stored text stays
            // the same: the import lists the same few dozen again for each record.
            thread_local QHash<qint64, std::pair<QByteArray, QString>> descripciones;
            const qint64 id = fila.integer(0);
            const QByteArray guardado = fila.utf8(1);
            auto& d = descripciones[id];
            if (guardado.isNull() || d.first.isNull() || d.first != guardado) {
                d.first = QByteArray(guardado.constData(), guardado.size());
                d.second = fila.text(1).trimmed();
            }
            lista.append({int(id), d.second});
        });
    return lista;
}

int Tipo_DelPeriodo(db::Database& base, qint64 cuit, const Periodo& periodo)
{
    const QString mes = periodo.mesIso();
    db::Recordset rs = base.query(
        QStringLiteral("select count(*) as cantidad, coalesce(max(articulo = 8), 0) as art8 from ("
                       "select coa_i_codarticulo as articulo from CNV_ContAct "
                       "where coa_i_cuit = ? and substr(coa_dt_fecinic, 1, 7) <= ? "
                       "union all "
                       "select coab_i_codarticulo from CNV_ContActBajas "
                       "where coab_i_cuit = ? and substr(coab_dt_fecinic, 1, 7) <= ? "
                       "and (coab_dt_fecbaja is null or coab_dt_fecbaja = '' or substr(coab_dt_fecbaja, 1, 7) >= ?))"),
        {cuit, mes, cuit, mes, mes});
    if (rs.integer(QStringLiteral("cantidad")) == 0) return 0;
    return rs.integer(QStringLiteral("art8")) ? 4 : 3;
}

}  // namespace monthly
