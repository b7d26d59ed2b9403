// A data sheet opened as a user sees it, on a machine set up by scripts/deps.sh: on an X11 display
// of the test's own with a window manager, the program writes a sheet, "Sí" is answered to its
// question, and the desktop's spreadsheet (LibreOffice Calc, found through the system's own
// desktop entries) shows the file in a window of its own on that display.

#include "core/princ.h"
#include "exchange/Export.h"
#include "support/DialogScript.h"
#include "support/desktop_programs.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/own_folders.h"
#include "support/x11_user.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

// The processes still running whose command line holds `arg`.
QList<qint64> runningWith(const QByteArray& arg)
{
    QList<qint64> out;
    for (const testsupport::ProcessEntry& p : testsupport::processes())
        if (!p.zombie && testsupport::readFile(QStringLiteral("/proc/%1/cmdline").arg(p.pid)).split('\0').contains(arg))
            out << p.pid;
    return out;
}

// The spreadsheet's sockets in /tmp that the processes `pids` hold: its one-copy-per-profile
// socket, which it leaves behind when its display goes away.
QStringList socketsOf(const QList<qint64>& pids)
{
    QSet<QByteArray> inodes;
    for (qint64 pid : pids) {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char link[64] = {};
            const ssize_t n = ::readlink(QFile::encodeName(fds + '/' + fd).constData(), link, sizeof link - 1);
            const QByteArray target(link, n > 0 ? int(n) : 0);
            if (target.startsWith("socket:[") && target.endsWith(']')) inodes << target.mid(8, target.size() - 9);
        }
    }
    QStringList out;
    // "Num RefCount Protocol Flags Type St Inode Path"
    for (const QByteArray& line : testsupport::readFile(QStringLiteral("/proc/net/unix")).split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 8 && inodes.contains(f[6]) && f[7].startsWith("/tmp/OSL_PIPE_")) out << QString::fromUtf8(f[7]);
    }
    return out;
}

class SheetWindowTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        savedSession = VarSessionID;
        VarSessionID = 123456789;
        QDir(folder()).mkpath("Export");
    }
    void TearDown() override
    {
        VarSessionID = savedSession;
        ProgramFolderTest::TearDown();
    }
    qint32 savedSession = 0;
};

}  // namespace

// The spreadsheet comes up on the display while the program goes on (the answer returns while
// the spreadsheet runs); its text import, which asks how to read a comma-separated file, is
// accepted with Enter as a user would; then a window titled with the sheet's name and "LibreOffice
// Calc" is there. When the display ends, the spreadsheet ends with it, all it started included.
TEST_F(SheetWindowTest, YesShowsTheSheetInALibreOfficeCalcWindowThatEndsWithTheDisplay)
{
    if (QStandardPaths::findExecutable("libreoffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc, see scripts/deps.sh)";
    QTemporaryDir sitio;
    ASSERT_TRUE(sitio.isValid());
    const auto in = [&sitio](const char* name) {
        QDir().mkpath(sitio.filePath(name));
        return QFile::encodeName(sitio.filePath(name));
    };
    // The spreadsheet's profile, caches and temporary files go to the test's folder; the desktop
    // entries and file types are the system's, as deps.sh installed them.
    testsupport::ScopedEnv home("HOME", in("casa")), config("XDG_CONFIG_HOME", in("casa/config")),
        data("XDG_DATA_HOME", in("casa/data")), cache("XDG_CACHE_HOME", in("casa/cache")), tmp("TMPDIR", in("tmp")),
        dataDirs("XDG_DATA_DIRS", QByteArray()), configDirs("XDG_CONFIG_DIRS", QByteArray()),
        desktopName("XDG_CURRENT_DESKTOP", QByteArray());
    std::optional<testsupport::ProgramsDisplay> display(std::in_place, QString(), QStringLiteral("1280x800x24"));
    ASSERT_EQ(display->error(), "");
    std::optional<testsupport::WindowManager> manager(std::in_place, sitio.filePath("openbox"));
    ASSERT_EQ(manager->error(), "");
    std::optional<testsupport::X11User> user(std::in_place);
    ASSERT_TRUE(user->ready());

    // The socket that keeps the spreadsheet to one copy per profile: in /tmp whatever TMPDIR says,
    // named after the MD5 of its profile's URL (its UTF-16 code units; each byte in hexadecimal,
    // without leading zeros), the profile being "libreoffice/4" in XDG_CONFIG_HOME. It goes whatever
    // way this program ends, from before the spreadsheet starts.
    const QString profile =
        QUrl::fromLocalFile(sitio.filePath("casa/config/libreoffice/4")).toString(QUrl::FullyEncoded);
    QString socket = QStringLiteral("/tmp/OSL_PIPE_%1_SingleOfficeIPC_").arg(::getuid());
    for (const char b : QCryptographicHash::hash(
             QByteArray(reinterpret_cast<const char*>(profile.utf16()), profile.size() * 2), QCryptographicHash::Md5))
        socket += QString::number(quint8(b), 16);
    testsupport::removeAtEnd(socket);

    const QString sheet = folder() + "Export/EXActiv123456789.csv";
    const QByteArray url = QUrl::fromLocalFile(sheet).toEncoded();
    testsupport::DialogScript s;
    s.answer(ui::Yes);
    QElapsedTimer clock;
    clock.start();
    exchange::mnunomencla_Click();
    const qint64 answered = clock.elapsed();
    // The question only: no box saying the sheet could not be shown.
    EXPECT_EQ(s.texts().join(" | ").toStdString(),
              ("Se ha generado el archivo solicitado con el nombre: " + sheet + ". Desea visualizarlo con el Excel ? ")
                  .toStdString());
    // The program went on while the spreadsheet runs: it waits for its start only (two seconds),
    // and its events are handled again while the spreadsheet comes up (the wait below runs them).
    const QList<qint64> office = runningWith(url);
    ASSERT_FALSE(office.isEmpty()) << "the spreadsheet was not running when the program went on";
    EXPECT_LT(answered, 20000);
    // Started in a process group of its own, which it leads: ended whole if this program ends first.
    qint64 group = 0;
    for (const testsupport::ProcessEntry& p : testsupport::processes())
        if (office.contains(p.pid) && p.pid == p.group) group = p.pid;
    testsupport::endAtEnd(group ? group : office.front());
    ASSERT_NE(group, 0) << "the spreadsheet does not lead a process group of its own";

    const QString name = QFileInfo(sheet).fileName();
    QStringList titles;
    bool shown = false;
    QDeadlineTimer nextKey(0);
    QStringList sockets;  // those it holds, found while it runs
    // A first start builds the spreadsheet's profile; on a loaded machine that takes a while.
    for (const QDeadlineTimer deadline(300000); !deadline.hasExpired() && !runningWith(url).isEmpty();) {
        for (const QString& found : socketsOf(runningWith(url)))
            if (!sockets.contains(found)) {
                sockets << found;
                testsupport::removeAtEnd(found);
            }
        titles = user->windowTitles();
        const bool importing = std::any_of(titles.begin(), titles.end(),
                                           [&](const QString& t) { return t.endsWith("[" + name + "]"); });
        shown = !importing && std::any_of(titles.begin(), titles.end(), [&](const QString& t) {
            return t.contains(name) && t.endsWith(QLatin1String("LibreOffice Calc"));
        });
        if (shown) break;
        // Enter accepts the import dialog, which has the keyboard as a new window.
        if (importing && nextKey.hasExpired()) {
            user->key(0xff0d);
            nextKey.setRemainingTime(3000);
        }
        QTest::qWait(100);
    }
    const qint64 showed = clock.elapsed();
    EXPECT_TRUE(shown) << "windows: " << titles.join(" | ").toStdString();
    RecordProperty("calc_window_ms", int(showed));
    std::printf("the spreadsheet's window came %lld ms after the answer (the answer returned after %lld ms)\n",
                showed, answered);

    // The display ends: so does the spreadsheet, with all it started.
    user.reset();
    manager.reset();
    display.reset();
    const bool ended = QTest::qWaitFor([&] { return testsupport::runningInGroup(group).isEmpty(); }, 60000);
    EXPECT_TRUE(ended) << testsupport::runningInGroup(group).size() << " process(es) of the spreadsheet still run";
    if (!ended) ::kill(pid_t(-group), SIGKILL);
    testsupport::forgetAtEnd(group);
    EXPECT_EQ(sockets.join(" | ").toStdString(), socket.toStdString())
        << "the spreadsheet's socket is not the one removed at this program's end";
    sockets << socket;
    for (const QString& path : std::as_const(sockets)) {
        QFile::remove(path);
        testsupport::forgetAtEnd(path);
    }
}
