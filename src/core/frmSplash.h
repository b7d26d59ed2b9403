#pragma once
// The splash window, also the "A&cerca de ..." window: shows for two seconds, then shows the main
// window and closes; a key press or a click on its frame does the same at once.

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    // Shows the splash, not modal; when it is open already it is only brought to the front (its
    // two seconds keep running from its first showing).
    static frmSplash* Mostrar();
    // The open splash, or null.
    static frmSplash* Actual();

    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    QFrame* Frame1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* imgProducto = nullptr;
    QTimer* Timer1 = nullptr;

    void Form_Load();
    void Timer1_Timer();
    void Frame1_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Shows the main window (loading it first when needed), then closes the splash.
    void Terminar();
};
