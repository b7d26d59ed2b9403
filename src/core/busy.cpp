#include "core/busy.h"

#include "core/frmMain.h"

#include <QApplication>

// The busy state is not counted: one Quitar_Espera ends it however many Mostrar_Espera came before.
// Both reach the main window's status bar, creating the window (not shown) when it does not exist.

void Mostrar_Espera()
{
    frmMain* m = frmMain::Cargar();
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(Qt::WaitCursor);
    else QApplication::setOverrideCursor(Qt::WaitCursor);
    m->SetPanelText(0, QStringLiteral("Por favor Espere ..."));
}

void Quitar_Espera()
{
    frmMain* m = frmMain::Cargar();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    m->SetPanelText(0, QString());
}
