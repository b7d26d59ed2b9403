#include "core/inicio.h"

#include "core/frmSplash.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "platform/help/Help.h"

#include <QCoreApplication>

bool Main()
{
    // A second copy ends here: no window, no message, no database access.
    if (!core::claimInstance()) return false;

    VarVersion = QStringLiteral("Versión 00201");
    BackUp_Folder = QStringLiteral("\\BackUp RV\\");
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(core::programVersion());
    help::setFolder(Ruta_Aplicacion());
    help::installHelpKey();
    core::loadPrinterChoice();

    Armar_Clave(VarAccesoBase);
    Completar_Mantenimiento();
    // Returns after an open, a repair or the restore window; ends the program itself otherwise.
    Abrir_Base();

    frmSplash::Mostrar();
    return true;
}
