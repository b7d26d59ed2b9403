#pragma once
// What every program of the project sets up once, right after its application object and before
// any window: Qt's own texts in Spanish, Enter on command buttons, the access keys of the main
// window's child windows before its menu bar (Keys.h) and the programs' icon.

#include <QIcon>
#include <QString>

namespace ui {

// Qt's own texts (printer dialog, context menus, the MDI child's system menu) in Spanish: loads
// "qtbase_es" from `folder` (Qt's translations folder by default) into the application, with the
// few texts of the file dialog that file lacks ("Folder"). A missing file is no error and shows
// nothing: Qt's texts then stay in English. True when loaded.
bool loadQtTranslations(const QString& folder = QString());
// Takes the translator of loadQtTranslations out again (tests).
void unloadQtTranslations();

// Enter and Return press the command button that has the focus, as Space does, in every window.
// Buttons that already take Enter themselves (a dialog's default and auto-default buttons) are
// left to Qt. One filter on the application object; installing it twice installs it once.
void installEnterOnButtons();
void removeEnterOnButtons();

// The icon of the programs' windows: a form sheet with a blue band and a barcode, drawn at the
// usual icon sizes (no image file ships with the programs). A window that sets no icon of its own
// shows it, in its title bar and in the main window's child frames.
QIcon programIcon();

// All of the above, as the programs call them at start-up.
void installDesktopConventions();

}  // namespace ui
