#pragma once
// The program's program-wide values and the few routines of the start-up module that every
// window may use (the start itself, `Main`, is in core/inicio.h).

#include <QString>

class QWidget;

// The data version: its last five characters end every barcode record; reports show it whole.
extern QString VarVersion;
// The folder of the backup and taxpayer archives on the chosen drive (spelled as existing archives
// have it, so they are found again).
extern QString BackUp_Folder;
// This run's number, 0 to 999,999,999: the suffix of the data sheets' file names.
extern qint32 VarSessionID;
// The print density in dots per inch (100, 300 or 600); 300 at every start.
extern qint16 VarDPI;

// Gives a window its icon or a button its picture from a file of the program folder, when that
// file exists (the name is matched without regard to case). Other controls are left alone.
void Cargar_Imagen(QWidget* control, const QString& archivo);

namespace core {

// The program's own version number, "major.minor.revision".
QString programVersion();

// The single-instance lock: "vavazera-<machine>.lock" in a folder only the user can reach, so no
// other user can plant it, the same whatever the session the program starts from, and one per
// machine where several share the home. Tests point it elsewhere.
void setInstanceLockPath(const QString& path);
// The user's own lock folder (registry::lockFolder(), which the updater's lock and the screen's
// share): "Vavazera" of the user's state home; "" when it is not safe.
QString instanceLockFolder();
// The lock file's path; "" when there is no safe folder (the program then runs without the lock).
QString instanceLockPath();
// Takes the lock for this process; false only when another copy of this user holds it. A lock
// file owned by someone else is removed and never ends the program.
bool claimInstance();
// Gives the lock back: its file removed while still locked, then closed. Every ending of the
// program that runs its code calls it.
void releaseInstance();
// From then on an end by SIGINT, SIGTERM or SIGHUP (Ctrl-C at a terminal, the end of the screen
// with no display) removes the lock file too; a signal the process ignores stays ignored. For the
// program's main alone: a test program keeps its own handlers. A write to a connection whose other
// end is gone (SIGPIPE) no longer ends the program: it fails with EPIPE where it is made.
void releaseInstanceAtTermination();

// A file of `folder` whose name equals `name` without regard to case; "" when there is none.
QString findFile(const QString& folder, const QString& name);

}  // namespace core
