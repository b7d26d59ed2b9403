#pragma once
// The one-line observation dialog of the CM05 form, "Observaciones": a picture, the prompt
// "Ingrese una Observación.", a box of at most 80 characters and "&Aceptar", which hides it. There
// is no cancel: what the box holds when accepted is the observation.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmObs : public QDialog {
    Q_OBJECT
public:
    // The dialog with the observation kept so far in its box.
    explicit frmObs(const QString& observacion = QString(), QWidget* parent = nullptr);

    // The observation the box holds.
    QString observacion() const;

private:
    void cmdAceptar_Click();

    // The dialog's controls: tests find them by name (tests/support/controls.h).
    QLabel* Image1 = nullptr;
    QLabel* lblTitulo = nullptr;
    QLineEdit* txtObs = nullptr;
    QPushButton* cmdAceptar = nullptr;
};
