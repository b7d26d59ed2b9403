#pragma once
// Who may read the database's data outside the database file. Every file that holds a copy of
// the data (backup and export archives, data sheets, the import log, working copies) and every
// file that takes the database's place (compaction, repair, restore) gets its permission bits
// from the database file, so a private database gives private copies and an installation that
// shares its database with a group shares these too. The folders made for such files get the
// same access, with search added wherever read or write is given.
//
// Without a model file (no database yet) a new file keeps the mode the engine gives a new
// database: 0644 less the umask (a folder 0755 less the umask).

#include <QString>

#include <sys/types.h>

namespace db {

class FileMode {
public:
    // The permission bits and owner of `model` (a link is followed); unknown when it cannot be read.
    static FileMode of(const QString& model);

    bool known() const { return known_; }
    // For a new file that holds a copy of the model's data: the model's read and write bits
    // (execute, set-id and sticky bits are not copied); -1 when unknown.
    int dataBits() const;
    // For a folder that holds such files: the model's read and write bits, with search wherever
    // either is given, and full access for the owner; -1 when unknown.
    int folderBits() const;

    // For a file of the program's that only those who may change the model's data open (a lock
    // file, which anyone who can open it, even to read, can hold): the owner's bits, read and write
    // for the group only when the group may write the model, nothing for others (0644 and 0640
    // give 0600; 0664 and 0660 give 0660).
    FileMode onlyWriters() const
    {
        FileMode m = *this;
        m.mode_ = (mode_ & ~mode_t(0077)) | ((mode_ & 0020) ? mode_t(0060) : mode_t(0));
        return m;
    }

    // Gives the open file `fd` dataBits(). Nothing happens when unknown. False (errno set) when
    // the file system refuses.
    bool giveData(int fd) const;
    // For a new file of the program's that every user of the model's data reads and writes: gives
    // the open file `fd` dataBits() and the model's group, whatever group the folder gives its new
    // files. A process that is not a member of that group cannot give it: the file keeps the group
    // it was made with and gets no group bits, so that group is given nothing the model's is not.
    // Nothing happens when unknown. False (errno set) when the file system refuses the mode.
    bool giveShared(int fd) const;
    // Gives the open file `fd`, which is to take the model's place, all of the model's permission
    // bits and, where the process may, its owner and group. Nothing happens when unknown.
    // False (errno set) when the mode cannot be given.
    bool giveAll(int fd) const;
    // giveAll on the file at `path` (never through a link).
    bool giveAll(const QString& path) const;

private:
    bool known_ = false;
    mode_t mode_ = 0;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// Makes `folder` (its parent must exist) with `model`'s folder bits, or the default mode when the
// model is unknown. A folder of this user already there (not a link) that grants more than those
// bits is narrowed to them; it is never widened. False (errno set) when the folder cannot be made
// or is not a folder.
bool makeDataFolder(const QString& folder, const FileMode& model);

}  // namespace db
