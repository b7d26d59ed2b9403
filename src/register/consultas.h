#pragma once
// The register window's reference lists and header look-ups, without the window: the fiscal
// treatments and jurisdictions its lists show, a taxpayer's stored inscription number and the
// holder of a CUIT, and the rule that ties the motive to the inscription number.
// Every value is bound; a failing statement raises db::Exception to the caller.

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace padron {

// One row of a reference table: its code and its trimmed description.
struct Referencia {
    qint64 codigo = 0;
    QString descripcion;
};

// The fiscal treatments of CNV_Comercializacion, in the table's order (descriptions as stored).
QList<Referencia> tratamientos(db::Database& d);
// The jurisdictions of CNV_Jurisdiccion in code order, descriptions trimmed.
QList<Referencia> jurisdicciones(db::Database& d);

// The stored inscription number of `cuit`; nothing when the taxpayer has no row.
std::optional<qint64> inscripcionGuardada(db::Database& d, qint64 cuit);
// The trimmed name of the taxpayer stored under `cuit`; nothing when there is none.
std::optional<QString> titularDeCuit(db::Database& d, qint64 cuit);

// A taxpayer without a number (stored 0) may only receive one (H) or be deleted (I); one with a
// number (the placeholder 22 included) cannot receive another. When `motivo` breaks that rule:
// the notice to show and the motive to put instead.
struct AjusteMotivo {
    QString aviso;
    int motivo;
};
std::optional<AjusteMotivo> ajustePorInscripcion(int motivo, qint64 inscripcion);

}  // namespace padron
