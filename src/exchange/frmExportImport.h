#pragma once
// The taxpayer export / import window: exports the database for another installation as
// "ExportVorudiva.zip" in the backup folder of a chosen volume, and imports from such an archive
// the taxpayers this installation lacks.

#include "exchange/ArchiveWindow.h"
#include "exchange/taxpayers.h"

class frmExportImport : public exchange::ArchiveWindow {
    Q_OBJECT
public:
    explicit frmExportImport(QWidget* parent = nullptr);

    // Enables or disables both operations.
    void SetearBackup(bool BackUpTrue);

    void cmdBackUp_Click();
    void cmdRestore_Click();
    // An export when `origen` is the program folder, else the extraction of the archive of
    // `origen` into `destino`. True unless the archive is missing, the unzip fails or a run-time
    // error occurs.
    bool Copiar_Archivos(const QString& origen, const QString& destino);

    void xZip_InsertDisk(int nDiskNumber, bool& bDiskInserted) override;

    // The table list of the import.
    QList<exchange::TablaImportada> tablas;

protected:
    QString archivoAyuda() const override;
    QString textoProcesando() const override;
    QString excluirAlDescomprimir() const override;

private:
    bool exportar(const QString& destino);
    bool extraer(const QString& origen, const QString& destino);
    // Links the extracted copy, merges and unlinks; true when the merge went through.
    bool importar(const QString& copia);
};
