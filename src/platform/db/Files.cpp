// Replacing files in one step, keeping a second name of a file, syncing folders, reading and
// replacing the program's small files.

#include "platform/db/Files.h"

#include "platform/db/FileMode.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// Loops over short writes and retries a write interrupted by a signal; false with errno from the
// failing write.
bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

// Copies `file` to the new name `copy`, which must not exist yet (O_EXCL); the copy gets the
// source's mode and, where allowed, its owner before any data is written, is synced, and is
// removed again on any failure with errno from the first failure.
bool copyFile(const QString& file, const QString& copy)
{
    const FileMode mode = FileMode::of(file);
    const int in = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const QByteArray target = QFile::encodeName(copy);
    // Made 0600 so the data is never open to more than the owner before giveAll; with an unknown
    // source mode giveAll does nothing and the copy stays 0600.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        errno = code;
        return false;
    }
    bool ok = mode.giveAll(out);
    // Copies in 1 MiB chunks.
    std::vector<char> buffer(1 << 20);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 is the end of the file and a success; a negative one is a failure.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(out, buffer.data(), n);
    }
    if (ok) ok = ::fsync(out) == 0;
    // errno is saved before the closes, which could change it.
    int code = ok ? 0 : errno;
    ::close(in);
    // A failed close turns a success into a failure, since written data may not have reached the
    // disk; after an earlier failure the first errno is kept.
    if (::close(out) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) ::unlink(target.constData());
    errno = code;
    return ok;
}

namespace {

// fsync of the file or folder at `path`.
bool syncPath(const QByteArray& path, int flags)
{
    // `flags` adds O_DIRECTORY when a folder is synced.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int code = ok ? 0 : errno;
    ::close(fd);
    errno = code;
    return ok;
}

}  // namespace

// Syncing the folder makes a rename or link inside it last across a power cut.
bool syncFolderOf(const QString& path)
{
    return syncPath(QFile::encodeName(QFileInfo(path).absolutePath()), O_DIRECTORY);
}

bool syncFile(const QString& path) { return syncPath(QFile::encodeName(path), 0); }

// A hard link gives the second name to the same file without copying data; any failure other than
// those listed, for example a file system without hard links, falls back to a full copy.
bool keepCopy(const QString& file, const QString& copy)
{
    const QByteArray from = QFile::encodeName(file);
    const QByteArray to = QFile::encodeName(copy);
    if (::link(from.constData(), to.constData()) == 0) return true;
    // A missing file, or a name already taken, is no case for a copy.
    if (errno == ENOENT || errno == EEXIST || errno == ENOSPC || errno == EROFS || errno == EDQUOT) return false;
    return copyFile(file, copy);
}

// rename replaces `to` in one step when both names are on one file system; only the rename decides
// the result.
bool replaceFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return false;
    syncFolderOf(to);  // the rename is made; a folder that cannot be synced does not undo it
    return true;
}

// The temporary name sits beside `path` so the rename stays on one file system; it is written,
// synced and closed first, so a reader finds either the old contents or all of the new.
bool replaceContents(const QString& path, const QByteArray& bytes, const FileMode& mode)
{
    QByteArray fresh = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);
    if (fd < 0) return false;
    mode.giveShared(fd);  // a file system without modes refuses; its mount decides who reads
    bool ok = writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    int code = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    // errno comes from the failed rename.
    if (ok && !replaceFile(QFile::decodeName(fresh), path)) {
        ok = false;
        code = errno;
    }
    // The temporary file is removed on any failure, so nothing is left beside `path`.
    if (!ok) ::unlink(fresh.constData());
    errno = code;
    return ok;
}

namespace {

// The new file at `name` for openSharedFile, open for reading and writing; -1 (errno set, EEXIST
// when another process made one meanwhile) when it is not made.
int makeShared(const QByteArray& name, const FileMode& mode)
{
    // The temporary file gets its bits before it is linked to `name`, so the final name never
    // appears with other bits; the link fails with EEXIST when another process made the file
    // first, and the temporary name is removed either way.
    QByteArray fresh = name + ".XXXXXX";
    const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    mode.giveShared(fd);
    const bool linked = ::link(fresh.constData(), name.constData()) == 0;
    // errno is saved before unlink can change it.
    const int code = errno;
    ::unlink(fresh.constData());
    if (linked) return fd;
    ::close(fd);
    if (code == EEXIST) {
        errno = code;
        return -1;
    }
    // A file system without hard links: made at the name itself, and given its bits at once.
    const int made = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0) mode.giveShared(made);
    return made;
}

}  // namespace

// Opens the file at `path` for reading and writing, making it when missing; O_NONBLOCK and
// O_NOCTTY keep a pipe or device found there from blocking, and fstat then refuses it with EINVAL.
int openSharedFile(const QString& path, const FileMode& mode)
{
    const QByteArray name = QFile::encodeName(path);
    // Made and removed again by others between the tries at most a few times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = makeShared(name, mode);
            // Another process made the file meanwhile: the next attempt opens theirs; after 8 such
            // races the result is ENOENT.
            if (fd < 0 && errno == EEXIST) continue;
        }
        if (fd < 0) return -1;
        struct stat st = {};
        const bool seen = ::fstat(fd, &st) == 0;
        if (seen && S_ISREG(st.st_mode)) return fd;
        const int code = seen ? EINVAL : errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    errno = ENOENT;
    return -1;
}

// The file is read to its end, not only to its stat size; with limit 100, a file that grows from
// 90 to 150 bytes meanwhile reads 101 bytes and is TooLarge.
PlainFile readPlainFile(const QString& path, qint64 limit, bool throughLink)
{
    PlainFile out;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.kind = PlainFile::NotPlain;
    } else if (st.st_size > limit) {
        out.kind = PlainFile::TooLarge;
    } else {
        // One byte more than the limit, so a read that fills the whole buffer shows the file is
        // larger than allowed.
        QByteArray bytes(limit + 1, Qt::Uninitialized);
        qint64 done = 0;
        out.kind = PlainFile::Read;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.kind = PlainFile::Failed;
                out.error = errno;
                break;
            }
            if (n == 0) break;
            done += n;
        }
        if (out.kind == PlainFile::Read && done > limit) out.kind = PlainFile::TooLarge;
        if (out.kind == PlainFile::Read) {
            bytes.truncate(done);
            out.bytes = bytes;
            // Only whole seconds of the modification time are kept.
            out.modified = st.st_mtim.tv_sec;
        }
    }
    ::close(fd);
    return out;
}

// The same file under two names is always equal; different sizes are never; otherwise the contents
// are compared 1 MiB at a time, and any stat or open failure gives false.
bool sameContents(const QString& a, const QString& b)
{
    struct stat sa = {}, sb = {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    if (sa.st_size != sb.st_size) return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20)) return false;
    }
    // `b` must end where `a` did, which fails when `b` grew after the stat.
    return fb.atEnd();
}

}  // namespace db
