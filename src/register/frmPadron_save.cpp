// The save of a register entry (its document in one transaction), and the deletion of a taxpayer
// from every per-taxpayer table.

#include "register/frmPadron.h"

#include "core/busy.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "register/model/persistence.h"
#include "register/model/legajo.h"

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

bool frmPadron::Guardar_Datos(const padron::Legajo& l)
{
    try {
        core::Espera espera;
        padron::Guardar_Legajo(Base(), l);
        return true;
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
