#include "core/entrypoints.h"

#include "base/datafiles.h"
#include "core/menu.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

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
