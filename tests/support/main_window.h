#pragma once
// The main window as its tests drive it (see internals.h): its items by name, its client area,
// its status bar's panels and place text, whether its load succeeded, and the menu handlers a
// test calls straight. The one test file that includes the main window's header: every other test
// reaches the main window through this door.
//
//   frmMain* m = frmMain::Cargar();
//   internals(*m).Item("mnuCm05")->trigger();
//   ASSERT_EQ(internals(*m).mdi->subWindowList().size(), 1);

#include "internals.h"

#include "core/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>

namespace testsupport {

template <>
struct Internals<frmMain> {
    frmMain& w;

    // The client area that holds the work windows.
    QMdiArea* const mdi = w.mdi;

    // A menu item or menu by its object name ("mnuSalir", "mnuArchivo"), or null; every item and
    // separator in menu order; the menus of the menu bar in order.
    QAction* Item(const QString& name) const { return w.Item(name); }
    QList<QAction*> Items() const { return w.Items(); }
    QList<QMenu*> Menus() const { return w.Menus(); }

    // The status bar: its panels (0 the busy text, then "CAPS", "NUM", "INS") and the place text.
    QString PanelText(int panel) const { return w.PanelText(panel); }
    QString Ubicacion() const { return w.Ubicacion(); }

    // Whether the main window's load succeeded.
    bool Cargado() const { return w.Cargado(); }

    // Menu handlers run straight, whatever their item's enabled state.
    void mnuIngCont_Click() { w.mnuIngCont_Click(); }
    void mnuFormCM_Click() { w.mnuFormCM_Click(); }
    void mnuExportar_Click() { w.mnuExportar_Click(); }
    void mnuImpCont_Click() { w.mnuImpCont_Click(); }
    void mnuImpDecJur_Click() { w.mnuImpDecJur_Click(); }
    void mnuImpAnu_Click() { w.mnuImpAnu_Click(); }
    void mnuConsAnt_Click() { w.mnuConsAnt_Click(); }
};

}  // namespace testsupport
