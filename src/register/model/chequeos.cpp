/*
 * Checks a taxpayer document before it is saved, as a chain of steps that each return an empty
 * Falla when they pass. Validar_Legajo runs them in a fixed order and stops at the first failure.
 * A failure carries its window, tab, control, grid row, message and display flags, which the
 * window then acts on. Questions go out through the Confirmar callback, and a No becomes a silent
 * failure. Database queries find other holders of a CUIT or inscription number, stored
 * declarations, and ceased stored activities, while Validar_CeseTotal checks a total cessation on
 * its own.
 */
#include "register/model/chequeos.h"

#include "annexes/model/chequeos.h"
#include "base/cdp.h"
#include "base/dates.h"
#include "base/text.h"
#include "base/validators.h"
#include "register/model/consultas.h"

namespace padron {

namespace {

// Indices of the window's tab strip: the taxpayer data, the activity grid and the jurisdiction
// grid.
constexpr int kTabContribuyente = 0;
constexpr int kTabActividades = 1;
constexpr int kTabJurisdicciones = 2;

// "## - ######## - #" of eleven digits, and of a box's digits as typed (a blank in each place not
// typed); "### - ###### - #" of an inscription number.
QString cuitMostrada(qint64 cuit)
{
    // Pads with zeros to eleven digits before splitting. For example, 20123456789 gives "20 -
    // 12345678 - 9".
    const QString d = QString::number(cuit).rightJustified(11, QLatin1Char('0'));
    return d.left(2) + QStringLiteral(" - ") + d.mid(2, 8) + QStringLiteral(" - ") + d.mid(10);
}

QString cuitMostrada(const NumeroCaja& caja)
{
    // Pads with blanks on the right and cuts to eleven characters. So "2012" gives "20 - " plus
    // "12" and six blanks, then " - " and one blank.
    const QString d = caja.digitos.leftJustified(11, QLatin1Char(' '), true);
    return d.left(2) + QStringLiteral(" - ") + d.mid(2, 8) + QStringLiteral(" - ") + d.mid(10, 1);
}

QString inscripcionMostrada(qint64 inscripcion)
{
    // Pads with zeros to ten digits. For example, 9011234567 gives "901 - 123456 - 7".
    const QString d = QString::number(inscripcion).rightJustified(10, QLatin1Char('0'));
    return d.left(3) + QStringLiteral(" - ") + d.mid(3, 6) + QStringLiteral(" - ") + d.mid(9);
}

// A label padded so that the colons of a list align.
QString etiqueta(const QString& texto, int ancho)
{
    // Pads to ancho - 2 and then appends ": ", so shorter labels end at the same column. A label
    // longer than that is not cut and breaks the alignment.
    return texto.leftJustified(ancho - 2) + QStringLiteral(": ");
}

// "mm/yyyy-r" of a stored declaration's period yyyymm and rectification.
QString anticipo(qint64 periodo, qint64 rectificativa)
{
    // Expects a six-digit yyyymm. For example, 202403 with rectification 1 gives "03/2024-1".
    const QString p = QString::number(periodo);
    return p.mid(4, 2) + QLatin1Char('/') + p.left(4) + QLatin1Char('-') + QString::number(rectificativa);
}

// A tab of -1 leaves the window on its current tab, because the window only switches for tab >= 0.
Falla enRegistro(int tab, const QString& mensaje, Falla::Control control = Falla::Ninguno, int indice = 0)
{
    return fallaEn(Falla::Registro, tab, mensaje, control, indice);
}

// A failure of the activity check: its tab, a beep, the box when it has a text, the row made
// current.
Falla enActividad(const QString& mensaje, int fila)
{
    // A row of -1 names no row, and the window then leaves the grid's current row alone.
    Falla f = enRegistro(kTabActividades, mensaje);
    f.grilla = Falla::Actividades;
    f.fila = fila;
    return f;
}

Falla enJurisdiccion(const QString& mensaje, int fila, Falla::Control control)
{
    Falla f = enRegistro(kTabJurisdicciones, mensaje, control);
    f.grilla = Falla::Jurisdicciones;
    f.fila = fila;
    return f;
}

// A No to a check's question: the chain stops, with nothing more shown than `f` says.
Falla negada()
{
    // The failure has no message, no beep, no tab and no control. The caller adds a control or row
    // when focus should move.
    Falla f;
    f.falla = true;
    f.beep = false;
    return f;
}

// The seat's code (the fiscal address's province; 900 for none).
qint64 sede(const Legajo& l)
{
    return l.domicilios[0].provincia > 0 ? l.domicilios[0].provincia : 900;
}

// The jurisdiction grid's row r is marked (a row outside the grid is not).
bool marcada(const Legajo& l, int r)
{
    // Grid rows are 1-based. A row of -1 or beyond the list counts as not marked, so a missing
    // seat row is refused.
    return r >= 1 && r <= l.jurisdicciones.size() && l.jurisdicciones[r - 1].marcada();
}

}  // namespace

// Compares by month only, as year * 100 + month. So 15/03/2024 and 01/03/2024 are both 202403: "="
// is true and "<" is false. An invalid date or an unknown operator gives false.
bool Compara_Periodo(const QDate& fecha1, const QDate& fecha2, const QString& operador)
{
    if (!fecha1.isValid() || !fecha2.isValid()) return false;
    const qint64 a = qint64(fecha1.year()) * 100 + fecha1.month();
    const qint64 b = qint64(fecha2.year()) * 100 + fecha2.month();
    if (operador == QStringLiteral("<")) return a < b;
    if (operador == QStringLiteral("<=")) return a <= b;
    if (operador == QStringLiteral(">=")) return a >= b;
    if (operador == QStringLiteral(">")) return a > b;
    if (operador == QStringLiteral("=")) return a == b;
    return false;
}

Falla Validar_NuevaCuit(db::Database& d, const Legajo& l)
{
    // A blank new CUIT means no change and passes.
    if (l.nuevaCuit.enBlanco()) return {};
    if (!Valida_Cuit(l.nuevaCuit.digitos))
        return enRegistro(kTabContribuyente, QStringLiteral("Ingrese un Nº de CUIT correcto !"), Falla::NuevaCuit);
    // Tab -1 keeps the current tab when the new CUIT already names another taxpayer.
    if (const auto titular = titularDeCuit(d, l.nuevaCuit.valor()))
        return enRegistro(-1,
                          QStringLiteral("La nueva CUIT que ha ingresado pertenece al Contribuyente: ") +
                              QLatin1Char('\n') + QStringLiteral("' ") + *titular + QStringLiteral(" '"),
                          Falla::NuevaCuit);
    return {};
}

Falla Validar_Contribuyente(db::Database& d, const Legajo& l, const Confirmar& confirmar)
{
    auto falla = [](const QString& texto, Falla::Control control, int indice = 0) {
        return enRegistro(kTabContribuyente, texto, control, indice);
    };
    const QString sedeTexto = QStringLiteral("El Nº de Inscripción no corresponde a la Jurisdicción Sede");
    const QString& raw = l.inscripcion.digitos;
    // A leading value of 22 skips the format check, the seat check and the search for other
    // holders.
    const double numero = leadingNumber(raw);
    // Compares the first three digits with the seat code. For example, "901…" passes when the
    // fiscal province is 901, and the seat is 900 when no province is chosen.
    const bool deSede = qint64(leadingNumber(raw.left(3))) == sede(l);

    // Only motives E and H check the inscription number.
    if (l.motivo == Motivo::E || l.motivo == Motivo::H) {
        if (numero != 22 && Valida_NroInscripcion(raw) != 0)
            return falla(numero == 0 ? QStringLiteral("Ingrese el Nº de Inscripción")
                                     : QStringLiteral("Ingrese un Nº de Inscripción correcto"),
                         Falla::NumInsc);
        if (numero != 0 && numero != 22 && !deSede) return falla(sedeTexto, Falla::NumInsc);
        // Asks only when the typed number differs from the loaded one, compared as trimmed text
        // against the loaded number written out.
        if (raw.trimmed() != QString::number(l.inscripcionCargada)) {
            const QString cuit = l.nuevaCuit.enBlanco() ? cuitMostrada(l.cuit) : cuitMostrada(l.nuevaCuit);
            const QString pregunta =
                etiqueta(QStringLiteral("Apellido y Nombres o Razón Social"), 35) + l.razonSocial.trimmed() +
                QLatin1Char('\n') + etiqueta(QStringLiteral("Nº de CUIT"), 35) + cuit + QLatin1Char('\n') +
                etiqueta(QStringLiteral("Nº de Inscripción"), 35) + l.inscripcion.inscripcionMostrada() +
                QStringLiteral("\n\n¿Son correctos los datos de este Contribuyente?");
            if (!confirmar(Pregunta{pregunta, true})) {
                Falla f = negada();
                f.control = Falla::NumInsc;
                return f;
            }
        }
        if (numero != 22) {
            // Passes the taxpayer's own CUIT along with the number. Any holder returned refuses
            // the number and lists each holder's name, CUIT and inscription.
            const QList<TitularInscripcion> titulares = titularesDeInscripcion(d, qint64(numero), l.cuit);
            if (!titulares.isEmpty()) {
                QString texto = QStringLiteral("Nº de Inscripción existente :\n\n");
                for (const TitularInscripcion& t : titulares)
                    texto += etiqueta(QStringLiteral("Apellido y Nombres o Razón Social"), 37) + t.razonSocial +
                             QLatin1Char('\n') + etiqueta(QStringLiteral("Nº de CUIT"), 37) + cuitMostrada(t.cuit) +
                             QLatin1Char('\n') + etiqueta(QStringLiteral("Nº de Inscripción"), 37) +
                             inscripcionMostrada(t.inscripcion) + QStringLiteral("\n\n");
                texto += QStringLiteral("No puede ingresar este Nº de Inscripción");
                Falla f = falla(texto, Falla::NumInsc);
                f.tabTrasMensaje = true;
                return f;
            }
        }
    }
    if (l.razonSocial.trimmed().isEmpty())
        return falla(QStringLiteral("Ingrese el Apellido y Nombres o Razón Social"), Falla::RazonSocial);

    // Checks the fiscal address first and then the principal one. The index goes into the failure
    // so focus lands on that row of boxes.
    for (int i = 0; i < 2; ++i) {
        const Domicilio& x = l.domicilios[size_t(i)];
        if (x.calle.trimmed().isEmpty())
            return falla(QStringLiteral("Ingrese la Calle del Domicilio ") +
                             (i == 0 ? QStringLiteral("Fiscal en la Jurisdicción Sede")
                                     : QStringLiteral("Principal de Actividades")),
                         Falla::Calle, i);
        if (x.cdp.trimmed().isEmpty()) return falla(QStringLiteral("Ingrese el Código Postal"), Falla::Cdp, i);
        if (x.localidad.trimmed().isEmpty()) return falla(QStringLiteral("Ingrese la Localidad"), Falla::Localidad, i);
        if (x.provincia == 0) return falla(QStringLiteral("Ingrese la Provincia"), Falla::Provincia, i);
        // The postal code's format is checked only after a province is chosen, because the check
        // depends on the province.
        if (!core::validaCdp(x.cdp, x.provincia))
            return falla(QStringLiteral("Ingrese el Código Postal Correcto (Ej1: C9999ABC o Ej2: 9999)") + QLatin1Char('\r') +
                             QStringLiteral("Verifique que corresponda a la provincia seleccionada."),
                         Falla::Cdp, i);
    }
    return {};
}

Falla Validar_NatJur(const Legajo& l, const QDate& hoy)
{
    auto falla = [](const QString& texto, Falla::Control control) {
        return enRegistro(kTabContribuyente, texto, control);
    };
    if (l.naturaleza == 0) return falla(QStringLiteral("Seleccione la Naturaleza Jurídica"), Falla::NatJur);
    if (exigeDatosIgj(l.naturaleza)) {
        if (l.igjNumero.trimmed().isEmpty()) return falla(QStringLiteral("Ingrese el Nº de Inscripción en IGJ"), Falla::IgjNumero);
        if (!l.igjFecha.valida()) return falla(QStringLiteral("Ingrese la Fecha de Inscripción en IGJ"), Falla::IgjFecha);
        if (l.igjFecha.fecha() > hoy)
            return falla(QStringLiteral("La Fecha de Inscripción debe ser anterior a la fecha actual"), Falla::IgjFecha);
        // leadingNumber gives 0 for an empty or non-numeric duration, so either one is refused.
        if (leadingNumber(l.duracion) == 0) return falla(QStringLiteral("Ingrese la duración en años"), Falla::Duracion);
    }
    // Day and month of the closing must exist in a common year (29/02 is refused); the refused
    // date is cleared.
    if (!l.cierre.valido()) {
        Falla f = falla(QStringLiteral("Ingrese la Fecha de Cierre del Ejercicio"), Falla::Cierre);
        f.vaciarControl = true;
        return f;
    }
    return {};
}

Falla Validar_Actividades(db::Database& d, const Legajo& l, const QDate& hoy, const Confirmar& confirmar)
{
    const QList<ActividadLegajo>& filas = l.actividades;
    // The first row must carry an article; a row of -1 makes no row current.
    if (filas.isEmpty() || filas[0].articulo == 0) return enActividad(QStringLiteral("Ingrese la Actividad Principal"), -1);

    for (int k = 0; k < filas.size(); ++k) {
        const ActividadLegajo& a = filas[k];
        // Failures name 1-based grid rows, so list entry k is row k + 1.
        const int i = k + 1;
        if (a.alta.isValid() && a.alta > hoy)
            return enActividad(QStringLiteral("La Fecha de Alta debe ser igual o anterior a la actual"), i);
        // The end-date checks run only when both dates are valid.
        if (a.alta.isValid() && a.baja.isValid()) {
            if (a.baja > hoy) return enActividad(QStringLiteral("La Fecha de Baja debe ser igual o anterior a la actual"), i);
            if (a.alta > a.baja) {
                // The refused date is emptied under E (the start) and F (the end); under any other
                // motive the row is refused without a message.
                Falla f = enActividad(QString(), i);
                if (l.motivo == Motivo::E) {
                    f.mensaje = QStringLiteral("La Fecha de Alta no puede ser mayor a la Fecha de Cese");
                    f.columnaVaciada = 5;
                } else if (l.motivo == Motivo::F) {
                    f.mensaje = QStringLiteral("La Fecha de Baja no puede ser anterior a la Fecha de Alta");
                    f.columnaVaciada = 6;
                }
                return f;
            }
            if (a.alta == a.baja) {
                // Removing an activity that a stored declaration uses asks first.
                const auto dec = declaracionDeActividad(d, l.cuit, a.codigo, a.articulo, a.tratamiento);
                if (dec &&
                    !confirmar(Pregunta{QStringLiteral("Usted eliminará una actividad que fue declarada en el Anticipo : ") +
                                            anticipo(dec->periodo, dec->rectificativa) +
                                            QStringLiteral(" en la jurisdicción : ") + QString::number(dec->jurisdiccion) +
                                            QLatin1Char('\r') + QStringLiteral("¿ Desea continuar ?"),
                                        true}))
                    return negada();
            }
        } else if (l.motivo == Motivo::D && (!a.alta.isValid() || !Valida_Fecha(Texto_Fecha(a.alta)))) {
            return enActividad(QStringLiteral("Ingrese la Fecha de Alta de Actividad"), i);
        }
    }

    // At most ten activities alive in the period of any start, the ceased ones stored included.
    for (const ActividadLegajo& j : filas) {
        // A row without a start date has no period to count.
        if (!j.alta.isValid()) continue;
        int n = 0;
        for (const ActividadLegajo& k : filas) {
            // The count includes row j itself. Row k counts when it started in or before j's month
            // and is either still open or ended in or after that month. For example, with j
            // starting 03/2024, a row running 01/2024 to 02/2024 does not count.
            const bool iniciada = Compara_Periodo(j.alta, k.alta, QStringLiteral(">="));
            if ((!k.baja.isValid() && iniciada) || (Compara_Periodo(j.alta, k.baja, QStringLiteral("<=")) && iniciada)) ++n;
        }
        // Adds the stored activities ceased since j's year and month, so the cap is eleven or more
        // in all.
        const int b = actividadesCesadasDesde(d, l.cuit, j.alta.year(), j.alta.month());
        if (n + b > 10) return enActividad(QStringLiteral("No puede tener más de diez Actividades en un período"), -1);
    }
    return {};
}

Falla Validar_Jurisdicciones(db::Database& d, const Legajo& l, const Confirmar& confirmar)
{
    // Maps province codes to grid rows. The principal address also falls back to 900 when no
    // province is chosen.
    const int filaSede = filaJurisdiccion(sede(l));
    const int filaPrincipal =
        filaJurisdiccion(l.domicilios[1].provincia > 0 ? l.domicilios[1].provincia : qint64(900));

    if (!marcada(l, filaSede))
        return enJurisdiccion(QStringLiteral("Debe seleccionar la Jurisdicción Sede"), -1, Falla::JurDomicilio);

    const bool unipersonal = l.naturaleza == 110;
    const QString& nacimiento = l.representantes.titular.fechaNac;
    int vivas = 0;
    // Checks at most 24 rows.
    for (int c = 1; c <= 24 && c <= l.jurisdicciones.size(); ++c) {
        const JurisdiccionLegajo& j = l.jurisdicciones[c - 1];
        const bool conDomicilio = !j.domicilio.trimmed().isEmpty();
        const bool conInicio = j.inicio.isValid();
        // Address and start date must be both filled or both empty, and a marked row needs both.
        if (conDomicilio != conInicio || (j.marcada() && !conDomicilio && !conInicio))
            return enJurisdiccion(QStringLiteral("Complete todos los datos de las Jurisdicciones"), c,
                                  Falla::JurDomicilioOFecha);
        if (conInicio && j.cese.isValid()) {
            // Under motives other than D and F the message is empty, so the window shows no box
            // and only sets the tab and row.
            if (j.inicio > j.cese)
                return enJurisdiccion(
                    l.motivo == Motivo::D   ? QStringLiteral("La Fecha de Inicio no puede ser posterior a la Fecha de Cese")
                    : l.motivo == Motivo::F ? QStringLiteral("La Fecha de Cese no puede ser anterior a la Fecha de Inicio")
                                            : QString(),
                    c, Falla::Ninguno);
            if (j.inicio == j.cese) {
                // Removing a jurisdiction that a stored declaration uses asks first.
                const auto dec = declaracionDeJurisdiccion(d, l.cuit, jurisdiccionDeFila(c));
                if (dec &&
                    !confirmar(Pregunta{QStringLiteral("Usted eliminará una jurisdicción que fue declarada en el Anticipo : ") +
                                            anticipo(dec->periodo, dec->rectificativa) + QLatin1Char('\r') +
                                            QStringLiteral("¿ Desea continuar ?"),
                                        false})) {
                    Falla f = negada();
                    f.grilla = Falla::Jurisdicciones;
                    f.fila = c;
                    return f;
                }
            }
        }
        // Applies only to a one-person company (nature 110) whose owner has a valid digit birth
        // date, and a start on the birth date itself is refused.
        if (conInicio && unipersonal && Valida_FechaDigitos(nacimiento) && j.inicio <= Fecha_DeDigitos(nacimiento)) {
            const QString texto =
                QStringLiteral("La Fecha de Inicio de la Jurisdicción debe ser posterior a la Fecha de Nacimiento");
            // Under A, B and D the grid's date is blamed. Other motives show the jurisdiction tab
            // but point focus at the owner's birth date.
            if (l.motivo == Motivo::A || l.motivo == Motivo::B || l.motivo == Motivo::D)
                return enJurisdiccion(texto, c, Falla::JurFecha);
            // Mended in the representatives window, on the owner's tab.
            return enRegistro(kTabJurisdicciones, texto, Falla::TitNacimiento);
        }
        // A live jurisdiction is a marked row with no cessation date.
        if (j.marcada() && !j.cese.isValid()) ++vivas;
    }

    if (!marcada(l, filaPrincipal))
        return enJurisdiccion(
            QStringLiteral("Debe tener Actividad en la Jurisdicción donde declara el Domicilio Principal de Actividades"), -1,
            Falla::JurDomicilio);
    // Exactly one live row is refused. Zero live rows is not refused here.
    if (vivas == 1)
        return enJurisdiccion(QStringLiteral("Por lo menos deben haber dos Jurisdicciones declaradas"), -1,
                              Falla::GrillaJurisdicciones);

    // The local block passes when all three boxes are empty. Once any one is filled, all three are
    // required, checked in this order.
    if (l.jurLocal == 0 && l.fechaLocal.enBlanco() && l.ingBrutosLocal.trimmed().isEmpty()) return {};
    if (l.jurLocal == 0) return enJurisdiccion(QStringLiteral("Seleccione una Jurisdicción"), -1, Falla::JurLocal);
    if (l.ingBrutosLocal.trimmed().isEmpty())
        return enJurisdiccion(QStringLiteral("Ingrese el Nº de Inscripción en Ingresos Brutos Local"), -1,
                              Falla::IngBrutosLocal);
    if (!l.fechaLocal.valida())
        return enJurisdiccion(QStringLiteral("Ingrese la Fecha de Alta de Contribuyente Local"), -1, Falla::FechaLocal);
    return {};
}

Falla Validar_Representantes(const Legajo& l, const QDate& hoy)
{
    // Hands the annex module the register facts it needs, including the start date of every
    // activity row, invalid ones included.
    anexos::RegistroRepresentantes r;
    r.naturaleza = l.naturaleza;
    r.cuit = l.cuit;
    r.hoy = hoy;
    for (const ActividadLegajo& x : l.actividades) r.altas << x.alta;
    return anexos::Validar_Representantes(l.representantes, r);
}

Falla Validar_Anexo(const Legajo& l)
{
    anexos::RegistroAnexo a;
    a.motivo = l.motivo;
    a.transferencia = l.transferencia;
    a.cese = l.cese;
    a.cuit = l.cuit;
    for (const ActividadLegajo& x : l.actividades) a.bajas << x.baja;
    return anexos::Validar_Anexo(l.anexo, a);
}

Falla Validar_Legajo(db::Database& d, const Legajo& l, const QDate& hoy, const Confirmar& confirmar)
{
    // Runs the checks in this order and stops at the first failure, so a later check's questions
    // are asked only after every earlier check passes. The legal nature, though on the first tab,
    // is checked after both grids.
    Falla f = Validar_NuevaCuit(d, l);
    if (f.ok()) f = Validar_Contribuyente(d, l, confirmar);
    if (f.ok()) f = Validar_Actividades(d, l, hoy, confirmar);
    if (f.ok()) f = Validar_Jurisdicciones(d, l, confirmar);
    if (f.ok()) f = Validar_NatJur(l, hoy);
    if (f.ok()) f = Validar_Representantes(l, hoy);
    if (f.ok()) f = Validar_Anexo(l);
    return f;
}

// Checks a total cessation on date fecha. The seat needs an end date, and each started
// jurisdiction must have ended on or before fecha and have started before it. For example, with
// fecha 30/06/2024, a start on 01/07/2024 is refused.
Falla Validar_CeseTotal(const Legajo& l, const QDate& fecha)
{
    auto rechazo = [](const QString& texto) {
        return enRegistro(kTabJurisdicciones, texto, Falla::JurFecha);
    };
    // Gives null when the seat is not in the list, and that case is refused like a missing end
    // date.
    const JurisdiccionLegajo* deSede = jurisdiccion(l, sede(l));
    if (!deSede || !deSede->cese.isValid()) return rechazo(QStringLiteral("Debe ingresar la Fecha de Baja en la Jurisdicción Sede"));
    for (const JurisdiccionLegajo& j : l.jurisdicciones) {
        if (!j.inicio.isValid()) continue;
        if (j.cese.isValid() && j.cese > fecha)
            return rechazo(QStringLiteral("La Fecha de Cese no puede ser anterior a la Fecha de Cese de una Jurisdicción"));
        if (j.inicio >= fecha)
            return rechazo(QStringLiteral("La Fecha de Cese no puede ser anterior o igual a la Fecha de Inicio de una Jurisdicción"));
    }
    // The counterpart of a transfer or merger, or the companies of a split.
    return Validar_Anexo(l);
}

}  // namespace padron
