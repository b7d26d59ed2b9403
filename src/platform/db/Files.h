#pragma once
// Putting one database file in the place of another without a moment in which neither is there,
// and making such changes of a folder last through a stop of the machine.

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
// Whether `a` and `b` are one file (two names of it) or hold the same bytes.
bool sameContents(const QString& a, const QString& b);

}  // namespace db
