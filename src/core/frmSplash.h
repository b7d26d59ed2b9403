#pragma once
// The splash window, also the "A&cerca de ..." window: shows for two seconds, then shows the main
// window and closes; a key press or a click on its frame does the same at once.

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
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
    // The start's long steps while it opens the database; hidden otherwise.
    QLabel* lblPaso = nullptr;
    QProgressBar* barPaso = nullptr;

    void Form_Load();
    void Timer1_Timer();
    void Frame1_Click();

    // The start opens the database behind the splash: Empezar_Apertura waits until the splash is
    // on the screen and painted; until Terminar_Apertura the splash stays, and its two seconds, a
    // key or a click end it only then. Mostrar_Paso names a long step ("" hides the line) and
    // Mostrar_Avance shows how far it went (-1: a bar that only shows it works); both paint the
    // splash at once and let the window system's events through. A key or a click taken meanwhile
    // is kept: Terminar_Apertura then shows the main window at once.
    void Empezar_Apertura();
    void Terminar_Apertura();
    void Mostrar_Paso(const QString& texto);
    void Mostrar_Avance(int porcentaje);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The window alone, its frame and place; Armar adds what it shows. Mostrar puts the window on
    // the screen before it is filled, so the first text shown does not hold back its mapping.
    struct SinContenido {};
    frmSplash(QWidget* parent, SinContenido);
    void Armar();
    // Shows the main window (loading it first when needed), then closes the splash.
    void Terminar();
    void Refrescar();
    bool abriendo_ = false;     // the start is opening the database
    bool terminarLuego_ = false;  // its time, a key or a click came meanwhile
};
