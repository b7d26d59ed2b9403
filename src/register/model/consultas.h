#pragma once
// The register window's reference lists and header look-ups, without the window: the fiscal
// treatments and jurisdictions its lists show, a taxpayer's stored inscription number and the
// holder of a CUIT, and the rule that ties the motive to the inscription number.
// Every value is bound; a failing statement raises db::Exception to the caller.

#include <QDate>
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

// The legal forms whose companies carry company-register (IGJ) data, number, date and duration:
// 210, 220, 230, 240, 250, 260, 270, 280, 300, 330 and 410.
bool exigeDatosIgj(qint64 personeria);

// ---- Save-time checks ----------------------------------------------------------------------------

// A taxpayer holding an inscription number.
struct TitularInscripcion {
    qint64 cuit = 0;
    qint64 inscripcion = 0;
    QString razonSocial;  // trimmed
};
// The taxpayers other than `cuit` that hold `inscripcion`, by name.
QList<TitularInscripcion> titularesDeInscripcion(db::Database& d, qint64 inscripcion, qint64 cuit);

// A stored monthly declaration that uses an activity or a jurisdiction.
struct Declarada {
    qint64 periodo = 0;       // yyyymm
    qint64 rectificativa = 0;
    qint64 jurisdiccion = 0;
};
// The first stored declaration (by period and rectification) that declares the activity.
std::optional<Declarada> declaracionDeActividad(db::Database& d, qint64 cuit, qint64 actividad, qint64 articulo,
                                                 qint64 tratamiento);
// The first stored declaration (by period and rectification) of the jurisdiction.
std::optional<Declarada> declaracionDeJurisdiccion(db::Database& d, qint64 cuit, qint64 jurisdiccion);
// The ceased activities of the taxpayer (CNV_ContActBajas) that ended in the month `anio`/`mes`
// or later.
int actividadesCesadasDesde(db::Database& d, qint64 cuit, int anio, int mes);

}  // namespace padron
