// The program: one application object, the entry points of the subsystems, then `Main`.

#include "core/entrypoints.h"
#include "core/princ.h"
#include "monthly/entrypoints.h"
#include "printing/entrypoints.h"
#include "register/frmPadron.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vavazera"));
    app.setApplicationVersion(core::programVersion());

    // The windows of the other subsystems; an entry not filled in does nothing.
    core::EntryPoints& ep = core::entryPoints();
    ep.frmPadron = frmPadron_Ventana;
    printing::fillEntryPoints(ep);
    monthly::fillEntryPoints(ep);

    if (!Main()) return 0;  // another copy runs
    return app.exec();
}
