#include "base/restauracion.h"

#include "platform/db/Database.h"
#include "platform/db/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace core {
namespace {

const QString kBase = QStringLiteral("Vavazera.mdb");

}  // namespace

void quitarConPartes(const QString& archivo)
{
    QFile::remove(archivo);
    db::Database::discardLog(archivo);
}

bool mismoArchivo(const QString& a, const QString& b)
{
    struct stat sa = {}, sb = {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString rutaGuardada(const QString& programa)
{
    return QDir(programa).filePath(kCarpetaGuardada + u'/' + kBaseGuardada);
}

QString rutaGuardadaNueva(const QString& programa) { return rutaGuardada(programa) + kSufijoGuardadaNueva; }

bool nombrarGuardada(const QString& programa)
{
    const QString guardada = rutaGuardada(programa), nueva = rutaGuardadaNueva(programa);
    // The file first, then what lies beside it: a stop between leaves the rest under the working
    // name, and doing this again moves only that.
    if (QFileInfo::exists(nueva)) {
        // The previous copy's log belongs to it: never beside the new one.
        if (!db::Database::discardLog(guardada) || !db::replaceFile(nueva, guardada)) return false;
    }
    for (const QString& parte : kPartesBase) {
        if (QFileInfo::exists(nueva + parte) && !db::replaceFile(nueva + parte, guardada + parte)) return false;
    }
    return true;
}

void completarRestauracion(const QString& programa)
{
    const QString base = QDir(programa).filePath(kBase);
    const QString guardada = rutaGuardada(programa), nueva = rutaGuardadaNueva(programa);
    const QFileInfoList trabajo = QDir(programa).entryInfoList({kPrefijoRestauracion + u'*'},
                                                               QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    // The restored database still in a working folder: that restore stopped before it took the
    // live database's place, so the working copy is the live database (or a copy of it).
    bool sinReemplazar = false;
    for (const QFileInfo& carpeta : trabajo)
        sinReemplazar = sinReemplazar || !QDir(carpeta.absoluteFilePath()).entryList({kBase}, QDir::Files | QDir::Hidden).isEmpty();

    // A second name of the live database is no copy of it: every save would go into both.
    if (mismoArchivo(guardada, base)) quitarConPartes(guardada);
    bool trabajando = QFileInfo::exists(nueva);
    for (const QString& parte : kPartesBase) trabajando = trabajando || QFileInfo::exists(nueva + parte);
    if (trabajando) {
        if (sinReemplazar || mismoArchivo(nueva, base) || mismoArchivo(nueva, guardada)) quitarConPartes(nueva);
        // Otherwise it is the database the restore replaced, and nowhere else: it takes its name.
        else nombrarGuardada(programa);
    }
    for (const QFileInfo& carpeta : trabajo) QDir(carpeta.absoluteFilePath()).removeRecursively();
    db::syncFolderOf(guardada);
    db::syncFolderOf(base);
}

}  // namespace core
