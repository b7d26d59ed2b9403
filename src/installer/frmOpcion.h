#pragma once
// The updater's window: "&Actualización" replaces the installed program's files with those of the
// package (keeping each replaced file in a numbered backup folder and putting every one back when
// a step fails), "&Salir" leaves. Every box is titled "Velmora".
//
// Before any file is touched the list is checked: every name must stay inside the installed
// folder and the package folder, and every listed file must be a regular file of the package that
// matches its SHA-256 manifest. An update is whole or not at all: a failure midway puts back what
// the run replaced and removes what it created. A replaced file keeps its mode; a new one takes
// the mode the installed folder gives new files.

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
    // What this run did, by name: the files it backed up (the only ones a failure puts back), the
    // files it created where the installed version had none (a failure removes them) and the
    // files it replaced.
    QStringList respaldados_, creados_, reemplazados_;
    bool saliendo_ = false;
};
