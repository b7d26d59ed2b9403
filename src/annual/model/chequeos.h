#pragma once
// The failure a rule of the annual declaration returns, and the header checks before a
// declaration opens. A failure carries what the editor shows: the box's text after a beep, its
// icon, the tab to bring to the front, the control to put the focus on, and the exemption line or
// activity row that control belongs to. The rules of the grids (actividades.h, coefficients.h)
// and the closing checks (cierre.h) return the same failure.

#include <QString>

namespace annual {

struct Falla {
    // The control to put the focus on, by the editor's control names.
    enum Control {
        Ninguno,
        Cont,             // cmbCont
        Ano,              // txtAno
        Rectificativa,    // txtRectificativa
        CoefUnico,        // txtCoefUnic
        Ley,              // txtLey(linea), enabled first
        FechaInicio,      // mskFechaIni(linea)
        FechaExpiracion,  // mskFechaExp(linea)
        OtrasActividades, // cmbActividades
        Importe,          // the amount box of `columna` (3, 4, 5) with activity `fila` made current
        NAI,              // txtNAI
        IBD,              // txtAIBD
        FecUltBalance,    // mskFecUltBalance
    };
    QString mensaje;          // the box's text; empty when the rule passed
    bool beep = true;         // the box comes after a beep
    Control control = Ninguno;
    int tab = -1;             // the tab to show (-1: the one shown)
    int linea = -1;           // the exemption line (0 to 2) of Ley, FechaInicio, FechaExpiracion
    int fila = -1;            // the activity (its place in the document, from 0) of Importe
    int columna = -1;         // the activity grid's column of Importe
    bool ok() const { return mensaje.isEmpty(); }
};

// The header as the checks read it.
struct CabeceraDJ {
    bool conContribuyente = false;  // a taxpayer is chosen
    QString anio;                   // the year box's digits, trimmed
    QString numero;                 // the number box's digits, trimmed
};

// The first of: a taxpayer chosen, a year from 1900 to 2100, a number typed.
Falla Validar_Cabecera(const CabeceraDJ& c);
// The taxpayer ceased before the declared year (the register's answer, `baja`).
Falla Validar_Baja(bool baja);
// A declaration needs the taxpayer's inscription number: the one the header shows, or the
// register's 22 (which the header does not show).
Falla Validar_Inscripcion(const QString& mostrada, const QString& registro);

}  // namespace annual
