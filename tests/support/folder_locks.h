#pragma once
// The locks and syncs of this test program as a program folder on another file system gives them.
// The program's own flock and fsync stand in for the C library's and pass every call on to it,
// unless a test says otherwise; a process forked afterwards keeps what its parent was told.
//
//   FolderLocks::Network  an exclusive flock of a file opened only to read fails with EBADF, as
//                         on an NFS client, which makes the flock a byte-range lock (flock(2));
//   stopAtSyncOf(text)    the process stops itself (SIGSTOP) at the next fsync of a file whose path
//                         holds `text`, before it syncs, as a process whose disk hangs in the sync;
//                         it syncs once it is continued.

#include <QByteArray>

namespace testsupport {

enum class FolderLocks { Local, Network };

// The locks of this process, for a scope.
class ScopedFolderLocks {
public:
    explicit ScopedFolderLocks(FolderLocks locks);
    ~ScopedFolderLocks();
    ScopedFolderLocks(const ScopedFolderLocks&) = delete;
    ScopedFolderLocks& operator=(const ScopedFolderLocks&) = delete;

private:
    FolderLocks saved_;
};

// For a forked process of the test's: its next sync of a file whose path holds `text` stops it.
void stopAtSyncOf(const QByteArray& text);

}  // namespace testsupport
