/*
 * Runs the launch as a chain of steps in the package folder, each throwing a Falla at its first
 * failure. The single catch shows the two boxes and returns false, so no later step runs. The
 * order is: revamo.ex exists, the manifest reads, its sum matches, the copy succeeds, execute bits
 * are added, the program starts.
 */
#include "installer/setup.h"

#include "installer/package.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>

namespace installer {

namespace {

// What a failed step throws: numero is shown before descripcion in the second box (53 missing
// file, 5 wrong sum, 75 failed copy or start).
struct Falla {
    int numero;
    QString descripcion;
};

}  // namespace

bool Iniciar_Setup()
{
    const QString carpeta = Ruta_Aplicacion();
    const QString enviado = carpeta + QStringLiteral("revamo.ex");
    const QString ejecutable = carpeta + QStringLiteral("revamo.exe");
    try {
        // isFile follows links; matchesManifest below checks the name itself.
        if (!QFileInfo(enviado).isFile())
            throw Falla{53, QStringLiteral("No se encontró el archivo revamo.ex")};
        const auto manifiesto = readManifest(carpeta + kManifestFile);
        if (!manifiesto) throw Falla{53, QStringLiteral("No se encontró el archivo ") + kManifestFile};
        if (!matchesManifest(*manifiesto, carpeta, QStringLiteral("revamo.ex")))
            throw Falla{5, QStringLiteral("revamo.ex no coincide con su suma SHA-256 de ") + kManifestFile};
        if (!fileCopier()(enviado, ejecutable, NewFileMode::FolderDefault))
            throw Falla{75, QStringLiteral("No se pudo copiar revamo.ex a revamo.exe")};
        // FolderDefault gives execute bits only when revamo.ex has them, so they are added here
        // for owner, group and others.
        QFile::setPermissions(ejecutable, QFile::permissions(ejecutable) | QFileDevice::ExeOwner |
                                              QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        if (!programStarter()(ejecutable, carpeta)) throw Falla{75, QStringLiteral("No se pudo iniciar revamo.exe")};
    } catch (const Falla& f) {
        const QString titulo = QStringLiteral("Actualizador Velmora.");
        ui::msgBox(QStringLiteral("Error al intentar iniciar Actualizador. Proceso Cancelado."), ui::Buttons::Ok,
                   ui::Icon::Critical, 1, titulo);
        ui::msgBox(QStringLiteral("Error encontrado: %1 - %2").arg(f.numero).arg(f.descripcion), ui::Buttons::Ok,
                   ui::Icon::Critical, 1, titulo);
        return false;
    }
    return true;
}

}  // namespace installer
