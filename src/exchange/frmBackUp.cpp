/*
 * Backs up the program folder's .mdb files into one archive on a chosen volume, and restores them
 * from it, using ArchiveWindow's controls and archive helpers. Both buttons lead to
 * Copiar_Archivos. It tells a backup from a restore by whether the source is the program folder,
 * closes the database, runs respaldar or restaurar, and reopens the database afterwards, including
 * after a caught exchange::RuntimeError. A restore unzips into a temporary folder beside the live
 * files and hands it to exchange::instalarRestauracion, whose progress callback feeds
 * Mostrar_Verificacion. globalBandera is reset on each activation and lets xZip_InsertDisk refuse
 * a disk asked for twice in a row.
 */
#include "exchange/frmBackUp.h"

#include "core/session.h"
#include "core/shell.h"
#include "exchange/restore.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>


namespace {

// Each backup writes to this same name in the chosen backup folder, and a restore looks only for
// it.
const QString kArchivo = QStringLiteral("BackupVorudiva.zip");

}  // namespace

frmBackUp::frmBackUp(QWidget* parent) : ArchiveWindow(parent)
{
    setObjectName(QStringLiteral("frmBackUp"));
    setWindowTitle(QStringLiteral("Copia de Seguridad - RV -"));
    cmdBackUp->setText(QStringLiteral("&Iniciar"));
    cmdRestore->setText(QStringLiteral("&Recuperar"));
    connect(cmdBackUp, &QPushButton::clicked, this, &frmBackUp::cmdBackUp_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmBackUp::cmdRestore_Click);
}

// Only one of the two operations is available at a time: true enables the backup and disables the
// restore, false does the reverse.
void frmBackUp::SetearBackup(bool BackUpTrue)
{
    cmdBackUp->setEnabled(BackUpTrue);
    cmdRestore->setEnabled(!BackUpTrue);
}

QString frmBackUp::archivoAyuda() const { return QStringLiteral("RV42.HLP"); }
QString frmBackUp::textoProcesando() const { return QStringLiteral(" Comprimiendo  "); }
QString frmBackUp::excluirAlDescomprimir() const { return QStringLiteral("*.RPT"); }

void frmBackUp::Form_Activate()
{
    ArchiveWindow::Form_Activate();
    // Each activation starts the disk tracking over, so xZip_InsertDisk never compares a first
    // request with a disk from an earlier run.
    globalBandera = 0;
}

void frmBackUp::cmdBackUp_Click()
{
    const QString unidad = Elegir_Unidad(QStringLiteral("Seleccione la unidad de Destino de la Copia de Seguridad"), 5200);
    if (unidad.isEmpty()) return;
    Copiar_Archivos(AppPath(), exchange::carpetaBackup(unidad));
}

void frmBackUp::cmdRestore_Click()
{
    const QString unidad = Elegir_Unidad(QStringLiteral("Seleccione la unidad de Origen de la Copia de Seguridad"), 5300);
    if (unidad.isEmpty()) return;
    Copiar_Archivos(exchange::carpetaBackup(unidad), AppPath());
    // The window closes after a restore attempt; after a backup it stays open.
    Cerrar();
}

void frmBackUp::Copiar_Archivos(const QString& origen, const QString& destino)
{
    // QDir equality compares the two paths, so only a source equal to the program folder makes a
    // backup; cmdRestore_Click passes the backup folder and so gets a restore.
    const bool respaldo = QDir(origen) == QDir(AppPath());
    Cerrar_Base();
    Mostrar_Progreso(true);
    Mouse2Clock();
    SSPanel1->show();
    try {
        if (respaldo) respaldar(destino);
        else restaurar(origen, destino);
    } catch (const exchange::RuntimeError& e) {
        Mostrar_ErrorEjecucion(e);
        // respaldar and restaurar turn these buttons off before steps that can throw, so they are
        // turned back on here, only for the operation that failed.
        cmdVolver->setEnabled(true);
        (respaldo ? cmdBackUp : cmdRestore)->setEnabled(true);
    }
    Mouse2Default();
    SSPanel1->hide();
    Abrir_Base();
    Mostrar_Progreso(false);
}

void frmBackUp::respaldar(const QString& destino)
{
    // The earlier archive is not deleted first: the new one replaces it once complete.
    const QString carpeta = QDir::cleanPath(destino);
    Crear_Carpeta(carpeta);
    // The error thrown here reaches Copiar_Archivos, which shows it and re-enables the buttons.
    if (!Asentar_Base()) throw exchange::runtimeError(archive::err::PermissionDenied);
    cmdVolver->setEnabled(false);
    cmdBackUp->setEnabled(false);
    if (Comprimir(carpeta + u'/' + kArchivo, AppPath(), QStringLiteral("*.mdb"))) {
        cmdBackUp->setEnabled(true);
        cmdVolver->setEnabled(true);
        // The cursor is reset before the message boxes, so it is not the hourglass while they
        // wait.
        Mouse2Default();
        core::Informar_Ubicacion(QStringLiteral("Copia de seguridad guardada en ") +
                                 core::rutaParaMostrar(carpeta + u'/' + kArchivo));
        ui::msgBox(QStringLiteral("Copia de Seguridad Finalizada !"), ui::Buttons::Ok, ui::Icon::Information);
    } else {
        cmdVolver->setEnabled(true);
        cmdBackUp->setEnabled(true);
    }
}

void frmBackUp::restaurar(const QString& origen, const QString& destino)
{
    const QString archivo = QDir(origen).filePath(kArchivo);
    // With no archive in the chosen folder, the restore ends before any button or file is touched.
    if (!Hay_Archivo(archivo)) return;
    cmdVolver->setEnabled(false);
    cmdRestore->setEnabled(false);
    // A folder left by a restore that was cut short holds nothing anyone needs.
    for (const QFileInfo& viejo : QDir(destino).entryInfoList({exchange::kPrefijoRestauracion + QStringLiteral("*")},
                                                              QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
        QDir(viejo.absoluteFilePath()).removeRecursively();
    // Extracted beside the live files, on their file system, and renamed over them once checked.
    QTemporaryDir extraidos(QDir(destino).filePath(exchange::kPrefijoRestauracion + QStringLiteral("XXXXXX")));
    // QTemporaryDir could not create the folder, and errno from that failure becomes the run-time
    // error.
    if (!extraidos.isValid()) throw exchange::runtimeError(archive::fromErrno(errno));
    bool ok = Descomprimir(archivo, extraidos.path(), QStringLiteral("*.mdb"));
    if (ok) {
        if (VarAccesoBase.isEmpty()) Armar_Clave(VarAccesoBase);
        // The check reads the whole restored database: its progress shows as the unzip's did.
        const QString base = exchange::baseExtraida(extraidos.path());
        if (!base.isEmpty()) AddMessage(QStringLiteral("Verificando ") + QFileInfo(base).fileName());
        const int code = exchange::instalarRestauracion(extraidos.path(), destino, VarAccesoBase, [this](int porcentaje) {
            Mostrar_Verificacion(porcentaje);
        });
        // File-system failures go to Copiar_Archivos as run-time errors. Any other non-zero code
        // is shown here as an archive error and suppresses the final message. In every case the
        // temporary folder is removed when extraidos goes out of scope.
        if (archive::isFileSystemError(code)) throw exchange::runtimeError(code);
        if (code) {
            Mostrar_ErrorZip(code, exchange::descripcionError(code));
            ok = false;
        }
    }
    cmdRestore->setEnabled(true);
    cmdVolver->setEnabled(true);
    if (ok) {
        Mouse2Default();
        ui::msgBox(QStringLiteral("Recuperación de Datos Finalizada !"), ui::Buttons::Ok, ui::Icon::Information);
    }
}

void frmBackUp::Mostrar_Verificacion(int porcentaje)
{
    // Negative values show as 0: for example, -1 leaves both bars at 0.
    const int valor = qMax(porcentaje, 0);
    barFile->setValue(valor);
    barGlobal->setValue(valor);
}

void frmBackUp::xZip_InsertDisk(int nDiskNumber, bool& bDiskInserted)
{
    if (nDiskNumber == 0) {
        bDiskInserted = ui::msgBox(QStringLiteral("Este backup requiere de varios diskettes. Inserte el último disco del backup."),
                                   ui::Buttons::OkCancel, ui::Icon::Warning) == ui::Ok;
        return;
    }
    // Example: if disk 2 is asked for and then disk 2 again right after, the second request is
    // answered false without a box.
    if (nDiskNumber == globalBandera) {
        // Asked again for the disk just inserted: it is not the right one.
        bDiskInserted = false;
        return;
    }
    bDiskInserted = ui::msgBox(QStringLiteral("Inserte el disco Nº %1").arg(nDiskNumber), ui::Buttons::OkCancel,
                               ui::Icon::Warning) == ui::Ok;
    globalBandera = qint16(nDiskNumber);
}
