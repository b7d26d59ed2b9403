#include "core/session.h"

#include "core/busy.h"
#include "core/entrypoints.h"
#include "core/princ.h"
#include "core/schema.h"
#include "platform/db/Files.h"
#include "platform/ui/Dialogs.h"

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

// One critical box per error with the maintenance headline (compaction and repair alike).
void showMaintenanceFailure(const QList<db::Error>& errors)
{
    for (const auto& e : errors) {
        ui::beep();
        Quitar_Espera();
        ui::msgBox(QStringLiteral("¡Falló la Reparación!\rNúmero de error: %1\r%2").arg(e.number).arg(e.description),
                   ui::Buttons::Ok, ui::Icon::Critical);
    }
}

void openRestoreWindow()
{
    if (auto& f = core::entryPoints().abrirBackUp) f(false);
}

// The offer of the backup that the start makes when the database does not open.
void offerRestore()
{
    if (ui::msgBox(QStringLiteral("Si usted realizó una copia de seguridad podría recuperar la base de datos.\nDesea ir a la opción Copia de Seguridad ?"),
                   ui::Buttons::YesNo, ui::Icon::Question, 1) == ui::Yes)
        openRestoreWindow();
}

// What a repair could not bring into the new file, as the repair's failure box says it: each
// table by name, and where the damaged file is kept.
db::Error lossError(const db::Database::RepairLoss& loss)
{
    QStringList tables;
    for (const QString& t : loss.unread) tables << t + QStringLiteral(" (ninguna fila)");
    for (const QString& t : loss.partial) tables << t + QStringLiteral(" (en parte)");
    QString text = tables.isEmpty() ? QStringLiteral("No se pudo leer toda la estructura de la base de datos dañada")
                                    : QStringLiteral("No se pudieron recuperar todas las filas de las tablas: ") + tables.join(QStringLiteral(", "));
    text += QStringLiteral(". Se conserva el archivo dañado: ") + QFileInfo(loss.damagedCopy).fileName();
    return {db::err::NeedsRepair, text};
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

db::Database& Base()
{
    if (!dbVorudiva) {
        const db::Error e{db::err::NotConnected, QStringLiteral("La base de datos no está abierta.")};
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    return *dbVorudiva;
}

void Set_AvisoApertura(const AvisoApertura* aviso) { g_aviso = aviso; }

void Abrir_Base()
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
        if (aviso && !core::missingIndexes(*d).isEmpty()) {
            aviso->paso(kPasoIndices);
            // Built on a thread of its own: the engine sorts each index's keys for seconds without
            // reading or running a statement, so no hook on the connection would be called
            // meanwhile, and the window that shows the step keeps painting from here instead. The
            // connection is used by that thread alone until it ends.
            std::atomic<int> porcentaje{-1};
            auto hecho = std::async(std::launch::async, [&d, &porcentaje] {
                const db::ProgressScope avance(*d, 0, [&porcentaje](int p) { porcentaje = p; });
                core::addMissingIndexes(*d);
            });
            do
                aviso->avance(porcentaje);
            while (hecho.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
            hecho.get();
        } else {
            core::addMissingIndexes(*d);
        }
        if (aviso) aviso->paso(QString());
        dbVorudiva = std::move(d);
        return;
    }
    if (aviso) aviso->paso(QString());
    // The list is copied: the repair and the restore window run their own engine operations.
    const QList<db::Error> errors = errorsOr(QStringLiteral("No se pudo abrir la base de datos."));
    for (const auto& e : errors) {
        ui::beep();
        QString text = QStringLiteral("!Error al intentar abrir la base de datos. Si persisten estos errores Reinstale la Aplicación ! \nNro.: %1\n%2")
                           .arg(e.number).arg(e.description);
        // A log of another copy beside the file: both are left as they were found. A repair or a
        // restore would replace one of them, so neither is offered; the user decides which goes.
        if (e.number == db::err::LogMismatch)
            text += QStringLiteral("\nVuelva a colocar en la carpeta del programa la base de datos a la que pertenece el "
                                   "registro, o aparte el registro si desea usar esta base de datos tal como está.");
        ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Critical);
        if (e.number == db::err::LogMismatch) break;
        if (e.number == db::err::NeedsRepair) {
            Reparar_Base();
            return;
        }
        if (ui::msgBox(QStringLiteral("Si usted realizó una copia de seguridad podría recuperar la base de datos.\nDesea ir a la opción Copia de Seguridad ?"),
                       ui::Buttons::YesNo, ui::Icon::Question, 1) == ui::Yes) {
            openRestoreWindow();
            return;
        }
        ui::beep();
        ui::msgBox(QStringLiteral("Usted puede volver a intentar abrir la aplicación.\nSi persisten estos problemas Reinstale la aplicación !"),
                   ui::Buttons::Ok, ui::Icon::Warning);
    }
    if (auto& end = core::entryPoints().terminar) end();
}

bool Asentar_Base()
{
    if (VarAccesoBase.isEmpty()) Armar_Clave(VarAccesoBase);
    if (db::Database::checkpoint(Ruta_Aplicacion() + kBase, VarAccesoBase)) return true;
    // A file the key does not open is copied as it is, as before.
    return db::errors().value(0).number != db::err::Busy;
}

void Compactar_Base()
{
    if (ui::msgBox(QStringLiteral("¿Desea Compactar la Base de Datos ?\n(NO se perderá ningún dato !)"),
                   ui::Buttons::YesNo, ui::Icon::Question, 1) != ui::Yes)
        return;
    Mostrar_Espera();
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

    if (!failure.isEmpty()) {
        if (ours) QFile::remove(copy);
        showMaintenanceFailure(failure);
        Abrir_Base();
        Quitar_Espera();
        return;
    }
    Abrir_Base();
    Quitar_Espera();
    ui::beep();
    ui::msgBox(QStringLiteral("¡ Fin del procedimiento Compactar !"), ui::Buttons::Ok, ui::Icon::Information);
}

void Reparar_Base()
{
    if (ui::msgBox(QStringLiteral("¿Desea reparar la Base de Datos ?"), ui::Buttons::YesNo, ui::Icon::Question, 1) != ui::Yes) {
        Quitar_Espera();
        return;
    }
    Mostrar_Espera();
    dbVorudiva.reset();
    db::clearErrors();
    // The new file is built from the program's own schema, so it has every table and index and
    // the reference rows whatever the damage; the rows are the ones the damaged file still yields.
    const db::Database::RepairSchema schema =
        core::repairSchema(core::findFile(Ruta_Aplicacion(), QStringLiteral("nomenclatura.csv")));
    db::Database::RepairLoss loss;
    if (db::Database::repair(Ruta_Aplicacion() + kBase, VarAccesoBase, schema, &loss)) {
        Abrir_Base();
        Quitar_Espera();
        if (!loss.any()) {
            ui::beep();
            ui::msgBox(QStringLiteral("¡ Fin del procedimiento reparar !"), ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        // Rows are missing: never the end box. The repaired file stays in use (it holds every row
        // that could be read), the damaged one is kept aside, and the backup is offered.
        showMaintenanceFailure({lossError(loss)});
        offerRestore();
        return;
    }
    showMaintenanceFailure(errorsOr(QStringLiteral("No se pudo reparar la base de datos.")));
    openRestoreWindow();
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
    db::syncFolderOf(copy);
}

void Mostrar_Error()
{
    ui::beep();
    const db::Error current = db::currentError();
    ui::msgBox(QStringLiteral("%1 - %2").arg(current.number).arg(current.description), ui::Buttons::Ok, ui::Icon::Critical);
    const QList<db::Error> list = db::errors();
    for (const auto& e : list) {
        ui::msgBox(e.number == db::err::DuplicateKey ? QStringLiteral("Error. Clave duplicada !")
                                                     : QStringLiteral("Error Nro.:%1\n%2").arg(e.number).arg(e.description),
                   ui::Buttons::Ok, ui::Icon::Critical);
    }
}
