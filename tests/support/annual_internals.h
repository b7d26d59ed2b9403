#pragma once
// The annual editor's inner steps and state its tests use (see internals.h): each one a step a
// person reaches only through a long chain of other windows and states.

#include "internals.h"

#include "annual/model/declaracion.h"
#include "annual/frmDJAnu.h"

namespace testsupport {

template <>
struct Internals<frmDJAnu> {
    frmDJAnu& w;

    // The declaration on screen: its grids' rows, the other activities and the observation, as the
    // window keeps them; and the one it reads from its boxes.
    annual::Declaracion& documento = w.dj_;
    annual::Declaracion Declaracion_EnPantalla() const { return w.Declaracion_EnPantalla(); }
    // The current rows of the two grids as the window follows them.
    const int& FilaActividad = w.FilaActividad;
    const int& FilaJur = w.FilaJur;
    // The form staged last, or the stored one to delete.
    qint64& NumRepDeclaracion = w.NumRepDeclaracion;
    // The jurisdiction grid's tooltip: an expense or income changed, the row it was built for.
    bool& CambioDato = w.CambioDato;
    int& RowCorriente = w.RowCorriente;

    // The window becoming the main window's active child (the fixture opens it without one).
    void Form_Activate() { w.Form_Activate(); }
    // The header checks alone, without the load that follows them.
    bool Valida_Carga() { return w.Valida_Carga(); }
    // The steps of the load alone: the exemption lists, a stored open declaration, the register's
    // activities; and both grids made again.
    void Cargar_JurExenciones() { w.Cargar_JurExenciones(); }
    bool Cargar_Declaracion() { return w.Cargar_Declaracion(); }
    bool Cargar_ActividadesPadron() { return w.Cargar_ActividadesPadron(); }
    void Armar_Grillas() { w.Armar_Grillas(); }
    // The list of other activities left on by a declaration shown before.
    void Habilitar_OtrasActividades(bool h) { w.Habilitar_OtrasActividades(h); }
    // The CM05 staged inside the caller's transaction, without the closing checks and questions.
    void Guardar_ReporteCM05() { w.Guardar_ReporteCM05(); }
};

}  // namespace testsupport
