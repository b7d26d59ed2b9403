#pragma once
// The representatives of a taxpayer without the window: the responsibles of an entity (kind 9),
// the individual owner (kind 10), the members of a temporary union (kind 11) and the undivided
// estate (kind 12), stored in CNV_Responsables. The register reads the representatives window into
// these records, calls the writers inside its save transaction and shows what the loaders give.
//
// Writers open no transaction and catch nothing: a failing statement raises db::Exception to the
// caller, which rolls the whole save back. Every value is bound.

#include "register/model/motivo.h"
#include "annexes/model/representantes.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace db {
class Database;
}

namespace padron {

// The representatives are written under A, B and E; each save replaces a kind's rows whole, so a
// change of legal form under E removes the kinds that no longer apply.
constexpr bool guardaRepresentantes(int motivo) { return esAlta(motivo) || motivo == Motivo::E; }

// Kind 9: every ticked column that is not wholly blank, unless the legal form is 110.
void guardarResponsables(db::Database& d, int motivo, qint64 cuit, qint64 naturaleza,
                         const std::array<Responsable, 3>& r);
// Kind 11: every ticked column, unless the managing company's name, address and inscription
// number are all blank (then none). The legal form plays no part.
void guardarUte(db::Database& d, int motivo, qint64 cuit, const std::array<IntegranteUte, 3>& u);
// Kind 10: one row for legal form 110, whatever the boxes hold.
void guardarUnipersonal(db::Database& d, int motivo, qint64 cuit, qint64 naturaleza, const Unipersonal& t);
// Kind 12: for legal forms 110 and 510 when the place and date of death is given; the row carries
// the taxpayer's own name.
void guardarIndivisas(db::Database& d, int motivo, qint64 cuit, qint64 naturaleza, const QString& razonSocial,
                      const Sucesion& s);

// The stored rows of each kind, texts trimmed (Null gives ""), document numbers grouped by
// thousands ("12.345.678"), the birth date as its digits "ddmmyyyy". Kinds 9 and 11 by their
// column (rows with another index are left out); kinds 10 and 12 their first row.
std::array<std::optional<Responsable>, 3> cargarResponsables(db::Database& d, qint64 cuit);
std::array<std::optional<IntegranteUte>, 3> cargarUte(db::Database& d, qint64 cuit);
std::optional<Unipersonal> cargarUnipersonal(db::Database& d, qint64 cuit);
std::optional<Sucesion> cargarIndivisas(db::Database& d, qint64 cuit);

// A document number box's text as stored: the thousands points dropped ("" stores 0).
qint64 numeroDocumento(const QString& texto);

}  // namespace padron
