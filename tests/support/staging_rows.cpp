/*
 * Stages report rows of the 0102, 0304 and 05 families, plus an address row, into a database for
 * the record tests, and builds the fixed-width text lines those rows hold. Each stage function
 * starts from a full set of default column values and lets the caller's map replace or add columns
 * through merge. It inserts the header row first and uses the returned id as the report number of
 * its child rows, which also copy the header's CUIT as it stands after the merge. The line
 * builders cut or pad each field to a set width with left and right, and join fields with two
 * spaces. at reads such a line back by position.
 */
#include "support/staging_rows.h"

#include "base/text.h"

#include <QStringList>

namespace staging {

// Keys and values are walked in one pass, so column names and bound parameters stay in the same
// order, the map's sorted key order. The keys go into the SQL text as they are; only the values
// are bound. Returns the database's last insert id, which the stage functions use as the report
// number.
qint64 insertRow(db::Database& d, const QString& table, const QVariantMap& values)
{
    QStringList cols, marks;
    QList<QVariant> params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        params << it.value();
    }
    d.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), marks.join(", ")), params);
    return d.lastInsertId();
}

// Both trim, cut to `width` and pad with spaces to exactly `width`: left("ab", 4) gives "ab  ",
// and right("12.500,00", 20) gives eleven spaces and then the nine characters. A longer text loses
// its end in either.
QString left(const QString& s, int width) { return s.trimmed().left(width).leftJustified(width); }
QString right(const QString& s, int width) { return s.trimmed().left(width).rightJustified(width); }
// Sends the line through Sql_Texto with its default second argument, where the person and local
// lines below pass false.
QVariant trimmed(const QString& line) { return Sql_Texto(line); }

namespace {

// Later values win: a key already in `into` is replaced, and a new key adds a column. Keys match
// exactly, so an override must be spelled and cased as the defaults are, e.g. Dom_i_Provincia
// beside dom_vc_calle.
void merge(QVariantMap& into, const QVariantMap& over)
{
    for (auto it = over.cbegin(); it != over.cend(); ++it)
        into.insert(it.key(), it.value());
}

// The two-space gap between the fixed-width fields of every line built here.
const QString b2 = QStringLiteral("  ");

}  // namespace

// Builds a 126-character line. The code loses its '/' and goes through Completar_Ceros to 7
// ("515110/1" becomes "5151101"), then one space and the description at 90. Article 2, alta 10 and
// baja 10 follow, each after two spaces; an empty baja leaves ten trailing spaces.
QString activityLine0102(const QString& code, const QString& description, const QString& article,
                         const QString& alta, const QString& baja)
{
    return Completar_Ceros(QString(code).remove('/'), 7) + " " + left(description, 90) + b2 + left(article, 2) + b2
        + left(alta, 10) + b2 + left(baja, 10);
}

// One 61-character block: fields of 3, 30, 10 and 10, each followed by two spaces. Blocks
// therefore join directly, as Prp_vc_Jur0 holds two.
QString jurisdictionBlock(const QString& code, const QString& address, const QString& start, const QString& end)
{
    return left(code, 3) + b2 + left(address, 30) + b2 + left(start, 10) + b2 + left(end, 10) + b2;
}

// Returns the header's insert id; the rows in CNV_PadronRpt2, 3 and 4 each get it as Prp_i_NumRep.
qint64 stageCM0102(db::Database& d, const QVariantMap& header, const QVariantMap& jurisdictions,
                   const QVariantMap& persons, const QVariantMap& local)
{
    // Defaults of a type 11 header with its printed flag 0; `header` can replace any of them.
    QVariantMap h{
        {"Prp_i_Cuit", kCuit},
        {"Prp_vc_Fecha", "15/01/2024 01:00:30 PM"},
        {"Prp_i_Tipo", 11},
        {"Prp_i_Impreso", 0},
        {"Prp_vc_Motivo", QString::fromUtf8("A - Inscripción")},
        {"Prp_i_CuitAnt", kCuit},
        {"Prp_i_InsAnt", 0},
        {"Prp_vc_RSocAnt", "Distribuidora del Plata S.A."},
        {"Prp_i_InscripcionIB", kInscripcion},
        {"Prp_vc_RazonSoc", "Distribuidora del Plata S.A."},
        {"Prp_vc_Personeria", QString::fromUtf8("230 - Sociedad Anónima")},
        {"Prp_vc_InscripcionPer", "IGJ 1.654.321"},
        {"Prp_dt_FecInsIGJ", "2015-03-10"},
        {"Prp_i_Duracion", 99},
        {"Prp_vc_FecCierre", "31/12"},
        {"Prp_vc_Calle", "Av. Corrientes"},
        {"Prp_i_CalleNumero", 1234},
        {"Prp_vc_Cdp", "C1043AAZ"},
        {"Prp_vc_Localidad", "Buenos Aires"},
        {"Prp_i_Provincia", 901},
        {"Prp_vc_CallePiso", "5"},
        {"Prp_vc_Oficina", "B"},
        {"Prp_vc_CodZona", "011"},
        {"Prp_vc_Telefono", "43214321"},
        {"Prp_vc_Calle2", "Ruta Panamericana Km 49"},
        {"Prp_i_CalleNumero2", 4500},
        {"Prp_vc_Cdp2", "1629"},
        {"Prp_vc_Localidad2", "Pilar"},
        {"Prp_i_Provincia2", 902},
        {"Prp_vc_CallePiso2", QVariant()},
        {"Prp_vc_Oficina2", QVariant()},
        {"Prp_vc_CodZona2", "0230"},
        {"Prp_vc_Telefono2", "4445566"},
        {"Prp_vc_Act0", trimmed(activityLine0102("515110/1", "Venta al por mayor de combustibles y lubricantes", "02",
                                                "01/03/2015"))},
        {"Prp_vc_Act1", trimmed(activityLine0102("514190/1", "Venta al por mayor de materiales de construcción", "02",
                                                "01/06/2016"))},
        {"Prp_vc_Act2", trimmed(activityLine0102("631000/1", "Servicios de manipulación de carga", "02",
                                                "01/03/2015", "31/12/2023"))},
        {"Prp_i_Veska", 0},
    };
    merge(h, header);
    // The header goes in first, because its id is the number the three other rows point to.
    const qint64 n = insertRow(d, "CNV_PadronRpt", h);

    // Prp_i_Cuit is read from the merged header, so an overridden CUIT follows into every child
    // row.
    QVariantMap j{
        {"Prp_i_NumRep", n},
        {"Prp_i_Cuit", h.value("Prp_i_Cuit")},
        {"Prp_vc_Jur0", trimmed(jurisdictionBlock("901", "Av. Corrientes 1234 5 B", "01/03/2015")
                                + jurisdictionBlock("902", "Ruta Panamericana Km 49 4500", "01/03/2015"))},
        {"Prp_vc_Jur1", trimmed(jurisdictionBlock("921", QString::fromUtf8("Bv. Oroño 850"), "01/06/2016",
                                                  "31/12/2023"))},
    };
    merge(j, jurisdictions);
    insertRow(d, "CNV_PadronRpt2", j);

    // Fields of 25, 25, 4, 10, 17 and 17 characters joined by two spaces, 108 in all.
    const QString resp = left(QString::fromUtf8("Martínez, Laura Inés"), 25) + b2 + left("Montevideo 1520 3 A", 25) + b2
        + left("DNI", 4) + b2 + left("22333444", 10) + b2 + left("Presidente", 17) + b2 + left("Representante", 17);
    QVariantMap p{
        {"Prp_i_NumRep", n},
        {"Prp_i_Cuit", h.value("Prp_i_Cuit")},
        {"Prp_vc_Resp0", Sql_Texto(resp, false)},
        {"Prp_vc_Obs", QVariant()},
    };
    merge(p, persons);
    insertRow(d, "CNV_PadronRpt3", p);

    // "Ciudad de Buenos Aires (Capita" is exactly 30 characters, so left keeps it whole; with the
    // 15-character account and the 10-character date the line is 59.
    QVariantMap l{
        {"Prp_i_NumRep", n},
        {"Prp_i_Cuit", h.value("Prp_i_Cuit")},
        {"Prp_vc_Local", Sql_Texto(left("Ciudad de Buenos Aires (Capita", 30) + b2 + left("1234567-01", 15) + b2
                                       + left("01/03/2015", 10),
                                   false)},
    };
    merge(l, local);
    insertRow(d, "CNV_PadronRpt4", l);
    return n;
}

// Builds a 153-character line: article 2, the code as in activityLine0102 and description 90. Then
// come the base at 20 right-aligned, the rate at 5 left-aligned and the tax at 20 right-aligned.
QString activityLine0304(const QString& article, const QString& code, const QString& description,
                         const QString& base, const QString& rate, const QString& tax)
{
    return left(article, 2) + b2 + Completar_Ceros(QString(code).remove('/'), 7) + " " + left(description, 90) + b2
        + right(base, 20) + b2 + left(rate, 5) + b2 + right(tax, 20);
}

// One CNV_Domicilio row for kCuit with both addresses. It has no report number, and no staged row
// points to it.
void stageAddress(db::Database& d, const QVariantMap& values)
{
    QVariantMap a{
        {"dom_i_cuit", kCuit},
        {"dom_vc_calle", "Av. Corrientes"},
        {"dom_i_callenumero", 1234},
        {"dom_vc_cdp", "C1043AAZ"},
        {"dom_vc_localidad", "Buenos Aires"},
        {"Dom_i_Provincia", 901},
        {"dom_vc_callepiso", "5"},
        {"dom_vc_oficina", "B"},
        {"dom_vc_codzona", "011"},
        {"dom_vc_telefono", "43214321"},
        {"dom_vc_calle2", "Ruta Panamericana Km 49"},
        {"dom_i_callenumero2", 4500},
        {"dom_vc_cdp2", "1629"},
        {"dom_vc_localidad2", "Pilar"},
        {"Dom_i_Provincia2", 902},
    };
    merge(a, values);
    insertRow(d, "CNV_Domicilio", a);
}

// `cm04` picks type 4 or 3. With `withActivityRow` false, only the header is inserted and no
// CNV_PadronRpt2CM0304 row exists for it.
qint64 stageCM0304(db::Database& d, bool cm04, const QVariantMap& header, const QVariantMap& activities,
                   bool withActivityRow)
{
    // For type 4, the unified coefficient and the country total are empty QVariants, while type 3
    // gets figures.
    QVariantMap h{
        {"Prd_i_Cuit", kCuit},
        {"Prd_i_Tipo", cm04 ? 4 : 3},
        {"Prd_i_Impreso", 0},
        {"Prd_vc_Fecha", "10/04/2024 10:15:00"},
        {"Prd_vc_RazSoc", "Distribuidora del Plata S.A."},
        {"Prd_vc_JurSede", "901"},
        {"Prd_vc_AntAnioRec", "03/2024-00"},
        {"Prd_vc_FecVto", "15/04/2024"},
        {"Prd_vc_NroInsc", "901-123456-3"},
        {"Prd_vc_TotRubro1", "4.321,50"},
        {"Prd_vc_SdoFav", "0,00"},
        {"Prd_vc_Ret", "250,00"},
        {"Prd_vc_Percep", "120,40"},
        {"Prd_vc_PagNB", "0,00"},
        {"Prd_vc_OtrosCred", "0,00"},
        {"Prd_vc_SubFDGR", "3.951,10"},
        {"Prd_vc_SubFCon", "0,00"},
        {"Prd_vc_OtrosDeb", "0,00"},
        {"Prd_vc_Intereses", "0,00"},
        {"Prd_vc_SubTot2", "3.951,10"},
        {"Prd_vc_Creditos", "370,40"},
        {"Prd_vc_Monto", "3.951,10"},
        {"Prd_vc_Total2", "0,00"},
        {"Prd_vc_CoefUni", cm04 ? QVariant() : QVariant("0,6250")},
        {"Prd_vc_TotPais", cm04 ? QVariant() : QVariant("987.654,32")},
        {"Prd_vc_Juris", "901 - Ciudad de Buenos Aires (Capital Federal)"},
        {"Prd_i_Presentacion", 0},
        {"Prd_i_Motivo", 0},
        {"Prd_vc_Cuitfmt", "30-71234567-1"},
        {"Prd_vc_Pagado", "1"},
        {"Prd_i_BinarioDeJur", 3},
        {"Prd_i_Veska", 0},
    };
    // Only type 4 carries the ten 04 columns; merging `header` afterwards still lets a test
    // override or add them.
    if (cm04) {
        h.insert("Prd_vc_Anticipo04", "0,00");
        h.insert("Prd_vc_Reten04", "0,00");
        h.insert("Prd_vc_Otros04", "0,00");
        h.insert("Prd_vc_Suma104", "120.000,00");
        h.insert("Prd_vc_Suma204", "480.000,00");
        h.insert("Prd_vc_Base104", "30.000,00");
        h.insert("Prd_vc_Base204", "120.000,00");
        h.insert("Prd_vc_Impuesto104", "900,00");
        h.insert("Prd_vc_Impuesto204", "3.600,00");
        h.insert("Prd_vc_Subtotal04", "4.321,50");
    }
    merge(h, header);
    const qint64 n = insertRow(d, "CNV_PadronRptCM0304", h);
    if (!withActivityRow)
        return n;
    // Three activity lines in Prd_vc_Act1 to 3; the third has "--" and "Exento" in place of a rate
    // and a tax figure.
    QVariantMap a{
        {"Prd_i_NumRep", n},
        {"Prd_i_Cuit", h.value("Prd_i_Cuit")},
        {"Prd_vc_Act1", trimmed(activityLine0304("02", "515110/1", "Venta al por mayor de combustibles y lubricantes",
                                                 "98.765,40", "3,50", "3.456,79"))},
        {"Prd_vc_Act2", trimmed(activityLine0304("02", "514190/1",
                                                 QString::fromUtf8("Venta al por mayor de materiales de construcción"),
                                                 "16.497,10", "3,00", "494,91"))},
        {"Prd_vc_Act3", trimmed(activityLine0304("08", "631000/1", QString::fromUtf8("Servicios de manipulación de carga"),
                                                 "0,00", "--", "Exento"))},
    };
    merge(a, activities);
    insertRow(d, "CNV_PadronRpt2CM0304", a);
    return n;
}

// Builds a 168-character line, laid out like activityLine0304 but ending in three right-aligned
// 20-character amounts.
QString activityLine05(const QString& article, const QString& code, const QString& description,
                       const QString& col1, const QString& col2, const QString& col3)
{
    return left(article, 2) + b2 + Completar_Ceros(QString(code).remove('/'), 7) + " " + left(description, 90) + b2
        + right(col1, 20) + b2 + right(col2, 20) + b2 + right(col3, 20);
}

// Thirteen right-aligned fields, 208 characters in all, with two spaces between them. The widths
// are 6, then 20 five times, 10 twice for the dates, then 20, 6, 20, 6 and 6. An empty date leaves
// ten spaces.
QString jurisdictionLine05(const QString& coef, const QString& base, const QString& tax, const QString& ret,
                           const QString& per, const QString& saldo, const QString& start, const QString& end,
                           const QString& expenses, const QString& coefExp, const QString& income,
                           const QString& coefInc, const QString& coefUnif)
{
    return right(coef, 6) + b2 + right(base, 20) + b2 + right(tax, 20) + b2 + right(ret, 20) + b2 + right(per, 20) + b2
        + right(saldo, 20) + b2 + right(start, 10) + b2 + right(end, 10) + b2 + right(expenses, 20) + b2
        + right(coefExp, 6) + b2 + right(income, 20) + b2 + right(coefInc, 6) + b2 + right(coefUnif, 6);
}

// `skip` names one of the four detail tables to leave unstaged; text naming none of them stages
// all four.
qint64 stageCM05(db::Database& d, const QVariantMap& header, const QVariantMap& details, const QString& skip)
{
    // Prd_vc_LinDIBNG and Prd_vc_LinTot are stored padded as built, while Prd_vc_LinExe1 goes
    // through trimmed.
    QVariantMap h{
        {"Prd_i_Cuit", kCuit},
        {"Prd_i_Tipo", 5},
        {"Prd_i_Impreso", 0},
        {"Prd_vc_Fecha", "20/05/2024 09:30:00"},
        {"Prd_vc_ApeNom", "Distribuidora del Plata S.A."},
        {"Prd_vc_Domicilio", "Av. Corrientes 1234 5 B (C1043AAZ) Buenos Aires CABA"},
        {"Prd_vc_NroIns", "901 - 123456 - 3"},
        {"Prd_vc_Cuit", "30 - 71234567 - 1"},
        {QString::fromUtf8("Prd_vc_AñoRec"), "2023/00"},
        {"Prd_vc_LinDIBNG", right("12.500,00", 20) + b2 + right("3.000,00", 20) + b2 + right("1.234,56", 20) + b2
                                + right("16.734,56", 20)},
        {"Prd_vc_LinTot", right("45.000,00", 20) + b2 + right("210.000,00", 20)},
        {"Prd_vc_LinExe1", trimmed(left("Ley 10.397 - 2011", 20) + b2 + left("902 - Buenos Aires", 20) + b2
                                   + left("50,00", 6) + b2 + left("01/01/2023", 10) + b2 + left("31/12/2023", 10))},
        {"Prd_vc_FecUltBalance", "31/12/2023"},
        {"Prd_i_Veska", 0},
    };
    merge(h, header);
    const qint64 n = insertRow(d, "CNV_Padron1CM05", h);

    // Every detail line the four tables can hold, keyed by column. `details` merged into it can
    // replace or add lines, but only keys named by the split below are ever inserted.
    QVariantMap all{
        {"Prd_vc_LinJur1", trimmed(jurisdictionLine05("0,7500", "750.000,00", "26.250,00", "1.200,00", "800,00",
                                                      "24.250,00", "01/03/2015", "", "300.000,00", "0,7000",
                                                      "600.000,00", "0,8000", "0,7500"))},
        {"Prd_vc_LinJur13", trimmed(jurisdictionLine05("0,2500", "250.000,00", "7.500,00", "0,00", "150,00",
                                                       "7.350,00", "01/06/2016", "", "128.571,43", "0,3000",
                                                       "150.000,00", "0,2000", "0,2500"))},
        {"Prd_vc_TotJur", trimmed(jurisdictionLine05("1,0000", "1.000.000,00", "33.750,00", "1.200,00", "950,00",
                                                     "31.600,00", "", "", "428.571,43", "1,0000", "750.000,00",
                                                     "1,0000", "1,0000"))},
        {"Prd_vc_LinAct1", trimmed(activityLine05("02", "515110/1", "Venta al por mayor de combustibles y lubricantes",
                                                  "640.000,00", "10.000,00", "630.000,00"))},
        {"Prd_vc_LinAct2", trimmed(activityLine05("02", "514190/1",
                                                  QString::fromUtf8("Venta al por mayor de materiales de construcción"),
                                                  "110.000,00", "2.500,00", "107.500,00"))},
        {"Prd_vc_LinAct3", trimmed(activityLine05("08", "631000/1",
                                                  QString::fromUtf8("Servicios de manipulación de carga"),
                                                  "16.734,56", "4.234,56", "12.500,00"))},
        {"Prd_vc_LinAct11", trimmed(right("766.734,56", 20) + b2 + right("16.734,56", 20) + b2
                                    + right("750.000,00", 20))},
        {"Prd_vc_Obs", QString::fromUtf8("Declaración presentada en término.")},
    };
    merge(all, details);

    // Sets how the lines split. LinJur1 to 8 go into table 2, 9 to 17 into table 3, and 18 to 24
    // plus TotJur into table 4. Table 5 runs from 0 to -1, so it gets no LinJur and takes LinAct1
    // to 11 and Prd_vc_Obs.
    const struct {
        const char* table;
        int from, to;
        bool total, activities;
    } rows[] = {{"CNV_Padron2CM05", 1, 8, false, false},
                {"CNV_Padron3CM05", 9, 17, false, false},
                {"CNV_Padron4CM05", 18, 24, true, false},
                {"CNV_Padron5CM05", 0, -1, false, true}};
    for (const auto& r : rows) {
        if (skip == QLatin1String(r.table))
            continue;
        // Each detail row repeats the header's id and merged CUIT.
        QVariantMap v{{"Prd_i_NumRep", n}, {"Prd_i_Cuit", h.value("Prd_i_Cuit")}};
        // A column in range but absent from `all`, such as LinJur2 to 8 here, is still inserted,
        // with the empty QVariant that value returns.
        for (int k = r.from; k <= r.to; ++k)
            v.insert(QStringLiteral("Prd_vc_LinJur%1").arg(k), all.value(QStringLiteral("Prd_vc_LinJur%1").arg(k)));
        if (r.total)
            v.insert("Prd_vc_TotJur", all.value("Prd_vc_TotJur"));
        if (r.activities) {
            for (int k = 1; k <= 11; ++k)
                v.insert(QStringLiteral("Prd_vc_LinAct%1").arg(k), all.value(QStringLiteral("Prd_vc_LinAct%1").arg(k)));
            v.insert("Prd_vc_Obs", all.value("Prd_vc_Obs"));
        }
        insertRow(d, r.table, v);
    }
    return n;
}

// Reads a record by 1-based inclusive positions: at(r, 3, 5) is mid(2, 3), which gives characters
// 3, 4 and 5.
QString at(const QString& record, int a, int b)
{
    return record.mid(a - 1, b - a + 1);
}

}  // namespace staging
