/*
 * Converts between the declaration document and its stored and shown forms. The three readers
 * query the open declaration's tables by the same three-value key and turn each row into typed
 * values, with amounts rounded to the decimals their cells show. The exemption line is packed
 * into, and cut from, one fixed-width text. In the other direction, a Declaracion becomes the
 * header row to save, the grids' text tables and the CM05 form's parts. The header's six amount
 * texts share one overflow counter.
 */
#include "annual/model/declaracion.h"

#include "annual/model/actividades.h"
#include "annual/model/coefficients.h"
#include "annual/model/registro.h"
#include "base/dates.h"
#include "base/text.h"
#include "platform/db/Database.h"

namespace annual {

namespace {

// A blank digit string gives ten spaces, so the packed exemption text keeps ten places per date.
// Any other digits go through Fecha_DeDigitos and are written as "dd/MM/yyyy".
QString fechaDeDigitos(const QString& digitos)
{
    if (digitos.trimmed().isEmpty()) return QString(10, QLatin1Char(' '));
    return Fecha_DeDigitos(digitos).toString(QStringLiteral("dd/MM/yyyy"));
}

// An amount column as its cell shows it: rounded to the shown decimals, Null as zero.
Decimal importe(const db::Recordset& rs, const QString& columna, int decimales = 2)
{
    // Rounding is half up after the read: a stored 12,345 with two decimals becomes 12,35. The
    // typed coefficient reads with 4 decimals instead.
    return Decimal::fromVariant(rs.value(columna)).roundHalfUp(decimales);
}

// The stored amount as its box shows it with two decimals. An overflowing amount adds to
// `desbordes`, which the caller shares across several columns.
QString texto(const db::Recordset& rs, const QString& columna, int& desbordes)
{
    return Texto_Contado(Formatear_Numero(importe(rs, columna), 2), &desbordes);
}

// The bind order of every reader's where clause: CUIT, year, number. The CUIT text is parsed with
// toLongLong, so a text that is not a number binds 0.
const QList<QVariant> clave(const QString& cuit, int anio, int numero)
{
    return {cuit.toLongLong(), anio, numero};
}

}  // namespace

Importe Importe_DeTexto(const QString& texto, int decimales, int* desbordes)
{
    // Only a blank or whitespace text is an empty Importe, which keeps a blank cell apart from a
    // zero.
    if (texto.trimmed().isEmpty()) return std::nullopt;
    return Valor_DeTexto(texto, decimales, desbordes);
}

Decimal Valor_DeTexto(const QString& texto, int decimales, int* desbordes)
{
    // Formats the text as the cell would show it and counts an overflow. It then reads the value
    // back from that shown text, so the result is exactly what the cell displays, rounding
    // included, and zero for an overflowing text.
    return Valor_Numero(Texto_Contado(Formatear_Numero(texto, decimales), desbordes));
}

QString Texto_Importe(const Importe& importe, int decimales, int* desbordes)
{
    // An empty Importe shows blank and never counts as an overflow; a present zero shows its
    // formatted text.
    return importe ? Texto_Contado(Formatear_Numero(*importe, decimales), desbordes) : QString();
}

QString Texto_Articulo(const ActividadDJ& a)
{
    // The article is zero-padded to two places: article 2 gives "02".
    return a.enBlanco ? QString() : Completar_Ceros(QString::number(a.articulo), 2);
}

QString Texto_Codigo(const ActividadDJ& a)
{
    if (a.enBlanco) return QString();
    // The padding applies to the whole "code/treatment" text: code 11111 with treatment 0 gives
    // "11111/0", padded to "011111/0".
    return Completar_Ceros(QString::number(a.codigo) + QLatin1Char('/') + QString::number(a.tratamiento), 8);
}

bool Misma_Actividad(const ActividadDJ& a, const ActividadDJ& b)
{
    // The blank flag is compared too, so the blank row never matches a real activity with zero
    // codes.
    return a.enBlanco == b.enBlanco && a.articulo == b.articulo && a.codigo == b.codigo && a.tratamiento == b.tratamiento;
}

QString Digitos_Fecha(const QString& mostrada)
{
    QString d = mostrada;
    // Only trailing spaces are dropped, so unfilled places inside the text stay. Eight spaces left
    // from "  /  /    " become "".
    d.remove(QLatin1Char('/'));
    while (d.endsWith(QLatin1Char(' '))) d.chop(1);
    return d;
}

// ---- The exemption line as stored ----------------------------------------------------------------

QVariant Texto_Exencion(const LineaExencion& l, bool enUso)
{
    // A line that is not in use stores Null rather than a blank text.
    if (!enUso) return QVariant();
    // The widths are 20, 3, 6 and two dates of 10, which is what Leer_Exencion cuts at offsets 0,
    // 20, 23, 29 and 39.
    const QString texto = Completar_Espacios(l.ley, 20) + Completar_Espacios(QString::number(l.jurisdiccion), 3) +
                          Completar_Espacios(l.porcentaje, 6, false) + fechaDeDigitos(l.inicio) +
                          fechaDeDigitos(l.expiracion);
    return Sql_Texto(texto, false);
}

LineaExencion Leer_Exencion(const QVariant& valor)
{
    LineaExencion l;
    // Null gives the default line: jurisdiction 0 and empty texts.
    if (valor.isNull()) return l;
    const QString t = valor.toString();
    // Every field is trimmed, so a blank date's ten spaces read as "". mid past the end of a short
    // text gives empty fields, and a jurisdiction that is not a number reads as 0.
    l.ley = t.mid(0, 20).trimmed();
    l.jurisdiccion = t.mid(20, 3).trimmed().toInt();
    l.porcentaje = t.mid(23, 6).trimmed();
    l.inicio = t.mid(29, 10).trimmed();
    l.expiracion = t.mid(39, 10).trimmed();
    return l;
}

// ---- An open declaration read back ----------------------------------------------------------------

std::optional<EncabezadoDJ> Leer_EncabezadoDJ(db::Database& d, const QString& cuit, int anio, int numero)
{
    // Only a row with cerrada = 0 is read, so a closed declaration with the same key gives no
    // header.
    db::Recordset rs = d.query(QStringLiteral("select * from CNV_DecAnual where DecAn_i_Cuit = ? and DecAn_i_Año = ? "
                                              "and DecAn_i_NroRectifica = ? and DecAn_i_cerrada = 0"),
                               clave(cuit, anio, numero));
    if (rs.eof()) return std::nullopt;
    EncabezadoDJ e;
    // The reference lets every amount text below add its overflows to the header's own counter.
    int& n = e.desbordes;
    e.nai = texto(rs, QStringLiteral("DecAn_f_NAI"), n);
    e.montoDesgrab = texto(rs, QStringLiteral("DecAn_f_MontoDesg"), n);
    e.montoDeduc = texto(rs, QStringLiteral("DecAn_f_MontoLeyes"), n);
    e.montoIva = texto(rs, QStringLiteral("DecAn_f_MontoIVA"), n);
    e.totalR3 = texto(rs, QStringLiteral("DecAn_f_TotalR3"), n);
    e.alicuota = texto(rs, QStringLiteral("DecAn_f_Alicuota"), n);
    // The column names DecAn_i_Exensiones01 to 03 come from i + 1 after the literal's leading
    // zero.
    for (int i = 0; i < 3; ++i)
        e.exenciones[i] = Leer_Exencion(rs.value(QStringLiteral("DecAn_i_Exensiones0%1").arg(i + 1)));
    e.fecUltBalance = rs.text(QStringLiteral("DecAn_vc_FecUltBalance"));
    return e;
}

QList<ActividadDJ> Leer_ActividadesDJ(db::Database& d, const QString& cuit, int anio, int numero)
{
    // The inner joins leave out saved activities whose activity or treatment code has no reference
    // row. Ordering by rowid returns the rest in the order the save inserted them.
    db::Recordset rs = d.query(
        QStringLiteral("select d.DecAnAct_i_ActividadesID as act, d.DecAnAct_i_CodArticulo as art, "
                       "d.DecAnAct_i_ComercializacionID as com, d.DecAnAct_f_IBD, d.DecAnAct_f_ING, d.DecAnAct_f_BING, "
                       "a.act_vc_descripcion as desc_act, m.COM_vc_Descripcion as desc_com "
                       "from (CNV_DecAnualAct d inner join CNV_Actividades a on a.act_i_actividadesid = d.DecAnAct_i_ActividadesID) "
                       "inner join CNV_Comercializacion m on m.COM_i_ComercializacionID = d.DecAnAct_i_ComercializacionID "
                       "where d.DecAnAct_i_Cuit = ? and d.DecAnAct_i_Año = ? and d.DecAnAct_i_NroRectifica = ? "
                       "order by d.rowid"),
        clave(cuit, anio, numero));
    QList<ActividadDJ> filas;
    for (; !rs.eof(); rs.moveNext()) {
        ActividadDJ a;
        a.articulo = int(rs.integer(QStringLiteral("art")));
        a.codigo = rs.integer(QStringLiteral("act"));
        a.tratamiento = int(rs.integer(QStringLiteral("com")));
        // The description is built from the treatment code and both reference texts; it is not
        // stored.
        a.descripcion = Descripcion_Actividad(a.tratamiento, rs.text(QStringLiteral("desc_com")),
                                              rs.text(QStringLiteral("desc_act")));
        // The amounts always come back present, never as an empty Importe. A blank saved as 0
        // therefore reads back as 0, not blank.
        a.ibd = importe(rs, QStringLiteral("DecAnAct_f_IBD"));
        a.ing = importe(rs, QStringLiteral("DecAnAct_f_ING"));
        a.bing = importe(rs, QStringLiteral("DecAnAct_f_BING"));
        filas << a;
    }
    return filas;
}

QList<JurisdiccionDJ> Leer_JurisdiccionesDJ(db::Database& d, const QString& cuit, int anio, int numero)
{
    // The inner join leaves out jurisdictions without a reference row. Rows come ordered by code,
    // not in saved order.
    db::Recordset rs = d.query(
        QStringLiteral("select d.*, j.JUR_vc_Descripcion from CNV_DecAnualJur d inner join CNV_Jurisdiccion j "
                       "on j.JUR_i_JurisdiccionID = d.DecAnJur_i_Jurisdiccion "
                       "where d.DecAnJur_i_Cuit = ? and d.DecAnJur_i_Año = ? and d.DecAnJur_i_NroRectifica = ? "
                       "order by d.DecAnJur_i_Jurisdiccion"),
        clave(cuit, anio, numero));
    QList<JurisdiccionDJ> filas;
    for (; !rs.eof(); rs.moveNext()) {
        JurisdiccionDJ j;
        j.codigo = int(rs.integer(QStringLiteral("DecAnJur_i_Jurisdiccion")));
        j.descripcion = rs.text(QStringLiteral("JUR_vc_Descripcion")).trimmed();
        j.coefUnico = importe(rs, QStringLiteral("DecAnJur_i_CoefUnico"), 4);
        j.baseImponible = importe(rs, QStringLiteral("DecAnJur_i_BaseImponible"));
        j.depositado = importe(rs, QStringLiteral("DecAnJur_i_Depositado"));
        j.retenciones = importe(rs, QStringLiteral("DecAnJur_i_Retensiones"));
        j.percepciones = importe(rs, QStringLiteral("DecAnJur_i_Percepciones"));
        j.saldoFinal = importe(rs, QStringLiteral("DecAnJur_i_SaldoaFavor"));
        j.inicio = rs.date(QStringLiteral("DecAnJur_i_Fecha_Inic"));
        j.cese = rs.date(QStringLiteral("DecAnJur_i_Fecha_Cese"));
        j.gastos = importe(rs, QStringLiteral("DecAnJur_i_Gastos"));
        j.ingresos = importe(rs, QStringLiteral("DecAnJur_i_Ingresos"));
        filas << j;
    }
    return filas;
}

// ---- The document as the save and the staging take it ----------------------------------------------

TablaTexto Tabla_Actividades(const Declaracion& d)
{
    // One overflow counter spans every row; it is handed to the table once, after all rows are
    // inserted.
    TablaTexto t(colAct::Cantidad);
    int desbordes = 0;
    for (const QStringList& f : Celdas_Actividades(d, &desbordes)) t.insertRow(f);
    t.desborde(desbordes);
    return t;
}

TablaTexto Tabla_Jurisdicciones(const Declaracion& d)
{
    TablaTexto t(colJur::Cantidad);
    int desbordes = 0;
    // Celdas_Jurisdicciones gives one blank row when there is no jurisdiction, so the table is
    // never empty.
    for (const QStringList& f : Celdas_Jurisdicciones(d.jurisdicciones, &desbordes)) t.insertRow(f);
    t.desborde(desbordes);
    return t;
}

EncabezadoGuardar Encabezado_Guardar(const Declaracion& d, bool cerrada, qint64 numRep)
{
    EncabezadoGuardar e;
    e.nai = d.nai;
    e.montoDesgrab = d.montoDesgrab;
    e.montoDeduc = d.montoDeduc;
    e.montoIva = d.montoIva;
    e.totalR3 = d.totalR3;
    e.alicuota = d.alicuota;
    for (int i = 0; i < 3; ++i) {
        const ExencionDJ& x = d.exenciones[i];
        // A line is in use only when an entry above 0 is chosen. Entry 0 ("000 - Ninguna") and -1
        // (none) both store Null.
        const bool enUso = x.indice > 0;
        // The dates go from the shown text to raw digits, which Texto_Exencion turns back to
        // "dd/MM/yyyy" through fechaDeDigitos.
        e.exenciones[i] = Texto_Exencion({x.ley, enUso ? x.jurisdiccion : 0, x.porcentaje, Digitos_Fecha(x.inicio),
                                          Digitos_Fecha(x.expiracion)},
                                         enUso);
    }
    e.numRep = numRep;
    e.fecUltBalance = d.fecUltBalance;
    e.cerrada = cerrada;
    return e;
}

void Formulario_CM05(const Declaracion& d, const TablaTexto& actividades, const TablaTexto& jurisdicciones,
                     FormularioCM05& f)
{
    f.nai = d.nai;
    f.montoDesgrab = d.montoDesgrab;
    f.alicuota = d.alicuota;
    f.totalR3 = d.totalR3;
    f.montoDeduc = d.montoDeduc;
    f.montoIva = d.montoIva;
    for (int i = 0; i < 3; ++i) {
        const ExencionDJ& x = d.exenciones[i];
        // The form takes the controls' texts as they stand: the jurisdiction entry's text, not its
        // code, and the dates as shown.
        f.exenciones[i] = {x.ley, x.textoJurisdiccion, x.porcentaje, x.inicio, x.expiracion};
    }
    f.fecUltBalance = d.fecUltBalance;
    // Only pointers are kept, so both tables must outlive `f` until the form is used.
    f.actividades = &actividades;
    f.jurisdicciones = &jurisdicciones;
    f.observacion = d.observacion;
}

}  // namespace annual
