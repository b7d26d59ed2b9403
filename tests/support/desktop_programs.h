#pragma once
// A desktop of the test's own: for one scope the XDG folders point into a folder of the test, so
// the only programs the desktop knows are the desktop entries and application lists the test puts
// there. A recording program is a desktop entry whose command is a small shell script that writes
// its process number and the arguments it was started with, one a line, to files the test reads,
// then does what the test asks (ends with a failure, stays running as a spreadsheet would).
// Beside it: a display of the test's own for the programs (an Xvfb), and the processes a test
// looks for in /proc once a program was started.

#include "support/environment.h"
#include "support/files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>

#include <unistd.h>

namespace testsupport {

class DesktopSandbox {
public:
    explicit DesktopSandbox(const QString& root)
        : root_(QDir(root).absolutePath() + QLatin1Char('/')),
          configHome_("XDG_CONFIG_HOME", QFile::encodeName(root_ + "config")),
          configDirs_("XDG_CONFIG_DIRS", QFile::encodeName(root_ + "etc")),
          dataHome_("XDG_DATA_HOME", QFile::encodeName(root_ + "data")),
          dataDirs_("XDG_DATA_DIRS", QFile::encodeName(root_ + "share")),
          desktop_("XDG_CURRENT_DESKTOP", QByteArray())
    {
        QDir().mkpath(root_ + "share/applications");
        QDir().mkpath(root_ + "records");
    }

    // The folders the desktop reads: "config" (the user's lists), "etc" (the system's lists),
    // "data/applications" (the user's entries), "share/applications" (the system's entries).
    QString path(const QString& relative) const { return root_ + relative; }

    // Writes a desktop entry or a list, by its path under the root.
    void write(const QString& relative, const QByteArray& text) const { writeFile(root_ + relative, text); }

    // An application entry `share/applications/<id>` for `mimeTypes` ("text/csv;") whose command
    // runs a recording script; `extra` lines go into the entry as they are; `then` is shell text
    // the script runs once it has recorded ("exit 1", "exec sleep 600").
    void addRecorder(const QString& id, const QByteArray& mimeTypes, const QByteArray& extra = QByteArray(),
                     const QByteArray& execTail = "%f", const QByteArray& then = QByteArray()) const
    {
        const QString script = root_ + "bin/" + id + ".sh";
        writeFile(script, "#!/bin/sh\necho $$ > " + shellQuoted(record(id) + ".pid") + "\nprintf '%s\\n' \"$@\" > " +
                              shellQuoted(record(id) + ".part") + " && mv " + shellQuoted(record(id) + ".part") + ' ' +
                              shellQuoted(record(id)) + "\n" + then + "\n");
        write("share/applications/" + id, "[Desktop Entry]\nType=Application\nName=Planilla\nExec=sh " +
                                              execQuoted(script) + ' ' + execTail + "\nMimeType=" + mimeTypes +
                                              "\n" + extra);
    }

    // The arguments a recording program was started with; empty when it was not started within a
    // generous while (a program started on its own reports when the system has run it).
    QStringList waitForRecord(const QString& id) const
    {
        const QDeadlineTimer deadline(20000);
        while (!QFile::exists(record(id)) && !deadline.hasExpired()) QTest::qWait(20);
        const QByteArray text = readFile(record(id));
        QStringList args = QString::fromUtf8(text).split(QLatin1Char('\n'));
        if (!args.isEmpty() && args.back().isEmpty()) args.removeLast();
        return args;
    }
    bool started(const QString& id) const { return QFile::exists(record(id)); }
    void forget(const QString& id) const
    {
        QFile::remove(record(id));
        QFile::remove(record(id) + ".pid");
    }
    // The process number of the recording program last started (0 when none was).
    qint64 pid(const QString& id) const { return readFile(record(id) + ".pid").trimmed().toLongLong(); }

    // An argument of an Exec line: double-quoted with its specials escaped, then as a string value.
    static QByteArray execQuoted(const QString& arg)
    {
        QString q = QStringLiteral("\"");
        for (QChar c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
            q += c;
        }
        q += '"';
        return q.replace(QLatin1String("\\"), QLatin1String("\\\\")).toUtf8();
    }

private:
    QString record(const QString& id) const { return root_ + "records/" + id + ".txt"; }
    static QByteArray shellQuoted(const QString& s)
    {
        QString q = s;
        q.replace(QLatin1String("'"), QLatin1String("'\\''"));
        return "'" + QFile::encodeName(q) + "'";
    }

    QString root_;
    ScopedEnv configHome_, configDirs_, dataHome_, dataDirs_, desktop_;
};

// A display the programs a test starts can open, for one scope: an Xvfb of the test's own named
// in DISPLAY (WAYLAND_DISPLAY removed), whatever display the test runs with.
class ProgramsDisplay {
public:
    ProgramsDisplay() : wayland_("WAYLAND_DISPLAY", QByteArray())
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            error_ = "Xvfb is not installed (Debian package xvfb, see scripts/deps.sh)";
            return;
        }
        // It writes the number of the display it took once it takes connections. It never resets
        // (as it would once its last client leaves, refusing connections meanwhile): a desktop's
        // display always has clients.
        server_.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "320x240x24"});
        QByteArray out;
        for (const QDeadlineTimer deadline(60000); !out.contains('\n') && !deadline.hasExpired();)
            if (server_.state() == QProcess::NotRunning || server_.waitForReadyRead(100)) {
                out += server_.readAllStandardOutput();
                if (server_.state() == QProcess::NotRunning) break;
            }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!out.contains('\n') || !ok) {
            error_ = "Xvfb gave no display: " + out.toStdString() + server_.readAllStandardError().toStdString();
            return;
        }
        display_.emplace("DISPLAY", ":" + QByteArray::number(number));
    }
    ~ProgramsDisplay()
    {
        display_.reset();
        server_.terminate();
        if (!server_.waitForFinished(30000)) server_.kill();
        server_.waitForFinished(30000);
    }
    ProgramsDisplay(const ProgramsDisplay&) = delete;
    ProgramsDisplay& operator=(const ProgramsDisplay&) = delete;

    // "" once the display is there, else why it is not.
    const std::string& error() const { return error_; }

private:
    ScopedEnv wayland_;
    QProcess server_;
    std::optional<ScopedEnv> display_;
    std::string error_;
};

// An X display nothing serves ("": none found), as a DISPLAY left from a session that ended.
inline QByteArray displayNobodyServes()
{
    for (int n = 700; n < 800; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return ":" + QByteArray::number(n);
    return {};
}

// A process as /proc shows it: its parent, its process group and whether it has ended and waits
// to be reaped (a zombie).
struct ProcessEntry {
    qint64 pid = 0, parent = 0, group = 0;
    bool zombie = false;
};
inline QList<ProcessEntry> processes()
{
    QList<ProcessEntry> out;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number) continue;
        // "pid (name) state parent group ...": the name may hold blanks and parentheses.
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 3) continue;
        out.append({pid, f[1].toLongLong(), f[2].toLongLong(), f[0] == "Z"});
    }
    return out;
}
// This process's children, ended ones not reaped included.
inline QList<qint64> ownChildren()
{
    QList<qint64> out;
    for (const ProcessEntry& p : processes())
        if (p.parent == ::getpid()) out << p.pid;
    return out;
}
// The processes of group `group` that still run.
inline QList<qint64> runningInGroup(qint64 group)
{
    QList<qint64> out;
    for (const ProcessEntry& p : processes())
        if (p.group == group && !p.zombie) out << p.pid;
    return out;
}

}  // namespace testsupport
