/*
 * Wraps raw POSIX calls for the zip layer so that each failure's errno passes through fromErrno
 * and becomes a layer code. Only writeAll consults the test write fault, which is held in one
 * function-local static until it is replaced.
 */
#include "platform/zip/Files.h"

#include "platform/zip/Archiver.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {
namespace {
WriteFault& faultSeam()
{
    static WriteFault f;
    return f;
}
}  // namespace

void setWriteFault(WriteFault fault) { faultSeam() = std::move(fault); }

namespace detail {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

Result fromErrnoNow() { return Result{fromErrno(errno)}; }

int createFile(const QString& path, bool exclusive, int mode)
{
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    // With a chosen mode, the file is first created 0600 and only then widened by fchmod, so it is
    // never open to others before its bits are set; without one, 0644 is narrowed by the umask.
    const int fd = ::open(native(path).constData(), flags, mode < 0 ? 0644 : 0600);
    // A file system without modes (a FAT stick) refuses the change; its mount decides who reads.
    if (fd >= 0 && mode >= 0) ::fchmod(fd, mode_t(mode));
    return fd;
}

Result writeAll(int fd, const char* data, qint64 n, const QString& path)
{
    // The fault is asked once per call, not once per retried write, and it is asked even when n is
    // 0.
    if (const WriteFault& f = faultSeam()) {
        if (const int e = f(path)) return Result{fromErrno(e)};
    }
    while (n > 0) {
        const ssize_t w = ::write(fd, data, size_t(n));
        if (w < 0) {
            if (errno == EINTR) continue;
            return fromErrnoNow();
        }
        data += w;
        n -= w;
    }
    return {};
}

qint64 readSome(int fd, char* data, qint64 n)
{
    for (;;) {
        const ssize_t r = ::read(fd, data, size_t(n));
        if (r < 0 && errno == EINTR) continue;
        return r;
    }
}

Result copyRange(const QString& from, qint64 offset, qint64 length, int fd, const QString& toPath)
{
    const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fromErrnoNow();
    Result r;
    if (::lseek(in, off_t(offset), SEEK_SET) < 0) r = fromErrnoNow();
    QByteArray buf(1 << 16, Qt::Uninitialized);
    // A failed seek leaves r false, so the loop is skipped and the input is still closed.
    while (r && length > 0) {
        const qint64 got = readSome(in, buf.data(), qMin<qint64>(buf.size(), length));
        if (got < 0) { r = fromErrnoNow(); break; }
        if (got == 0) { r = Result{err::FileAccess}; break; }  // shorter than expected
        r = writeAll(fd, buf.constData(), got, toPath);
        length -= got;
    }
    ::close(in);
    return r;
}

Result syncClose(int fd)
{
    Result r;
    // EINVAL means this descriptor cannot be synced, which is not counted as a failure. Close runs
    // even after a failed sync, and its error is reported only when the sync succeeded.
    if (::fsync(fd) != 0 && errno != EINVAL) r = fromErrnoNow();
    if (::close(fd) != 0 && r) r = fromErrnoNow();
    return r;
}

bool exists(const QString& path)
{
    struct stat st;
    // This uses lstat, so a link counts as existing even when its target is gone.
    return ::lstat(native(path).constData(), &st) == 0;
}

Result renameOver(const QString& from, const QString& to)
{
    if (std::rename(native(from).constData(), native(to).constData()) != 0) return fromErrnoNow();
    return {};
}

void removeQuietly(const QString& path) { ::unlink(native(path).constData()); }

qint64 fileSize(const QString& path)
{
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0) return -1;
    return qint64(st.st_size);
}

}  // namespace detail
}  // namespace archive
