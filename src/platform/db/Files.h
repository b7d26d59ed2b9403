#pragma once
// Putting one database file in the place of another without a moment in which neither is there,
// and making such changes of a folder last through a stop of the machine; reading and replacing a
// small file the program keeps, never through what else may stand at its name.

#include "platform/db/FileMode.h"

#include <QByteArray>
#include <QString>

namespace db {

// Writes the folder that holds `path` to disk, so that the renames, links and removals made in it
// survive a stop of the machine. False (errno set) when the folder cannot be synced.
bool syncFolderOf(const QString& path);
// Writes the file at `path` to disk. False (errno set) on failure.
bool syncFile(const QString& path);
// Gives the file `file` the second name `copy`: a hard link (no byte is copied, and nothing can be
// left half-written) or, on a file system without links, a copy written to disk with the file's
// permission bits and, where the process may, its owner. `copy` must not exist. False (errno set)
// when neither works; nothing is left at `copy` then.
bool keepCopy(const QString& file, const QString& copy);
// Writes a copy of `file` at the new name `copy` with the file's permission bits (and owner,
// where the process may) from its creation on, and syncs it. `copy` must not exist. False (errno
// set) on failure; nothing is left at `copy` then.
bool copyFile(const QString& file, const QString& copy);
// Renames `from` over `to` in one step (whoever looks finds the old file or the new one, never
// none), then syncs the folder. False (errno set) when the rename fails; both files stay as they
// were then.
bool replaceFile(const QString& from, const QString& to);
// Puts `bytes` in the place of the file at `path`, whatever stands at the name (a link there is
// replaced, never written through): written to a new file beside it, named `path` with a dot and
// six letters or digits after it, given `mode`'s data bits and group (FileMode::giveShared),
// synced, then renamed over the name, and the folder synced. False (errno set) on failure; the
// new file is gone then, and the name is as it was.
bool replaceContents(const QString& path, const QByteArray& bytes, const FileMode& mode);
// Opens the plain file at `path` for reading and writing, never through a link and never waiting
// on a pipe or a device put at the name, and makes it when it is absent: whole, with `mode`'s data
// bits and group (FileMode::giveShared), before it takes the name (made beside it as
// replaceContents makes its new file, then linked), so that no one finds it with other bits. The
// descriptor, or -1 (errno set: ELOOP a link, EISDIR a folder, EINVAL something else that is not a
// plain file).
int openSharedFile(const QString& path, const FileMode& mode);

// What readPlainFile found at a name.
struct PlainFile {
    enum Kind {
        Read,      // a plain file, read whole into `bytes`
        NotPlain,  // something else (a folder, a pipe, a device): not read
        TooLarge,  // a plain file of more than the limit: not read whole
        Failed,    // not opened or not read: `error` says why (ELOOP: a link not to be followed)
    };
    Kind kind = Failed;
    int error = 0;        // errno, when Failed
    QByteArray bytes;     // when Read
    qint64 modified = 0;  // its last change, in seconds since the epoch, when Read
};
// Reads the file at `path` whole when it is a plain file of at most `limit` bytes; through a link
// only with `throughLink`. The file is opened without waiting (on a pipe or a device named like it)
// and checked itself, so nothing else is ever read; at most one byte past the limit is read, so a
// file that grows after the check is refused too.
PlainFile readPlainFile(const QString& path, qint64 limit, bool throughLink);

// Whether `a` and `b` are one file (two names of it) or hold the same bytes.
bool sameContents(const QString& a, const QString& b);

}  // namespace db
