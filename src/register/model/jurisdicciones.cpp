/*
 * Reads and writes a taxpayer's CNV_ContJur rows and undoes a total cessation, with no window
 * involved. guardarJurisdicciones replaces every row of the CUIT by a delete followed by inserts
 * of the usable grid rows, and depends on the caller's transaction to make that replacement
 * all-or-nothing. cerrarJurisdicciones and deshacerCeseTotal open their own db::Transaction and
 * commit only after every statement has run. deshacerCeseTotal depends on cerrarJurisdicciones
 * having put one shared date on every row it closed, and finds those rows again by that date.
 */
#include "register/model/jurisdicciones.h"

#include "base/dates.h"
#include "base/text.h"
#include "platform/db/Database.h"
#include "register/model/motivo.h"
#include "register/model/persistence.h"

namespace padron {

void guardarJurisdicciones(db::Database& d, int motivo, qint64 cuit, const QList<FilaJurisdiccion>& filas)
{
    // Under motives that write no jurisdictions the stored rows are left alone, the delete below
    // included.
    if (!guardaJurisdicciones(motivo)) return;
    // Deleting first turns the loop into a full replacement: a row removed or skipped in the grid
    // no longer exists afterwards.
    d.execute(QStringLiteral("delete from CNV_ContJur where coj_i_cuit = ?"), {cuit});
    for (const FilaJurisdiccion& f : filas) {
        if (f.domicilio.trimmed().isEmpty()) continue;
        const QVariant inicio = fechaDeTexto(f.inicio);
        const QVariant cese = fechaDeTexto(f.cese);
        // Equal start and cessation drop the row even when its domicile is filled.
        if (inicio == cese) continue;
        d.execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                 "coj_vc_domicilio, coj_dt_fecbaja) values (?, ?, ?, ?, ?)"),
                  {cuit, numeroDeCelda(f.codigo), inicio, Sql_Texto(f.domicilio), cese});
    }
}

QList<JurisdiccionCargada> cargarJurisdicciones(db::Database& d, qint64 cuit)
{
    QList<JurisdiccionCargada> lista;
    for (db::Recordset rs = d.query(QStringLiteral("select * from CNV_ContJur where coj_i_cuit = ? "
                                                   "order by coj_i_jurisdiccionid"),
                                    {cuit});
         !rs.eof(); rs.moveNext()) {
        JurisdiccionCargada j;
        j.jurisdiccion = rs.integer(QStringLiteral("coj_i_jurisdiccionid"));
        j.domicilio = rs.text(QStringLiteral("coj_vc_domicilio")).trimmed();
        j.inicio = fechaMostrada(rs, QStringLiteral("coj_dt_fecinic"));
        j.cese = fechaMostrada(rs, QStringLiteral("coj_dt_fecbaja"));
        lista << j;
    }
    return lista;
}

void cerrarJurisdicciones(db::Database& d, qint64 cuit, const QDate& fecha)
{
    db::Transaction t(d);
    // The is null filter is what keeps earlier cessations: a row closed before already has a date
    // and is not matched.
    d.execute(QStringLiteral("update CNV_ContJur set coj_dt_fecbaja = ? where coj_i_cuit = ? and coj_dt_fecbaja is null"),
              {db::dateValue(fecha), cuit});
    t.commit();
}

void deshacerCeseTotal(db::Database& d, qint64 cuit, qint64 sede, QChar letraMotivo)
{
    db::Transaction t(d);
    // Only the first row of the seat is read; its cessation date stands for the date of the total
    // cessation.
    const db::Recordset s = d.query(QStringLiteral("select coj_dt_fecbaja from CNV_ContJur where coj_i_cuit = ? and "
                                                   "coj_i_jurisdiccionid = ?"),
                                    {cuit, sede});
    if (!s.eof() && !s.isNull(QStringLiteral("coj_dt_fecbaja"))) {
        // Every row of the taxpayer with exactly that date reopens, the seat included, and so does
        // a jurisdiction ceased on its own that same day, since nothing tells it apart.
        d.execute(QStringLiteral("update CNV_ContJur set coj_dt_fecbaja = null where coj_i_cuit = ? and coj_dt_fecbaja = ?"),
                  {cuit, s.value(QStringLiteral("coj_dt_fecbaja"))});
    }
    // The motive letter is compared case-insensitively on the first character; descending report
    // numbers make the first row the latest staged report.
    const db::Recordset rep = d.query(QStringLiteral("select Prp_i_NumRep from CNV_PadronRpt where Prp_i_Cuit = ? and "
                                                     "upper(substr(Prp_vc_Motivo, 1, 1)) = upper(?) "
                                                     "order by Prp_i_NumRep desc"),
                                      {cuit, QString(letraMotivo)});
    if (!rep.eof()) {
        const qint64 numero = rep.integer(QStringLiteral("Prp_i_NumRep"));
        // The same report number is deleted from all four tables, so no part of that report stays
        // staged.
        for (const char* tabla : {"CNV_PadronRpt", "CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
            d.execute(QStringLiteral("delete from %1 where Prp_i_Cuit = ? and Prp_i_NumRep = ?").arg(QLatin1String(tabla)),
                      {cuit, numero});
    }
    t.commit();
}

QString domicilioFilaSede(const QString& calle, const QString& numero, const QString& piso, const QString& oficina,
                          const QString& localidad)
{
    // The number and its separating blank are always added, so a blank number leaves two blanks
    // between street and locality; street X, number 5, blank floor, office B and locality Y give
    // "X 5 B Y".
    QString t = calle.trimmed() + QLatin1Char(' ') + numero.trimmed();
    if (!piso.trimmed().isEmpty()) t += QLatin1Char(' ') + piso.trimmed();
    if (!oficina.trimmed().isEmpty()) t += QLatin1Char(' ') + oficina.trimmed();
    t += QLatin1Char(' ') + localidad.trimmed();
    // The cut takes no account of words, so a long text is cut mid-word.
    return t.left(30);
}

}  // namespace padron
