// Saving and deleting the declaration on screen: the document read from the header, the grid and
// the boxes, and the transactions with their failure messages.

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "base/dates.h"
#include "base/numbers.h"
#include "core/session.h"
#include "base/text.h"
#include "base/validators.h"
#include "monthly/model/liquidacion.h"
#include "monthly/mensajes.h"
#include "monthly/pantalla.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ValueLabel.h"

#include <QCheckBox>
#include <QPushButton>

// Builds the key from the header boxes as they stand. Text that does not parse leaves a zero CUIT
// or a zero rectification number, and an incomplete period gives a default Periodo, so the key
// only means something once the header checks have passed.
monthly::ClaveDeclaracion frmDeclaraciones::clave() const
{
    monthly::ClaveDeclaracion c;
    c.cuit = mskCuit->rawText().toLongLong();
    c.periodo = monthly::Leer_Periodo(mskAAnio->rawText()).value_or(monthly::Periodo());
    c.jurisdiccion = jurisdiccion();
    c.tipo = VarTipoDeclaracion;
    c.rectifica = mskACod->rawText().trimmed().toInt();
    return c;
}

// Reads the whole declaration from the screen: the header options, the grid rows and the amount
// boxes. An invalid due-date text leaves the date unset, a group with no option selected gives
// Ninguno, and an open declaration always gets report number 0.
monthly::Declaracion frmDeclaraciones::Declaracion_EnPantalla() const
{
    monthly::Declaracion d;
    d.clave = clave();
    d.nroComp = contribuyente().Insc.toLongLong();
    const QString venc = mskFecVenc->rawText();
    if (Valida_FechaDigitos(venc)) d.vencimiento = Fecha_DeDigitos(venc);
    d.cerrada = optCierre->isSelected(1);
    d.caracter = optCaracter->isSelected(0)   ? monthly::Caracter::Original
                 : optCaracter->isSelected(1) ? monthly::Caracter::Rectificativa
                                              : monthly::Caracter::Ninguno;
    d.motivo = optMotivo->isSelected(0)   ? monthly::Motivo::Autodeterminacion
               : optMotivo->isSelected(1) ? monthly::Motivo::Inspeccion
                                          : monthly::Motivo::Ninguno;
    d.noDeposita = chkPaga->isChecked();
    d.actividades = monthly::Leer_Grilla(*grdRubro1);
    Leer_Importes(d);
    d.numRep = d.cerrada ? VarNumRep : 0;
    return d;
}

// Runs the full settlement on what is on screen. The check is locked only when it was unchecked
// and nothing is deposited; a check that is already set stays set but can still be changed.
void frmDeclaraciones::Marcar_SinDeposito()
{
    // Nothing to pay, or a balance in the taxpayer's favour: nothing is deposited at the bank.
    if (!chkPaga->isChecked() && monthly::Sin_Deposito(monthly::liquidar(Declaracion_EnPantalla()))) {
        chkPaga->setChecked(true);
        chkPaga->setEnabled(false);
    } else {
        chkPaga->setEnabled(true);
    }
}

monthly::Declaracion frmDeclaraciones::Guardar_Dec()
{
    // This must come first: Declaracion_EnPantalla reads the check into noDeposita, so setting it
    // afterwards would save the old choice.
    Marcar_SinDeposito();
    return Declaracion_EnPantalla();
}

bool frmDeclaraciones::Guardar_Info()
{
    Mostrar_Espera();
    try {
        monthly::Guardar_Declaracion(Base(), Guardar_Dec());
    } catch (const db::Exception&) {
        // Error_Info ends the busy state itself, so this path returns without Quitar_Espera.
        monthly::Error_Info();
        return false;
    }
    Quitar_Espera();
    return true;
}

void frmDeclaraciones::Eliminar_Declaracion()
{
    Mostrar_Espera();
    try {
        db::Database& base = Base();
        // The declaration and, if chosen, its form are deleted under one transaction; commit is
        // reached only after both deletions succeed.
        db::Transaction t(base);
        monthly::Borrar_Declaracion(base, clave());
        // Only a declaration with a report number has a form to offer for deletion.
        // Cargar_DatosCont sets VarNumRep from the stored declaration before it calls here.
        if (VarNumRep > 0 &&
            ui::msgBox(QStringLiteral("Desea Eliminar el formulario correspondiente a la Declaración eliminada ?"),
                       ui::Buttons::YesNo, ui::Icon::Question, 1) == ui::Yes)
            monthly::Borrar_Formulario(base, VarNumRep);
        t.commit();
    } catch (const db::Exception&) {
        Quitar_Espera();
        ui::msgBox(QStringLiteral("Error. Eliminar declaración !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return;
    }
    Quitar_Espera();
}

int frmDeclaraciones::Contar_Rectificativas()
{
    // Returns 0 when no jurisdiction is chosen and -1 after a database failure that has already
    // been reported, so callers can tell a failed count from a real number.
    if (cmbJur->listIndex() < 0) return 0;
    try {
        return monthly::Ultima_Rectificativa(Base(), clave());
    } catch (const db::Exception&) {
        ui::msgBox(QStringLiteral("Error. Al contar rectificativas !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return -1;
    }
}

// Returns 0 for an empty or non-numeric number box or after a database failure, and 3 when nothing
// is stored under the key. It returns 2 when the button is in delete mode, whether the deletion
// was cancelled, blocked or done, and 1 when the stored declaration has been loaded onto the
// screen.
int frmDeclaraciones::Cargar_DatosCont()
{
    const QString numero = mskACod->rawText().trimmed();
    if (numero.isEmpty() || !isNumeric(numero)) return 0;
    try {
        // The stored declaration as the document, read once.
        const db::Recordset r = monthly::Leer_Declaracion(Base(), clave());
        if (r.eof()) return 3;
        monthly::Declaracion guardada = monthly::Declaracion_Guardada(r);
        const bool cerrada = guardada.cerrada;

        if (cmdCargar->text().trimmed() == QStringLiteral("&Eliminar")) {
            ui::beep();
            if (cerrada)
                ui::msgBox(numero.toInt() == 0
                               ? QStringLiteral("En este período ya existe un Original.")
                               : QStringLiteral("En este período existe una Declaración Jurada con este número de Rectificativa"),
                           ui::Buttons::Ok, ui::Icon::Information);
            if (ui::msgBox(QStringLiteral("Desea Eliminar esta declaración Jurada ?\nSe eliminará de la base de datos sin "
                                          "posibilidad de recuperarla !"),
                           ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes)
                return 2;
            const int ultima = Contar_Rectificativas();
            // A failed count stops the deletion: an earlier version must not go while later ones stay.
            if (ultima < 0) return 2;
            // Deleting number 2 while rectification 3 exists is refused. Deleting the highest
            // number, or 0 when no rectification exists, goes ahead.
            if (ultima > numero.toInt()) {
                ui::beep();
                ui::msgBox(QStringLiteral("No Puede Eliminar esta Declaración Jurada debido a que existen rectificativas "
                                          "de dicho Anticipo !"),
                           ui::Buttons::Ok, ui::Icon::Information);
                return 2;
            }
            // Eliminar_Declaracion reads VarNumRep to offer deleting the form, so it must hold the
            // stored report number first.
            VarNumRep = qint32(guardada.numRep);
            Eliminar_Declaracion();
            // Only for an open declaration is the screen taken back to the header, with the
            // declaration's boxes disabled and cleared.
            if (!cerrada) {
                Mostrar_Espera();
                Deshabilitar_Declaracion();
                Habilitar_Encabezado(true);
                Habilitar_Botones(false);
                Limpiar_Declaracion();
                Quitar_Espera();
            }
            Valida_Rectifica();
            return 2;
        }

        // Loading path: the closing option is reset and the type is taken from the stored key
        // before the form is prepared, since clave() and Calcular_Totales read VarTipoDeclaracion.
        optCierre->setSelected(0);
        VarTipoDeclaracion = qint16(guardada.clave.tipo);
        Preparar_Formulario();
        Cargar_ActDec(guardada);
        Mostrar_Declaracion(guardada);
        return 1;
    } catch (const db::Exception&) {
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error al cargar datos del contribuyente (Cargar_DatosCont)"), ui::Buttons::Ok,
                   ui::Icon::Critical);
        Mostrar_Error();
        return 0;
    }
}

void frmDeclaraciones::Mostrar_Declaracion(const monthly::Declaracion& d)
{
    // A rectification selects the second motive whenever its motive is not Autodeterminacion, so
    // Ninguno also shows as Inspeccion. Any other character shows as an original with no motive.
    if (d.caracter == monthly::Caracter::Rectificativa) {
        optCaracter->setSelected(1);
        optMotivo->setSelected(d.motivo == monthly::Motivo::Autodeterminacion ? 0 : 1);
    } else {
        optCaracter->setSelected(0);
        optMotivo->clear();
    }
    Mostrar_Importes(d, d.clave.tipo == 4);
    // No rows (a failed read, already told) leave the grid as it is.
    if (!d.actividades.isEmpty()) Mostrar_Actividades(d.actividades);
    // "No deposita Importe": only an amount to pay leaves the choice stored with the declaration.
    if (Liquidacion_Mostrada().montoPagar > Decimal()) {
        chkPaga->setEnabled(true);
        chkPaga->setChecked(d.noDeposita);
    } else {
        // With nothing to pay the check is set, but its enabled state is left as it was.
        chkPaga->setChecked(true);
    }
}
