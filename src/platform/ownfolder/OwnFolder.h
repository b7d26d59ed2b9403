#pragma once
// A folder of the user's own that no other user can change, reached through one chain of opened
// folders so that no name on the way can be swapped between a check and a use: the lock folder of
// the program, of its screen and of the updater, and the settings folder of the screen's password.
// Plain C++ over the system's calls, with no Qt, so that the screen's small step
// (vavazera-clave-vnc) and the program share one rule.
//
// A path with "." or ".." parts is refused: the system resolves them through the links before them,
// not as the text reads, and the path is used as given after it was checked. The way to a folder
// runs from the home when the folder lies under it, else from the first folder of its path that is
// not the home's, down to the folder. The folders the home and the path share, and that first
// folder, are taken as the system finds them, but never through a link of another user's, who can
// make it lead elsewhere at any moment (this user's and root's are followed); every folder below
// must not be a link. The home, when the way starts there, and every folder below it down to the one
// above the folder must be this user's or the system's (root's), and neither its group nor others
// may write it, sticky or not: whoever can write one of them can rename what lies below and put a
// folder of their own in its place. Nothing on a way that fails is changed or made. The folders
// missing on a sound way are made 0700. The folder itself must be a folder of this user's own,
// not a link; it is closed (0700) when it has any of the bits the caller names.

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace ownfolder {

// Why a folder could not be had.
struct Refusal {
    enum class Kind {
        None,
        NoHome,          // no home to start from
        DotParts,        // the path has "." or ".." parts
        OthersLink,      // a link on the way is another user's (path: the link, owner: its owner)
        AboveOtherUser,  // a folder on the way is neither the user's nor root's
        AboveWritable,   // a folder on the way its group or others may write
        AboveLink,       // a folder on the way is a link
        AboveNotFolder,  // what bears a name on the way is not a folder
        OwnLink,         // the folder itself is a link
        OwnNotFolder,    // what bears the folder's name is not a folder
        OwnOtherUser,    // the folder is another user's
        CannotClose,     // it could not be closed to the others
        CannotMake,      // it, or a folder on the way, could not be made
    };
    Kind kind = Kind::None;
    std::string path;    // the folder refused (for CannotMake, the folder asked for)
    uid_t owner = 0;     // its owner (for CannotMake, the owner of `in`)
    gid_t group = 0;
    mode_t mode = 0;     // its permission bits
    std::string target;  // where a link leads, control characters replaced (visible())
    std::string in;      // for CannotMake: the folder it was to be made in
};

struct Folder {
    int fd = -1;              // the folder opened for reading, close-on-exec; -1 when refused
    bool closedNow = false;   // it had one of the bits asked for, and was closed now
    Refusal refusal;
};

// The user's home: HOME when it is a path from the root, else the password file's; "" when
// neither is.
std::string home();
// "Vavazera" of the user's state home: XDG_STATE_HOME when it is a path from the root, else
// ".local/state" of home(); "" when there is no home.
std::string stateFolder();
// This machine's name as lock files carry it: the kernel's node name with every byte but an ASCII
// letter, a digit, '.', '_' and '-' given as '_' (a character of two bytes gives two), "equipo"
// when it is empty. So a home shared over the network by several machines keeps one lock per
// machine.
std::string machineName();

// Opens the folder `path` by the way from `home` (see above), making it and the folders missing
// on the way; closes it to 0700 when its mode has one of `closeWhen`'s bits.
Folder open(const std::string& home, const std::string& path, mode_t closeWhen);

// The existing folder `path` names, opened for reading as open() walks a way, making nothing: -1
// when the path has "." or ".." parts or is not from the root, when a link on the way is another
// user's, or when the folder itself is a link or is not there.
int reach(const std::string& path);

// Whether what stands at a lock's name (as lstat finds it) may be taken as a lock: a plain file of
// the user's own. Anything else was put there by someone else, in a folder that was once open to
// them, and must neither keep a copy from starting nor name anything a copy would use.
bool trustedLock(const struct stat& st);
// Removes what stands at the lock's name `path` when it is not a trusted lock; false when it is
// there and could not be removed.
bool takeBackLock(const std::string& path);

// A name as it may be printed: every control character (line breaks, ESC, BEL) given as '?', so
// that a name another user chose cannot rewrite what the terminal shows.
std::string visible(const std::string& text);

// The user's and the group's names, the uid or gid when the system has none.
std::string userName(uid_t uid);
std::string groupName(gid_t gid);
// Permission bits as `stat -c %a` shows them ("755", "1777").
std::string permissions(mode_t mode);

}  // namespace ownfolder
