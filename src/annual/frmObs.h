#pragma once
// The one-line observation dialog of the CM05 form: a picture, a prompt, a text box and
// "&Aceptar", which hides it. There is no cancel: what the box holds when accepted is the observation.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmObs : public QDialog {
    Q_OBJECT
public:
    explicit frmObs(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* lblTitulo = nullptr;
    QLineEdit* txtObs = nullptr;
    QPushButton* cmdAceptar = nullptr;

    void cmdAceptar_Click();
};
