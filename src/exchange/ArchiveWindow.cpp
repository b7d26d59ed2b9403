/*
 * Drives the backup and the restore of the database through the archiver `xZip`. Comprimir and
 * Descomprimir reset it, set the archive, folders, file mask and permission bits, then ejecutar
 * runs zip or unzip. The archiver reports back through the callbacks wired in the constructor:
 * they move the two bars of the status bar and write each file into the panel label and the Pasos
 * list. A file-system failure leaves as a thrown RuntimeError, which Mostrar_ErrorEjecucion shows;
 * any other archiver failure gets its own box and a false return.
 */
#include "exchange/ArchiveWindow.h"

#include "base/datafiles.h"
#include "core/entrypoints.h"
#include "core/frmUnidades.h"
#include "core/princ.h"
#include "core/session.h"
#include "exchange/restore.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <cerrno>

#include <sys/stat.h>

namespace exchange {
namespace {
// 15 twips to a pixel, truncated: the dialog's 5400 by 2700 twips become 360 by 180 pixels.
int tw(int twips) { return twips / 15; }
}  // namespace

RuntimeError runtimeError(int zipCode) { return RuntimeError{zipCode, archive::description(zipCode)}; }

void Inicializar_Zip(archive::Archiver& xZip) { xZip.reset(); }

// Backslashes become slashes, leading slashes go, and a missing trailing slash is added: with
// "\X\" and unidad "/media/usb" the result is "/media/usb/X/". An empty setting falls back to
// "BackUp RV/".
QString carpetaBackup(const QString& unidad)
{
    // BackUp_Folder keeps the old "\BackUp RV\"; here it becomes a folder name under the root.
    QString carpeta = BackUp_Folder;
    carpeta.replace(u'\\', u'/');
    while (carpeta.startsWith(u'/')) carpeta.remove(0, 1);
    if (carpeta.isEmpty()) carpeta = QStringLiteral("BackUp RV/");
    if (!carpeta.endsWith(u'/')) carpeta += u'/';
    QString raiz = unidad;
    if (!raiz.endsWith(u'/')) raiz += u'/';
    return raiz + carpeta;
}

ArchiveWindow::ArchiveWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFixedSize(tw(5400), tw(2700));

    cmdBackUp = new QPushButton(this);
    cmdBackUp->setObjectName(QStringLiteral("cmdBackUp"));
    cmdBackUp->setGeometry(tw(240), tw(240), tw(1500), tw(450));
    cmdRestore = new QPushButton(this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdRestore->setGeometry(tw(1950), tw(240), tw(1500), tw(450));
    cmdVolver = new QPushButton(QStringLiteral("&Salir"), this);
    cmdVolver->setObjectName(QStringLiteral("cmdVolver"));
    cmdVolver->setGeometry(tw(3660), tw(240), tw(1500), tw(450));

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Sunken);
    SSPanel1->setGeometry(tw(240), tw(960), tw(4920), tw(480));
    lblArch = new QLabel(SSPanel1);
    lblArch->setObjectName(QStringLiteral("lblArch"));
    lblArch->setGeometry(4, 4, SSPanel1->width() - 8, SSPanel1->height() - 8);
    SSPanel1->hide();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Placed by hand along the dialog's bottom edge, 450 twips (30 pixels) high, since the dialog
    // has no layout to hold it.
    StatusBar->setGeometry(0, height() - tw(450), width(), tw(450));
    // Each call adds a titled bar with stretch 1, so the two bars share the width equally, and
    // sets the member passed by reference to the new bar.
    auto panel = [this](const QString& titulo, QProgressBar*& bar, const char* name) {
        auto* w = new QWidget(StatusBar);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(2, 0, 2, 0);
        l->addWidget(new QLabel(titulo, w));
        bar = new QProgressBar(w);
        bar->setObjectName(QLatin1String(name));
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        l->addWidget(bar, 1);
        StatusBar->addWidget(w, 1);
    };
    panel(QStringLiteral("Archivo"), barFile, "barFile");
    panel(QStringLiteral("Total"), barGlobal, "barGlobal");

    connect(cmdVolver, &QPushButton::clicked, this, &ArchiveWindow::cmdVolver_Click);

    // The lambdas capture this: each archiver event lands on this window's handler.
    xZip.events.fileStatus = [this](const QString& f, int p) { xZip_FileStatus(f, p); };
    xZip.events.globalStatus = [this](int p) { xZip_GlobalStatus(p); };
    xZip.events.unzipPreprocessingFile = [this](const QString& f, bool& ex, int& why) {
        xZip_UnzipPreprocessingFile(f, ex, why);
    };
    // The archiver gets the handler's out flag as its answer: true only when a disk was inserted.
    xZip.events.insertDisk = [this](int n) {
        bool inserted = false;
        xZip_InsertDisk(n, inserted);
        return inserted;
    };

    Mostrar_Progreso(false);
}

QString ArchiveWindow::AppPath() { return Ruta_Aplicacion(); }

void ArchiveWindow::AddMessage(const QString& sToAdd)
{
    lblArch->setText(sToAdd);
    Pasos << sToAdd;
    SSPanel1->repaint();
}

void ArchiveWindow::Mostrar_Progreso(bool mostrar)
{
    StatusBar->setVisible(mostrar);
    barFile->setVisible(mostrar);
    barGlobal->setVisible(mostrar);
    StatusBar->repaint();
}

void ArchiveWindow::Mouse2Clock()
{
    // Replaces an hourglass already shown instead of stacking another, so one Mouse2Default pass
    // undoes it.
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(Qt::WaitCursor);
    else QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ArchiveWindow::Mouse2Default()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool ArchiveWindow::ejecutar(bool comprimir)
{
    // Archiver codes take two ways: a file-system one is thrown, the rest are shown here and
    // return false.
    const int code = comprimir ? xZip.zip() : xZip.unzip();
    if (code == archive::err::Ok) return true;
    if (archive::isFileSystemError(code)) throw runtimeError(code);
    Mostrar_ErrorZip(code, descripcionError(code));
    return false;
}

bool ArchiveWindow::Comprimir(const QString& archivo, const QString& origen, const QString& mascara)
{
    Inicializar_Zip(xZip);
    xZip.archivePath = archivo;
    xZip.baseFolder = origen;
    xZip.spanning = true;
    xZip.filesToProcess = mascara;
    // The files written get the database's data bits.
    xZip.fileMode = core::permisosBase().dataBits();
    return ejecutar(true);
}

bool ArchiveWindow::Descomprimir(const QString& archivo, const QString& destino, const QString& mascara)
{
    Inicializar_Zip(xZip);
    xZip.archivePath = archivo;
    // Files named here are left out of the extraction.
    xZip.filesToExclude = excluirAlDescomprimir();
    xZip.spanning = true;
    xZip.extractFolder = destino;
    xZip.filesToProcess = mascara;
    xZip.fileMode = core::permisosBase().dataBits();
    // A copy of the database that the key does not open is refused at its first page, before
    // the rest of it is written.
    if (VarAccesoBase.isEmpty()) Armar_Clave(VarAccesoBase);
    // The archiver hands each entry's first bytes, one database page, to checkEntry. The key is
    // captured by value, so the check uses the key as it was when the restore started.
    xZip.checkBytes = db::Database::kFirstPageSize;
    xZip.checkEntry = [clave = VarAccesoBase](const QString& nombre, const QString& ruta) {
        return revisarInicio(nombre, ruta, clave);
    };
    return ejecutar(false);
}

void ArchiveWindow::Mostrar_ErrorZip(int code, const QString& descripcion)
{
    ui::beep();
    ui::msgBox(QStringLiteral("Error # %1 occurred. Description: %2").arg(code).arg(descripcion), ui::Buttons::Ok,
               ui::Icon::Critical);
}

void ArchiveWindow::Mostrar_ErrorEjecucion(const RuntimeError& e)
{
    ui::beep();
    Mostrar_Progreso(false);
    Mouse2Default();
    QString texto;
    // Two codes get a plain text of their own; any other shows its number and description.
    if (e.number == archive::err::MediumNotReady)
        texto = QStringLiteral("No se encontró diskette en la unidad seleccionada !");
    else if (e.number == archive::err::PermissionDenied)
        texto = QStringLiteral("Asegúrese que la base de datos no esté abierta en otra aplicación !");
    else
        texto = QStringLiteral("Error Nº: %1\n%2").arg(e.number).arg(e.description);
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Critical);
    // Every failure ends with this second box, after the one naming the cause.
    ui::msgBox(QStringLiteral("No se pudo realizar la Copia de Archivos"), ui::Buttons::Ok, ui::Icon::Warning);
}

void ArchiveWindow::Crear_Carpeta(const QString& carpeta)
{
    // A missing parent folder is reported as a medium not ready, before any folder is made; a
    // failed creation is reported through its errno.
    if (!QFileInfo(QFileInfo(carpeta).path()).isDir()) throw runtimeError(archive::err::MediumNotReady);
    if (!core::crearCarpetaDatos(carpeta)) throw runtimeError(archive::fromErrno(errno));
}

bool ArchiveWindow::Hay_Archivo(const QString& archivo)
{
    if (QFileInfo(archivo).isFile()) return true;
    ui::beep();
    ui::msgBox(QStringLiteral("No se encuentra ningún backup disponible en la Unidad seleccionada !"), ui::Buttons::Ok,
               ui::Icon::Warning);
    return false;
}

void ArchiveWindow::Cerrar_Base() { dbVorudiva.reset(); }

void ArchiveWindow::Cerrar() { done(QDialog::Accepted); }

QString ArchiveWindow::Elegir_Unidad(const QString& titulo, int contextoAyuda)
{
    frmUnidades f(this);
    f.setWindowTitle(titulo);
    help::setContext(&f, contextoAyuda);
    ui::runModal(&f);
    // This window is active again once the chooser closes.
    Form_Activate();
    // Cancelling the chooser returns an empty string.
    if (!f.Aceptar) return {};
    return f.Unidad();
}

void ArchiveWindow::cmdVolver_Click()
{
    help::setHelpFile(archivoAyuda());
    // Without the database in the program folder there is nothing to go back to: the program ends.
    if (!QFileInfo::exists(AppPath() + QStringLiteral("Vavazera.mdb"))) {
        if (auto& end = core::entryPoints().terminar) end();
        return;
    }
    Cerrar();
}

void ArchiveWindow::Form_Activate() { help::setHelpFile(archivoAyuda()); }

bool ArchiveWindow::event(QEvent* e)
{
    // Each activation resets the help file before the dialog handles the event.
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void ArchiveWindow::xZip_FileStatus(const QString& sFilename, int nBytesPercent)
{
    barFile->setValue(nBytesPercent);
    // Only a file's 0 percent writes the label, so the name appears once per file and not at every
    // step.
    if (nBytesPercent == 0) AddMessage(textoProcesando() + sFilename);
}

void ArchiveWindow::xZip_GlobalStatus(int nBytesPercent) { barGlobal->setValue(nBytesPercent); }

void ArchiveWindow::xZip_UnzipPreprocessingFile(const QString& sFilename, bool& bExcluded, int& xReason)
{
    // An excluded file is logged with the archiver's reason code; any other file as being
    // extracted.
    if (bExcluded)
        AddMessage(QStringLiteral("Excluding %1 (reason:%2)").arg(sFilename).arg(xReason));
    else
        AddMessage(QStringLiteral("Descompactando ") + sFilename);
}

}  // namespace exchange
