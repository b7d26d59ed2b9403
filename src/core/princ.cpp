#include "core/princ.h"

#include "core/frmSplash.h"
#include "core/session.h"
#include "platform/help/Help.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPrinter>

#include <unistd.h>

QString VarVersion;
QString BackUp_Folder;
qint32 VarSessionID = 0;
qint16 VarDPI = 300;

namespace core {
namespace {

QString g_lockPath;
QLockFile* g_lock = nullptr;

}  // namespace

QString programVersion()
{
#ifdef VZ_PROGRAM_VERSION
    return QStringLiteral(VZ_PROGRAM_VERSION);
#else
    return QStringLiteral("3.0.5");
#endif
}

void setInstanceLockPath(const QString& path)
{
    releaseInstance();
    g_lockPath = path;
}

QString instanceLockPath()
{
    if (!g_lockPath.isEmpty()) return g_lockPath;
    // Per user: the session's runtime folder, else the temporary folder under the user's number.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return runtime + QStringLiteral("/vavazera.lock");
    return QDir::tempPath() + QStringLiteral("/vavazera-") + QString::number(::getuid()) + QStringLiteral(".lock");
}

bool claimInstance()
{
    if (g_lock) return true;
    auto* lock = new QLockFile(instanceLockPath());
    lock->setStaleLockTime(0);  // stale only when its process is gone
    if (!lock->tryLock(0)) {
        delete lock;
        return false;
    }
    g_lock = lock;
    return true;
}

void releaseInstance()
{
    delete g_lock;  // unlocks
    g_lock = nullptr;
}

QString findFile(const QString& folder, const QString& name)
{
    return help::findFile(folder, name);
}

QPrinter& printer()
{
    // Lives for the whole run; never destroyed so that no printer outlives the application object.
    static QPrinter* p = new QPrinter(QPrinter::HighResolution);
    return *p;
}

}  // namespace core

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

    Armar_Clave(VarAccesoBase);
    // Returns after an open, a repair or the restore window; ends the program itself otherwise.
    Abrir_Base();

    frmSplash::Mostrar();
    return true;
}

void Cargar_Imagen(QWidget* control, const QString& archivo)
{
    if (!control) return;
    const QString path = core::findFile(Ruta_Aplicacion(), archivo);
    if (path.isEmpty()) return;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        const QPixmap picture(path);
        if (picture.isNull()) return;
        button->setIcon(picture);
        button->setIconSize(picture.size());
        return;
    }
    if (control->isWindow() || qobject_cast<QMdiSubWindow*>(control->parentWidget()))
        control->setWindowIcon(QIcon(path));
}
