#pragma once
// The system's print server (CUPS, through libcups): whether a queue takes jobs, and what became of
// a job handed to it. A print counts only when the server says so: a queue that refuses jobs, a
// printer that is gone, a job refused at submission or cancelled or aborted right after it are
// failures; a job the server keeps waiting (a paused printer) is printed as far as the program can
// tell.
//
// The server is the one libcups finds (CUPS_SERVER, the client configuration, the local socket).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace report {

// What the server says of a queue before anything is sent to it.
enum class QueueState {
    Accepting,     // takes jobs (printing, idle or paused)
    NotAccepting,  // rejects jobs
    Missing,       // no such queue, or no server to ask
};
QueueState queueState(const QString& queue);

// What became of a job sent to a queue.
struct JobOutcome {
    enum Kind {
        Printed,    // taken: completed, printing, or waiting in the queue
        Refused,    // not taken at submission
        Cancelled,  // cancelled right after it was taken
        Aborted,    // aborted by the server right after it was taken
        Missing,    // the queue or the server is gone
    };
    Kind kind = Missing;
    int job = 0;  // the server's job number, when it took the job
};

using JobOptions = QList<QPair<QByteArray, QByteArray>>;

// Sends the PDF file `pdf` to `queue` ("name" or "name/instance") as job `title` with `options`,
// then follows the job for a moment: a job the server cancels or aborts at once is not printed.
JobOutcome printPdf(const QString& queue, const QString& pdf, const QString& title, const JobOptions& options);

// The texts the print road shows for a queue state or a job outcome other than printed
// ("La impresora \"Q\" no acepta trabajos").
QString describe(QueueState state, const QString& queue);
QString describe(const JobOutcome& outcome, const QString& queue);

}  // namespace report
