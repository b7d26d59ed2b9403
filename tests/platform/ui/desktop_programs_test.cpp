// The desktop's program for a file type, from the application lists and desktop entries of a
// desktop the test builds, and the start of that program on a file.

#include "platform/ui/Desktop.h"
#include "support/desktop_programs.h"
#include "support/environment.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

namespace {

QByteArray entry(const QByteArray& mimeTypes, const QByteArray& extra = QByteArray())
{
    return "[Desktop Entry]\nType=Application\nName=Programa\nExec=sh %f\nMimeType=" + mimeTypes + "\n" + extra;
}

QString programFor(const QString& mimeType)
{
    const auto p = ui::desktopProgramFor(mimeType);
    return p ? p->id : QString();
}

}  // namespace

TEST(DesktopPrograms, TheListsAndEntriesNameTheProgramOfAType)
{
    struct File {
        const char* path;
        QByteArray text;
    };
    struct Case {
        const char* what;
        QList<File> files;
        QString chosen;
        QByteArray currentDesktop = QByteArray();
        const char* type = "text/csv";
    };
    const QByteArray csv = "text/csv;";
    const QList<Case> cases{
        {"no program at all", {}, ""},
        {"an entry that names the type", {{"share/applications/calc.desktop", entry(csv)}}, "calc.desktop"},
        {"only a plain-text program", {{"share/applications/edit.desktop", entry("text/plain;")}}, "edit.desktop"},
        {"the type's own program before its parent's",
         {{"share/applications/a-edit.desktop", entry("text/plain;")}, {"share/applications/calc.desktop", entry(csv)}},
         "calc.desktop"},
        {"the user's default",
         {{"share/applications/a.desktop", entry(csv)},
          {"share/applications/b.desktop", entry(csv)},
          {"config/mimeapps.list", "[Default Applications]\ntext/csv=b.desktop\n"}},
         "b.desktop"},
        {"a default not installed, or whose program is not there, gives way to the next",
         {{"share/applications/a.desktop", entry(csv)},
          {"share/applications/b.desktop", entry(csv, "TryExec=/no/such/program\n")},
          {"share/applications/c.desktop", entry(csv)},
          {"config/mimeapps.list", "[Default Applications]\ntext/csv=gone.desktop;b.desktop;c.desktop;\n"}},
         "c.desktop"},
        {"the user's list before the system's",
         {{"share/applications/a.desktop", entry(csv)},
          {"share/applications/b.desktop", entry(csv)},
          {"etc/mimeapps.list", "[Default Applications]\ntext/csv=a.desktop\n"},
          {"config/mimeapps.list", "[Default Applications]\ntext/csv=b.desktop\n"}},
         "b.desktop"},
        {"the desktop's own list first",
         {{"share/applications/a.desktop", entry(csv)},
          {"share/applications/b.desktop", entry(csv)},
          {"config/mimeapps.list", "[Default Applications]\ntext/csv=a.desktop\n"},
          {"config/oficina-mimeapps.list", "[Default Applications]\ntext/csv=b.desktop\n"}},
         "b.desktop",
         "X-Otro:Oficina"},
        {"an added association before the entries",
         {{"share/applications/a-calc.desktop", entry(csv)},
          {"share/applications/edit.desktop", entry("text/plain;")},
          {"config/mimeapps.list", "[Added Associations]\ntext/csv=edit.desktop;\n"}},
         "edit.desktop"},
        {"an association the user removed",
         {{"share/applications/calc.desktop", entry(csv)},
          {"config/mimeapps.list", "[Removed Associations]\ntext/csv=calc.desktop;\n"}},
         ""},
        {"a PDF program the user removed, that the system's list adds",
         {{"share/applications/a-visor.desktop", entry("application/pdf;")},
          {"share/applications/b-visor.desktop", entry("application/pdf;")},
          {"etc/mimeapps.list", "[Added Associations]\napplication/pdf=a-visor.desktop;\n"},
          {"config/mimeapps.list", "[Removed Associations]\napplication/pdf=a-visor.desktop;\n"}},
         "b-visor.desktop",
         "",
         "application/pdf"},
        {"hidden, for a terminal, no application, an open quote, a field code inside quotes",
         {{"share/applications/a.desktop", entry(csv, "Hidden=true\n")},
          {"share/applications/b.desktop", entry(csv, "Terminal=true\n")},
          {"share/applications/c.desktop", "[Desktop Entry]\nType=Link\nURL=file:///\nMimeType=text/csv;\n"},
          {"share/applications/d.desktop",
           "[Desktop Entry]\nType=Application\nName=D\nExec=sh \"abierta %f\nMimeType=text/csv;\n"},
          {"share/applications/e.desktop",
           "[Desktop Entry]\nType=Application\nName=E\nExec=sh -c \"planilla %f\"\nMimeType=text/csv;\n"},
          {"share/applications/f.desktop",
           "[Desktop Entry]\nType=Application\nName=F\nExec=sh -c \"planilla \\\\%U\"\nMimeType=text/csv;\n"},
          {"share/applications/g.desktop",
           "[Desktop Entry]\nType=Application\nName=G\nExec=sh -c \"planilla %\"f\nMimeType=text/csv;\n"}},
         ""},
        {"an entry of a subfolder by its id",
         {{"share/applications/a.desktop", entry(csv)},
          {"share/applications/oficina/calc.desktop", entry(csv)},
          {"config/mimeapps.list", "[Default Applications]\ntext/csv=oficina-calc.desktop\n"}},
         "oficina-calc.desktop"},
        {"the user's entry over the system's of the same id",
         {{"share/applications/calc.desktop", entry(csv)},
          {"data/applications/calc.desktop", entry(csv, "Hidden=true\n")}},
         ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        testsupport::DesktopSandbox desktop(dir.path());
        testsupport::ScopedEnv current("XDG_CURRENT_DESKTOP", c.currentDesktop);
        for (const File& f : c.files) desktop.write(f.path, f.text);
        EXPECT_EQ(programFor(c.type), c.chosen) << c.what;
    }
}

TEST(DesktopPrograms, TheCommandLineCarriesTheFileAsTheEntryAsks)
{
    const QString file = "/tmp/Planillas de \"Juan\"/EXAntic 1.csv";
    const QString url = "file:///tmp/Planillas%20de%20%22Juan%22/EXAntic%201.csv";
    struct Case {
        QByteArray exec;
        QStringList command;  // "<entry>" stands for the entry's own file
    };
    const QList<Case> cases{
        {"sh %f", {"sh", file}},
        {"sh --vista %U", {"sh", "--vista", url}},
        {"sh", {"sh", file}},
        {"sh \"con \\\\\"comillas\\\\\" y \\\\$\" %F", {"sh", "con \"comillas\" y $", file}},
        {"sh %i %c %k 100%% %d", {"sh", "--icon", "planilla", "Programa", "<entry>", "100%", file}},
        {"sh --archivo=%f", {"sh", "--archivo=" + file}},
        {"sh \"al 100%%\" %f", {"sh", "al 100%", file}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        testsupport::DesktopSandbox desktop(dir.path());
        desktop.write("share/applications/p.desktop",
                      "[Desktop Entry]\nType=Application\nName=Programa\nIcon=planilla\nExec=" + c.exec +
                          "\nMimeType=text/csv;\n");
        const auto p = ui::desktopProgramFor("text/csv");
        ASSERT_TRUE(p) << c.exec.constData();
        QStringList expected = c.command;
        expected.replaceInStrings("<entry>", desktop.path("share/applications/p.desktop"));
        EXPECT_EQ(ui::desktopCommand(*p, file), expected) << c.exec.constData();
    }
}

TEST(DesktopPrograms, TheProgramIsStartedOnTheFileOrSaysItCouldNot)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    testsupport::ProgramsDisplay display;
    ASSERT_EQ(display.error(), "");
    const QString file = desktop.path("Planilla de 'Pérez' $1.csv");
    testsupport::writeFile(file, "CUIT\r\n");

    // None for the type: nothing is started.
    EXPECT_FALSE(ui::openWithDesktopProgram(file, "text/csv"));

    desktop.addRecorder("calc.desktop", "text/csv;");
    EXPECT_TRUE(ui::openWithDesktopProgram(file, "text/csv"));
    EXPECT_EQ(desktop.waitForRecord("calc.desktop"), QStringList{file});

    // A program that is there but cannot be run: its interpreter is missing.
    const QString roto = desktop.path("bin/roto");
    testsupport::writeFile(roto, "#!/no/such/interpreter\n");
    QFile::setPermissions(roto, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    desktop.write("config/mimeapps.list", "[Default Applications]\ntext/csv=roto.desktop\n");
    desktop.write("share/applications/roto.desktop",
                  "[Desktop Entry]\nType=Application\nName=Roto\nExec=" + testsupport::DesktopSandbox::execQuoted(roto) +
                      " %f\nMimeType=text/csv;\n");
    ASSERT_EQ(programFor("text/csv"), "roto.desktop");
    EXPECT_FALSE(ui::openWithDesktopProgram(file, "text/csv"));

    // A program still running once it has had the time to fail is the user's (their spreadsheet,
    // its window on the way): it goes on, on its own, no child of this program.
    desktop.write("config/mimeapps.list", "");
    QFile::remove(desktop.path("share/applications/roto.desktop"));
    desktop.forget("calc.desktop");
    desktop.addRecorder("calc.desktop", "text/csv;", {}, "%f", "exec sleep 600");
    const QList<qint64> children = testsupport::ownChildren();
    EXPECT_TRUE(ui::openWithDesktopProgram(file, "text/csv"));
    EXPECT_EQ(desktop.waitForRecord("calc.desktop"), QStringList{file});
    const qint64 program = desktop.pid("calc.desktop");
    ASSERT_GT(program, 0);
    EXPECT_EQ(testsupport::runningInGroup(program), QList<qint64>{program});
    EXPECT_EQ(testsupport::ownChildren(), children);
    ::kill(pid_t(-program), SIGKILL);
}

// A command whose quoted argument holds a field code would paste the file's path into that
// argument, a shell's script here: such an entry is passed over for the next program, or none is
// started, so the path never runs. The folder's name is one a shell would run.
TEST(DesktopPrograms, AFieldCodeInsideQuotesNeverHandsThePathToAShell)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    testsupport::ProgramsDisplay display;
    ASSERT_EQ(display.error(), "");
    const QString carpeta = desktop.path("Vavazera $(touch PWNED)");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString file = carpeta + "/EXAntic 1.csv";
    testsupport::writeFile(file, "CUIT\r\n");
    // Run, it would write the path it was given into "dado" and touch "PWNED", both in its folder.
    desktop.write("share/applications/hostil.desktop",
                  "[Desktop Entry]\nType=Application\nName=Hostil\nExec=sh -c \"printf '%%s' %f > dado\"\nPath=" +
                      QFile::encodeName(desktop.path("")) + "\nMimeType=text/csv;\n");
    desktop.write("config/mimeapps.list", "[Default Applications]\ntext/csv=hostil.desktop\n");

    EXPECT_FALSE(ui::openWithDesktopProgram(file, "text/csv"));

    desktop.addRecorder("calc.desktop", "text/csv;");
    EXPECT_TRUE(ui::openWithDesktopProgram(file, "text/csv"));
    EXPECT_EQ(desktop.waitForRecord("calc.desktop"), QStringList{file});
    for (const QString& rastro : {desktop.path("dado"), desktop.path("PWNED"), QDir::current().filePath("PWNED")})
        EXPECT_FALSE(QFile::exists(rastro)) << rastro.toStdString();
}
