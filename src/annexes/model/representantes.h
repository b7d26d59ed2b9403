#pragma once
// Rubros 9 to 12 of a taxpayer as the representatives window holds them: the responsibles of an
// entity, the individual owner, the members of a temporary union of companies and the undivided
// estate. The window fills itself from this record and reads itself into it; the register keeps it
// in its document, writes it (register/persistence_representatives.h), stages its lines
// (register/lines.h) and checks it (annexes/chequeos.h). The boxes keep the texts they hold: the
// CM01/CM02 carries them as they stand.

#include <QString>

#include <array>

namespace padron {

// A responsible of rubro 9, column k of the window.
struct Responsable {
    bool incluido = false;     // its toggle is ticked (column 0 always is)
    QString nombre;
    QString domicilio;
    int tipoDoc = 1;           // document type code 1..6 (the list position + 1); 0 none chosen
    QString documento;         // the box's text: digits, or grouped by thousands as loaded
    QString cargo;
    QString caracter;
    bool documentoDesborda = false;  // loaded: the stored number was too long for its text ("0")
};

// A member company of rubro 11, column k.
struct IntegranteUte {
    bool incluido = false;     // its toggle is ticked (the managing company, column 0, always is)
    QString nombre;
    QString domicilio;
    QString numInsc;           // gross-income inscription number
    QString cuit;              // the CUIT box's digits ("" empty)
};

// The individual owner of rubro 10.
struct Unipersonal {
    QString nombre;
    QString domicilio;
    int tipoDoc = 1;           // document type code 1..6
    QString documento;         // the box's text
    QString fechaNac;          // the birth date box's digits "ddmmyyyy" ("" not typed)
    QString nacionalidad;
    int estadoCivil = 1;       // civil status code 1..6
    int sexo = 1;              // 1 "Masculino", 2 "Femenino"
    QString nomPadre;
    QString nomMadre;
    bool documentoDesborda = false;  // loaded: the stored number was too long for its text ("0")
};

// The undivided estate of rubro 12.
struct Sucesion {
    QString lugar;             // place and date of death of the owner
    QString ultimoDomicilio;
    QString autos;             // title of the court case
    QString juzgado;
};

// Rubros 9 to 12 as the window holds them.
struct Representantes {
    std::array<Responsable, 3> responsables;
    std::array<IntegranteUte, 3> ute;
    Unipersonal titular;
    Sucesion sucesion;
    bool rubro10 = false;      // the frames of rubros 10 and 12 are enabled (legal form 110)
    bool rubro12 = false;
};

}  // namespace padron
