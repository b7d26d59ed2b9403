// The print selection window's actions: preview, print with the copies question, delete, close.

#include "core/busy.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "printing/frmImpForm.h"
#include "printing/mancha.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

// Raises a flag for one scope, so no early return leaves it raised.
struct Bandera {
    // Saves the flag's earlier value and restores that value, not false, so a nested raise leaves
    // the outer one raised. Print runs and deletions use it to keep lstFecha_Click from enabling
    // the buttons.
    explicit Bandera(bool& b) : b_(b), antes_(b) { b_ = true; }
    ~Bandera() { b_ = antes_; }
    bool& b_;
    bool antes_;
};

}  // namespace

// Builds the print request from the family and the record's data, then hands it to the print road
// with the record's copies; the road's bool is the result.
bool frmImpForm::imprimirUna(const printing::FormaListada& r, bool impresos, bool imprimir)
{
    const printing::PedidoImpresion p = printing::pedidoImpresion(tipoForm_, r.datos);
    return printing::printRoad()(imprimir, p.reporte, p.tipo, r.datos.NumForm, impresos, r.copias, p.anexo);
}

// Hands over each ticked entry in list order, using the record at the same position. The three
// flags are only raised here, never lowered, so the calls for both lists add up in one tally.
void frmImpForm::imprimirLista(ui::ListBox* lista, const printing::ListaFormas& col, bool impresos,
                               bool imprimir, bool& entregado, bool& fallo, bool& algunoBien)
{
    if (lista->selCount() == 0) return;
    const int n = lista->listCount();
    for (int i = 0; i < n; ++i) {
        if (!lista->selected(i)) continue;
        entregado = true;
        if (imprimirUna(col.value(i), impresos, imprimir)) algunoBien = true;
        else fallo = true;
        // The last entry keeps its tick. In preview the question comes only while two or more
        // ticked entries remain, counting the current one: with ticks at 1, 3 and 5 of 7 it asks
        // after 1 and 3 but not after 5. Answering No stops with the current entry still ticked.
        if (i == n - 1) break;
        if (!imprimir) {
            int quedan = 0;
            for (int k = i; k < n; ++k)
                if (lista->selected(k)) ++quedan;
            if (quedan >= 2 &&
                ui::msgBox(QStringLiteral("Desea ver el siguiente ?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes)
                break;
        }
        lista->setSelected(i, false);
    }
}

std::optional<frmImpForm::FormaTomada> frmImpForm::formaTomada() const
{
    // The selection rules give the side and the position; the record comes from that side's list.
    const auto elegida = printing::formaAImprimir(eleccion());
    if (!elegida) return std::nullopt;
    return FormaTomada{(elegida->impreso ? colFormI : colFormNI).value(elegida->posicion), elegida->impreso};
}

bool frmImpForm::Imprimir_Seleccionados(bool imprimir, const std::optional<FormaTomada>& tomada)
{
    Mostrar_Espera();
    Bandera ocupado(ocupado_);
    bool entregado = false;
    bool fallo = false;
    bool algunoBien = false;
    if (tipoForm_ == 34) {
        // Mode 34 goes through the printed list before the not-printed one.
        imprimirLista(lstFechaI, colFormI, true, imprimir, entregado, fallo, algunoBien);
        imprimirLista(lstFechaNI, colFormNI, false, imprimir, entregado, fallo, algunoBien);
    } else {
        if (!tomada) {
            Quitar_Espera();
            return false;
        }
        entregado = true;
        if (imprimirUna(tomada->forma, tomada->impreso, imprimir))
            algunoBien = true;
        else
            fallo = true;
    }
    // True only when a form was handed over and none failed. With three ticked and one failure the
    // result is false, yet the reload below still runs because two went through.
    const bool resultado = entregado && !fallo;
    // Forms that went to the printer are marked printed: the lists are read again, also when
    // another form of the run failed.
    if (imprimir && algunoBien) {
        if (resultado)
            ui::msgBox(QStringLiteral("Finalizó la impresión de el/los Formulario/s !"), ui::Buttons::Ok,
                       ui::Icon::Information);
        // Cargar_Formularios clears and reloads both sides, so every tick is lost.
        Cargar_Formularios();
    }
    Quitar_Espera();
    return resultado;
}

void frmImpForm::cmdPreliminar_Click()
{
    // Afterwards only Cerrar is enabled again; Imprimir and Eliminar wait for a new choice.
    cmdCerrar->setEnabled(false);
    cmdImprimir->setEnabled(false);
    cmdEliminar->setEnabled(false);
    if (!Imprimir_Seleccionados(false, formaTomada()))
        ui::msgBox(QStringLiteral("No se pudo mostrar el formulario"), ui::Buttons::Ok, ui::Icon::Information);
    cmdCerrar->setEnabled(true);
}

void frmImpForm::cmdImprimir_Click()
{
    // The wait is removed and pending events processed before the copies question appears.
    Quitar_Espera();
    QCoreApplication::processEvents();
    cmdCerrar->setEnabled(false);
    cmdEliminar->setEnabled(false);
    cmdPreliminar->setEnabled(false);
    // The form is read before the question: when the box closes where no window manager runs,
    // Qt may give the focus back to the window's first control, the taxpayer list, whose focus
    // empties the form lists before they would be read.
    const std::optional<FormaTomada> tomada = formaTomada();
    // The question shows the copies that copiasElegidas derives from the choice, both sides'
    // records and VarCantCopias.
    if (ui::msgBox(printing::copiesQuestion(printing::copiasElegidas(eleccion(), colFormNI, colFormI, VarCantCopias)), ui::Buttons::YesNo, ui::Icon::Question) == ui::Yes) {
        if (!Imprimir_Seleccionados(true, tomada)) {
            // A failed print leaves all three actions disabled.
            Habilitar_Botones(false);
            ui::beep();
            ui::msgBox(QStringLiteral("No se imprimió el Formulario"), ui::Buttons::Ok, ui::Icon::Information);
        }
    }
    cmbFechaNI->setListIndex(-1);
    cmbFechaI->setListIndex(-1);
    cmdCerrar->setEnabled(true);
}

void frmImpForm::cmdEliminar_Click()
{
    // One form per click, the one formaAEliminar picks from the choice.
    const auto elegida = printing::formaAEliminar(eleccion());
    if (!elegida) return;
    const bool impresos = elegida->impreso;
    const int posicion = elegida->posicion;
    const QString pregunta = impresos ? QStringLiteral("¿Desea eliminar este Formulario Impreso?")
                                      : QStringLiteral("¿Desea eliminar este Formulario No Impreso?");
    if (ui::msgBox(pregunta, ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes) return;

    // The flag keeps the tick changes of removeItem and Seleccionar_Lista from enabling the
    // buttons.
    Bandera ocupado(ocupado_);
    printing::ListaFormas& col = impresos ? colFormI : colFormNI;
    const bool eliminado = Eliminar_Form(col.value(posicion).datos.NumForm);
    if (tipoForm_ == 34) {
        ui::ListBox* lista = impresos ? lstFechaI : lstFechaNI;
        // A form whose deletion failed keeps its entry: its rows are still there.
        if (eliminado && posicion < col.size()) {
            lista->removeItem(posicion);
            col.removeAt(posicion);
        }
        lstFechaI->setListIndex(-1);
        lstFechaNI->setListIndex(-1);
        // Mode 3 is the Ninguno button's mode.
        Seleccionar_Lista(lista, 3);
    } else {
        cmbFechaNI->setListIndex(-1);
        cmbFechaI->setListIndex(-1);
    }
    // Focus goes to the taxpayer list, and Limpiar_Fechas disables the actions. In modes 12 and 5
    // it also empties the drop-downs, so the next focus on one reloads it.
    cmbContribuyentes->setFocus();
    Limpiar_Fechas();
}

bool frmImpForm::Eliminar_Form(const QString& numRep)
{
    // The wait covers only the database step. The error is made current before Mostrar_Error, so
    // that reports this failure.
    Mostrar_Espera();
    const std::optional<db::Error> falla = printing::eliminarForma(Base(), tipoForm_, numRep);
    Quitar_Espera();
    if (!falla) return true;
    db::setCurrentError(*falla);
    ui::msgBox(QStringLiteral("Error. Eliminar_Form !"), ui::Buttons::Ok, ui::Icon::Critical);
    Mostrar_Error();
    return false;
}

void frmImpForm::cmdCerrar_Click()
{
    // The help file is set before close. closeEvent then raises cerrando_, and Form_Deactivate no
    // longer replaces the file.
    help::setHelpFile(QStringLiteral("RV42_ACT2014.HLP"));
    close();
}
