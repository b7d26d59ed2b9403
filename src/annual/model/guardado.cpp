/*
 * Writes a declaration's three tables by deleting the key's rows and inserting them again from the
 * document. It also reads a taxpayer's stored numbers for a year to propose the header's number
 * and mode, and deletes a declaration or its CM05 staging rows. Amounts are written as the value
 * their cell shows, a blank as 0. Dates are written as Null when absent or outside the years a
 * date box takes. The writers' deletes pass db::OnError::Ignore, while a failing insert raises to
 * the caller, who holds the transaction.
 */
#include "annual/model/guardado.h"

#include "annual/model/declaracion.h"
#include "base/numbers.h"
#include "base/validators.h"
#include "platform/db/Database.h"

namespace annual {

namespace {

QList<QVariant> clave(const ClaveDJ& k)
{
    // Bind order CUIT, year, number: the where clauses and the first three insert columns follow
    // it.
    return {k.cuit, k.anio, k.numero};
}

// The value an amount's cell shows, as the database stores amounts.
QVariant importe(const Importe& v, int decimales = 2)
{
    // A blank amount becomes a zero Decimal before it is rounded to the shown decimals.
    return Valor_Mostrado(v.value_or(Decimal()), decimales).toVariant();
}

// A date as stored: Null for none and for a year a date box does not take.
QVariant fecha(const QDate& f)
{
    // Valida_DiaMesAnio rejects a valid QDate whose year a date box does not take, so such a date
    // is stored as Null too.
    return f.isValid() && Valida_DiaMesAnio(f.day(), f.month(), f.year()) ? QVariant(f) : QVariant();
}

}  // namespace

void Guardar_ActividadesDJ(db::Database& d, const ClaveDJ& k, const QList<ActividadDJ>& actividades)
{
    // Removing the key's rows first makes the loop replace the list rather than add to it.
    d.execute(QStringLiteral("delete from CNV_DecAnualAct where DecAnAct_i_Cuit = ? and DecAnAct_i_Año = ? "
                             "and DecAnAct_i_NroRectifica = ?"),
              clave(k), db::OnError::Ignore);
    for (const ActividadDJ& a : actividades) {
        // The throw comes after earlier rows of the list are already inserted; only the caller's
        // rollback removes them. setCurrentError records the error first, so the rollback can
        // report it.
        if (a.enBlanco) {
            // A row without an activity: the caller's rollback reports it.
            const db::Error e{db::err::TypeMismatch, QStringLiteral("Tipos de datos no coinciden en la expresión de criterios.")};
            db::setCurrentError(e);
            throw db::Exception(e);
        }
        QList<QVariant> v = clave(k);
        v.reserve(9);
        // Nine parameters in the insert's column order: the key, the code, the article, the
        // treatment and the three amounts.
        v << a.codigo << qint64(a.articulo) << qint64(a.tratamiento) << importe(a.ibd) << importe(a.ing)
          << importe(a.bing);
        d.execute(QStringLiteral("insert into CNV_DecAnualAct (DecAnAct_i_Cuit, DecAnAct_i_Año, DecAnAct_i_NroRectifica, "
                                 "DecAnAct_i_ActividadesID, DecAnAct_i_CodArticulo, DecAnAct_i_ComercializacionID, "
                                 "DecAnAct_f_IBD, DecAnAct_f_ING, DecAnAct_f_BING) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  v);
    }
}

void Guardar_Encabezado(db::Database& d, const ClaveDJ& k, const EncabezadoGuardar& e)
{
    d.execute(QStringLiteral("delete from CNV_DecAnual where DecAn_i_Cuit = ? and DecAn_i_Año = ? "
                             "and DecAn_i_NroRectifica = ?"),
              clave(k), db::OnError::Ignore);
    QList<QVariant> v = clave(k);
    for (const QString* t : {&e.nai, &e.montoDesgrab, &e.montoDeduc, &e.montoIva, &e.totalR3, &e.alicuota})
        v << Valor_Numero(*t).toVariant();
    // The exemptions go in as packed, so a Null line stays Null; cerrada is stored as 1 or 0.
    v << e.exenciones[0] << e.exenciones[1] << e.exenciones[2] << e.numRep << e.fecUltBalance << (e.cerrada ? 1 : 0);
    d.execute(QStringLiteral("insert into CNV_DecAnual (DecAn_i_Cuit, DecAn_i_Año, DecAn_i_NroRectifica, DecAn_f_NAI, "
                             "DecAn_f_MontoDesg, DecAn_f_MontoLeyes, DecAn_f_MontoIVA, DecAn_f_TotalR3, DecAn_f_Alicuota, "
                             "DecAn_i_Exensiones01, DecAn_i_Exensiones02, DecAn_i_Exensiones03, DecAn_i_NumRep, "
                             "DecAn_vc_FecUltBalance, DecAn_i_cerrada) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              v);
}

void Guardar_JurisdiccionesDJ(db::Database& d, const ClaveDJ& k, const QList<JurisdiccionDJ>& jurisdicciones)
{
    d.execute(QStringLiteral("delete from CNV_DecAnualJur where DecAnJur_i_Cuit = ? and DecAnJur_i_Año = ? "
                             "and DecAnJur_i_NroRectifica = ?"),
              clave(k), db::OnError::Ignore);
    for (const JurisdiccionDJ& j : jurisdicciones) {
        QList<QVariant> v = clave(k);
        v.reserve(14);
        // The typed coefficient keeps four decimals; the seven amounts that follow keep two.
        v << j.codigo << importe(j.coefUnico, 4);
        for (const Decimal* m : {&j.baseImponible, &j.depositado, &j.retenciones, &j.percepciones, &j.saldoFinal,
                                 &j.gastos, &j.ingresos})
            v << importe(*m);
        // Both dates come last, matching the insert's final two columns.
        v << fecha(j.inicio) << fecha(j.cese);
        d.execute(QStringLiteral("insert into CNV_DecAnualJur (DecAnJur_i_Cuit, DecAnJur_i_Año, DecAnJur_i_NroRectifica, "
                                 "DecAnJur_i_Jurisdiccion, DecAnJur_i_CoefUnico, DecAnJur_i_BaseImponible, "
                                 "DecAnJur_i_Depositado, DecAnJur_i_Retensiones, DecAnJur_i_Percepciones, "
                                 "DecAnJur_i_SaldoaFavor, DecAnJur_i_Gastos, DecAnJur_i_Ingresos, DecAnJur_i_Fecha_Inic, "
                                 "DecAnJur_i_Fecha_Cese) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  v);
    }
}

QList<NumeroDJ> Leer_Numeros(db::Database& d, qint64 cuit, int anio)
{
    // The ascending order is what Asignar_Numero relies on: its first row is the lowest number and
    // its last row the highest.
    db::Recordset rs = d.query(QStringLiteral("select DecAn_i_NroRectifica, DecAn_i_cerrada, DecAn_i_NumRep from CNV_DecAnual "
                                              "where DecAn_i_Cuit = ? and DecAn_i_Año = ? order by DecAn_i_NroRectifica"),
                               {cuit, anio});
    QList<NumeroDJ> out;
    for (; !rs.eof(); rs.moveNext())
        out << NumeroDJ{rs.value(QStringLiteral("DecAn_i_NroRectifica")), rs.integer(QStringLiteral("DecAn_i_cerrada")) != 0,
                        rs.integer(QStringLiteral("DecAn_i_NumRep"))};
    return out;
}

Propuesta Asignar_Numero(const QList<NumeroDJ>& filas, const QString& caja)
{
    // Numbers are shown with two digits: 7 gives "07".
    auto dos = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    Propuesta p;
    // With no rows, or a Null number on the first row, the proposal is "00" with the box disabled
    // and the mode Ingresar.
    if (filas.isEmpty() || filas.first().numero.isNull()) {
        p.numero = QStringLiteral("00");
        p.deshabilitar = true;
        return p;
    }
    if (caja.trimmed().isEmpty()) {
        // With an empty box, the first open declaration in number order is proposed for editing,
        // whatever its number.
        for (const NumeroDJ& f : filas) {
            if (!f.cerrada) {
                p.numero = dos(f.numero.toLongLong());
                p.modo = Modo::Editar;
                return p;
            }
        }
        // When every declaration is closed, the last row holds the highest number. At 99 the mode
        // becomes Eliminar with a warning; otherwise 05 gives "06" in the default Ingresar mode.
        const qint64 ultimo = filas.last().numero.toLongLong();
        if (ultimo >= 99) {
            p.numero = dos(ultimo);
            p.modo = Modo::Eliminar;
            p.aviso = QStringLiteral("No se pueden ingresar más Rectificativas para este año");
            return p;
        }
        p.numero = dos(ultimo + 1);
        return p;
    }
    // A typed number is matched in number order. A match gives Eliminar when closed and Editar
    // when open. An open row met before any match wins: with 00 closed, 01 open and "03" typed,
    // "01" is proposed for editing with a warning. With no match and nothing open, the typed text
    // stays in Ingresar mode.
    const qint64 n = caja.trimmed().toLongLong();
    p.numero = caja;
    for (const NumeroDJ& f : filas) {
        if (f.numero.toLongLong() == n) {
            p.modo = f.cerrada ? Modo::Eliminar : Modo::Editar;
            return p;
        }
        if (!f.cerrada) {
            p.aviso = QStringLiteral("No se puede ingresar una nueva Rectificativa hasta que no cierre la que está en proceso");
            p.numero = dos(f.numero.toLongLong());
            p.modo = Modo::Editar;
            return p;
        }
    }
    return p;
}

int Ultima_Rectificativa(db::Database& d, qint64 cuit, int anio)
{
    db::Recordset rs = d.query(QStringLiteral("select max(DecAn_i_NroRectifica) from CNV_DecAnual where DecAn_i_Cuit = ? "
                                              "and DecAn_i_Año = ?"),
                               {cuit, anio});
    // max over no rows gives one Null value, which toLongLong reads as 0, so both cases give 0.
    return rs.eof() ? 0 : int(rs.value(0).toLongLong());
}

void Borrar_FilasDeclaracion(db::Database& d, const ClaveDJ& k)
{
    // These deletes pass no OnError argument, unlike the writers' deletes.
    for (const char* sql : {"delete from CNV_DecAnual where DecAn_i_Cuit = ? and DecAn_i_Año = ? and DecAn_i_NroRectifica = ?",
                            "delete from CNV_DecAnualAct where DecAnAct_i_Cuit = ? and DecAnAct_i_Año = ? "
                            "and DecAnAct_i_NroRectifica = ?",
                            "delete from CNV_DecAnualJur where DecAnJur_i_Cuit = ? and DecAnJur_i_Año = ? "
                            "and DecAnJur_i_NroRectifica = ?"})
        d.execute(QString::fromUtf8(sql), clave(k));
}

void Borrar_FormularioCM05(db::Database& d, qint64 numRep)
{
    // Each staging table is cleared by Prd_i_NumRep alone; the table name is spliced in from this
    // fixed list.
    for (const char* t : {"CNV_Padron1CM05", "CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
        d.execute(QStringLiteral("delete from %1 where Prd_i_NumRep = ?").arg(QLatin1String(t)), {numRep});
}

}  // namespace annual
