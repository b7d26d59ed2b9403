// Saving and deleting the declaration on screen: the record read from the boxes and the grid, and
// the two transactions with their failure messages.

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/text.h"
#include "core/validators.h"
#include "monthly/pantalla.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ValueLabel.h"

#include <QCheckBox>
#include <QPushButton>

QString frmDeclaraciones::Codigo_AnticipoAnio() const
{
    // The "##/####" box always reads seven characters: the key needs no completion.
    const QString t = mskAAnio->rawText();
    return t.right(4) + t.left(2);
}

monthly::ClaveDeclaracion frmDeclaraciones::clave() const
{
    monthly::ClaveDeclaracion c;
    c.cuit = mskCuit->rawText().toLongLong();
    c.anticipoAnio = Codigo_AnticipoAnio().toInt();
    c.jurisdiccion = jurisdiccion();
    c.tipo = VarTipoDeclaracion;
    c.rectifica = mskACod->rawText().trimmed().toInt();
    return c;
}

monthly::Declaracion frmDeclaraciones::Guardar_Dec()
{
    monthly::Declaracion d;
    d.clave = clave();
    for (int r = 1; r < grdRubro1->rows(); ++r)
        d.actividades.append({grdRubro1->textMatrix(r, 0), grdRubro1->textMatrix(r, 1), grdRubro1->textMatrix(r, 3),
                              grdRubro1->textMatrix(r, 4), grdRubro1->textMatrix(r, 5)});

    // Nothing to pay, or a balance in the taxpayer's favour: nothing is deposited at the bank.
    const Decimal monto = Valor_Numero(lblMontoPagar->text());
    const Decimal favor = Valor_Numero(lblTotFavCont->text());
    if (!chkPaga->isChecked() && (monto <= Decimal() || favor > Decimal())) {
        chkPaga->setChecked(true);
        chkPaga->setEnabled(false);
    } else {
        chkPaga->setEnabled(true);
    }

    d.nroComp = contribuyente().Insc.toLongLong();
    d.cerrada = optCierre->isSelected(1) ? 1 : 0;
    const QString venc = mskFecVenc->rawText();
    d.vencimiento = Valida_FechaDigitos(venc) ? Fecha_DeDigitos(venc) : QDate();
    d.caracter = optCaracter->isSelected(0) ? 1 : optMotivo->isSelected(0) ? 21 : 22;
    d.pago = chkPaga->isChecked() ? 0 : 1;
    d.anticipo04 = txtAnticipo04->text();
    d.retYPers04 = txtRetYPers04->text();
    d.otros04 = txtOtros04->text();
    d.sumaEsta04 = txt4Suma[0]->text();
    d.sumaTodas04 = txt4Suma[1]->text();
    d.baseTodas04 = txt4Base->text();
    d.impTodas04 = txt4Impuesto->text();
    d.bonosPNB = txtBonosPNB->text();
    d.compensaPNB = txtCompensaPNB->text();
    d.otrosPNB = txtOtrosPNB->text();
    d.adicionalOC = txtAdicionalOC->text();
    d.saldoOC = txtSaldoOC->text();
    d.otrosOC = txtOtrosOC->text();
    d.adicionalOD = txtAdicionalOD->text();
    d.recargosOD = txtRecargosOD->text();
    d.otrosOD = txtOtrosOD->text();
    d.retenciones = txtRetenciones->text();
    d.percepciones = txtPercepciones->text();
    d.saldoFavor = txtSaldoFavor->text();
    d.creditos = txtCredAnt->text();
    d.intereses = txtIntereses->text();
    d.baseEsta04 = lbl4Base->text();
    d.impEsta04 = lbl4Impuesto->text();
    d.totIngresos = txtTotIngPais->text();
    d.coefUnificado = txtCoefUni->text();
    d.numRep = d.cerrada ? VarNumRep : 0;
    return d;
}

bool frmDeclaraciones::Guardar_Info()
{
    Mostrar_Espera();
    try {
        monthly::Guardar_Declaracion(Base(), Guardar_Dec());
    } catch (const db::Exception&) {
        Error_Info();
        return false;
    }
    Quitar_Espera();
    return true;
}

void frmDeclaraciones::Error_Info()
{
    ui::beep();
    ui::msgBox(QStringLiteral("Error. Error al guardar datos"), ui::Buttons::Ok, ui::Icon::Critical);
    Quitar_Espera();
    Mostrar_Error();
}

void frmDeclaraciones::Eliminar_Declaracion()
{
    Mostrar_Espera();
    try {
        db::Database& base = Base();
        db::Transaction t(base);
        monthly::Borrar_Declaracion(base, clave());
        if (VarNumRep > 0 &&
            ui::msgBox(QStringLiteral("Desea Eliminar el formulario correspondiente a la Declaración eliminada ?"),
                       ui::Buttons::YesNo, ui::Icon::Question, 1) == ui::Yes)
            monthly::Borrar_Formulario(base, VarNumRep);
        t.commit();
    } catch (const db::Exception&) {
        Quitar_Espera();
        ui::msgBox(QStringLiteral("Error. Eliminar declaración !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return;
    }
    Quitar_Espera();
}

int frmDeclaraciones::Contar_Rectificativas()
{
    if (cmbJur->listIndex() < 0) return 0;
    try {
        return monthly::Ultima_Rectificativa(Base(), clave());
    } catch (const db::Exception&) {
        ui::msgBox(QStringLiteral("Error. Al contar rectificativas !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return -1;
    }
}

int frmDeclaraciones::Cargar_DatosCont()
{
    const QString numero = mskACod->rawText().trimmed();
    if (numero.isEmpty() || !isNumeric(numero)) return 0;
    try {
        const db::Recordset r = monthly::Leer_Declaracion(Base(), clave());
        if (r.eof()) return 3;
        const bool cerrada = r.integer(QStringLiteral("Dec_i_Cerrada")) == 1;

        if (cmdCargar->text().trimmed() == QStringLiteral("&Eliminar")) {
            ui::beep();
            if (cerrada)
                ui::msgBox(numero.toInt() == 0
                               ? QStringLiteral("En este período ya existe un Original.")
                               : QStringLiteral("En este período existe una Declaración Jurada con este número de Rectificativa"),
                           ui::Buttons::Ok, ui::Icon::Information);
            if (ui::msgBox(QStringLiteral("Desea Eliminar esta declaración Jurada ?\nSe eliminará de la base de datos sin "
                                          "posibilidad de recuperarla !"),
                           ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes)
                return 2;
            const int ultima = Contar_Rectificativas();
            // A failed count stops the deletion: an earlier version must not go while later ones stay.
            if (ultima < 0) return 2;
            if (ultima > numero.toInt()) {
                ui::beep();
                ui::msgBox(QStringLiteral("No Puede Eliminar esta Declaración Jurada debido a que existen rectificativas "
                                          "de dicho Anticipo !"),
                           ui::Buttons::Ok, ui::Icon::Information);
                return 2;
            }
            VarNumRep = qint32(r.integer(QStringLiteral("Dec_i_NumRep")));
            Eliminar_Declaracion();
            if (!cerrada) {
                Mostrar_Espera();
                Deshabilitar_Declaracion();
                Habilitar_Encabezado(true);
                Habilitar_Botones(false);
                Limpiar_Declaracion();
                Quitar_Espera();
            }
            Valida_Rectifica();
            return 2;
        }

        optCierre->setSelected(0);
        VarTipoDeclaracion = qint16(r.integer(QStringLiteral("Dec_i_TipoDeclaracion")));
        Preparar_Formulario();
        const qint64 caracter = r.integer(QStringLiteral("Dec_i_Caracter"));
        if (caracter == 21 || caracter == 22) {
            optCaracter->setSelected(1);
            optMotivo->setSelected(caracter == 21 ? 0 : 1);
        } else {
            optCaracter->setSelected(0);
            optMotivo->clear();
        }
        monthly::Mostrar_Importes(*this, r, VarTipoDeclaracion == 4);
        Cargar_ActDec();
        if (Valor_Numero(lblMontoPagar->text()) > Decimal()) {
            chkPaga->setEnabled(true);
            chkPaga->setChecked(r.integer(QStringLiteral("Dec_i_Pago")) == 0);
        } else {
            chkPaga->setChecked(true);
        }
        return 1;
    } catch (const db::Exception&) {
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error al cargar datos del contribuyente (Cargar_DatosCont)"), ui::Buttons::Ok,
                   ui::Icon::Critical);
        Mostrar_Error();
        return 0;
    }
}
