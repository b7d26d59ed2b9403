// Our ini files: how names, values and files are read and written.

#include "platform/ini/Ini.h"
#include "support/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The ASSERT returns from this void helper when the file cannot be opened. The file is closed when
// f goes out of scope.
void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

}  // namespace

TEST(Ini, ReadRules)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vorudiva.ini");
    // The file uses CRLF line ends. It has blanks around the section name inside its brackets,
    // trailing blanks after a value, a quoted value, a key given twice in one section and a second
    // [GENERAL] section.
    write(path, "; comentario\r\n"
                "[Otra]\r\nArchivoDatos=otra\r\n"
                "  [ General ]  \r\n"
                "ArchivoDatos = C:\\Pagos\\RV42Import.txt  \r\n"
                "Citado=\"  con blancos  \"\r\n"
                "Vacio=\r\n"
                "archivodatos=segunda\r\n"
                "[GENERAL]\r\nSolo=en la segunda\r\n");
    // Section and key names match regardless of case. The blanks inside the brackets and the
    // trailing blanks of the value are dropped.
    EXPECT_EQ(ini::readString(path, "GENERAL", "archivodatos", "def"), "C:\\Pagos\\RV42Import.txt");
    EXPECT_EQ(ini::readString(path, "general", "ARCHIVODATOS", "def"), "C:\\Pagos\\RV42Import.txt");
    // The quotes are removed and the blanks inside them kept.
    EXPECT_EQ(ini::readString(path, "GENERAL", "Citado", "def"), "  con blancos  ");
    // A key present with no value reads as empty text, not as the default.
    EXPECT_EQ(ini::readString(path, "GENERAL", "Vacio", "def"), "");
    EXPECT_EQ(ini::readString(path, "GENERAL", "Falta", "def"), "def");
    EXPECT_EQ(ini::readString(path, "GENERAL", "Solo", "def"), "def");  // the first section wins
    EXPECT_EQ(ini::readString(path, "Nada", "ArchivoDatos", "def"), "def");
    // A missing file gives the default.
    EXPECT_EQ(ini::readString(dir.filePath("falta.ini"), "GENERAL", "ArchivoDatos", "def"), "def");
    // An empty key name lists every key of the first matching section, each followed by a NUL. The
    // repeated archivodatos appears in the list even though only its first value is read.
    EXPECT_EQ(ini::readString(path, "GENERAL", "", "def"), QString("ArchivoDatos") + QChar(0) + "Citado" + QChar(0) +
                                                               "Vacio" + QChar(0) + "archivodatos" + QChar(0));
    // keys() also finds the section regardless of case, with "otra" matching [Otra].
    EXPECT_EQ(ini::keys(path, "otra"), QStringList{"ArchivoDatos"});
}

TEST(Ini, ValuesAreCutAt999)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("largo.ini");
    const QByteArray value(1200, 'x');
    write(path, "[GENERAL]\nArchivoDatos=" + value + "\n");
    // A 1200-character value reads back as its first 999 characters.
    EXPECT_EQ(ini::readString(path, "GENERAL", "ArchivoDatos", ""), QString(999, 'x'));
}

TEST(Ini, Latin1AndUtf8Files)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.ini"), b = dir.filePath("b.ini");
    write(a, QString("[GENERAL]\r\nArchivoDatos=C:\\Año\\Señor.txt\r\n").toLatin1());
    write(b, QString("[GENERAL]\r\nArchivoDatos=/home/año/señor.txt\r\n").toUtf8());
    // In Latin-1, ñ is the single byte 0xF1, which is not valid UTF-8 on its own. Both files must
    // still decode to the same letters.
    EXPECT_EQ(ini::readString(a, "GENERAL", "ArchivoDatos", ""), "C:\\Año\\Señor.txt");
    EXPECT_EQ(ini::readString(b, "GENERAL", "ArchivoDatos", ""), "/home/año/señor.txt");
}

TEST(Ini, Write)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vorudiva.ini");
    // Creates the file and the section.
    ASSERT_TRUE(ini::writeString(path, "GENERAL", "ArchivoDatos", "/datos/uno.txt"));
    // A new file gets the section header and the key, each line ended by CRLF.
    EXPECT_EQ(testsupport::readFile(path), "[GENERAL]\r\nArchivoDatos=/datos/uno.txt\r\n");
    // Replaces in place, whatever the case of the names.
    ASSERT_TRUE(ini::writeString(path, "general", "archivodatos", "/datos/dos.txt"));
    EXPECT_EQ(ini::readString(path, "GENERAL", "ArchivoDatos", ""), "/datos/dos.txt");
    // A single key shows the value was replaced, not added again.
    EXPECT_EQ(ini::keys(path, "GENERAL").size(), 1);
    // A new key goes at the end of its section, before the next one.
    write(path, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(ini::writeString(path, "A", "z", "3"));
    // z goes after the last key of [A], ahead of the blank line that comes before [B].
    EXPECT_EQ(testsupport::readFile(path), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    // removeKey also ignores case and drops the whole key line.
    ASSERT_TRUE(ini::removeKey(path, "a", "X"));
    EXPECT_EQ(testsupport::readFile(path), "[A]\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    // A folder that does not exist cannot be written.
    EXPECT_FALSE(ini::writeString(dir.filePath("no/such.ini"), "GENERAL", "k", "v"));
}
