#pragma once
// The folders a test program or a benchmark keeps things in, its own: the first thing its main
// does, before Qt's application object reads its environment.
//
// useOwnFolders() makes a fresh folder under TMPDIR ("<program>-XXXXXX") and points inside it
// everything a program keeps for its user:
//   TMPDIR                 <folder>/tmp   (temporary folders and files, servers' sockets)
//   HOME                   <folder>/home  (the documents folder, anything kept in a home)
//   XDG_CONFIG_HOME        <folder>/home/.config (Qt's own settings, QtProject.conf, with the
//                          file dialog's history; the program's settings store)
//   XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME   under <folder>/home
//   XDG_RUNTIME_DIR        <folder>/run   (closed to everyone else, as a session's is)
//   VZ_REGISTRY_STORE      the settings store in that configuration home
//   VZ_OWN_FOLDER          the folder: it marks every program started from here on
// The programs a test starts inherit them. A test that needs a home of the real kind gets a fresh
// one of its own inside.
//
// Whatever way the program ends (its return from main, exit(), a failed test, SIGINT, SIGTERM or
// SIGHUP, and SIGKILL or a crash too), a process of its own that it started beside itself, out of
// its process tree and its process group, then ends every process still running that was started
// with the mark or registered below (SIGTERM, and SIGKILL to what still runs a generous while
// later), and removes the folder and every path registered below. At the return, at exit() and at
// those three signals the program waits for that before it ends: once it has ended, nothing of it
// is left. After a SIGKILL or a crash the work is done as the program ends.

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace testsupport {

// Once per process; `argv0` names the folder. Returns the folder, empty when none could be made
// (the program then runs with the environment it was given and says so on stderr).
QString useOwnFolders(const char* argv0);

// The folder useOwnFolders() made in this process, empty before.
QString ownFolder();

// Something the program makes outside its own folder (a socket's folder, whose path must stay
// short), removed with all it holds at the program's end, whichever. forgetAtEnd() once the
// program removed it itself, in an orderly stop.
void removeAtEnd(const QString& path);
void forgetAtEnd(const QString& path);

// A process the program started that does not carry the mark, or whose processes must be ended
// together: a server or a script in a session or a process group of its own, which neither a
// terminal's Ctrl-C nor a timeout's signal reaches. Ended at the program's end, whichever, with
// the process group it leads when it leads one. forgetAtEnd() once the program ended it itself.
void endAtEnd(qint64 pid);
void forgetAtEnd(qint64 pid);

// "/tmp/vz-<name>-XXXXXX", a pattern for a folder outside the own one: short, plain and reachable
// by every user (a server's unprivileged helpers). Under the test command it holds the run's
// mark (VZ_TEST_RUN), so that what a run leaves is told from what other runs make at the same time.
QString outsidePattern(const QString& name);

// A fresh folder outside the own one, made from a pattern as QTemporaryDir takes it: removed at
// the end of its scope, and at the program's end, whichever, when the scope never ends.
class OutsideFolder {
public:
    explicit OutsideFolder(const QString& pattern);
    ~OutsideFolder();
    OutsideFolder(const OutsideFolder&) = delete;
    OutsideFolder& operator=(const OutsideFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace testsupport
