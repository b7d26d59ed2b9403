#pragma once
// The import log window: the log of a payments import run, read-only, closed with "    &Aceptar".
// One instance; a later run that shows its log reuses it and replaces its text.

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class frmLog : public QWidget {
    Q_OBJECT
public:
    explicit frmLog(QWidget* parent = nullptr);

    QPlainTextEdit* txtLog = nullptr;
    QPushButton* cmdAceptar = nullptr;

    void cmdAceptar_Click();
    void Form_Activate();
    void Form_Deactivate();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool cerrando_ = false;
};

namespace exchange {
// The log window: the one instance, created when there is none, not yet shown.
frmLog* frmLog_Ventana();
}  // namespace exchange
