// The save button: an open save, or the closing (checks, confirmation, the printable form staged
// under a new report number, the declaration stored closed with that number, the print offer),
// and the staging of the form from what the window shows.

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "core/clock.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/text.h"
#include "monthly/staging.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ValueLabel.h"
#include "printing/mancha.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

bool frmDeclaraciones::Armar_Reporte(monthly::FormularioCM0304& f)
{
    const qint64 cuit = mskCuit->rawText().toLongLong();
    qint64 sede = 0;
    try {
        const db::Recordset rs =
            Base().query(QStringLiteral("select Dom_i_Provincia from CNV_Domicilio where Dom_i_Cuit = ?"), {cuit});
        if (rs.eof()) {
            ui::beep();
            ui::msgBox(QStringLiteral("No se encontro el domicilio del contribuyente"), ui::Buttons::Ok, ui::Icon::Critical);
            Quitar_Espera();
            return false;
        }
        sede = rs.integer(QStringLiteral("Dom_i_Provincia"));
    } catch (const db::Exception&) {
        Error_Reporte();
        return false;
    }
    VarNumRep = -1;

    QList<int> jurisdicciones;
    for (int i = 0; i < cmbJur->listCount(); ++i) jurisdicciones << int(cmbJur->itemData(i));
    const bool cm04 = VarTipoDeclaracion == 4;
    const QString cuitMostrado = mskCuit->formattedText();

    f = monthly::FormularioCM0304();
    f.cuit = cuit;
    f.tipo = VarTipoDeclaracion;
    f.cabecera = {0,
                  Ahora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                  Sql_Texto(cmbCont->text()),
                  sede,
                  mskAAnio->formattedText() + QLatin1Char('-') + mskACod->rawText(),
                  mskFecVenc->formattedText(),
                  lblNumInsc->text(),
                  fraCm04->isHidden() ? lblTotal->text() : lblARPS->text(),
                  txtSaldoFavor->text(),
                  txtRetenciones->text(),
                  txtPercepciones->text(),
                  lblPagoNoBanc->text(),
                  lblOtrosCreditos->text(),
                  lblSubFavorDGR->text(),
                  lblSubFavorCont->text(),
                  lblTotOtrosDeb->text(),
                  txtIntereses->text(),
                  lblSubRubro2->text(),
                  txtCredAnt->text(),
                  lblMontoPagar->text(),
                  lblTotFavCont->text(),
                  cm04 ? QVariant() : Sql_Texto(txtCoefUni->text()),
                  cm04 ? QVariant() : Sql_Texto(txtTotIngPais->text()),
                  cmbJur->text(),
                  optCaracter->isSelected(0) ? 0 : 1,
                  optCaracter->isSelected(0) ? 0 : optMotivo->isSelected(0) ? 1 : 2,
                  cuitMostrado.left(2) + QLatin1Char('-') + cuitMostrado.mid(5, 8) + QLatin1Char('-') + cuitMostrado.right(1),
                  txtBonosPNB->text(),
                  txtCompensaPNB->text(),
                  txtOtrosPNB->text(),
                  txtAdicionalOC->text(),
                  txtSaldoOC->text(),
                  txtOtrosOC->text(),
                  txtAdicionalOD->text(),
                  txtRecargosOD->text(),
                  txtOtrosOD->text()};
    if (cm04) {
        const Decimal subtotal = Valor_Numero(lblARPS->text()) + Valor_Numero(txtAnticipo04->text()) +
                                 Valor_Numero(txtRetYPers04->text()) + Valor_Numero(txtOtros04->text());
        f.cabecera << txtAnticipo04->text() << txtRetYPers04->text() << txtOtros04->text() << txt4Suma[0]->text()
                   << txt4Suma[1]->text() << lbl4Base->text() << txt4Base->text() << lbl4Impuesto->text()
                   << txt4Impuesto->text() << Formato_Numero(subtotal, 2);
    }
    const bool aPagar = Valor_Numero(lblMontoPagar->text()) > Decimal();
    f.cabecera << ((aPagar && !chkPaga->isChecked()) ? QStringLiteral("1") : QStringLiteral("0"))
               << monthly::Binario_Jurisdicciones(jurisdicciones) << int(contribuyente().Veska);
    for (int r = 1; r < grdRubro1->rows(); ++r)
        f.lineas << monthly::Linea_Actividad(grdRubro1->textMatrix(r, 0), grdRubro1->textMatrix(r, 1),
                                             grdRubro1->textMatrix(r, 2), grdRubro1->textMatrix(r, 3),
                                             grdRubro1->textMatrix(r, 4), grdRubro1->textMatrix(r, 5));
    return true;
}

void frmDeclaraciones::Error_Reporte()
{
    Quitar_Espera();
    ui::msgBox(QStringLiteral("Error. No se pudo guardar el reporte !"), ui::Buttons::Ok, ui::Icon::Critical);
    Mostrar_Error();
}

qint64 frmDeclaraciones::Guardar_Reporte()
{
    Mostrar_Espera();
    monthly::FormularioCM0304 f;
    if (!Armar_Reporte(f)) return -1;
    try {
        VarNumRep = qint32(monthly::Guardar_Formulario(Base(), f));
    } catch (const db::Exception&) {
        Error_Reporte();
        VarNumRep = -1;
        return -1;
    }
    Quitar_Espera();
    return VarNumRep;
}

void frmDeclaraciones::cmdGuardar_Click()
{
    if (optCierre->isSelected(1)) {
        if (!Valida_Cierre()) return;
        if (ui::msgBox(QStringLiteral("Desea Cerrar la declaración Jurada. No podrá modificarla posteriormente !"),
                       ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes)
            return;
        // A form that could not be staged, or a declaration that could not be saved, is never
        // announced as saved; a form of an unsaved declaration does not stay printable.
        if (Guardar_Reporte() < 0) return;
        if (!Guardar_Info()) {
            try {
                db::Transaction t(Base());
                monthly::Borrar_Formulario(Base(), VarNumRep);
                t.commit();
            } catch (const db::Exception&) {
                Mostrar_Error();
            }
            VarNumRep = -1;
            return;
        }
        for (QPushButton* b : {cmdCancelar, cmdGuardar, cmdConsulta, cmdCerrar}) b->setEnabled(false);
        const int copias = Cant_Copias(34, VarVeska);
        const QString tipo = QStringLiteral("CM0") + QString::number(VarTipoDeclaracion);
        if (ui::msgBox(QStringLiteral("La información ha sido Guardada. \nSe ha generado un nuevo Formulario. ¿ Desea "
                                      "imprimirlo ?\nSon ") +
                           QString::number(copias) + QStringLiteral(" Copias."),
                       ui::Buttons::YesNo, ui::Icon::Question, 1) == ui::Yes) {
            if (!printing::printRoad()(true, tipo + QStringLiteral(".rpt"), tipo, QString::number(VarNumRep), false,
                                        Cant_Copias(34, VarVeska), false)) {
                ui::beep();
                ui::msgBox(QStringLiteral("No se imprimió el Formulario."), ui::Buttons::Ok, ui::Icon::Information);
            }
        }
    } else {
        if (!Guardar_Info()) return;
        ui::msgBox(QStringLiteral("Esta Declaración Jurada podrá ser modificada posteriormente.\nLa información ha sido "
                                  "Guardada."),
                   ui::Buttons::Ok, ui::Icon::Information);
    }
    Mostrar_Espera();
    Deshabilitar_Declaracion();
    Habilitar_Encabezado(true);
    Limpiar_Declaracion();
    Quitar_Espera();
    cmdCerrar->setEnabled(true);
}
