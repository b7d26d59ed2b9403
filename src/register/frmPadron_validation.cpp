// The register window's checks before a save: the chain Validacion and its checks of the
// taxpayer (inscription number, name, addresses), the activities, the jurisdictions with the local
// taxpayer, and the legal form. A failing check shows its tab, beeps, shows its message (one per
// press of the save button), moves the focus to the field and answers false.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "base/cdp.h"
#include "base/dates.h"
#include "core/session.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "register/model/consultas.h"
#include "register/model/persistence.h"

#include <QGroupBox>

namespace {

// The jurisdiction code chosen in a province list; 900 when none is chosen.
qint64 codigoProvincia(const ui::ComboBox* provincia)
{
    const int p = provincia->listIndex();
    return p < 0 ? 900 : provincia->itemData(p);
}

// "## - ######## - #" and "### - ###### - #".
QString cuitMostrada(qint64 cuit)
{
    const QString d = QString::number(cuit).rightJustified(11, QLatin1Char('0'));
    return d.left(2) + QStringLiteral(" - ") + d.mid(2, 8) + QStringLiteral(" - ") + d.mid(10);
}

QString inscripcionMostrada(qint64 inscripcion)
{
    const QString d = QString::number(inscripcion).rightJustified(10, QLatin1Char('0'));
    return d.left(3) + QStringLiteral(" - ") + d.mid(3, 6) + QStringLiteral(" - ") + d.mid(9);
}

// A refused check of the first page: that page is shown, the message given and the box focused.
bool rechazoEnPrimeraPagina(ui::TabStrip* paginas, const QString& texto, QWidget* foco)
{
    paginas->setTab(0);
    ui::beep();
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
    ui::setFocusIfUsable(foco);
    return false;
}

// A label padded so that the colons of a list align.
QString etiqueta(const QString& texto, int ancho)
{
    return texto.leftJustified(ancho - 2) + QStringLiteral(": ");
}

// "Anticipo : mm/yyyy-r" of a stored declaration's period yyyymm and rectification.
QString anticipo(qint64 periodo, qint64 rectificativa)
{
    const QString p = QString::number(periodo);
    return p.mid(4, 2) + QLatin1Char('/') + p.left(4) + QLatin1Char('-') + QString::number(rectificativa);
}

bool esFecha(const QString& texto)
{
    return texto.size() == 10;
}

}  // namespace

bool frmPadron::Compara_Periodo(const QString& fecha1, const QString& fecha2, const QString& operador)
{
    if (fecha1.size() != 10 || fecha2.size() != 10) return false;
    auto periodo = [](const QString& f) {
        return qint64(leadingNumber(f.mid(6, 4))) * 100 + qint64(leadingNumber(f.mid(3, 2)));
    };
    const qint64 a = periodo(fecha1), b = periodo(fecha2);
    if (operador == QStringLiteral("<")) return a < b;
    if (operador == QStringLiteral("<=")) return a <= b;
    if (operador == QStringLiteral(">=")) return a >= b;
    if (operador == QStringLiteral(">")) return a > b;
    if (operador == QStringLiteral("=")) return a == b;
    return false;
}

bool frmPadron::Validacion()
{
    try {
        if (!Valida_NuevaCuit()) return false;
        if (!Valida_Contribuyente()) return false;
        if (!Valida_Actividades()) return false;
        if (!Valida_Jurisdiccion()) return false;
        if (!Valida_NatJur()) return false;
        // The representatives the legal form requires, then the annex data the motive requires.
        if (!Representantes()->Validacion()) return false;
        return AnexoPadron()->Validacion();
    } catch (const db::Exception&) {
        // A check's query failed: the save is refused and the window stays in edit mode.
        Mostrar_Error();
        return false;
    }
}

// ---- Taxpayer --------------------------------------------------------------------------------------

bool frmPadron::Valida_Contribuyente()
{
    auto falla = [this](const QString& texto, QWidget* foco) { return rechazoEnPrimeraPagina(SSTab1, texto, foco); };
    const QString sedeTexto = QStringLiteral("El Nº de Inscripción no corresponde a la Jurisdicción Sede");
    const int m = motivo();
    const QString raw = mskNumInsc->rawText();
    const double numero = leadingNumber(raw);
    const qint64 sede = codigoProvincia(cmbCProv[0]);
    const bool deSede = qint64(leadingNumber(raw.left(3))) == sede;

    if (m == MotivoE || m == MotivoH) {
        if (numero != 22 && Valida_NroInscripcion(raw) != 0)
            return falla(numero == 0 ? QStringLiteral("Ingrese el Nº de Inscripción")
                                     : QStringLiteral("Ingrese un Nº de Inscripción correcto"),
                         mskNumInsc);
        if (numero != 0 && numero != 22 && !deSede) return falla(sedeTexto, mskNumInsc);
        if (raw.trimmed() != mskNumInsc->tag().trimmed()) {
            ui::beep();
            const QString cuit = mskNuevaCuit->rawText().trimmed().isEmpty() ? mskCuit->formattedText()
                                                                               : mskNuevaCuit->formattedText();
            const QString pregunta =
                etiqueta(QStringLiteral("Apellido y Nombres o Razón Social"), 35) + mskCRSoc->rawText().trimmed() +
                QLatin1Char('\n') + etiqueta(QStringLiteral("Nº de CUIT"), 35) + cuit + QLatin1Char('\n') +
                etiqueta(QStringLiteral("Nº de Inscripción"), 35) + mskNumInsc->formattedText() +
                QStringLiteral("\n\n¿Son correctos los datos de este Contribuyente?");
            if (ui::msgBox(pregunta, ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes) {
                ui::setFocusIfUsable(mskNumInsc);
                return false;
            }
        }
        if (numero != 22) {
            const QList<padron::TitularInscripcion> titulares = padron::titularesDeInscripcion(
                Base(), qint64(numero), qint64(leadingNumber(mskCuit->rawText())));
            if (!titulares.isEmpty()) {
                QString texto = QStringLiteral("Nº de Inscripción existente :\n\n");
                for (const padron::TitularInscripcion& t : titulares)
                    texto += etiqueta(QStringLiteral("Apellido y Nombres o Razón Social"), 37) + t.razonSocial +
                             QLatin1Char('\n') + etiqueta(QStringLiteral("Nº de CUIT"), 37) + cuitMostrada(t.cuit) +
                             QLatin1Char('\n') + etiqueta(QStringLiteral("Nº de Inscripción"), 37) +
                             inscripcionMostrada(t.inscripcion) + QStringLiteral("\n\n");
                texto += QStringLiteral("No puede ingresar este Nº de Inscripción");
                ui::beep();
                ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
                SSTab1->setTab(0);
                ui::setFocusIfUsable(mskNumInsc);
                return false;
            }
        }
    }
    // The frame's own flag: the tab strip may be showing another tab.
    if (fraInsc->isEnabledTo(fraCont) && numero != 0 && numero != 22 && !deSede) return falla(sedeTexto, mskNumInsc);
    if (mskCRSoc->rawText().trimmed().isEmpty())
        return falla(QStringLiteral("Ingrese el Apellido y Nombres o Razón Social"), mskCRSoc);

    for (int i = 0; i < 2; ++i) {
        const size_t k = size_t(i);
        if (mskCCalle[k]->rawText().trimmed().isEmpty())
            return falla(QStringLiteral("Ingrese la Calle del Domicilio ") +
                             (i == 0 ? QStringLiteral("Fiscal en la Jurisdicción Sede")
                                     : QStringLiteral("Principal de Actividades")),
                         mskCCalle[k]);
        if (mskCCdp[k]->rawText().trimmed().isEmpty()) return falla(QStringLiteral("Ingrese el Código Postal"), mskCCdp[k]);
        if (mskCLocalidad[k]->rawText().trimmed().isEmpty())
            return falla(QStringLiteral("Ingrese la Localidad"), mskCLocalidad[k]);
        if (cmbCProv[k]->listIndex() < 0 || cmbCProv[k]->text().trimmed().isEmpty())
            return falla(QStringLiteral("Ingrese la Provincia"), cmbCProv[k]);
        if (!Valida_Cdp(mskCCdp[k]->rawText(), i))
            return falla(QStringLiteral("Ingrese el Código Postal Correcto (Ej1: C9999ABC o Ej2: 9999)") +
                             QLatin1Char('\r') + QStringLiteral("Verifique que corresponda a la provincia seleccionada."),
                         mskCCdp[k]);
    }
    return true;
}

// ---- Legal form ------------------------------------------------------------------------------------

bool frmPadron::Valida_NatJur()
{
    auto falla = [this](const QString& texto, QWidget* foco) { return rechazoEnPrimeraPagina(SSTab1, texto, foco); };
    const int i = cmbNatJur->listIndex();
    if (i < 0) return falla(QStringLiteral("Seleccione la Naturaleza Jurídica"), cmbNatJur);
    if (padron::exigeDatosIgj(cmbNatJur->itemData(i))) {
        if (mskC6NumInsc->rawText().trimmed().isEmpty())
            return falla(QStringLiteral("Ingrese el Nº de Inscripción en IGJ"), mskC6NumInsc);
        const QString fecha = mskC6FecIns->rawText();
        if (fecha.trimmed().isEmpty() || !Valida_FechaDigitos(fecha))
            return falla(QStringLiteral("Ingrese la Fecha de Inscripción en IGJ"), mskC6FecIns);
        if (Fecha_DeDigitos(fecha) > QDate::currentDate())
            return falla(QStringLiteral("La Fecha de Inscripción debe ser anterior a la fecha actual"), mskC6FecIns);
        if (leadingNumber(mskC6Anio->rawText()) == 0) return falla(QStringLiteral("Ingrese la duración en años"), mskC6Anio);
    }
    // Day and month of the closing must exist in a common year (29/02 is refused).
    if (!Valida_FechaDigitos(mskC6FecCierre->rawText().trimmed() + QStringLiteral("1998"))) {
        falla(QStringLiteral("Ingrese la Fecha de Cierre del Ejercicio"), mskC6FecCierre);
        if (mskC6FecCierre->isEnabled()) mskC6FecCierre->clear();
        return false;
    }
    return true;
}

// ---- Activities ------------------------------------------------------------------------------------

bool frmPadron::Valida_Actividades()
{
    auto falla = [this](const QString& texto, int fila) {
        SSTab1->setTab(1);
        ui::beep();
        if (!texto.isEmpty()) ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
        if (fila > 0) grdRubro7->setRow(fila);
        return false;
    };
    const int m = motivo();
    const qint64 cuit = qint64(leadingNumber(mskCuit->rawText()));
    const QDate hoy = QDate::currentDate();
    const int ultima = grdRubro7->rows() - 1;
    auto celda = [this](int r, int c) { return grdRubro7->textMatrix(r, c); };

    if (ultima < 1 || celda(1, 0).trimmed().isEmpty()) return falla(QStringLiteral("Ingrese la Actividad Principal"), 0);

    for (int i = 1; i <= ultima; ++i) {
        const QString alta = celda(i, 5).trimmed();
        const QString baja = celda(i, 6).trimmed();
        if (!alta.isEmpty() && Fecha_DeTexto(alta) > hoy)
            return falla(QStringLiteral("La Fecha de Alta debe ser igual o anterior a la actual"), i);
        if (!alta.isEmpty() && !baja.isEmpty()) {
            if (Fecha_DeTexto(baja) > hoy)
                return falla(QStringLiteral("La Fecha de Baja debe ser igual o anterior a la actual"), i);
            if (Fecha_DeTexto(alta) > Fecha_DeTexto(baja)) {
                if (m == MotivoE) {
                    grdRubro7->setTextMatrix(i, 5, QString());
                    return falla(QStringLiteral("La Fecha de Alta no puede ser mayor a la Fecha de Cese"), i);
                }
                if (m == MotivoF) {
                    grdRubro7->setTextMatrix(i, 6, QString());
                    return falla(QStringLiteral("La Fecha de Baja no puede ser anterior a la Fecha de Alta"), i);
                }
                return falla(QString(), i);
            }
            if (alta == baja) {
                // Removing an activity that a stored declaration uses asks first.
                const QString codigo = celda(i, 1);
                const auto d = padron::declaracionDeActividad(Base(), cuit, qint64(leadingNumber(codigo.left(6))),
                                                              qint64(leadingNumber(celda(i, 0))),
                                                              qint64(leadingNumber(codigo.mid(7, 1))));
                if (d) {
                    ui::beep();
                    if (ui::msgBox(QStringLiteral("Usted eliminará una actividad que fue declarada en el Anticipo : ") +
                                       anticipo(d->periodo, d->rectificativa) +
                                       QStringLiteral(" en la jurisdicción : ") + QString::number(d->jurisdiccion) +
                                       QLatin1Char('\r') + QStringLiteral("¿ Desea continuar ?"),
                                   ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes)
                        return false;
                }
            }
        } else if (m == MotivoD && (alta.isEmpty() || !Valida_Fecha(celda(i, 5)))) {
            return falla(QStringLiteral("Ingrese la Fecha de Alta de Actividad"), i);
        }
    }

    // At most ten activities alive in the period of any start, the ceased ones stored included.
    for (int j = 1; j <= ultima; ++j) {
        const QString alta = celda(j, 5);
        // A row without a full start date has no period to count.
        if (!esFecha(alta)) continue;
        int n = 0;
        for (int k = 1; k <= ultima; ++k) {
            const QString altaK = celda(k, 5), bajaK = celda(k, 6);
            const bool iniciada = Compara_Periodo(alta, altaK, QStringLiteral(">="));
            if ((bajaK.trimmed().isEmpty() && iniciada) || (Compara_Periodo(alta, bajaK, QStringLiteral("<=")) && iniciada))
                ++n;
        }
        const int b = padron::actividadesCesadasDesde(Base(), cuit, int(leadingNumber(alta.mid(6, 4))),
                                                      int(leadingNumber(alta.mid(3, 2))));
        if (n + b > 10) return falla(QStringLiteral("No puede tener más de diez Actividades en un período"), 0);
    }
    return true;
}

// ---- Jurisdictions and local taxpayer ---------------------------------------------------------------

bool frmPadron::Valida_Jurisdiccion()
{
    auto falla = [this](const QString& texto, int fila, QWidget* foco) {
        SSTab1->setTab(2);
        ui::beep();
        if (!texto.isEmpty()) ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
        if (fila > 0) grdRubro8->setRow(fila);
        if (foco) ui::setFocusIfUsable(foco);
        return false;
    };
    auto celda = [this](int r, int c) { return r >= 1 && r < grdRubro8->rows() ? grdRubro8->textMatrix(r, c) : QString(); };
    const int m = motivo();
    const qint64 cuit = qint64(leadingNumber(mskCuit->rawText()));
    const int sede = padron::filaJurisdiccion(codigoProvincia(cmbCProv[0]));
    const int principal = padron::filaJurisdiccion(codigoProvincia(cmbCProv[1]));

    if (celda(sede, 2).trimmed().isEmpty())
        return falla(QStringLiteral("Debe seleccionar la Jurisdicción Sede"), 0, mskJDomicilio);

    const int natJur = cmbNatJur->listIndex();
    const bool unipersonal = natJur >= 0 && cmbNatJur->itemData(natJur) == 110;
    const QString nacimiento = Representantes()->mskUFechaNac->rawText();
    int vivas = 0;
    for (int c = 1; c <= 24 && c < grdRubro8->rows(); ++c) {
        const bool marcada = !celda(c, 2).trimmed().isEmpty();
        const QString domicilio = celda(c, 3).trimmed();
        const QString inicio = celda(c, 4).trimmed();
        const QString cese = celda(c, 5).trimmed();
        if (domicilio.isEmpty() != inicio.isEmpty() || (marcada && domicilio.isEmpty() && inicio.isEmpty())) {
            SSTab1->setTab(2);
            ui::beep();
            ui::msgBox(QStringLiteral("Complete todos los datos de las Jurisdicciones"), ui::Buttons::Ok,
                       ui::Icon::Information);
            grdRubro8->setRow(c);
            if (mskJDomicilio->isEnabled()) ui::setFocusIfUsable(mskJDomicilio);
            else ui::setFocusIfUsable(mskJFecIni);
            return false;
        }
        if (!inicio.isEmpty() && !cese.isEmpty()) {
            if (Fecha_DeTexto(inicio) > Fecha_DeTexto(cese))
                return falla(m == MotivoD   ? QStringLiteral("La Fecha de Inicio no puede ser posterior a la Fecha de Cese")
                             : m == MotivoF ? QStringLiteral("La Fecha de Cese no puede ser anterior a la Fecha de Inicio")
                                            : QString(),
                             c, nullptr);
            if (inicio == cese) {
                // Removing a jurisdiction that a stored declaration uses asks first.
                const auto d = padron::declaracionDeJurisdiccion(Base(), cuit, padron::jurisdiccionDeFila(c));
                if (d && ui::msgBox(QStringLiteral("Usted eliminará una jurisdicción que fue declarada en el Anticipo : ") +
                                        anticipo(d->periodo, d->rectificativa) + QLatin1Char('\r') +
                                        QStringLiteral("¿ Desea continuar ?"),
                                    ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes) {
                    grdRubro8->setRow(c);
                    return false;
                }
            }
        }
        if (!inicio.isEmpty() && unipersonal && Valida_FechaDigitos(nacimiento) &&
            Fecha_DeTexto(inicio) <= Fecha_DeDigitos(nacimiento)) {
            const QString texto =
                QStringLiteral("La Fecha de Inicio de la Jurisdicción debe ser posterior a la Fecha de Nacimiento");
            if (m == MotivoA || m == MotivoB || m == MotivoD) return falla(texto, c, mskJFecIni);
            falla(texto, 0, nullptr);
            frmRepresentantes* r = Representantes();
            r->show();
            r->SSTab2->setTab(1);
            r->SSTab2_Click(0);
            ui::setFocusIfUsable(r->mskUFechaNac);
            return false;
        }
        if (marcada && cese.isEmpty()) ++vivas;
    }

    if (celda(principal, 2).trimmed().isEmpty())
        return falla(
            QStringLiteral("Debe tener Actividad en la Jurisdicción donde declara el Domicilio Principal de Actividades"), 0,
            mskJDomicilio);
    if (vivas == 1) return falla(QStringLiteral("Por lo menos deben haber dos Jurisdicciones declaradas"), 0, grdRubro8);

    const int local = cmbJJur->listIndex();
    if (local <= 0 && mskJFecLocal->rawText().trimmed().isEmpty() && mskJIngBrutos->rawText().trimmed().isEmpty())
        return true;
    if (local <= 0) return falla(QStringLiteral("Seleccione una Jurisdicción"), 0, cmbJJur);
    if (mskJIngBrutos->rawText().trimmed().isEmpty())
        return falla(QStringLiteral("Ingrese el Nº de Inscripción en Ingresos Brutos Local"), 0, mskJIngBrutos);
    if (!Valida_FechaDigitos(mskJFecLocal->rawText()))
        return falla(QStringLiteral("Ingrese la Fecha de Alta de Contribuyente Local"), 0, mskJFecLocal);
    return true;
}
