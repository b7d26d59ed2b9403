// The help text window: "Ayuda.txt" of the program folder, its size limit and a missing file.

#include "core/frmAyuda.h"
#include "support/DialogScript.h"
#include "support/files.h"
#include "support/fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class AyudaTest : public testsupport::ProgramFolderTest {};

const QString kGrande = "El archivo de Ayuda es demasiado grande para ser abierto";

TEST_F(AyudaTest, ShowsTheFileUpToItsLimit)
{
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        QString mostrado;
    };
    const QByteArray ultimo(65535, 'a');
    const QList<Caso> casos{
        {"utf-8 with CR LF", "Declaración Jurada\r\nAño 2001\r\n", "Declaración Jurada\nAño 2001\n"},
        {"single-byte text", "Se\xf1or N\xfa\xf1\x65z", "Señor Núñez"},
        {"65,535 bytes", ultimo, QString::fromLatin1(ultimo)},
        {"empty", QByteArray(), QString()},
    };
    for (const Caso& c : casos) {
        testsupport::writeFile(folder() + "Ayuda.txt", c.contenido);
        testsupport::DialogScript s;
        frmAyuda w;
        EXPECT_EQ(w.txtAyuda->toPlainText(), c.mostrado) << c.nombre;
        EXPECT_TRUE(s.trace().isEmpty()) << c.nombre;
    }
}

TEST_F(AyudaTest, ALargerFileBeepsAndAMissingOneLeavesTheBoxEmpty)
{
    testsupport::writeFile(folder() + "AYUDA.TXT", QByteArray(65536, 'a'));
    {
        testsupport::DialogScript s;
        frmAyuda w;
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + kGrande}));
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
        EXPECT_TRUE(w.txtAyuda->toPlainText().isEmpty());
    }
    QFile::remove(folder() + "AYUDA.TXT");
    testsupport::DialogScript s;
    frmAyuda w;
    EXPECT_TRUE(w.txtAyuda->toPlainText().isEmpty());
    EXPECT_TRUE(s.trace().isEmpty());
}

// Only a regular file is read: a link to a device that never ends, or a pipe nobody writes to,
// leaves the box empty at once instead of freezing the program; a link to a text file is read.
TEST_F(AyudaTest, ANameThatIsNoRegularFileLeavesTheBoxEmpty)
{
    const QString ayuda = folder() + "Ayuda.txt";
    testsupport::writeFile(folder() + "texto.txt", "Ayuda por enlace\n");
    struct Caso {
        const char* nombre;
        std::function<bool()> crear;
        QString mostrado;
    };
    const QList<Caso> casos{
        {"link to /dev/zero", [&] { return QFile::link("/dev/zero", ayuda); }, QString()},
        {"link to /dev/urandom", [&] { return QFile::link("/dev/urandom", ayuda); }, QString()},
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(ayuda).constData(), 0600) == 0; }, QString()},
        {"link to a text file", [&] { return QFile::link(folder() + "texto.txt", ayuda); }, "Ayuda por enlace\n"},
    };
    for (const Caso& c : casos) {
        QFile::remove(ayuda);
        ASSERT_TRUE(c.crear()) << c.nombre;
        testsupport::DialogScript s;
        frmAyuda w;
        EXPECT_EQ(w.txtAyuda->toPlainText(), c.mostrado) << c.nombre;
        EXPECT_TRUE(s.trace().isEmpty()) << c.nombre;
    }
}

TEST_F(AyudaTest, AReadOnlyBoxAndAButtonThatCloses)
{
    frmAyuda w;
    EXPECT_EQ(w.windowTitle(), "Ayuda de RV");
    EXPECT_TRUE(w.txtAyuda->isReadOnly());
    EXPECT_EQ(w.txtAyuda->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    w.show();
    w.cmdCerrar->click();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
