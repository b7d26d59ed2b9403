#pragma once
// The failure a check of the register returns: its own checks (register/chequeos.h) and those of
// its two annex windows (annexes/chequeos.h). A failure carries what the windows show: the box's
// text after a beep (information icon), the window the user mends it in and that window's tab,
// the control to put the focus on, the grid row to make current, and the few changes a check makes
// to what was typed (a refused date emptied, a member toggle ticked). The checks return it; the
// windows present it (frmPadron, frmRepresentantes and frmAnexoPadron, each its Mostrar_Falla).

#include <QString>

namespace padron {

struct Falla {
    // The window the failure is mended in: it is shown (the annex windows are brought to the
    // front) and brought to `tab` before the box, unless the flags below say otherwise.
    enum Ventana { Registro, Representantes, Anexo };

    // The control to put the focus on (only when it is usable), by the windows' control names; an
    // array's element is `indice`.
    enum Control {
        Ninguno,
        // The register (frmPadron).
        NuevaCuit,         // mskNuevaCuit
        NumInsc,           // mskNumInsc
        RazonSocial,       // mskCRSoc
        Calle,             // mskCCalle(indice)
        Cdp,               // mskCCdp(indice)
        Localidad,         // mskCLocalidad(indice)
        Provincia,         // cmbCProv(indice)
        NatJur,            // cmbNatJur
        IgjNumero,         // mskC6NumInsc
        IgjFecha,          // mskC6FecIns
        Duracion,          // mskC6Anio
        Cierre,            // mskC6FecCierre
        JurDomicilio,      // mskJDomicilio
        JurFecha,          // mskJFecIni
        JurDomicilioOFecha,  // mskJDomicilio when it is enabled, else mskJFecIni
        GrillaJurisdicciones,  // grdRubro8
        JurLocal,          // cmbJJur
        IngBrutosLocal,    // mskJIngBrutos
        FechaLocal,        // mskJFecLocal
        Transferencia,     // chkTrans
        // The representatives window (frmRepresentantes).
        RespNombre,        // mskRNombre(indice)
        RespDomicilio,     // mskRDomicilio(indice)
        RespDocumento,     // mskRNdoc(indice)
        RespCargo,         // mskRCargo(indice)
        RespCaracter,      // mskRCaracter(indice)
        TitNombre,         // mskUNombre
        TitDomicilio,      // mskUDomi
        TitDocumento,      // mskUNdoc
        TitNacimiento,     // mskUFechaNac
        TitNacionalidad,   // mskUNacionalidad
        TitPadre,          // mskUNomPadre
        TitMadre,          // mskUNomMadre
        SucLugar,          // mskULugar
        SucDomicilio,      // mskUUltDomi
        SucAutos,          // mskUAutos
        SucJuzgado,        // mskUJuzgado
        UteNombre,         // mskUteNombre(indice)
        UteDomicilio,      // mskUteDomicilio(indice)
        UteInscripcion,    // mskUteNumInsc(indice)
        UteCuit,           // mskUteCuit(indice)
        // The annex window (frmAnexoPadron): the counterpart of tab `indice`, and the split boxes.
        ContraNombre,      // mskCRSoc(indice)
        ContraCuit,        // mskCuit(indice)
        ContraInscripcion, // mskNumInsc(indice)
        ContraFecha,       // mskFTP(indice)
        ContraCalle,       // mskCCalle(indice)
        ContraCdp,         // mskCCdp(indice)
        ContraLocalidad,   // mskCLocalidad(indice)
        ContraProvincia,   // cmbCProv(indice)
        Escision,          // mskEE(indice)
    };

    // The register's grid whose row `fila` becomes current.
    enum Grilla { SinGrilla, Actividades, Jurisdicciones };

    bool falla = false;
    QString mensaje;             // the box's text; empty: the failure shows no box
    bool beep = true;            // the box (or the failure, when it has none) comes after a beep
    Ventana ventana = Registro;
    int tab = -1;                // the tab of `ventana` to show (-1: the one shown)
    bool tabTrasMensaje = false;     // the tab is shown after the box, not before
    bool ventanaTrasMensaje = false; // an annex window is shown after the box (its tab before)
    Control control = Ninguno;
    int indice = 0;
    Grilla grilla = SinGrilla;
    int fila = -1;
    int columnaVaciada = -1;     // the cell of `fila` (activity grid) emptied before anything is shown
    bool vaciarControl = false;  // the control's text cleared after the focus moved (when it is enabled)
    bool marcarMiembro = false;  // the member toggle `indice` of the control's rubro ticked after the box
    bool ok() const { return !falla; }
};

// A failure with its box and the control to mend.
inline Falla fallaEn(Falla::Ventana ventana, int tab, const QString& mensaje, Falla::Control control = Falla::Ninguno,
                     int indice = 0)
{
    Falla f;
    f.falla = true;
    f.mensaje = mensaje;
    f.ventana = ventana;
    f.tab = tab;
    f.control = control;
    f.indice = indice;
    return f;
}

}  // namespace padron
