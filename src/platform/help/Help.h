#pragma once
// The help viewer, kept small: the program's current help file, the help
// context of each window, the help key (F1) and the opening of a help file with the desktop's
// viewer. The desktop viewer cannot jump to a context number; the number is handed to the opener
// all the same, so a richer viewer can use it later.

#include <QString>

#include <functional>

class QWidget;

namespace help {

// The folder where help files (and other files named without a folder) are looked for.
void setFolder(const QString& folder);
QString folder();

// The program's current help file, a name of the folder above; "Rv42.hlp" until set.
void setHelpFile(const QString& name);
QString helpFile();
// Back to the start-up state (tests).
void reset();

// A window's (or control's) help context number; 0 = none.
void setContext(QWidget* w, int context);
int context(const QWidget* w);
// The context the help key uses for `w`: its own, else the nearest of its parents'.
int contextFor(const QWidget* w);

// A window's own rule for the program's help file while it is the active window. The window runs
// it when it is activated; the main window, which sets the program's file when it is activated
// itself (also when a message box closes), runs the rule of its active child afterwards, so the
// child's rule holds. The rule goes with the window.
void setActivationRule(QWidget* w, std::function<void()> rule);
// Runs the rule of `w`, when it has one; true when it ran.
bool applyActivationRule(const QWidget* w);

// A file of `folder` whose name equals `name` without regard to case; "" when there is none.
QString findFile(const QString& folder, const QString& name);

// Opens a document with the desktop's program for its type, as the data sheets are opened
// (ui::openWithDesktop: a display it can open and a program that starts, each waited for a bounded
// while); true when it was started. The help file, the CD's installer and the guided tour go this
// way. Tests replace it.
using Opener = std::function<bool(const QString& path, int context)>;
void setOpener(Opener opener);  // an empty one gives back the desktop's
bool openDocument(const QString& path, int context = 0);

// The help key: opens the current help file at the context of `from`; a missing file or a
// viewer that does not start gives a message box.
void showHelp(const QWidget* from);
// Makes F1 call showHelp for the focused window, application-wide (once).
void installHelpKey();

}  // namespace help
