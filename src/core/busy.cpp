#include "core/busy.h"

#include "core/frmMain.h"

#include <QApplication>

void Mostrar_Espera()
{
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(Qt::WaitCursor);
    else QApplication::setOverrideCursor(Qt::WaitCursor);
    if (frmMain* m = frmMain::Existente()) m->SetPanelText(0, QStringLiteral("Por favor Espere ..."));
}

void Quitar_Espera()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (frmMain* m = frmMain::Existente()) m->SetPanelText(0, QString());
}
