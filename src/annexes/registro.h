#pragma once
// What the annex windows read of the register window and ask of it. The register hands this over
// when it creates each window, so the annexes never see the register's own headers. A member left
// empty reads as "nothing chosen" (no CUIT, no legal form, no motive, no activities) and does
// nothing when asked to act.

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace anexos {

struct Registro {
    // The taxpayer's CUIT as the register's box holds it (its digits, "" when empty).
    std::function<QString()> cuit;
    // The code of the chosen legal form (110, 230, ..., 510); 0 when none is chosen.
    std::function<qint64()> naturaleza;
    // The motive's letter, 'A' to 'I'; a null character when none is chosen.
    std::function<QChar()> motivo;
    // The activity grid's start dates (column 5) and cessation dates (column 6) of rows 1 to the
    // last, as the cells show them ("dd/mm/yyyy" or blank); element 0 is the principal activity.
    std::function<QStringList()> altas;
    std::function<QStringList()> bajas;
    // The transfer box is ticked.
    std::function<bool()> transferencia;
    // The position of the chosen cessation option (0 "Cese Normal"); -1 when none is chosen.
    std::function<int()> cese;
    // Shows the register's activities tab.
    std::function<void()> mostrarActividades;
    // Puts the focus on the transfer box when it is usable.
    std::function<void()> enfocarTransferencia;

    QString cuitTexto() const { return cuit ? cuit() : QString(); }
    qint64 codigoNaturaleza() const { return naturaleza ? naturaleza() : 0; }
    QChar letraMotivo() const { return motivo ? motivo() : QChar(); }
    QStringList fechasAlta() const { return altas ? altas() : QStringList(); }
    QStringList fechasBaja() const { return bajas ? bajas() : QStringList(); }
    bool conTransferencia() const { return transferencia && transferencia(); }
    int opcionCese() const { return cese ? cese() : -1; }
    void irAActividades() const { if (mostrarActividades) mostrarActividades(); }
    void irATransferencia() const { if (enfocarTransferencia) enfocarTransferencia(); }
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
