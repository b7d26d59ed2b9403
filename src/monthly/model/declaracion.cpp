/*
 * Moves a monthly declaration between its document form and two tables: one header row, plus one
 * activity row for each Rubro 1 row, all keyed by taxpayer, period, kind, jurisdiction and
 * rectification number. Saving deletes the key's rows and inserts them again, so a re-save
 * replaces them rather than adding to them. Reading rebuilds the header with Declaracion_Guardada
 * and the rows with Actividades_Guardadas, which recomputes each row's tax.
 * Declaraciones_Guardadas feeds Decidir_Rectificativa, which picks the load mode or the import
 * refusal code.
 */
#include "monthly/model/declaracion.h"

#include "base/numbers.h"
#include "monthly/model/codigos.h"
#include "monthly/model/liquidacion.h"

#include <array>

namespace monthly {

namespace {

// A never-Null column: a blank box stores 0.
db::Value importe(const Importe& i)
{
    return i ? i->toDouble() : 0.0;
}

// A column that stores Null for a blank box.
db::Value importeONulo(const Importe& i)
{
    return i ? db::Value(i->toDouble()) : db::Value();
}

[[noreturn]] void codigoIncompleto()
{
    // The error is recorded as the current one and also thrown; inside Guardar_Declaracion the
    // throw leaves the transaction uncommitted.
    const db::Error e{db::err::TypeMismatch, QStringLiteral("Código de actividad incompleto")};
    db::setCurrentError(e);
    throw db::Exception(e);
}

// The key's values in the order the statements below name them: as Values for a write, as a
// QVariant list for a read.
template <typename Valores = std::array<db::Value, 5>>
Valores clave(const ClaveDeclaracion& c)
{
    // This order matches the placeholders of the delete and select statements (cuit, period key,
    // kind, jurisdiction, rectification). The insert statements list their columns in their own
    // order and build their values separately.
    return {c.cuit, c.periodo.clave(), c.tipo, c.jurisdiccion, c.rectifica};
}

bool blanco(const QString& celda)
{
    return celda.trimmed().isEmpty();
}

}  // namespace

Importe Importe_DeTexto(const QString& texto)
{
    if (blanco(texto)) return std::nullopt;
    return Valor_Numero(texto);
}

TextoNumero Formatear_Importe(const Importe& importe, int decimales)
{
    return importe ? Formatear_Numero(*importe, decimales) : TextoNumero();
}

FilaRubro1 Fila_DeCeldas(const QStringList& celdas)
{
    // QStringList::value gives an empty text past the end, so a short list reads as blank cells
    // and empty Importes.
    const auto celda = [&](int c) { return celdas.value(c); };
    FilaRubro1 f;
    f.actividad = {celda(0), celda(1), celda(2)};
    f.base = Importe_DeTexto(celda(3));
    // The marks are compared with surrounding spaces ignored. An exempt row keeps rate and tax
    // empty whatever its cells hold. A rate cell holding only the exempt-rate mark leaves the rate
    // empty but still reads the tax.
    f.exento = celda(5).trimmed() == kExentoImpuesto.trimmed();
    if (!f.exento) {
        if (celda(4).trimmed() != kExentoAlicuota.trimmed()) f.alicuota = Importe_DeTexto(celda(4));
        f.impuesto = Importe_DeTexto(celda(5));
    }
    return f;
}

QStringList Celdas_DeFila(const FilaRubro1& f, int* desbordes)
{
    const auto texto = [desbordes](const Importe& i) {
        const TextoNumero t = Formatear_Importe(i);
        // desbordes is optional; a null pointer only skips the count.
        if (t.desborde && desbordes) ++*desbordes;
        return t.texto;
    };
    return {f.actividad.articulo,
            f.actividad.codigo,
            f.actividad.descripcion,
            texto(f.base),
            f.exento ? kExentoAlicuota : texto(f.alicuota),
            f.exento ? kExentoImpuesto : texto(f.impuesto)};
}

int Codigo_Caracter(const Declaracion& d)
{
    // A Caracter of Ninguno falls through to the motive: with Autodeterminacion it gives 21,
    // otherwise 22.
    if (d.caracter == Caracter::Original) return 1;
    return d.motivo == Motivo::Autodeterminacion ? 21 : 22;
}

void Borrar_Declaracion(db::Database& base, const ClaveDeclaracion& c)
{
    const auto valores = clave(c);
    base.run(QStringLiteral("delete from CNV_Declaraciones where Dec_i_Cuit = ? and Dec_i_AnticipoAnio = ? and "
                            "Dec_i_TipoDeclaracion = ? and Dec_i_JurisdiccionID = ? and Dec_i_NroRectifica = ?"),
             valores);
    base.run(QStringLiteral("delete from CNV_DecAct where Dac_i_Cuit = ? and Dac_i_AnticipoAnio = ? and "
                            "Dac_i_TipoDeclaracion = ? and Dac_i_JurisdiccionID = ? and Dac_i_NroRectifica = ?"),
             valores);
}

void Borrar_Formulario(db::Database& base, qint64 numRep)
{
    base.execute(QStringLiteral("delete from CNV_PadronRptCM0304 where Prd_i_NumRep = ?"), {numRep});
    base.execute(QStringLiteral("delete from CNV_PadronRpt2CM0304 where Prd_i_NumRep = ?"), {numRep});
}

void Escribir_Declaracion(db::Database& base, const Declaracion& d)
{
    // The tax column takes the settlement's impuestos, computed from this same document.
    Escribir_Declaracion(base, d, liquidar(d).impuestos);
}

void Escribir_Declaracion(db::Database& base, const Declaracion& d, const Decimal& impuestos)
{
    const ClaveDeclaracion& c = d.clave;
    // Deleting first lets a re-save of the same key replace its header and every activity row
    // instead of adding to them.
    Borrar_Declaracion(base, c);
    const QVariant vencimiento = db::dateValue(d.vencimiento);
    // The 37 values follow the insert's column list one for one, so a new column needs its value
    // at the same position. Blank Importes store 0 or Null, as importe or importeONulo decides.
    // The payment flag is 0 when noDeposita is set, and a report number is stored only for a
    // closed declaration.
    const db::Value valores[] = {
        c.cuit, c.jurisdiccion, d.nroComp, c.periodo.clave(), c.tipo, c.rectifica, d.cerrada ? 1 : 0, vencimiento,
        Codigo_Caracter(d), d.noDeposita ? 0 : 1, importe(d.anticipo04), importe(d.retYPers04),
        importeONulo(d.otros04), importeONulo(d.sumaEsta04), importeONulo(d.sumaTodas04), importeONulo(d.baseTodas04),
        importeONulo(d.impTodas04), importe(d.bonosPNB), importe(d.compensaPNB), importe(d.otrosPNB),
        importe(d.adicionalOC), importe(d.saldoOC), importe(d.otrosOC), importe(d.adicionalOD), importe(d.recargosOD),
        importe(d.otrosOD), importeONulo(d.retenciones), importeONulo(d.percepciones), importeONulo(d.saldoFavor),
        importe(d.creditos), importeONulo(d.intereses), importeONulo(d.baseEsta04), importeONulo(d.impEsta04),
        impuestos.toDouble(), importe(d.totIngPais), importe(d.coefUnificado), d.cerrada ? d.numRep : qint64(0)};
    base.run(
        QStringLiteral(
            "insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_vc_NroComp, Dec_i_AnticipoAnio, "
            "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc, Dec_i_Caracter, Dec_i_Pago, "
            "Dec_f_Anticipo04, Dec_f_RetYPers04, Dec_f_Otros04, Dec_f_SumaEsta04, Dec_f_SumaTodas04, "
            "Dec_f_BaseTodas04, Dec_f_ImpTodas04, Dec_f_BonosPNB, Dec_f_CompensaPNB, Dec_f_OtrosPNB, "
            "Dec_f_AdicionalOC, Dec_f_SaldoOC, Dec_f_OtrosOC, Dec_f_AdicionalOD, Dec_f_RecargosOD, Dec_f_OtrosOD, "
            "Dec_f_Retensiones, Dec_f_Persepciones, Dec_f_SaldoFavor, Dec_f_Creditos, Dec_f_Intereses, "
            "Dec_f_BaseEsta04, Dec_f_ImpEsta04, Dec_f_Impuesto, Dec_f_TotIngresos, Dec_f_CoefUnificado, "
            "Dec_i_NumRep) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        valores);
    for (const FilaRubro1& f : d.actividades) {
        const QString codigo = f.actividad.codigo.trimmed();
        // A code needs at least three characters to be split.
        if (codigo.size() < 3) codigoIncompleto();
        // The code splits into all but its last two characters as the activity id and its last
        // character as the treatment id; the character between them is not stored. For "12345" the
        // row gets activity 123 and treatment 5, and "101" gives 1 and 1.
        const db::Value fila[] = {c.jurisdiccion,
                                  c.cuit,
                                  c.periodo.clave(),
                                  c.tipo,
                                  c.rectifica,
                                  QStringView(codigo).left(codigo.size() - 2).toLongLong(),
                                  f.actividad.articulo.trimmed().toLongLong(),
                                  QStringView(codigo).right(1).toLongLong(),
                                  f.exento ? db::Value() : importeONulo(f.alicuota),
                                  importeONulo(f.base)};
        base.run(QStringLiteral("insert into CNV_DecAct (Dac_i_JurisdiccionId, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                                "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, Dac_i_CodArticulo, "
                                "Dac_i_ComercializacionID, Dac_f_Alicuota, Dac_f_BaseImp) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 fila);
    }
}

void Guardar_Declaracion(db::Database& base, const Declaracion& d)
{
    db::Transaction t(base);
    Escribir_Declaracion(base, d);
    // The commit comes after every write, so an exception from Escribir_Declaracion leaves the
    // transaction uncommitted.
    t.commit();
}

db::Recordset Leer_Declaracion(db::Database& base, const ClaveDeclaracion& c)
{
    return base.query(QStringLiteral("select * from CNV_Declaraciones where Dec_i_Cuit = ? and Dec_i_AnticipoAnio = ? and "
                                     "Dec_i_TipoDeclaracion = ? and Dec_i_JurisdiccionID = ? and Dec_i_NroRectifica = ?"),
                      clave<QList<QVariant>>(c));
}

void Importes_Guardados(const db::Recordset& r, Declaracion& d)
{
    const auto i = [&r](const char* columna) -> Importe {
        const QVariant x = r.value(QLatin1String(columna));
        if (x.isNull()) return std::nullopt;
        // Amounts are stored as doubles, so the Decimal is built from the double read back, not
        // from the text that was typed.
        return Decimal::fromDouble(x.toDouble());
    };
    d.anticipo04 = i("Dec_f_Anticipo04");
    d.retYPers04 = i("Dec_f_RetYPers04");
    d.otros04 = i("Dec_f_Otros04");
    d.sumaEsta04 = i("Dec_f_SumaEsta04");
    d.sumaTodas04 = i("Dec_f_SumaTodas04");
    d.baseTodas04 = i("Dec_f_BaseTodas04");
    d.impTodas04 = i("Dec_f_ImpTodas04");
    d.baseEsta04 = i("Dec_f_BaseEsta04");
    d.impEsta04 = i("Dec_f_ImpEsta04");
    d.totIngPais = i("Dec_f_TotIngresos");
    d.coefUnificado = i("Dec_f_CoefUnificado");
    d.bonosPNB = i("Dec_f_BonosPNB");
    d.compensaPNB = i("Dec_f_CompensaPNB");
    d.otrosPNB = i("Dec_f_OtrosPNB");
    d.adicionalOC = i("Dec_f_AdicionalOC");
    d.saldoOC = i("Dec_f_SaldoOC");
    d.otrosOC = i("Dec_f_OtrosOC");
    d.adicionalOD = i("Dec_f_AdicionalOD");
    d.recargosOD = i("Dec_f_RecargosOD");
    d.otrosOD = i("Dec_f_OtrosOD");
    d.retenciones = i("Dec_f_Retensiones");
    d.percepciones = i("Dec_f_Persepciones");
    d.saldoFavor = i("Dec_f_SaldoFavor");
    d.creditos = i("Dec_f_Creditos");
    d.intereses = i("Dec_f_Intereses");
}

Declaracion Declaracion_Guardada(const db::Recordset& r)
{
    Declaracion d;
    d.clave.cuit = r.integer(QStringLiteral("Dec_i_Cuit"));
    d.clave.periodo = Periodo::deClave(int(r.integer(QStringLiteral("Dec_i_AnticipoAnio"))));
    d.clave.jurisdiccion = int(r.integer(QStringLiteral("Dec_i_JurisdiccionID")));
    d.clave.tipo = int(r.integer(QStringLiteral("Dec_i_TipoDeclaracion")));
    d.clave.rectifica = int(r.integer(QStringLiteral("Dec_i_NroRectifica")));
    d.nroComp = r.value(QStringLiteral("Dec_vc_NroComp")).toLongLong();
    d.vencimiento = r.date(QStringLiteral("Dec_dt_FecVenc"));
    d.cerrada = r.integer(QStringLiteral("Dec_i_Cerrada")) == 1;
    // A Null character reads as 0, and so, like 1 or any code other than 21 and 22, it counts as
    // the original. Only a stored Cerrada of 1 counts as closed.
    const qint64 caracter = r.isNull(QStringLiteral("Dec_i_Caracter")) ? 0 : r.integer(QStringLiteral("Dec_i_Caracter"));
    if (caracter == 21 || caracter == 22) {
        d.caracter = Caracter::Rectificativa;
        d.motivo = caracter == 21 ? Motivo::Autodeterminacion : Motivo::Inspeccion;
    } else {
        d.caracter = Caracter::Original;
    }
    // A payment flag of 0 means nothing is deposited, matching what Escribir_Declaracion stores
    // for noDeposita.
    d.noDeposita = r.integer(QStringLiteral("Dec_i_Pago")) == 0;
    Importes_Guardados(r, d);
    d.numRep = r.integer(QStringLiteral("Dec_i_NumRep"));
    return d;
}

QList<FilaRubro1> Actividades_Guardadas(db::Database& base, const ClaveDeclaracion& c)
{
    // The inner joins drop any activity row whose activity or treatment id has no row in its
    // table.
    db::Recordset rs = base.query(
        QStringLiteral("select D.*, B.act_vc_descripcion as descact, C.COM_vc_Descripcion as desccom from CNV_DecAct D "
                       "inner join CNV_Actividades B on B.act_i_actividadesID = D.Dac_i_ActividadesID "
                       "inner join CNV_Comercializacion C on C.COM_i_ComercializacionID = D.Dac_i_ComercializacionID "
                       "where D.Dac_i_Cuit = ? and D.Dac_i_AnticipoAnio = ? and D.Dac_i_JurisdiccionID = ? and "
                       "D.Dac_i_TipoDeclaracion = ? and D.Dac_i_NroRectifica = ? "
                       // The order the rows were written in, the grid's when it was saved: the key's
                       // index would list them by article and code instead.
                       "order by D.rowid"),
        {c.cuit, c.periodo.clave(), c.jurisdiccion, c.tipo, c.rectifica});
    QList<FilaRubro1> filas;
    for (; !rs.eof(); rs.moveNext()) {
        FilaRubro1 f;
        f.actividad = Celdas_Actividad(rs.integer(QStringLiteral("Dac_i_CodArticulo")),
                                       rs.integer(QStringLiteral("Dac_i_ActividadesID")),
                                       rs.integer(QStringLiteral("Dac_i_ComercializacionID")),
                                       rs.text(QStringLiteral("descact")), rs.text(QStringLiteral("desccom")));
        const QVariant base = rs.value(QStringLiteral("Dac_f_BaseImp"));
        const QVariant alicuota = rs.value(QStringLiteral("Dac_f_Alicuota"));
        // A Null base leaves base, rate and tax empty, even when a rate is stored.
        if (!base.isNull()) {
            f.base = Decimal::fromDouble(base.toDouble());
            if (alicuota.isNull()) {
                f.exento = true;
            } else {
                f.alicuota = Decimal::fromDouble(alicuota.toDouble());
                // The tax is recomputed, not read. Base 1000 at rate 3.5 gives 35.00; base 333.33
                // at 1.5 gives 4.99995, which rounds half up to 5.00.
                f.impuesto = (*f.base * *f.alicuota / Decimal(100)).roundHalfUp(2);
            }
        }
        filas.append(f);
    }
    return filas;
}

int Ultima_Rectificativa(db::Database& base, const ClaveDeclaracion& c)
{
    const db::Recordset rs = base.query(
        QStringLiteral("select max(Dec_i_NroRectifica) as ultima from CNV_Declaraciones where Dec_i_Cuit = ? and "
                       "Dec_i_JurisdiccionID = ? and Dec_i_TipoDeclaracion = ? and Dec_i_AnticipoAnio = ?"),
        {c.cuit, c.jurisdiccion, c.tipo, c.periodo.clave()});
    return int(rs.integer(QStringLiteral("ultima")));
}

QList<Guardada> Declaraciones_Guardadas(db::Database& base, qint64 cuit, const Periodo& periodo, int tipo,
                                        int jurisdiccion, bool otrasJurisdicciones)
{
    // Each text made once, so the statement cache finds it by where it lies: the import asks once
    // for each record.
    static const QString texto =
        QStringLiteral("select Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc from CNV_Declaraciones "
                       "where Dec_i_Cuit = ? and Dec_i_AnticipoAnio = ? and Dec_i_TipoDeclaracion = ? and "
                       "Dec_i_JurisdiccionID %1 ? order by Dec_i_NroRectifica");
    // The %1 slot becomes "<>" for the other jurisdictions or "=" for this one, and both texts are
    // built once, on first use.
    static const QString otras = texto.arg(QStringLiteral("<>")), esta = texto.arg(QStringLiteral("="));
    const db::Recordset rs = base.query(otrasJurisdicciones ? otras : esta, {cuit, periodo.clave(), tipo, jurisdiccion});
    QList<Guardada> lista;
    // The loop walks a copy because rs is const and moveNext advances the cursor.
    for (db::Recordset r = rs; !r.eof(); r.moveNext()) {
        Guardada g;
        g.numero = int(r.integer(QStringLiteral("Dec_i_NroRectifica")));
        g.cerrada = r.integer(QStringLiteral("Dec_i_Cerrada")) == 1;
        g.vencimiento = r.date(QStringLiteral("Dec_dt_FecVenc"));
        lista.append(g);
    }
    return lista;
}
// Reads the stored versions in ascending number. A refused import returns with codigoLog set and
// resultado false. An interactive call fills in the boxes' new states and, when it refuses,
// mensaje.
Rectificacion Decidir_Rectificativa(const QList<Guardada>& guardadas, const QString& numero, bool importando)
{
    Rectificacion r;
    const QString tecleado = numero.trimmed();
    const auto dos = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };

    if (guardadas.isEmpty()) {
        if (importando) {
            // With nothing stored, an import must name the original: "00" or "0" passes, while a
            // blank box or "01" gives 1005.
            if (tecleado.isEmpty() || tecleado.toInt() != 0) {
                r.codigoLog = LogRectificativaInvalida;
                return r;
            }
            r.numeroDeshabilitado = true;
            r.resultado = true;
            return r;
        }
        r.numero = QStringLiteral("00");
        r.numeroDeshabilitado = true;
        r.modo = Modo::Ingresar;
        r.focoJurisdiccion = true;
        r.resultado = true;
        return r;
    }

    // A blank box follows the highest stored version, which is the list's last.
    if (tecleado.isEmpty()) {
        const Guardada& ultima = guardadas.last();
        if (ultima.cerrada) {
            if (importando) {
                r.codigoLog = LogYaExisteAnticipo;
                return r;
            }
            // After a closed 02, the box proposes "03" for a new rectification.
            r.numero = dos(ultima.numero + 1);
            r.modo = Modo::Ingresar;
            r.resultado = true;
            return r;
        }
        // An open last version is continued: its due date is offered, and on screen its number is
        // shown for editing.
        r.vencimiento = ultima.vencimiento;
        if (!importando) {
            r.numero = dos(ultima.numero);
            r.modo = Modo::Editar;
        }
        r.resultado = true;
        return r;
    }

    // Text that is not a number reads as 0. Stored versions are checked in ascending order, and a
    // match is tested before the open and higher-number checks, so typing an open version's own
    // number edits it.
    const int t = tecleado.toInt();
    for (const Guardada& g : guardadas) {
        if (g.numero == t) {
            r.vencimiento = g.vencimiento;
            if (importando) {
                r.codigoLog = LogYaExisteAnticipo;
                return r;
            }
            // A matching closed version can only be removed, while an open one is edited with its
            // due date enabled; either way resultado stays false.
            r.vencimientoHabilitado = !g.cerrada;
            r.modo = g.cerrada ? Modo::Eliminar : Modo::Editar;
            return r;
        }
        // An open version below the typed number blocks any new one: with 00 closed, 01 open and
        // 02 typed, the walk stops at 01.
        if (!g.cerrada) {
            if (importando) {
                r.codigoLog = LogDeclaracionNoCerrada;
                r.numero = QStringLiteral("  ");
                return r;
            }
            r.mensaje = QStringLiteral("No se puede ingresar una nueva rectificativa hasta que no cierre la que está abierta !");
            r.numero = dos(g.numero);
            r.vencimiento = g.vencimiento;
            r.modo = Modo::Editar;
            return r;
        }
        // A closed version above the typed number means the typed one is older than the latest:
        // with 00 and 02 closed and 01 typed, 00 passes and 02 refuses.
        if (g.numero > t) {
            if (importando) {
                r.codigoLog = LogRectificativaInvalida;
                return r;
            }
            r.modo = Modo::Ingresar;
            r.vencimientoHabilitado = true;
            r.mensaje = QStringLiteral("No puede ingresar una rectificativa anterior a la última generada");
            return r;
        }
        if (!importando) {
            r.modo = Modo::Ingresar;
            r.vencimientoHabilitado = true;
        }
    }
    // Every stored version was closed and lower, so the typed number starts a new rectification:
    // with 00 and 01 closed, typing 02 loads in Ingresar mode.
    if (!importando) r.modo = Modo::Ingresar;
    r.resultado = true;
    return r;
}

int Verificar_Vencimiento(const Periodo& periodo, const QDate& vencimiento)
{
    if (!vencimiento.isValid()) return LogVencimientoInvalido;
    // The due date becomes yyyymmdd so it can be compared with the period key yyyymm followed by
    // day 01.
    const qint64 venc = qint64(vencimiento.year()) * 10000 + vencimiento.month() * 100 + vencimiento.day();
    // For period 202403 the bound is 20240301, so a due date on or before 1 March 2024 gives 1012.
    // A date of 15 April 2024 passes the next check, while 10 May 2024 gives 1013.
    if (venc <= qint64(periodo.clave()) * 100 + 1) return LogVencimientoAnterior;
    // The period must be the month before the due date's month.
    if (!(periodo == Periodo{vencimiento.month(), vencimiento.year()}.anterior())) return LogVencimientoFueraDeMes;
    return 0;
}

bool Jurisdiccion_NoIniciada(db::Database& base, qint64 cuit, int jurisdiccion, const Periodo& periodo)
{
    // An end date counts as absent when it is Null or an empty text. A start on or before the
    // period's last day does not count as not started.
    const db::Recordset rs = base.query(
        QStringLiteral("select coj_i_cuit from CNV_ContJur where coj_i_cuit = ? and coj_i_JurisdiccionID = ? and "
                       "(coj_dt_fecbaja is null or coj_dt_fecbaja = '') and coj_dt_fecinic > ?"),
        {cuit, jurisdiccion, db::dateValue(periodo.ultimoDia())});
    return !rs.eof();
}

}  // namespace monthly
