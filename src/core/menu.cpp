#include "core/menu.h"

#include "core/entrypoints.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QDialog>
#include <QPointer>

namespace {

// The main window's items, while it exists.
std::function<QAction*(const QString&)>& menuItems()
{
    static std::function<QAction*(const QString&)> items;
    return items;
}

}  // namespace

namespace core {

void setMenuItems(std::function<QAction*(const QString& name)> items)
{
    menuItems() = std::move(items);
}

QStringList menuLockSet()
{
    return {QStringLiteral("mnuIngCont"), QStringLiteral("mnuCm05"), QStringLiteral("mnuFormCM"),
            QStringLiteral("mnuBakUp"), QStringLiteral("mnuRestore"), QStringLiteral("mnuCompactarBase"),
            QStringLiteral("mnuRepararBase"), QStringLiteral("mnuImport34")};
}

QStringList printItemsOf(int tipoForm)
{
    switch (tipoForm) {
    case 1: case 2: case 12: return {QStringLiteral("mnuImpCont")};
    case 3: case 4: case 34: return {QStringLiteral("mnuImpDecJur")};
    case 5: return {QStringLiteral("mnuImpAnu")};
    default: return {QStringLiteral("mnuImpCont"), QStringLiteral("mnuImpDecJur"), QStringLiteral("mnuImpAnu")};
    }
}

}  // namespace core

namespace {

void setEnabled(const QStringList& names, bool enabled)
{
    const auto& items = menuItems();
    if (!items) return;
    for (const QString& n : names)
        if (QAction* a = items(n)) a->setEnabled(enabled);
}

// Runs a window of another subsystem modally and lets it go afterwards, unless it went itself.
void runAndRelease(QDialog* w)
{
    QPointer<QDialog> guard(w);
    ui::runModal(w);
    if (guard && !guard->testAttribute(Qt::WA_DeleteOnClose)) guard->deleteLater();
}

}  // namespace

void Habilitar_Menues(bool habilitar)
{
    setEnabled(core::menuLockSet(), habilitar);
}

void Habilitar_MenuImpresion(bool habilitar, int tipoForm)
{
    setEnabled(core::printItemsOf(tipoForm), habilitar);
    setEnabled({QStringLiteral("mnuBakUp"), QStringLiteral("mnuRestore"), QStringLiteral("mnuCompactarBase"),
                QStringLiteral("mnuRepararBase")},
               habilitar);
}

void Abrir_BackUp(bool backUp)
{
    auto& ep = core::entryPoints();
    if (!ep.frmBackUp) return;
    QDialog* w = ep.frmBackUp();
    if (!w) return;
    if (ep.frmBackUp_SetearBackup) ep.frmBackUp_SetearBackup(w, backUp);
    help::setContext(w, backUp ? 5200 : 5300);
    runAndRelease(w);
}

void Abrir_ExportImport(bool backUp)
{
    auto& ep = core::entryPoints();
    if (!ep.frmExportImport) return;
    QDialog* w = ep.frmExportImport();
    if (!w) return;
    if (ep.frmExportImport_SetearBackup) ep.frmExportImport_SetearBackup(w, backUp);
    runAndRelease(w);
}
