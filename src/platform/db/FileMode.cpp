#include "platform/db/FileMode.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

FileMode FileMode::of(const QString& model)
{
    FileMode m;
    struct stat st = {};
    if (::stat(QFile::encodeName(model).constData(), &st) != 0) return m;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return m;
    }
    m.known_ = true;
    m.mode_ = st.st_mode & 07777;
    m.uid_ = st.st_uid;
    m.gid_ = st.st_gid;
    return m;
}

int FileMode::dataBits() const { return known_ ? int(mode_ & 0666) : -1; }

int FileMode::folderBits() const
{
    if (!known_) return -1;
    int bits = 0700;
    for (int shift : {3, 0}) {
        const int rw = int(mode_ >> shift) & 06;
        if (rw) bits |= (rw | 01) << shift;
    }
    return bits;
}

bool FileMode::giveData(int fd) const { return !known_ || ::fchmod(fd, mode_t(dataBits())) == 0; }

bool FileMode::giveShared(int fd) const
{
    if (!known_) return true;
    mode_t bits = mode_t(dataBits());
    if (::fchown(fd, uid_t(-1), gid_) != 0) bits &= ~mode_t(0070);
    return ::fchmod(fd, bits) == 0;
}

bool FileMode::giveAll(int fd) const
{
    if (!known_) return true;
    if (::fchown(fd, uid_, gid_) != 0) {
        // Not allowed (another user's file): the file stays ours, with the same mode.
    }
    return ::fchmod(fd, mode_) == 0;
}

bool FileMode::giveAll(const QString& path) const
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = giveAll(fd);
    const int code = errno;
    ::close(fd);
    errno = code;
    return ok;
}

bool makeDataFolder(const QString& folder, const FileMode& model)
{
    const QByteArray path = QFile::encodeName(folder);
    const int bits = model.folderBits();
    struct stat st = {};
    if (::lstat(path.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // A link the user made to another folder: that folder's access is theirs to set.
            if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
            errno = ENOTDIR;
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        if (bits >= 0 && st.st_uid == ::geteuid() && (st.st_mode & 0777 & ~mode_t(bits)) != 0)
            ::chmod(path.constData(), st.st_mode & 07777 & mode_t(bits));
        return true;
    }
    if (bits < 0) return ::mkdir(path.constData(), 0755) == 0 || errno == EEXIST;
    // Made closed, then opened to the bits: it is never more open than they say.
    if (::mkdir(path.constData(), 0700) != 0) return errno == EEXIST && makeDataFolder(folder, model);
    // A file system without modes (a FAT stick) refuses; its mount decides who reads.
    ::chmod(path.constData(), mode_t(bits));
    return true;
}

}  // namespace db
