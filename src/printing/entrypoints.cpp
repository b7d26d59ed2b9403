#include "printing/entrypoints.h"

#include "core/entrypoints.h"
#include "printing/FileMancha.h"
#include "printing/FormDPI.h"

namespace printing {

void fillEntryPoints(core::EntryPoints& ep)
{
    ep.FormDPI = [](QWidget* owner) -> QDialog* { return new FormDPI(owner); };
    ep.FormDPI_DPI = [](QDialog* w) {
        auto* f = qobject_cast<FormDPI*>(w);
        return f ? f->DPI : -1;
    };
    ep.DestruirRecurso = [] { FileMancha().DestruirRecurso(); };
}

}  // namespace printing
