/*
 * Looks up and learns postal codes in the cnv_Cdp dictionary and checks a code's form against a
 * province. buscarCdp and guardarCdp bind the trimmed code, and guardarCdp replaces a code's row
 * inside one transaction. validaCdp tries the plain form first, then the letter form, using
 * numeroInicial with entreMilYNueveMil for the number, letraCdp for the province letter and
 * Valida_Letras for the closing letters.
 */
#include "base/cdp.h"

#include "platform/db/Database.h"

namespace core {

namespace {

// The run of digits `t` begins with, read as a number (capped above 99999); -1 when it does not
// begin with a digit.
int numeroInicial(const QString& t)
{
    // QChar::isDigit also accepts non-ASCII digits, so anything above 127 is refused here and the
    // loop below reads only '0' to '9'.
    if (t.isEmpty() || !t.at(0).isDigit() || t.at(0).unicode() > 127) return -1;
    int n = 0;
    for (QChar c : t) {
        if (c.unicode() < '0' || c.unicode() > '9') break;
        // The cap keeps n * 10 from overflowing on a long run, and any capped value still fails
        // the 1000 to 9999 test. For "12 34", '1' gives 1, '2' gives 12, and the blank ends the
        // run at 12.
        n = qMin(n * 10 + (c.unicode() - '0'), 100000);
    }
    return n;
}

bool entreMilYNueveMil(int n)
{
    return n > 999 && n < 10000;
}

}  // namespace

std::optional<CodigoPostal> buscarCdp(db::Database& d, const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return std::nullopt;
    const db::Recordset rs = d.query(QStringLiteral("select c.cdp_vc_localidad, c.cdp_i_jurisdiccionid from cnv_Cdp c "
                                                    "inner join CNV_Jurisdiccion j on j.jur_i_jurisdiccionid = "
                                                    "c.cdp_i_jurisdiccionid where c.cdp_vc_cdp = ?"),
                                     {c});
    // The inner join drops a row whose jurisdiction has no CNV_Jurisdiccion row, so such a code
    // reads as unknown.
    if (rs.eof()) return std::nullopt;
    return CodigoPostal{rs.text(QStringLiteral("cdp_vc_localidad")).trimmed(),
                        rs.integer(QStringLiteral("cdp_i_jurisdiccionid"))};
}

void guardarCdp(db::Database& d, const QString& codigo, const QString& localidad, qint64 jurisdiccion)
{
    const QString c = codigo.trimmed();
    const QString l = localidad.trimmed();
    db::Transaction t(d);
    d.execute(QStringLiteral("delete from cnv_Cdp where cdp_vc_cdp = ?"), {c});
    // A blank locality is stored as null, not as an empty text.
    d.execute(QStringLiteral("insert into cnv_Cdp (cdp_vc_cdp, cdp_vc_localidad, cdp_i_jurisdiccionid) values (?, ?, ?)"),
              {c, l.isEmpty() ? QVariant() : QVariant(l), jurisdiccion});
    t.commit();
}

QChar letraCdp(qint64 jurisdiccion)
{
    // By jurisdiction code 901..924.
    static const char kLetras[] = "CBKXWHUEPYLFMNQRAJDZSGVT";
    // Only 901 to 924 index the 24 letters, from 0 to 23. Jurisdiction 0, meaning none chosen,
    // gets a null character.
    if (jurisdiccion < 901 || jurisdiccion > 924) return QChar();
    return QLatin1Char(kLetras[jurisdiccion - 901]);
}

bool Valida_Letras(const QString& texto)
{
    for (QChar c : texto.trimmed().toUpper())
        if (c.unicode() < 'A' || c.unicode() > 'Z') return false;
    return true;
}

bool validaCdp(const QString& codigo, qint64 jurisdiccion)
{
    const QString t = codigo.trimmed();
    // The plain form passes whatever the province, even with none chosen.
    if (entreMilYNueveMil(numeroInicial(t))) return true;
    const QChar letra = letraCdp(jurisdiccion);
    if (t.isEmpty() || letra.isNull() || t.at(0).toUpper() != letra) return false;
    // For "B1234ABC", mid(1, 4) reads 1234 and mid(5, 3) is "ABC". A code that stops after its
    // number passes, because an empty text passes Valida_Letras.
    return entreMilYNueveMil(numeroInicial(t.mid(1, 4))) && Valida_Letras(t.mid(5, 3));
}

}  // namespace core
