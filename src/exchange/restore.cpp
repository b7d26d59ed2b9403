#include "exchange/restore.h"

#include "core/princ.h"
#include "platform/db/Database.h"
#include "platform/db/FileMode.h"
#include "platform/zip/Archiver.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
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

QString descripcionError(int code)
{
    if (code == kErrCopiaInvalida) return descripcionCopiaInvalida();
    if (code == kErrSinBase) return QStringLiteral("La copia no contiene la base de datos Vavazera.mdb");
    return archive::description(code);
}

int revisarInicio(const QString& nombre, const QString& ruta, const QString& clave)
{
    if (nombre.compare(kBase, Qt::CaseInsensitive) != 0) return 0;
    return db::Database::firstPageOpens(ruta, clave) ? 0 : kErrCopiaInvalida;
}

QString baseExtraida(const QString& carpeta) { return core::findFile(carpeta, kBase); }

int instalarRestauracion(const QString& extraidos, const QString& programa, const QString& clave,
                         const std::function<void(int porcentaje)>& avance)
{
    const QString base = baseExtraida(extraidos);
    if (base.isEmpty()) return kErrSinBase;
    {
        auto copia = db::Database::open(base, clave, {{}, avance});
        if (!copia || !copia->checkIntegrity(false, avance)) return kErrCopiaInvalida;
    }
    // The database goes last, so an interruption between renames leaves the database either
    // whole old or whole new, beside files it does not depend on.
    QStringList orden = QDir(extraidos).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::stable_sort(orden.begin(), orden.end(), [](const QString& a, const QString& b) {
        return a.compare(kBase, Qt::CaseInsensitive) != 0 && b.compare(kBase, Qt::CaseInsensitive) == 0;
    });
    QStringList destinos;
    // With no database in the program folder, the restored files are private, as a new database is.
    const bool sinBase = core::findFile(programa, kBase).isEmpty();
    for (const QString& nombre : orden) {
        QString destino = core::findFile(programa, nombre);
        const QByteArray extraido = QFile::encodeName(QDir(extraidos).filePath(nombre));
        // A restored file is never readable by more users than the one it replaces.
        if (!destino.isEmpty() && !db::FileMode::of(destino).giveAll(QDir(extraidos).filePath(nombre)))
            return archive::fromErrno(errno);
        if (destino.isEmpty() && sinBase && ::chmod(extraido.constData(), 0600) != 0) return archive::fromErrno(errno);
        destinos << (destino.isEmpty() ? QDir(programa).filePath(nombre) : destino);
    }
    for (qsizetype i = 0; i < orden.size(); ++i) {
        // The log beside the replaced database is that file's: applied to the restored one it would damage it.
        if (orden[i].compare(kBase, Qt::CaseInsensitive) == 0 && !db::Database::discardLog(destinos[i]))
            return archive::fromErrno(errno);
        const QByteArray de = QFile::encodeName(QDir(extraidos).filePath(orden[i]));
        if (std::rename(de.constData(), QFile::encodeName(destinos[i]).constData()) != 0) return archive::fromErrno(errno);
    }
    syncFolder(programa);
    return 0;
}

}  // namespace exchange
