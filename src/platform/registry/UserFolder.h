#pragma once
// The user's own folder for what a running program of the installation keeps while it runs (its
// single-instance locks): never a fixed name in a folder every user writes, which another user
// could make first, and one place for the user whatever the session (a login with a runtime
// folder, `su -`, cron, `sudo -u` without one), so that two starts of different sessions find the
// same locks.

#include <QString>

namespace registry {

// "Vavazera" of the user's state home (XDG_STATE_HOME when it is a path from the root, else
// ~/.local/state of the home of the environment, else of the password file), reached through
// checked folders as ownfolder::open() reaches it: made 0700 when it is not there, closed again
// when it is the user's own and open; "" when what bears the name is not a folder of the user's
// own (another user's, a link, a file) or cannot be made, or when another user could change a name
// on the way to it. Never the runtime folder, which only some sessions have. The screen's step
// (vavazera-clave-vnc --estado) finds the same folder.
QString lockFolder();

// This machine's name as lock files carry it (ownfolder::machineName()).
QString machineName();

// The lock file "<base>-<machine name>.lock" of lockFolder(); "" when there is no such folder.
QString lockFile(const QString& base);

}  // namespace registry
