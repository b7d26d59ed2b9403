/*
 * Lists a taxpayer's stored forms, builds the texts shown for each entry, and deletes a form from
 * every table of its family. The families are 12 for CM01/CM02, 5 for CM05 and 34 for CM03/CM04.
 * Each query reads its family's header table, newest report number first, and turns each row into
 * a FormaListada with comboEntryText or listEntryText. The CM03/CM04 queries add optional filters
 * as extra conditions.
 */
#include "printing/selection.h"

#include "core/text.h"
#include "platform/db/Database.h"
#include "printing/mancha.h"
#include "printing/records_common.h"

#include <algorithm>

namespace printing {

namespace {

// A numeric piece with at least two digits ("5" -> "05"); any other text as it stands.
QString twoDigits(const QString& s)
{
    const QString t = s.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return t;
    // The width pads with zeros only, so "5" gives "05" while "123" stays "123"; text that is not
    // a whole number comes back trimmed.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The first character of the stored type as a number (11 -> 1, 3 -> 3); 0 for none.
qint16 typeDigit(const QVariant& tipo)
{
    // A null value, or a text not starting with a digit, gives 0, which familyText treats as no
    // family.
    const QString t = tipo.isNull() ? QString() : tipo.toString().trimmed();
    if (t.isEmpty() || !t.at(0).isDigit()) return 0;
    return qint16(t.at(0).digitValue());
}

QString blanks(int n)
{
    return QString(n, u' ');
}

}  // namespace

QString familyText(const Datos_Form& f)
{
    // Tipo 3 gives "CM03"; Tipo 0 gives an empty text.
    return f.Tipo > 0 ? QStringLiteral("CM0") + QString::number(f.Tipo) : QString();
}

QString comboEntryText(const Datos_Form& f, const QString& fecha)
{
    // Each piece present carries its own trailing blanks and an absent one leaves no gap. Motivo
    // is appended bare, and Anticipo is joined to Año by "/".
    QString t;
    if (!fecha.isEmpty()) t += fecha + blanks(5);
    t += QStringLiteral("CM0") + QString::number(f.Tipo) + blanks(4);
    t += f.Motivo;
    if (!f.Jurisdiccion.isEmpty()) t += f.Jurisdiccion + blanks(4);
    if (!f.Anticipo.isEmpty()) t += f.Anticipo + QStringLiteral("/");
    if (!f.Año.isEmpty()) t += f.Año + blanks(5);
    if (!f.Rectificativa.isEmpty()) t += f.Rectificativa + blanks(4);
    return t;
}

QString listEntryText(const Datos_Form& f, const QString& cuit, const QString& fecha)
{
    // Unlike comboEntryText, every piece is always written, three blanks apart, with the
    // jurisdiction cut to three characters. The entry ends in Año "-" Rectificativa even when both
    // are empty.
    QString t = cuit + blanks(3) + fecha + blanks(3) + QStringLiteral("CM0") + QString::number(f.Tipo) + blanks(3) +
                f.Motivo + blanks(3) + f.Jurisdiccion.left(3) + blanks(3);
    if (!f.Anticipo.isEmpty()) t += f.Anticipo + QStringLiteral("/");
    return t + f.Año + QStringLiteral("-") + f.Rectificativa;
}

QString inscriptionText(const QString& insc)
{
    const QString digits = insc.trimmed();
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    // A text that is not a whole number, the value 0 and the value 22 all give an empty text.
    if (!ok || n == 0 || n == 22) return QString();
    // Digit places filled from the right; a literal shows only with digits on its left.
    const QString mask = QStringLiteral("###-######-#");
    const QString d = QString::number(n);
    // Example: 12345 gives "1234-5": the dash before the last place shows, while the one after the
    // third place does not, as no digit is left for its left side.
    QString out;
    int k = int(d.size()) - 1;
    for (int i = int(mask.size()) - 1; i >= 0; --i) {
        if (mask.at(i) == u'#') {
            if (k >= 0) out.prepend(d.at(k--));
        } else if (k >= 0) {
            out.prepend(mask.at(i));
        }
    }
    // Twelve digits, 123456789012, give "12345-678901-2": the two extra digits are joined on the
    // left with no dash.
    if (k >= 0) out.prepend(d.left(k + 1));  // more digits than places: all of them are shown
    return out;
}

QString copiesQuestion(QList<int> copias)
{
    // Sorting and removing duplicates makes {3, 2, 3} read "Son 2 y 3 copias"; an empty list
    // leaves nothing between "Son" and "copias".
    std::sort(copias.begin(), copias.end());
    copias.erase(std::unique(copias.begin(), copias.end()), copias.end());
    QStringList partes;
    for (int c : copias) partes << QString::number(c);
    return QStringLiteral("¿Desea imprimir el formulario?\nSon ") + partes.join(QStringLiteral(" y ")) +
           QStringLiteral(" copias");
}

QList<FormaListada> formsOfTaxpayer(db::Database& d, int tipoForm, qint64 cuit, int copias)
{
    QList<FormaListada> out;
    // The inner join lists only reports that also have a row in CNV_PadronRpt3, whose seven
    // observation columns decide Anexo: true when any one holds non-blank text.
    if (tipoForm == 12) {
        static const QStringList obs = {QStringLiteral("Prp_vc_Obs"),  QStringLiteral("Prp_vc_Obs2"),
                                        QStringLiteral("Prp_vc_Obs3"), QStringLiteral("Prp_vc_Obs4"),
                                        QStringLiteral("Prp_vc_Obs5"), QStringLiteral("Prp_vc_Obs6"),
                                        QStringLiteral("Prp_vc_Obs7")};
        db::Recordset r = d.query(
            QStringLiteral("SELECT h.Prp_i_NumRep, h.Prp_i_Cuit, h.Prp_vc_Fecha, h.Prp_i_Tipo, h.Prp_i_Impreso, "
                           "h.Prp_vc_Motivo, a.Prp_vc_Obs, a.Prp_vc_Obs2, a.Prp_vc_Obs3, a.Prp_vc_Obs4, "
                           "a.Prp_vc_Obs5, a.Prp_vc_Obs6, a.Prp_vc_Obs7 "
                           "FROM CNV_PadronRpt h INNER JOIN CNV_PadronRpt3 a ON h.Prp_i_NumRep = a.Prp_i_NumRep "
                           "WHERE h.Prp_i_Cuit = ? ORDER BY h.Prp_i_NumRep DESC"),
            {cuit});
        out.reserve(r.recordCount());
        for (r.moveFirst(); !r.eof(); r.moveNext()) {
            FormaListada f;
            f.datos.NumForm = QString::number(r.integer(QStringLiteral("Prp_i_NumRep")));
            f.datos.Tipo = typeDigit(r.value(QStringLiteral("Prp_i_Tipo")));
            f.datos.Motivo = r.text(QStringLiteral("Prp_vc_Motivo"));
            f.datos.Anexo = std::any_of(obs.begin(), obs.end(),
                                        [&](const QString& c) { return !r.text(c).trimmed().isEmpty(); });
            f.impreso = r.integer(QStringLiteral("Prp_i_Impreso")) == 1;
            f.copias = copias;
            f.texto = comboEntryText(f.datos, r.text(QStringLiteral("Prp_vc_Fecha")));
            out.append(f);
        }
        return out;
    }
    // The column named with ñ is quoted and renamed AnioRec so it is read by a plain name. Any
    // tipoForm other than 12 and 5 returns an empty list.
    if (tipoForm == 5) {
        db::Recordset r = d.query(
            QStringLiteral("SELECT Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Fecha, Prd_i_Tipo, Prd_i_Impreso, "
                           "\"Prd_vc_AñoRec\" AS AnioRec FROM CNV_Padron1CM05 WHERE Prd_i_Cuit = ? "
                           "ORDER BY Prd_i_NumRep DESC"),
            {cuit});
        out.reserve(r.recordCount());
        for (r.moveFirst(); !r.eof(); r.moveNext()) {
            FormaListada f;
            const QString anioRec = r.text(QStringLiteral("AnioRec"));
            f.datos.NumForm = QString::number(r.integer(QStringLiteral("Prd_i_NumRep")));
            f.datos.Tipo = typeDigit(r.value(QStringLiteral("Prd_i_Tipo")));
            // Año is the piece at positions 1 to 4 of the stored text and Rectificativa the piece
            // at 6 to 7, padded by twoDigits. CM05 rows set no Motivo or Jurisdiccion, which
            // comboEntryText leaves out.
            f.datos.Año = records::cut(anioRec, 1, 4);
            f.datos.Rectificativa = twoDigits(records::cut(anioRec, 6, 7));
            f.impreso = r.integer(QStringLiteral("Prd_i_Impreso")) == 1;
            f.copias = copias;
            f.texto = comboEntryText(f.datos, r.text(QStringLiteral("Prd_vc_Fecha")));
            out.append(f);
        }
    }
    return out;
}

QList<FormaListada> forms34(db::Database& d, const Filtro34& filtro)
{
    QString sql = QStringLiteral(
        "SELECT Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Fecha, Prd_i_Tipo, Prd_i_Impreso, Prd_vc_AntAnioRec, "
        "Prd_vc_Juris, Prd_i_Veska FROM CNV_PadronRptCM0304 WHERE Prd_i_Impreso = ?");
    // Each optional filter appends its condition and pushes its value in the same order, keeping
    // placeholders and values matched. The printed state is always a condition.
    QList<QVariant> p{filtro.impreso ? 1 : 0};
    if (filtro.periodo) {
        sql += QStringLiteral(" AND Prd_vc_AntAnioRec = ?");
        p << *filtro.periodo;
    }
    if (filtro.cuit) {
        sql += QStringLiteral(" AND Prd_i_Cuit = ?");
        p << *filtro.cuit;
    }
    if (filtro.jurisdiccion) {
        sql += QStringLiteral(" AND Prd_vc_Juris = ?");
        p << *filtro.jurisdiccion;
    }
    sql += QStringLiteral(" ORDER BY Prd_i_NumRep DESC");
    db::Recordset r = d.query(sql, p);
    QList<FormaListada> out;
    out.reserve(r.recordCount());
    for (r.moveFirst(); !r.eof(); r.moveNext()) {
        FormaListada f;
        const QString antAnioRec = r.text(QStringLiteral("Prd_vc_AntAnioRec"));
        f.datos.NumForm = QString::number(r.integer(QStringLiteral("Prd_i_NumRep")));
        f.datos.Tipo = typeDigit(r.value(QStringLiteral("Prd_i_Tipo")));
        f.datos.Jurisdiccion = r.text(QStringLiteral("Prd_vc_Juris"));
        // Prd_vc_AntAnioRec holds the advance at positions 1 to 2, the year at 4 to 7 and the
        // rectification at 9 to 10.
        f.datos.Anticipo = twoDigits(records::cut(antAnioRec, 1, 2));
        f.datos.Año = records::cut(antAnioRec, 4, 7);
        f.datos.Rectificativa = twoDigits(records::cut(antAnioRec, 9, 10));
        f.impreso = r.integer(QStringLiteral("Prd_i_Impreso")) == 1;
        // Unlike formsOfTaxpayer, the copy count is worked out per row, from whether Prd_i_Veska
        // is 1.
        f.copias = Cant_Copias(34, r.integer(QStringLiteral("Prd_i_Veska")) == 1);
        f.texto = listEntryText(f.datos, r.text(QStringLiteral("Prd_i_Cuit")), r.text(QStringLiteral("Prd_vc_Fecha")));
        out.append(f);
    }
    return out;
}

QList<QPair<QString, bool>> periods34(db::Database& d, std::optional<qint64> cuit)
{
    // DISTINCT covers the pair, so a period with both printed and unprinted rows comes back twice,
    // once per state. With no ORDER BY, the order is the database's.
    QString sql = QStringLiteral("SELECT DISTINCT Prd_vc_AntAnioRec, Prd_i_Impreso FROM CNV_PadronRptCM0304");
    QList<QVariant> p;
    if (cuit) {
        sql += QStringLiteral(" WHERE Prd_i_Cuit = ?");
        p << *cuit;
    }
    db::Recordset r = d.query(sql, p);
    QList<QPair<QString, bool>> out;
    for (r.moveFirst(); !r.eof(); r.moveNext())
        out.append({r.text(QStringLiteral("Prd_vc_AntAnioRec")), r.integer(QStringLiteral("Prd_i_Impreso")) == 1});
    return out;
}

QStringList jurisdictions34(db::Database& d, bool impreso, const std::optional<QString>& periodo,
                            std::optional<qint64> cuit)
{
    // Only the printed state is required; period and taxpayer narrow it when given, and the list
    // comes sorted by jurisdiction.
    QString sql = QStringLiteral("SELECT DISTINCT Prd_vc_Juris FROM CNV_PadronRptCM0304 WHERE Prd_i_Impreso = ?");
    QList<QVariant> p{impreso ? 1 : 0};
    if (periodo) {
        sql += QStringLiteral(" AND Prd_vc_AntAnioRec = ?");
        p << *periodo;
    }
    if (cuit) {
        sql += QStringLiteral(" AND Prd_i_Cuit = ?");
        p << *cuit;
    }
    sql += QStringLiteral(" ORDER BY Prd_vc_Juris");
    db::Recordset r = d.query(sql, p);
    QStringList out;
    for (r.moveFirst(); !r.eof(); r.moveNext()) out << r.text(QStringLiteral("Prd_vc_Juris"));
    return out;
}

void deleteForm(db::Database& d, int tipoForm, qint64 numRep)
{
    // Any tipoForm other than 5, 12 and 34 leaves no table, so the transaction commits without
    // deleting anything.
    QStringList tablas;
    QString columna;
    if (tipoForm == 5) {
        tablas = {QStringLiteral("CNV_Padron1CM05"), QStringLiteral("CNV_Padron2CM05"),
                  QStringLiteral("CNV_Padron3CM05"), QStringLiteral("CNV_Padron4CM05"),
                  QStringLiteral("CNV_Padron5CM05")};
        columna = QStringLiteral("Prd_i_NumRep");
    } else if (tipoForm == 12) {
        tablas = {QStringLiteral("CNV_PadronRpt"), QStringLiteral("CNV_PadronRpt2"), QStringLiteral("CNV_PadronRpt3"),
                  QStringLiteral("CNV_PadronRpt4")};
        columna = QStringLiteral("Prp_i_NumRep");
    } else if (tipoForm == 34) {
        tablas = {QStringLiteral("CNV_PadronRptCM0304"), QStringLiteral("CNV_PadronRpt2CM0304")};
        columna = QStringLiteral("Prd_i_NumRep");
    }
    // Every table's delete runs before the single commit. Table and column names come from the
    // fixed lists above, and only the report number is bound.
    db::Transaction t(d);
    for (const QString& tabla : tablas)
        d.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tabla, columna), {numRep});
    t.commit();
}

}  // namespace printing
