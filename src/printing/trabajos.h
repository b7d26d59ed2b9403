#pragma once
// The forms sent to a queue of the print server whose job has not ended yet. A form is marked
// printed only when its job completes: a print returns as soon as the server took the job, and
// the job is followed from then on, away from the window that printed it. A job that ends without
// printing (cancelled, aborted, or one the server no longer knows) leaves the form unprinted and
// is said in a box naming the forms and in the status bar; a job that waits for a stopped printer
// or a hold is said once, and still marks its form when it completes.
//
// The open jobs are kept in the program folder (archivoTrabajos) from the moment the server takes
// them to the moment their end is settled, so that a job still open when the program ends is
// settled at the next start from the server's job history. The file is a plain file of the
// program's own: it is read without following a link and without waiting on a pipe or a device,
// and each change is written to a new file beside it that then replaces the name (a link there is
// replaced, never written through). A job that cannot be kept (a folder of that name, a folder the
// program cannot write, a full disk, a file there the program cannot read) is said at once and not
// followed: its form stays unprinted. A file the start cannot read is said there, and so are lines
// of it that are not jobs. A plain file at the name the copy cannot read (no permission, a failing
// disk) is never replaced: it may hold another copy's jobs, so a job kept or settled meanwhile fails
// and says why. One larger than any jobs' file holds no copy's jobs: it is said as a file of lines
// that are not jobs is, and the next change replaces it.
//
// Two users of one installation run a copy of the program each on one program folder: each copy
// reads, changes and replaces the file under a lock every copy takes, on the file as it finds it,
// adding and removing only its own lines. The lock holds on a network folder too; on a file
// system with no locks at all the copies go on unlocked, and the start says so. The file gets
// the database file's mode and group, whatever group the folder gives new files, so every user
// of the installation's database reads and writes it; the lock's file gets them less every bit for
// others, so that no one else can hold the lock. A line is a copy's own when it names the
// copy's user (the print server's); a line of an earlier version, which names none, when the
// server says the job is that user's. A copy that holds the lock and does not let it go (stopped,
// or its disk hung) is waited for 10 seconds, then said, by the start and by each change.

#include "platform/report/PrintServer.h"

#include <QList>
#include <QString>

namespace db {
class Database;
}

namespace printing {

struct TrabajoAbierto {
    QString tipo;     // "CM01" to "CM05"
    QString numForm;  // the staged form's report number
    QString cola;     // the queue the job went to
    int trabajo = 0;  // the server's job number
    QString titulo;   // the job's title, as the server keeps it
    report::JobOrigin origen{};  // what the server said of its creation: a number it gives again is another job

    QString formulario() const { return tipo + QStringLiteral(" Nro ") + numForm; }
};

// Sets the printed flag of the staged form of family `tipo` and report number `numForm`; a form
// already marked is not written again, another family writes nothing. Throws db::Exception.
void marcarImpreso(db::Database& d, const QString& tipo, const QString& numForm);

// Keeps the job in the program folder and follows it until it ends; when it cannot be kept, says
// so and does not follow it.
void seguirTrabajo(const TrabajoAbierto& t);
// At the start, with the database open: removes what an interrupted write of the file left, says
// when the file cannot be read, when another copy does not let go of its lock, and when the
// program folder keeps no locks, and follows the jobs it keeps.
void retomarTrabajos();
// Stops following (the program ends); the jobs not yet settled stay in the program folder.
void dejarDeSeguir();

// The file of the program folder that keeps the open jobs, and what it holds.
QString archivoTrabajos();
QList<TrabajoAbierto> trabajosGuardados();

}  // namespace printing
