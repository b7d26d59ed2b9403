#pragma once
// What the updater and the setup launcher know of an update package, without a window: the
// program's own folder, the single-instance guard, the replaceable random source, file copy and
// program start, the list file, the checks of its names and the SHA-256 manifest.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace installer {

// The folder the running program starts from, with one trailing "/". Tests set another.
QString Ruta_Aplicacion();
void Set_Ruta_Aplicacion(const QString& folder);  // "" gives back the program's own folder

// The updater's single-instance guard: a lock file per user and machine ("revamo-<machine>.lock" of
// registry::lockFolder()). False when another updater holds it; true without a lock when there is
// no safe folder for one.
bool claimInstance();
void releaseInstance();
QString instanceLockPath();
void setInstanceLockPath(const QString& path);  // tests; "" gives back the default

// The whole number n of a backup series, 0 to 998. Tests set their own source.
using RandomSource = std::function<int()>;
RandomSource& randomSource();
void resetRandomSource();
// The series of n: its first three decimal digits followed by "000" (42 -> "420").
QString serie(int n);

// The mode a copy gives the file it creates; a file it replaces always keeps its own mode.
enum class NewFileMode {
    FolderDefault,  // what the folder gives new files (the umask, or the folder's default ACL),
                    // with execute bits only when the source has them
    SameAsSource,   // the source's permission bits: a backup is as private as the file it keeps
};

// Copies the regular file `from` (never through a link, nor from a folder or a device) to `to`,
// replacing a regular file there. The copy is written beside `to` and renamed over it, so a
// failed copy leaves `to` as it was and no partial file behind. Tests replace it to force a
// failure.
using FileCopier = std::function<bool(const QString& from, const QString& to, NewFileMode mode)>;
FileCopier& fileCopier();
void resetFileCopier();

// Test seam for a full disk: once `bytes` more bytes have been written by the copies, every
// further write fails as on a full file system; a partial copy removed after its failure gives
// its bytes back, as its blocks come free. A negative value removes the limit. For tests that
// cannot mount a small file system.
void setWriteLimitForTesting(qint64 bytes);

// True when `path` itself is a regular file: not a link (even to a file), a folder or a device.
bool isRegularFile(const QString& path);

// Starts the program `path` on its own (no shell, no arguments) in `folder`, without waiting.
using ProgramStarter = std::function<bool(const QString& path, const QString& folder)>;
ProgramStarter& programStarter();
void resetProgramStarter();

// The list file: one name a line, lines ended by CR LF or LF and otherwise taken whole (an empty
// line counts). Nothing when the file cannot be read.
std::optional<QStringList> readList(const QString& path);

// True when every non-empty line names a file inside both folders: no absolute name, no drive, no
// ".." segment, and, once joined, nothing that leads out of either folder.
bool namesStayInside(const QStringList& lines, const QString& installed, const QString& package);

// The manifest in the form sha256sum writes ("<64 hex digits>  <name>" or "... *<name>"), by name.
// Nothing when the file cannot be read; malformed lines are left out.
std::optional<QHash<QString, QByteArray>> readManifest(const QString& path);
// The SHA-256 of a file as lower-case hex; empty when it cannot be read.
QByteArray sha256Of(const QString& path);
// True when `name` of `folder` is a regular file (isRegularFile) and its sum is the manifest's.
bool matchesManifest(const QHash<QString, QByteArray>& manifest, const QString& folder, const QString& name);

inline const QString kListFile = QStringLiteral("Files2Upgrade.ini");
inline const QString kManifestFile = QStringLiteral("Files2Upgrade.sha256");

}  // namespace installer
