/*
 * Reads the register window's reference lists and taxpayer look-ups from the CNV tables through
 * bound queries, one statement per call, and applies the motive-against-inscription rule, which
 * needs no database.
 */
#include "register/consultas.h"

#include "platform/db/Database.h"
#include "register/motivo.h"

namespace padron {

QList<Referencia> tratamientos(db::Database& d)
{
    QList<Referencia> lista;
    // Reads every column in the table's own order and keeps descriptions untrimmed, unlike
    // jurisdicciones.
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
    const db::Recordset rs = d.query(
        QStringLiteral("select con_i_inscripcionib from CNV_Contribuyentes where con_i_cuit = ?"), {cuit});
    // No row gives nothing; a row storing 0 still gives 0, which ajustePorInscripcion reads as "no
    // number".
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
    // Any non-zero number, 22 included, turns H into E; every other motive with a number passes.
    if (inscripcion != 0 && motivo == Motivo::H)
        return AjusteMotivo{QStringLiteral("El Contribuyente ya posee Nº de Inscripción"), Motivo::E};
    return std::nullopt;
}

}  // namespace padron
