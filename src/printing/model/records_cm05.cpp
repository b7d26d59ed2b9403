/*
 * Builds the 1132-character CM05 record from the five staged rows of one report number and the
 * taxpayer's domicile. leer turns a missing row into SinFila, which Registro_CM05 catches apart
 * from other exceptions to set SinFormulario or SinDomicilio; everything else goes through
 * failedBuild. Rows are read in this order: header, domicile, activities, then the three
 * jurisdiction rows, so the first row missing decides the failure.
 */
#include "printing/model/records_cm05.h"

#include "base/text.h"
#include "printing/model/records_common.h"

using namespace records;

namespace {

// A staged row that is not there: the build stops with that failure.
struct SinFila {
    // Copied into the result by the SinFila catch in Registro_CM05.
    printing::Registro::Falla falla;
};

db::Recordset leer(db::Database& base, const QString& tabla, qint64 numero)
{
    // the table names are fixed texts of this file, never outside input
    db::Recordset rs = base.query(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE Prd_i_NumRep = ?"),
                                  {numero});
    // An empty result throws instead of returning, so every caller gets a row it can read.
    if (rs.eof())
        throw SinFila{printing::Registro::SinFormulario};
    return rs;
}

}  // namespace

QString Bloque_ActividadCM05(const QString& linea)
{
    if (linea.size() <= 150)
        return QString(48, QLatin1Char('0'));
    // Widths 2+7+13+13+13 make 48: three 20-character amounts starting at positions 105, 127 and
    // 149.
    return Completar_Ceros(cut(linea, 1, 2), 2) + Completar_Ceros(cut(linea, 5, 11), 7)
        + scaled(cut(linea, 105, 124), 2, 13) + scaled(cut(linea, 127, 146), 2, 13)
        + scaled(cut(linea, 149, 168), 2, 13);
}

QString Bloque_JurisdiccionCM05(int n, const QString& linea)
{
    if (linea.size() <= 200)
        return QString(17, QLatin1Char('0'));
    // Slot number plus three four-decimal coefficients: 2+5+5+5 makes 17. Slot 3 starts with 03,
    // and a coefficient of 0.1234 is written 01234.
    return number(QString::number(n), 2) + scaled(cut(linea, 1, 6), 4, 5) + scaled(cut(linea, 165, 170), 4, 5)
        + scaled(cut(linea, 195, 200), 4, 5);
}

namespace printing {

Registro Registro_CM05(db::Database& base, qint64 numero, const QString& version)
{
    Registro res;
    try {
        QString r;
        r.reserve(1132);

        const db::Recordset cab = leer(base, QStringLiteral("CNV_Padron1CM05"), numero);
        // UTF-8 because one column name, Prd_vc_AñoRec, holds a non-ASCII letter.
        auto c = [&](const char* name) { return column(cab, QString::fromUtf8(name)); };
        const QString cuit = c("Prd_i_Cuit");
        r += Completar_Espacios(c("Prd_vc_ApeNom"), 50);
        r += number(cuit, 11);
        // Dashes and spaces are dropped before the ten-digit check.
        r += number(c("Prd_vc_NroIns").remove(QLatin1Char('-')).remove(QLatin1Char(' ')), 10);
        const QString anioRec = c("Prd_vc_AñoRec");
        // A text such as 2023/01 gives 2023 and then 01.
        r += Completar_Ceros(cut(anioRec, 1, 4), 4);
        r += Completar_Ceros(cut(anioRec, 6, 7), 2);

        const QString dibng = c("Prd_vc_LinDIBNG");
        const QString tot = c("Prd_vc_LinTot");
        // The five 14-digit amounts come from the header now but are written after the activity
        // blocks.
        const QString importes = scaled(cut(dibng, 1, 20), 2, 14) + scaled(cut(dibng, 23, 42), 2, 14)
            + scaled(cut(dibng, 45, 64), 2, 14) + scaled(cut(tot, 1, 20), 2, 14) + scaled(cut(tot, 23, 42), 2, 14);

        {
            const db::Recordset dom = base.query(QStringLiteral("SELECT * FROM CNV_Domicilio WHERE Dom_i_Cuit = ?"),
                                                 {Valor_Numero(cuit).toLongLong()});
            if (dom.eof())
                throw SinFila{Registro::SinDomicilio};
            // The annual form's domicile has no telephone and no postal code.
            const Domicilio d = readDomicilio(dom, QStringLiteral("Dom_"));
            r += Completar_Espacios(d.calle, 30);
            r += number(d.numero, 5);
            r += Completar_Espacios(d.piso, 2);
            r += Completar_Espacios(d.oficina, 4);
            r += Completar_Espacios(d.localidad, 20);
            // The last two characters of the jurisdiction code, so 901 gives 01.
            r += Completar_Ceros(d.provincia.right(2), 2);
        }
        {
            const db::Recordset act = leer(base, QStringLiteral("CNV_Padron5CM05"), numero);
            for (int k = 1; k <= 10; ++k)
                r += Bloque_ActividadCM05(column(act, QStringLiteral("Prd_vc_LinAct%1").arg(k)));
        }
        // Layout so far: 77 header characters, a 63-character domicile and 480 of activities. Then
        // come these 70, the 408 of the slots, 28 of totals, and 5+1 at the end, making 1132.
        r += importes;

        // slots 1-8, 9-17 and 18-24 in their three rows; each slot keeps its position
        const struct {
            const char* tabla;
            int desde, hasta;
        } filas[] = {{"CNV_Padron2CM05", 1, 8}, {"CNV_Padron3CM05", 9, 17}, {"CNV_Padron4CM05", 18, 24}};
        QString totJur;
        for (const auto& f : filas) {
            // Each of the three rows must exist, and slot numbers run on across them, so the
            // columns go from Prd_vc_LinJur1 to Prd_vc_LinJur24.
            const db::Recordset jur = leer(base, QString::fromLatin1(f.tabla), numero);
            for (int slot = f.desde; slot <= f.hasta; ++slot)
                r += Bloque_JurisdiccionCM05(slot, column(jur, QStringLiteral("Prd_vc_LinJur%1").arg(slot)));
            // The totals line comes only from the last row, CNV_Padron4CM05.
            if (f.hasta == 24)
                totJur = column(jur, QStringLiteral("Prd_vc_TotJur"));
        }
        // Two 20-character amounts, starting at positions 143 and 173 of that line.
        r += scaled(cut(totJur, 143, 162), 2, 14);
        r += scaled(cut(totJur, 173, 192), 2, 14);

        r += versionDigits(version);
        r += QLatin1Char('5');  // the family's digit
        res.registro = r;
    } catch (const SinFila& f) {
        res.falla = f.falla;
    } catch (const std::exception&) {
        failedBuild(res);
    }
    return res;
}

}  // namespace printing
