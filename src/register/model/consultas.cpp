/*
 * Read-only queries behind the register window and its save checks, each one statement with its
 * values bound, over the taxpayer and declaration tables. List readers walk a db::Recordset until
 * eof and build plain structs. Single-row readers turn an empty result into an empty optional, so
 * callers can tell a missing taxpayer or declaration from a stored zero. ajustePorInscripcion and
 * exigeDatosIgj touch no database and only apply fixed rules to their arguments. No failure is
 * caught here: a failing statement reaches the caller as db::Database raises it.
 */
#include "register/model/consultas.h"

#include "platform/db/Database.h"
#include "register/model/motivo.h"

namespace padron {

QList<Referencia> tratamientos(db::Database& d)
{
    QList<Referencia> lista;
    // No order by clause, so rows come in whatever order the database returns them, and
    // descriptions are kept as stored, not trimmed as the jurisdictions below are.
    for (db::Recordset rs = d.query(QStringLiteral("select * from CNV_Comercializacion")); !rs.eof(); rs.moveNext())
        lista << Referencia{rs.integer(QStringLiteral("COM_i_ComercializacionID")),
                            rs.text(QStringLiteral("COM_vc_Descripcion"))};
    return lista;
}

QList<Referencia> jurisdicciones(db::Database& d)
{
    QList<Referencia> lista;
    for (db::Recordset rs = d.query(QStringLiteral("select jur_i_jurisdiccionid, jur_vc_descripcion from "
                                                   "CNV_Jurisdiccion order by jur_i_jurisdiccionid"));
         !rs.eof(); rs.moveNext())
        lista << Referencia{rs.integer(QStringLiteral("jur_i_jurisdiccionid")),
                            rs.text(QStringLiteral("jur_vc_descripcion")).trimmed()};
    return lista;
}

std::optional<qint64> inscripcionGuardada(db::Database& d, qint64 cuit)
{
    // When several rows share the CUIT, only the first row returned is read.
    const db::Recordset rs = d.query(
        QStringLiteral("select con_i_inscripcionib from CNV_Contribuyentes where con_i_cuit = ?"), {cuit});
    // An empty result means no stored taxpayer, which callers can tell apart from a stored number
    // 0.
    if (rs.eof()) return std::nullopt;
    return rs.integer(QStringLiteral("con_i_inscripcionib"));
}

std::optional<QString> titularDeCuit(db::Database& d, qint64 cuit)
{
    const db::Recordset rs =
        d.query(QStringLiteral("select con_vc_razonsoc from CNV_Contribuyentes where con_i_cuit = ?"), {cuit});
    if (rs.eof()) return std::nullopt;
    return rs.text(QStringLiteral("con_vc_razonsoc")).trimmed();
}

std::optional<AjusteMotivo> ajustePorInscripcion(int motivo, qint64 inscripcion)
{
    if (inscripcion == 0 && motivo != Motivo::H && motivo != Motivo::I)
        return AjusteMotivo{QStringLiteral("El Contribuyente no posee Nº de Inscripción"), Motivo::H};
    if (inscripcion != 0 && motivo == Motivo::H)
        return AjusteMotivo{QStringLiteral("El Contribuyente ya posee Nº de Inscripción"), Motivo::E};
    return std::nullopt;
}

bool exigeDatosIgj(qint64 personeria)
{
    // These are the codes of naturalezasJuridicas except 110, 290 and 510, which fall to the
    // default and need no company-register data.
    switch (personeria) {
    case 210: case 220: case 230: case 240: case 250: case 260: case 270: case 280: case 300: case 330: case 410:
        return true;
    default:
        return false;
    }
}

QList<TitularInscripcion> titularesDeInscripcion(db::Database& d, qint64 inscripcion, qint64 cuit)
{
    QList<TitularInscripcion> lista;
    // The taxpayer's own CUIT is left out so that keeping its own number is not counted as another
    // holder; an empty list means no one else holds the number.
    for (db::Recordset rs = d.query(QStringLiteral("select Con_i_Cuit, Con_i_InscripcionIB, Con_vc_RazonSoc from "
                                                   "CNV_Contribuyentes where Con_i_InscripcionIB = ? and Con_i_Cuit <> ? "
                                                   "order by Con_vc_RazonSoc"),
                                    {inscripcion, cuit});
         !rs.eof(); rs.moveNext())
        lista << TitularInscripcion{rs.integer(QStringLiteral("Con_i_Cuit")), rs.integer(QStringLiteral("Con_i_InscripcionIB")),
                         rs.text(QStringLiteral("Con_vc_RazonSoc")).trimmed()};
    return lista;
}

std::optional<Declarada> declaracionDeActividad(db::Database& d, qint64 cuit, qint64 actividad, qint64 articulo,
                                                 qint64 tratamiento)
{
    // All four keys must match, and ordering by period then rectification with limit 1 gives the
    // earliest one: period 202001 rectification 0 comes before 202001 rectification 1, which comes
    // before 202002.
    const db::Recordset rs = d.query(QStringLiteral("select Dac_i_AnticipoAnio, Dac_i_NroRectifica, Dac_i_JurisdiccionID "
                                                    "from CNV_DecAct where Dac_i_Cuit = ? and Dac_i_ActividadesID = ? and "
                                                    "Dac_i_CodArticulo = ? and Dac_i_ComercializacionID = ? "
                                                    "order by Dac_i_AnticipoAnio, Dac_i_NroRectifica limit 1"),
                                     {cuit, actividad, articulo, tratamiento});
    if (rs.eof()) return std::nullopt;
    return Declarada{rs.integer(QStringLiteral("Dac_i_AnticipoAnio")), rs.integer(QStringLiteral("Dac_i_NroRectifica")),
                     rs.integer(QStringLiteral("Dac_i_JurisdiccionID"))};
}

std::optional<Declarada> declaracionDeJurisdiccion(db::Database& d, qint64 cuit, qint64 jurisdiccion)
{
    const db::Recordset rs = d.query(QStringLiteral("select Dec_i_AnticipoAnio, Dec_i_NroRectifica from CNV_Declaraciones "
                                                    "where Dec_i_Cuit = ? and Dec_i_JurisdiccionID = ? "
                                                    "order by Dec_i_AnticipoAnio, Dec_i_NroRectifica limit 1"),
                                     {cuit, jurisdiccion});
    if (rs.eof()) return std::nullopt;
    // The jurisdiction is taken from the argument, since the statement only selects rows of that
    // jurisdiction.
    return Declarada{rs.integer(QStringLiteral("Dec_i_AnticipoAnio")), rs.integer(QStringLiteral("Dec_i_NroRectifica")),
                     jurisdiccion};
}

int actividadesCesadasDesde(db::Database& d, qint64 cuit, int anio, int mes)
{
    // The bound date is the first day of the month, so with mes 3 a row ceased mid-March of that
    // year counts and one ceased in February does not; value(0) reads the single count column.
    return int(d.query(QStringLiteral("select count(*) from CNV_ContActBajas where coab_i_cuit = ? and "
                                      "Coab_dt_FecBaja >= ?"),
                       {cuit, db::dateValue(QDate(anio, mes, 1))})
                   .value(0)
                   .toLongLong());
}

}  // namespace padron
