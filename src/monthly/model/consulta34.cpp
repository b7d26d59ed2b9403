/*
 * Holds the query screen's reads and display helpers: a year's declarations as list entries, the
 * newest staged report number of a declaration, a form's template name and the shown form of an
 * inscription number. Formularios_DelAnio turns each row into both an entry text and a Datos_Form
 * whose fields carry the row's values, whatever those fields' names say.
 */
#include "monthly/model/consulta34.h"

#include "base/dates.h"
#include "base/text.h"
#include "monthly/model/registro.h"

namespace monthly {

bool Anio_Valido(const QString& anio)
{
    const QString t = anio.trimmed();
    if (t.size() != 4) return false;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

QList<FormularioListado> Formularios_DelAnio(db::Database& base, qint64 cuit, int anio)
{
    // Periods run from yyyy01 to yyyy12, so for 2024 the bounds are 202412 and 202401.
    db::Recordset rs = base.query(
        QStringLiteral("select B.JUR_vc_Descripcion, A.Dec_i_TipoDeclaracion, A.Dec_i_AnticipoAnio, "
                       "A.Dec_i_JurisdiccionID, A.Dec_i_NroRectifica, A.Dec_i_Cerrada, A.Dec_dt_FecVenc "
                       "from CNV_Declaraciones A inner join CNV_Jurisdiccion B "
                       "on B.JUR_i_JurisdiccionID = A.Dec_i_JurisdiccionID "
                       "where A.Dec_i_Cuit = ? and A.Dec_i_AnticipoAnio <= ? and A.Dec_i_AnticipoAnio >= ? "
                       "order by A.Dec_i_TipoDeclaracion, A.Dec_i_AnticipoAnio, A.Dec_i_JurisdiccionID, "
                       "A.Dec_i_NroRectifica desc, A.Dec_i_Cerrada"),
        {cuit, anio * 100 + 12, anio * 100 + 1});
    const QString cuatro(4, QLatin1Char(' '));
    QList<FormularioListado> lista;
    for (; !rs.eof(); rs.moveNext()) {
        FormularioListado e;
        Datos_Form& d = e.datos;
        const QDate venc = rs.date(QStringLiteral("Dec_dt_FecVenc"));
        // Datos_Form fields are reused here: NumForm holds the due date's text, Motivo the
        // jurisdiction's name and Año the closed flag.
        d.NumForm = Texto_Fecha(venc);
        d.Motivo = rs.text(QStringLiteral("JUR_vc_Descripcion"));
        d.Tipo = qint16(rs.integer(QStringLiteral("Dec_i_TipoDeclaracion")));
        d.Jurisdiccion = QString::number(rs.integer(QStringLiteral("Dec_i_JurisdiccionID")));
        d.Anticipo = QString::number(rs.integer(QStringLiteral("Dec_i_AnticipoAnio")));
        d.Rectificativa = QString::number(rs.integer(QStringLiteral("Dec_i_NroRectifica")));
        const qint64 cerrada = rs.integer(QStringLiteral("Dec_i_Cerrada"));
        d.Año = QString::number(cerrada);
        // Columns are separated by four spaces. A rectification 3 shows as "03", a closed flag of
        // 0 as "En Proceso" and any other value as "Cerrada".
        e.texto = QStringLiteral("CM0") + QString::number(d.Tipo) + cuatro +
                  Periodo::deClave(int(rs.integer(QStringLiteral("Dec_i_AnticipoAnio")))).texto() + cuatro +
                  d.Rectificativa.rightJustified(2, QLatin1Char('0')) +
                  QString(5, QLatin1Char(' ')) +
                  (cerrada == 0 ? QStringLiteral("En Proceso") : QStringLiteral("Cerrada")) + cuatro +
                  d.Jurisdiccion + QStringLiteral(" - ") + d.Motivo + cuatro;
        lista.append(e);
    }
    return lista;
}

std::optional<qint64> Ultimo_FormularioGuardado(db::Database& base, qint64 cuit, int tipo, const QString& antAnioRec,
                                                int jurisdiccion)
{
    db::Recordset rs = base.query(
        QStringLiteral("select Prd_i_NumRep from CNV_PadronRptCM0304 where Prd_i_Cuit = ? and Prd_i_Tipo = ? and "
                       "Prd_vc_AntAnioRec = ? and substr(Prd_vc_Juris, 1, 3) = ? order by Prd_i_NumRep desc"),
        {cuit, tipo, antAnioRec, QString::number(jurisdiccion)});
    // Only the first three characters of the stored jurisdiction text are compared with the id's
    // digits. The descending order makes the first row the newest report.
    if (rs.eof()) return std::nullopt;
    return rs.integer(QStringLiteral("Prd_i_NumRep"));
}

QString Plantilla_Formulario(int tipo)
{
    if (tipo == 3) return QStringLiteral("CM03.rpt");
    if (tipo == 4) return QStringLiteral("CM04.rpt");
    return QString();
}

QString Inscripcion_Mostrada(const QString& insc)
{
    const QStringView t = QStringView(insc).trimmed();
    if (t.isEmpty() || t == u"0" || t == u"22") return QString();
    // Ten characters as Completar_Ceros gives them, grouped as "ddd-dddddd-d" in one text.
    QString r;
    r.reserve(12);
    Agregar_Ceros(r, t, 10);
    // The later dash goes in first so the earlier insert does not shift its place: "1234567890"
    // becomes "123456789-0", then "123-456789-0".
    r.insert(9, QLatin1Char('-'));
    r.insert(3, QLatin1Char('-'));
    return r;
}

}  // namespace monthly
