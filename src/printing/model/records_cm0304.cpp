/*
 * Builds the CM03/CM04 record in fixed-width pieces. The header row of CNV_PadronRptCM0304 gives
 * most fields, each of the ten activity lines of CNV_PadronRpt2CM0304 gives a 42-character block,
 * and the taxpayer's CNV_Domicilio row gives the closing domicile. Armar_CodigoPago and
 * Armar_MontoPag run on the same header values to fill the barcode and amount-in-words formulas.
 * Any throw inside Registro_CM0304 ends in failedBuild, so a value too wide for its field gives
 * Incompleto and any other failure gives Error.
 */
#include "printing/model/records_cm0304.h"

#include "base/text.h"
#include "printing/model/payment.h"
#include "printing/model/records_common.h"
#include "printing/model/words.h"

#include <stdexcept>

using namespace records;

QString Bloque_ActividadCM0304(const QString& linea)
{
    // Only a line longer than 150 characters is cut; a range that runs past the end of a shorter
    // one comes back from cut partial or empty.
    if (linea.size() <= 150)
        return QString(42, QLatin1Char('0'));
    const QString base = cut(linea, 105, 124);
    const QString impuesto = cut(linea, 134, 153);
    // Widths 2+7+1+14+4+1+13 make the 42 characters. The base and the tax are each written as a
    // sign digit followed by their absolute value.
    return Completar_Ceros(cut(linea, 1, 2), 2) + Completar_Ceros(cut(linea, 5, 11), 7) + sign(base)
        + scaled(base, 2, 14, true) + scaled(cut(linea, 127, 131), 2, 4) + sign(impuesto)
        + scaled(impuesto, 2, 13, true);
}

QString Armar_CodigoPago(const QString& nroInsc, const QString& antAnioRec, const QString& total2,
                         const QString& pagado, const QString& monto, const QString& juris)
{
    // Dashes are dropped before the width check, so 901-123456-7 fills all ten places as
    // 9011234567, and eleven digits would throw FieldOverflow.
    QString c = number(QString(nroInsc).remove(QLatin1Char('-')), 10);
    // With a period such as 05/2023-00 this adds 05 and then 2023: month before year here, year
    // before month in the record.
    c += Completar_Ceros(cut(antAnioRec, 1, 2), 2);
    c += Completar_Ceros(cut(antAnioRec, 4, 7), 4);
    // a balance in favour pays nothing
    if (Valor_Numero(total2) > Decimal(0)) {
        // The one-character pay field becomes 2 and the 14-digit amount all zeros, so the code
        // keeps its length.
        c += QLatin1Char('2');
        c += QString(14, QLatin1Char('0'));
    } else {
        c += Completar_Espacios(pagado, 1);
        c += scaled(monto, 2, 14);
    }
    c += Completar_Ceros(juris.left(3), 3);
    c += QStringLiteral("0299");
    // Ten, two, four, one, fourteen, three and four characters make 38, and their check digit
    // makes the 39th.
    return c + Calcular_Digito(c);
}

void Armar_MontoPag(const QString& monto, const QString& pagado, QString& montoPag, QString& montoPag2)
{
    // Without a paid value both formulas are set empty and the amount is never turned into words.
    if (Valor_Numero(pagado).isZero()) {
        montoPag = QStringLiteral("MontoPag = ''");
        montoPag2 = QStringLiteral("MontoPag2 = ''");
        return;
    }
    // Only the first two lines of the split words are read.
    const auto lineas = Partir_Monto(Convertir_ALetras(monto));
    const QString l1 = lineas[0].trimmed();
    const QString l2 = lineas[1].trimmed();
    if (l2.size() > 100) {
        // its dash count would be negative
        const db::Error e{5, QStringLiteral("Llamada a procedimiento o argumento no válido")};
        // Earlier errors are cleared so that this one alone is current, and failedBuild then
        // reports error 5 from the thrown db::Exception.
        db::clearErrors();
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    montoPag = QStringLiteral("MontoPag = '") + l1;
    // A second line of just "." pads the first line with dashes up to 100 characters, for example
    // 70 dashes after a 30-character line.
    if (l2 == QLatin1String("."))
        montoPag += QString(qMax(0, 100 - int(l1.size())), QLatin1Char('-'));
    montoPag += QStringLiteral(" '");
    // The second line is followed by a space and then 100 minus its length in dashes; a
    // 40-character line gets 60.
    montoPag2 = QStringLiteral("MontoPag2 = '") + l2 + QLatin1Char(' ') + QString(100 - l2.size(), QLatin1Char('-'))
        + QLatin1Char('\'');
}

namespace printing {

RegistroCM0304 Registro_CM0304(db::Database& base, qint64 numRep, const QString& tipo, const QString& version)
{
    RegistroCM0304 res;
    try {
        const db::Recordset rs =
            base.query(QStringLiteral("SELECT * FROM CNV_PadronRptCM0304 WHERE Prd_i_NumRep = ?"), {numRep});
        const db::Recordset act =
            base.query(QStringLiteral("SELECT * FROM CNV_PadronRpt2CM0304 WHERE Prd_i_NumRep = ?"), {numRep});
        // Both rows are queried before this check, and a missing header gives SinFormulario with
        // nothing else filled in.
        if (rs.eof()) {
            res.falla = RegistroCM0304::SinFormulario;
            return res;
        }
        auto c = [&](const char* name) { return column(rs, QString::fromLatin1(name)); };

        const QString nroInsc = c("Prd_vc_NroInsc");
        const QString antAnioRec = c("Prd_vc_AntAnioRec");
        const QString cuit = c("Prd_i_Cuit");
        const int veska = int(Valor_Numero(c("Prd_i_Veska")).toLongLong());
        // The flag is stored at once, so the result carries it even when a later step fails.
        res.veska = veska;

        QString r;
        r.reserve(872);
        r += QStringLiteral("00000102");
        // The seat jurisdiction less 900, in two digits: 901 gives 01 and 924 gives 24, while a
        // three-digit remainder throws FieldOverflow.
        r += number((Valor_Numero(c("Prd_vc_JurSede")) - Decimal(900)).toString(), 2);
        r += Completar_Ceros(cut(nroInsc, 5, 10), 6);
        r += Completar_Ceros(nroInsc.right(1), 1);
        r += number(cuit, 11);
        r += Completar_Ceros(cut(antAnioRec, 4, 7), 4);
        r += Completar_Ceros(cut(antAnioRec, 1, 2), 2);
        const QString vto = c("Prd_vc_FecVto");
        // A due date written dd/mm/yyyy, such as 15/06/2023, becomes 20230615.
        r += Completar_Ceros(cut(vto, 7, 10) + cut(vto, 4, 5) + cut(vto, 1, 2), 8);
        r += Completar_Ceros(cut(antAnioRec, 9, 10), 4);
        r += number((Valor_Numero(c("Prd_vc_Juris").left(3)) - Decimal(900)).toString(), 2);
        // No presentation gives 1; otherwise motive 1 gives 2 and any other motive gives 3.
        if (Valor_Numero(c("Prd_i_Presentacion")).isZero())
            r += QLatin1Char('1');
        else
            r += Valor_Numero(c("Prd_i_Motivo")) == Decimal(1) ? QLatin1Char('2') : QLatin1Char('3');
        // Coefficients carry four decimals, so 0.5 becomes 05000. Amounts carry two, so 1234.56
        // becomes 123456, zero-filled to 14 digits.
        r += scaled(c("Prd_vc_CoefUni"), 4, 5);
        r += scaled(c("Prd_vc_TotPais"), 2, 14);

        // a missing activity row fails here, as reading its first line does
        for (int k = 1; k <= 10; ++k)
            r += Bloque_ActividadCM0304(column(act, QStringLiteral("Prd_vc_Act%1").arg(k)));

        const QString totRubro1 = c("Prd_vc_TotRubro1");
        r += sign(totRubro1) + scaled(totRubro1, 2, 14, true);
        r += scaled(c("Prd_vc_SdoFav"), 2, 14);
        r += scaled(c("Prd_vc_Ret"), 2, 13);
        r += scaled(c("Prd_vc_Percep"), 2, 13);
        r += scaled(c("Prd_vc_PagNB"), 2, 13);
        r += scaled(c("Prd_vc_OtrosCred"), 2, 13);
        r += scaled(c("Prd_vc_OtrosDeb"), 2, 13);
        r += scaled(c("Prd_vc_Intereses"), 2, 13);
        r += scaled(c("Prd_vc_Creditos"), 2, 14);
        r += Completar_Espacios(c("Prd_vc_Pagado"), 1);
        r += scaled(c("Prd_vc_Monto"), 2, 14);
        r += scaled(c("Prd_vc_Total2"), 2, 14);
        for (const char* col : {"Prd_vc_Suma104", "Prd_vc_Base104", "Prd_vc_Impuesto104", "Prd_vc_Suma204",
                                "Prd_vc_Base204", "Prd_vc_Impuesto204"})
            r += scaled(c(col), 2, 14);
        r += veska == 1 ? QLatin1Char('S') : QLatin1Char('B');
        r += versionDigits(version);
        r += Completar_Espacios(c("Prd_vc_RazSoc"), 50);

        // The payment code takes the jurisdiction's first three characters as they are, not less
        // 900 as in the record.
        const QString codigo = Armar_CodigoPago(nroInsc, antAnioRec, c("Prd_vc_Total2"), c("Prd_vc_Pagado"),
                                                c("Prd_vc_Monto"), c("Prd_vc_Juris"));
        res.codigoBarra = QStringLiteral("CodigoBarra = ") + Armar_Formula(codigo);
        QString montoPag, montoPag2;
        Armar_MontoPag(c("Prd_vc_Monto"), c("Prd_vc_Pagado"), montoPag, montoPag2);
        res.montoPag = montoPag;
        res.montoPag2 = montoPag2;

        // The domicile is looked up only after the formulas are made, so SinDomicilio still
        // returns veska, codigoBarra, montoPag and montoPag2.
        const db::Recordset dom = base.query(QStringLiteral("SELECT * FROM CNV_Domicilio WHERE dom_i_cuit = ?"),
                                             {Valor_Numero(cuit).toLongLong()});
        if (dom.eof()) {
            res.falla = RegistroCM0304::SinDomicilio;
            return res;
        }
        r += domicilioBlock(readDomicilio(dom, QStringLiteral("dom_")));
        r += number(c("Prd_i_BinarioDeJur"), 8);
        // The family's last character: CM03 gives 3.
        r += tipo.mid(3, 1);
        res.registro = r;
    } catch (const std::exception&) {
        failedBuild(res);
    }
    return res;
}

}  // namespace printing
