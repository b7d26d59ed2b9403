#include "exchange/restore.h"

#include "core/princ.h"
#include "platform/db/Database.h"
#include "platform/zip/Archiver.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace exchange {
namespace {

const QString kBase = QStringLiteral("Vavazera.mdb");

// Makes the renames in `folder` durable.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

QString descripcionCopiaInvalida()
{
    return QStringLiteral("La copia de Vavazera.mdb no abre con la clave de esta instalación o está dañada.");
}

int instalarRestauracion(const QString& extraidos, const QString& programa, const QString& clave)
{
    const QStringList archivos = QDir(extraidos).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& nombre : archivos) {
        if (nombre.compare(kBase, Qt::CaseInsensitive) != 0) continue;
        auto copia = db::Database::open(QDir(extraidos).filePath(nombre), clave);
        if (!copia || !copia->checkIntegrity(false)) return kErrCopiaInvalida;
    }
    // The database goes last, so an interruption between renames leaves the database either
    // whole old or whole new, beside files it does not depend on.
    QStringList orden = archivos;
    std::stable_sort(orden.begin(), orden.end(), [](const QString& a, const QString& b) {
        return a.compare(kBase, Qt::CaseInsensitive) != 0 && b.compare(kBase, Qt::CaseInsensitive) == 0;
    });
    for (const QString& nombre : orden) {
        QString destino = core::findFile(programa, nombre);
        if (destino.isEmpty()) destino = QDir(programa).filePath(nombre);
        // The log beside the replaced database is that file's: applied to the restored one it would damage it.
        if (nombre.compare(kBase, Qt::CaseInsensitive) == 0 && !db::Database::discardLog(destino))
            return archive::fromErrno(errno);
        const QByteArray de = QFile::encodeName(QDir(extraidos).filePath(nombre));
        if (std::rename(de.constData(), QFile::encodeName(destino).constData()) != 0) return archive::fromErrno(errno);
    }
    syncFolder(programa);
    return 0;
}

}  // namespace exchange
