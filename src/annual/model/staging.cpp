/*
 * Builds the fixed-width texts of a CM05 form from the window's texts and grid rows, and stages
 * them with Guardar_ReporteCM05. That function first gathers the exemption, activity and
 * jurisdiction lines, then reads the taxpayer's name and address and returns -1 before any write
 * when none is found. It inserts the header row, takes its generated id as the report number,
 * clears detail rows at or above that number, and inserts the four detail rows keyed by it. Its
 * SQL statements are built once per process in function-local statics.
 */
#include "annual/model/staging.h"

#include "annual/model/actividades.h"
#include "annual/model/cells.h"
#include "annual/model/coefficients.h"
#include "base/text.h"
#include "base/dates.h"
#include "platform/db/Database.h"

namespace annual {

namespace {

// izq and der differ only in the flag they pass as Completar_Espacios' last argument; every field
// of the lines below goes through one of them.
QString izq(const QString& t, int n)
{
    return Completar_Espacios(t, n, true);
}

QString der(const QString& t, int n)
{
    return Completar_Espacios(t, n, false);
}

// The two blanks between the fields of a line.
const QLatin1String kSep("  ");

// A row's texts in column order, so the colAct and colJur indexes address them directly.
QStringList fila(const Celdas& g, int r)
{
    QStringList out;
    out.reserve(g.cols());
    for (int c = 0; c < g.cols(); ++c) out << g.text(r, c);
    return out;
}

// The cell of a row's texts, empty past its end.
QStringView celda(const QStringList& c, int col)
{
    return col >= 0 && col < c.size() ? QStringView(c.at(col)) : QStringView();
}

// Builds the list of bind markers: 3 gives "?, ?, ?", 0 gives an empty string.
QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i) q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

}  // namespace

QString Linea_DIBNG(const QString& nai, const QString& desgrab, const QString& alicuota, const QString& total)
{
    // Four fields of 20 and three separators: 86 characters.
    return der(nai, 20) + kSep + der(desgrab, 20) + kSep + der(alicuota, 20) + kSep + der(total, 20);
}

QString Linea_Tot(const QString& deduc, const QString& iva)
{
    return der(deduc, 20) + kSep + der(iva, 20);
}

QString Linea_Exencion(const ExencionMostrada& e)
{
    return izq(e.ley, 20) + kSep + izq(e.jurisdiccion, 20) + kSep + izq(e.porcentaje, 6) + kSep + izq(e.inicio, 10) +
           kSep + izq(e.expiracion, 10);
}

QString Linea_Actividad(const QStringList& c)
{
    // The code loses its slashes before Agregar_Ceros fits it to 7 places: "011112/0" becomes
    // "0111120".
    QString codigo = c.value(colAct::Codigo);
    codigo.remove(QLatin1Char('/'));
    QString l;
    // 2 + 2 + 7 + 1 + 90 + 3 × 22 = 168, the header's length for an activity row.
    l.reserve(2 + 2 + 7 + 1 + 90 + 3 * (2 + 20));
    Agregar_Espacios(l, celda(c, colAct::Articulo), 2);
    l.append(kSep);
    Agregar_Ceros(l, codigo, 7);
    // A single blank, not kSep, between the code and the description.
    l.append(QLatin1Char(' '));
    Agregar_Espacios(l, celda(c, colAct::Descripcion), 90);
    for (int col : {colAct::IBD, colAct::ING, colAct::BING}) {
        l.append(kSep);
        Agregar_Espacios(l, celda(c, col), 20, false);
    }
    return l;
}

QString Linea_TotalActividades(const QString& i, const QString& ii, const QString& iii)
{
    return der(i, 20) + kSep + der(ii, 20) + kSep + der(iii, 20);
}

QString Linea_Jurisdiccion(const QStringList& c)
{
    // Thirteen fields in the order they are written: four of 6, seven of 20 and two of 10, which
    // with twelve separators make 208 characters.
    const std::pair<int, int> campos[] = {{colJur::CoefUnico, 6},    {colJur::BaseImponible, 20}, {colJur::Depositado, 20},
                                          {colJur::Retenciones, 20}, {colJur::Percepciones, 20},  {colJur::SaldoFinal, 20},
                                          {colJur::FecInicio, 10},   {colJur::FecCese, 10},       {colJur::Gastos, 20},
                                          {colJur::CoefGastos, 6},   {colJur::Ingresos, 20},      {colJur::CoefIngresos, 6},
                                          {colJur::CoefUnificado, 6}};
    QString l;
    l.reserve(13 * 2 + 6 * 4 + 20 * 7 + 10 * 2);
    for (const auto& [col, ancho] : campos) {
        // No separator before the first field.
        if (col != campos[0].first) l.append(kSep);
        Agregar_Espacios(l, celda(c, col), ancho, false);
    }
    return l;
}

QString Linea_Domicilio(const QString& calle, const QString& numero, const QString& piso, const QString& oficina,
                        const QString& cdp, const QString& localidad, const QString& abreviatura)
{
    // Empty parts still keep their blanks: "C", "10", "", "", "1000", "L", "X" give "C 10   (1000)
    // L X".
    return calle.trimmed() + QLatin1Char(' ') + numero.trimmed() + QLatin1Char(' ') + piso.trimmed() + QLatin1Char(' ') +
           oficina.trimmed() + QStringLiteral(" (") + cdp.trimmed() + QStringLiteral(") ") + localidad.trimmed() +
           QLatin1Char(' ') + abreviatura.trimmed();
}

qint64 Guardar_ReporteCM05(db::Database& d, const FormularioCM05& f, const QDateTime& momento)
{
    const qint64 cuit = f.cuit.toLongLong();
    std::array<QVariant, 3> exe;
    for (int k = 0; k < 3; ++k) {
        // An exemption is staged only when the first three characters of its jurisdiction text
        // give a non-zero number; with "" or blanks its slot stays an empty QVariant.
        if (f.exenciones[k].jurisdiccion.left(3).trimmed().toInt() != 0)
            exe[k] = Sql_Texto(Linea_Exencion(f.exenciones[k]));
    }

    // Activity rows 1 to 10 and the Total row; jurisdiction rows by code and the Total row.
    QList<QVariant> act(11);
    // f.actividades and f.jurisdicciones must be set; both are dereferenced.
    const Celdas& ga = *f.actividades;
    // Row 0 and the last row are skipped. With 5 rows, rows 1 to 3 fill act[0] to act[2], and row
    // 4, the Total row, fills act[10].
    for (int r = 1; r <= ga.rows() - 2 && r <= kMaxActividades; ++r) act[r - 1] = Sql_Texto(Linea_Actividad(fila(ga, r)));
    if (ga.rows() > 1) {
        const int t = ga.rows() - 1;
        act[10] = Sql_Texto(Linea_TotalActividades(ga.text(t, colAct::IBD), ga.text(t, colAct::ING), ga.text(t, colAct::BING)));
    }
    QList<QVariant> jur(25);  // 1..24 by code - 900, 0 the Total row
    const Celdas& gj = *f.jurisdicciones;
    // The last row is the Total row and goes to jur[0]. Other rows go to the slot of their code
    // minus 900, so code 905 fills jur[5]. A code outside 901 to 924 is dropped, and a later row
    // with the same code replaces an earlier one.
    for (int r = 1; r <= gj.rows() - 1; ++r) {
        const QVariant linea = Sql_Texto(Linea_Jurisdiccion(fila(gj, r)));
        if (r == gj.rows() - 1) {
            jur[0] = linea;
        } else {
            const int n = gj.text(r, colJur::Codigo).trimmed().toInt() - 900;
            if (n >= 1 && n <= 24) jur[n] = linea;
        }
    }

    db::Recordset rs = d.query(
        QStringLiteral("select c.con_vc_RazonSoc, d.Dom_vc_Calle, d.Dom_i_CalleNumero, d.Dom_vc_CallePiso, "
                       "d.Dom_vc_Oficina, d.Dom_vc_Cdp, d.Dom_vc_Localidad, a.Abreviatura "
                       "from CNV_Contribuyentes c, CNV_Domicilio d, CNV_AbreviaturaFiscal a "
                       "where c.con_i_cuit = ? and d.dom_i_cuit = c.con_i_cuit and d.Dom_i_Provincia = a.ProvinciaID"),
        {cuit});
    // Nothing has been written yet, so returning here leaves the tables unchanged.
    if (rs.eof()) return -1;
    // A Null street number becomes an empty text.
    const QVariant numero = rs.value(QStringLiteral("Dom_i_CalleNumero"));
    const QString domicilio = Linea_Domicilio(rs.text(QStringLiteral("Dom_vc_Calle")),
                                              numero.isNull() ? QString() : numero.toString(),
                                              rs.text(QStringLiteral("Dom_vc_CallePiso")),
                                              rs.text(QStringLiteral("Dom_vc_Oficina")), rs.text(QStringLiteral("Dom_vc_Cdp")),
                                              rs.text(QStringLiteral("Dom_vc_Localidad")), rs.text(QStringLiteral("Abreviatura")));

    static const QString insertarCabecera =
        QStringLiteral("insert into CNV_Padron1CM05 (Prd_i_Cuit, Prd_i_Tipo, Prd_i_Impreso, Prd_vc_Fecha, "
                       "Prd_vc_ApeNom, Prd_vc_Domicilio, Prd_vc_NroIns, Prd_vc_Cuit, Prd_vc_AñoRec, Prd_vc_LinDIBNG, "
                       "Prd_vc_LinTot, Prd_vc_LinExe1, Prd_vc_LinExe2, Prd_vc_LinExe3, Prd_vc_FecUltBalance, "
                       "Prd_i_Veska) values (") +
        placeholders(16) + QLatin1Char(')');
    // The values follow the column list: CUIT, type 5, not printed, the time text, then the texts;
    // the year column gets anio and numero joined by '/'.
    d.execute(insertarCabecera,
              {cuit, 5, 0, Texto_FechaHora(momento),
               Sql_Texto(rs.text(QStringLiteral("con_vc_RazonSoc"))), Sql_Texto(domicilio), Sql_Texto(f.inscripcion),
               f.cuitMostrado, f.anio + QLatin1Char('/') + f.numero,
               Linea_DIBNG(f.nai, f.montoDesgrab, f.alicuota, f.totalR3), Linea_Tot(f.montoDeduc, f.montoIva), exe[0],
               exe[1], exe[2], f.fecUltBalance, f.veska});
    // This generated id is the report number that keys all four detail rows.
    const qint64 k = d.lastInsertId();

    // Detail rows left at or above the new number by earlier forms cannot collide with it.
    static const QString borrar[] = {
        QStringLiteral("delete from CNV_Padron2CM05 where Prd_i_NumRep >= ?"),
        QStringLiteral("delete from CNV_Padron3CM05 where Prd_i_NumRep >= ?"),
        QStringLiteral("delete from CNV_Padron4CM05 where Prd_i_NumRep >= ?"),
        QStringLiteral("delete from CNV_Padron5CM05 where Prd_i_NumRep >= ?"),
    };
    // A failing delete does not stop the staging.
    for (const QString& sql : borrar) d.execute(sql, {k}, db::OnError::Ignore);

    // The four detail rows: their statements made once, their values in the columns' order.
    const auto sentencia = [](const QString& tabla, const QStringList& columnas) {
        // The two leading columns take two more markers: eight line columns give ten.
        return QStringLiteral("insert into %1 (Prd_i_NumRep, Prd_i_Cuit, %2) values (%3)")
            .arg(tabla, columnas.join(QStringLiteral(", ")), placeholders(int(columnas.size()) + 2));
    };
    const auto lineasJur = [](int desde, int hasta) {
        QStringList cols;
        for (int n = desde; n <= hasta; ++n) cols << QStringLiteral("Prd_vc_LinJur%1").arg(n);
        return cols;
    };
    // The jurisdiction lines are split 1 to 8, 9 to 17, and 18 to 24 plus the Total.
    static const QString insertar2 = sentencia(QStringLiteral("CNV_Padron2CM05"), lineasJur(1, 8));
    static const QString insertar3 = sentencia(QStringLiteral("CNV_Padron3CM05"), lineasJur(9, 17));
    static const QString insertar4 =
        sentencia(QStringLiteral("CNV_Padron4CM05"), lineasJur(18, 24) << QStringLiteral("Prd_vc_TotJur"));
    static const QString insertar5 = [&] {
        QStringList cols;
        for (int n = 1; n <= 11; ++n) cols << QStringLiteral("Prd_vc_LinAct%1").arg(n);
        cols << QStringLiteral("Prd_vc_Obs");
        return sentencia(QStringLiteral("CNV_Padron5CM05"), cols);
    }();
    // Binds k, the CUIT, jur[desde] to jur[hasta], then `mas`, in the order of the statement's
    // columns.
    const auto insertar = [&](const QString& sql, int desde, int hasta, const QList<QVariant>& mas) {
        QList<QVariant> todo{k, cuit};
        todo.reserve(2 + hasta - desde + 1 + mas.size());
        for (int n = desde; n <= hasta; ++n) todo << jur[n];
        todo += mas;
        d.execute(sql, todo);
    };
    insertar(insertar2, 1, 8, {});
    insertar(insertar3, 9, 17, {});
    // jur[0], the Total row, is bound last as Prd_vc_TotJur.
    insertar(insertar4, 18, 24, {jur[0]});
    QList<QVariant> actividades = act;
    actividades << Sql_Texto(f.observacion);
    // With desde 1 and hasta 0 no jurisdiction value is bound; the eleven activity slots and the
    // observation fill the twelve columns.
    insertar(insertar5, 1, 0, actividades);
    return k;
}

}  // namespace annual
