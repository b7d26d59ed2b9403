#pragma once
// The checks a declaration passes before it is closed, in their fixed order, over the texts the
// window shows. The first failure is reported with its message, the tab that holds the fault and
// the control to mend; amounts and coefficients are compared exactly (Decimal), with no rounding.

#include <QString>

#include <array>

namespace annual {

class Celdas;

struct LineaCierre {
    QString ley;          // law box text, untrimmed (a text of blanks is not empty)
    int indice = -1;      // list position of the jurisdiction list (-1 none, 0 "000 - Ninguna")
    QString inicio;       // raw digits of the start date box ("" when nothing typed)
    QString expiracion;   // raw digits of the expiry date box
};

struct DatosCierre {
    const Celdas* jurisdicciones = nullptr;
    const Celdas* actividades = nullptr;
    std::array<LineaCierre, 3> lineas;
    int otrasActividades = 0;    // entries of the list of other activities
    QString totalR3;             // txtTotalR3
    QString montoIva;            // txtMontoIva
    QString montoDeduc;          // txtMontoDeduc
    QString fecUltBalance;       // the balance date box's formatted text ("  /  /    " empty)
    int anio = 0;                // declared year
};

struct FallaCierre {
    enum Control {
        Ninguno,
        CoefUnico,       // txtCoefUnic
        Ley,             // txtLey(linea), enabled first
        FechaInicio,     // mskFechaIni(linea)
        FechaExpiracion, // mskFechaExp(linea)
        OtrasActividades,// cmbActividades
        Importe,         // the amount box of `columna` (3, 4, 5) on activity row `fila`
        NAI,             // txtNAI
        IBD,             // txtAIBD
        FecUltBalance,   // mskFecUltBalance
    };
    Control control = Ninguno;
    int tab = 0;
    int linea = -1;
    int fila = -1;
    int columna = -1;
    QString mensaje;
    bool ok() const { return control == Ninguno; }
};

// The first check the declaration fails (control Ninguno when it passes them all).
FallaCierre Validar_Cierre(const DatosCierre& d);

// The message of the gross income check: six lines joined by line feeds.
QString Mensaje_IngresosBrutos();

}  // namespace annual
