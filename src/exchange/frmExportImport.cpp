/*
 * Exports the program folder's database file as one archive on a chosen volume, and imports
 * taxpayers from such an archive into the open database. Export and extraction share
 * Copiar_Archivos, which closes the database, runs exportar or extraer, and reopens the database
 * afterwards. An import extracts into a private temporary folder. importar then links the copy's
 * tables listed in tablas, merges the taxpayers and unlinks the tables again. cmdRestore_Click
 * loads tablas first, before any of this.
 */
#include "exchange/frmExportImport.h"

#include "core/session.h"
#include "core/shell.h"
#include "exchange/restore.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>


namespace {

const QString kArchivo = QStringLiteral("ExportVorudiva.zip");
// The only file an export zips and the only file an import takes from the archive.
const QString kBase = QStringLiteral("Vavazera.mdb");

}  // namespace

frmExportImport::frmExportImport(QWidget* parent) : ArchiveWindow(parent)
{
    setObjectName(QStringLiteral("frmExportImport"));
    setWindowTitle(QStringLiteral("Exportacion o Importacion de Contribuyentes - RV -"));
    cmdBackUp->setText(QStringLiteral("&Exportar"));
    cmdRestore->setText(QStringLiteral("&Importar"));
    help::setContext(this, 5350);
    connect(cmdBackUp, &QPushButton::clicked, this, &frmExportImport::cmdBackUp_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmExportImport::cmdRestore_Click);
}

void frmExportImport::SetearBackup(bool BackUpTrue)
{
    cmdBackUp->setEnabled(BackUpTrue);
    // Unlike the backup window, both operations are enabled or disabled together.
    cmdRestore->setEnabled(BackUpTrue);
}

QString frmExportImport::archivoAyuda() const { return QStringLiteral("RV42_ACT2014.HLP"); }
QString frmExportImport::textoProcesando() const { return QStringLiteral(" Procesando "); }
QString frmExportImport::excluirAlDescomprimir() const { return QString(); }

void frmExportImport::cmdBackUp_Click()
{
    const QString unidad = Elegir_Unidad(QStringLiteral("Seleccione la unidad de Destino de la Copia de Seguridad"), 5350);
    if (unidad.isEmpty()) return;
    Copiar_Archivos(AppPath(), exchange::carpetaBackup(unidad));
    // The window closes after every export attempt, successful or not, once Copiar_Archivos
    // returns.
    Cerrar();
}

void frmExportImport::cmdRestore_Click()
{
    // The table list is loaded before the volume is chosen, so it is set even when the choice is
    // cancelled.
    tablas = exchange::Cargar_Tablas();
    const QString unidad = Elegir_Unidad(QStringLiteral("Seleccione la unidad de Origen de la Copia de Seguridad"), 5350);
    if (unidad.isEmpty()) return;
    // A private working folder, removed at the end whatever happens.
    QTemporaryDir trabajo;
    // A working folder that could not be created is reported as a run-time error built from errno,
    // and nothing is extracted.
    if (!trabajo.isValid()) {
        Mostrar_ErrorEjecucion(exchange::runtimeError(archive::fromErrno(errno)));
        return;
    }
    // On a failed extraction, trabajo's destructor removes the working folder and the window stays
    // open.
    if (!Copiar_Archivos(exchange::carpetaBackup(unidad), trabajo.path())) return;

    SSPanel1->show();
    const bool ok = importar(exchange::baseExtraida(trabajo.path()));
    // The extracted copy is deleted once importar has returned, before the result box is shown.
    trabajo.remove();
    SSPanel1->hide();
    if (ok)
        ui::msgBox(QStringLiteral("Importación de Datos Finalizada !"), ui::Buttons::Ok, ui::Icon::Information);
    else
        ui::msgBox(QStringLiteral("No se pudo realizar la Importación de Datos"), ui::Buttons::Ok, ui::Icon::Warning);
    Cerrar();
}

bool frmExportImport::importar(const QString& copia)
{
    auto mostrar = [](const db::Exception& e) {
        ui::msgBox(QStringLiteral("Error: %1 %2").arg(e.error().number).arg(e.error().description));
    };
    db::Database* d = dbVorudiva.get();
    if (!d) return false;  // the reopen failed and was reported
    AddMessage(QStringLiteral("Vinculando tablas en base destino..."));
    if (VarAccesoBase.isEmpty()) Armar_Clave(VarAccesoBase);
    try {
        // A linking failure ends the import here: neither the merge nor Eliminar_Vinculaciones
        // runs.
        exchange::Vincular_Tablas(*d, copia, VarAccesoBase, tablas);
    } catch (const db::Exception& e) {
        mostrar(e);
        return false;
    }
    bool ok = true;
    try {
        AddMessage(QStringLiteral("Actualizando Contribuyentes..."));
        exchange::Importar_Contribuyentes(*d, tablas);
    } catch (const db::Exception& e) {
        mostrar(e);  // the transaction was rolled back: the local tables are as before
        ok = false;
    }
    // The links are removed even after a failed merge; an error at this step is shown but does not
    // change the result.
    AddMessage(QStringLiteral("Eliminando las Vinculaciones..."));
    try {
        exchange::Eliminar_Vinculaciones(*d, tablas);
    } catch (const db::Exception& e) {
        mostrar(e);
    }
    return ok;
}

bool frmExportImport::Copiar_Archivos(const QString& origen, const QString& destino)
{
    // As in the backup window, QDir equality with the program folder picks an export;
    // cmdRestore_Click passes the backup folder, so this call extracts.
    const bool exporta = QDir(origen) == QDir(AppPath());
    Cerrar_Base();
    Mostrar_Progreso(true);
    Mouse2Clock();
    SSPanel1->show();
    bool ok = false;
    try {
        ok = exporta ? exportar(destino) : extraer(origen, destino);
    } catch (const exchange::RuntimeError& e) {
        Mostrar_ErrorEjecucion(e);
        // The buttons turned off before the step that threw are turned back on, only for the
        // operation that failed.
        cmdVolver->setEnabled(true);
        (exporta ? cmdBackUp : cmdRestore)->setEnabled(true);
        ok = false;
    }
    Mouse2Default();
    SSPanel1->hide();
    Abrir_Base();
    Mostrar_Progreso(false);
    return ok;
}

bool frmExportImport::exportar(const QString& destino)
{
    const QString carpeta = QDir::cleanPath(destino);
    Crear_Carpeta(carpeta);
    if (!Asentar_Base()) throw exchange::runtimeError(archive::err::PermissionDenied);
    cmdVolver->setEnabled(false);
    cmdBackUp->setEnabled(false);
    // Only kBase is zipped, not every database file as in a backup.
    const bool ok = Comprimir(carpeta + u'/' + kArchivo, AppPath(), kBase);
    // Both buttons come back whether the zip succeeded or not; only success shows the location and
    // the message.
    cmdBackUp->setEnabled(true);
    cmdVolver->setEnabled(true);
    if (ok) {
        Mouse2Default();
        core::Informar_Ubicacion(QStringLiteral("Exportación de contribuyentes guardada en ") +
                                 core::rutaParaMostrar(carpeta + u'/' + kArchivo));
        ui::msgBox(QStringLiteral("Exportación de Datos Finalizada !"), ui::Buttons::Ok, ui::Icon::Information);
    }
    return ok;
}

bool frmExportImport::extraer(const QString& origen, const QString& destino)
{
    const QString archivo = QDir(origen).filePath(kArchivo);
    if (!Hay_Archivo(archivo)) return false;
    cmdVolver->setEnabled(false);
    cmdRestore->setEnabled(false);
    // Only the database is taken from the archive.
    bool ok = Descomprimir(archivo, destino, kBase);
    // An unzip that succeeded but left no database is treated as a failure, with kErrSinBase shown
    // as an archive error.
    if (ok && exchange::baseExtraida(destino).isEmpty()) {
        Mostrar_ErrorZip(exchange::kErrSinBase, exchange::descripcionError(exchange::kErrSinBase));
        ok = false;
    }
    cmdRestore->setEnabled(true);
    cmdVolver->setEnabled(true);
    if (ok) Mouse2Default();
    return ok;
}

void frmExportImport::xZip_InsertDisk(int nDiskNumber, bool& bDiskInserted)
{
    // No disk is tracked here: every request, including a repeat of the same number, asks again.
    const QString texto = nDiskNumber == 0
                              ? QStringLiteral("Este backup requiere de varios diskettes. Inserte el último disco del backup.")
                              : QStringLiteral("Inserte el dico Nº %1").arg(nDiskNumber);
    bDiskInserted = ui::msgBox(texto, ui::Buttons::OkCancel, ui::Icon::Warning) == ui::Ok;
}
