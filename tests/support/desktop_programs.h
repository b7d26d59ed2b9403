#pragma once
// A desktop of the test's own: for one scope the XDG folders point into a folder of the test, so
// the only programs the desktop knows are the desktop entries and application lists the test puts
// there. A recording program is a desktop entry whose command is a small shell script that writes
// the arguments it was started with, one a line, to a file the test reads.

#include "support/environment.h"
#include "support/files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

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
    // runs a recording script; `extra` lines go into the entry as they are.
    void addRecorder(const QString& id, const QByteArray& mimeTypes, const QByteArray& extra = QByteArray(),
                     const QByteArray& execTail = "%f") const
    {
        const QString script = root_ + "bin/" + id + ".sh";
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + shellQuoted(record(id) + ".part") + " && mv " +
                              shellQuoted(record(id) + ".part") + ' ' + shellQuoted(record(id)) + "\n");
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
    void forget(const QString& id) const { QFile::remove(record(id)); }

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

}  // namespace testsupport
