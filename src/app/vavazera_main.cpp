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

void vzFillEntryPoints();

#ifndef VZ_NO_MAIN
int main(int argc, char** argv)
{
    core::keepFreedMemory();  // before anything is allocated in bulk
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vavazera"));
    app.setApplicationVersion(core::programVersion());
    ui::installDesktopConventions();  // before any window
    vzFillEntryPoints();
    core::releaseInstanceAtTermination();
    if (!Main()) return 0;  // another copy runs
    const int rc = app.exec();
    dbVorudiva.reset();  // a clean close: the log brought into the file, the in-use mark cleared
    core::releaseInstance();  // last, so no other copy starts on a database still closing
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
