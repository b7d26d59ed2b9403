#pragma once
// Small helpers shared by the database layer's tests.

#include "platform/db/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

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

// Leaves `path` as a program that stopped while it had the file open leaves it, once `work` ran on
// its connection: the file and its log ("-wal") exactly as they were on disk at that moment.
inline void leaveAsStopped(const QString& path, const std::function<void(db::Database&)>& work, const QString& key = Key)
{
    auto d = db::Database::open(path, key);
    ASSERT_TRUE(d);
    work(*d);
    const QString copy = path + QStringLiteral(".en-uso");
    for (const QString& part : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(copy + part);
        if (QFile::exists(path + part)) {
            ASSERT_TRUE(QFile::copy(path + part, copy + part));
        }
    }
    d.reset();
    for (const QString& part : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(path + part);
        if (QFile::exists(copy + part)) {
            ASSERT_TRUE(QFile::rename(copy + part, path + part));
        }
    }
}

// Leaves `path` as a program that stopped without closing it leaves it when its log is lost (or
// as a copy of the file alone taken while it was in use): marked in use, without a log of its own
// beside it, so its next open reads the whole file.
inline void leaveInUse(const QString& path, const QString& key = Key)
{
    leaveAsStopped(
        path,
        [](db::Database& d) {
            d.beginTrans();  // a save begun: the file is marked in use
            d.rollback();
        },
        key);
    QFile::remove(path + QStringLiteral("-wal"));
}

inline int lastErrorNumber() { return db::errors().isEmpty() ? 0 : db::errors().first().number; }

}  // namespace dbtest
