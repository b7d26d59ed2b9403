#pragma once
// The main window: a multiple-document window whose menu bar leads to every function of the
// program, with the status bar that shows the busy state and where the last file went.

#include <QMainWindow>
#include <QMap>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;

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

    QMdiArea* mdi = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // A menu item or menu by its object name ("mnuSalir", "mnuArchivo"), or null.
    QAction* Item(const QString& name) const;
    QMenu* Menu(const QString& name) const;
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
    // Closes a window again, with its frame in the client area.
    static void Cerrar(QWidget* w);

    // Load, activation and unload of the main window.
    bool MDIForm_Load();
    void MDIForm_Activate();
    bool MDIForm_Unload();  // true: closing cancelled
    bool Cargado() const { return cargado_; }

public slots:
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

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    frmMain();
    ~frmMain() override;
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

namespace core {

// Names in the main window's status bar where the program just put a file or folder ("Formulario
// guardado en ~/Documentos/CM03 Nro 1 2026-12-15.pdf"). The text stays until the next one; the
// busy state leaves it alone. Nothing happens when the main window does not exist.
void Informar_Ubicacion(const QString& texto);
// A path as the user reads it: inside the home folder it starts with "~".
QString rutaParaMostrar(const QString& ruta);

}  // namespace core
