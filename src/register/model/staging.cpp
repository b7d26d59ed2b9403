/*
 * Freezes what the register window shows into the staging rows that printing reads. The header's
 * column list and its bound values are built first, in matching order: fixed fields, two
 * nine-column addresses, ten activity lines and the veska flag. Then, inside one transaction, the
 * header goes into CNV_PadronRpt, its generated number is read back, detail rows at or above that
 * number are cleared, and one row goes into each detail table. The staging date comes from a
 * process-wide clock that Fijar_RelojPadron can replace.
 */
#include "register/model/staging.h"

#include "base/dates.h"
#include "base/text.h"
#include "platform/db/Database.h"

namespace padron {

namespace {

// The two-space gap between fields fixes the positions: in an activity line the code (7) and a
// space fill 1-8, the description 9-98, so this gap puts the article at 101.
const QString kSep = QStringLiteral("  ");

std::function<QDateTime()>& reloj()
{
    // Function-local static shared by every staging call in the process; left empty, ahora() falls
    // back to the system clock.
    static std::function<QDateTime()> r;
    return r;
}

QDateTime ahora()
{
    return reloj() ? reloj()() : QDateTime::currentDateTime();
}

QString marcas(int n)
{
    // Builds one placeholder per column: 3 gives "?, ?, ?", and 0 gives "".
    QStringList l;
    for (int i = 0; i < n; ++i) l << QStringLiteral("?");
    return l.join(QStringLiteral(", "));
}

void insertar(db::Database& d, const QString& tabla, const QStringList& columnas, const QList<QVariant>& valores)
{
    // The placeholder count comes from the columns alone, so callers must pass exactly as many
    // values as columns, in the same order.
    d.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(tabla, columnas.join(QStringLiteral(", ")), marcas(int(columnas.size()))),
              valores);
}

// The nine columns of one address (element 0 the seat, 1 the main activities).
void domicilio(const Domicilio& x, QList<QVariant>& v)
{
    // Order must match columnasDomicilio. A province code of 0 (none chosen) is stored as 900, and
    // a blank zone code is stored as Null rather than "".
    v << Sql_Texto(x.calle) << numeroONull(x.numero) << Sql_Texto(x.cdp) << Sql_Texto(x.localidad)
      << (x.provincia > 0 ? x.provincia : qint64(900)) << Sql_Texto(x.piso) << Sql_Texto(x.oficina)
      << (x.codZona.trimmed().isEmpty() ? QVariant() : QVariant(x.codZona.trimmed())) << Sql_Texto(x.telefono);
}

QStringList columnasDomicilio(const QString& sufijo)
{
    // The suffix tells the two addresses apart: "" gives "Prp_vc_Calle" for the seat, "2" gives
    // "Prp_vc_Calle2".
    QStringList c;
    for (const char* n : {"Prp_vc_Calle", "Prp_i_CalleNumero", "Prp_vc_Cdp", "Prp_vc_Localidad", "Prp_i_Provincia",
                          "Prp_vc_CallePiso", "Prp_vc_Oficina", "Prp_vc_CodZona", "Prp_vc_Telefono"})
        c << QLatin1String(n) + sufijo;
    return c;
}

// The closing day and month "dd/mm" of the box's digits "ddmm"; Null when blank or not a date.
QVariant cierre(const QString& ddmm)
{
    if (ddmm.trimmed().isEmpty()) return QVariant();
    // A fixed leap year is appended, so "2902" gives 29/02, while "3102" is not a valid date and
    // yields Null; "3112" becomes "31122000", which gives "31/12".
    const QDate fecha = Fecha_DeDigitos(ddmm.trimmed().left(4) + QStringLiteral("2000"));
    if (!fecha.isValid()) return QVariant();
    return fecha.toString(QStringLiteral("dd/MM"));
}

}  // namespace

QString Linea_Actividad(const ActividadRpt& a)
{
    // Dropping the slash of "nnnnnn/t" leaves the seven code digits. The widths
    // 7+1+90+2+2+2+10+2+10 add up to the 126 characters that printing cuts.
    return Completar_Ceros(Reemplazar(a.codigo, QStringLiteral("/"), QString()), 7) + QLatin1Char(' ') +
           Completar_Espacios(a.descripcion, 90) + kSep + Completar_Espacios(a.articulo, 2) + kSep +
           Completar_Espacios(a.alta, 10) + kSep + Completar_Espacios(a.baja, 10);
}

QString Bloque_Jurisdiccion(const JurisdiccionRpt& j)
{
    // 3+2+30+2+10+2+10+2 = 61; the trailing gap is what puts a line's second block at position 62.
    return Completar_Espacios(j.codigo, 3) + kSep + Completar_Espacios(j.domicilio, 30) + kSep +
           Completar_Espacios(j.inicio, 10) + kSep + Completar_Espacios(j.cese, 10) + kSep;
}

std::array<QString, 12> lineasJurisdiccion(const QList<JurisdiccionRpt>& filas)
{
    std::array<QString, 12> lineas;
    size_t k = 0;
    for (const JurisdiccionRpt& j : filas) {
        if (j.marca.trimmed().isEmpty()) continue;
        if (k / 2 >= lineas.size()) break;  // the grid holds 24 jurisdictions: never reached
        lineas[k / 2] += Bloque_Jurisdiccion(j);
        ++k;
    }
    return lineas;
}

int tipoFormulario(int motivo, qint64 personeria)
{
    // Relies on motives being ordered A to G. Motive B with legal form 230 gives 11; motive E with
    // legal form 110 gives 22.
    return 10 * (motivo <= Motivo::C ? 1 : 2) + (personeria == 110 ? 2 : 1);
}

QString familiaFormulario(int motivo)
{
    return motivo <= Motivo::C ? QStringLiteral("CM01") : QStringLiteral("CM02");
}

QString fechaReporte(const QDateTime& momento)
{
    const QTime t = momento.time();
    // Hour 0 shows as 12 a.m., 12 as 12 p.m., and 13 as 01 p.m.
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    auto dos = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    const QDate d = momento.date();
    // Each part is padded by hand, so 5 March 2001 at 13:07:09 gives "05/03/2001 01:07:09 p.m.".
    return dos(d.day()) + QLatin1Char('/') + dos(d.month()) + QLatin1Char('/') +
           QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ') + dos(h12) +
           QLatin1Char(':') + dos(t.minute()) + QLatin1Char(':') + dos(t.second()) +
           (t.hour() < 12 ? QStringLiteral(" a.m.") : QStringLiteral(" p.m."));
}

void Fijar_RelojPadron(std::function<QDateTime()> r)
{
    // Moving in an empty function makes ahora() read the system clock again.
    reloj() = std::move(r);
}

qint64 guardarReportePadron(db::Database& d, const FormularioPadron& f)
{
    const qint64 cuitAnterior = valorNumerico(f.cuit);
    const qint64 nueva = valorNumerico(f.nuevaCuit);
    // A new CUIT, when typed, becomes the row's key; the old one is still stored in Prp_i_CuitAnt.
    const qint64 cuit = nueva != 0 ? nueva : cuitAnterior;

    // Built before the transaction begins: nothing below reads the database.
    QStringList columnas{QStringLiteral("Prp_i_Cuit"),        QStringLiteral("Prp_vc_Fecha"),
                         QStringLiteral("Prp_i_Tipo"),        QStringLiteral("Prp_i_Impreso"),
                         QStringLiteral("Prp_vc_Motivo"),     QStringLiteral("Prp_i_CuitAnt"),
                         QStringLiteral("Prp_i_InsAnt"),      QStringLiteral("Prp_vc_RSocAnt"),
                         QStringLiteral("Prp_i_InscripcionIB"), QStringLiteral("Prp_vc_RazonSoc"),
                         QStringLiteral("Prp_vc_Personeria"), QStringLiteral("Prp_vc_InscripcionPer"),
                         QStringLiteral("Prp_dt_FecInsIGJ"),  QStringLiteral("Prp_i_Duracion"),
                         QStringLiteral("Prp_vc_FecCierre")};
    // 15 fixed columns, 9 for the seat, 9 for the second address, 10 activities and veska: 44
    // columns, matching v below.
    columnas << columnasDomicilio(QString()) << columnasDomicilio(QStringLiteral("2"));
    for (int i = 0; i < 10; ++i) columnas << QStringLiteral("Prp_vc_Act%1").arg(i);
    columnas << QStringLiteral("Prp_i_Veska");

    // A blank duration is stored as 0, not as Null.
    const QVariant duracion = numeroONull(f.duracion);
    QList<QVariant> v{cuit,
                      fechaReporte(ahora()),
                      tipoFormulario(f.motivo, f.personeria),
                      0,
                      f.motivoTexto,
                      cuitAnterior,
                      valorNumerico(f.inscripcionCargada),
                      f.razonSocialCargada.trimmed().isEmpty() ? Sql_Texto(f.razonSocial)
                                                               : Sql_Texto(f.razonSocialCargada),
                      valorNumerico(f.inscripcion),
                      Sql_Texto(f.razonSocial),
                      f.personeriaTexto,
                      Sql_Texto(f.igjNumero),
                      f.igjFecha.trimmed().isEmpty() ? QVariant() : db::dateValue(Fecha_DeDigitos(f.igjFecha)),
                      duracion.isNull() ? QVariant(qint64(0)) : duracion,
                      cierre(f.cierre)};
    // The seat first, then the main-activities address, the same order as the "" and "2" column
    // sets.
    domicilio(f.domicilios[0], v);
    domicilio(f.domicilios[1], v);
    // One line per grid row, a row without an activity too; the form has room for ten.
    for (int i = 0; i < 10; ++i)
        v << (i < f.actividades.size() ? Sql_Texto(Linea_Actividad(f.actividades.at(i))) : QVariant());
    v << f.veska;

    QStringList columnas2{QStringLiteral("Prp_i_NumRep"), QStringLiteral("Prp_i_Cuit")};
    for (int i = 0; i < 12; ++i) columnas2 << QStringLiteral("Prp_vc_Jur%1").arg(i);
    const std::array<QString, 12> lineas = lineasJurisdiccion(f.jurisdicciones);

    const QStringList clave{QStringLiteral("Prp_i_NumRep"), QStringLiteral("Prp_i_Cuit")};

    db::Transaction t(d);
    insertar(d, QStringLiteral("CNV_PadronRpt"), columnas, v);
    // The counter is never reused, so the new number is above every header row's.
    const qint64 numero = d.lastInsertId();
    // Detail rows left without their header under this number or above would clash with the new
    // ones; failures here are left to the inserts below.
    for (const char* tabla : {"CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
        d.execute(QStringLiteral("delete from %1 where Prp_i_NumRep >= ?").arg(QLatin1String(tabla)), {numero},
                  db::OnError::Ignore);

    // Number and CUIT, then all 12 jurisdiction lines, including the empty ones, matching
    // columnas2.
    QList<QVariant> v2{numero, cuit};
    for (const QString& l : lineas) v2 << Sql_Texto(l);
    insertar(d, QStringLiteral("CNV_PadronRpt2"), columnas2, v2);
    // The column and value lists for the detail tables come from the persistence helpers and must
    // stay the same length and order.
    insertar(d, QStringLiteral("CNV_PadronRpt3"), clave + columnasPadronRpt3(),
             QList<QVariant>{numero, cuit} + valoresPadronRpt3(f.personeria, f.representantes, f.observaciones));
    insertar(d, QStringLiteral("CNV_PadronRpt4"), clave + columnasPadronRpt4(),
             QList<QVariant>{numero, cuit} + valoresPadronRpt4(f.representantes, f.local));
    // Nothing is kept until this commit; an exception from any insert above leaves before it.
    t.commit();
    return numero;
}

}  // namespace padron
