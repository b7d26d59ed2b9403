#pragma once
// The user's own folder for what a running program of the installation keeps while it runs (its
// single-instance locks): never a fixed name in a folder every user writes, which another user
// could make first.

#include <QString>

namespace registry {

// The runtime folder (XDG_RUNTIME_DIR) when it is a folder of this user closed to everyone else,
// else "Vavazera" of the user's state home (XDG_STATE_HOME when it is a path from the root, else
// ~/.local/state; made 0700, and checked for owner and mode when it is there); "" when neither is
// safe. scripts/lock-folder.sh finds the same folder.
QString lockFolder();

}  // namespace registry
