#pragma once
// The drive chooser: lists the places an archive can go to or come from, the user's home folder
// first and chosen; the caller sets the caption, the help context and `lblTitulo`, runs it modal,
// then reads `Aceptar` and the chosen place.

#include "platform/ui/ListControls.h"

#include <QDialog>

class QLabel;
class QPushButton;

class frmUnidades : public QDialog {
    Q_OBJECT
public:
    explicit frmUnidades(QWidget* parent = nullptr);

    QLabel* lblTitulo = nullptr;
    QLabel* lblUnidad = nullptr;
    ui::FolderList* Drive1 = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // A mounted file system: its folder, whether this user can write there, its type.
    struct Montaje {
        QString raiz;
        bool escribible = false;
        QString tipo;
    };

    // True once a place was accepted.
    bool Aceptar = false;
    // The chosen place's folder, "" when none.
    QString Unidad() const;
    // Fills the list again with the given folders, each shown by its whole path, and chooses the
    // first; the window widens so that the longest path shows whole, up to 90 % of the screen's
    // width (a longer path shows shortened in the middle, whole in the list's tool tip).
    void Cargar_Unidades(const QStringList& carpetas);
    // The places of this user and machine (Ordenar_Lugares over the home folder and the mounts).
    static QStringList Volumenes();
    // The places in the order offered: the home folder; the removable media mounted for `usuario`
    // (under /media/<usuario>/ and /run/media/<usuario>/), whether writable or not (a CD to restore
    // from); then the other mount points the user can write, leaving out memory-only and system
    // folders. Each place once.
    static QStringList Ordenar_Lugares(const QString& home, const QString& usuario, const QList<Montaje>& montajes);

    void Form_Load();
    void Form_Activate();
    void cmdAceptar_Click();
    void cmdCerrar_Click();

protected:
    bool event(QEvent* e) override;

private:
    // Places the controls across the window's width.
    void colocar();
};
