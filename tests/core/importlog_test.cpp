// The import log writer.

#include "core/importlog.h"

#include "platform/db/Database.h"
#include "support/DialogScript.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(GrabarLog, AppendsEntries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("14122026_101500.Log");
    testsupport::DialogScript script;
    Grabar_Log("Falta CUIT", 12, path, 1);
    Grabar_Log("X", 3, path, 2);
    Grabar_Log("1003 - Ya existe este Anticipo", 40, path, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray expected = QString("Advertencia en la línea : 12 del archivo de datos :\r\nFalta CUIT\r\n \r\n"
                                        "Error en la línea : 3 del archivo de datos :\r\nX\r\n \r\n"
                                        "Error en la línea : 40 del archivo de datos :\r\n"
                                        "1003 - Ya existe este Anticipo\r\n \r\n")
                                    .toLatin1();
    EXPECT_EQ(f.readAll(), expected);
    EXPECT_TRUE(script.shown().empty());
}

TEST(GrabarLog, UnwritablePathShowsTheErrorBoxAndReturns)
{
    QTemporaryDir dir;
    db::clearErrors();
    testsupport::DialogScript script;
    const QString path = dir.filePath("no-such-folder/x.Log");
    Grabar_Log("Falta CUIT", 12, path, 1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_GE(script.beeps(), 1);
    ASSERT_FALSE(script.texts().isEmpty());
    EXPECT_TRUE(script.texts().front().contains("76")) << script.texts().front().toStdString();
    // The next entry on a good path is written.
    script.clear();
    const QString good = dir.filePath("ok.Log");
    Grabar_Log("X", 1, good, 0);
    EXPECT_TRUE(QFile::exists(good));
    EXPECT_TRUE(script.shown().empty());
}
