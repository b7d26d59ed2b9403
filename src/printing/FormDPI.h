#pragma once
// The print density dialog: 100, 300 or 600 dots per inch for the barcode image, for the rest of
// the run. DPI stays -1 unless the user chose a density and pressed "Aceptar".

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class FormDPI : public QDialog {
    Q_OBJECT
public:
    explicit FormDPI(QWidget* parent = nullptr);

    void CommandDPI_Click();
    void Form_Load();

    int DPI = -1;

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelDPI = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboDPI = nullptr;
    QPushButton* CommandDPI = nullptr;
};

namespace printing {
// The main window's density item: the dialog modally over `owner`, then VarDPI = DPI when one
// was chosen.
void configurePrintDensity(QWidget* owner);
}  // namespace printing
