#pragma once
// The register's windows' inner steps and state their tests use (see internals.h): each one a step
// a person reaches only through a long chain of other steps, windows or states, or state the
// window keeps to itself.

#include "internals.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "register/frmPadron.h"

#include "core/session.h"
#include "platform/ui/MaskedEdit.h"
#include "register/model/persistence.h"

#include <functional>

namespace testsupport {

template <>
struct Internals<frmPadron> {
    frmPadron& w;

    // The document on screen: the taxpayer as loaded or a new one, its activities and
    // jurisdictions the grids' rows as their editors leave them. A test sets its rows and draws
    // them with Mostrar_Actividades and Mostrar_Jurisdicciones, as the loading does.
    padron::Legajo& documento = w.legajo_;
    void Mostrar_Actividades() { w.Mostrar_Actividades(); }
    void Mostrar_Jurisdicciones() { w.Mostrar_Jurisdicciones(); }
    // What the window keeps besides, to be read: the taxpayer list by position and by CUIT, the
    // chosen taxpayer's Veska mark, the seat before the edit, the postal-code change marks, the form
    // staged last, the total-cessation date spread last, and whether the jurisdictions' loading
    // let the edit go on.
    const ColDatos& colDatos = w.colDatos;
    const ColCuit& colCuit = w.colCuit;
    const bool& veska = w.veska;
    const int& provinciaAnterior = w.provinciaAnterior;
    const std::array<bool, 2>& CambioCdp = w.CambioCdp;
    const qint64& VarNumRep = w.VarNumRep;
    const QDate& fechaCese = w.fechaCese_;
    const bool& continuar = w.continuar;

    // The document with the boxes read into it, and the chain of checks over it alone (without the
    // save's questions).
    const padron::Legajo& Legajo_EnPantalla() { return w.Legajo_EnPantalla(); }
    bool Validacion() { return w.Validacion(); }
    // One check of the chain over the document on screen, its failure shown as the save shows it.
    bool Validar(const std::function<padron::Falla(const padron::Legajo&)>& chequeo)
    {
        const padron::Falla f = chequeo(w.Legajo_EnPantalla());
        w.Mostrar_Falla(f);
        return f.ok();
    }
    // The save of the document on screen alone, and the staging and print offer alone.
    bool Guardar_Datos() { return w.Guardar_Datos(w.Legajo_EnPantalla()); }
    bool Guardar_ReportePadron() { return w.Guardar_ReportePadron(w.Legajo_EnPantalla()); }
    void Imprimir_Padron() { w.Imprimir_Padron(w.Legajo_EnPantalla()); }
    bool Eliminar_Contrib() { return w.Eliminar_Contrib(); }
    // The steps of loading a stored taxpayer alone, and the grids made again.
    bool Cargar_Contrib() { return w.Cargar_Contrib(); }
    void Cargar_Datos() { w.Cargar_Datos(); }
    // The stored rows of the CUIT typed read into the loaded document, and one part of it shown
    // alone as the loading shows it: the address row, the activities.
    void Cargar_Domicilio()
    {
        padron::Lectura lectura;
        w.legajo_.domicilios = leer(lectura).domicilios;
        w.Cargar_Domicilio(lectura.conDomicilio);
    }
    void Cargar_Actividad()
    {
        padron::Lectura lectura;
        w.Cargar_Actividad(leer(lectura).actividades);
    }
    void Ini_Grillas() { w.Ini_Grillas(); }
    // An activity put into the grid as the loader puts a stored one (no article 8 question), and
    // the letter list filled again.
    void Agregar_Actividad(const QString& descripcion, const QString& codigo, const QString& articulo,
                           const QDate& alta)
    {
        padron::ActividadLegajo a = padron::Actividad_DeCeldas(articulo, codigo, descripcion, QString(), QString(), QString());
        a.alta = alta;
        w.Agregar_Actividad(a);
    }
    void Cargar_ComboTabulacion() { w.Cargar_ComboTabulacion(); }
    // The activity search shown in place of the activity pickers, or hidden, outside edit mode.
    void Mostrar_Busqueda(bool mostrar) { w.Mostrar_Busqueda(mostrar); }
    // Handlers alone, as the tests reach them outside edit mode or without the focus moving
    // first: the add button while another tab is shown, the representatives and annex buttons,
    // the seat province taking the focus, the postal code and the locality of address `i` left.
    void cmdAAgregar_Click() { w.cmdAAgregar_Click(); }
    void cmdCRep_Click() { w.cmdCRep_Click(); }
    void cmdAnexo_Click() { w.cmdAnexo_Click(); }
    void cmbCProv_GotFocus(int i) { w.cmbCProv_GotFocus(i); }
    void mskCCdp_LostFocus(int i) { w.mskCCdp_LostFocus(i); }
    void mskCLocalidad_LostFocus(int i) { w.mskCLocalidad_LostFocus(i); }
    // The rubros of the chosen motive enabled again.
    void Activa_Frames() { w.Activa_Frames(); }
    void Inicializar_Padron() { w.Inicializar_Padron(); }
    // Every rubro made unusable, as the reset leaves the window before a motive enables some.
    void Desactivar_Todo() { w.Desactivar_Todo(); }
    // The help contexts of a motive, also of none (-1) and of one past the list.
    void Asignar_Ayuda(int motivo) { w.Asignar_Ayuda(motivo); }
    // The postal-code look-up of address `index`, as leaving its box runs it.
    void Buscar_Cdp(const QString& cp, int index) { w.Buscar_Cdp(cp, index, w.mskCLocalidad[index], w.cmbCProv[index]); }

private:
    // The stored taxpayer of the CUIT typed, read whole as the loading reads it.
    padron::Legajo leer(padron::Lectura& lectura)
    {
        padron::Legajo l;
        l.cuit = padron::valorNumerico(w.mskCuit->rawText());
        padron::Completar_Legajo(Base(), l, w.jurisdicciones_, lectura);
        return l;
    }
};

template <>
struct Internals<frmRepresentantes> {
    frmRepresentantes& w;

    // The checks "    &Aceptar" runs, without hiding the window when they pass.
    bool Validacion() { return w.Validacion(); }
    // The containers of the shown tab enabled again.
    void SSTab2_Click() { w.SSTab2_Click(); }
};

template <>
struct Internals<frmAnexoPadron> {
    frmAnexoPadron& w;

    // The observations' limit, and the postal-code change marks.
    const int& maxObs = w.maxObs_;
    const std::array<bool, 2>& CambioCdp = w.CambioCdp;
    // The wizard's tabs made usable or not, as the register's motive handling does.
    void DA_Asistente(bool valor) { w.DA_Asistente(valor); }
    // Only the shown tab available (true), or none; the frames of the shown tab enabled again; the
    // counterparts and the split boxes emptied.
    void DA_Solapas(bool valor) { w.DA_Solapas(valor); }
    void SSTab1_Click() { w.SSTab1_Click(); }
    void Ini_SStab() { w.Ini_SStab(); }
    // The postal-code look-up of counterpart `k`, as leaving its box runs it.
    void Buscar_Cdp(const QString& cp, int k) { w.Buscar_Cdp(cp, k); }
};

}  // namespace testsupport
