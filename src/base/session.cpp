#include "base/session.h"

#include "base/restauracion.h"
#include "base/schema.h"
#include "platform/db/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <system_error>

std::unique_ptr<db::Database> dbVorudiva;
QString VarAccesoBase;

namespace {

const QString kBase = QStringLiteral("Vavazera.mdb");
const QString kCompactada = QStringLiteral("ViverevaDar.mdb");
// The installation's settings: section [Base], key Clave. Read only; the program never writes it.
const QString kSettingsFile = QStringLiteral("instalacion.ini");

QString g_programFolder;  // set by Set_Ruta_Aplicacion; empty = the executable's folder
const AvisoApertura* g_aviso = nullptr;

// The password of an installation without a settings file, kept out of the binary's plain text.
QString defaultKey()
{
    static const unsigned char masked[] = {0x0c, 0x20, 0x77, 0x1e, 0x30, 0x79, 0x68, 0x6a,
                                           0x6a, 0x6b, 0x7b, 0x08, 0x2c, 0x6e, 0x68, 0x31};
    QString k;
    for (unsigned char c : masked) k += QChar(char(c ^ 0x5A));
    return k;
}

// The value of Clave in section [Base] of the settings file, or "" when there is none.
QString settingsKey(const QString& folder)
{
    QFile f(folder + kSettingsFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(f.readAll());
    bool inBase = false;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inBase = line.compare(QStringLiteral("[Base]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inBase || line.startsWith(u';')) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(QStringLiteral("Clave"), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

QList<db::Error> errorsOr(const QString& fallback, int number = db::err::Other)
{
    QList<db::Error> e = db::errors();
    if (e.isEmpty()) e << db::Error{number, fallback};
    return e;
}

}  // namespace

void Armar_Clave(QString& clave)
{
    const QString k = settingsKey(Ruta_Aplicacion());
    clave = k.isEmpty() ? defaultKey() : k;
}

QString Ruta_Aplicacion()
{
    QString folder = g_programFolder;
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    folder = QDir::fromNativeSeparators(folder);
    while (folder.endsWith(u'/')) folder.chop(1);
    return folder + u'/';
}

void Set_Ruta_Aplicacion(const QString& folder) { g_programFolder = folder; }

void Set_AvisoApertura(const AvisoApertura* aviso) { g_aviso = aviso; }

db::Database& Base()
{
    if (!dbVorudiva) {
        const db::Error e{db::err::NotConnected, QStringLiteral("La base de datos no está abierta.")};
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    return *dbVorudiva;
}

bool Asentar_Base()
{
    if (VarAccesoBase.isEmpty()) Armar_Clave(VarAccesoBase);
    if (db::Database::checkpoint(Ruta_Aplicacion() + kBase, VarAccesoBase)) return true;
    // A file the key does not open is copied as it is, as before.
    return db::errors().value(0).number != db::err::Busy;
}

void Completar_Mantenimiento()
{
    if (VarAccesoBase.isEmpty()) Armar_Clave(VarAccesoBase);
    const QString base = Ruta_Aplicacion() + kBase;
    db::Database::finishStoppedRepair(base, VarAccesoBase);
    // The copy of a compaction that stopped before its rename: the database is whole (the copy
    // replaces it in one rename), so the copy is of no use. Without a database it stays.
    const QString copy = Ruta_Aplicacion() + kCompactada;
    if (!QFileInfo::exists(base)) return;
    const QFileInfo leftover(copy);
    if ((leftover.exists() || leftover.isSymLink()) && !leftover.isDir()) QFile::remove(copy);
    db::Database::discardLog(copy);
    // A rollback journal the engine would not play back (empty, or its header cleared) is what a
    // step that stopped left; a hot one stays, so that the open rolls back what it holds. Nothing
    // has the database open yet.
    QFile journal(base + QStringLiteral("-journal"));
    if (journal.open(QIODevice::ReadOnly)) {
        char first = 0;
        const bool cold = journal.read(&first, 1) < 1 || first == 0;
        journal.close();
        if (cold) journal.remove();
    }
    db::syncFolderOf(copy);
    // What a restore that stopped left.
    core::completarRestauracion(Ruta_Aplicacion());
}

namespace core {

QList<db::Error> abrirBase()
{
    if (VarAccesoBase.isEmpty()) Armar_Clave(VarAccesoBase);
    const AvisoApertura* aviso = g_aviso;
    db::OpenProgress progreso;
    if (aviso) {
        progreso.checking = [aviso] { aviso->paso(kPasoVerificando); };
        progreso.progress = aviso->avance;
    }
    auto d = db::Database::open(Ruta_Aplicacion() + kBase, VarAccesoBase, progreso);
    if (d) {
        // A file of an earlier version gets the indexes it lacks: the one long step of such an open.
        if (aviso && !missingIndexes(*d).isEmpty()) {
            aviso->paso(kPasoIndices);
            // Built on a thread of its own: the engine sorts each index's keys for seconds without
            // reading or running a statement, so no hook on the connection would be called
            // meanwhile, and the window that shows the step keeps painting from here instead. The
            // connection is used by that thread alone until it ends.
            std::atomic<int> porcentaje{-1};
            auto hecho = std::async(std::launch::async, [&d, &porcentaje] {
                const db::ProgressScope avance(*d, 0, [&porcentaje](int p) { porcentaje = p; });
                addMissingIndexes(*d);
            });
            do
                aviso->avance(porcentaje);
            while (hecho.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
            hecho.get();
        } else {
            addMissingIndexes(*d);
        }
        if (aviso) aviso->paso(QString());
        dbVorudiva = std::move(d);
        return {};
    }
    if (aviso) aviso->paso(QString());
    // The list is copied: the repair and the restore window run their own engine operations.
    return errorsOr(QStringLiteral("No se pudo abrir la base de datos."));
}

QList<db::Error> compactarBase()
{
    dbVorudiva.reset();

    const QString folder = Ruta_Aplicacion();
    const QString base = folder + kBase;
    const QString copy = folder + kCompactada;
    QList<db::Error> failure;

    // The copy is written beside the database and renamed over it only once it has been
    // verified, so a failure at any step leaves "Vavazera.mdb" as it was.
    bool ours = false;  // the copy at `copy` is ours to delete on failure
    const QFileInfo leftover(copy);
    if (leftover.exists() || leftover.isSymLink()) {
        std::error_code ec;
        if (leftover.isDir() || !std::filesystem::remove(copy.toStdString(), ec)) {
            const QString why = ec ? QString::fromLocal8Bit(ec.message().c_str())
                                   : QStringLiteral("es una carpeta");
            failure << db::Error{db::err::Io, QStringLiteral("No se pudo eliminar el archivo %1: %2").arg(kCompactada, why)};
        }
    }
    if (failure.isEmpty()) {
        ours = true;
        db::clearErrors();
        // The layer checks that the copy opens with the key and passes a quick check.
        if (!db::Database::compact(base, copy, VarAccesoBase))
            failure = errorsOr(QStringLiteral("No se pudo compactar la base de datos."));
    }
    // What the engine kept beside the old file belongs to it, never to the copy that replaces it.
    if (failure.isEmpty() && !db::Database::discardLog(base))
        failure = errorsOr(QStringLiteral("No se pudo compactar la base de datos."), db::err::Io);
    // One rename replaces the file (never absent meanwhile), and the folder is synced after it.
    if (failure.isEmpty() && !db::replaceFile(copy, base))
        failure << db::Error{db::err::Io, QStringLiteral("No se pudo reemplazar %1: %2")
                                              .arg(kBase, QString::fromLocal8Bit(std::generic_category().message(errno).c_str()))};
    if (!failure.isEmpty() && ours) QFile::remove(copy);
    return failure;
}

Reparacion repararBase(const QString& nomenclatura)
{
    dbVorudiva.reset();
    db::clearErrors();
    // The new file is built from the program's own schema, so it has every table and index and
    // the reference rows whatever the damage; the rows are the ones the damaged file still yields.
    const db::Database::RepairSchema schema = repairSchema(nomenclatura);
    Reparacion r;
    r.hecha = db::Database::repair(Ruta_Aplicacion() + kBase, VarAccesoBase, schema, &r.perdida);
    if (!r.hecha) r.errores = errorsOr(QStringLiteral("No se pudo reparar la base de datos."));
    return r;
}

}  // namespace core
