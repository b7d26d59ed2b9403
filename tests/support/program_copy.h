#pragma once
// The built program in a program folder of a test's own (its database and templates copies), so
// that a start never touches the build's.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

namespace testsupport {

// Lays out `folder` from the build's program folder (VZ_PROGRAM_DIR): its files but the other
// tools, and the program itself; returns the program's path there, "" when a file could not be
// copied.
inline QString programaDePrueba(const QString& folder)
{
    const QDir built(qEnvironmentVariable("VZ_PROGRAM_DIR"));
    if (!QDir().mkpath(folder)) return {};
    for (const QFileInfo& f : built.entryInfoList(QDir::Files)) {
        if (f.isExecutable() && f.fileName() != QLatin1String("vavazera")) continue;
        const QString to = folder + "/" + f.fileName();
        // The program itself is large: a second name for it where the folders share a disk.
        if (f.fileName() == QLatin1String("vavazera") &&
            ::link(QFile::encodeName(f.absoluteFilePath()).constData(), QFile::encodeName(to).constData()) == 0)
            continue;
        if (!QFile::copy(f.absoluteFilePath(), to)) return {};
    }
    return folder + "/vavazera";
}

}  // namespace testsupport
