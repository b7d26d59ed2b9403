#pragma once
// Small helpers shared by the database layer's tests.

#include "platform/db/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dbtest {

inline const QString Key = QStringLiteral("clave-de-prueba-ñ");

// A temporary folder for the test's files.
class Folder {
public:
    Folder() { EXPECT_TRUE(dir_.isValid()); }
    QString file(const QString& name) const { return dir_.filePath(name); }
private:
    QTemporaryDir dir_;
};

inline std::unique_ptr<db::Database> createDb(const QString& path, const QString& key = Key)
{
    auto d = db::Database::create(path, key);
    EXPECT_TRUE(d) << (db::errors().isEmpty() ? "" : db::errors().first().description.toStdString());
    return d;
}

// Overwrites `count` bytes at `offset` with a pattern.
inline void damage(const QString& path, qint64 offset, int count)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(QByteArray(count, char(0x5A))), count);
}

inline int lastErrorNumber() { return db::errors().isEmpty() ? 0 : db::errors().first().number; }

}  // namespace dbtest
