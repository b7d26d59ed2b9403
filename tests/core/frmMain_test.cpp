/*
 * Tests the main window's menu tree, its start-up, its exit question, the menus it locks and
 * unlocks as child windows open and close, where it places those windows, and the shell functions
 * that other parts reach it through. Each test builds the window with mainWindow() from the
 * fixture, after swapping the factories and callbacks in core::entryPoints() for lambdas that
 * return fake windows or record calls. A DialogScript records every message box, beep, modal
 * dialog and printer dialog, and gives them scripted answers. terminations() counts how often the
 * program would end, and enabled() reads an item's state by name.
 */
#include "mainwindow_support.h"

#include "core/shell.h"
#include "support/desktop_programs.h"
#include "support/files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using coretest::FakePrintWindow;
using coretest::FakeWindow;
using coretest::MainWindowTest;
using testsupport::internals;

namespace {

// Items disabled while the register, an editor or the import window is open; every other visible
// item stays enabled meanwhile.
const QStringList kLockSet = {"mnuIngCont", "mnuCm05", "mnuFormCM", "mnuBakUp",
                              "mnuRestore", "mnuCompactarBase", "mnuRepararBase", "mnuImport34"};
// Items disabled alongside any print item by Habilitar_MenuImpresion(false, code), whatever the
// code.
const QStringList kTools = {"mnuBakUp", "mnuRestore", "mnuCompactarBase", "mnuRepararBase"};
// All three print items, locked together when a code matches no single form, as 0 and 99 do below.
const QStringList kPrintItems = {"mnuImpCont", "mnuImpDecJur", "mnuImpAnu"};

// Separators and hidden actions are left out, so the hidden export item never enters the enabled
// checks that loop over these names.
QStringList allItemNames(frmMain* m)
{
    QStringList names;
    for (QAction* a : internals(*m).Items())
        if (!a->isSeparator() && a->isVisible()) names << a->objectName();
    return names;
}

// Lets queued calls and deferred deletions run.
void settle()
{
    // This first pass runs queued calls, which may themselves schedule deleteLater.
    QApplication::processEvents();
    // Deferred deletions are sent explicitly because a plain processEvents call does not always
    // run them; the last pass handles whatever those deletions posted in turn.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace

TEST_F(MainWindowTest, MenuTreeHasTheExactCaptionsOrderAndSeparators)
{
    frmMain* m = mainWindow();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Vavazera Zuvurudodoro - Declaración Jurada -"));

    QStringList menus;
    for (QMenu* menu : internals(*m).Menus()) menus << menu->objectName() + "=" + menu->title();
    EXPECT_EQ(menus, QStringList({"mnuArchivo=&Archivo", "mnuCon=&Padrón", "mnuDJurada=&Declaración Jurada",
                                  "mnuImpForm=&Impresión de Formularios", "mnuCons=&Consultas",
                                  "MnuExpDatos=&Planilla de Datos", "mnuHerramientas=&Herramientas",
                                  "mnuAyuda=A&yuda"}));

    // Each menu's entries, "-" for a separator, "(hidden)" for what never shows.
    QStringList tree;
    // Each menu becomes one "name: entries" string joined by " | ", so a mismatch prints the whole
    // menu in the failure.
    for (QMenu* menu : internals(*m).Menus()) {
        QStringList entries;
        for (QAction* a : menu->actions()) {
            QString e = a->isSeparator() ? QStringLiteral("-") : a->objectName() + "=" + a->text();
            if (!a->isVisible()) e += QStringLiteral(" (hidden)");
            entries << e;
        }
        tree << menu->objectName() + ": " + entries.join(" | ");
    }
    const QStringList expected = {
        "mnuArchivo: mnuImpresora=Configurar Impresora | - | mnuSalir=&Salir",
        "mnuCon: mnuIngCont=&Padrón de Contribuyentes (Formularios CM01 y CM02)",
        "mnuDJurada: mnuFormCM=&Anticipos (Formularios CM03 y CM04) | mnuCm05=A&nual (Formulario CM05) | - | "
        "mnuImport34=&Importación de Pagos CM03 y CM04 | - (hidden) | "
        "mnuExportar=&Exportación de Pagos CM03 y CM04 (hidden)",
        "mnuImpForm: mnuImpCont=&Padrón  (Formularios CM01 y CM02) | "
        "mnuImpDecJur=&Anticipos  (Formularios CM03 y CM04) | mnuImpAnu=A&nual (Formulario CM05)",
        "mnuCons: mnuConsAnt=&Anticipos (Formularios CM03 y CM04)",
        "MnuExpDatos: MnuExpContrib=&Contribuyentes | mnunomencla=&Nomenclador de Actividades | "
        "mnuctribxjur=Contribuyentes por &Jurisdicción | mnuactctrib=&Actividades por Contribuyente | "
        "mnuAnticipos=An&ticipos | - | mnuDepura=&Depurar Subdirectorio de Exportación",
        "mnuHerramientas: mnuBakUp=&Copia de Seguridad | mnuRestore=&Recuperar Copia de Seguridad | - | "
        "mnuExpImp=&Exportación e Importación de Contribuyentes | - | mnuRepararBase=R&eparar Base de Datos | "
        "mnuCompactarBase=C&ompactar Base de Datos | - | mnuDiscos=&Generar Discos de Instalación | - | "
        "mnudpimancha=Configurar densidad de Impresión de Mancha",
        "mnuAyuda: mnuAyuPant=&Contenido | mnuTutorial=&Visita Guiada | - | mnuAcercade=A&cerca de ...",
    };
    // Sizes are asserted first so the indexed loop below cannot read past either list.
    ASSERT_EQ(tree.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(tree[i], expected[i]);

    // The only shortcut is F2 on the guided tour; every item starts enabled.
    for (QAction* a : internals(*m).Items()) {
        if (a->isSeparator()) continue;
        // Only visible items must start enabled; the hidden export item is not held to this.
        if (a->isVisible()) {
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        }
        // Every other item, hidden ones included, must carry no shortcut at all.
        const QKeySequence want = a->objectName() == "mnuTutorial" ? QKeySequence(Qt::Key_F2) : QKeySequence();
        EXPECT_EQ(a->shortcut(), want) << a->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, LoadSetsDensityExportFolderSessionAndHelpFile)
{
    // Both globals are preset to values the load must overwrite: 600 becomes 300, and -1 becomes a
    // session number between 0 and 999999999.
    VarDPI = 600;
    VarSessionID = -1;
    QDir(folder()).mkdir("Export");  // an existing folder is no failure
    testsupport::DialogScript s;
    frmMain* m = mainWindow();
    EXPECT_TRUE(internals(*m).Cargado());
    // Loading alone never shows the window.
    EXPECT_FALSE(m->isVisible());
    EXPECT_TRUE(s.texts().isEmpty());
    EXPECT_EQ(VarDPI, 300);
    EXPECT_TRUE(QFileInfo(folder() + "Export").isDir());
    EXPECT_GE(VarSessionID, 0);
    EXPECT_LE(VarSessionID, 999999999);
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");

    // Every activation sets it back.
    help::setHelpFile("RV42.HLP");
    // The activation event is sent straight to the window, with no window manager involved, to
    // show the help file is reset on each activation.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(m, &activate);
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
}

TEST_F(MainWindowTest, LoadCreatesTheExportFolderWhenMissing)
{
    ASSERT_FALSE(QFileInfo::exists(folder() + "Export"));
    mainWindow();
    EXPECT_TRUE(QFileInfo(folder() + "Export").isDir());
}

TEST_F(MainWindowTest, LoadFailureShowsTheMessageAndEndsTheProgram)
{
    // A session generator that throws makes the load fail; the box then shows the fixed start-up
    // text, not the exception's text.
    core::entryPoints().ObtenerSessionID = []() -> qint32 { throw std::runtime_error("sin generador"); };
    testsupport::DialogScript s;
    frmMain* m = mainWindow();
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text,
              "Ha ocurrido un error al inicializar el programa. Cierre el mismo y vuelva a intentar. ");
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(internals(*m).Cargado());
    // A failed load asks to end the program exactly once, and Mostrar afterwards still leaves the
    // window hidden.
    EXPECT_EQ(terminations(), 1);
    frmMain::Mostrar();  // a failed load is never shown
    EXPECT_FALSE(m->isVisible());
}

TEST_F(MainWindowTest, SalirAnsweredNoChangesNothing)
{
    // An empty lock file exists beforehand, so the test can show that answering No leaves it in
    // place.
    QFile lock(folder() + "Mancha.lck");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    frmMain* m = mainWindow();
    testsupport::DialogScript s;
    s.answer(ui::No);
    internals(*m).Item("mnuSalir")->trigger();
    ASSERT_EQ(s.messages().size(), 1u);
    const ui::Message q = s.messages()[0];
    EXPECT_EQ(q.text, "Desea Salir ?");
    EXPECT_EQ(q.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(q.icon, ui::Icon::Question);
    EXPECT_EQ(q.defaultButton, 2);
    EXPECT_EQ(terminations(), 0);
    EXPECT_TRUE(QFileInfo::exists(folder() + "Mancha.lck"));
    // No busy text is set when the answer is No.
    EXPECT_EQ(internals(*m).PanelText(0), "");
}

TEST_F(MainWindowTest, SalirAnsweredYesIsBusyDeletesThePrintLockAndEnds)
{
    // The exit path runs once with a two-byte lock file present and once without one; each pass
    // discards its window at the end so the next pass builds a fresh one.
    for (bool present : {true, false}) {
        if (present) {
            QFile lock(folder() + "Mancha.lck");
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write("\x01\x00", 2);
        }
        frmMain* m = mainWindow();
        QString panelAtEnd;
        // The replaced termination captures the status text at the moment of ending, which shows
        // the busy state is set before the program ends.
        core::entryPoints().terminar = [&] { panelAtEnd = internals(*m).PanelText(0); };
        testsupport::DialogScript s;
        s.answer(ui::Yes);
        internals(*m).Item("mnuSalir")->trigger();
        EXPECT_EQ(s.texts(), QStringList{"Desea Salir ?"});  // a missing file is no error
        EXPECT_EQ(panelAtEnd, "Por favor Espere ...");
        // The replaced termination does not end the process, so the wait cursor is still set here
        // and Quitar_Espera clears it before the next pass.
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(folder() + "Mancha.lck"));
        Quitar_Espera();
        frmMain::Descartar();
    }
}

TEST_F(MainWindowTest, SalirLeavesAPrintLockThatAnotherRunningCopyHolds)
{
    // A second process holds the lock, because POSIX record locks held by the test's own process
    // would never conflict with its own attempt.
    const QByteArray path = QFile::encodeName(folder() + "Mancha.lck");
    // The pipe lets the parent wait until the child has really taken the lock before the main
    // window tries it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other copy: takes the byte-range lock on the first record and waits.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0644);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_len = 2;
        // The reply is 'y' only if the file opened and F_SETLK, which does not wait, granted a
        // write lock on the first two bytes.
        const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // This blocks until the child reports, so the exit below always runs against a held lock.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');

    frmMain* m = mainWindow();
    testsupport::DialogScript s;
    s.answer(ui::Yes);
    internals(*m).Item("mnuSalir")->trigger();
    EXPECT_EQ(s.texts(), QStringList{"Desea Salir ?"});  // silently
    // The locked file is left in place with no message, and the program still ends once.
    EXPECT_TRUE(QFileInfo::exists(folder() + "Mancha.lck"));
    EXPECT_EQ(terminations(), 1);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(MainWindowTest, CloseBoxClosesTheChildrenFirstThenAsks)
{
    // The counter is shared so it stays readable after the fake window that counts its closes has
    // been deleted.
    auto closes = std::make_shared<int>(0);
    core::entryPoints().frmPadron = [closes] {
        auto* w = new FakeWindow(closes);
        w->onClose = [] { Habilitar_Menues(true); };
        return w;
    };
    frmMain* m = mainWindow();
    m->show();
    internals(*m).Item("mnuIngCont")->trigger();
    ASSERT_EQ(internals(*m).mdi->subWindowList().size(), 1);

    {
        testsupport::DialogScript s;
        s.answer(ui::No);
        // Answering No refuses the close, yet the children were already closed before the
        // question, as the close count and empty area show afterwards.
        EXPECT_FALSE(m->close());
        EXPECT_EQ(s.texts(), QStringList{"Desea Salir ?"});
    }
    settle();
    EXPECT_EQ(*closes, 1);
    EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(enabled("mnuIngCont"));  // the child's own closing code ran
    EXPECT_EQ(terminations(), 0);

    {
        testsupport::DialogScript s;
        s.answer(ui::Yes);
        m->close();
        EXPECT_EQ(s.texts(), QStringList{"Desea Salir ?"});
    }
    EXPECT_EQ(terminations(), 1);
}

// A child that refuses to close stops the main window's close before the exit question is asked,
// so no box appears and the child stays open.
TEST_F(MainWindowTest, ACloseRefusedByAChildKeepsTheMainWindowWithoutAsking)
{
    core::entryPoints().frmPadron = [] {
        auto* w = new FakeWindow;
        w->refuse = true;
        return w;
    };
    frmMain* m = mainWindow();
    m->show();
    internals(*m).Item("mnuIngCont")->trigger();
    testsupport::DialogScript s;
    EXPECT_FALSE(m->close());
    EXPECT_TRUE(s.texts().isEmpty());
    EXPECT_EQ(internals(*m).mdi->subWindowList().size(), 1);
    EXPECT_EQ(terminations(), 0);
}

TEST_F(MainWindowTest, TheRegisterLocksItsSetAndItsCloseUnlocksIt)
{
    QPointer<FakeWindow> padron;
    core::entryPoints().frmPadron = [&] {
        padron = new FakeWindow;
        padron->onClose = [] { Habilitar_Menues(true); };
        return padron.data();
    };
    frmMain* m = mainWindow();
    internals(*m).Item("mnuIngCont")->trigger();
    ASSERT_TRUE(padron);
    // The window's parent is the frame that the client area gave it.
    auto* sub = qobject_cast<QMdiSubWindow*>(padron->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    // The main window is never shown in this test, so the child cannot be visible unless the main
    // window is.
    EXPECT_TRUE(padron->isVisible() || !m->isVisible());
    EXPECT_EQ(internals(*m).PanelText(0), "");  // busy state off again
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Each visible item is enabled exactly when it is not in the lock set.
    for (const QString& n : allItemNames(m))
        EXPECT_EQ(enabled(n), !kLockSet.contains(n)) << n.toStdString();

    // The window closing itself takes its frame along and enables the set again.
    padron->close();
    settle();
    EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());
    for (const QString& n : allItemNames(m)) EXPECT_TRUE(enabled(n)) << n.toStdString();
}

TEST_F(MainWindowTest, PrintLockCodesSelectTheirItem)
{
    // Codes 1, 2 and 12 select the register form, codes 3, 4 and 34 the advances, and code 5 the
    // annual form; any other code selects all three print items.
    const struct {
        int code;
        QStringList items;
    } rows[] = {{1, {"mnuImpCont"}},   {2, {"mnuImpCont"}},   {12, {"mnuImpCont"}}, {3, {"mnuImpDecJur"}},
                {4, {"mnuImpDecJur"}}, {34, {"mnuImpDecJur"}}, {5, {"mnuImpAnu"}},  {0, kPrintItems},
                {99, kPrintItems}};
    frmMain* m = mainWindow();
    for (const auto& r : rows) {
        Habilitar_MenuImpresion(false, r.code);
        for (const QString& n : allItemNames(m)) {
            // The tools are locked with every print code, as well as the code's own items.
            const bool locked = r.items.contains(n) || kTools.contains(n);
            EXPECT_EQ(enabled(n), !locked) << r.code << " " << n.toStdString();
        }
        Habilitar_MenuImpresion(true, r.code);
        for (const QString& n : allItemNames(m)) EXPECT_TRUE(enabled(n)) << r.code << " " << n.toStdString();
    }
}

// Closing a print window re-enables the tools and its own item, even though the open register
// still keeps its own items locked.
TEST_F(MainWindowTest, ClosingAPrintWindowUnlocksTheToolsAlthoughTheRegisterIsOpen)
{
    core::entryPoints().frmPadron = [] {
        auto* w = new FakeWindow;
        w->onClose = [] { Habilitar_Menues(true); };
        return w;
    };
    QPointer<FakePrintWindow> print;
    core::entryPoints().frmImpForm = [&] { return (print = new FakePrintWindow).data(); };
    core::entryPoints().frmImpForm_tipoForm = [](QWidget* w, int t) { static_cast<FakePrintWindow*>(w)->tipoForm = t; };
    core::entryPoints().frmImpForm_Inicializar_Todo = [](QWidget*) { return true; };

    frmMain* m = mainWindow();
    internals(*m).Item("mnuIngCont")->trigger();
    internals(*m).Item("mnuImpAnu")->trigger();
    ASSERT_TRUE(print);
    EXPECT_FALSE(enabled("mnuImpAnu"));
    EXPECT_TRUE(enabled("mnuImpCont"));
    print->close();
    settle();
    EXPECT_TRUE(enabled("mnuImpAnu"));
    for (const QString& n : kTools) EXPECT_TRUE(enabled(n)) << n.toStdString();  // not counted
    EXPECT_FALSE(enabled("mnuIngCont"));
    EXPECT_FALSE(enabled("mnuCm05"));
    EXPECT_EQ(internals(*m).mdi->subWindowList().size(), 1);
}

TEST_F(MainWindowTest, PrintWindowsArePlacedByTheTableAndOpenTogether)
{
    std::vector<QPointer<FakePrintWindow>> windows;
    std::vector<int> tipos;
    core::entryPoints().frmImpForm = [&] {
        windows.emplace_back(new FakePrintWindow);
        return windows.back().data();
    };
    core::entryPoints().frmImpForm_tipoForm = [&](QWidget* w, int t) {
        static_cast<FakePrintWindow*>(w)->tipoForm = t;
        tipos.push_back(t);
    };
    core::entryPoints().frmImpForm_Inicializar_Todo = [](QWidget* w) {
        // The initialisation callback runs before the window is placed in the client area.
        EXPECT_EQ(w->parentWidget(), nullptr);  // not placed yet
        return true;
    };
    // Positions and sizes are given in twips and divided by 15 to get pixels. For example,
    // mnuImpDecJur's top of 690 is 46 px, its height of 6000 is 400 px, its frames of 3975 are 265
    // px, and its buttons sit at 4980, which is 332 px.
    const struct {
        const char* item;
        int tipo, top, left;
        const char* caption;
        int frames, height, buttons;
    } rows[] = {
        {"mnuImpCont", 12, 345, 120, "Impresión de Formularios CM01 y CM02", 1125, 3165, 2160},
        {"mnuImpDecJur", 34, 690, 120, "Impresión de Formularios CM03 y CM04", 3975, 6000, 4980},
        {"mnuImpAnu", 5, 1035, 120, "Impresión de Formularios CM05", 1125, 3165, 2160},
    };
    frmMain* m = mainWindow();
    m->show();
    for (const auto& r : rows) {
        internals(*m).Item(r.item)->trigger();
        ASSERT_FALSE(windows.empty());
        FakePrintWindow* w = windows.back();
        ASSERT_TRUE(w);
        EXPECT_EQ(tipos.back(), r.tipo);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->pos(), QPoint(r.left / 15, r.top / 15)) << r.item;
        EXPECT_EQ(sub->height(), r.height / 15) << r.item;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(r.caption));
        EXPECT_EQ(w->findChild<QWidget*>("fraNI")->height(), r.frames / 15) << r.item;
        EXPECT_EQ(w->findChild<QWidget*>("fraI")->height(), r.frames / 15) << r.item;
        EXPECT_EQ(w->findChild<QWidget*>("Frame1")->y(), r.buttons / 15) << r.item;
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(enabled(r.item));
        EXPECT_EQ(internals(*m).PanelText(0), "");
    }
    // Each print window stays open as the next opens, so all three stand together in the area.
    EXPECT_EQ(internals(*m).mdi->subWindowList().size(), 3);
}

TEST_F(MainWindowTest, AFailedPrintWindowStartClosesItTakesNoLockAndEndsBusy)
{
    QPointer<FakePrintWindow> print;
    auto closes = std::make_shared<int>(0);
    QString panelDuring;
    core::entryPoints().frmImpForm = [&] { return (print = new FakePrintWindow).data(); };
    // Reading the panel here shows the busy text is up during initialisation; returning false
    // makes the main window close the new window.
    core::entryPoints().frmImpForm_Inicializar_Todo = [&](QWidget*) {
        panelDuring = internals(*frmMain::Existente()).PanelText(0);
        return false;
    };
    frmMain* m = mainWindow();
    internals(*m).Item("mnuImpDecJur")->trigger();
    settle();
    EXPECT_EQ(panelDuring, "Por favor Espere ...");
    // The QPointer reads null once the window has been deleted.
    EXPECT_FALSE(print);  // closed and gone
    EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());
    for (const QString& n : allItemNames(m)) EXPECT_TRUE(enabled(n)) << n.toStdString();
    EXPECT_EQ(internals(*m).PanelText(0), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, EditorsLockOnlyWhenTheirListsFill)
{
    struct Row {
        const char* item;
        std::function<void(bool)> install;
    };
    QPointer<FakeWindow> window;
    // This flag decides what Ini_Combos returns; when it is false, the editor is dropped and takes
    // no lock.
    bool fill = false;
    auto make = [&] { return (window = new FakeWindow).data(); };
    auto iniCombos = [&](QWidget*) { return fill; };
    core::entryPoints().frmDeclaraciones = make;
    core::entryPoints().frmDeclaraciones_Ini_Combos = iniCombos;
    core::entryPoints().frmDJAnu = make;
    core::entryPoints().frmDJAnu_Ini_Combos = iniCombos;

    frmMain* m = mainWindow();
    for (const char* item : {"mnuFormCM", "mnuCm05"}) {
        // A different help file is set before each item, which shows that only mnuFormCM sets
        // RV42_ACT2014.HLP back.
        help::setHelpFile("otro.hlp");
        fill = false;
        internals(*m).Item(item)->trigger();
        settle();
        EXPECT_FALSE(window) << item;
        for (const QString& n : allItemNames(m)) EXPECT_TRUE(enabled(n)) << item << " " << n.toStdString();
        EXPECT_EQ(internals(*m).PanelText(0), "");

        fill = true;
        internals(*m).Item(item)->trigger();
        ASSERT_TRUE(window);
        EXPECT_EQ(qobject_cast<QMdiSubWindow*>(window->parentWidget())->pos(), QPoint(0, 0));
        for (const QString& n : allItemNames(m)) EXPECT_EQ(enabled(n), !kLockSet.contains(n)) << item;
        EXPECT_EQ(internals(*m).PanelText(0), "");
        EXPECT_EQ(help::helpFile(), QString(item) == "mnuFormCM" ? "RV42_ACT2014.HLP" : "otro.hlp");
        // The fake has no closing code of its own, so the test unlocks the menus and closes the
        // window before trying the next item.
        Habilitar_Menues(true);
        core::closeWindow(window);
        settle();
    }
}

TEST_F(MainWindowTest, QueryWindowIsPlacedAgainAndRefilledWithoutBusyOrLock)
{
    QPointer<FakeWindow> query;
    int fills = 0;
    QString panelDuring = "x";
    core::entryPoints().frmConsulta34 = [&] {
        // The factory hands back the same window while it is alive, as the reused query window
        // expects.
        if (!query) query = new FakeWindow;
        return query.data();
    };
    core::entryPoints().frmConsulta34_Ini_Combos = [&](QWidget*) {
        ++fills;
        panelDuring = internals(*frmMain::Existente()).PanelText(0);
        return true;
    };
    frmMain* m = mainWindow();
    m->show();
    internals(*m).Item("mnuConsAnt")->trigger();
    ASSERT_TRUE(query);
    // A top-level window of its own beside the main window, not a child of its area.
    EXPECT_TRUE(query->isWindow());
    EXPECT_TRUE(query->isVisible());
    EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());
    // The window is moved away and the second trigger places it back at 15 and 600 twips, which is
    // 1 and 40 px after dividing by 15.
    query->move(200, 150);
    internals(*m).Item("mnuConsAnt")->trigger();
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(query->pos(), QPoint(1, 40));  // left 15, top 600 twips of the screen
    EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());
    // The fill ran without the busy text, and no item was locked.
    EXPECT_EQ(panelDuring, "");
    for (const QString& n : allItemNames(m)) EXPECT_TRUE(enabled(n)) << n.toStdString();

    // A fill that fails closes the query window, which the QPointer then shows as null.
    core::entryPoints().frmConsulta34_Ini_Combos = [](QWidget*) { return false; };
    internals(*m).Item("mnuConsAnt")->trigger();
    settle();
    EXPECT_FALSE(query);
}

TEST_F(MainWindowTest, EmptyEntriesShowNothingAndLockNothing)
{
    frmMain* m = mainWindow();
    testsupport::DialogScript s;
    // No entry points are installed here, so each item finds nothing to open or call.
    for (const char* item : {"mnuIngCont", "mnuFormCM", "mnuCm05", "mnuImport34", "mnuImpCont", "mnuImpDecJur",
                             "mnuImpAnu", "mnuConsAnt", "MnuExpContrib", "mnunomencla", "mnuctribxjur",
                             "mnuactctrib", "mnuAnticipos", "mnuDepura", "mnuBakUp", "mnuRestore", "mnuExpImp",
                             "mnudpimancha"})
        internals(*m).Item(item)->trigger();
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());
    for (const QString& n : allItemNames(m)) EXPECT_TRUE(enabled(n)) << n.toStdString();
    EXPECT_EQ(internals(*m).PanelText(0), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, DataSheetAndImportItemsCallTheirEntries)
{
    QStringList calls;
    auto& ep = core::entryPoints();
    ep.MnuExpContrib_Click = [&] { calls << "EXContrib"; };
    ep.mnunomencla_Click = [&] { calls << "EXActiv"; };
    ep.mnuctribxjur_Click = [&] { calls << "EXContriJur"; };
    ep.mnuactctrib_Click = [&] { calls << "EXContriAct"; };
    ep.mnuAnticipos_Click = [&] { calls << "EXAntic"; };
    ep.mnuDepura_Click = [&] { calls << "Depura"; };
    QPointer<FakeWindow> seleccion;
    ep.frmSeleccion = [&] { return (seleccion = new FakeWindow).data(); };
    frmMain* m = mainWindow();
    for (const char* item : {"MnuExpContrib", "mnunomencla", "mnuctribxjur", "mnuactctrib", "mnuAnticipos", "mnuDepura"})
        internals(*m).Item(item)->trigger();
    EXPECT_EQ(calls, QStringList({"EXContrib", "EXActiv", "EXContriJur", "EXContriAct", "EXAntic", "Depura"}));
    for (const QString& n : allItemNames(m)) EXPECT_TRUE(enabled(n)) << n.toStdString();

    // The import window is placed at the area's origin and locks the same set as the register.
    internals(*m).Item("mnuImport34")->trigger();
    ASSERT_TRUE(seleccion);
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(seleccion->parentWidget())->pos(), QPoint(0, 0));
    for (const QString& n : allItemNames(m)) EXPECT_EQ(enabled(n), !kLockSet.contains(n)) << n.toStdString();
}

TEST_F(MainWindowTest, BackupRestoreAndExchangeWindowsRunModal)
{
    std::vector<std::pair<QString, bool>> setear;
    auto& ep = core::entryPoints();
    ep.frmBackUp = [] {
        auto* d = new QDialog;
        d->setObjectName("frmBackUp");
        return d;
    };
    ep.frmBackUp_SetearBackup = [&](QDialog*, bool b) { setear.emplace_back("backup", b); };
    ep.frmExportImport = [] { return new QDialog; };
    ep.frmExportImport_SetearBackup = [&](QDialog*, bool b) { setear.emplace_back("exchange", b); };
    std::vector<int> contexts;
    testsupport::DialogScript s;
    // Three modal answers are queued, one for each dialog opened below; each answer records the
    // dialog's help context.
    for (int i = 0; i < 3; ++i)
        s.modal([&](QDialog* d) {
            contexts.push_back(help::context(d));
            return int(QDialog::Accepted);
        });
    frmMain* m = mainWindow();
    internals(*m).Item("mnuBakUp")->trigger();
    internals(*m).Item("mnuRestore")->trigger();
    help::setHelpFile("RV42.HLP");
    internals(*m).Item("mnuExpImp")->trigger();
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
    EXPECT_EQ(setear, (std::vector<std::pair<QString, bool>>{{"backup", true}, {"backup", false}, {"exchange", true}}));
    // Backup and restore each carry their own help context, while the exchange window carries 0.
    EXPECT_EQ(contexts, (std::vector<int>{5200, 5300, 0}));

    // The session's restore window is the core's Abrir_BackUp with False.
    core::resetEntryPoints();
    ep.frmBackUp = [] { return new QDialog; };
    ep.frmBackUp_SetearBackup = [&](QDialog*, bool b) { setear.emplace_back("restore", b); };
    s.modal([](QDialog*) { return int(QDialog::Rejected); });
    ep.abrirBackUp(false);
    EXPECT_EQ(setear.back(), std::make_pair(QString("restore"), false));
}

TEST_F(MainWindowTest, DensityChangesOnlyWithAChoice)
{
    int chosen = -1;
    QWidget* owner = nullptr;
    auto& ep = core::entryPoints();
    // The owner is recorded to check that the density dialog is parented to the main window.
    ep.FormDPI = [&](QWidget* o) {
        owner = o;
        return new QDialog(o);
    };
    ep.FormDPI_DPI = [&](QDialog*) { return chosen; };
    frmMain* m = mainWindow();
    testsupport::DialogScript s;
    // A rejected dialog leaves the 300 set at load time; an accepted one takes whatever
    // FormDPI_DPI returns, here 600.
    s.modal([](QDialog*) { return int(QDialog::Rejected); });
    internals(*m).Item("mnudpimancha")->trigger();
    EXPECT_EQ(owner, m);
    EXPECT_EQ(VarDPI, 300);
    chosen = 600;
    s.modal([](QDialog*) { return int(QDialog::Accepted); });
    internals(*m).Item("mnudpimancha")->trigger();
    EXPECT_EQ(VarDPI, 600);
}

TEST_F(MainWindowTest, PrinterSetupUsesTheApplicationPrinter)
{
    frmMain* m = mainWindow();
    testsupport::DialogScript s;
    // The printer dialog is scripted as cancelled; the trace shows that only that dialog was
    // opened.
    s.printer(false);
    internals(*m).Item("mnuImpresora")->trigger();
    EXPECT_EQ(s.trace(), QStringList{"printer"});
}

TEST_F(MainWindowTest, HelpContentsOpensRv42HlpOrReportsTheFailure)
{
    frmMain* m = mainWindow();
    {
        testsupport::DialogScript s;
        internals(*m).Item("mnuAyuPant")->trigger();
        // The fixture's record of opened files stays empty, and error 53 names the file as
        // "Rv42.hlp".
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(s.beeps(), 1);
        ASSERT_FALSE(s.messages().empty());
        EXPECT_EQ(s.messages()[0].text, "53 - No se encontró el archivo " + folder() + "Rv42.hlp");
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    }
    // A file on disk named "RV42.HLP" is still found, and the opened path is the name on disk.
    QFile f(folder() + "RV42.HLP");  // the same file to the program
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    testsupport::DialogScript s;
    internals(*m).Item("mnuAyuPant")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, folder() + "RV42.HLP");
    EXPECT_TRUE(s.trace().isEmpty());
}

// The help file handed to the desktop as the data sheets are, with no opener of the test's: on a
// display, the desktop's program for WinHelp files (a recorder of the test's) is started on it;
// with no program for the type, the box of a file that could not be opened.
TEST_F(MainWindowTest, HelpContentsHandsRv42HlpToTheDesktopsProgramForItsType)
{
    // Clearing the opener sends the file to the desktop, as the data sheets are.
    help::setOpener({});
    QTemporaryDir sitio;
    ASSERT_TRUE(sitio.isValid());
    testsupport::DesktopSandbox desktop(sitio.filePath("escritorio"));
    testsupport::ProgramsDisplay display;
    ASSERT_EQ(display.error(), "");
    testsupport::writeFile(folder() + "Rv42.hlp", QByteArray("?_\x03\x00", 4) + QByteArray(60, '\0'));
    frmMain* m = mainWindow();
    {
        testsupport::DialogScript s;
        internals(*m).Item("mnuAyuPant")->trigger();
        // With no program registered for the type, the box reports error 75 and nothing is
        // started.
        EXPECT_EQ(s.texts(), QStringList{"75 - No se pudo abrir el archivo " + folder() + "Rv42.hlp"});
        EXPECT_FALSE(desktop.started("ayuda.desktop"));
    }
    // A recorder registered for the type receives the file's path when the item is triggered
    // again.
    desktop.addRecorder("ayuda.desktop", "application/winhlp;");
    testsupport::DialogScript s;
    internals(*m).Item("mnuAyuPant")->trigger();
    EXPECT_EQ(desktop.waitForRecord("ayuda.desktop"), QStringList{folder() + "Rv42.hlp"});
    EXPECT_TRUE(s.trace().isEmpty());
}

TEST_F(MainWindowTest, TheHiddenPaymentsExportAsksFirst)
{
    int exports = 0;
    bool escribe = true;
    core::entryPoints().Exportar_Pagos = [&] { ++exports; return escribe; };
    frmMain* m = mainWindow();
    testsupport::DialogScript s;
    // The answers are used in order: No skips the first export, and the two Yes answers let the
    // next two run.
    s.answer(ui::No).answer(ui::Yes).answer(ui::Yes);
    internals(*m).mnuExportar_Click();
    EXPECT_EQ(exports, 0);
    internals(*m).mnuExportar_Click();
    EXPECT_EQ(exports, 1);
    // A failed export (its own error box shown) is not announced as finished.
    escribe = false;
    internals(*m).mnuExportar_Click();
    EXPECT_EQ(exports, 2);
    const QString q = "Desea Exportar datos a " + folder() + "RV42Import.txt , se perderan los datos en él ?";
    // The finished message follows only the export that returned true.
    EXPECT_EQ(s.texts(), QStringList({q, q, "Exportación finalizada !", q}));
    EXPECT_EQ(s.messages()[0].defaultButton, 2);
}

// The place text stands beside the busy text, outlives the busy state, shows a path of the home
// folder with "~", and a text wider than the bar is shortened in its middle (whole in its tip)
// without widening the window.
TEST_F(MainWindowTest, TheStatusBarKeepsWhereTheLastFileWentBesideTheBusyText)
{
    frmMain* m = mainWindow();
    m->resize(900, 600);
    m->show();
    // The minimum width is taken now to check later that a long place text does not widen the
    // window.
    const int anchoMinimo = m->minimumSizeHint().width();
    core::Informar_Ubicacion("Formulario guardado en " +
                             core::rutaParaMostrar(QDir::homePath() + "/Documentos/CM03 Nro 1 2026-12-15.pdf"));
    EXPECT_EQ(internals(*m).Ubicacion(), "Formulario guardado en ~/Documentos/CM03 Nro 1 2026-12-15.pdf");
    // The busy text goes to panel 0, and the place text sits in its own panel, so Quitar_Espera
    // clears the one and keeps the other.
    Mostrar_Espera();
    EXPECT_EQ(internals(*m).PanelText(0), "Por favor Espere ...");
    Quitar_Espera();
    EXPECT_EQ(internals(*m).PanelText(0), "");
    EXPECT_EQ(internals(*m).Ubicacion(), "Formulario guardado en ~/Documentos/CM03 Nro 1 2026-12-15.pdf");
    EXPECT_EQ(core::rutaParaMostrar("/otra/carpeta/x.pdf"), "/otra/carpeta/x.pdf");

    // A 300-character folder name makes the text wider than the bar of a 900 px window.
    const QString larga = "Formulario guardado en /" + QString(300, u'c') + "/CM05 Nro 7 2026-12-15.pdf";
    core::Informar_Ubicacion(larga);
    // Processing events lets the panel lay out and shorten its text before it is measured.
    QApplication::processEvents();
    auto* panel = m->findChild<QLabel*>("PanelUbicacion");
    ASSERT_TRUE(panel);
    EXPECT_EQ(internals(*m).Ubicacion(), larga);
    EXPECT_EQ(panel->toolTip(), larga);
    EXPECT_TRUE(panel->text().startsWith("Formulario guardado en /"));
    EXPECT_TRUE(panel->text().endsWith("2026-12-15.pdf"));
    // The shown text fits the panel while its tooltip keeps the full text.
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
    EXPECT_EQ(m->minimumSizeHint().width(), anchoMinimo);
    EXPECT_LE(m->width(), 900);
}

// What the other subsystems reach of the main window: with one, a placed window stands in its
// client area at its place and closes with its frame, a widget of theirs shows in its status bar
// until taken out, and its pointer is the hourglass and then its own again; with none, the window
// shows on its own and closes, and the status bar and the pointer take nothing.
TEST_F(MainWindowTest, TheShellsFunctionsReachTheMainWindowOrDoThePlainThing)
{
    // The same steps run with a main window and then with none, to compare both paths.
    for (const bool conPrincipal : {true, false}) {
        SCOPED_TRACE(conPrincipal ? "con ventana principal" : "sin ventana principal");
        frmMain* m = conPrincipal ? mainWindow() : nullptr;
        if (m) m->show();

        QPointer<FakeWindow> w = new FakeWindow;
        // The arguments are top and then left in twips: 300 and 150 become the frame's position
        // (10, 20) after dividing by 15.
        core::placeWindow(w, 300, 150);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (m) {
            ASSERT_TRUE(sub);
            EXPECT_EQ(sub->mdiArea(), internals(*m).mdi);
            EXPECT_EQ(sub->pos(), QPoint(10, 20));
        } else {
            EXPECT_FALSE(sub);
        }
        EXPECT_TRUE(w->isVisible());
        core::closeWindow(w);
        settle();
        EXPECT_FALSE(w);
        if (m) EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());

        auto barra = std::make_unique<QLabel>("barra");
        // addToStatusBar reports whether a main window took the widget.
        EXPECT_EQ(core::addToStatusBar(barra.get()), conPrincipal);
        EXPECT_EQ(m && m->isAncestorOf(barra.get()) && barra->isVisible(), conPrincipal);
        core::removeFromStatusBar(barra.get());
        // A removed widget ends up hidden in both cases.
        EXPECT_FALSE(barra->isVisible());

        core::setMainWindowHourglass(true);
        if (m) EXPECT_EQ(m->cursor().shape(), Qt::WaitCursor);
        core::setMainWindowHourglass(false);
        if (m) EXPECT_EQ(m->cursor().shape(), Qt::ArrowCursor);
        barra.reset();
        // The window is discarded so that the pass without a main window finds none.
        frmMain::Descartar();
    }
}
