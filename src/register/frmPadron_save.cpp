// The save of a register entry (every writer in one transaction), the deletion of a taxpayer from
// every per-taxpayer table, and the move of a taxpayer's rows to a new CUIT.

#include "register/frmPadron.h"

#include "core/busy.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "register/model/persistence.h"

#include <exception>

namespace {

// A failure that did not come from the engine, made the current error so the error box names it.
void errorInesperado(const std::exception& e)
{
    const db::Error error{db::err::Other, QString::fromLocal8Bit(e.what())};
    db::setCurrentError(error);
}

// Ends the busy state and reports a failed write.
void avisarFalla(const QString& texto)
{
    Quitar_Espera();
    ui::beep();
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Critical);
}

}  // namespace

bool frmPadron::Guardar_Datos()
{
    try {
        db::Transaction t(Base());
        core::Espera espera;
        // The writers in their fixed order; each one writes only what the motive asks. The
        // jurisdictions follow the activities, then the representatives
        // (Guardar_Responsables, Guardar_Ute, Guardar_Unipersonal, Guardar_Indivisas); the CUIT
        // change stays last so it also moves the rows written just before it.
        const bool ok = Guardar_Contrib() && Guardar_Domicilio() && Guardar_Actividades() &&
                        Guardar_Jurisdicciones() && Guardar_Responsables() && Guardar_Ute() &&
                        Guardar_Unipersonal() && Guardar_Indivisas() && Cambiar_Cuit();
        if (ok) {
            t.commit();
            return true;
        }
    } catch (const db::Exception&) {
        // Rolled back when the transaction went out of scope.
    } catch (const std::exception& e) {
        errorInesperado(e);
    }
    avisarFalla(QStringLiteral("Error. Error al guardar datos !"));
    Mostrar_Error();
    SSTab1->setTab(0);
    return false;
}

bool frmPadron::Eliminar_Contrib()
{
    core::Espera espera;
    try {
        padron::eliminarContrib(Base(), padron::valorNumerico(mskCuit->rawText()));
        return true;
    } catch (const db::Exception&) {
    } catch (const std::exception& e) {
        errorInesperado(e);
    }
    avisarFalla(QStringLiteral("Error. Error al eliminar datos"));
    return false;
}

bool frmPadron::Cambiar_Cuit()
{
    // A blank box reads 0: no change.
    padron::cambiarCuit(Base(), padron::valorNumerico(mskCuit->rawText()),
                        padron::valorNumerico(mskNuevaCuit->rawText()));
    return true;
}
