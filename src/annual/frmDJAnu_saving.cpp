// Saving the declaration on screen, open or closed (with its CM05 staged in the same
// transaction and offered for printing), the numbering of the header and the deletion of a
// stored declaration.

#include "annual/frmDJAnu.h"

#include "annual/model/declaracion.h"
#include "annual/model/guardado.h"
#include "core/busy.h"
#include "core/session.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "printing/mancha.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <exception>
#include <optional>

using namespace annual;

// ---- Saving -------------------------------------------------------------------------------------

void frmDJAnu::cmdAgregar_Click()
{
    const bool cierre = optCierre[1]->isChecked();
    if (cierre) {
        if (!Valida_CierreAnual()) return;
        if (ui::msgBox(QStringLiteral("¿Desea Cerrar la Declaración Jurada?. No podrá modificarla posteriormente !"),
                       ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes)
            return;
    }
    // The document and its grid tables made once: the CM05 takes the tables, the stored rows the
    // document's values.
    const Declaracion d = Declaracion_EnPantalla();
    const TablaTexto actividades = Tabla_Actividades(d), jurisdicciones = Tabla_Jurisdicciones(d);
    // Each amount too long for its text is warned of as the tables are made.
    core::avisarDesborde(actividades.desbordes() + jurisdicciones.desbordes());
    try {
        std::optional<db::Transaction> t(std::in_place, Base());
        Mostrar_Espera();
        if (cierre) {
            cmdObs->setEnabled(false);
            cmdAgregar->setEnabled(false);
            Guardar_ReporteCM05(d, actividades, jurisdicciones);
            if (NumRepDeclaracion < 0) {
                // No form could be staged (its message was shown): nothing is stored and the
                // declaration stays open on screen.
                t.reset();
                Quitar_Espera();
                cmdObs->setEnabled(true);
                cmdAgregar->setEnabled(true);
                return;
            }
        }
        // An open declaration has no form of its own: it stores 0, whatever form this window staged last.
        annual::Guardar_ActividadesDJ(Base(), d.clave, d.actividades);
        annual::Guardar_Encabezado(Base(), d.clave, Encabezado_Guardar(d, cierre, cierre ? NumRepDeclaracion : 0));
        annual::Guardar_JurisdiccionesDJ(Base(), d.clave, d.jurisdicciones);
        t->commit();
    } catch (const std::exception&) {
        cmdCerrar->setEnabled(true);
        Quitar_Espera();
        ui::msgBox(QStringLiteral("Error al insertar"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return;
    }

    if (cierre) {
        for (QWidget* b : std::initializer_list<QWidget*>{cmdObs, cmdAgregar, cmdCancelar, cmdCerrar}) b->setEnabled(false);
        Quitar_Espera();
        const int copias = Cant_Copias(5, EsVeska);
        const int r = ui::msgBox(QStringLiteral("La información ha sido guardada. \nSe ha generado un nuevo Formulario. "
                                                "¿Desea imprimirlo?\nSon ") +
                                     QString::number(copias) + QStringLiteral(" copias."),
                                 ui::Buttons::YesNo, ui::Icon::Question);
        if (r == ui::Yes && NumRepDeclaracion >= 0) {
            if (!printing::printRoad()(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QString::number(NumRepDeclaracion), false,
                          copias, false))
                aviso(QStringLiteral("No se imprimió el Formulario"));
        }
    } else {
        Quitar_Espera();
        ui::msgBox(QStringLiteral("Esta Declaración Jurada podrá ser modificada posteriormente.\n"
                                  "La información ha sido guardada."),
                   ui::Buttons::Ok, ui::Icon::Information);
    }

    Mostrar_Espera();
    Limpiar_Declaracion();
    Armar_Grillas();
    Habilitar_Encabezado(true);
    Habilitar_Cuerpo(false);
    Preparar_Rubro5();
    Quitar_Espera();
    ui::setFocusIfUsable(cmbCont);
}

// ---- Numbering and deletion -----------------------------------------------------------------------

void frmDJAnu::Asignar_Rectificativa()
{
    if (cmbCont->listIndex() < 0 || txtAno->rawText().trimmed().isEmpty()) return;
    // Only the header is numbered: a header box that loses the focus because body mode disabled
    // it leaves the mode of the declaration in hand alone.
    if (!cmbCont->isEnabled()) return;
    QList<NumeroDJ> filas;
    try {
        filas = Leer_Numeros(Base(), mskCuit->rawText().trimmed().toLongLong(), anio());
    } catch (const db::Exception&) {
        Mostrar_Error();
        return;
    }
    const Propuesta p = Asignar_Numero(filas, txtRectificativa->rawText().trimmed());
    if (!p.aviso.isEmpty()) aviso(p.aviso);
    txtRectificativa->setText(p.numero);
    if (p.deshabilitar) txtRectificativa->setEnabled(false);
    switch (p.modo) {
    case Modo::Ingresar: Boton_Ingresar(cmdCargar); break;
    case Modo::Editar: Boton_Editar(cmdCargar); break;
    case Modo::Eliminar: Boton_Eliminar(cmdCargar); break;
    }
}

bool frmDJAnu::Ultima_Rectificativa(int& ultima)
{
    try {
        ultima = annual::Ultima_Rectificativa(Base(), mskCuit->rawText().trimmed().toLongLong(), anio());
        return true;
    } catch (const db::Exception&) {
        ui::msgBox(QStringLiteral("Error. Al contar rectificativas !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return false;
    }
}

bool frmDJAnu::Eliminar_Declaracion()
{
    if (cmdCargar->text().trimmed() != QStringLiteral("&Eliminar")) return true;
    QList<NumeroDJ> filas;
    try {
        filas = Leer_Numeros(Base(), mskCuit->rawText().trimmed().toLongLong(), anio());
    } catch (const db::Exception&) {
        Mostrar_Error();
        return false;
    }
    const int n = txtRectificativa->rawText().trimmed().toInt();
    for (const NumeroDJ& fila : filas) {
        if (fila.numero.isNull() || fila.numero.toInt() != n) continue;
        if (fila.cerrada) aviso(QStringLiteral("El Nº de Original / Rectificativa ingresado corresponde a una existente"));
        if (ui::msgBox(QStringLiteral("¿Desea Eliminar esta Declaración Jurada?\n"
                                      "Se eliminará de la base de datos sin posibilidad de recuperarla !"),
                       ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes)
            return false;
        int ultima = 0;
        if (!Ultima_Rectificativa(ultima)) return false;
        if ((n == 0 && ultima > 0) || n < ultima) {
            aviso(QStringLiteral("No se puede Eliminar esta Declaración Jurada debido a que existe/n una/s "
                                 "Rectificativa/s posterior"));
            return false;
        }
        NumRepDeclaracion = fila.numRep;
        if (!Borrar_Declaracion(fila.cerrada)) return false;
        if (!fila.cerrada) Volver_AVacio();
        ui::msgBox(QStringLiteral("La Declaración Jurada ha sido eliminada"), ui::Buttons::Ok, ui::Icon::Information);
        Asignar_Rectificativa();
        if (txtAno->isEnabled()) ui::setFocusIfUsable(txtAno);
        return false;
    }
    return true;
}

bool frmDJAnu::Borrar_Declaracion(bool cerrada)
{
    try {
        db::Transaction t(Base());
        Borrar_FilasDeclaracion(Base(), Declaracion_EnPantalla().clave);
        // A closed declaration's form goes on request, whichever closing option is on screen.
        if (cerrada && NumRepDeclaracion > 0 &&
            ui::msgBox(QStringLiteral("¿Desea eliminar el Formulario CM05 correspondiente al año de esta Declaración Jurada?"),
                       ui::Buttons::YesNo, ui::Icon::Question, 1) == ui::Yes)
            Borrar_FormularioCM05(Base(), NumRepDeclaracion);
        t.commit();
        return true;
    } catch (const db::Exception&) {
        ui::msgBox(QStringLiteral("Error. Eliminar declaracion !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return false;
    }
}
