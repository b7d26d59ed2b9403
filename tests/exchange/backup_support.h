#pragma once
// Shared by the window tests of this folder: a volume folder standing for a chosen drive, the
// drive chooser answered through the dialog seam, snapshots of folders, and crafted archives.

#include "core/frmUnidades.h"
#include "platform/help/Help.h"
#include "platform/zip/Archiver.h"
#include "support/DialogScript.h"
#include "support/files.h"
#include "support/fixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace exchangetest {

using testsupport::readFile;
using testsupport::writeFile;
// Every file under `folder` (subfolders too) with its bytes, by relative path; an open database's
// working files are left out.
QMap<QString, QByteArray> snapshot(const QString& folder);
QStringList entryNames(const QString& zipPath);
// Entries of a crafted archive: name -> contents; a name starting with "@" is a symbolic link.
void craft(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries);
// An archive bomb: one entry `name` of `mebibytes` MiB of zeros, deflated to about a thousandth,
// made in a moment whatever its size (the deflated run of one MiB of zeros is repeated).
void craftZeros(const QString& path, const QByteArray& name, int mebibytes);
// An archive with no entries.
void craftEmpty(const QString& path);

struct Chooser {
    QString caption;
    int context = -1;
    int shown = 0;
};
// Answers the next modal window, the drive chooser: records it, then picks `volume` ("" closes it).
void choose(testsupport::DialogScript& s, Chooser& c, const QString& volume);

// Restores the zip layer's program-wide seams and cap.
struct ZipSeams {
    ~ZipSeams()
    {
        archive::setCapacityProbe({});
        archive::setWriteFault({});
        archive::setMaxUncompressedSize(0);
    }
};

}  // namespace exchangetest
