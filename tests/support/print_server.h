#pragma once
// A print server of the test's own: the system's cupsd started with its own configuration folder,
// spool, logs and socket in a temporary folder, and the program (libcups, Qt's printer support)
// and the client tools pointed at that socket while it lives. Its queues print through a small
// backend of the test: "salida" writes each job's document into outputFolder() as
// "<queue>-<job>.pdf", "lenta" too but only once the test lets the queue go (release);
// "cancelar" makes the server cancel each job, "abortar" abort it at once and "abortar-tarde"
// once the test lets the queue go. A queue with a driver (a PPD whose filter takes a second) runs
// that filter before the backend. Whatever way the test program ends, the server is ended and its
// folder removed (support/own_folders.h), in /tmp as in the program's own folder.
//
//   testsupport::PrintServer server;
//   if (!server.unavailable().isEmpty()) GTEST_SKIP() << server.unavailable().toStdString();
//   ASSERT_EQ(server.failed(), "");
//   server.addQueue("Oficina");
//   server.run("cupsreject", {"Oficina"});

#include "support/own_folders.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

class PrintServer {
public:
    PrintServer();
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    // Why no server runs here, when that is the machine's and not the test's fault: no cupsd
    // installed, or an ordinary user whose cupsd could not start. "" otherwise.
    QString unavailable() const { return unavailable_; }
    // Why the server did not start where it must (as root, with cupsd installed); "" when it runs.
    QString failed() const { return failed_; }
    QString socket() const { return socket_; }
    QString outputFolder() const { return root_.path() + QStringLiteral("/salida"); }

    // Adds an enabled queue taking jobs, printing through `device` ("salida", "lenta", "cancelar",
    // "abortar", "abortar-tarde"), with a driver when `driver`. False (with the tool's output in
    // lastOutput()) when the server refused it.
    bool addQueue(const QString& name, const QString& device = QStringLiteral("salida"), bool driver = false);
    // Lets the "lenta" and "abortar-tarde" jobs of `queue` end, those waiting and those to come.
    void release(const QString& queue);
    // Stops the server and starts it again with its queues; with `forgetJobs`, with no job history
    // either, so that it numbers jobs from 1 again. True when it runs again.
    bool restart(bool forgetJobs);
    // Sends `file` to `queue` with the client tool, as job `title` of `user` (the caller's when
    // empty); the job's number, 0 when the server did not take it.
    int submit(const QString& queue, const QString& file, const QString& title, const QString& user = {});
    // Runs a client tool ("lpadmin", "cupsreject", "cupsdisable", "cupsenable", "lpstat", "cancel") on this
    // server; true when it ended well.
    bool run(const QString& tool, const QStringList& args);
    QString lastOutput() const { return output_; }
    // The documents the "salida" queues wrote, by name.
    QStringList outputs() const;
    // Waits (up to `ms`) until `count` documents were written; true when they were.
    bool waitForOutputs(int count, int ms = 60000) const;
    // In a process forked from the test's: the program's requests go to this server on a
    // connection of their own (the one shared with the test's process is dropped), as `user`.
    void connectAs(const QString& user) const;
    // How many requests of the operation `operation` ("Get-Job-Attributes") the server answered.
    int requests(const QString& operation) const;
    // The server's error log (for failure messages).
    QString log() const;

private:
    bool start();
    void stop();

    OutsideFolder root_;
    QString socket_;
    QString unavailable_;
    QString failed_;
    QString output_;
    std::unique_ptr<QProcess> cupsd_;
    qint64 cupsdPid_ = 0;
    bool hadServer_ = false;
    QByteArray oldServer_;
};

}  // namespace testsupport
