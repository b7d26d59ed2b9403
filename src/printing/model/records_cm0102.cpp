/*
 * Builds the fixed-width record of a CM01/CM02 form from its rows in CNV_PadronRpt and
 * CNV_PadronRpt2, field by field in a set order; 975 characters are reserved, the length
 * Armar_Mancha requires. It also returns the taxpayer's control flag and the report template to
 * use. Numeric fields are zero-padded and text fields space-padded, so each field keeps its
 * position. The time-code field reads a replaceable clock, set with Fijar_RelojMancha, so a record
 * can be built at a fixed moment.
 */
#include "printing/model/records_cm0102.h"

#include "base/clock.h"
#include "base/dates.h"
#include "base/text.h"
#include "printing/model/records_common.h"

using namespace records;

namespace {

std::function<QDateTime()>& reloj()
{
    static std::function<QDateTime()> r;
    return r;
}

QDateTime ahora()
{
    // An empty clock, the state until Fijar_RelojMancha sets one, falls back to Ahora().
    return reloj() ? reloj()() : Ahora();
}

// Z(8) of a staged "dd/mm/yyyy" date as "ddmmyyyy"; a blank date gives eight zeros.
QString fecha(const QString& texto)
{
    return Completar_Ceros(Quitar_Barras(texto), 8);
}

// Activity slot (25 characters) of a staged activity line.
QString actividad(const QString& linea)
{
    return Completar_Ceros(cut(linea, 101, 102), 2) + Completar_Ceros(cut(linea, 1, 7), 7)
        + fecha(cut(linea, 105, 114)) + fecha(cut(linea, 117, 126));
}

// Jurisdiction slot (18 characters) of the 61-character block starting at `p` of a staged line.
QString jurisdiccion(const QString& linea, int p)
{
    return Completar_Ceros(cut(linea, p + 1, p + 2), 2) + fecha(cut(linea, p + 37, p + 46))
        + fecha(cut(linea, p + 49, p + 58));
}

}  // namespace

QString Letra_ADigito(const QString& letra)
{
    // Position in "ABCDEFGHI" plus one: "C" gives 3, and text not found gives 0.
    return QString::number(QStringLiteral("ABCDEFGHI").indexOf(letra.trimmed()) + 1);
}

qint64 Codigo_Tiempo(const QDateTime& momento)
{
    qint64 dias = QDate(1899, 12, 30).daysTo(momento.date());
    const int segundosDelDia = momento.time().msecsSinceStartOfDay() / 1000;
    const int mediodia = 12 * 3600;
    // Rounds to the nearest day: after noon counts as the next day, and exactly noon rounds up
    // only from an odd count. Then the seconds field is added; e.g. 2 days at 13:00:05 gives 46805
    // > 43200, so 3, plus 5 gives 8.
    if (segundosDelDia > mediodia || (segundosDelDia == mediodia && dias % 2 != 0))
        ++dias;
    return dias + momento.time().second();
}

void Fijar_RelojMancha(std::function<QDateTime()> r)
{
    reloj() = std::move(r);
}

namespace printing {

RegistroCM0102 Registro_CM0102(db::Database& base, qint64 numRep, const QString& tipo, const QString& version)
{
    RegistroCM0102 res;
    try {
        QString r;
        r.reserve(975);
        const db::Recordset rs =
            base.query(QStringLiteral("SELECT * FROM CNV_PadronRpt WHERE Prp_i_NumRep = ?"), {numRep});
        // No row means no staged form; the print road turns SinFormulario into "Error" without a
        // message.
        if (rs.eof()) {
            res.falla = RegistroCM0102::SinFormulario;
            return res;
        }
        const int veska = int(Valor_Numero(required(rs, QStringLiteral("Prp_i_Veska"))).toLongLong());
        res.veska = veska;

        r += Completar_Ceros(Letra_ADigito(required(rs, QStringLiteral("Prp_vc_Motivo")).left(2)), 2);
        r += Completar_Espacios(column(rs, QStringLiteral("Prp_vc_RazonSoc")), 50);
        r += number(column(rs, QStringLiteral("Prp_i_CuitAnt")), 11);
        r += number(column(rs, QStringLiteral("Prp_i_InsAnt")), 10);
        // Two address blocks; the second is read with the column suffix "2".
        for (const QString& s : {QString(), QStringLiteral("2")})
            r += domicilioBlock(readDomicilio(rs, QStringLiteral("Prp_"), s, true));
        r += Completar_Ceros(required(rs, QStringLiteral("Prp_vc_Personeria")).left(3), 3);
        const QString cierre = column(rs, QStringLiteral("Prp_vc_FecCierre"));
        // Characters 1–2 and 4–5 of the closing date, skipping position 3, zero-filled to four.
        r += Completar_Ceros(cut(cierre, 1, 2) + cut(cierre, 4, 5), 4);
        const QString inscripcion = column(rs, QStringLiteral("Prp_i_InscripcionIB"));
        const QString cuit = column(rs, QStringLiteral("Prp_i_Cuit"));

        // present activities packed at the front, the empty slots as zeros at the end
        int vacias = 0;
        // Ten slots; e.g. with 3 empty lines the 7 present activities come first and 3 × 25 = 75
        // zeros follow, so the section keeps ten slots.
        for (int k = 0; k <= 9; ++k) {
            const QString linea = column(rs, QStringLiteral("Prp_vc_Act%1").arg(k));
            if (linea.isEmpty())
                ++vacias;
            else
                r += actividad(linea);
        }
        r += QString(25 * vacias, QLatin1Char('0'));

        // The template follows the last character of Prp_i_Tipo: "1" gives cm0121.rpt, anything
        // else gives cm0122.rpt. Imprimir_Formulario uses it in place of its own argument.
        res.reporte = required(rs, QStringLiteral("Prp_i_Tipo")).right(1) == QLatin1String("1")
            ? QStringLiteral("cm0121.rpt")
            : QStringLiteral("cm0122.rpt");

        const db::Recordset rs2 =
            base.query(QStringLiteral("SELECT * FROM CNV_PadronRpt2 WHERE Prp_i_NumRep = ?"), {numRep});
        if (rs2.eof()) {
            res.falla = RegistroCM0102::SinFormulario;
            return res;
        }
        int bloquesVacios = 0;
        // Twelve lines of two 61-character blocks each, at positions 1 and 62, give 24 slots of 18
        // characters. Blank blocks are skipped and refilled as zeros at the end, as with the
        // activities.
        for (int j = 0; j <= 11; ++j) {
            const QString linea = column(rs2, QStringLiteral("Prp_vc_Jur%1").arg(j));
            for (int p : {1, 62}) {
                if (cut(linea, p, p + 60).trimmed().isEmpty())
                    ++bloquesVacios;
                else
                    r += jurisdiccion(linea, p);
            }
        }
        r += QString(18 * bloquesVacios, QLatin1Char('0'));

        // Time code of the build moment, padded to 14 digits.
        r += number(QString::number(Codigo_Tiempo(ahora())), 14);
        r += versionDigits(version);
        r += Completar_Ceros(tipo.mid(2), 2);
        r += number(cuit, 11);
        r += number(inscripcion, 10);
        // The control flag is 'S' only for 1 and 'B' for any other value.
        r += veska == 1 ? QLatin1Char('S') : QLatin1Char('B');
        res.registro = r;
    } catch (const std::exception&) {
        // Any exception while reading is recorded in the result by failedBuild.
        failedBuild(res);
    }
    return res;
}

}  // namespace printing
