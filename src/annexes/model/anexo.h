#pragma once
// The annex window's part of a register entry: the free-text observations and the counterpart of a
// transfer, merger or split, as the window holds them. The window fills itself from this record and
// reads itself into it; the register keeps it in its document, builds the annex texts of the form
// from it (register/lines.h) and checks it (annexes/chequeos.h). The boxes keep the texts they
// hold: the annex page carries them as they stand.

#include <QString>

#include <array>

namespace padron {

// The counterpart of a transfer (tab 0) or a merger (tab 1).
struct ContraparteAnexo {
    QString nombre;
    QString cuit;              // the box's digits
    QString numInsc;
    QString fechaPosesion;     // the box's digits "ddmmyyyy"
    QString calle;
    QString numero;            // the house number box's digits
    QString piso;
    QString oficina;
    QString codZona;           // the area code as the box shows it, "(   11)"
    QString telefono;          // the telephone as the box shows it ("" when the box is empty)
    QString cdp;
    QString localidad;
    QString provincia;         // the province shown in the list
};

// The captions of one counterpart tab that the texts use as titles.
struct TitulosContraparte {
    QString nombre, cuit, fecha, calle, numero, piso, oficina, telefono, cdp, localidad;
};

struct Anexo {
    QString observaciones;     // the free text, lines ended by CR LF
    bool asistente = false;    // the wizard is on
    int tab = 0;               // its current tab: 0 transfer, 1 merger, 2 split
    std::array<ContraparteAnexo, 2> contraparte;
    std::array<TitulosContraparte, 2> titulos;
    // The split boxes as typed: company r has its name in 3r, inscription number in 3r + 1 and the
    // digits of its CUIT in 3r + 2.
    std::array<QString, 9> escision;
    // The split frame's captions lblEE(0) name, (1) inscription number, (2) CUIT.
    std::array<QString, 3> titulosEscision;
};

}  // namespace padron
