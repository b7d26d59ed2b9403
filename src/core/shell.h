#pragma once
// What the other subsystems reach of the main window: a work window placed in its client area or
// closed, the place text of its status bar, a widget of their own shown in that bar, and its
// pointer. The main window itself stays inside the shell; these functions find it when it exists
// and do the plain thing when it does not, so code that runs with no main window (the hidden
// import, tests of one window) calls them just the same.

#include <QString>

class QWidget;

namespace core {

// Places a work window in the main window's client area at top / left (twips) and shows it; with
// no main window it is shown as a window of its own.
void placeWindow(QWidget* w, int topTwips, int leftTwips);
// Closes a window, and its frame in the client area with it when it has one.
void closeWindow(QWidget* w);

// Names in the main window's status bar where the program just put a file or folder ("Formulario
// guardado en ~/Documentos/CM03 Nro 1 2026-12-15.pdf"). The text stays until the next one; the
// busy state leaves it alone. Nothing happens when the main window does not exist.
void Informar_Ubicacion(const QString& texto);
// A path as the user reads it: inside the home folder it starts with "~".
QString rutaParaMostrar(const QString& ruta);

// Shows a widget of the caller's (a progress bar) at the right end of the main window's status
// bar, until removeFromStatusBar or its deletion; false, and nothing shown, with no main window.
// The caller keeps owning the widget.
bool addToStatusBar(QWidget* w);
void removeFromStatusBar(QWidget* w);

// The main window's pointer alone: the hourglass while `on`, its own again after (the busy state
// of core/busy.h also writes the status bar). Nothing happens when the main window does not exist.
void setMainWindowHourglass(bool on);

}  // namespace core
