#pragma once
// Our zip control: makes and reads the archives of the backup and the taxpayer exchange over
// libzip, with the settings, result codes, events and disk requests the windows rely on.
//
// Archives hold files under their bare names (no folders), deflated at the compression level
// (9 unless changed); a file of 1 MiB or more that deflate cannot shrink by 1 % (judged from a
// sample of it: an encrypted database) is stored as it is, which any zip tool reads too. Masks
// ("*.mdb", "Vavazera.mdb", "*.*" for every file) are compared without regard to case. Every call
// returns 0 or one of the codes below, each with a Spanish description.
//
// Reading refuses a whole archive before anything is written when one entry is not a plain file
// name (a folder, "..", a drive, a leading "/" or "\", a symbolic link) or when the entries add up
// to more than the uncompressed-size cap or to more than the extraction folder's file system has
// free (DiskFull); the cap is counted again while extracting, so an entry that lies about its size
// is stopped too. Files are extracted under their names into the extraction folder, over existing
// files, never through a link. An entry's start can be checked before the rest of it is written
// (`checkEntry`).
//
// Writing. An archive that surely fits the medium (or when spanning is off) is written straight
// to it under a temporary name, handed to the disk as it is written and renamed once whole and
// synced: the progress follows the medium, and the earlier archive stays until then.
//
// Spanning. An archive that may not fit is built whole in a private temporary folder, then written
// to the medium. When it fits, the medium gets a plain zip and no disk is asked for. When it does
// not, it is cut into raw volumes that each fill the medium: every volume starts with a small
// header (the set, its number, and on the last one the count of volumes) and is written under the
// archive's path; `insertDisk` asks for disk 2, 3 and so on. Reading a set asks first for disk 0
// (the last disk, which records the count), then for disks 1, 2 ...; the volumes are joined in a
// private temporary folder and the result is read as a plain zip. Each volume is written under a
// temporary name and renamed once whole; the archive it replaces on the same medium is set aside
// until the next disk has been inserted (or the set is complete), and put back when the request
// is cancelled or the write fails, so a failed backup leaves the earlier archive as it was.
//
// Events are raised on the caller's thread during the call.

#include <QString>

#include <functional>

namespace archive {

// Result codes. The file-system ones keep the numbers the windows test.
namespace err {
constexpr int Ok = 0;
constexpr int MediumNotReady = 52;     // the volume or its folder is not there
constexpr int DeviceIo = 57;           // input/output error of the device
constexpr int DiskFull = 61;           // no space left on the device
constexpr int PermissionDenied = 70;   // denied, read-only or busy
constexpr int FileAccess = 75;         // any other file-system failure
constexpr int ArchiveMissing = 501;    // the archive to read is not there
constexpr int NotAnArchive = 502;      // not a zip archive, or a damaged one
constexpr int UnsafeEntry = 503;       // an entry that is not a plain file name
constexpr int TooLarge = 504;          // the uncompressed contents pass the cap
constexpr int DiskNotInserted = 505;   // a disk request was answered with Cancel
constexpr int WrongDisk = 506;         // a volume of another set, or out of order
constexpr int NothingToDo = 507;       // no file matched the mask
constexpr int MediumTooSmall = 508;    // the medium cannot hold even the start of a volume
constexpr int Internal = 509;          // the compression library failed
}  // namespace err

// A file-system failure (52, 57, 61, 70, 75): the windows report these as run-time errors.
bool isFileSystemError(int code);
// The Spanish description of a code (an unknown code says so).
QString description(int code);
// The code of an errno value.
int fromErrno(int errnum);

// Why an entry is left out when reading.
namespace reason {
constexpr int Excluded = 1;  // it matches the files to leave out
constexpr int NotInMask = 2; // it does not match the files to take
}  // namespace reason

// A generous default for the uncompressed-size cap: 16 GiB.
constexpr qint64 kDefaultMaxUncompressedSize = qint64(16) << 30;
// The cap a new Archiver takes (tests lower it); 0 or less gives back the default.
void setMaxUncompressedSize(qint64 bytes);
qint64 maxUncompressedSize();

// What the medium can take: the bytes free in `folder`, or what a test says. -1 = unknown (no
// limit). Tests install a probe; an empty one gives back the free-space reading.
using CapacityProbe = std::function<qint64(const QString& folder)>;
void setCapacityProbe(CapacityProbe probe);
qint64 mediumCapacity(const QString& folder);

// Tests make a write fail: called before each block written to `path`; a non-zero errno value
// makes the write fail with it. An empty one gives back plain writes.
using WriteFault = std::function<int(const QString& path)>;
void setWriteFault(WriteFault fault);

struct Events {
    // Per file: its name and percent done (0 when it begins, 100 when done).
    std::function<void(const QString& file, int percent)> fileStatus;
    // The whole operation: percent of all bytes.
    std::function<void(int percent)> globalStatus;
    // Before each entry is extracted: the handler may change `excluded`; `reason` says why an
    // entry is left out (0 when it is not).
    std::function<void(const QString& file, bool& excluded, int& reason)> unzipPreprocessingFile;
    // Disk `disk` is wanted (0 = the last disk of a set); true when it is in the drive.
    std::function<bool(int disk)> insertDisk;
};

class Archiver {
public:
    Archiver() { reset(); }

    // The settings.
    QString archivePath;      // the archive's path
    QString baseFolder;       // zip: where the files are taken from
    QString extractFolder;    // unzip: where the files go
    QString filesToProcess;   // mask of the files to take ("" or "*.*": every file)
    QString filesToExclude;   // mask of the files to leave out ("": none)
    int compressionLevel = 9;
    bool spanning = false;    // spread over several media when one cannot hold the archive
    qint64 maxUncompressed = kDefaultMaxUncompressedSize;
    // The permission bits of the files written (the archive on the medium, the extracted files),
    // given before any byte is; -1 for 0644 less the umask.
    int fileMode = -1;
    // Unzip: once the first `checkBytes` bytes of an entry (all of it, when shorter) are in its
    // file at `path`, `checkEntry` may refuse the entry with a code; the extraction then stops
    // with that code, before more of the entry is written, and removes what it wrote.
    qint64 checkBytes = 0;
    std::function<int(const QString& name, const QString& path)> checkEntry;

    Events events;

    // Back to the values every operation starts from (empty paths and masks, level 9, spanning
    // off, the program's cap, the default file mode, no entry check).
    void reset();

    // Zips the files of `baseFolder` that match the masks (not its subfolders) into `archivePath`.
    int zip();
    // Extracts the entries of `archivePath` that match the masks into `extractFolder`.
    int unzip();

    static QString errorDescription(int code) { return description(code); }
};

// True when `name` matches `mask` without regard to case ("*.*" and "" match every name).
bool matchesMask(const QString& name, const QString& mask);
// True when an entry name is a plain file name: no folder, no drive, not "." or "..".
bool isPlainFileName(const QString& name);

}  // namespace archive
