/*
 * On its first call, base() builds one file in a temporary folder, fills it with kContribuyentes
 * taxpayers and keeps it open for the rest of the process. It creates the schema with
 * core::createDatabaseFile, opens the file with kKey and collects up to ten activity codes. It
 * then hands them to poblar(), which inserts each taxpayer's own rows inside one transaction and
 * leaves the rest to filasDelContribuyente(). Everything sits in an unnamed namespace, so each
 * translation unit that includes this header gets its own copy and builds its own file.
 */
#pragma once
// The populated database the benchmarks measure in: 10,000 taxpayers, each with its address, three
// activities, 24 jurisdictions, a year of monthly declarations with their activities, an annual
// declaration and staged forms of the three families. Built once per benchmark program.

#include "core/schema.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

const QString kKey = QStringLiteral("clave-de-prueba");
constexpr int kContribuyentes = 10000;
constexpr qint64 kPrimera = 20000000000LL;
constexpr qint64 kMedido = 33999999999LL;  // the taxpayer saved and deleted, not among the 10,000

inline QString nomenclatura()
{
    // Resolved from this header's folder through __FILE__, so the result depends on the path the
    // compiler recorded for the header.
    const QDir fuente = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
    const QString compartida =
        fuente.absoluteFilePath(QStringLiteral("../../shared/data/activity-nomenclature/activity-nomenclature.csv"));
    if (QFileInfo::exists(compartida)) return compartida;
    return fuente.absoluteFilePath(QStringLiteral("../data/nomenclatura.csv"));
}

struct Base {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> d;
    QList<qint64> actividades;
};

// The rows of one taxpayer besides its taxpayer, address and activity rows: 24 jurisdictions, a
// year of monthly declarations with their activities, an annual declaration, staged forms.
inline void filasDelContribuyente(db::Database& d, qint64 cuit, qint64 actividad)
{
    for (int j = 0; j < 24; ++j)
        d.execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                 "coj_vc_domicilio) values (?, ?, '2001-03-01', 'No Posee')"),
                  {cuit, qint64(901 + j)});
    // Months 202401 to 202412; each declaration and its activity row share CUIT, jurisdiction 901,
    // period, type 3 and rectification 0.
    for (int m = 1; m <= 12; ++m) {
        d.execute(QStringLiteral("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, "
                                 "Dec_i_AnticipoAnio, Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, "
                                 "Dec_f_Impuesto) values (?, 901, ?, 3, 0, 1, 1234.5)"),
                  {cuit, qint64(202400 + m)});
        d.execute(QStringLiteral("insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                                 "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, "
                                 "Dac_i_CodArticulo, Dac_i_ComercializacionID, Dac_f_Alicuota, Dac_f_BaseImp) "
                                 "values (901, ?, ?, 3, 0, ?, 2, 0, 3.5, 10000)"),
                  {cuit, qint64(202400 + m), actividad});
    }
    d.execute(QStringLiteral("insert into CNV_DecAnual (DecAn_i_Cuit, \"DecAn_i_Año\", DecAn_i_NroRectifica) "
                             "values (?, 2024, 0)"),
              {cuit});
    d.execute(QStringLiteral("insert into CNV_DecAnualAct (DecAnAct_i_Cuit, \"DecAnAct_i_Año\", "
                             "DecAnAct_i_NroRectifica, DecAnAct_i_ActividadesID, DecAnAct_i_ComercializacionID) "
                             "values (?, 2024, 0, ?, 0)"),
              {cuit, actividad});
    for (int j = 0; j < 3; ++j)
        d.execute(QStringLiteral("insert into CNV_DecAnualJur (DecAnJur_i_Cuit, \"DecAnJur_i_Año\", "
                                 "DecAnJur_i_NroRectifica, DecAnJur_i_Jurisdiccion) values (?, 2024, 0, ?)"),
                  {cuit, qint64(901 + j)});
    // One staged form of each family.
    d.execute(QStringLiteral("insert into CNV_PadronRpt (Prp_i_Cuit, Prp_i_Tipo, Prp_i_Impreso) values (?, 11, 1)"),
              {cuit});
    // Read right after the parent insert, so all three detail rows link to it through
    // Prp_i_NumRep.
    const qint64 rep = d.lastInsertId();
    for (const char* tabla : {"CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
        d.execute(QStringLiteral("insert into %1 (Prp_i_NumRep, Prp_i_Cuit) values (?, ?)").arg(QLatin1String(tabla)),
                  {rep, cuit});
    d.execute(QStringLiteral("insert into CNV_PadronRptCM0304 (Prd_i_Cuit, Prd_i_Tipo) values (?, 3)"), {cuit});
    d.execute(QStringLiteral("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit) values (?, ?)"),
              {d.lastInsertId(), cuit});
    d.execute(QStringLiteral("insert into CNV_Padron1CM05 (Prd_i_Cuit, Prd_i_Tipo) values (?, 5)"), {cuit});
    // Kept in a variable because each detail insert below changes lastInsertId.
    const qint64 rep5 = d.lastInsertId();
    for (const char* tabla : {"CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
        d.execute(QStringLiteral("insert into %1 (Prd_i_NumRep, Prd_i_Cuit) values (?, ?)").arg(QLatin1String(tabla)),
                  {rep5, cuit});
}

inline void poblar(db::Database& d, const QList<qint64>& act)
{
    // One transaction for all 10,000 taxpayers, so the file gets one commit rather than one per
    // insert.
    db::Transaction t(d);
    for (int i = 0; i < kContribuyentes; ++i) {
        const qint64 cuit = kPrimera + i;
        d.execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                 "con_i_personeriaid, con_vc_feccierre, con_i_veska) values (?, ?, ?, 230, '31/12', 0)"),
                  {cuit, 9010000000LL + i, QStringLiteral("CONTRIBUYENTE %1 SA").arg(i)});
        d.execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, dom_i_callenumero, "
                                 "Dom_i_Provincia, Dom_i_Provincia2) values (?, 'Rivadavia', ?, 901, 900)"),
                  {cuit, qint64(i % 9999)});
        for (int a = 0; a < 3; ++a)
            d.execute(QStringLiteral("insert into CNV_ContAct values (?, ?, ?, 2, 0, '2001-03-01')"),
                      {cuit, qint64(a + 1), act.at((i + a) % act.size())});
        filasDelContribuyente(d, cuit, act.at(i % act.size()));
    }
    t.commit();
}

inline Base& base()
{
    // Initialized once, even with concurrent callers. If anything inside throws, the next call
    // builds again.
    static Base* b = [] {
        auto* x = new Base;
        const QString path = x->dir.filePath(QStringLiteral("Vavazera.mdb"));
        QString error;
        if (!core::createDatabaseFile(path, kKey, nomenclatura(), error)) throw std::runtime_error(error.toStdString());
        x->d = db::Database::open(path, kKey);
        if (!x->d) throw std::runtime_error("no se pudo abrir la base de prueba");
        // At most ten codes above 9999, in ascending order. Every row builder takes them modulo
        // their count.
        for (db::Recordset rs = x->d->query(QStringLiteral(
                 "select act_i_actividadesid from CNV_Actividades where act_i_actividadesid > 9999 "
                 "order by act_i_actividadesid limit 10"));
             !rs.eof(); rs.moveNext())
            x->actividades << rs.integer(QStringLiteral("act_i_actividadesid"));
        poblar(*x->d, x->actividades);
        return x;
    }();
    return *b;
}

}  // namespace
