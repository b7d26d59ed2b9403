#pragma once
// The payments import window's inner state its tests use (see internals.h).

#include "internals.h"

#include "exchange/frmSeleccion.h"

namespace testsupport {

template <>
struct Internals<frmSeleccion> {
    frmSeleccion& w;

    // The file dialog's file name, read at load before any dialog is shown.
    const QString& CommonDialog1_FileName() const { return w.CommonDialog1_FileName; }
    // The data file a run reads: the file last scanned or listed, whatever the box shows since.
    const QString& archivoDatos() const { return w.archivoDatos_; }
    // The forms the last run generated (emptied when the run ends).
    const auto& formularios() const { return w.formularios_; }
};

}  // namespace testsupport
