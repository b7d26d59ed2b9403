#include "exchange/restore.h"

#include "core/princ.h"
#include "platform/db/Database.h"
#include "platform/db/FileMode.h"
#include "platform/db/Files.h"
#include "platform/zip/Archiver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace exchange {
namespace {

const QString kBase = QStringLiteral("Vavazera.mdb");

std::function<void(const char*)>& hook()
{
    static std::function<void(const char*)> h;
    return h;
}

void llegar(const char* punto)
{
    if (hook()) hook()(punto);
}

// The database a restore replaces, kept under the kept copy's working name (a second name, or a
// copy) from before the first rename, and put under the kept copy's name once the restored
// database has taken its place. Until then the previous kept copy stays; when the restore fails
// before that the working copy goes.
class Guardada {
public:
    ~Guardada()
    {
        if (!nueva_.isEmpty() && !reemplazada_) core::quitarConPartes(nueva_);
    }
    // Keeps `base` (with what the engine kept beside it) under the working name in the folder of
    // the kept copy. 0, or a zip layer file-system code.
    int preparar(const QString& base, const QString& programa, const QString& clave)
    {
        if (!QFileInfo::exists(base)) return 0;
        // A log with transactions of the file goes into it, so the kept copy stands alone; one
        // that does not fold in (a file of another key, a damaged one) is kept beside it.
        db::Database::checkpoint(base, clave);
        const QString carpeta = QDir(programa).filePath(kCarpetaGuardada);
        if (!db::makeDataFolder(carpeta, db::FileMode::of(base))) return archive::fromErrno(errno);
        programa_ = programa;
        nueva_ = core::rutaGuardadaNueva(programa);
        // A kept name that is the live database itself is no copy of it.
        const QString guardada = core::rutaGuardada(programa);
        if (core::mismoArchivo(guardada, base)) core::quitarConPartes(guardada);
        core::quitarConPartes(nueva_);
        for (const QString& parte : core::kPartesBase) {
            if (QFileInfo::exists(base + parte) && !db::keepCopy(base + parte, nueva_ + parte)) return archive::fromErrno(errno);
        }
        if (!db::keepCopy(base, nueva_)) return archive::fromErrno(errno);
        return 0;
    }
    // The restored database is in place: the working copy is now the only one of the database it
    // replaced, and takes the kept copy's name, over the previous one. Should that fail, it stays
    // under its working name and the next start names it (core::completarRestauracion).
    void instalar()
    {
        if (nueva_.isEmpty()) return;
        reemplazada_ = true;
        core::nombrarGuardada(programa_);
    }

private:
    QString programa_, nueva_;
    bool reemplazada_ = false;
};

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
    llegar("revisada");
    // The database goes last, so an interruption between renames leaves the database either
    // whole old or whole new, beside files it does not depend on.
    QStringList orden = QDir(extraidos).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::stable_sort(orden.begin(), orden.end(), [](const QString& a, const QString& b) {
        return a.compare(kBase, Qt::CaseInsensitive) != 0 && b.compare(kBase, Qt::CaseInsensitive) == 0;
    });
    QStringList destinos;
    // With no database in the program folder, the restored files are private, as a new database is.
    const bool sinBase = core::findFile(programa, kBase).isEmpty();
    Guardada guardada;
    for (const QString& nombre : orden) {
        QString destino = core::findFile(programa, nombre);
        const QByteArray extraido = QFile::encodeName(QDir(extraidos).filePath(nombre));
        // A restored file is never readable by more users than the one it replaces.
        if (!destino.isEmpty() && !db::FileMode::of(destino).giveAll(QDir(extraidos).filePath(nombre)))
            return archive::fromErrno(errno);
        if (destino.isEmpty() && sinBase && ::chmod(extraido.constData(), 0600) != 0) return archive::fromErrno(errno);
        destinos << (destino.isEmpty() ? QDir(programa).filePath(nombre) : destino);
    }
    auto esBase = [&](qsizetype i) { return orden[i].compare(kBase, Qt::CaseInsensitive) == 0; };
    for (qsizetype i = 0; i < orden.size(); ++i) {
        if (!esBase(i)) continue;
        if (const int code = guardada.preparar(destinos[i], programa, clave)) return code;
        break;
    }
    llegar("apartada");
    for (qsizetype i = 0; i < orden.size(); ++i) {
        // The log beside the replaced database is that file's: applied to the restored one it would damage it.
        if (esBase(i) && !db::Database::discardLog(destinos[i])) return archive::fromErrno(errno);
        const QByteArray de = QFile::encodeName(QDir(extraidos).filePath(orden[i]));
        if (std::rename(de.constData(), QFile::encodeName(destinos[i]).constData()) != 0) return archive::fromErrno(errno);
        if (esBase(i)) {
            llegar("reemplazada");
            guardada.instalar();
            llegar("guardada");
        }
    }
    db::syncFolderOf(QDir(programa).filePath(kBase));
    return 0;
}

void setRestoreHookForTesting(std::function<void(const char*)> h) { hook() = std::move(h); }

}  // namespace exchange
