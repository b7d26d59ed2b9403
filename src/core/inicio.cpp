#include "core/inicio.h"

#include "core/entrypoints.h"
#include "core/frmSplash.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "platform/help/Help.h"

#include <QCoreApplication>
#include <QPointer>

bool Main()
{
    // A second copy ends here: no window, no message, no database access.
    if (!core::claimInstance()) return false;

    VarVersion = QStringLiteral("Versión 00201");
    BackUp_Folder = QStringLiteral("\\BackUp RV\\");
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(core::programVersion());
    // The splash first, so that a window is on the screen at once whatever the database takes to
    // open: it names the open's long steps (a file of an earlier version gets its indexes, a file
    // met damaged is read whole) and stays until the open is over.
    const QPointer<frmSplash> splash = frmSplash::Mostrar();
    splash->Empezar_Apertura();
    help::setFolder(Ruta_Aplicacion());
    help::installHelpKey();
    core::loadPrinterChoiceLater();  // read after the main window is painted, or at its first use

    Armar_Clave(VarAccesoBase);
    Completar_Mantenimiento();
    {
        const AvisoApertura aviso{[&splash](const QString& paso) { if (splash) splash->Mostrar_Paso(paso); },
                                  [&splash](int porcentaje) { if (splash) splash->Mostrar_Avance(porcentaje); }};
        struct Aviso {
            explicit Aviso(const AvisoApertura* a) { Set_AvisoApertura(a); }
            ~Aviso() { Set_AvisoApertura(nullptr); }
        } const mientras(&aviso);
        // Returns after an open, a repair or the restore window; ends the program itself otherwise.
        Abrir_Base();
    }
    if (splash) splash->Terminar_Apertura();
    if (dbVorudiva)
        if (auto& retomar = core::entryPoints().retomarImpresiones) retomar();
    return true;
}
