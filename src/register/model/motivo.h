#pragma once
// The register's motives and what each one writes. The motive list of the register window holds
// them in this order, so a list position is a motive (-1: none chosen).

namespace padron {

// Unscoped so that a list position (int) compares with it directly.
namespace Motivo {
enum Valor : int {
    Ninguno = -1,
    A = 0,  // inscription
    B = 1,  // re-entry
    C = 2,  // new jurisdiction
    D = 3,  // correction of start dates
    E = 4,  // changes
    F = 5,  // cessation of activities or jurisdictions
    G = 6,  // total cessation
    H = 7,  // assignment of the inscription number
    I = 8,  // deletion from the database
};
}  // namespace Motivo

// A and B inscribe a taxpayer anew: its rows are inserted.
constexpr bool esAlta(int motivo) { return motivo == Motivo::A || motivo == Motivo::B; }
// The taxpayer row is written under A, B (insert), E and H (update).
constexpr bool guardaContribuyente(int motivo)
{
    return esAlta(motivo) || motivo == Motivo::E || motivo == Motivo::H;
}
// The address row is written under A, B (insert) and E (update).
constexpr bool guardaDomicilio(int motivo) { return esAlta(motivo) || motivo == Motivo::E; }
// The activity grid is written under A, B, D, E and F.
constexpr bool guardaActividades(int motivo)
{
    return esAlta(motivo) || motivo == Motivo::D || motivo == Motivo::E || motivo == Motivo::F;
}
// The jurisdiction grid is written under A to F; G closes the jurisdictions by itself.
constexpr bool guardaJurisdicciones(int motivo) { return motivo >= Motivo::A && motivo <= Motivo::F; }

}  // namespace padron
