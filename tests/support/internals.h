#pragma once
// The tests' one way to a window's inner steps and state, for the few checks a person cannot reach
// through the window's controls (tests/support/controls.h) or the document's functions. A window
// that has such steps names Internals its friend; each window's specialisation lists exactly what
// its tests use, and nothing else reaches past the window's public face.
//
//   internals(*w).VarTipoDeclaracion = 3;
//   EXPECT_TRUE(internals(*w).Valida_Periodo());

namespace testsupport {

template <class Ventana>
struct Internals;

template <class Ventana>
Internals<Ventana> internals(Ventana& ventana)
{
    return Internals<Ventana>{ventana};
}

}  // namespace testsupport
