#pragma once
// What the backup window and the taxpayer export / import window share: their controls, the zip
// control and its events, the progress bars, the step text, the hourglass, the disk requests, the
// zip error box and the run-time error boxes, the drive chooser and leaving.
//
// Each window says what differs (archive name, step text, disk requests, help file) through the
// virtual members below.

#include "platform/zip/Archiver.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace exchange {

// A failure inside Copiar_Archivos that is not the zip control's own: a file-system error with
// the number the error boxes test.
struct RuntimeError {
    int number = 0;
    QString description;
};
RuntimeError runtimeError(int zipCode);

// The zip control back to the values every operation starts from.
void Inicializar_Zip(archive::Archiver& xZip);

// The backup folder on a chosen volume: the volume's root followed by the folder of
// `BackUp_Folder` ("BackUp RV/"), built with "/".
QString carpetaBackup(const QString& unidad);

class ArchiveWindow : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveWindow(QWidget* parent = nullptr);

    QPushButton* cmdBackUp = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdVolver = nullptr;
    QFrame* SSPanel1 = nullptr;
    QLabel* lblArch = nullptr;
    QStatusBar* StatusBar = nullptr;
    QProgressBar* barFile = nullptr;
    QProgressBar* barGlobal = nullptr;
    archive::Archiver xZip;
    // Every step text shown, in order (the panel shows the last one).
    QStringList Pasos;

    // The program folder with its trailing "/".
    static QString AppPath();
    void AddMessage(const QString& sToAdd);
    void Mostrar_Progreso(bool mostrar);
    static void Mouse2Clock();
    static void Mouse2Default();

    bool Comprimir(const QString& archivo, const QString& origen, const QString& mascara);
    bool Descomprimir(const QString& archivo, const QString& destino, const QString& mascara);

    void cmdVolver_Click();
    virtual void Form_Activate();

    // The zip control's events.
    void xZip_FileStatus(const QString& sFilename, int nBytesPercent);
    void xZip_GlobalStatus(int nBytesPercent);
    void xZip_UnzipPreprocessingFile(const QString& sFilename, bool& bExcluded, int& xReason);
    virtual void xZip_InsertDisk(int nDiskNumber, bool& bDiskInserted) = 0;

protected:
    // The help file set on activation and on leaving.
    virtual QString archivoAyuda() const = 0;
    // The step text when a file begins.
    virtual QString textoProcesando() const = 0;
    // The files left out when unzipping ("" for none).
    virtual QString excluirAlDescomprimir() const = 0;

    // Shows the drive chooser; the chosen volume's root, or "" when it was not accepted.
    QString Elegir_Unidad(const QString& titulo, int contextoAyuda);
    // The zip error box: beep, "Error # <code> occurred. Description: <text>", critical.
    static void Mostrar_ErrorZip(int code, const QString& descripcion);
    // The run-time error boxes of Copiar_Archivos; the buttons are the caller's.
    void Mostrar_ErrorEjecucion(const RuntimeError& e);
    // Makes the archive folder `carpeta` when it is missing, with no more access than the database
    // has (core::crearCarpetaDatos); throws MediumNotReady when the folder it goes in is not
    // there, and the file-system error when it cannot be made.
    static void Crear_Carpeta(const QString& carpeta);
    // True when the archive file is there; otherwise beeps and says no backup was found.
    static bool Hay_Archivo(const QString& archivo);
    // Closes the shared connection when open.
    static void Cerrar_Base();
    // Closes the window (it is run modally).
    void Cerrar();

    bool event(QEvent* e) override;

private:
    // Runs a zip or unzip: true on 0; a file-system failure is thrown as a RuntimeError; any
    // other code shows the zip error box.
    bool ejecutar(bool comprimir);
};

}  // namespace exchange
