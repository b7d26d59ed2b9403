#pragma once
// Writing a finished archive to the medium (whole, or as a set of volumes) and reading it back.
// Internal to the zip layer.

#include "platform/zip/Archiver.h"

#include <QString>

namespace archive::detail {

// Size of the header that starts every volume of a set.
constexpr qint64 kVolumeHeaderSize = 32;

// Writes the finished archive `built` to `archive`: a plain file when it fits the medium (or
// spanning is off), else a set of volumes asking for the next disks; each file written gets the
// permission bits `mode` (-1: 0644 less the umask). `capacity` is what the medium in the drive
// was measured to take (-1: no limit known). Returns a code.
int writeToMedium(const QString& built, const QString& archive, bool spanning, int mode, const Events& ev,
                  qint64 capacity);

// Gives in `readable` the path of a plain archive to read: `archive` itself, or the volumes of a
// set joined in `workFolder` after the disk requests. Returns a code.
int readFromMedium(const QString& archive, const QString& workFolder, QString& readable, const Events& ev);

}  // namespace archive::detail
