// The desktop's program for a file type, from the application lists and desktop entries of a
// desktop the test builds, and the start of that program on a file.

#include "platform/ui/Desktop.h"
#include "support/desktop_programs.h"
#include "support/environment.h"
#include "support/silent_name_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <future>
#include <iterator>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xcb/xcb.h>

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

// Adds `cookie` for `display` to the authority file `file` ("unix:<n>" keeps it under this
// machine's name). xauth reads the command on its standard input: the cookie is on no command line.
::testing::AssertionResult addCookie(const QString& file, const QString& display, const QString& cookie)
{
    const QString xauth = QStandardPaths::findExecutable("xauth");
    if (xauth.isEmpty()) return ::testing::AssertionFailure() << "xauth is not installed (Debian package xauth, see scripts/deps.sh)";
    QProcess p;
    p.start(xauth, {"-q", "-f", file, "source", "-"});
    p.write(("add " + display + " MIT-MAGIC-COOKIE-1 " + cookie + "\n").toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return ::testing::AssertionFailure() << "xauth: " << p.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// The threads of this process that look up a display's host name.
int lookupThreads()
{
    int n = 0;
    for (const QString& t : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (testsupport::readFile("/proc/self/task/" + t + "/comm").trimmed() == "display-lookup") ++n;
    return n;
}

// Waits, bounded generously, until `done` holds.
bool waitFor(const std::function<bool()>& done)
{
    for (const QDeadlineTimer deadline(60000); !done();) {
        if (deadline.hasExpired()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether the X library opens the display DISPLAY names, with the authority file XAUTHORITY names.
bool xLibraryOpens()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}

// A spreadsheet file in the desktop's folder, for a program to be started on.
QString spreadsheetOn(const testsupport::DesktopSandbox& desktop)
{
    const QString file = desktop.path("EXAntic 1.csv");
    testsupport::writeFile(file, "CUIT\r\n");
    return file;
}

// Why a test of the display's host names has nothing to measure when no lookup reached the test's
// name server.
constexpr const char* kNameServiceElsewhere =
    "the lookups never reached the test's name server (the machine's name service switch sends host names "
    "elsewhere): nothing to measure";

// The recording program "calc.desktop" was started on `file` when `started`, else not at all.
void expectStartedOn(testsupport::DesktopSandbox& desktop, const QString& file, bool started)
{
    if (started) {
        EXPECT_EQ(desktop.waitForRecord("calc.desktop"), QStringList{file});
    } else {
        EXPECT_FALSE(desktop.started("calc.desktop"));
    }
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
        {"only a program for any file's bytes, which every type derives from",
         {{"share/applications/hex.desktop", entry("application/octet-stream;")}},
         "",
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

// A display server that is stopped takes the connection and never answers; one swamped with
// connections does not even take it. Either way the program would show nothing: the request
// stops waiting for the display as it stops waiting for a program that does not start, and starts
// nothing, while the display still holds every connection (it never had to give up).
TEST(DesktopPrograms, ADisplayThatNeverAnswersStartsNothing)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    const QString file = spreadsheetOn(desktop);
    desktop.addRecorder("calc.desktop", "text/csv;", {}, "%f", "exec sleep 600");
    using Display = testsupport::SilentDisplay;
    struct Case {
        const char* what;
        Display::Kind kind;
        bool queueFull;
    };
    const Case cases[] = {
        {"an X server that takes the connection and never answers", Display::X11, false},
        {"an X server whose queue of connections is full", Display::X11, true},
        {"a compositor that takes the connection and never answers", Display::Wayland, false},
        {"a compositor whose queue of connections is full", Display::Wayland, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Display display(c.kind, c.queueFull);
        ASSERT_EQ(display.error(), "");
        const QList<qint64> children = testsupport::ownChildren();
        EXPECT_FALSE(ui::openWithDesktopProgram(file, "text/csv"));
        EXPECT_FALSE(display.gaveUp()) << "the request waited until the display closed";
        EXPECT_FALSE(desktop.started("calc.desktop"));
        EXPECT_EQ(testsupport::ownChildren(), children);
        if (const qint64 program = desktop.pid("calc.desktop")) ::kill(pid_t(-program), SIGKILL);
        desktop.forget("calc.desktop");
    }
}

// An X server with access control, as a desktop session's, takes only the clients that send a
// cookie of its own. The check sends the one the user's authority file holds for that display, as
// the X library does: with it the program starts; with a wrong cookie, or no authority file,
// nothing is started.
TEST(DesktopPrograms, AnXDisplayWithAccessControlTakesTheUsersCookie)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    const QString file = spreadsheetOn(desktop);
    const QString cookie = "0123456789abcdef0123456789abcdef";
    const QString serverAuth = desktop.path("servidor.xauth");
    ASSERT_TRUE(addCookie(serverAuth, ":0", cookie));
    testsupport::ProgramsDisplay display(serverAuth);
    ASSERT_EQ(display.error(), "");
    desktop.addRecorder("calc.desktop", "text/csv;");

    struct Case {
        const char* what;
        QString cookie;  // the one the user's file holds for the display; none without
        bool starts;
    };
    const Case cases[] = {
        {"the server's cookie", cookie, true},
        {"another cookie", "fedcba9876543210fedcba9876543210", false},
        {"no authority file", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString userAuth = desktop.path("usuario.xauth");
        QFile::remove(userAuth);
        if (!c.cookie.isEmpty()) {
            ASSERT_TRUE(addCookie(userAuth, QString::fromLatin1(display.name()), c.cookie));
        }
        testsupport::ScopedEnv authority("XAUTHORITY", QFile::encodeName(userAuth));
        desktop.forget("calc.desktop");
        EXPECT_EQ(ui::openWithDesktopProgram(file, "text/csv"), c.starts);
        expectStartedOn(desktop, file, c.starts);
    }
}

// A display forwarded by SSH is reached over the loopback's TCP ("localhost:<n>"), and its cookie
// is in the authority file under this machine's name ("unix:<n>"), as SSH writes it. The check
// sends that cookie, as the X library does, over either loopback: the program starts. With another
// cookie there, or the cookie only for another display, or no authority file, nothing is started;
// the X library agrees on each.
TEST(DesktopPrograms, ADisplayForwardedOverTheLoopbackTakesTheCookieUnderTheMachinesName)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    const QString file = spreadsheetOn(desktop);
    const QString cookie = "00112233445566778899aabbccddeeff";
    const QString serverAuth = desktop.path("servidor.xauth");
    ASSERT_TRUE(addCookie(serverAuth, ":0", cookie));
    testsupport::ProgramsDisplay display(serverAuth);
    ASSERT_EQ(display.error(), "");
    testsupport::LoopbackDisplay forwarded(display.name());
    ASSERT_EQ(forwarded.error(), "");
    desktop.addRecorder("calc.desktop", "text/csv;");
    const QByteArray n = QByteArray::number(forwarded.number());
    const QString here = "unix:" + QString::fromLatin1(n);

    QList<QByteArray> names{"localhost:" + n, "127.0.0.1:" + n};
    if (forwarded.ipv6()) names << "[::1]:" + n;
    struct Case {
        const char* what;
        QString display;  // the entry the user's file holds; none without
        QString cookie;
        bool starts;
    };
    const Case cases[] = {
        {"the cookie under the machine's name", here, cookie, true},
        {"another cookie under the machine's name", here, "ffeeddccbbaa99887766554433221100", false},
        {"the cookie for another display", "unix:" + QString::number(forwarded.number() + 1), cookie, false},
        {"no authority file", QString(), QString(), false},
    };
    for (const QByteArray& name : names) {
        testsupport::ScopedEnv named("DISPLAY", name);
        for (const Case& c : cases) {
            SCOPED_TRACE(name.toStdString() + ", " + c.what);
            const QString userAuth = desktop.path("usuario.xauth");
            QFile::remove(userAuth);
            if (!c.display.isEmpty()) {
                ASSERT_TRUE(addCookie(userAuth, c.display, c.cookie));
            }
            testsupport::ScopedEnv authority("XAUTHORITY", QFile::encodeName(userAuth));
            EXPECT_EQ(xLibraryOpens(), c.starts) << "the X library";
            desktop.forget("calc.desktop");
            const int carried = forwarded.carried();
            const bool opened = ui::openWithDesktopProgram(file, "text/csv");
            EXPECT_EQ(opened, c.starts);
            EXPECT_GT(forwarded.carried(), carried) << "the check did not reach the display over the loopback";
            expectStartedOn(desktop, file, opened);
        }
    }
}

// DISPLAY names a host ("pantalla-remota:0") whose name server never answers. The check ends
// after its two seconds all the same (no sooner, as it waits for the name that long, and well
// before twice that), while the name server still has not answered, and nothing is started. A
// second check of that name waits on the lookup still under way instead of starting another;
// other names get lookups of their own, a few at most. Once the name server answers, every lookup
// ends.
TEST(DesktopPrograms, AHostWhoseNameServerNeverAnswersEndsTheCheckInTime)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    const QString file = spreadsheetOn(desktop);
    desktop.addRecorder("calc.desktop", "text/csv;");
    struct Report {
        qint64 firstMs;       // how long the first check took
        bool opened;          // a check found a display and started the program
        bool answered;        // the name server had answered by the time the checks ended
        int sameName;         // lookups under way after two checks of one name
        int manyNames;        // after checks of five names
        int queries;          // the queries that reached the name server
        bool lookupsEnded;    // none was left once it answered
    };
    const auto run = testsupport::withSilentNameServer<Report>(dir.path(), [&](testsupport::SilentNameServer& server) {
        Report r{};
        const testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", QByteArray());
        const auto check = [&](const QByteArray& display) {
            const testsupport::ScopedEnv named("DISPLAY", display);
            return ui::openWithDesktopProgram(file, "text/csv");
        };
        QElapsedTimer first;
        first.start();
        r.opened = check("pantalla-remota:0");
        r.firstMs = first.elapsed();
        r.opened |= check("pantalla-remota:0");
        r.sameName = lookupThreads();
        for (const char* other : {"pantalla-b:0", "pantalla-c:0", "pantalla-d:0", "pantalla-e:0"}) r.opened |= check(other);
        r.manyNames = lookupThreads();
        r.answered = server.answered();
        waitFor([&] { return server.queries() > 0; });
        r.queries = server.queries();
        server.release();
        r.lookupsEnded = waitFor([] { return lookupThreads() == 0; });
        return r;
    });
    if (!run.cannot.empty()) GTEST_SKIP() << "no name server of the test's own: " << run.cannot;
    ASSERT_TRUE(run.ended) << "the copy with the silent name server did not report";
    const Report& r = run.report;
    if (r.queries == 0)
        GTEST_SKIP() << kNameServiceElsewhere;
    EXPECT_FALSE(r.answered) << "the check waited for the name server: the first took " << r.firstMs << " ms";
    EXPECT_GE(r.firstMs, 1500) << "the check gave the name less than its two seconds";
    EXPECT_LT(r.firstMs, 3900) << "the check waited for the name past its two seconds";
    EXPECT_FALSE(r.opened);
    EXPECT_FALSE(desktop.started("calc.desktop"));
    EXPECT_EQ(r.sameName, 1) << "one name, looked up once";
    EXPECT_GT(r.manyNames, 1) << "another name waits on none of the first";
    EXPECT_LT(r.manyNames, 5) << "a lookup for every name, without a bound";
    EXPECT_TRUE(r.lookupsEnded) << "a lookup still ran once the name server answered";
}

// A host's name is looked up again at each check once its last lookup has ended: an answer, found
// or not, holds for that check alone. DISPLAY names a host whose name server answers at once, at
// first that the name does not exist, then that it is at the loopback's address, where a display
// the programs can open takes connections: the program starts once the name server knows it, and
// no longer once it does not. More names, one after another, than may be looked up at once each
// get a lookup of their own and the program. Each check asks the name server.
TEST(DesktopPrograms, AHostIsLookedUpAgainOnceItsLookupHasEnded)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    const QString file = spreadsheetOn(desktop);
    desktop.addRecorder("calc.desktop", "text/csv;");
    testsupport::ProgramsDisplay display;
    ASSERT_EQ(display.error(), "");
    struct Step {
        const char* what;
        const char* host;
        bool known;  // the name server says it is at the loopback's address; else that it does not exist
        bool opens;
    };
    const Step steps[] = {
        {"a name the name server does not know", "pantalla-remota", false, false},
        {"the same name once the name server knows it", "pantalla-remota", true, true},
        {"another name", "pantalla-b", true, true},
        {"a third name", "pantalla-c", true, true},
        {"a fourth name", "pantalla-d", true, true},
        {"a fifth name", "pantalla-e", true, true},
        {"a sixth name", "pantalla-f", true, true},
        {"the first name once the name server no longer knows it", "pantalla-remota", false, false},
    };
    constexpr size_t kSteps = std::size(steps);
    struct Report {
        char cannot[256];      // why the display could not be reached over the copy's loopback
        bool opened[kSteps];   // the check found the display and started the program
        int asked[kSteps];     // the queries that reached the name server during the check
    };
    const auto run = testsupport::withSilentNameServer<Report>(dir.path(), [&](testsupport::SilentNameServer& server) {
        Report r{};
        // The display, reached through the copy's own loopback.
        testsupport::LoopbackDisplay forwarded(display.name());
        if (!forwarded.error().empty()) {
            std::strncpy(r.cannot, forwarded.error().c_str(), sizeof r.cannot - 1);
            return r;
        }
        server.release();
        for (size_t i = 0; i < kSteps; ++i) {
            server.answerAt(steps[i].known ? INADDR_LOOPBACK : 0);
            const testsupport::ScopedEnv named("DISPLAY", QByteArray(steps[i].host) + ':' + QByteArray::number(forwarded.number()));
            const int queries = server.queries();
            r.opened[i] = ui::openWithDesktopProgram(file, "text/csv");
            r.asked[i] = server.queries() - queries;
        }
        return r;
    });
    if (!run.cannot.empty()) GTEST_SKIP() << "no name server of the test's own: " << run.cannot;
    ASSERT_TRUE(run.ended) << "the copy with the name server did not report";
    const Report& r = run.report;
    ASSERT_STREQ(r.cannot, "");
    if (r.asked[0] == 0)
        GTEST_SKIP() << kNameServiceElsewhere;
    for (size_t i = 0; i < kSteps; ++i) {
        SCOPED_TRACE(steps[i].what);
        EXPECT_EQ(r.opened[i], steps[i].opens);
        EXPECT_GT(r.asked[i], 0) << "the check asked the name server nothing: an earlier answer was kept, or no lookup ran";
    }
    EXPECT_EQ(desktop.waitForRecord("calc.desktop"), QStringList{file});
}

// A Wayland compositor that answers (the server library compositors are built on) is a display
// the program can open: it is started, with no X display at all.
TEST(DesktopPrograms, AWaylandCompositorThatAnswersGetsTheProgram)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    const QString file = spreadsheetOn(desktop);
    desktop.addRecorder("calc.desktop", "text/csv;");
    testsupport::WaylandDisplay display;
    ASSERT_EQ(display.error(), "");
    EXPECT_TRUE(ui::openWithDesktopProgram(file, "text/csv"));
    EXPECT_EQ(desktop.waitForRecord("calc.desktop"), QStringList{file});
}

// A file handed by its path alone goes to the program for its type as its name and first bytes
// give it; what is no regular file, or of no known type, goes nowhere (not even to the program the
// desktop names for any file's bytes, application/octet-stream). A pipe named like a text file is
// refused at once: opened to read its type, it would hold the program until a writer came.
TEST(DesktopPrograms, AFileGoesToTheProgramForTheTypeItsNameAndContentGive)
{
    QTemporaryDir dir;
    testsupport::DesktopSandbox desktop(dir.path());
    testsupport::ProgramsDisplay display;
    ASSERT_EQ(display.error(), "");
    desktop.addRecorder("ayuda.desktop", "application/winhlp;");
    desktop.addRecorder("dos.desktop", "application/x-ms-dos-executable;");
    desktop.addRecorder("texto.desktop", "text/plain;");
    desktop.addRecorder("binario.desktop", "application/octet-stream;");
    const QString cd = desktop.path("CD de instalación");
    ASSERT_TRUE(QDir().mkpath(cd + "/una carpeta.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(cd + "/tubo.txt").constData(), 0600), 0);
    struct Case {
        QString file;
        QByteArray content;  // written unless the file is already there
        QString program;     // "" when none is started
    };
    const QList<Case> cases{
        {"RV42.HLP", QByteArray("?_\x03\x00", 4) + QByteArray(60, '\0'), "ayuda.desktop"},
        {"RV42.EXE", QByteArray("MZ\x90\x00\x03\x00", 6), "dos.desktop"},
        // No type by its name: the content says plain text.
        {"POWER/PLAYLIST.LST", "PRESENTA.PPS\r\nRV42.PPS\r\n", "texto.desktop"},
        // No type by its name nor by its content.
        {"DATOS.BIN", QByteArray("\x00\x01\x02\xff\xfe\x80", 6), ""},
        {"una carpeta.txt", {}, ""},
        {"tubo.txt", {}, ""},
        {"no existe.txt", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = cd + '/' + c.file;
        if (!c.content.isEmpty()) testsupport::writeFile(path, c.content);
        for (const char* id : {"ayuda.desktop", "dos.desktop", "texto.desktop", "binario.desktop"}) desktop.forget(id);
        // On a thread of its own, so a call that waits on the pipe fails the test instead of
        // holding it: a writer then lets it go.
        auto opened = std::async(std::launch::async, [&path] { return ui::openWithDesktop(path); });
        if (opened.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the call waited on the file";
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            opened.wait();
            if (fd >= 0) ::close(fd);
            continue;
        }
        EXPECT_EQ(opened.get(), !c.program.isEmpty());
        if (!c.program.isEmpty()) EXPECT_EQ(desktop.waitForRecord(c.program), QStringList{path});
        for (const char* id : {"ayuda.desktop", "dos.desktop", "texto.desktop", "binario.desktop"})
            if (id != c.program) EXPECT_FALSE(desktop.started(id)) << id;
    }
}
