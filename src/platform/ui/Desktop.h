#pragma once
// What every program of the project sets up once, right after its application object and before
// any window: the desktop's font and style where the platform has no theme, Qt's own texts in
// Spanish, Enter on command buttons, the access keys of the main window's child windows before its
// menu bar (Keys.h), the click that activates a window where no window manager does, and the
// programs' icon.

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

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

// Where no window manager runs, a press of a mouse button in a window of the program that is not
// the active one makes it active, as a window manager does, so the keys go where the user clicked.
// One filter on the application object; installing it twice installs it once.
void installActivationOnClick();

// The icon of the programs' windows: a form sheet with a blue band and a barcode, drawn at the
// usual icon sizes (no image file ships with the programs). A window that sets no icon of its own
// shows it, in its title bar and in the main window's child frames.
QIcon programIcon();

// The look the desktop platforms give the programs, where the platform offers no theme of its
// own (Qt's VNC and framebuffer platforms): Qt would then take its Windows style and a 12-point
// font, and every window would lay out a quarter or more larger than on a desktop screen of the
// same size. Such a platform gets what the desktop platforms' generic theme and the offscreen one
// give: the Fusion style (unless QT_STYLE_OVERRIDE names another) and "Sans Serif" at 9 points. A
// platform with a theme keeps its own. Before any window.
void useDesktopLook();

// All of the above, as the programs call them at start-up.
void installDesktopConventions();

// Sends the requests waiting in the connection to the window system (a window just shown goes on
// the screen) without handling any event; nothing to do on a platform that has no such queue.
void sendToWindowSystem();

// Runs `work` once `window` has been painted for the first time, when the program next waits for
// events after that paint (so the paint reaches the screen first). Nothing runs when the window is
// gone before its first paint.
void afterFirstPaint(QWidget* window, std::function<void()> work);

// The program the desktop opens a file type with, as the freedesktop lists say: the user's and the
// system's "mimeapps.list" (XDG_CONFIG_HOME, XDG_CONFIG_DIRS, then the "applications" folders of
// XDG_DATA_HOME and XDG_DATA_DIRS, a desktop's own "<desktop>-mimeapps.list" before each), their
// defaults first, then their added associations and the installed desktop entries that name the
// type, less the removed ones. A type with no program of its own takes its parent's (every text
// type is a kind of "text/plain"). Only an entry that can run here counts: an application with a
// command, not hidden, not for a terminal, whose TryExec program is there.
struct DesktopProgram {
    QString id;            // "name.desktop"
    QString entry;         // the desktop entry's file
    QStringList command;   // its Exec line as arguments, field codes ("%f", "%U", ...) still in
    QString name;          // Name
    QString icon;          // Icon
    QString folder;        // Path: the folder it starts in ("" for the caller's)
};
std::optional<DesktopProgram> desktopProgramFor(const QString& mimeType);

// The command that opens `path` with `program`: the Exec line's field codes filled in (a file's
// path for %f and %F, its "file:" address for %u and %U), the path put last when it has none.
QStringList desktopCommand(const DesktopProgram& program, const QString& path);

// Opens `path` with the desktop's program for `mimeType` ("text/csv"), started on its own so it
// outlives this one. False when the desktop names no program for the type, when no display is
// there for it (neither WAYLAND_DISPLAY nor DISPLAY names one that takes a connection and answers
// its first request, with the user's X authority, within two seconds, the lookup of a host's name
// included: a stopped or swamped server, or a name server that does not answer, counts as none;
// nothing is started then), or when the program cannot be started or ends with a failure within
// its first two seconds (then whatever it started in its process group is ended too). A program
// still running then is left to the user; one that ended well counts as having shown the file. A
// host name whose lookup is still under way after the two seconds is left to it, on a thread of
// its own ("display-lookup"), and a later check of that name waits on the same lookup.
bool openWithDesktopProgram(const QString& path, const QString& mimeType);

// Opens `path` as above with the desktop's program for the file's own type, as its name says and,
// where the name says nothing, its first bytes ("Rv42.hlp": "application/winhlp"; a play list of
// plain text: "text/plain"). False as above, and when the path names no regular file (a folder,
// a pipe, a missing file) or a file whose type is not known. The file is opened once to read its
// type, without waiting on it.
bool openWithDesktop(const QString& path);

}  // namespace ui
