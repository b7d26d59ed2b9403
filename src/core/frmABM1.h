#pragma once
// A child window over one code table: the code, description and rate boxes, a list of similar
// entries and three buttons without actions. Its tag names the table; leaving the code box shows
// the description stored under that code.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ListBox;
}

class frmABM1 : public QWidget {
    Q_OBJECT
public:
    explicit frmABM1(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtCodigo = nullptr;
    QLineEdit* txtDescripcion = nullptr;
    QLineEdit* txtAlicuota = nullptr;
    ui::ListBox* lstSimilares = nullptr;
    QPushButton* cmdConsultas = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // The table the window works on: a table of the database's schema (any other name runs no
    // statement).
    QString Tag;

    // The query of the row under a code: the tag's table, its code column (the tag's first three
    // letters and "_i_actid") equal to a bound value, ordered by description; "" when the tag
    // names no table of the schema.
    QString Ultimo_Cod() const;

    // Leaving the code box: the description of the row stored under the trimmed code, when there
    // is one; a failed read shows the database error box.
    void txtCodigo_LostFocus();
};
