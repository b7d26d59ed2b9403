// The save flow of every motive but G (validate, ask, save in one transaction), the staging of
// the communicated CM01/CM02 and the offer to print it, then the reset to header mode.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "base/numbers.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "printing/mancha.h"
#include "register/model/persistence.h"
#include "register/model/staging.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <exception>

bool frmPadron::Guardar_ReportePadron(const padron::Legajo& l)
{
    try {
        VarNumRep = padron::Guardar_ReportePadron(Base(), l);
        return true;
    } catch (const db::Exception&) {
        // Rolled back; the engine's error is the current one.
    } catch (const std::exception& e) {
        db::setCurrentError(db::Error{db::err::Other, QString::fromLocal8Bit(e.what())});
    }
    Mostrar_Error();
    return false;
}

void frmPadron::Imprimir_Padron(const padron::Legajo& l)
{
    const QString tipo = padron::familiaFormulario(l.motivo);
    const int copias = Cant_Copias(12, veska);
    // The count is written with the blank of its sign, as in "Son  3 copias.".
    const QString texto = QStringLiteral("La información ha sido guardada. ") + QLatin1Char('\n') +
                          QStringLiteral("Se ha generado un nuevo Formulario. ¿Desea imprimirlo?") + QLatin1Char('\n') +
                          QStringLiteral("Son  ") + QString::number(copias) + QStringLiteral(" copias.");
    if (ui::msgBox(texto, ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes) return;
    // The annex page goes too when there is a free text or a transfer, merger or split.
    const bool anexo = !l.anexo.observaciones.trimmed().isEmpty() || l.anexo.asistente;
    if (!printing::printRoad()(true, QStringLiteral("CM012.rpt"), tipo, QString::number(VarNumRep), false,
                               Cant_Copias(12, veska), anexo)) {
        ui::beep();
        ui::msgBox(QStringLiteral("No se imprimió el Formulario."), ui::Buttons::Ok, ui::Icon::Information);
    }
}

void frmPadron::cmdAgregar_Guardar()
{
    if (!Validacion()) return;
    const int m = motivo();
    if (padron::valorNumerico(mskNuevaCuit->rawText()) != 0) {
        SSTab1->setTab(0);
        if (ui::msgBox(QStringLiteral("¿Está seguro que desea cambiar el Nº de CUIT del Contribuyente?"),
                       ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes) {
            mskNuevaCuit->clear();
            ui::setFocusIfUsable(mskNuevaCuit);
            return;
        }
        const int natJur = cmbNatJur->listIndex();
        // The owner of a one-person company carries the document number inside the CUIT.
        if (natJur >= 0 && cmbNatJur->itemData(natJur) == 110) {
            padron::Representantes r = Representantes()->Datos();
            r.titular.documento = Formato_Numero(mskNuevaCuit->rawText().mid(2, 8), 0);
            Representantes()->Mostrar_Datos(r);
        }
    }
    if (m != MotivoH && ui::msgBox(QStringLiteral("Los datos se han validado correctamente. ¿Desea Guardarlos?"),
                                   ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes)
        return;
    // A failure has rolled back and shown its messages; edit mode stays.
    const padron::Legajo& l = Legajo_EnPantalla();
    if (!Guardar_Datos(l)) return;
    if (m <= MotivoF) {
        const bool staged = Guardar_ReportePadron(l);
        for (QWidget* c : std::initializer_list<QWidget*>{cmdAgregar, cmdCerrar, cmdCancelar, cmdAnexo, chkVeska})
            c->setEnabled(false);
        // A failed staging offers nothing: VarNumRep would name an earlier form.
        if (staged) Imprimir_Padron(l);
    }
    Inicializar_Padron();
    Desactivar_Todo();
    Habilitar_Edicion(false);
    cmdCerrar->setEnabled(true);
}
