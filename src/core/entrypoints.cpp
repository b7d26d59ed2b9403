#include "core/entrypoints.h"

#include "base/datafiles.h"
#include "base/session.h"
#include "core/princ.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs a window of another subsystem modally and lets it go afterwards, unless it went itself.
void runAndRelease(QDialog* w)
{
    QPointer<QDialog> guard(w);
    ui::runModal(w);
    if (guard && !guard->testAttribute(Qt::WA_DeleteOnClose)) guard->deleteLater();
}

}  // namespace

void Abrir_BackUp(bool backUp)
{
    auto& ep = core::entryPoints();
    if (!ep.frmBackUp) return;
    QDialog* w = ep.frmBackUp();
    if (!w) return;
    if (ep.frmBackUp_SetearBackup) ep.frmBackUp_SetearBackup(w, backUp);
    help::setContext(w, backUp ? 5200 : 5300);
    runAndRelease(w);
}

void Abrir_ExportImport(bool backUp)
{
    auto& ep = core::entryPoints();
    if (!ep.frmExportImport) return;
    QDialog* w = ep.frmExportImport();
    if (!w) return;
    if (ep.frmExportImport_SetearBackup) ep.frmExportImport_SetearBackup(w, backUp);
    runAndRelease(w);
}

namespace core {
namespace {

EntryPoints defaults()
{
    EntryPoints ep;
    ep.abrirBackUp = [](bool backUp) { Abrir_BackUp(backUp); };
    ep.terminar = [] {
        // Ends at once: no window's closing code runs. Inside the event loop the loop is left;
        // before it runs (a failed start) the process ends.
        if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
            QCoreApplication::exit(0);
            return;
        }
        dbVorudiva.reset();  // a clean close: the log brought into the file, the in-use mark cleared
        releaseInstance();
        std::fflush(nullptr);
        std::_Exit(0);
    };
    ep.DestruirRecurso = defaultDestroyPrintLock;
    ep.CrearDirectorio = defaultCreateExportFolder;
    ep.ObtenerSessionID = defaultSessionId;
    return ep;
}

}  // namespace

EntryPoints& entryPoints()
{
    static EntryPoints ep = defaults();
    return ep;
}

void resetEntryPoints() { entryPoints() = defaults(); }

void defaultDestroyPrintLock()
{
    // Every error is ignored. A lock that another running copy holds on the file (its byte-range
    // lock on the first record) keeps the file in place: the copy that holds it is still printing.
    const QString path = Ruta_Aplicacion() + QStringLiteral("Mancha.lck");
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 2;
    const bool heldElsewhere = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    if (!heldElsewhere) QFile::remove(path);
}

bool defaultCreateExportFolder()
{
    // True when created and when it exists already.
    return crearCarpetaDatos(Ruta_Aplicacion() + QStringLiteral("Export"));
}

qint32 defaultSessionId()
{
    return qint32(QRandomGenerator::global()->bounded(1000000000));
}

}  // namespace core
