#pragma once
// The monthly windows' inner steps and state their tests use (see internals.h).

#include "internals.h"

#include "monthly/frmConsulta34.h"
#include "monthly/frmDeclaraciones.h"

namespace testsupport {

template <>
struct Internals<frmDeclaraciones> {
    frmDeclaraciones& w;

    // State the tests set up or read.
    qint16& VarTipoDeclaracion = w.VarTipoDeclaracion;
    qint32& VarNumRep = w.VarNumRep;
    bool& VarVeska = w.VarVeska;
    QString& periodoRecordado = w.periodoRecordado;

    // Header and loading.
    void Cargar_Jurisdicciones() { w.Cargar_Jurisdicciones(); }
    monthly::Cabecera cabecera() const { return w.cabecera(); }
    monthly::ClaveDeclaracion clave() const { return w.clave(); }
    bool Valida_Periodo() { return w.Valida_Periodo(); }
    bool Valida_Rectifica() { return w.Valida_Rectifica(); }
    bool Valida_Cabecera() { return w.Valida_Cabecera(); }
    int Cargar_DatosCont() { return w.Cargar_DatosCont(); }
    int Contar_Rectificativas() { return w.Contar_Rectificativas(); }
    // The Consultas button's handler, also while the button is disabled.
    void cmdConsulta_Click() { w.cmdConsulta_Click(); }

    // The body.
    void Habilitar_Declaracion() { w.Habilitar_Declaracion(); }
    void Preparar_Formulario() { w.Preparar_Formulario(); }
    void Ini_Grillas() { w.Ini_Grillas(); }
    void Determinar_Tipo() { w.Determinar_Tipo(); }
    bool Cargar_Actividades() { return w.Cargar_Actividades(); }
    void Agregar_Fila(const QString& articulo, const QString& codigo, const QString& descripcion)
    {
        w.Agregar_Fila(articulo, codigo, descripcion);
    }
    // The stored rows of the declaration on screen into the grid.
    void Cargar_ActDec()
    {
        monthly::Declaracion d = w.Declaracion_EnPantalla();
        if (w.Cargar_ActDec(d)) w.Mostrar_Actividades(d.actividades);
    }
    void Calcular_Totales() { w.Calcular_Totales(); }
    bool Calcular_Creditos() { return w.Calcular_Creditos(); }
    void Cargar_SaldoFavor() { w.Cargar_SaldoFavor(); }

    // The closing checks and the closing.
    bool Valida_Cierre() { return w.Valida_Cierre(); }
    bool Valida_Coeficiente() { return w.Valida_Coeficiente(); }
    bool Valida_Actividades() { return w.Valida_Actividades(); }
    bool Valida_Importes() { return w.Valida_Importes(); }
    qint64 Guardar_Cierre() { return w.Guardar_Cierre(); }

    // Storage.
    monthly::Declaracion Declaracion_EnPantalla() const { return w.Declaracion_EnPantalla(); }
    monthly::Declaracion Guardar_Dec() { return w.Guardar_Dec(); }
    bool Guardar_Info() { return w.Guardar_Info(); }
    void Eliminar_Declaracion() { w.Eliminar_Declaracion(); }
};

template <>
struct Internals<frmConsulta34> {
    frmConsulta34& w;

    // The kind of the shown declaration, which the reset forgets.
    qint16& VarTipoDeclaracion = w.VarTipoDeclaracion;
};

}  // namespace testsupport
