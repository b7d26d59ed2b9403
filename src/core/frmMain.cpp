/*
 * Builds the program's single MDI main window and the core functions that reach it. Cargar creates
 * the window once, installs the busy-text and menu-lookup hooks and runs MDIForm_Load; Mostrar
 * shows it maximised only after a successful load; Descartar deletes it. The menu bar comes from
 * two tables, kMenus for the menus in bar order and kItems for their items and handlers, and Item
 * finds any of them by object name. The status bar holds the busy panel, the place label and three
 * dimmed key panels. Closing runs through closeEvent, which closes the children, asks for
 * confirmation and calls Terminar_Programa; saliendo_ lets later closes pass without asking.
 */
#include "core/frmMain.h"

#include "core/busy.h"
#include "core/entrypoints.h"
#include "core/frmSplash.h"
#include "core/menu.h"
#include "core/printerchoice.h"
#include "core/princ.h"
#include "core/session.h"
#include "core/shell.h"
#include "platform/help/Help.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace {

// The one instance: null before Cargar and again after Descartar or the window's destruction.
frmMain* g_main = nullptr;

// Set again at every activation, before an active child applies its own rule.
const QString kHelpFile = QStringLiteral("RV42_ACT2014.HLP");

}  // namespace

// One row of the menu tree: the menu, the item, its caption, its handler, and whether a
// separator stands before it.
struct frmMain::MenuItem {
    // Must be a name from kMenus, since Crear_Menues finds the menu by this text.
    const char* menu;
    const char* name;
    const char* caption;
    // A member function connected to the action's triggered signal.
    void (frmMain::*handler)();
    bool separatorBefore;
};

namespace {

struct MenuDef {
    const char* name;
    const char* caption;
};

// The order here is the order on the menu bar; the names become object names that Item finds.
const MenuDef kMenus[] = {
    {"mnuArchivo", "&Archivo"},
    {"mnuCon", "&Padrón"},
    {"mnuDJurada", "&Declaración Jurada"},
    {"mnuImpForm", "&Impresión de Formularios"},
    {"mnuCons", "&Consultas"},
    {"MnuExpDatos", "&Planilla de Datos"},
    {"mnuHerramientas", "&Herramientas"},
    {"mnuAyuda", "A&yuda"},
};

}  // namespace

// The items in menu order, each with its handler.
const frmMain::MenuItem frmMain::kItems[] = {
    {"mnuArchivo", "mnuImpresora", "Configurar Impresora", &frmMain::mnuImpresora_Click, false},
    {"mnuArchivo", "mnuSalir", "&Salir", &frmMain::mnuSalir_Click, true},
    {"mnuCon", "mnuIngCont", "&Padrón de Contribuyentes (Formularios CM01 y CM02)", &frmMain::mnuIngCont_Click, false},
    {"mnuDJurada", "mnuFormCM", "&Anticipos (Formularios CM03 y CM04)", &frmMain::mnuFormCM_Click, false},
    {"mnuDJurada", "mnuCm05", "A&nual (Formulario CM05)", &frmMain::mnuCm05_Click, false},
    {"mnuDJurada", "mnuImport34", "&Importación de Pagos CM03 y CM04", &frmMain::mnuImport34_Click, true},
    {"mnuDJurada", "mnuExportar", "&Exportación de Pagos CM03 y CM04", &frmMain::mnuExportar_Click, true},
    {"mnuImpForm", "mnuImpCont", "&Padrón  (Formularios CM01 y CM02)", &frmMain::mnuImpCont_Click, false},
    {"mnuImpForm", "mnuImpDecJur", "&Anticipos  (Formularios CM03 y CM04)", &frmMain::mnuImpDecJur_Click, false},
    {"mnuImpForm", "mnuImpAnu", "A&nual (Formulario CM05)", &frmMain::mnuImpAnu_Click, false},
    {"mnuCons", "mnuConsAnt", "&Anticipos (Formularios CM03 y CM04)", &frmMain::mnuConsAnt_Click, false},
    {"MnuExpDatos", "MnuExpContrib", "&Contribuyentes", &frmMain::MnuExpContrib_Click, false},
    {"MnuExpDatos", "mnunomencla", "&Nomenclador de Actividades", &frmMain::mnunomencla_Click, false},
    {"MnuExpDatos", "mnuctribxjur", "Contribuyentes por &Jurisdicción", &frmMain::mnuctribxjur_Click, false},
    {"MnuExpDatos", "mnuactctrib", "&Actividades por Contribuyente", &frmMain::mnuactctrib_Click, false},
    {"MnuExpDatos", "mnuAnticipos", "An&ticipos", &frmMain::mnuAnticipos_Click, false},
    {"MnuExpDatos", "mnuDepura", "&Depurar Subdirectorio de Exportación", &frmMain::mnuDepura_Click, true},
    {"mnuHerramientas", "mnuBakUp", "&Copia de Seguridad", &frmMain::mnuBakUp_Click, false},
    {"mnuHerramientas", "mnuRestore", "&Recuperar Copia de Seguridad", &frmMain::mnuRestore_Click, false},
    {"mnuHerramientas", "mnuExpImp", "&Exportación e Importación de Contribuyentes", &frmMain::mnuExpImp_Click, true},
    {"mnuHerramientas", "mnuRepararBase", "R&eparar Base de Datos", &frmMain::mnuRepararBase_Click, true},
    {"mnuHerramientas", "mnuCompactarBase", "C&ompactar Base de Datos", &frmMain::mnuCompactarBase_Click, false},
    {"mnuHerramientas", "mnuDiscos", "&Generar Discos de Instalación", &frmMain::mnuDiscos_Click, true},
    {"mnuHerramientas", "mnudpimancha", "Configurar densidad de Impresión de Mancha", &frmMain::mnudpimancha_Click, true},
    {"mnuAyuda", "mnuAyuPant", "&Contenido", &frmMain::mnuAyuPant_Click, false},
    {"mnuAyuda", "mnuTutorial", "&Visita Guiada", &frmMain::mnuTutorial_Click, false},
    {"mnuAyuda", "mnuAcercade", "A&cerca de ...", &frmMain::mnuAcercade_Click, true},
};

// Later calls give back the same window even when its load failed; cargado_ then stays false and
// Mostrar shows nothing.
frmMain* frmMain::Cargar()
{
    if (!g_main) {
        g_main = new frmMain;
        // The busy state and the menu locks reach this window through the hooks it installs.
        frmMain* m = g_main;
        core::setBusyText([m](const QString& texto) { m->SetPanelText(0, texto); });
        core::setMenuItems([m](const QString& name) { return m->Item(name); });
        g_main->MDIForm_Load();
    }
    return g_main;
}

frmMain* frmMain::Existente() { return g_main; }

void frmMain::Mostrar()
{
    frmMain* m = Cargar();
    // Nothing happens before a successful load or while the window is already visible.
    if (!m->cargado_ || m->isVisible()) return;
    const QRect restored = m->geometry();
    m->showMaximized();
    // What the start left for later (the printer choice) is done once the window is painted.
    ui::afterFirstPaint(m, core::loadPendingPrinterChoice);
    m->raise();
    m->activateWindow();
    // Without a window manager nothing maximises the window: it then takes the screen itself.
    QTimer::singleShot(300, m, [m, restored] {
        QScreen* s = m->screen();
        // With the restored 632 x 390 still in place after 300 ms, nothing maximised the window,
        // so it takes the screen's available area.
        if (s && m->isVisible() && m->isMaximized() && m->geometry().size() == restored.size())
            m->setGeometry(s->availableGeometry());
    });
}

void frmMain::Descartar()
{
    // g_main is cleared before the delete, so Existente gives null while the window goes and the
    // destructor leaves g_main alone.
    frmMain* m = g_main;
    g_main = nullptr;
    if (m) {
        m->saliendo_ = true;
        delete m;
    }
}

frmMain::frmMain()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vavazera Zuvurudodoro - Declaración Jurada -"));

    mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("MDIClient"));
    mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdi);

    Crear_Menues();
    Crear_Barra();

    // Restored size 9480 x 5850 twips, centred on the screen.
    resize(9480 / 15, 5850 / 15);
    // Centres the window on the primary screen's available area; with no primary screen the
    // position is left as it is.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // Message boxes get this window as their parent until the destructor clears it.
    ui::setDialogParent(this);
}

frmMain::~frmMain()
{
    // Also drops the hooks and the dialog parent, so no later busy text, menu lookup or box
    // reaches a deleted window.
    if (g_main == this) g_main = nullptr;
    core::setBusyText({});
    core::setMenuItems({});
    ui::setDialogParent(nullptr);
}

void frmMain::Crear_Menues()
{
    for (const MenuDef& d : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(d.caption));
        menu->setObjectName(QString::fromLatin1(d.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(d.name));
        // menus_ serves the lookups by name; menuOrder_ keeps bar order for Items and Menus.
        menus_.insert(menu->objectName(), menu);
        menuOrder_ << menu;
    }
    for (const MenuItem& it : kItems) {
        QMenu* menu = menus_.value(QString::fromLatin1(it.menu));
        const QString name = QString::fromLatin1(it.name);
        if (it.separatorBefore) {
            QAction* sep = menu->addSeparator();
            // Named "sep_" plus the item's name, so Item finds it through findChild, as
            // sep_mnuExportar is found below.
            sep->setObjectName(QStringLiteral("sep_") + name);
        }
        QAction* a = menu->addAction(QString::fromUtf8(it.caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, it.handler);
        items_.insert(name, a);
    }
    // Each of these names is in kItems, so Item gives an action here.
    Item(QStringLiteral("mnuTutorial"))->setShortcut(QKeySequence(Qt::Key_F2));
    // The payments export and its separator are never shown.
    Item(QStringLiteral("mnuExportar"))->setVisible(false);
    Item(QStringLiteral("sep_mnuExportar"))->setVisible(false);
}

// The place text: shortened in its middle when the bar is narrower than the text, which then
// shows whole in its tip; it never makes the window wider.
class frmMain::PlaceLabel : public QLabel {
public:
    // The ignored horizontal policy lets the layout give less than the size hint, which keeps a
    // long text from widening the window.
    explicit PlaceLabel(QWidget* parent) : QLabel(parent)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText);
    }
    QString full() const { return full_; }
    void setFull(const QString& text)
    {
        full_ = text;
        setToolTip(text);
        fit();
    }
    // The hint is the full text's width plus 8 pixels, at the label's usual height.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(full_) + 8, QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        fit();
    }

private:
    // The middle is replaced by an ellipsis, keeping both ends of a long path visible in the width
    // the label has now.
    void fit() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width())); }
    QString full_;
};

void frmMain::Crear_Barra()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 is the busy text that the setBusyText hook writes.
    auto* busy = new QLabel(StatusBar1);
    busy->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(busy, 1);
    panels_ << busy;
    ubicacion_ = new PlaceLabel(StatusBar1);
    ubicacion_->setObjectName(QStringLiteral("PanelUbicacion"));
    StatusBar1->addWidget(ubicacion_, 3);
    // The keyboard states: the platform does not tell them, so the panels show their names dimmed.
    for (const QString& key : {QStringLiteral("CAPS"), QStringLiteral("NUM"), QStringLiteral("INS")}) {
        auto* p = new QLabel(key, StatusBar1);
        p->setObjectName(QStringLiteral("Panel") + key);
        p->setFrameShape(QFrame::StyledPanel);
        p->setAlignment(Qt::AlignCenter);
        p->setMinimumWidth(48);
        p->setEnabled(false);
        StatusBar1->addPermanentWidget(p);
        panels_ << p;
    }
}

// Looks in the items first, then the menus (their menu action), then any child action of that
// name, such as a separator; null when none matches.
QAction* frmMain::Item(const QString& name) const
{
    if (QAction* a = items_.value(name)) return a;
    if (QMenu* m = menus_.value(name)) return m->menuAction();
    return findChild<QAction*>(name);
}

QList<QAction*> frmMain::Items() const
{
    QList<QAction*> all;
    // Each menu's actions in bar order, separators included.
    for (QMenu* m : menuOrder_) all += m->actions();
    return all;
}

QList<QMenu*> frmMain::Menus() const { return menuOrder_; }

QString frmMain::PanelText(int panel) const
{
    // Index 0 is the busy panel and 1 to 3 are CAPS, NUM and INS; the place label is not among
    // them, and any other index gives empty text.
    return panel >= 0 && panel < panels_.size() ? panels_[panel]->text() : QString();
}

void frmMain::SetPanelText(int panel, const QString& text)
{
    if (panel < 0 || panel >= panels_.size()) return;
    panels_[panel]->setText(text);
    // Drawn at once, so the text shows before the long work starts.
    panels_[panel]->repaint();
    StatusBar1->repaint();
}

// The full text, not the shortened one the label shows.
QString frmMain::Ubicacion() const { return ubicacion_->full(); }

void frmMain::MostrarUbicacion(const QString& texto)
{
    ubicacion_->setFull(texto);
    // Repainted at once, like the panels, so the text shows before the work that follows.
    ubicacion_->repaint();
}

namespace core {

void Informar_Ubicacion(const QString& texto)
{
    // Does nothing when there is no main window.
    if (frmMain* m = frmMain::Existente()) m->MostrarUbicacion(texto);
}

QString rutaParaMostrar(const QString& ruta)
{
    // Replaces the home folder with "~": with home "/home/u", "/home/u/datos/x" gives "~/datos/x";
    // the home folder itself, or a home of "/", leaves the path as it is.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString limpia = QDir::cleanPath(ruta);
    if (home.size() > 1 && limpia.startsWith(home + QLatin1Char('/'))) return QStringLiteral("~") + limpia.mid(home.size());
    return limpia;
}

bool addToStatusBar(QWidget* w)
{
    frmMain* m = frmMain::Existente();
    // False when there is no main window or no widget, and then nothing is added.
    if (!m || !w) return false;
    m->StatusBar1->addPermanentWidget(w);
    return true;
}

void removeFromStatusBar(QWidget* w)
{
    if (frmMain* m = frmMain::Existente(); m && w) m->StatusBar1->removeWidget(w);
}

void setMainWindowHourglass(bool on)
{
    frmMain* m = frmMain::Existente();
    if (!m) return;
    if (on) m->setCursor(Qt::WaitCursor);
    else m->unsetCursor();
}

}  // namespace core

bool frmMain::MDIForm_Load()
{
    // Any exception from these steps falls through to the error box below.
    try {
        help::setFolder(Ruta_Aplicacion());
        Cargar_Imagen(this, QStringLiteral("LogoRV42.ico"));
        help::setHelpFile(kHelpFile);
        VarDPI = 300;
        auto& ep = core::entryPoints();
        if (ep.CrearDirectorio) ep.CrearDirectorio();  // an existing folder is no failure
        // Zero when no session entry is set.
        VarSessionID = ep.ObtenerSessionID ? ep.ObtenerSessionID() : 0;
        cargado_ = true;
        return true;
    } catch (...) {
    }
    ui::msgBox(QStringLiteral("Ha ocurrido un error al inicializar el programa. Cierre el mismo y vuelva a intentar. "),
               ui::Buttons::Ok, ui::Icon::Critical);
    // saliendo_ is set before close, so closeEvent accepts without asking, and terminar then ends
    // the program.
    saliendo_ = true;
    close();
    if (auto& t = core::entryPoints().terminar) t();
    return false;
}

void frmMain::MDIForm_Activate()
{
    // The main help file is set first, so the active child's rule works from it.
    help::setHelpFile(kHelpFile);
    // An active child keeps its own rule for the help file.
    if (mdi)
        if (QMdiSubWindow* sub = mdi->activeSubWindow()) help::applyActivationRule(sub->widget());
}

bool frmMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) MDIForm_Activate();
    return QMainWindow::event(e);
}

bool frmMain::MDIForm_Unload()
{
    // True means stay open: any answer other than Yes cancels the close.
    if (ui::msgBox(QStringLiteral("Desea Salir ?"), ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes)
        return true;
    Terminar_Programa();
    return false;
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // While the program is ending, the close passes at once with no question.
    if (saliendo_) {
        e->accept();
        return;
    }
    // The child windows close first, each with its own closing code; one that stays open keeps
    // the main window open.
    mdi->closeAllSubWindows();
    if (!mdi->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    // True from MDIForm_Unload means the user did not confirm, so the close is refused.
    if (MDIForm_Unload()) {
        e->ignore();
        return;
    }
    e->accept();
}

void frmMain::mnuSalir_Click()
{
    if (ui::msgBox(QStringLiteral("Desea Salir ?"), ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes) return;
    Terminar_Programa();
}

void frmMain::Terminar_Programa()
{
    // Set first, so a close that arrives while the program ends passes without the question.
    saliendo_ = true;
    Mostrar_Espera();
    auto& ep = core::entryPoints();
    try {
        if (ep.DestruirRecurso) ep.DestruirRecurso();
    } catch (...) {
        // the lock file is best effort: the program ends anyway
    }
    // With no terminar entry the program keeps running.
    if (ep.terminar) ep.terminar();
}

void frmMain::mnuAcercade_Click()
{
    // The about box is the splash window.
    frmSplash::Mostrar();
}
