#include "base/importlog.h"

#include "base/datafiles.h"
#include "platform/db/Database.h"
#include "platform/db/Files.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool fail(int number, const QString& description)
{
    db::setCurrentError(db::Error{number, description});
    return false;
}

}  // namespace

bool Grabar_Log(const QString& mensaje, qint32 linea, const QString& archivoLog, int tipo)
{
    const QString titulo = (tipo == 1 ? QStringLiteral("Advertencia") : QStringLiteral("Error")) +
                           QStringLiteral(" en la línea : ") + QString::number(linea) +
                           QStringLiteral(" del archivo de datos :");
    const QByteArray entrada = (titulo + QStringLiteral("\r\n") + mensaje + QStringLiteral("\r\n \r\n")).toLatin1();

    // A fresh handle each call: nothing stays open between entries.
    const QByteArray ruta = QFile::encodeName(archivoLog);
    int fd = ::open(ruta.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // The run's first entry: the log holds taxpayers' data, so it gets the database's access
        // (the run made its folder with the same rule).
        fd = ::open(ruta.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // A file system without modes refuses the change; its mount decides who reads.
        if (fd >= 0) core::permisosBase().giveData(fd);
        if (fd < 0 && errno == EEXIST) fd = ::open(ruta.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    if (fd < 0) {
        if (!QFileInfo(archivoLog).absoluteDir().exists()) return fail(76, QStringLiteral("No se encontró la ruta de acceso"));
        return fail(75, QStringLiteral("Error de acceso a la ruta o al archivo"));
    }
    QFile f;
    f.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
    if (f.write(entrada) != entrada.size() || !f.flush()) {
        return fail(57, QStringLiteral("Error de E/S en el dispositivo"));
    }
    f.close();
    return true;
}

bool Asentar_Log(const QString& archivoLog)
{
    if (!QFileInfo::exists(archivoLog)) return true;
    // The log's folder may be new too (the run makes "Logs" when missing): its entry in the
    // program folder as well. A file system that cannot sync a folder (EINVAL) holds nothing back.
    const QString carpeta = QFileInfo(archivoLog).absolutePath();
    const auto escrito = [](bool ok) { return ok || errno == EINVAL; };
    if (!db::syncFile(archivoLog) || !escrito(db::syncFolderOf(archivoLog)) || !escrito(db::syncFolderOf(carpeta)))
        return fail(57, QStringLiteral("Error de E/S en el dispositivo"));
    return true;
}
