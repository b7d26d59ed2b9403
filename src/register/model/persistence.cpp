/*
 * Turns the register window's box texts into bound values, writes the taxpayer, address and
 * activity rows, and reads those rows back into the texts the boxes show. Each writer first asks
 * the motive predicates whether its motive writes anything. It then uses INSERT under A and B and
 * UPDATE otherwise. None opens a transaction, so they share the caller's and any failing statement
 * reaches the caller as db::Exception. The 22-table list drives both whole-taxpayer deletion and
 * the CUIT change, so both visit the same tables in the same order; the small converters fix each
 * stored form and the loaders undo them.
 */
#include "register/model/persistence.h"

#include "base/dates.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Database.h"

#include <cmath>

namespace padron {

namespace {

// A raw "ddmmyyyy" date box: Null when blank, else the date it reads.
QVariant fechaDeDigitos(const QString& raw)
{
    // Only whitespace counts as blank; any other text goes to Fecha_DeDigitos and is bound through
    // db::dateValue, so a blank box is stored as Null instead of being parsed.
    if (raw.trimmed().isEmpty()) return QVariant();
    return db::dateValue(Fecha_DeDigitos(raw));
}

// The nine values of one address in the column order of the table.
std::array<QVariant, 9> valoresDomicilio(const Domicilio& d)
{
    // The order must match the nine address columns of both statements in guardarDomicilio, which
    // put the seat's values at positions 1 to 9 and the activity address's at 10 to 18. A province
    // code of 0 or below is written as 900, and cargarDomicilio turns 900 back into 0, so an
    // unchosen province survives a save and reload.
    return {Sql_Texto(d.calle),
            numeroONull(d.numero),
            Sql_Texto(d.cdp),
            Sql_Texto(d.localidad),
            QVariant(d.provincia > 0 ? d.provincia : qint64(900)),
            Sql_Texto(d.piso),
            Sql_Texto(d.oficina),
            Sql_Texto(d.codZona),
            Sql_Texto(d.telefono)};
}

// eliminarContrib and cambiarCuit both walk this list front to back, and tablasContribuyente
// exposes it. The names are spliced into the SQL text with arg, so only these literals reach a
// statement as identifiers; several tables share a column name such as Prp_i_Cuit or Prd_i_Cuit.
const std::array<TablaContribuyente, 22> kTablas = {{
    {"CNV_Domicilio", "dom_i_cuit"},
    {"CNV_ContAct", "coa_i_cuit"},
    {"CNV_ContActBajas", "coab_i_cuit"},
    {"CNV_ContJur", "coj_i_cuit"},
    {"CNV_Responsables", "res_i_cuit"},
    {"CNV_Contribuyentes", "con_i_cuit"},
    {"CNV_PadronRpt", "Prp_i_Cuit"},
    {"CNV_PadronRpt2", "Prp_i_Cuit"},
    {"CNV_PadronRpt3", "Prp_i_Cuit"},
    {"CNV_PadronRpt4", "Prp_i_Cuit"},
    {"CNV_Declaraciones", "Dec_i_Cuit"},
    {"CNV_DecAct", "Dac_i_Cuit"},
    {"CNV_PadronRptCM0304", "Prd_i_Cuit"},
    {"CNV_PadronRpt2CM0304", "Prd_i_Cuit"},
    {"CNV_DecAnual", "DecAn_i_Cuit"},
    {"CNV_DecAnualAct", "DecAnAct_i_Cuit"},
    {"CNV_DecAnualJur", "DecAnJur_i_Cuit"},
    {"CNV_Padron1CM05", "Prd_i_Cuit"},
    {"CNV_Padron2CM05", "Prd_i_Cuit"},
    {"CNV_Padron3CM05", "Prd_i_Cuit"},
    {"CNV_Padron4CM05", "Prd_i_Cuit"},
    {"CNV_Padron5CM05", "Prd_i_Cuit"},
}};

}  // namespace

QVariant fechaDeTexto(const QString& texto)
{
    // Same blank rule as the raw-digit reader, but for the "dd/mm/yyyy" form of the grid cells,
    // which is parsed by Fecha_DeTexto.
    if (texto.trimmed().isEmpty()) return QVariant();
    return db::dateValue(Fecha_DeTexto(texto));
}

QString fechaMostrada(const db::Recordset& rs, const QString& columna, const QString& vacia)
{
    // When rs.date gives an invalid QDate, `vacia` is returned instead of a formatted date;
    // cargarContrib passes the box mask "  /  /    " here.
    const QDate f = rs.date(columna);
    return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : vacia;
}

qint64 numeroDeCelda(const QString& texto)
{
    // Surrounding blanks are ignored, so " 12 " gives 12; an empty cell or anything else
    // toLongLong rejects makes the error current before throwing, so the caller that rolls back
    // sees it as the database's current error.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok) {
        const db::Error e{db::err::TypeMismatch, QStringLiteral("Un valor no es del tipo que espera la columna")};
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    return n;
}

bool sinDatosIgj(qint64 personeria)
{
    return personeria == 110 || personeria == 290;
}

QVariant jurLocalGuardada(qint64 codigo)
{
    // Example: code 901 is stored as 902 and 924 as 925, while 0 (none) becomes Null rather than
    // 1.
    return codigo > 0 ? QVariant(codigo + 1) : QVariant();
}

qint64 jurLocalDeGuardada(const QVariant& guardada)
{
    // Inverse of jurLocalGuardada: Null gives 0 and 902 gives 901, and any stored value of 901 or
    // below also reads as no jurisdiction.
    if (guardada.isNull()) return 0;
    const qint64 v = guardada.toLongLong();
    return v > 901 ? v - 1 : 0;
}

qint64 valorNumerico(const QString& texto)
{
    // Rounds whatever leadingNumber reads with llround; unlike numeroONull it never yields Null
    // and does no thousands or decimal mark handling.
    return qint64(std::llround(leadingNumber(texto)));
}

QVariant numeroONull(const QString& texto)
{
    // Text that isNumeric rejects is bound as Null rather than 0.
    if (!isNumeric(texto)) return QVariant();
    // Argentine marks: "." groups thousands, "," is the decimal mark.
    QString t = texto.trimmed();
    // Worked example: "1.234,5" loses its dot to give "1234,5", and the comma becomes a point,
    // giving "1234.5"; llround then rounds that half away from zero to 1235.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return qint64(std::llround(leadingNumber(t)));
}

void guardarContrib(db::Database& d, int motivo, const Contribuyente& c)
{
    if (!guardaContribuyente(motivo)) return;
    const bool alta = esAlta(motivo);
    const bool modificacion = !alta;

    // These three stay Null for the legal forms sinDatosIgj names, whatever the boxes still hold,
    // so text left in the disabled boxes never reaches the row.
    QVariant igjNumero, igjFecha, duracion;
    if (!sinDatosIgj(c.personeria)) {
        igjNumero = Sql_Texto(c.igjNumero);
        igjFecha = fechaDeDigitos(c.igjFecha);
        duracion = numeroONull(c.duracion);
    }
    // The UPDATE writes the duration's numeric value: 0 where the INSERT writes Null.
    if (modificacion && duracion.isNull()) duracion = qint64(0);

    // An empty inscription box ends as 0 here, which cargarContrib later shows as "0".
    const qint64 inscripcion = valorNumerico(c.inscripcion);
    const QVariant razonSocial = Sql_Texto(c.razonSocial);
    const QVariant jurLocal = jurLocalGuardada(c.jurLocal);
    const QVariant ingBrutos = Sql_Texto(c.ingBrutos);
    const QVariant fecLocal = fechaDeDigitos(c.fecLocal);
    // The closing date is bound as shown, never Null.
    if (alta) {
        // Twelve values in the INSERT's column order, with the CUIT first as the key.
        const db::Value valores[] = {c.cuit,      inscripcion, razonSocial, c.personeria, igjNumero, igjFecha,
                                     duracion,    c.cierre,    jurLocal,    ingBrutos,    fecLocal,  qint64(c.veska)};
        d.run(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                             "con_i_personeriaid, con_vc_inscripcionper, con_dt_fecinsigj, con_i_duracion, "
                             "con_vc_feccierre, con_i_jurLocal, con_vc_ingbrutos, con_dt_feclocal, con_i_veska) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              valores);
    } else {
        // The INSERT's values without the leading CUIT, which moves to the end to fill the WHERE
        // condition; unlike guardarDomicilio, no INSERT follows when the UPDATE finds no row.
        const db::Value valores[] = {inscripcion, razonSocial, c.personeria, igjNumero, igjFecha,        duracion,
                                     c.cierre,    jurLocal,    ingBrutos,    fecLocal,  qint64(c.veska), c.cuit};
        d.run(QStringLiteral("update CNV_Contribuyentes set con_i_inscripcionib = ?, con_vc_razonsoc = ?, "
                             "con_i_personeriaid = ?, con_vc_inscripcionper = ?, con_dt_fecinsigj = ?, "
                             "con_i_duracion = ?, con_vc_feccierre = ?, con_i_jurlocal = ?, con_vc_ingbrutos = ?, "
                             "con_dt_feclocal = ?, con_i_veska = ? where con_i_cuit = ?"),
              valores);
    }
}

void guardarDomicilio(db::Database& d, int motivo, qint64 cuit, const Domicilios& dom)
{
    // Only A, B and E write here; H updates the taxpayer row but leaves the address row alone.
    if (!guardaDomicilio(motivo)) return;
    const bool alta = esAlta(motivo);

    // Index 0 is the seat and fills the unsuffixed columns, and index 1 is the main-activities
    // address and fills the columns ending in "2".
    const std::array<QVariant, 9> sede = valoresDomicilio(dom[0]);
    const std::array<QVariant, 9> actividad = valoresDomicilio(dom[1]);
    // The key, both addresses, and the key again for the update's condition.
    std::array<db::Value, 20> valores;
    // Layout: [0] CUIT, [1..9] seat, [10..18] activity address, [19] CUIT. The UPDATE binds all
    // 20, and its first assignment rewrites dom_i_cuit with the same value.
    valores[0] = cuit;
    for (size_t i = 0; i < 9; ++i) {
        valores[1 + i] = db::Value(sede[i]);
        valores[10 + i] = db::Value(actividad[i]);
    }
    valores[19] = cuit;
    // A view over the first 19 entries, shared by the INSERT under A and B and the INSERT that
    // follows an UPDATE matching no row, so both bind identical values.
    const std::span<const db::Value> fila(valores.data(), 19);
    const QString insertar = QStringLiteral(
        "insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, dom_i_callenumero, dom_vc_cdp, dom_vc_localidad, "
        "Dom_i_Provincia, dom_vc_callepiso, dom_vc_oficina, dom_vc_codzona, dom_vc_telefono, dom_vc_calle2, "
        "dom_i_callenumero2, dom_vc_cdp2, dom_vc_localidad2, Dom_i_Provincia2, dom_vc_callepiso2, "
        "dom_vc_oficina2, dom_vc_codzona2, dom_vc_telefono2) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (alta) {
        d.run(insertar, fila);
        return;
    }
    d.run(QStringLiteral("update CNV_Domicilio set dom_i_cuit = ?, dom_vc_calle = ?, dom_i_callenumero = ?, dom_vc_cdp = ?, "
                         "dom_vc_localidad = ?, Dom_i_Provincia = ?, dom_vc_callepiso = ?, dom_vc_Oficina = ?, "
                         "dom_vc_codzona = ?, dom_vc_telefono = ?, dom_vc_calle2 = ?, dom_i_callenumero2 = ?, "
                         "dom_vc_cdp2 = ?, dom_vc_localidad2 = ?, Dom_i_Provincia2 = ?, dom_vc_callepiso2 = ?, "
                         "dom_vc_Oficina2 = ?, dom_vc_codzona2 = ?, dom_vc_telefono2 = ? where dom_i_cuit = ?"),
          valores);
    // A taxpayer stored without its address row gets one now rather than losing what was typed.
    if (d.rowsAffected() == 0) d.run(insertar, fila);
}

void guardarActividades(db::Database& d, int motivo, qint64 cuit, const QList<FilaActividad>& filas)
{
    // Runs for A, B, D, E and F; any other motive leaves both activity tables untouched.
    if (!guardaActividades(motivo)) return;

    // Only CNV_ContAct is cleared before the rewrite; CNV_ContActBajas is not deleted here, so
    // each save adds its ended rows to those already stored.
    d.execute(QStringLiteral("delete from CNV_ContAct where coa_i_cuit = ?"), {cuit});
    // Order counter stored in the tipo column of either table. Trace for the rows current, ended,
    // current: the first is stored with 1 and n becomes 2, the ended row raises n to 3 and is
    // stored with 3, and the last current row is also stored with 3, in the other table.
    qint64 n = 1;
    for (const FilaActividad& f : filas) {
        const QString c = f.codigo.trimmed();
        if (c.isEmpty()) continue;
        // The code cell is split by position: all but the last two characters are the activity and
        // the last character is the treatment, so "123456/2" gives 123456 and 2. A part that is
        // not a number aborts the whole save through numeroDeCelda.
        const qint64 actividad = numeroDeCelda(c.left(c.size() - 2));
        const qint64 tratamiento = numeroDeCelda(c.right(1));
        const qint64 articulo = numeroDeCelda(f.articulo);
        const QVariant alta = fechaDeTexto(f.alta);
        const QVariant baja = fechaDeTexto(f.baja);
        // A blank end cell means the row is current; otherwise the two bound date values are
        // compared, and only differing ones go to CNV_ContActBajas.
        if (f.baja.trimmed().isEmpty()) {
            d.execute(QStringLiteral("insert into CNV_ContAct (coa_i_cuit, coa_i_tipo, coa_i_actividadesid, "
                                     "coa_i_codarticulo, Coa_i_ComecializacionID, coa_dt_fecinic) "
                                     "values (?, ?, ?, ?, ?, ?)"),
                      {cuit, n, actividad, articulo, tratamiento, alta});
            ++n;
        } else if (alta != baja) {
            ++n;
            d.execute(QStringLiteral("insert into CNV_ContActBajas (coab_i_cuit, coab_i_tipo, coab_i_actividadesid, "
                                     "coab_i_codarticulo, Coab_i_ComecializacionID, coab_dt_fecinic, "
                                     "Coab_dt_FecBaja) values (?, ?, ?, ?, ?, ?, ?)"),
                      {cuit, n, actividad, articulo, tratamiento, alta, baja});
        }
        // An activity ending the day it started is dropped as if it had never been registered.
    }
}

const std::array<TablaContribuyente, 22>& tablasContribuyente() { return kTablas; }

void eliminarContrib(db::Database& d, qint64 cuit)
{
    // Unlike the writers, this opens its own transaction; commit is reached only after every one
    // of the 22 deletes has returned, so a throwing delete leaves t uncommitted.
    db::Transaction t(d);
    for (const TablaContribuyente& tc : kTablas)
        d.execute(QStringLiteral("delete from %1 where %2 = ?").arg(QLatin1String(tc.tabla), QLatin1String(tc.columna)),
                  {cuit});
    t.commit();
}

void cambiarCuit(db::Database& d, qint64 cuit, qint64 nueva)
{
    // A new CUIT of 0 means none was given, so the call returns without error or change.
    if (nueva == 0) return;
    // The rows of 22 tables never move to a partial or mistyped number, nor onto themselves.
    QString motivo;
    // Both checks run before the first update. The error is recorded with db::recordError and then
    // thrown for the caller to roll back.
    if (!Valida_Cuit(QString::number(nueva)))
        motivo = QStringLiteral("La nueva CUIT %1 no es válida: no se cambió la CUIT del contribuyente").arg(nueva);
    else if (nueva == cuit)
        motivo = QStringLiteral("La nueva CUIT es igual a la actual: no se cambió la CUIT del contribuyente");
    if (!motivo.isEmpty()) {
        const db::Error e{db::err::Constraint, motivo};
        db::recordError(e);
        throw db::Exception(e);
    }
    // Each table's CUIT column is both set and matched, e.g. update CNV_ContAct set coa_i_cuit =
    // nueva where coa_i_cuit = cuit; a table without rows for cuit is left unchanged.
    for (const TablaContribuyente& tc : kTablas)
        d.execute(QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(QLatin1String(tc.tabla), QLatin1String(tc.columna)),
                  {nueva, cuit});
}

std::optional<ContribuyenteCargado> cargarContrib(db::Database& d, qint64 cuit)
{
    const db::Recordset rs = d.query(QStringLiteral("select * from CNV_Contribuyentes where con_i_cuit = ?"), {cuit});
    // No row means no taxpayer, reported as nullopt rather than as a record of empty boxes.
    if (rs.eof()) return std::nullopt;
    // The blank mask of the date boxes, given to fechaMostrada for Null dates so the boxes keep
    // their slashes.
    const QString fechaVacia = QStringLiteral("  /  /    ");
    ContribuyenteCargado c;
    c.personeria = rs.integer(QStringLiteral("con_i_personeriaid"));
    c.inscripcion = QString::number(rs.integer(QStringLiteral("con_i_inscripcionib")));
    c.razonSocial = rs.text(QStringLiteral("con_vc_razonsoc")).trimmed();
    c.duracion = rs.text(QStringLiteral("con_i_duracion")).trimmed();
    c.igjNumero = rs.text(QStringLiteral("con_vc_inscripcionper")).trimmed();
    c.igjFecha = fechaMostrada(rs, QStringLiteral("con_dt_fecinsigj"), fechaVacia);
    // Loaded untrimmed, matching guardarContrib, which binds the closing date exactly as shown.
    c.cierre = rs.text(QStringLiteral("con_vc_feccierre"));
    c.jurLocal = jurLocalDeGuardada(rs.value(QStringLiteral("con_i_jurLocal")));
    c.ingBrutos = rs.text(QStringLiteral("con_vc_ingbrutos")).trimmed();
    c.fecLocal = fechaMostrada(rs, QStringLiteral("con_dt_feclocal"), fechaVacia);
    c.veska = int(rs.integer(QStringLiteral("con_i_veska")));
    return c;
}

std::optional<Domicilios> cargarDomicilio(db::Database& d, qint64 cuit)
{
    const db::Recordset rs = d.query(QStringLiteral("select * from CNV_Domicilio where dom_i_cuit = ?"), {cuit});
    // Without an address row the loader returns nullopt; under E, the next save's UPDATE then
    // matches nothing and guardarDomicilio inserts the row.
    if (rs.eof()) return std::nullopt;
    Domicilios dom;
    for (int i = 0; i < 2; ++i) {
        // Pass 0 reads the unsuffixed columns into the seat, and pass 1 reads the columns ending
        // in "2", such as dom_vc_calle2, into the activity address.
        const QString s = i == 0 ? QString() : QStringLiteral("2");
        auto texto = [&](const char* columna) { return rs.text(QLatin1String(columna) + s).trimmed(); };
        Domicilio& x = dom[size_t(i)];
        x.calle = texto("dom_vc_calle");
        x.cdp = texto("dom_vc_cdp");
        x.numero = texto("dom_i_callenumero");
        x.codZona = texto("dom_vc_codzona");
        // The number stays right-aligned in its eight places.
        x.telefono = texto("dom_vc_telefono");
        // Example: "4321" becomes "    4321"; a value of eight or more characters is left as it
        // is.
        if (x.telefono.size() < 8) x.telefono = x.telefono.rightJustified(8, QLatin1Char(' '));
        x.oficina = texto("dom_vc_oficina");
        x.piso = texto("dom_vc_callepiso");
        x.localidad = texto("dom_vc_localidad");
        // A stored 900 (no province) selects nothing.
        const qint64 p = rs.integer(QStringLiteral("Dom_i_Provincia") + s);
        // Any stored value below 901, 900 included, maps to 0, the code for no province.
        x.provincia = p >= 901 ? p : 0;
    }
    return dom;
}

QList<ActividadCargada> cargarActividades(db::Database& d, qint64 cuit)
{
    // The inner joins keep only activities above 999 found in CNV_Actividades whose treatment
    // exists in CNV_Comercializacion, so other rows are not loaded. Ordering by coa_i_tipo replays
    // the counter guardarActividades stored, which is grid order.
    const db::Recordset rs = d.query(
        QStringLiteral("select c.*, a.act_vc_descripcion, ca.* from CNV_ContAct ca "
                       "inner join CNV_Actividades a on a.act_i_actividadesid = ca.coa_i_actividadesid and a.act_i_actividadesid > 999 "
                       "inner join CNV_Comercializacion c on c.COM_i_ComercializacionID = ca.Coa_i_ComecializacionID "
                       "where ca.coa_i_cuit = ? order by ca.coa_i_tipo, ca.coa_i_actividadesid"),
        {cuit});
    QList<ActividadCargada> lista;
    for (db::Recordset r = rs; !r.eof(); r.moveNext()) {
        ActividadCargada a;
        const QString actividad = r.text(QStringLiteral("act_vc_descripcion")).trimmed();
        // Rebuilds the "activity/treatment" cell text, passed through Completar_Ceros with width
        // 8, which guardarActividades splits again by position on the next save.
        a.codigo = Completar_Ceros(r.text(QStringLiteral("coa_i_actividadesid")).trimmed() + QLatin1Char('/') +
                                       r.text(QStringLiteral("COM_i_ComercializacionID")).trimmed(),
                                   8);
        a.descripcion = r.integer(QStringLiteral("Coa_i_ComecializacionID")) > 0
                            ? r.text(QStringLiteral("COM_vc_Descripcion")).trimmed() + QStringLiteral(" - ") + actividad
                            : actividad;
        // The article goes through Completar_Ceros with width 2 for the grid's two-digit column.
        a.articulo = Completar_Ceros(r.text(QStringLiteral("coa_i_codarticulo")), 2);
        a.alta = Texto_Fecha(r.date(QStringLiteral("coa_dt_fecinic")));
        lista << a;
    }
    return lista;
}

}  // namespace padron
