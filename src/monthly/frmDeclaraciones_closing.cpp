// The save button: an open save, or the closing (checks, confirmation, the printable form staged
// and the declaration stored closed with its number in one transaction, the print offer).

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "base/clock.h"
#include "core/session.h"
#include "monthly/model/liquidacion.h"
#include "monthly/mensajes.h"
#include "monthly/model/staging.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/OptionGroup.h"
#include "printing/mancha.h"

#include <QLabel>
#include <QPushButton>

qint64 frmDeclaraciones::Guardar_Cierre()
{
    Mostrar_Espera();
    const monthly::Declaracion d = Declaracion_EnPantalla();
    monthly::DatosFormulario x;
    try {
        // A taxpayer with no head-office jurisdiction stops the closing with Sin_Domicilio before
        // anything is staged or written.
        const auto sede = monthly::Jurisdiccion_Sede(Base(), d.clave.cuit);
        if (!sede) {
            monthly::Sin_Domicilio();
            return -1;
        }
        x.jurSede = *sede;
    } catch (const db::Exception&) {
        monthly::Error_Reporte();
        return -1;
    }
    // The report number is reset before staging, so a failure never leaves the number of an
    // earlier form in VarNumRep.
    VarNumRep = -1;
    const Datos_Cont t = contribuyente();
    x.razonSocial = cmbCont->text();
    x.inscripcion = t.Insc;
    x.veska = t.Veska;
    x.jurisdiccion = cmbJur->text();
    // The form lists every jurisdiction in cmbJur by its item data id, not by its text.
    for (int i = 0; i < cmbJur->listCount(); ++i) x.jurisdicciones << int(cmbJur->itemData(i));
    x.momento = Ahora();
    // The stage is passed to Guardar_Cerrada. Where it stands at a failure picks the message:
    // still Formulario gives Error_Reporte; otherwise the payment flag is set first and Error_Info
    // follows.
    monthly::Etapa etapa = monthly::Etapa::Formulario;
    try {
        const monthly::Liquidacion l = monthly::liquidar(d);
        const monthly::FormularioCM0304 f = monthly::Armar_Formulario(d, l, x);
        // Overflowing form fields are reported before the form and the declaration are stored.
        core::avisarDesborde(f.desbordes);
        VarNumRep = qint32(monthly::Guardar_Cerrada(Base(), d, l, f, etapa));
    } catch (const db::Exception&) {
        VarNumRep = -1;
        if (etapa == monthly::Etapa::Formulario) {
            monthly::Error_Reporte();
        } else {
            Marcar_SinDeposito();
            monthly::Error_Info();
        }
        return -1;
    }
    Marcar_SinDeposito();
    Quitar_Espera();
    return VarNumRep;
}

void frmDeclaraciones::cmdGuardar_Click()
{
    if (optCierre->isSelected(1)) {
        if (!Valida_Cierre()) return;
        if (ui::msgBox(QStringLiteral("Desea Cerrar la declaración Jurada. No podrá modificarla posteriormente !"),
                       ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes)
            return;
        // A form that could not be staged, or a declaration that could not be saved, is never
        // announced as saved: the two are written together or not at all.
        if (Guardar_Cierre() < 0) return;
        // After a closing all four buttons are locked until the end of this handler, where
        // cmdCerrar alone is enabled again.
        for (QPushButton* b : {cmdCancelar, cmdGuardar, cmdConsulta, cmdCerrar}) b->setEnabled(false);
        const int copias = Cant_Copias(34, VarVeska);
        // The kind names the report: a CM04 declaration prints "CM04.rpt" under "CM04", identified
        // by VarNumRep, with the copy count from Cant_Copias(34, VarVeska).
        const QString tipo = QStringLiteral("CM0") + QString::number(VarTipoDeclaracion);
        if (ui::msgBox(QStringLiteral("La información ha sido Guardada. \nSe ha generado un nuevo Formulario. ¿ Desea "
                                      "imprimirlo ?\nSon ") +
                           QString::number(copias) + QStringLiteral(" Copias."),
                       ui::Buttons::YesNo, ui::Icon::Question, 1) == ui::Yes) {
            if (!printing::printRoad()(true, tipo + QStringLiteral(".rpt"), tipo, QString::number(VarNumRep), false,
                                        Cant_Copias(34, VarVeska), false)) {
                ui::beep();
                ui::msgBox(QStringLiteral("No se imprimió el Formulario."), ui::Buttons::Ok, ui::Icon::Information);
            }
        }
    } else {
        // An open save keeps the declaration editable. A failed save returns with the body still
        // loaded.
        if (!Guardar_Info()) return;
        ui::msgBox(QStringLiteral("Esta Declaración Jurada podrá ser modificada posteriormente.\nLa información ha sido "
                                  "Guardada."),
                   ui::Buttons::Ok, ui::Icon::Information);
    }
    // Both paths end the same way: the body is disabled and cleared and the header is enabled for
    // the next declaration.
    Mostrar_Espera();
    Deshabilitar_Declaracion();
    Habilitar_Encabezado(true);
    Limpiar_Declaracion();
    Quitar_Espera();
    cmdCerrar->setEnabled(true);
}
