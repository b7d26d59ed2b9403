/*
 * Checks the representatives window's rubros and the annex window's counterpart or split boxes,
 * and returns the first failure found as a Falla, or an empty one when everything passes.
 * Validar_Representantes runs the responsibles, owner, estate and union checks in that order.
 * Validar_Anexo checks the annex only for reason kMotivoF with a transfer or kMotivoG with a
 * cease. It then checks the current tab's counterpart or the split boxes. Each failure names the
 * window, the tab, the message and the control with its member index, and the windows use these to
 * show the failure and focus the field.
 */
#include "annexes/model/chequeos.h"

#include "base/dates.h"
#include "base/text.h"
#include "base/validators.h"

#include <cmath>

namespace anexos {

using padron::Falla;

namespace {

// The representatives window's tabs a failure opens: 0 rubro 9, 1 rubros 10 and 12, 2 rubro 11.
constexpr int kTabResponsables = 0;
constexpr int kTabUnipersonales = 1;
constexpr int kTabUte = 2;

// The register's reason codes under which Validar_Anexo checks anything; any other reason passes.
constexpr int kMotivoF = 5;
constexpr int kMotivoG = 6;

// Nothing but white space counts as blank.
bool enBlanco(const QString& t)
{
    return t.trimmed().isEmpty();
}

// A document number box read as a whole number, its thousands points left out ("" and "000"
// read 0).
qint64 numeroDocumento(const QString& texto)
{
    return qint64(std::llround(leadingNumber(Reemplazar(texto, QStringLiteral("."), QString()))));
}

// A CUIT box's digits read as a whole number and written back without leading zeros: a CUIT that
// begins with 0, or has fewer than eleven digits, is not valid.
bool cuitValido(const QString& digitos)
{
    return Valida_Cuit(QString::number(qint64(std::llround(leadingNumber(digitos)))));
}

// The register's CUIT as its box holds it: eleven digits.
QString digitosCuit(qint64 cuit)
{
    // Pads with leading zeros up to eleven characters; a CUIT of eleven digits is returned as is.
    return QString::number(cuit).rightJustified(11, QLatin1Char('0'));
}

// A failure on a tab of the representatives window; indice is the member column for rubros 9 and
// 11 and 0 for the rest.
Falla enRepresentantes(int tab, const QString& mensaje, Falla::Control control, int indice = 0)
{
    return padron::fallaEn(Falla::Representantes, tab, mensaje, control, indice);
}

// A failure in the annex window with tab -1, so no tab is named.
Falla enAnexo(const QString& mensaje, Falla::Control control, int indice)
{
    return padron::fallaEn(Falla::Anexo, -1, mensaje, control, indice);
}

}  // namespace

// Form 510 first needs the first responsible's name. Forms 0 and 110 stop there. Every other form,
// 510 included, checks each included column field by field in screen order, and form 290 also
// needs column 1 or 2 included.
Falla Validar_Responsables(const padron::Representantes& r, const RegistroRepresentantes& g)
{
    const auto& res = r.responsables;
    if (g.naturaleza == 510 && enBlanco(res[0].nombre)) {
        // The message comes before the window is shown.
        Falla f = enRepresentantes(kTabResponsables, QStringLiteral("Debe cargar al menos un Responsable."),
                                   Falla::RespNombre, 0);
        // Mostrar_Falla then shows the box before the window instead of after it.
        f.ventanaTrasMensaje = true;
        return f;
    }
    if (g.naturaleza == 0 || g.naturaleza == 110) return {};

    for (int i = 0; i < 3; ++i) {
        const padron::Responsable& p = res[size_t(i)];
        if (!p.incluido) continue;
        if (enBlanco(p.nombre))
            return enRepresentantes(kTabResponsables, QStringLiteral("Ingrese el Nombre del Responsable !"),
                                    Falla::RespNombre, i);
        if (enBlanco(p.domicilio))
            return enRepresentantes(kTabResponsables, QStringLiteral("Ingrese el Domicilio !"), Falla::RespDomicilio, i);
        // A box holding only points or zeros reads 0 and fails like an empty one.
        if (numeroDocumento(p.documento) == 0)
            return enRepresentantes(kTabResponsables, QStringLiteral("Ingrese el Número de Documento !"),
                                    Falla::RespDocumento, i);
        if (enBlanco(p.cargo))
            return enRepresentantes(kTabResponsables, QStringLiteral("Ingrese el Cargo !"), Falla::RespCargo, i);
        if (enBlanco(p.caracter))
            return enRepresentantes(kTabResponsables, QStringLiteral("Ingrese el Carácter !"), Falla::RespCaracter, i);
    }
    // A de-facto company declares at least two members: the second column is opened for it.
    if (g.naturaleza == 290 && !res[1].incluido && !res[2].incluido) {
        Falla f = enRepresentantes(kTabResponsables, QStringLiteral("Debe ingresar por lo menos dos Responsables."),
                                   Falla::RespNombre, 1);
        // Mostrar_Falla ticks optRes(1) for it, which opens column 1 before its name box gets the
        // focus.
        f.marcarMiembro = true;
        return f;
    }
    return {};
}

Falla Validar_Unipersonal(const padron::Representantes& r, const RegistroRepresentantes& g)
{
    // Only legal form 110 has an individual owner to check.
    if (g.naturaleza != 110) return {};
    const padron::Unipersonal& t = r.titular;
    if (enBlanco(t.nombre)) return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese el Nombre !"), Falla::TitNombre);
    if (enBlanco(t.domicilio))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese un Domicilio !"), Falla::TitDomicilio);
    // A D.N.I. (the list's first entry) is the CUIT's characters 3 to 10, compared by value.
    if (t.tipoDoc == 1 && numeroDocumento(digitosCuit(g.cuit).mid(2, 8)) != numeroDocumento(t.documento))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("El Número de Documento debe corresponder con el CUIT !"),
                                Falla::TitDocumento);
    // The birth date must be valid digits before Fecha_DeDigitos converts it on the next line.
    if (!Valida_FechaDigitos(t.fechaNac))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese la Fecha de Nacimiento Válida !"),
                                Falla::TitNacimiento);
    const QDate nacimiento = Fecha_DeDigitos(t.fechaNac);
    // A birth date equal to today fails too.
    if (nacimiento >= g.hoy)
        return enRepresentantes(kTabUnipersonales, QStringLiteral("La fecha de Nacimiento debe ser menor a la actual !"),
                                Falla::TitNacimiento);
    // A start date that is not valid is skipped; a birth on the very day of a start fails. This
    // failure goes to the register's page 1, and Validacion hands it to the register instead of
    // showing it here.
    for (const QDate& alta : g.altas) {
        if (!alta.isValid() || nacimiento < alta) continue;
        // Mended on the register's activities page: this window stays as it is.
        Falla f = padron::fallaEn(Falla::Registro, 1,
                                  QStringLiteral("La fecha de Nacimiento debe ser anterior a la fecha de Alta de Actividad !"));
        // The register sets its tab after the message box.
        f.tabTrasMensaje = true;
        return f;
    }
    if (enBlanco(t.nacionalidad))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese la Nacionalidad !"), Falla::TitNacionalidad);
    if (enBlanco(t.nomPadre))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese el Nombre del Padre !"), Falla::TitPadre);
    if (enBlanco(t.nomMadre))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese el Nombre de la Madre !"), Falla::TitMadre);
    return {};
}

Falla Validar_Indivisas(const padron::Representantes& r)
{
    const padron::Sucesion& s = r.sucesion;
    // The estate is checked only with the rubro 12 flag set and text in at least one of its four
    // boxes, so an empty estate passes even with the rubro on.
    const bool vacio = enBlanco(s.lugar) && enBlanco(s.ultimoDomicilio) && enBlanco(s.autos) && enBlanco(s.juzgado);
    if (!r.rubro12 || vacio) return {};
    if (enBlanco(s.lugar)) return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese el Lugar y Fecha !"), Falla::SucLugar);
    if (enBlanco(s.ultimoDomicilio))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese el Ultimo Domicilio !"), Falla::SucDomicilio);
    if (enBlanco(s.autos))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese la carátula de autos !"), Falla::SucAutos);
    if (enBlanco(s.juzgado))
        return enRepresentantes(kTabUnipersonales, QStringLiteral("Ingrese el Nombre del Juzgado !"), Falla::SucJuzgado);
    return {};
}

Falla Validar_Ute(const padron::Representantes& r)
{
    const auto& ute = r.ute;
    bool alguno = false;
    // Text in any box of any column, included or not, turns the member checks on. With every box
    // blank there is nothing to check and the duplicate loop below finds no pair.
    for (const padron::IntegranteUte& u : ute)
        for (const QString* t : {&u.nombre, &u.domicilio, &u.numInsc, &u.cuit}) alguno = alguno || !enBlanco(*t);

    if (alguno) {
        for (int i = 0; i < 3; ++i) {
            const padron::IntegranteUte& u = ute[size_t(i)];
            if (!u.incluido) continue;
            if (enBlanco(u.nombre))
                return enRepresentantes(kTabUte, QStringLiteral("Ingrese el Nombre de Empresa !"), Falla::UteNombre, i);
            if (enBlanco(u.domicilio))
                return enRepresentantes(kTabUte, QStringLiteral("Ingrese el Domicilio !"), Falla::UteDomicilio, i);
            if (enBlanco(u.numInsc))
                return enRepresentantes(kTabUte, QStringLiteral("Ingrese un Número de Inscripción correcto !"),
                                        Falla::UteInscripcion, i);
            // The digits go to Valida_Cuit as typed, leading zeros kept, unlike cuitValido.
            if (!Valida_Cuit(u.cuit))
                return enRepresentantes(kTabUte, QStringLiteral("Ingrese un Número de C.U.I.T. correcto !"), Falla::UteCuit, i);
        }
        // Column 0 alone is not enough. Mostrar_Falla ticks optUte(1) because the control is
        // UteNombre.
        if (!ute[1].incluido && !ute[2].incluido) {
            Falla f = enRepresentantes(kTabUte,
                                       QStringLiteral("Debe ingresar al menos un Integrante además de la Administradora."),
                                       Falla::UteNombre, 1);
            f.marcarMiembro = true;
            return f;
        }
    }
    // Every CUIT typed counts here, its member's toggle ticked or not.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            const QString& x = ute[size_t(a)].cuit;
            const QString& y = ute[size_t(b)].cuit;
            // Two CUITs match only as identical text; whichever pair matches, the focus goes to
            // column 0's CUIT.
            if (!enBlanco(x) && !enBlanco(y) && x == y)
                return enRepresentantes(kTabUte, QStringLiteral("Los CUITs deben ser distintos para cada integrante de la UTE."),
                                        Falla::UteCuit, 0);
        }
    return {};
}

Falla Validar_Representantes(const padron::Representantes& r, const RegistroRepresentantes& g)
{
    // All four checks run before the first failure in this order is returned, so the order decides
    // which failure the user sees.
    for (Falla f : {Validar_Responsables(r, g), Validar_Unipersonal(r, g), Validar_Indivisas(r), Validar_Ute(r)})
        if (!f.ok()) return f;
    return {};
}

namespace {

Falla validarContraparte(const padron::Anexo& a, int k, qint64 cuitPropia)
{
    // k is the annex tab, 0 transfer or 1 merger. Number, floor, office, area code and telephone
    // are never checked.
    const padron::ContraparteAnexo& c = a.contraparte[size_t(k)];
    if (enBlanco(c.nombre))
        return enAnexo(QStringLiteral("Ingrese el Apellido y Nombres o Razón Social"), Falla::ContraNombre, k);
    if (!cuitValido(c.cuit)) return enAnexo(QStringLiteral("Ingrese un Nº de CUIT"), Falla::ContraCuit, k);
    // The box's trimmed digits are compared with the taxpayer's CUIT padded to eleven digits.
    if (c.cuit.trimmed() == digitosCuit(cuitPropia))
        return enAnexo(QStringLiteral("Ingrese un Nº de CUIT distinto al del Contribuyente"), Falla::ContraCuit, k);
    if (enBlanco(c.numInsc))
        return enAnexo(QStringLiteral("Ingrese un Nº de Inscripción en Ingresos Brutos"), Falla::ContraInscripcion, k);
    if (!Valida_FechaDigitos(c.fechaPosesion))
        return enAnexo(QStringLiteral("Ingrese una Fecha de Toma de Posesión"), Falla::ContraFecha, k);
    if (enBlanco(c.calle)) return enAnexo(QStringLiteral("Ingrese la Calle del Domicilio Sede"), Falla::ContraCalle, k);
    if (enBlanco(c.cdp)) return enAnexo(QStringLiteral("Ingrese un Código Postal"), Falla::ContraCdp, k);
    if (enBlanco(c.localidad)) return enAnexo(QStringLiteral("Ingrese una Localidad"), Falla::ContraLocalidad, k);
    if (enBlanco(c.provincia)) return enAnexo(QStringLiteral("Ingrese una Provincia"), Falla::ContraProvincia, k);
    return {};
}

Falla validarEscision(const padron::Anexo& a, qint64 cuitPropia)
{
    // Company r: name box 3r, inscription number 3r + 1, CUIT 3r + 2. A box is filled when it
    // holds any text, blanks included.
    auto nombre = [&a](int r) -> const QString& { return a.escision[size_t(3 * r)]; };
    auto inscripcion = [&a](int r) -> const QString& { return a.escision[size_t(3 * r + 1)]; };
    auto cuit = [&a](int r) -> const QString& { return a.escision[size_t(3 * r + 2)]; };

    // The companies whose name and CUIT boxes both hold text.
    QList<int> completas;
    for (int r = 0; r < 3; ++r) {
        const bool conNombre = !nombre(r).isEmpty();
        const bool conCuit = !cuit(r).isEmpty();
        // A company with a CUIT but no name fails at its name box. One with a name but no CUIT
        // fails at its CUIT. One with only an inscription number fails at its name. All three
        // empty is skipped. Example: company 1 with only a name fails at index 5.
        if (conNombre && conCuit) completas << r;
        else if (conCuit) return enAnexo(QStringLiteral("Ingrese la Razón Social"), Falla::Escision, 3 * r);
        else if (conNombre) return enAnexo(QStringLiteral("Ingrese el Número de CUIT"), Falla::Escision, 3 * r + 2);
        else if (!inscripcion(r).isEmpty())
            return enAnexo(QStringLiteral("Complete todos los datos"), Falla::Escision, 3 * r);
    }

    const QString propia = digitosCuit(cuitPropia);
    for (int r = 0; r < 3; ++r) {
        // Trimmed for the emptiness test and the comparison with the taxpayer's CUIT; the
        // duplicate test below compares the boxes untrimmed.
        const QString c = cuit(r).trimmed();
        if (c.isEmpty()) continue;
        if (c == propia)
            return enAnexo(QStringLiteral("El Nº de CUIT de las Empresas debe ser distinto al del Contribuyente"),
                           Falla::Escision, 3 * r + 2);
        // Example: companies 0 and 2 with the same CUIT fail when r is 0, at index 2.
        for (int o = 0; o < 3; ++o)
            if (o != r && cuit(o) == cuit(r))
                return enAnexo(QStringLiteral("Los Nº de CUIT de las Empresas deben ser distintos entre sí"),
                               Falla::Escision, 3 * r + 2);
    }

    // Fewer than two complete companies fails at company 0's name box.
    if (completas.size() < 2)
        return enAnexo(QStringLiteral("Debe completar al menos los datos de dos empresas"), Falla::Escision, 0);

    // Here text of blanks counts as empty, so a name of spaces that passed above fails now.
    for (int r : completas) {
        if (enBlanco(nombre(r))) return enAnexo(QStringLiteral("Ingrese la Razón Social"), Falla::Escision, 3 * r);
        if (!cuitValido(cuit(r))) return enAnexo(QStringLiteral("Ingrese un Nº de CUIT"), Falla::Escision, 3 * r + 2);
        if (enBlanco(inscripcion(r)))
            return enAnexo(QStringLiteral("Ingrese el Nº de Incripción en Ingresos Brutos"), Falla::Escision, 3 * r + 1);
    }
    return {};
}

}  // namespace

Falla Validar_Anexo(const padron::Anexo& a, const RegistroAnexo& g)
{
    if (g.motivo == kMotivoF) {
        // Under kMotivoF only a transfer is checked, and some activity after the principal one
        // needs a valid cease date. Otherwise the failure goes to the register's page 1 naming
        // Transferencia.
        if (!g.transferencia) return {};
        // Some activity after the principal one must have ceased to be transferred.
        bool alguna = false;
        // Index 0 is skipped, and the loop stops at the first valid date.
        for (int i = 1; i < g.bajas.size() && !alguna; ++i) alguna = g.bajas[i].isValid();
        if (!alguna)
            return padron::fallaEn(Falla::Registro, 1,
                                   QStringLiteral("Debe indicar la fecha de baja de al menos una actividad para realizar "
                                                  "la transferencia"),
                                   Falla::Transferencia);
    } else if (g.motivo == kMotivoG) {
        // Under kMotivoG the annex is checked only when cese is positive.
        if (g.cese <= 0) return {};
    } else {
        return {};
    }

    // Only the current tab's data is checked: tabs 0 and 1 their counterpart, tab 2 the split
    // boxes, and any other value passes.
    switch (a.tab) {
    case 0:
    case 1:
        return validarContraparte(a, a.tab, g.cuit);
    case 2:
        return validarEscision(a, g.cuit);
    default:
        return {};
    }
}

}  // namespace anexos
