/*
 * Supplies the annex window's postal-code dictionary: lookups go through core::buscarCdp and
 * learned entries through core::guardarCdp, both against the session's Base() database.
 */
#include "annexes/registro.h"

#include "base/cdp.h"
#include "core/session.h"

namespace anexos {

DiccionarioCdp Diccionario_Base()
{
    DiccionarioCdp d;
    d.buscar = [](const QString& cp) -> std::optional<DiccionarioCdp::Entrada> {
        const auto c = core::buscarCdp(Base(), cp);
        // No match becomes nothing rather than an empty entry.
        if (!c) return std::nullopt;
        return DiccionarioCdp::Entrada{c->localidad, c->jurisdiccion};
    };
    d.guardar = [](const QString& cp, const QString& localidad, qint64 jurisdiccion) {
        core::guardarCdp(Base(), cp, localidad, jurisdiccion);
    };
    return d;
}

}  // namespace anexos
