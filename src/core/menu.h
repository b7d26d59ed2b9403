#pragma once
// The main menu's locks.
//
// Form-type codes for the print locks: 1, 2, 12 select "&Padrón  (Formularios CM01 y CM02)";
// 3, 4, 34 the advances; 5 the annual form; any other value all three print items.
// The locks are not counted: one call with True enables the whole set again.

#include <QStringList>

#include <functional>

class QAction;

// Sets the enabled state of the editors' lock set (the three editors, the payments import,
// backup, restore, compaction and repair).
void Habilitar_Menues(bool habilitar);
// Sets the enabled state of the print item of `tipoForm` (or all three), then of backup,
// restore, compaction and repair.
void Habilitar_MenuImpresion(bool habilitar, int tipoForm);

namespace core {
// The object names of the lock sets.
QStringList menuLockSet();
QStringList printItemsOf(int tipoForm);

// The main menu's items by object name (null for a name it does not have): the main window
// installs its own when it is made and an empty function when it goes. With none installed the
// locks do nothing.
void setMenuItems(std::function<QAction*(const QString& name)> items);
}  // namespace core
