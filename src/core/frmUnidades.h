#pragma once
// The drive chooser: lists the mounted volumes; the caller sets the caption, the help context
// and `lblTitulo`, runs it modal, then reads `Aceptar` and the chosen volume.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmUnidades : public QDialog {
    Q_OBJECT
public:
    explicit frmUnidades(QWidget* parent = nullptr);

    QLabel* lblTitulo = nullptr;
    QLabel* lblUnidad = nullptr;
    QComboBox* Drive1 = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // True once a volume was accepted.
    bool Aceptar = false;
    // The chosen volume's folder (its root), "" when none.
    QString Unidad() const;
    // Fills the list again with the given folders (the mounted volumes by default).
    void Cargar_Unidades(const QStringList& carpetas);
    static QStringList Volumenes();

    void Form_Load();
    void Form_Activate();
    void cmdAceptar_Click();
    void cmdCerrar_Click();

protected:
    bool event(QEvent* e) override;
};
