#pragma once
// A child window that shows the text file "Ayuda.txt" of the program folder.

#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QPushButton;

class frmAyuda : public QWidget {
    Q_OBJECT
public:
    explicit frmAyuda(QWidget* parent = nullptr);

    QPlainTextEdit* txtAyuda = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // Loads "Ayuda.txt" into txtAyuda when it is a regular file smaller than 65,536 bytes; a larger
    // file beeps and says so; a missing one, or anything that is not a regular file (a device, a
    // pipe), leaves the box empty.
    void MostrarArchivo();

    void Form_Load();
    void cmdCerrar_Click();
};
