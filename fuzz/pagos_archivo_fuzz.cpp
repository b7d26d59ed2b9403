// Fuzz target: the import window's scan and listing of a payments file over arbitrary contents.
// Both must end without a crash or a read out of bounds, and agree: a file the scan accepts lists
// every line, and both stop at the same line that is not a record.

#include "exchange/pagos_archivo.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray contenido(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer b1(&contenido), b2(&contenido);
    b1.open(QIODevice::ReadOnly);
    b2.open(QIODevice::ReadOnly);
    const exchange::FiltrosPagos f = exchange::Escanear_Pagos(b1);
    const exchange::ListadoPagos l = exchange::Listar_Pagos(b2, {});
    for (const exchange::ItemPagos& i : l.items)
        if (i.texto.count(u'\t') != 4 || i.texto.size() < 50 || i.linea < 1) std::abort();
    switch (f.estado) {
    case exchange::LecturaPagos::Completa:
        if (l.estado != exchange::LecturaPagos::Completa) std::abort();
        for (const QString& c : f.cuits)
            if (c.size() != 11) std::abort();
        for (const QString& p : f.periodos)
            if (p.size() != 10) std::abort();
        for (int n : f.posiciones)
            if (n < 1 || n > exchange::kPosicionesJurisdiccion) std::abort();
        if (!l.items.isEmpty() && l.items.last().linea != l.items.size()) std::abort();
        break;
    case exchange::LecturaPagos::FormatoInvalido:
        if (l.estado != exchange::LecturaPagos::FormatoInvalido || l.linea != f.linea) std::abort();
        break;
    case exchange::LecturaPagos::Error:
        if (l.estado == exchange::LecturaPagos::Error) std::abort();
        if (l.estado == exchange::LecturaPagos::FormatoInvalido && l.linea <= f.linea) std::abort();
        break;
    }
    return 0;
}
