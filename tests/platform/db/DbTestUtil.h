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

// Leaves `path` as a program that stopped without closing it leaves it: marked in use.
inline void leaveInUse(const QString& path, const QString& key = Key)
{
    auto d = db::Database::open(path, key);
    ASSERT_TRUE(d);
    d->beginTrans();  // a save begun: the file is marked in use
    d->rollback();
    const QString copy = path + QStringLiteral(".en-uso");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(path, copy));  // the file as it is on disk while open
    d.reset();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(copy, path));
}

inline int lastErrorNumber() { return db::errors().isEmpty() ? 0 : db::errors().first().number; }

}  // namespace dbtest
