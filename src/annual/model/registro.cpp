/*
 * Reads a taxpayer's register rows for a declared year and shapes them for a new annual
 * declaration. Leer_Jurisdicciones and Leer_ActividadesPadron bind the CUIT as an integer and
 * compare years through the SQL expression anioDe builds. Jurisdiccion_Nueva copies a read
 * jurisdiction into a declaration's, and Descripcion_Actividad and Entrada_Otra make the texts an
 * activity shows.
 */
#include "annual/model/registro.h"

#include "base/dates.h"

#include "base/text.h"
#include "platform/db/Database.h"

namespace annual {

namespace {

// The year of a stored date column as a whole number (Null when the date is Null or blank).
QString anioDe(const char* columna)
{
    // Trims, keeps the first four characters, turns an empty result into Null and casts, so
    // '2019-03-01' gives 2019. A Null year never passes a comparison in SQL, so a row whose start
    // date is Null or blank is not selected.
    return QStringLiteral("cast(nullif(substr(trim(%1), 1, 4), '') as integer)").arg(QLatin1String(columna));
}

}  // namespace

QList<JurisdiccionPadron> Leer_Jurisdicciones(db::Database& d, const QString& cuit, int anio)
{
    // With anio 2020, a jurisdiction started in 2018 and ceased in 2020 is read, one ceased in
    // 2019 is not, and one without a cease date is read.
    const QString sql =
        QStringLiteral("select c.coj_i_jurisdiccionid, j.jur_vc_descripcion, c.coj_dt_fecinic, c.coj_dt_fecbaja "
                       "from CNV_ContJur c inner join CNV_Jurisdiccion j "
                       "on c.coj_i_jurisdiccionid = j.jur_i_jurisdiccionid "
                       "where c.coj_i_cuit = ? and %1 <= ? and (%2 is null or %2 >= ?) "
                       "order by c.coj_i_jurisdiccionid")
            .arg(anioDe("c.coj_dt_fecinic"), anioDe("c.coj_dt_fecbaja"));
    // The same year fills both year placeholders; QString::toLongLong gives 0 for a CUIT that is
    // not a number.
    db::Recordset rs = d.query(sql, {cuit.toLongLong(), anio, anio});
    QList<JurisdiccionPadron> out;
    for (; !rs.eof(); rs.moveNext()) {
        JurisdiccionPadron j;
        j.codigo = int(rs.integer(QStringLiteral("coj_i_jurisdiccionid")));
        j.descripcion = rs.text(QStringLiteral("jur_vc_descripcion")).trimmed();
        j.inicio = rs.date(QStringLiteral("coj_dt_fecinic"));
        j.cese = rs.date(QStringLiteral("coj_dt_fecbaja"));
        out << j;
    }
    return out;
}

JurisdiccionDJ Jurisdiccion_Nueva(const JurisdiccionPadron& j)
{
    JurisdiccionDJ r;
    r.codigo = j.codigo;
    r.descripcion = j.descripcion;
    r.inicio = j.inicio;
    r.cese = j.cese;
    return r;
}

QString Descripcion_Actividad(int tratamiento, const QString& descTratamiento, const QString& descActividad)
{
    // With treatment 2, "Mayorista " and " Venta" give "Mayorista - Venta"; an empty treatment
    // text gives "- Venta" after the outer trim; treatment 0 or less gives only the activity.
    if (tratamiento > 0) return (descTratamiento.trimmed() + QStringLiteral(" - ") + descActividad.trimmed()).trimmed();
    return descActividad.trimmed();
}

QList<ActividadDJ> Leer_ActividadesPadron(db::Database& d, const QString& cuit, int anio)
{
    const QString activas =
        QStringLiteral("select c.coa_i_actividadesid as act, c.Coa_i_ComecializacionID as com, "
                       "c.coa_i_codarticulo as art, a.act_vc_descripcion as desc_act, m.COM_vc_Descripcion as desc_com "
                       "from (CNV_ContAct c inner join CNV_Actividades a on a.act_i_actividadesid = c.coa_i_actividadesid) "
                       "inner join CNV_Comercializacion m on m.COM_i_ComercializacionID = c.Coa_i_ComecializacionID "
                       "where c.coa_i_cuit = ? and %1 <= ? order by c.coa_i_tipo")
            .arg(anioDe("c.coa_dt_fecinic"));
    // A Null cease year fails the comparison, so only rows with a stored cease date can be read
    // here.
    const QString bajas =
        QStringLiteral("select c.coab_i_actividadesid as act, c.Coab_i_ComecializacionID as com, "
                       "c.coab_i_codarticulo as art, a.act_vc_descripcion as desc_act, m.COM_vc_Descripcion as desc_com "
                       "from (CNV_ContActBajas c inner join CNV_Actividades a on a.act_i_actividadesid = c.coab_i_actividadesid) "
                       "inner join CNV_Comercializacion m on m.COM_i_ComercializacionID = c.Coab_i_ComecializacionID "
                       "where c.coab_i_cuit = ? and %1 <= ? and %2 >= ? order by c.coab_i_tipo")
            .arg(anioDe("c.coab_dt_fecinic"), anioDe("c.Coab_dt_FecBaja"));
    QList<ActividadDJ> out;
    auto leer = [&](db::Recordset rs) {
        for (; !rs.eof(); rs.moveNext()) {
            ActividadDJ a;
            a.articulo = int(rs.integer(QStringLiteral("art")));
            a.codigo = rs.integer(QStringLiteral("act"));
            a.tratamiento = int(rs.integer(QStringLiteral("com")));
            a.descripcion = Descripcion_Actividad(a.tratamiento, rs.text(QStringLiteral("desc_com")),
                                                  rs.text(QStringLiteral("desc_act")));
            out << a;
        }
    };
    const qint64 c = cuit.toLongLong();
    // Both calls append through the same reader into one list, so active activities come first; an
    // activity stored in both tables is read twice.
    leer(d.query(activas, {c, anio}));
    leer(d.query(bajas, {c, anio, anio}));
    return out;
}

QString Entrada_Otra(const QString& articulo, const QString& codigo, const QString& descripcion)
{
    // Completar_Espacios fits the article to 2 places and the code to 8; the description is
    // appended as given.
    return Completar_Espacios(articulo, 2) + QStringLiteral("  ") + Completar_Espacios(codigo, 8) +
           QStringLiteral("  ") + descripcion;
}

QString Entrada_Otra(const ActividadDJ& a)
{
    return Entrada_Otra(Texto_Articulo(a), Texto_Codigo(a), a.descripcion);
}

}  // namespace annual
