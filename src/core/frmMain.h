#pragma once
// The main window: a multiple-document window whose menu bar leads to every function of the
// program, with the status bar that shows the busy state and where the last file went.

#include "core/shell.h"

#include <QMainWindow>
#include <QMap>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;

namespace testsupport {
template <class>
struct Internals;
}  // namespace testsupport

// The class is the shell's own: no other subsystem includes this header (the configure holds
// it). They reach the main window through core/shell.h, the busy state (core/busy.h) and the
// menu locks (core/menu.h); its tests through their door (tests/support/main_window.h).
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The main window, created and loaded (MDIForm_Load) when it does not exist yet, not shown.
    static frmMain* Cargar();
    // The main window when it exists, else null.
    static frmMain* Existente();
    // Loads the main window when needed and shows it (maximised) when it is not visible.
    static void Mostrar();
    // Drops the main window without any closing code (tests).
    static void Descartar();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The tests' one way to the window's menus, panels and handlers.
    template <class> friend struct testsupport::Internals;
    // The shell's functions for the other subsystems (core/shell.h).
    friend void core::placeWindow(QWidget* w, int topTwips, int leftTwips);
    friend void core::Informar_Ubicacion(const QString& texto);
    friend bool core::addToStatusBar(QWidget* w);
    friend void core::removeFromStatusBar(QWidget* w);

    frmMain();
    ~frmMain() override;

    QMdiArea* mdi = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // A menu item or menu by its object name ("mnuSalir", "mnuArchivo"), or null.
    QAction* Item(const QString& name) const;
    QList<QAction*> Items() const;  // every item and separator, in menu order
    QList<QMenu*> Menus() const;    // the menus of the menu bar, in order

    // The status bar's panels: 0 the busy text, then "CAPS", "NUM", "INS".
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);
    // The status bar's place text, beside the busy text (core::Informar_Ubicacion).
    QString Ubicacion() const;
    void MostrarUbicacion(const QString& texto);

    // Places a window of another subsystem in the client area at top / left (twips) and shows it.
    QMdiSubWindow* Colocar(QWidget* w, int topTwips, int leftTwips, bool mostrar = true);

    // Load, activation and unload of the main window.
    bool MDIForm_Load();
    void MDIForm_Activate();
    bool MDIForm_Unload();  // true: closing cancelled
    bool Cargado() const { return cargado_; }

    // The menu items' handlers.
    void mnuImpresora_Click();
    void mnuSalir_Click();
    void mnuIngCont_Click();
    void mnuFormCM_Click();
    void mnuCm05_Click();
    void mnuImport34_Click();
    void mnuExportar_Click();
    void mnuImpCont_Click();
    void mnuImpDecJur_Click();
    void mnuImpAnu_Click();
    void mnuConsAnt_Click();
    void MnuExpContrib_Click();
    void mnunomencla_Click();
    void mnuctribxjur_Click();
    void mnuactctrib_Click();
    void mnuAnticipos_Click();
    void mnuDepura_Click();
    void mnuBakUp_Click();
    void mnuRestore_Click();
    void mnuExpImp_Click();
    void mnuRepararBase_Click();
    void mnuCompactarBase_Click();
    void mnuDiscos_Click();
    void mnudpimancha_Click();
    void mnuAyuPant_Click();
    void mnuTutorial_Click();
    void mnuAcercade_Click();

    // The menu tree: one row per item (frmMain.cpp).
    struct MenuItem;
    static const MenuItem kItems[];
    void Crear_Menues();
    void Crear_Barra();
    // Busy state on, the lock file deleted, the program ended.
    void Terminar_Programa();
    // The print-selection window of one family (the placement table).
    void Abrir_Impresion(int tipoForm, int codigoBloqueo, int top, int left, const QString& caption,
                         int alturaMarcos, int altura, int topBotones);
    // The drive chooser for the installation CD; the chosen volume's folder, or "" when none.
    QString Elegir_Unidad(const QString& titulo, int contextoAyuda);

    QMap<QString, QAction*> items_;
    QMap<QString, QMenu*> menus_;
    QList<QMenu*> menuOrder_;
    QList<QLabel*> panels_;
    class PlaceLabel;
    PlaceLabel* ubicacion_ = nullptr;
    bool cargado_ = false;
    bool saliendo_ = false;
};
