/*
 * Moves a taxpayer between its stored rows and the Legajo document the register window edits, and
 * writes that document back. Masked boxes (NumeroCaja, FechaCaja, CierreCaja) hold only the
 * characters typed and are read through helpers that reject input naming no day. Grid helpers turn
 * activity and jurisdiction rows into cell texts and back. Loading is Leer_Legajo, which gives
 * nothing for an unknown CUIT, then Completar_Legajo for domiciles, activities, representatives
 * and jurisdictions. Guardar_Legajo writes every part inside one transaction in a fixed order, and
 * Guardar_ReportePadron builds the staged report form from the same document.
 */
#include "register/model/legajo.h"

#include "base/dates.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Database.h"
#include "register/model/jurisdicciones.h"
#include "register/model/persistence_representatives.h"
#include "register/model/staging.h"

#include <cmath>

namespace padron {

namespace {

// Rounded to the nearest integer so that a day or month read from two places compares exactly with
// QDate's day and month: "07" reads 7.
int lectura(const QString& digitos)
{
    return int(std::nearbyint(leadingNumber(digitos)));
}

// A box's places as it reads them: trailing unfilled places left out.
QString sinBlancosFinales(QString t)
{
    // Only blanks are stripped, and only at the end: " 3 1 " becomes " 3 1".
    int fin = int(t.size());
    while (fin > 0 && t.at(fin - 1) == QLatin1Char(' ')) --fin;
    t.truncate(fin);
    return t;
}

// QChar::isDigit also accepts digits of other scripts; the code-point limit keeps only 0 to 9.
bool esDigito(QChar c)
{
    return c.isDigit() && c.unicode() < 128;
}

}  // namespace

// ---- Boxes ----------------------------------------------------------------------------------------

qint64 NumeroCaja::valor() const
{
    return valorNumerico(digitos);
}

bool NumeroCaja::enBlanco() const
{
    return digitos.trimmed().isEmpty();
}

QString NumeroCaja::inscripcionMostrada() const
{
    // The places are padded with blanks or cut to ten, then split 3, 6 and 1: "1234567890" shows
    // as "123 - 456789 - 0", and a short entry shows its missing places as blanks.
    const QString d = digitos.leftJustified(10, QLatin1Char(' '), true);
    return d.left(3) + QStringLiteral(" - ") + d.mid(3, 6) + QStringLiteral(" - ") + d.mid(9, 1);
}

bool FechaCaja::enBlanco() const
{
    return digitos.trimmed().isEmpty();
}

bool FechaCaja::valida() const
{
    return Valida_FechaDigitos(digitos);
}

QDate FechaCaja::fecha() const
{
    // A blank box gives an invalid QDate, which callers take as no date.
    if (enBlanco()) return QDate();
    // Example: for "31022020" a reading carried into March has day 2, not 31, so the result is no
    // date.
    const QDate d = Fecha_DeDigitos(digitos);
    // A day or month out of range names no day: the reading would carry it into another month.
    if (!d.isValid() || d.day() != lectura(digitos.mid(0, 2)) || d.month() != lectura(digitos.mid(2, 2))) return QDate();
    return d;
}

FechaCaja FechaCaja::de(const QDate& fecha)
{
    // 5 March 2021 gives "05032021"; an invalid date gives an empty box.
    return FechaCaja{fecha.isValid() ? fecha.toString(QStringLiteral("ddMMyyyy")) : QString()};
}

bool CierreCaja::valido() const
{
    // Day and month are checked as a date of the fixed year 1998: "3006" is checked as "30061998",
    // and a short "306" as "3061998".
    return Valida_FechaDigitos(digitos.trimmed() + QStringLiteral("1998"));
}

QString CierreCaja::mostrado() const
{
    // "3006" shows as "30/06"; missing places show as blanks on either side of the slash.
    const QString d = digitos.leftJustified(4, QLatin1Char(' '), true);
    return d.left(2) + QLatin1Char('/') + d.mid(2, 2);
}

CierreCaja CierreCaja::de(const QString& guardado)
{
    // As the "##/##" box takes a text: one with the "/" in its place puts each character in its
    // place (a character other than a digit leaves it unfilled); any other gives its digits in order.
    QString lugares;
    // "30/06" gives "3006" and "3a/06" gives "3 06"; "30-06" and "1/2/3" have no slash in the
    // third place and take the digits branch, giving "3006" and "123".
    if (guardado.size() == 5 && guardado.at(2) == QLatin1Char('/')) {
        for (int i : {0, 1, 3, 4}) lugares += esDigito(guardado.at(i)) ? guardado.at(i) : QLatin1Char(' ');
    } else {
        // At most four digits are kept, so "300612" gives "3006".
        for (const QChar c : guardado)
            if (esDigito(c) && lugares.size() < 4) lugares += c;
    }
    // Unfilled places at the end are dropped: "30/6x" fills "306 " and gives "306".
    return CierreCaja{sinBlancosFinales(lugares)};
}

// ---- Grid rows ------------------------------------------------------------------------------------

QString Texto_Articulo(const ActividadLegajo& a)
{
    // Article 0: the cell is blank.
    return a.enBlanco || a.articulo == 0 ? QString() : Completar_Ceros(QString::number(a.articulo), 2);
}

QString Texto_Codigo(const ActividadLegajo& a)
{
    // The text goes through Completar_Ceros to 8 places; Actividad_DeCeldas reads it back by
    // dropping the last two characters for the activity and taking the last one for the treatment.
    return a.enBlanco ? QString()
                      : Completar_Ceros(QString::number(a.codigo) + QLatin1Char('/') + QString::number(a.tratamiento), 8);
}

ActividadLegajo Actividad_DeCeldas(const QString& articulo, const QString& codigo, const QString& descripcion,
                                   const QString& alta, const QString& baja, const QString& origen)
{
    ActividadLegajo a;
    // A blank code cell marks the whole row blank; its numbers stay 0 while the description and
    // dates are still read.
    const QString c = codigo.trimmed();
    a.enBlanco = c.isEmpty();
    if (!a.enBlanco) {
        // "nnnnnn/t": the activity, "/" and the one-digit treatment.
        a.codigo = valorNumerico(c.left(c.size() - 2));
        // Only the last character is read, so treatments are one digit: "123456/1" gives activity
        // 123456 and treatment 1.
        a.tratamiento = int(valorNumerico(c.right(1)));
        a.articulo = int(valorNumerico(articulo));
    }
    a.descripcion = descripcion;
    // Blank date cells give an invalid QDate; any other text is read by Fecha_DeTexto.
    a.alta = alta.trimmed().isEmpty() ? QDate() : Fecha_DeTexto(alta);
    a.baja = baja.trimmed().isEmpty() ? QDate() : Fecha_DeTexto(baja);
    // Only the exact origin text "1" sets agregada; any other text, blank included, leaves it
    // false.
    a.agregada = origen == QStringLiteral("1");
    return a;
}

QString Texto_Marca(JurisdiccionLegajo::Marca m)
{
    switch (m) {
    case JurisdiccionLegajo::Guardada: return QStringLiteral("X");
    case JurisdiccionLegajo::Tocada: return QStringLiteral("x");
    case JurisdiccionLegajo::Ninguna: break;
    }
    return QString();
}

const JurisdiccionLegajo* jurisdiccion(const Legajo& l, qint64 codigo)
{
    // filaJurisdiccion maps the code to a 1-based row; a row outside the document's rows gives
    // nullptr, which callers must test.
    const int r = filaJurisdiccion(codigo);
    return r >= 1 && r <= l.jurisdicciones.size() ? &l.jurisdicciones[r - 1] : nullptr;
}

// ---- Fixed lists ----------------------------------------------------------------------------------

const QStringList& textosMotivo()
{
    // The list's index is the motive number, which textoMotivo and letraMotivo depend on.
    static const QStringList l = {
        QStringLiteral("A - Inscripción"),
        QStringLiteral("B - Reingreso al Vavazera Zuvurudodoro"),
        QStringLiteral("C - Incorporación de Nueva Jurisdicción"),
        QStringLiteral("D - Rectificativa Fecha Alta Act./Inicio Jur"),
        QStringLiteral("E - Modificaciones"),
        QStringLiteral("F - Baja de Actividad / Cese de Jurisdicción"),
        QStringLiteral("G - Cese Total del Contribuyente"),
        QStringLiteral("H - Asignación del Nº de Inscripción"),
        QStringLiteral("I - Eliminar Contribuyente de la Base de Datos"),
    };
    return l;
}

QString textoMotivo(int motivo)
{
    // A motive out of range, negative included, gives an empty text.
    return motivo >= 0 && motivo < textosMotivo().size() ? textosMotivo().at(motivo) : QString();
}

QChar letraMotivo(int motivo)
{
    // The letter is 'A' plus the motive number, which matches the list only while Motivo::A is 0;
    // other values give a null QChar.
    return motivo >= Motivo::A && motivo <= Motivo::I ? QChar(QLatin1Char('A').unicode() + motivo) : QChar();
}

const QList<NaturalezaJuridica>& naturalezasJuridicas()
{
    // Kept in the order the list shows, not in code order; exigeDatosIgj covers every code here
    // except 110, 290 and 510.
    static const QList<NaturalezaJuridica> l = {
        {110, QStringLiteral("110 - Unipersonal")},
        {230, QStringLiteral("230 - S.A.")},
        {220, QStringLiteral("220 - S.R.L.")},
        {250, QStringLiteral("250 - Comandita por Acciones")},
        {210, QStringLiteral("210 - Colectiva")},
        {260, QStringLiteral("260 - Capital e Industria")},
        {240, QStringLiteral("240 - Comandita Simple")},
        {290, QStringLiteral("290 - De hecho")},
        {330, QStringLiteral("330 - Asociaciones")},
        {280, QStringLiteral("280 - Ec. Mix.")},
        {270, QStringLiteral("270 - Cooperativas")},
        {410, QStringLiteral("410 - Empresa del Estado")},
        {300, QStringLiteral("300 - S.A. con part. Nac. y/o Extr.")},
        {510, QStringLiteral("510 - UTE y Otras")},
    };
    return l;
}

QString textoNaturaleza(qint64 codigo)
{
    // Linear search; an unknown code, such as 0 for no legal form, gives an empty text.
    for (const NaturalezaJuridica& n : naturalezasJuridicas())
        if (n.codigo == codigo) return n.texto;
    return QString();
}

// ---- A stored taxpayer ---------------------------------------------------------------------------

std::optional<Legajo> Leer_Legajo(db::Database& d, qint64 cuit)
{
    // Without a stored contributor row there is no document; the other parts are read later by
    // Completar_Legajo.
    const auto c = cargarContrib(d, cuit);
    if (!c) return std::nullopt;
    Legajo l;
    l.cuit = cuit;
    l.naturaleza = c->personeria;
    l.inscripcion = NumeroCaja{c->inscripcion};
    // The loaded number and name are kept apart from the editable boxes; Guardar_ReportePadron
    // sends both the loaded and the edited values.
    l.inscripcionCargada = valorNumerico(c->inscripcion);
    l.razonSocial = c->razonSocial;
    l.razonSocialCargada = c->razonSocial;
    l.duracion = c->duracion;
    l.igjNumero = c->igjNumero;
    // Stored dates carry slashes; Quitar_Barras leaves the digits the date box holds.
    l.igjFecha = FechaCaja{Quitar_Barras(c->igjFecha)};
    l.cierre = CierreCaja::de(c->cierre);
    l.jurLocal = c->jurLocal;
    l.ingBrutosLocal = c->ingBrutos;
    l.fechaLocal = FechaCaja{Quitar_Barras(c->fecLocal)};
    // Only a stored 1 sets the flag.
    l.veska = c->veska == 1;
    return l;
}

Representantes representantesCargados(db::Database& d, qint64 cuit)
{
    // The window's reset state: the first column of each rubro ticked, every list at its first
    // entry, every box empty.
    Representantes r;
    // The first column is ticked even when nothing is stored, as the reset state has it.
    r.responsables[0].incluido = true;
    r.ute[0].incluido = true;
    const auto resp = cargarResponsables(d, cuit);
    const auto ute = cargarUte(d, cuit);
    // Three columns per rubro: a stored column replaces the default and is ticked, and a missing
    // one keeps the default.
    for (size_t k = 0; k < 3; ++k) {
        if (resp[k]) {
            r.responsables[k] = *resp[k];
            r.responsables[k].incluido = true;
        }
        if (ute[k]) {
            r.ute[k] = *ute[k];
            r.ute[k].incluido = true;
        }
    }
    if (const auto t = cargarUnipersonal(d, cuit)) r.titular = *t;
    if (const auto s = cargarIndivisas(d, cuit)) r.sucesion = *s;
    return r;
}

void Completar_Legajo(db::Database& d, Legajo& l, const QList<Referencia>& referencia, Lectura& lectura)
{
    const auto dom = cargarDomicilio(d, l.cuit);
    lectura.conDomicilio = dom.has_value();
    if (dom) l.domicilios = *dom;
    // partes counts the parts read so far, so if a later load raises it still shows how far the
    // reading got.
    lectura.partes = 1;

    l.actividades.clear();
    for (const ActividadCargada& a : cargarActividades(d, l.cuit)) {
        // Stored activities come without a cessation or an origin, so baja stays blank and
        // agregada is cleared.
        ActividadLegajo x = Actividad_DeCeldas(a.articulo, a.codigo, a.descripcion, a.alta, QString(), QString());
        x.agregada = false;
        l.actividades << x;
    }
    lectura.partes = 2;

    l.representantes = representantesCargados(d, l.cuit);
    lectura.partes = 3;

    // The stored jurisdictions on the grid's rows (row r is 900 + r).
    l.jurisdicciones.clear();
    // Always 24 rows; rows past the reference list keep code 0 and no name.
    for (int r = 1; r <= 24; ++r) {
        JurisdiccionLegajo j;
        if (r <= referencia.size()) {
            j.codigo = referencia.at(r - 1).codigo;
            j.nombre = referencia.at(r - 1).descripcion;
        }
        l.jurisdicciones << j;
    }
    for (const JurisdiccionCargada& c : cargarJurisdicciones(d, l.cuit)) {
        const int r = filaJurisdiccion(c.jurisdiccion);
        // A stored jurisdiction whose row falls outside the 24 is dropped without notice.
        if (r < 1 || r > l.jurisdicciones.size()) continue;
        JurisdiccionLegajo& j = l.jurisdicciones[r - 1];
        j.marca = JurisdiccionLegajo::Guardada;
        j.domicilio = c.domicilio;
        j.inicio = c.inicio.isEmpty() ? QDate() : Fecha_DeTexto(c.inicio);
        j.cese = c.cese.isEmpty() ? QDate() : Fecha_DeTexto(c.cese);
    }
    lectura.partes = 4;
}

// ---- Saving -----------------------------------------------------------------------------------------

namespace {

// The digits of a date box as the writers and the staging read them: none when they name no day.
QString digitosDeFecha(const FechaCaja& f)
{
    // "31022020" gives an empty text because fecha() rejects it, so such a box is written as no
    // date.
    return f.fecha().isValid() ? f.digitos : QString();
}

Contribuyente contribuyente(const Legajo& l)
{
    Contribuyente c;
    c.cuit = l.cuit;
    c.inscripcion = l.inscripcion.digitos;
    c.razonSocial = l.razonSocial;
    c.personeria = l.naturaleza;
    c.igjNumero = l.igjNumero;
    c.igjFecha = digitosDeFecha(l.igjFecha);
    c.duracion = l.duracion;
    // The closing day and month are written as shown, "dd/mm", while the staging form takes the
    // raw digits.
    c.cierre = l.cierre.mostrado();
    c.jurLocal = l.jurLocal;
    c.ingBrutos = l.ingBrutosLocal;
    c.fecLocal = digitosDeFecha(l.fechaLocal);
    c.veska = l.veska ? 1 : 0;
    return c;
}

}  // namespace

QList<FilaActividad> Filas_Actividad(const Legajo& l)
{
    QList<FilaActividad> filas;
    for (const ActividadLegajo& a : l.actividades)
        filas << FilaActividad{Texto_Articulo(a), Texto_Codigo(a), Texto_Fecha(a.alta), Texto_Fecha(a.baja)};
    return filas;
}

namespace {

// A grid's date as its row is stored: the day its cell ("dd/mm/yyyy") reads back, as
// "yyyy-mm-dd" written in place; none for a blank cell. Lives where it was made (the text it
// binds points into it).
class FechaCelda {
public:
    // An invalid date leaves nula_ set: the cell counts as blank and its value is Null.
    explicit FechaCelda(const QDate& fecha)
    {
        if (!fecha.isValid()) return;
        nula_ = false;
        int anio = 0, mes = 0, dia = 0;
        fecha.getDate(&anio, &mes, &dia);
        if (anio < 100 || anio > 9999) {
            // The cell of a date outside the years 100 to 9999 does not read back as the same day.
            const QDate d = Fecha_DeTexto(Texto_Fecha(fecha));
            if (!d.isValid()) return;  // a cell that names no day is stored Null
            valida_ = true;
            texto_ = db::dateValue(d).toString();
            return;
        }
        valida_ = true;
        // Each character is built from the numbers, e.g. 5 March 2021 gives "2021-03-05"; -1 marks
        // the two dashes.
        const int partes[] = {anio / 1000, anio / 100 % 10, anio / 10 % 10, anio % 10, -1,
                              mes / 10,    mes % 10,        -1,             dia / 10,  dia % 10};
        for (int i = 0; i < 10; ++i) t_[i] = partes[i] < 0 ? u'-' : char16_t(u'0' + partes[i]);
        // fromRawData does not copy, so texto_ points into t_; that is why copying is deleted and
        // the object must outlive the value it binds.
        texto_ = QString::fromRawData(reinterpret_cast<const QChar*>(t_), 10);
    }
    FechaCelda(const FechaCelda&) = delete;
    FechaCelda& operator=(const FechaCelda&) = delete;

    // The cell is blank.
    bool enBlanco() const { return nula_; }
    // A date whose cell did not read back gives Null even though enBlanco() is false.
    db::Value valor() const { return valida_ ? db::Value(texto_) : db::Value(); }
    // As the stored values compare: none equals none.
    bool operator==(const FechaCelda& o) const { return valida_ == o.valida_ && (!valida_ || texto_ == o.texto_); }

private:
    // nula_ is cleared for any valid date; valida_ is set only when a stored text was built.
    bool nula_ = true;
    bool valida_ = false;
    char16_t t_[10] = {};
    QString texto_;
};

// Nothing but white space, as trimmed() leaves nothing.
bool blanco(QStringView t)
{
    // An empty view counts as blank.
    for (const QChar c : t)
        if (!c.isSpace()) return false;
    return true;
}

// The activity grid written from the document's rows, as guardarActividades writes their cells:
// the numbers taken as they are where their cells read back the same, the cells read otherwise.
void guardarActividadesLegajo(db::Database& d, const Legajo& l)
{
    // Under motives that write no activities the stored rows are left alone.
    if (!guardaActividades(l.motivo)) return;
    const qint64 cuit = l.cuit;
    const db::Value clave[] = {cuit};
    d.run(QStringLiteral("delete from CNV_ContAct where coa_i_cuit = ?"), clave);
    // n numbers the rows: an open row takes n and then advances it, a ceased row advances it
    // first, so open, ceased and open rows get types 1, 3 and 3 in their own tables.
    qint64 n = 1;
    for (const ActividadLegajo& a : l.actividades) {
        if (a.enBlanco) continue;
        qint64 actividad = a.codigo, tratamiento = a.tratamiento, articulo = a.articulo;
        // Numbers the cells can hold are bound as they are; any other number is bound as its cell
        // text reads back, e.g. article 0 goes through its blank cell.
        const bool directo = a.codigo >= 0 && a.codigo <= 999999 && a.tratamiento >= 0 && a.tratamiento <= 9 &&
                             a.articulo >= 1 && a.articulo <= 99;
        if (!directo) {
            const QString c = Texto_Codigo(a).trimmed();
            actividad = numeroDeCelda(c.left(c.size() - 2));
            tratamiento = numeroDeCelda(c.right(1));
            articulo = numeroDeCelda(Texto_Articulo(a));
        }
        const FechaCelda alta(a.alta);
        const FechaCelda baja(a.baja);
        // A row without a cessation is stored as current in CNV_ContAct; one with a cessation goes
        // to CNV_ContActBajas.
        if (baja.enBlanco()) {
            const db::Value fila[] = {cuit, n, actividad, articulo, tratamiento, alta.valor()};
            d.run(QStringLiteral("insert into CNV_ContAct (coa_i_cuit, coa_i_tipo, coa_i_actividadesid, "
                                 "coa_i_codarticulo, Coa_i_ComecializacionID, coa_dt_fecinic) "
                                 "values (?, ?, ?, ?, ?, ?)"),
                  fila);
            ++n;
        } else if (!(alta == baja)) {
            ++n;
            const db::Value fila[] = {cuit, n, actividad, articulo, tratamiento, alta.valor(), baja.valor()};
            d.run(QStringLiteral("insert into CNV_ContActBajas (coab_i_cuit, coab_i_tipo, coab_i_actividadesid, "
                                 "coab_i_codarticulo, Coab_i_ComecializacionID, coab_dt_fecinic, "
                                 "Coab_dt_FecBaja) values (?, ?, ?, ?, ?, ?, ?)"),
                  fila);
        }
    }
}

// The jurisdiction grid written from the document's rows, as guardarJurisdicciones writes their
// cells.
void guardarJurisdiccionesLegajo(db::Database& d, const Legajo& l)
{
    // The same replacement as guardarJurisdicciones, built from the document's codes and dates
    // instead of the grid's texts.
    if (!guardaJurisdicciones(l.motivo)) return;
    const qint64 cuit = l.cuit;
    const db::Value clave[] = {cuit};
    d.run(QStringLiteral("delete from CNV_ContJur where coj_i_cuit = ?"), clave);
    for (const JurisdiccionLegajo& j : l.jurisdicciones) {
        // A row without a domicile is an unused grid row.
        if (blanco(j.domicilio)) continue;
        const FechaCelda inicio(j.inicio);
        const FechaCelda cese(j.cese);
        // Two blank dates compare equal too, so a row with neither start nor cessation is not
        // written.
        if (inicio == cese) continue;
        // A row the jurisdiction table left without a code has a blank code cell.
        const qint64 codigo = j.codigo > 0 ? j.codigo : numeroDeCelda(QString());
        const QVariant domicilio = Sql_Texto(j.domicilio);
        const db::Value fila[] = {cuit, codigo, inicio.valor(), domicilio, cese.valor()};
        d.run(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                             "coj_vc_domicilio, coj_dt_fecbaja) values (?, ?, ?, ?, ?)"),
              fila);
    }
}

}  // namespace

void Guardar_Legajo(db::Database& d, const Legajo& l)
{
    db::Transaction t(d);
    // Tested before any statement runs, so nothing is written and the transaction is never
    // committed.
    if (l.naturaleza == 0 && guardaContribuyente(l.motivo)) {
        // The checks require a legal form; without one the save fails as a refused statement.
        const db::Error e{db::err::RequiredValue, QStringLiteral("Falta un valor obligatorio (con_i_personeriaid)")};
        // The error is recorded as current before raising, as a refused statement would record it.
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    // The writers in their fixed order, each writing only what the motive asks; the CUIT change
    // stays last so that it also moves the rows written just before it. The grids are written
    // from the document's numbers and dates, not from their cells' texts.
    guardarContrib(d, l.motivo, contribuyente(l));
    guardarDomicilio(d, l.motivo, l.cuit, l.domicilios);
    guardarActividadesLegajo(d, l);
    guardarJurisdiccionesLegajo(d, l);
    const Representantes& r = l.representantes;
    guardarResponsables(d, l.motivo, l.cuit, l.naturaleza, r.responsables);
    guardarUte(d, l.motivo, l.cuit, r.ute);
    guardarUnipersonal(d, l.motivo, l.cuit, l.naturaleza, r.titular);
    guardarIndivisas(d, l.motivo, l.cuit, l.naturaleza, l.razonSocial, r.sucesion);
    cambiarCuit(d, l.cuit, l.nuevaCuit.valor());
    // Commit comes only after the CUIT change; an exception from any writer skips it.
    t.commit();
}

// ---- Staging ----------------------------------------------------------------------------------------

VarObs Observaciones(const Legajo& l)
{
    // The annex observations receive each activity's code text, description and cessation text.
    QList<ActividadAnexo> actividades;
    for (const ActividadLegajo& a : l.actividades)
        actividades << ActividadAnexo{Texto_Codigo(a), a.descripcion, Texto_Fecha(a.baja)};
    return Armar_Observaciones(l.anexo, l.motivo, actividades);
}

// Builds the staging form from the document and returns whatever guardarReportePadron returns for
// it.
qint64 Guardar_ReportePadron(db::Database& d, const Legajo& l)
{
    FormularioPadron f;
    f.motivo = l.motivo;
    f.motivoTexto = textoMotivo(l.motivo);
    f.personeria = l.naturaleza;
    f.personeriaTexto = textoNaturaleza(l.naturaleza);
    f.cuit = QString::number(l.cuit);
    f.nuevaCuit = l.nuevaCuit.digitos;
    f.inscripcionCargada = QString::number(l.inscripcionCargada);
    f.razonSocialCargada = l.razonSocialCargada;
    f.inscripcion = l.inscripcion.digitos;
    f.razonSocial = l.razonSocial;
    f.igjNumero = l.igjNumero;
    f.igjFecha = digitosDeFecha(l.igjFecha);
    f.duracion = l.duracion;
    f.cierre = l.cierre.digitos;
    f.domicilios = l.domicilios;
    for (const ActividadLegajo& a : l.actividades)
        f.actividades << ActividadRpt{Texto_Articulo(a), Texto_Codigo(a), a.descripcion, Texto_Fecha(a.alta),
                                      Texto_Fecha(a.baja)};
    // All 24 rows are staged; a row without a code gets a blank code text.
    for (const JurisdiccionLegajo& j : l.jurisdicciones)
        f.jurisdicciones << JurisdiccionRpt{j.codigo > 0 ? QString::number(j.codigo) : QString(), Texto_Marca(j.marca),
                                            j.domicilio, Texto_Fecha(j.inicio), Texto_Fecha(j.cese)};
    f.representantes = l.representantes;
    // The local jurisdiction's name is filled only when its code is set and maps to a row of the
    // document.
    if (l.jurLocal > 0) {
        f.local.jurisdiccion = l.jurLocal;
        if (const JurisdiccionLegajo* j = jurisdiccion(l, l.jurLocal)) f.local.nombre = j->nombre;
    }
    f.local.ingBrutos = l.ingBrutosLocal;
    f.local.fecha = l.fechaLocal.digitos;
    f.observaciones = Observaciones(l);
    f.veska = l.veska ? 1 : 0;
    return guardarReportePadron(d, f);
}

}  // namespace padron
