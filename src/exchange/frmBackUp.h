#pragma once
// The backup window: zips every database file of the program folder into "BackupVorudiva.zip"
// in the backup folder of a chosen volume, and restores the program folder from it.

#include "exchange/ArchiveWindow.h"

class frmBackUp : public exchange::ArchiveWindow {
    Q_OBJECT
public:
    explicit frmBackUp(QWidget* parent = nullptr);

    // The number of the last disk asked for; 0 whenever the window becomes active.
    qint16 globalBandera = 0;

    // Enables "&Iniciar" for a backup (true) or "&Recuperar" for a restore (false).
    void SetearBackup(bool BackUpTrue);

    void cmdBackUp_Click();
    void cmdRestore_Click();
    // A backup when `origen` is the program folder, else a restore from `origen` into `destino`.
    void Copiar_Archivos(const QString& origen, const QString& destino);

    void Form_Activate() override;
    void xZip_InsertDisk(int nDiskNumber, bool& bDiskInserted) override;
    // The restore's check of the database: how far it went, on both bars.
    void Mostrar_Verificacion(int porcentaje);

protected:
    QString archivoAyuda() const override;
    QString textoProcesando() const override;
    QString excluirAlDescomprimir() const override;

private:
    void respaldar(const QString& destino);
    void restaurar(const QString& origen, const QString& destino);
};
