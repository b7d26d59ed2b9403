#pragma once
// The print selection window's inner steps and state its tests use (see internals.h).

#include "internals.h"

#include "printing/frmImpForm.h"

namespace testsupport {

template <>
struct Internals<frmImpForm> {
    frmImpForm& w;

    // The records of each side, entry i at position i: the report numbers no entry text shows.
    QList<printing::FormaListada> formsNI() const { return w.colFormNI.records(); }
    QList<printing::FormaListada> formsI() const { return w.colFormI.records(); }
    // The captions of the period and jurisdiction filters, which the window leaves unnamed.
    QLabel* lblAnticipoNI() const { return w.lblAnticipoNI; }
    QLabel* lblAnticipoI() const { return w.lblAnticipoI; }
    QLabel* lblJurNI() const { return w.lblJurNI; }
    QLabel* lblJurI() const { return w.lblJurI; }
    // The preview's handler, also while its button is disabled (nothing ticked).
    void cmdPreliminar_Click() { w.cmdPreliminar_Click(); }
};

}  // namespace testsupport
