#pragma once
// The updater's window: "&Actualización" replaces the installed program's files with those of the
// package (keeping each replaced file in a numbered backup folder and putting every one back when
// a step fails), "&Salir" leaves. Every box is titled "Velmora".
//
// Before any file is touched the list is checked: every name must stay inside the installed
// folder and the package folder, and every listed file must match the package's SHA-256 manifest.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

class frmOpcion : public QWidget {
    Q_OBJECT
public:
    explicit frmOpcion(QWidget* parent = nullptr);

    // Index 3 "&Actualización", 2 "&Salir".
    void btOpcion_Click(int index);
    bool Actualizar();
    QString Obtener_PathInstalacion();
    QString Buscar_PathInstalacion();
    bool Actualizar_Archivos(const QString& instalacion);
    bool Resguardar_Archivo(const QString& nombre, const QString& instalacion, const QString& serie);
    bool Copiar_Archivo(const QString& nombre, const QString& instalacion);
    bool Restaurar_Archivos(const QString& instalacion);
    bool Restaurar_Archivo(const QString& nombre, const QString& instalacion, const QString& serie);
    void Desregistrar_Componente();

    // The series of the last run ("" before the first).
    QString SerNumber;
    // Ends the program (leaves the event loop); tests put a recorder in its place.
    std::function<void()> terminar;

    QPushButton* btopcion3 = nullptr;  // "&Actualización"
    QPushButton* btopcion2 = nullptr;  // "&Salir"

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QStringList respaldados_;  // the names this run backed up, the only ones a failure puts back
    bool saliendo_ = false;
};
