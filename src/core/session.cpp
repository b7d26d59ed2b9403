#include "core/session.h"

#include "core/busy.h"
#include "core/entrypoints.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QStringList>

namespace {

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
// table by name with the rows it lost (where only columns were lost, "en parte"), and where the
// damaged file is kept.
db::Error lossError(const db::Database::RepairLoss& loss)
{
    QStringList tables;
    for (const QString& t : loss.unread) tables << t + QStringLiteral(" (ninguna fila)");
    for (const QString& t : loss.partial) {
        const qint64 rows = loss.lostRows.value(t);
        tables << t + (rows == 1   ? QStringLiteral(" (1 fila)")
                       : rows > 1 ? QStringLiteral(" (%1 filas)").arg(rows)
                                  : QStringLiteral(" (en parte)"));
    }
    QString text = tables.isEmpty() ? QStringLiteral("No se pudo leer toda la estructura de la base de datos dañada")
                                    : QStringLiteral("No se pudieron recuperar todas las filas de las tablas: ") + tables.join(QStringLiteral(", "));
    text += QStringLiteral(". Se conserva el archivo dañado: ") + QFileInfo(loss.damagedCopy).fileName();
    return {db::err::NeedsRepair, text};
}

}  // namespace

void Abrir_Base()
{
    // The list is a copy: the repair and the restore window run their own engine operations.
    const QList<db::Error> errors = core::abrirBase();
    if (errors.isEmpty()) {
        // A log damaged partway: the database opened with what could be read, and the file and
        // the log as they were found are kept beside it.
        const QStringList kept = dbVorudiva ? dbVorudiva->damagedLogCopies() : QStringList();
        if (kept.size() == 2) {
            ui::beep();
            ui::msgBox(QStringLiteral("El registro de transacciones de la base de datos está dañado: no se pudieron leer los "
                                      "cambios guardados después de cierto punto, y la base de datos se abrió sin ellos.\n"
                                      "Se conservan la base de datos y su registro tal como se encontraron, en la carpeta "
                                      "del programa: %1 y %2.")
                           .arg(QFileInfo(kept[0]).fileName(), QFileInfo(kept[1]).fileName()),
                       ui::Buttons::Ok, ui::Icon::Warning);
        }
        return;
    }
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

void Compactar_Base()
{
    if (ui::msgBox(QStringLiteral("¿Desea Compactar la Base de Datos ?\n(NO se perderá ningún dato !)"),
                   ui::Buttons::YesNo, ui::Icon::Question, 1) != ui::Yes)
        return;
    Mostrar_Espera();
    const QList<db::Error> failure = core::compactarBase();
    if (!failure.isEmpty()) {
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
    const core::Reparacion r = core::repararBase(help::findFile(Ruta_Aplicacion(), QStringLiteral("nomenclatura.csv")));
    if (r.hecha) {
        Abrir_Base();
        Quitar_Espera();
        if (!r.perdida.any()) {
            ui::beep();
            ui::msgBox(QStringLiteral("¡ Fin del procedimiento reparar !"), ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        // Rows are missing: never the end box. The repaired file stays in use (it holds every row
        // that could be read), the damaged one is kept aside, and the backup is offered.
        showMaintenanceFailure({lossError(r.perdida)});
        offerRestore();
        return;
    }
    showMaintenanceFailure(r.errores);
    openRestoreWindow();
}

void Mostrar_Error()
{
    // Copies: a box may run engine operations of its own.
    const db::Error current = db::currentError();
    const QList<db::Error> list = db::errors();
    Mostrar_Error(current, list);
}

void Mostrar_Error(const db::Error& current, const QList<db::Error>& list)
{
    ui::beep();
    ui::msgBox(QStringLiteral("%1 - %2").arg(current.number).arg(current.description), ui::Buttons::Ok, ui::Icon::Critical);
    for (const auto& e : list) {
        ui::msgBox(e.number == db::err::DuplicateKey ? QStringLiteral("Error. Clave duplicada !")
                                                     : QStringLiteral("Error Nro.:%1\n%2").arg(e.number).arg(e.description),
                   ui::Buttons::Ok, ui::Icon::Critical);
    }
}
