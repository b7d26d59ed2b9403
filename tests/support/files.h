#pragma once
// Whole files for tests: read (empty when the file cannot be opened) and written (folders made).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// Whether `name` is one of the working files an open database keeps beside itself (its log and
// the log's index): they come and go with the connection, and folder comparisons leave them out.
inline bool isDatabaseSideFile(const QString& name)
{
    return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"));
}

// The names of the files in `folder` (hidden ones too), without an open database's working files.
inline QStringList fileNames(const QString& folder, QDir::Filters filters = QDir::Files | QDir::Hidden)
{
    QStringList names = QDir(folder).entryList(filters);
    names.removeIf(isDatabaseSideFile);
    return names;
}

}  // namespace testsupport
