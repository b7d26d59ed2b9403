// The representatives' checks before the register saves: the responsibles (rubro 9), the
// individual owner (rubro 10), the undivided estate (rubro 12) and the members of a temporary
// union (rubro 11), each as far as the register's legal form requires it.

#include "annexes/frmRepresentantes.h"

#include "base/dates.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QDate>
#include <QGroupBox>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kTabResponsables = 0;
constexpr int kTabUnipersonales = 1;
constexpr int kTabUte = 2;

bool enBlanco(const ui::MaskedEdit* m)
{
    return m->rawText().trimmed().isEmpty();
}

// A document number box read as a whole number, its thousands points left out ("" and "000"
// read 0).
qint64 numeroDocumento(const QString& texto)
{
    return qint64(std::llround(leadingNumber(Reemplazar(texto, QStringLiteral("."), QString()))));
}

void mensaje(const QString& texto)
{
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
}

}  // namespace

bool frmRepresentantes::fallar(int tab, const QString& texto, QWidget* foco)
{
    Mostrar();
    SSTab2->setTab(tab);
    SSTab2_Click();
    ui::beep();
    mensaje(texto);
    if (foco) ui::setFocusIfUsable(foco);
    return false;
}

bool frmRepresentantes::Validacion()
{
    return Valida_Responsables() && Valida_Unipersonal() && Valida_Indivisas() && Valida_Ute();
}

bool frmRepresentantes::Valida_Responsables()
{
    const qint64 naturaleza = registro_.codigoNaturaleza();
    if (naturaleza == 510 && enBlanco(mskRNombre[0])) {
        // The message comes before the window is shown.
        SSTab2->setTab(kTabResponsables);
        SSTab2_Click();
        ui::beep();
        mensaje(QStringLiteral("Debe cargar al menos un Responsable."));
        Mostrar();
        ui::setFocusIfUsable(mskRNombre[0]);
        return false;
    }
    if (naturaleza == 0 || naturaleza == 110) return true;

    for (int i = 0; i < 3; ++i) {
        if (!optRes[i]->isChecked()) continue;
        if (enBlanco(mskRNombre[i]))
            return fallar(kTabResponsables, QStringLiteral("Ingrese el Nombre del Responsable !"), mskRNombre[i]);
        if (enBlanco(mskRDomicilio[i]))
            return fallar(kTabResponsables, QStringLiteral("Ingrese el Domicilio !"), mskRDomicilio[i]);
        if (numeroDocumento(mskRNdoc[i]->rawText()) == 0)
            return fallar(kTabResponsables, QStringLiteral("Ingrese el Número de Documento !"), mskRNdoc[i]);
        if (enBlanco(mskRCargo[i]))
            return fallar(kTabResponsables, QStringLiteral("Ingrese el Cargo !"), mskRCargo[i]);
        if (enBlanco(mskRCaracter[i]))
            return fallar(kTabResponsables, QStringLiteral("Ingrese el Carácter !"), mskRCaracter[i]);
    }
    // A de-facto company declares at least two members.
    if (naturaleza == 290 && !optRes[1]->isChecked() && !optRes[2]->isChecked()) {
        fallar(kTabResponsables, QStringLiteral("Debe ingresar por lo menos dos Responsables."), nullptr);
        optRes[1]->setChecked(true);
        ui::setFocusIfUsable(mskRNombre[1]);
        return false;
    }
    return true;
}

bool frmRepresentantes::Valida_Unipersonal()
{
    if (registro_.codigoNaturaleza() != 110) return true;

    if (enBlanco(mskUNombre)) return fallar(kTabUnipersonales, QStringLiteral("Ingrese el Nombre !"), mskUNombre);
    if (enBlanco(mskUDomi)) return fallar(kTabUnipersonales, QStringLiteral("Ingrese un Domicilio !"), mskUDomi);
    // A D.N.I. is the CUIT's characters 3 to 10, compared by value.
    if (cmbUTipoDoc->listIndex() == 0 &&
        numeroDocumento(registro_.cuitTexto().mid(2, 8)) != numeroDocumento(mskUNdoc->rawText()))
        return fallar(kTabUnipersonales, QStringLiteral("El Número de Documento debe corresponder con el CUIT !"),
                      mskUNdoc);
    const QString nacimiento = mskUFechaNac->rawText();
    if (!Valida_FechaDigitos(nacimiento))
        return fallar(kTabUnipersonales, QStringLiteral("Ingrese la Fecha de Nacimiento Válida !"), mskUFechaNac);
    const QDate fecha = Fecha_DeDigitos(nacimiento);
    if (fecha >= QDate::currentDate())
        return fallar(kTabUnipersonales, QStringLiteral("La fecha de Nacimiento debe ser menor a la actual !"),
                      mskUFechaNac);
    for (const QString& alta : registro_.fechasAlta()) {
        if (alta.trimmed().isEmpty()) continue;
        if (fecha >= Fecha_DeTexto(alta)) {
            // Mended on the register's activities page: this window stays as it is.
            ui::beep();
            mensaje(QStringLiteral("La fecha de Nacimiento debe ser anterior a la fecha de Alta de Actividad !"));
            registro_.irAActividades();
            return false;
        }
    }
    if (enBlanco(mskUNacionalidad))
        return fallar(kTabUnipersonales, QStringLiteral("Ingrese la Nacionalidad !"), mskUNacionalidad);
    if (enBlanco(mskUNomPadre))
        return fallar(kTabUnipersonales, QStringLiteral("Ingrese el Nombre del Padre !"), mskUNomPadre);
    if (enBlanco(mskUNomMadre))
        return fallar(kTabUnipersonales, QStringLiteral("Ingrese el Nombre de la Madre !"), mskUNomMadre);
    return true;
}

bool frmRepresentantes::Valida_Indivisas()
{
    const bool vacio = enBlanco(mskULugar) && enBlanco(mskUUltDomi) && enBlanco(mskUAutos) && enBlanco(mskUJuzgado);
    if (!rubro12Activo() || vacio) return true;
    if (enBlanco(mskULugar)) return fallar(kTabUnipersonales, QStringLiteral("Ingrese el Lugar y Fecha !"), mskULugar);
    if (enBlanco(mskUUltDomi))
        return fallar(kTabUnipersonales, QStringLiteral("Ingrese el Ultimo Domicilio !"), mskUUltDomi);
    if (enBlanco(mskUAutos))
        return fallar(kTabUnipersonales, QStringLiteral("Ingrese la carátula de autos !"), mskUAutos);
    if (enBlanco(mskUJuzgado))
        return fallar(kTabUnipersonales, QStringLiteral("Ingrese el Nombre del Juzgado !"), mskUJuzgado);
    return true;
}

bool frmRepresentantes::Valida_Ute()
{
    bool alguno = false;
    for (int i = 0; i < 3; ++i)
        for (const ui::MaskedEdit* m : {mskUteNombre[i], mskUteDomicilio[i], mskUteNumInsc[i], mskUteCuit[i]})
            alguno = alguno || !enBlanco(m);

    if (alguno) {
        for (int i = 0; i < 3; ++i) {
            if (!optUte[i]->isChecked()) continue;
            if (enBlanco(mskUteNombre[i]))
                return fallar(kTabUte, QStringLiteral("Ingrese el Nombre de Empresa !"), mskUteNombre[i]);
            if (enBlanco(mskUteDomicilio[i]))
                return fallar(kTabUte, QStringLiteral("Ingrese el Domicilio !"), mskUteDomicilio[i]);
            if (enBlanco(mskUteNumInsc[i]))
                return fallar(kTabUte, QStringLiteral("Ingrese un Número de Inscripción correcto !"), mskUteNumInsc[i]);
            if (!Valida_Cuit(mskUteCuit[i]->rawText()))
                return fallar(kTabUte, QStringLiteral("Ingrese un Número de C.U.I.T. correcto !"), mskUteCuit[i]);
        }
        if (!optUte[1]->isChecked() && !optUte[2]->isChecked()) {
            fallar(kTabUte, QStringLiteral("Debe ingresar al menos un Integrante además de la Administradora."),
                   nullptr);
            optUte[1]->setChecked(true);
            ui::setFocusIfUsable(mskUteNombre[1]);
            return false;
        }
    }
    // Every CUIT typed counts here, its member's toggle ticked or not.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            const QString x = mskUteCuit[a]->rawText();
            if (!x.trimmed().isEmpty() && !mskUteCuit[b]->rawText().trimmed().isEmpty() &&
                x == mskUteCuit[b]->rawText())
                return fallar(kTabUte, QStringLiteral("Los CUITs deben ser distintos para cada integrante de la UTE."),
                              mskUteCuit[0]);
        }
    return true;
}
