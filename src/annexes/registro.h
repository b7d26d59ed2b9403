#pragma once
// What the representatives window reads of the register window and asks of it. The register hands
// this over when it creates the window, so the annexes never see the register's own headers. A
// member left empty reads as "nothing chosen" (no CUIT, no legal form, no activities) and does
// nothing when asked to act.

#include "annexes/model/falla.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace anexos {

struct Registro {
    // The taxpayer's CUIT (0 when none is typed).
    std::function<qint64()> cuit;
    // The code of the chosen legal form (110, 230, ..., 510); 0 when none is chosen.
    std::function<qint64()> naturaleza;
    // The activity grid's start dates of rows 1 to the last (invalid for a blank cell); element 0
    // is the principal activity.
    std::function<QList<QDate>()> altas;
    // Presents a failure the user mends in the register (its activities page).
    std::function<void(const padron::Falla&)> mostrarFalla;

    qint64 cuitContribuyente() const { return cuit ? cuit() : 0; }
    qint64 codigoNaturaleza() const { return naturaleza ? naturaleza() : 0; }
    QList<QDate> fechasAlta() const { return altas ? altas() : QList<QDate>(); }
    void presentar(const padron::Falla& f) const { if (mostrarFalla) mostrarFalla(f); }
};

// The postal-code dictionary as the annex window reaches it: the register hands over the shared
// lookup and learning. Both raise db::Exception on a database failure.
struct DiccionarioCdp {
    struct Entrada {
        QString localidad;       // trimmed
        qint64 jurisdiccion = 0;  // 901 to 924
    };
    // The entry of a postal code; nothing when the code is blank or unknown.
    std::function<std::optional<Entrada>(const QString& cp)> buscar;
    // Replaces the entry of a code (delete and insert in one transaction: a failure keeps the old
    // entry).
    std::function<void(const QString& cp, const QString& localidad, qint64 jurisdiccion)> guardar;
};

// The postal-code dictionary over the session's database (the register's shared one).
DiccionarioCdp Diccionario_Base();

}  // namespace anexos
