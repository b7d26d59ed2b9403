// The header boxes: the taxpayer list and the CUIT box kept in step, the period box and what
// changing it undoes, the jurisdictions of the period and the checks run as the focus moves.

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "core/session.h"
#include "base/text.h"
#include "monthly/model/consulta34.h"
#include "monthly/model/registro.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

#include <QLabel>

// The combo's list index counts from 0 while colDatos counts from 1, hence the i + 1 (list index 2
// reads colDatos.item(3)); with nothing selected it returns a default-constructed Datos_Cont.
Datos_Cont frmDeclaraciones::contribuyente() const
{
    const int i = cmbCont->listIndex();
    return i < 0 ? Datos_Cont() : colDatos.item(i + 1);
}

// Returns the id stored with the selected item by Cargar_Jurisdicciones, not its position; 0 when
// nothing is selected.
int frmDeclaraciones::jurisdiccion() const
{
    const int i = cmbJur->listIndex();
    return i < 0 ? 0 : int(cmbJur->itemData(i));
}

bool frmDeclaraciones::Busca_CmbCont(const ColCuit& colec, const QString& clave) const
{
    return Existe_EnColeccion(colec, clave);
}

// Each new taxpayer choice blanks the rectificativa code and the expiry date first; with no
// selection the whole declaration area is disabled, otherwise the CUIT, inscription and VarVeska
// follow the chosen row and the jurisdictions are reloaded for the period already typed.
void frmDeclaraciones::cmbCont_Click()
{
    mskACod->setEnabled(true);
    mskACod->setText(QStringLiteral("  "));
    mskFecVenc->clear();
    if (cmbCont->listIndex() < 0) {
        Deshabilitar_Declaracion();
        return;
    }
    const Datos_Cont d = contribuyente();
    mskCuit->setText(d.Cuit);
    lblNumInsc->setText(monthly::Inscripcion_Mostrada(d.Insc));
    // VarVeska is true only when Veska is exactly 1.
    VarVeska = d.Veska == 1;
    Cargar_Jurisdicciones();
}

void frmDeclaraciones::cmbCont_GotFocus()
{
    // Blanks the period to the mask's own literals, the form the box has when empty.
    mskAAnio->setText(QStringLiteral("  /    "));
}

void frmDeclaraciones::mskCuit_KeyPress(int&)
{
    // Typing in the CUIT drops the combo selection so the two boxes never show different
    // taxpayers; the match is restored in mskCuit_LostFocus.
    cmbCont->setListIndex(-1);
}

void frmDeclaraciones::mskCuit_LostFocus()
{
    // colCuit maps a CUIT to its 1-based row in colDatos; an empty or unknown CUIT clears both the
    // taxpayer and the jurisdiction.
    const QString cuit = mskCuit->rawText();
    if (!cuit.isEmpty() && Busca_CmbCont(colCuit, cuit)) {
        // When the box already holds the selected taxpayer's CUIT, nothing is rewritten or
        // reselected.
        if (contribuyente().Cuit == cuit) return;
        // For n = 3 the combo gets list index 2, the same offset contribuyente() undoes.
        const int n = colCuit.value(cuit);
        mskCuit->setText(colDatos.item(n).Cuit);
        cmbCont->setListIndex(n - 1);
        return;
    }
    cmbCont->setListIndex(-1);
    cmbJur->setListIndex(-1);
}

void frmDeclaraciones::mskAAnio_Change()
{
    // Any change to the period invalidates what depended on it: the rectificativa code, the chosen
    // jurisdiction and periodoRecordado.
    mskACod->setEnabled(true);
    mskACod->setText(QStringLiteral("  "));
    cmbJur->setListIndex(-1);
    periodoRecordado.clear();
}

void frmDeclaraciones::mskAAnio_LostFocus()
{
    // The text is replaced only when Completar_Periodo returns a value; otherwise what was typed
    // stays.
    if (const auto completo = monthly::Completar_Periodo(mskAAnio->rawText())) mskAAnio->setText(*completo);
}

void frmDeclaraciones::Cargar_Jurisdicciones()
{
    // The combo is emptied first, so an unreadable period or a missing taxpayer leaves no stale
    // jurisdictions.
    cmbJur->clear();
    const auto periodo = monthly::Leer_Periodo(mskAAnio->rawText());
    if (!periodo || cmbCont->listIndex() < 0) return;
    Determinar_Tipo();
    Mostrar_Espera();
    QList<monthly::JurisdiccionPeriodo> lista;
    try {
        lista = monthly::Jurisdicciones_DelPeriodo(Base(), mskCuit->rawText().toLongLong(), *periodo);
    } catch (const db::Exception&) {
        // The wait indicator is removed before the error is shown.
        Quitar_Espera();
        Mostrar_Error();
        return;
    }
    if (lista.isEmpty()) {
        ui::beep();
        Quitar_Espera();
        // An empty list still falls through: the loop adds nothing and no item gets selected.
        ui::msgBox(QStringLiteral("No se encontraron Jurisdicciones dadas de alta para este anticipo !"), ui::Buttons::Ok,
                   ui::Icon::Information);
    }
    for (const auto& j : lista) cmbJur->addItem(j.texto(), j.id);
    // The first jurisdiction is selected only when there is at least one.
    if (cmbJur->listCount() > 0) cmbJur->setListIndex(0);
    Quitar_Espera();
}

void frmDeclaraciones::cmbJur_Click()
{
    // Choosing a jurisdiction reopens the period and code boxes and blanks the code before
    // Valida_Rectifica checks it.
    mskAAnio->setEnabled(true);
    mskACod->setEnabled(true);
    mskACod->setText(QStringLiteral("  "));
    Valida_Rectifica();
}

void frmDeclaraciones::cmbJur_GotFocus()
{
    // Valida_Periodo runs when the focus reaches cmbJur, mskACod, mskFecVenc or cmdCargar, so the
    // period is checked whichever box is entered after it.
    Valida_Periodo();
}

void frmDeclaraciones::mskACod_GotFocus()
{
    Valida_Periodo();
}

void frmDeclaraciones::mskACod_LostFocus()
{
    Valida_Rectifica();
}

void frmDeclaraciones::mskFecVenc_GotFocus()
{
    Valida_Periodo();
}

void frmDeclaraciones::mskFecVenc_KeyPress(int& keyAscii)
{
    // A space is swallowed (keyAscii set to 0), so no space reaches the date.
    if (keyAscii == ' ') keyAscii = 0;
}

void frmDeclaraciones::cmdCargar_GotFocus()
{
    Valida_Periodo();
}
