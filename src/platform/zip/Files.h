#pragma once
// The layer's own file writing: plain POSIX calls, so every failure keeps its errno and maps onto
// one of the layer's codes. Internal to the zip layer.

#include <QByteArray>
#include <QString>

namespace archive::detail {

// A failure: the layer's code (0 = none).
struct Result {
    int code = 0;
    explicit operator bool() const { return code == 0; }
};

QByteArray native(const QString& path);
Result fromErrnoNow();

// Creates `path` for writing (O_EXCL when `exclusive`, else truncating, never through a link)
// with the permission bits `mode` (-1: 0644 less the umask), given before anything is written.
// The descriptor, or -1 with errno.
int createFile(const QString& path, bool exclusive, int mode);

// Writes `n` bytes to `fd`, asking the write-fault seam first; retries short writes.
Result writeAll(int fd, const char* data, qint64 n, const QString& path);
// Reads up to `n` bytes; -1 with errno on failure.
qint64 readSome(int fd, char* data, qint64 n);
// Copies `length` bytes of `from` starting at `offset` to the end of `fd`.
Result copyRange(const QString& from, qint64 offset, qint64 length, int fd, const QString& toPath);
// fsync and close; a failure of either is reported.
Result syncClose(int fd);
bool exists(const QString& path);
// Renames over an existing file (atomic on one file system).
Result renameOver(const QString& from, const QString& to);
void removeQuietly(const QString& path);
qint64 fileSize(const QString& path);

}  // namespace archive::detail
