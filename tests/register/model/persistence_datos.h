#pragma once
// The register storage tests' data: a complete S.A. taxpayer, its two addresses and the reads that
// check the rows, on any program folder (the plain one of the model's tests, the window tests' one).

#include "register/model/persistence.h"

#include "platform/db/Database.h"

#include <QString>

namespace padrontest {

inline constexpr qint64 kCuitPersistencia = 30700000016LL;  // valid

template <class Carpeta>
class DatosPersistencia : public Carpeta {
protected:
    // A complete taxpayer of legal form S.A. (230).
    static padron::Contribuyente contribuyente()
    {
        padron::Contribuyente c;
        c.cuit = kCuitPersistencia;
        c.inscripcion = QStringLiteral("9010000011");
        c.razonSocial = QStringLiteral("ACME SA");
        c.personeria = 230;
        c.igjNumero = QStringLiteral("IGJ 123");
        c.igjFecha = QStringLiteral("15032001");
        c.duracion = QStringLiteral("99");
        c.cierre = QStringLiteral("31/12");
        c.jurLocal = 0;
        c.veska = 1;
        return c;
    }

    static padron::Domicilios domicilios()
    {
        padron::Domicilios d;
        d[0] = {QStringLiteral("Rivadavia"), QStringLiteral("1234"), QStringLiteral("C1406GLA"),
                QStringLiteral("Caballito"), 901, QStringLiteral("3"), QStringLiteral("B"),
                QStringLiteral("11"), QStringLiteral("45678901")};
        d[1] = {QStringLiteral("San Martín"), QString(), QStringLiteral("5000"), QStringLiteral("Córdoba"),
                0, QString(), QString(), QString(), QString()};
        return d;
    }

    db::Recordset fila(const QString& tabla, const QString& columna)
    {
        return this->base().query(QStringLiteral("select * from %1 where %2 = ?").arg(tabla, columna),
                                  {kCuitPersistencia});
    }
    db::Recordset contrib() { return fila(QStringLiteral("CNV_Contribuyentes"), QStringLiteral("con_i_cuit")); }
    db::Recordset domicilio() { return fila(QStringLiteral("CNV_Domicilio"), QStringLiteral("dom_i_cuit")); }
    int cuenta(const QString& tabla)
    {
        return int(this->base().query(QStringLiteral("select count(*) from ") + tabla).value(0).toLongLong());
    }

    // An existing activity code of the nomenclature (the n-th one).
    qint64 actividad(int n = 0)
    {
        db::Recordset rs = this->base().query(QStringLiteral(
            "select act_i_actividadesid, act_vc_descripcion from CNV_Actividades where act_i_actividadesid > 9999 "
            "order by act_i_actividadesid"));
        for (int i = 0; i < n; ++i) rs.moveNext();
        return rs.integer(QStringLiteral("act_i_actividadesid"));
    }
    QString descripcion(qint64 codigo)
    {
        return this->base()
            .query(QStringLiteral("select act_vc_descripcion from CNV_Actividades where act_i_actividadesid = ?"),
                   {codigo})
            .text(QStringLiteral("act_vc_descripcion"))
            .trimmed();
    }

    // The grid's code text: the activity, "/", the treatment, eight characters with leading zeros.
    static QString codigo(qint64 actividad, int tratamiento)
    {
        return QStringLiteral("%1/%2").arg(actividad).arg(tratamiento).rightJustified(8, QLatin1Char('0'));
    }
};

}  // namespace padrontest
