// The program: one application object, Qt's own texts in Spanish and Enter on buttons, the entry
// points of the subsystems, then `Main`.

#include "annual/entrypoints.h"
#include "core/entrypoints.h"
#include "core/inicio.h"
#include "core/memory.h"
#include "core/princ.h"
#include "core/session.h"
#include "exchange/entrypoints.h"
#include "monthly/entrypoints.h"
#include "platform/ui/Desktop.h"
#include "printing/entrypoints.h"
#include "register/frmPadron.h"

#include <QApplication>

#include <cstdlib>

void vzFillEntryPoints();

#ifndef VZ_NO_MAIN
namespace {

// The program's clean end, in its order: the database closed (the log brought into the file, the
// in-use mark cleared), then the lock given back, so no other copy starts on a database still
// closing. Each step does nothing the second time.
void endCleanly()
{
    dbVorudiva.reset();
    core::releaseInstance();
}

}  // namespace

int main(int argc, char** argv)
{
    core::keepFreedMemory();  // before anything is allocated in bulk
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vavazera"));
    app.setApplicationVersion(core::programVersion());
    ui::installDesktopConventions();  // before any window
    vzFillEntryPoints();
    core::releaseInstanceAtTermination();
    // Qt ends the program with exit() when its X server goes away ("The X11 connection broke"),
    // from the event processing of this thread, past the code after the event loop: exit handlers
    // give the lock back then too. One registered now, before any database is open, runs after the
    // database layer's own exit handler has closed what is open: it covers an end during the start.
    std::atexit(core::releaseInstance);
    if (!Main()) return 0;  // another copy runs
    // Once started, the whole clean end: registered after the database layer's handler and after
    // Qt's program-wide objects made so far, it runs before them, with the application object
    // still there (exit() never leaves this scope).
    std::atexit(endCleanly);
    const int rc = app.exec();
    endCleanly();
    return rc;
}
#endif

// Fills the core's entry points with the windows of the subsystems (the entry-point test runs it
// as the program does).
void vzFillEntryPoints()
{
    // The windows of the other subsystems; an entry not filled in does nothing.
    core::EntryPoints& ep = core::entryPoints();
    ep.frmPadron = frmPadron_Ventana;
    printing::fillEntryPoints(ep);
    monthly::fillEntryPoints(ep);
    annual::fillEntryPoints(ep);
    exchange::fillEntryPoints(ep);
}
