/*
 * Turns an open annual declaration's stored rows into the texts the editor shows, and packs or
 * unpacks the fixed-width text of a Rubro 5 exemption line. The three readers query CNV_DecAnual,
 * CNV_DecAnualAct and CNV_DecAnualJur by the same key: taxpayer number, year and declaration
 * number. Every amount passes through importe, which formats it and adds each overflow to a
 * counter the caller supplies. The two fill functions take the rows the readers produce, put them
 * into a grid under its header row and add a marked Total row. The jurisdiction fill then totals
 * the grid's columns and computes its coefficients again.
 */
#include "annual/declaracion.h"

#include "annual/actividades.h"
#include "annual/cells.h"
#include "annual/coefficients.h"
#include "annual/registro.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/text.h"
#include "platform/db/Database.h"

namespace annual {

namespace {

// A blank digit string becomes ten spaces, so the packed exemption text keeps its width. Any other
// input is parsed and written as dd/MM/yyyy, which is also ten characters.
QString fechaDeDigitos(const QString& digitos)
{
    if (digitos.trimmed().isEmpty()) return QString(10, QLatin1Char(' '));
    return Fecha_DeDigitos(digitos).toString(QStringLiteral("dd/MM/yyyy"));
}

// An amount column as the boxes show it; Null is zero. A value too long for its text counts in
// `desbordes`.
QString importe(const db::Recordset& rs, const QString& columna, int& desbordes, int decimales = 2)
{
    const QVariant v = rs.value(columna);
    // A Null column is formatted as a default Decimal, which gives the zero text. Two decimals is
    // the default; only the jurisdiction coefficient asks for 4.
    const TextoNumero t = Formatear_Numero(v.isNull() ? Decimal() : Decimal::fromVariant(v), decimales);
    if (t.desborde) ++desbordes;
    return t.texto;
}

QString fecha(const db::Recordset& rs, const QString& columna)
{
    return Texto_Fecha(rs.date(columna));
}

// Binds the three placeholders of every query in order. The taxpayer number is bound as an
// integer, not as text.
const QList<QVariant> clave(const QString& cuit, int anio, int numero)
{
    return {cuit.toLongLong(), anio, numero};
}

}  // namespace

QVariant Texto_Exencion(const LineaExencion& l, bool enUso)
{
    // A line not in use is stored as Null, not as a blank text.
    if (!enUso) return QVariant();
    // The widths are 20 + 3 + 6 + 10 + 10 = 49 characters, at offsets 0, 20, 23, 29 and 39.
    // Leer_Exencion cuts the text at those same offsets, so a change here must be made there too.
    const QString texto = Completar_Espacios(l.ley, 20) + Completar_Espacios(QString::number(l.jurisdiccion), 3) +
                          Completar_Espacios(l.porcentaje, 6, false) + fechaDeDigitos(l.inicio) +
                          fechaDeDigitos(l.expiracion);
    return Sql_Texto(texto, false);
}

LineaExencion Leer_Exencion(const QVariant& valor)
{
    LineaExencion l;
    // Null gives a default line: empty texts and jurisdiction 0.
    if (valor.isNull()) return l;
    const QString t = valor.toString();
    // Trimming turns a blank date's ten spaces back into an empty string. A text shorter than 49
    // characters leaves its missing fields empty.
    l.ley = t.mid(0, 20).trimmed();
    l.jurisdiccion = t.mid(20, 3).trimmed().toInt();
    l.porcentaje = t.mid(23, 6).trimmed();
    l.inicio = t.mid(29, 10).trimmed();
    l.expiracion = t.mid(39, 10).trimmed();
    return l;
}

std::optional<EncabezadoDJ> Leer_EncabezadoDJ(db::Database& d, const QString& cuit, int anio, int numero)
{
    // Only a declaration that is not closed (cerrada = 0) is found. When none matches, the caller
    // gets no header.
    db::Recordset rs = d.query(QStringLiteral("select * from CNV_DecAnual where DecAn_i_Cuit = ? and DecAn_i_Año = ? "
                                              "and DecAn_i_NroRectifica = ? and DecAn_i_cerrada = 0"),
                               clave(cuit, anio, numero));
    if (rs.eof()) return std::nullopt;
    EncabezadoDJ e;
    // n is an alias for the result's own counter, so each importe below adds straight into
    // e.desbordes.
    int& n = e.desbordes;
    e.nai = importe(rs, QStringLiteral("DecAn_f_NAI"), n);
    e.montoDesgrab = importe(rs, QStringLiteral("DecAn_f_MontoDesg"), n);
    e.montoDeduc = importe(rs, QStringLiteral("DecAn_f_MontoLeyes"), n);
    e.montoIva = importe(rs, QStringLiteral("DecAn_f_MontoIVA"), n);
    e.totalR3 = importe(rs, QStringLiteral("DecAn_f_TotalR3"), n);
    e.alicuota = importe(rs, QStringLiteral("DecAn_f_Alicuota"), n);
    // The three exemption columns end in 01, 02 and 03, hence i + 1.
    for (int i = 0; i < 3; ++i)
        e.exenciones[i] = Leer_Exencion(rs.value(QStringLiteral("DecAn_i_Exensiones0%1").arg(i + 1)));
    e.fecUltBalance = rs.text(QStringLiteral("DecAn_vc_FecUltBalance"));
    return e;
}

QList<QStringList> Leer_ActividadesDJ(db::Database& d, const QString& cuit, int anio, int numero, int* desbordes)
{
    int n = 0;
    // The inner joins drop activity rows whose activity or commercialization code has no reference
    // row. Ordering by rowid returns the rows in the order they were saved.
    db::Recordset rs = d.query(
        QStringLiteral("select d.DecAnAct_i_ActividadesID as act, d.DecAnAct_i_CodArticulo as art, "
                       "d.DecAnAct_i_ComercializacionID as com, d.DecAnAct_f_IBD, d.DecAnAct_f_ING, d.DecAnAct_f_BING, "
                       "a.act_vc_descripcion as desc_act, m.COM_vc_Descripcion as desc_com "
                       "from (CNV_DecAnualAct d inner join CNV_Actividades a on a.act_i_actividadesid = d.DecAnAct_i_ActividadesID) "
                       "inner join CNV_Comercializacion m on m.COM_i_ComercializacionID = d.DecAnAct_i_ComercializacionID "
                       "where d.DecAnAct_i_Cuit = ? and d.DecAnAct_i_Año = ? and d.DecAnAct_i_NroRectifica = ? "
                       "order by d.rowid"),
        clave(cuit, anio, numero));
    QList<QStringList> filas;
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 com = rs.integer(QStringLiteral("com"));
        // The cells are: the article padded to 2, the code "activity/commercialization" padded to
        // 8, the description, and the three amounts.
        filas << QStringList{Completar_Ceros(rs.value(QStringLiteral("art")).toString(), 2),
                             Completar_Ceros(rs.value(QStringLiteral("act")).toString().trimmed() + QLatin1Char('/') +
                                                 QString::number(com),
                                             8),
                             Descripcion_Actividad(int(com), rs.text(QStringLiteral("desc_com")),
                                                   rs.text(QStringLiteral("desc_act"))),
                             importe(rs, QStringLiteral("DecAnAct_f_IBD"), n),
                             importe(rs, QStringLiteral("DecAnAct_f_ING"), n),
                             importe(rs, QStringLiteral("DecAnAct_f_BING"), n)};
    }
    // Overflows are counted locally and written out only when the caller passed a counter.
    if (desbordes) *desbordes = n;
    return filas;
}

QList<QStringList> Leer_JurisdiccionesDJ(db::Database& d, const QString& cuit, int anio, int numero, int* desbordes)
{
    int n = 0;
    db::Recordset rs = d.query(
        QStringLiteral("select d.*, j.JUR_vc_Descripcion from CNV_DecAnualJur d inner join CNV_Jurisdiccion j "
                       "on j.JUR_i_JurisdiccionID = d.DecAnJur_i_Jurisdiccion "
                       "where d.DecAnJur_i_Cuit = ? and d.DecAnJur_i_Año = ? and d.DecAnJur_i_NroRectifica = ? "
                       "order by d.DecAnJur_i_Jurisdiccion"),
        clave(cuit, anio, numero));
    QList<QStringList> filas;
    // The three computed coefficient cells start as "0,0000". Llenar_GrillaJurisdicciones
    // recalculates the grid after loading.
    const QString cero4 = QStringLiteral("0,0000");
    for (; !rs.eof(); rs.moveNext()) {
        // Fifteen cells in grid column order. The single coefficient is formatted with 4 decimals,
        // the amounts with 2.
        filas << QStringList{QString::number(rs.integer(QStringLiteral("DecAnJur_i_Jurisdiccion"))),
                             rs.text(QStringLiteral("JUR_vc_Descripcion")).trimmed(),
                             importe(rs, QStringLiteral("DecAnJur_i_CoefUnico"), n, 4),
                             importe(rs, QStringLiteral("DecAnJur_i_BaseImponible"), n),
                             importe(rs, QStringLiteral("DecAnJur_i_Depositado"), n),
                             importe(rs, QStringLiteral("DecAnJur_i_Retensiones"), n),
                             importe(rs, QStringLiteral("DecAnJur_i_Percepciones"), n),
                             importe(rs, QStringLiteral("DecAnJur_i_SaldoaFavor"), n),
                             fecha(rs, QStringLiteral("DecAnJur_i_Fecha_Inic")),
                             fecha(rs, QStringLiteral("DecAnJur_i_Fecha_Cese")),
                             importe(rs, QStringLiteral("DecAnJur_i_Gastos"), n),
                             cero4,
                             importe(rs, QStringLiteral("DecAnJur_i_Ingresos"), n),
                             cero4,
                             cero4};
    }
    if (desbordes) *desbordes = n;
    return filas;
}

void Llenar_GrillaActividades(Celdas& g, const QList<QStringList>& filas)
{
    // Keeps only the header row and drops whatever the grid held before.
    g.setRows(1);
    Decimal t1, t2, t3;
    for (const QStringList& f : filas) {
        g.insertRow(f);
        // The totals are parsed back from the formatted cell texts with Valor_Numero, then
        // formatted once for the Total row.
        t1 += Valor_Numero(f.value(colAct::IBD));
        t2 += Valor_Numero(f.value(colAct::ING));
        t3 += Valor_Numero(f.value(colAct::BING));
    }
    g.insertRow({QStringLiteral("Total"), QString(), QString(), textoCelda(g, Formatear_Numero(t1, 2)),
                 textoCelda(g, Formatear_Numero(t2, 2)), textoCelda(g, Formatear_Numero(t3, 2))});
    g.marcarTotal(g.rows() - 1, 0);
}

void Llenar_GrillaJurisdicciones(Celdas& g, const QList<QStringList>& filas)
{
    g.setRows(1);
    for (const QStringList& f : filas) g.insertRow(f);
    const QString cero = QStringLiteral("0,00");
    // The Total row goes in with zero placeholders. Totalizar_Columna fills its columns only after
    // the row has been inserted and marked.
    g.insertRow({QStringLiteral("Total"), QString(), QString(), cero, cero, cero});
    g.marcarTotal(g.rows() - 1, 1);
    Totalizar_Columna(g, colJur::CoefUnico, 4);
    for (int c : {colJur::BaseImponible, colJur::Depositado, colJur::Retenciones, colJur::Percepciones,
                  colJur::SaldoFinal, colJur::Gastos, colJur::Ingresos})
        Totalizar_Columna(g, c, 2);
    // After the totals, the grid and the expense and income coefficients are computed again from
    // the loaded rows.
    Recalcular_Grilla(g);
    Recalcular_Gastos(g);
    Recalcular_Ingresos(g);
}

}  // namespace annual
