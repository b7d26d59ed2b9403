#pragma once
// testsupport::killedRun: runs one step of the program in a forked copy of this test process, on a
// session of its own (opened as the program opens it at its start), and kills that copy with
// SIGKILL, as a killed program or a machine that stops ends it:
//   - while the step writes: a temporary trigger on the copy's connection kills it when the step
//     writes (inserts or updates) the chosen row of the chosen table;
//   - or right after the step returns, once the copy has handed over `seen()`, what it read back
//     of its own work (everything the step reported saved).
// The test's own session must be closed first, so that the file, its log and its mark are left
// exactly as the killed copy left them; the test then opens them and compares.

#include "core/session.h"
#include "platform/db/Database.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QString>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct KillAt {
    QString table;  // the table whose write kills the copy; empty: killed right after the step
    int row = 1;    // the n-th row the step writes into it
};

struct KilledRun {
    bool killed = false;    // the copy ended by SIGKILL
    int exitCode = -1;      // its exit status otherwise (2: no session, 3: the step ended, 4: it threw)
    QByteArray handedOver;  // seen() in the copy right after the step (a kill after the step)
};

inline KilledRun killedRun(const KillAt& at, const std::function<void()>& step,
                           const std::function<QByteArray()>& seen = {})
{
    KilledRun r;
    int out[2];
    if (::pipe(out) != 0) return r;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return r;
    }
    if (child == 0) {
        ::close(out[0]);
        Abrir_Base();
        if (!dbVorudiva) ::_exit(2);
        try {
            if (!at.table.isEmpty()) {
                static int left;
                left = at.row;
                sqlite3_create_function(Base().handle(), "vz_matar", 0, SQLITE_UTF8, nullptr,
                                        [](sqlite3_context* c, int, sqlite3_value**) {
                                            if (--left == 0) ::raise(SIGKILL);
                                            sqlite3_result_null(c);
                                        },
                                        nullptr, nullptr);
                for (const char* event : {"INSERT", "UPDATE"})
                    Base().execute(QStringLiteral("CREATE TEMP TRIGGER vz_matar_%1 AFTER %1 ON main.\"%2\" BEGIN SELECT vz_matar(); END")
                                       .arg(QLatin1String(event), at.table));
            }
            step();
            if (at.table.isEmpty()) {
                const QByteArray b = seen ? seen() : QByteArray();
                for (qsizetype done = 0; done < b.size();) {
                    const ssize_t n = ::write(out[1], b.constData() + done, size_t(b.size() - done));
                    if (n <= 0) ::_exit(5);
                    done += n;
                }
                ::raise(SIGKILL);
            }
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(3);
    }
    ::close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.handedOver.append(buf, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

}  // namespace testsupport
