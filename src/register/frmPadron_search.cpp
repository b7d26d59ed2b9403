// Rubro 7: the activity search by code or description, and the grid's row handling per motive
// with the date box, which corrects start dates under D and takes end dates under F.

#include "register/frmPadron.h"

#include "base/dates.h"
#include "core/session.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

bool habilitado(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

}  // namespace

// ---- Grid and date box ------------------------------------------------------------------------

void frmPadron::grdRubro7_Click()
{
    const int r = grdRubro7->row();
    switch (motivo()) {
    case MotivoD:
        // The principal row's start date can be corrected too.
        if (r >= 1) {
            mskAFecBaja->setEnabled(true);
            ui::setFocusIfUsable(mskAFecBaja);
        }
        break;
    case MotivoE:
        // Only rows added during this edit can be removed.
        if (const padron::ActividadLegajo* a = filaActividad(r); a && a->agregada) {
            cmdAQuitar->setEnabled(true);
            mskAFecBaja->clear();
        } else {
            cmdAQuitar->setEnabled(false);
        }
        break;
    case MotivoF:
        lblAFecha->setText(QStringLiteral("Fecha de Baja"));
        mskAFecBaja->setText(filaActividad(r) ? Texto_Fecha(filaActividad(r)->baja) : QString());
        // The principal activity gets no end date.
        if (r == 1) {
            mskAFecBaja->setEnabled(false);
        } else {
            mskAFecBaja->setEnabled(true);
            ui::setFocusIfUsable(mskAFecBaja);
        }
        break;
    default:
        break;
    }
}

void frmPadron::grdRubro7_RowColChange()
{
    if (motivo() == MotivoD && habilitado(mskAFecBaja)) {
        const int r = grdRubro7->row();
        mskAFecBaja->setText(filaActividad(r) ? Texto_Fecha(filaActividad(r)->alta) : QString());
        ui::setFocusIfUsable(mskAFecBaja);
    }
    grdRubro7_Click();
}

void frmPadron::grdRubro7_KeyPress(int&)
{
    grdRubro7_Click();
}

void frmPadron::mskAFecBaja_Change()
{
    // The box is the row's start date under D, its end date under F.
    QDate padron::ActividadLegajo::*campo = nullptr;
    QString mensaje;
    switch (motivo()) {
    case MotivoD:
        campo = &padron::ActividadLegajo::alta;
        mensaje = QStringLiteral("Ingrese la Fecha de Alta de la Actividad");
        break;
    case MotivoF:
        campo = &padron::ActividadLegajo::baja;
        mensaje = QStringLiteral("Ingrese la Fecha de Baja de la Actividad");
        break;
    default:
        return;
    }
    const QString fecha = mskAFecBaja->rawText();
    // An incomplete date writes nothing.
    if (fecha.trimmed().size() < 8) return;
    const int r = grdRubro7->row();
    padron::ActividadLegajo* a = filaActividad(r);
    if (!Valida_FechaDigitos(fecha)) {
        ui::beep();
        ui::msgBox(mensaje, ui::Buttons::Ok, ui::Icon::Information);
        if (a) {
            a->*campo = QDate();
            Mostrar_Actividad(r);
        }
        ui::setFocusIfUsable(mskAFecBaja);
        return;
    }
    // The typed day itself: the document keeps it as a date from here to the save and the form.
    if (a) {
        a->*campo = Fecha_DeDigitos(fecha);
        Mostrar_Actividad(r);
    }
}

void frmPadron::mskAFecBaja_KeyPress(int& keyAscii)
{
    const int m = motivo();
    if (m != MotivoD && m != MotivoF) return;
    // "." and Backspace blank the row's date at once; the key goes on to the box.
    if (keyAscii != 46 && keyAscii != 8) return;
    const int r = grdRubro7->row();
    if (padron::ActividadLegajo* a = filaActividad(r)) {
        (m == MotivoD ? a->alta : a->baja) = QDate();
        Mostrar_Actividad(r);
    }
}

// ---- Search ---------------------------------------------------------------------------------------

void frmPadron::txtBuscar_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) cmdIniBuscar_Click();
}

void frmPadron::cmdIniBuscar_Click()
{
    QString texto = txtBuscar->rawText().trimmed();
    if (texto.size() > 1) Buscar_Nomenclatura(texto);
}

void frmPadron::Buscar_Nomenclatura(QString& texto)
{
    const QString buscado = texto.trimmed();
    QString sql;
    QList<QVariant> valores;
    if (isNumeric(buscado)) {
        // Typed digits are the leading digits of a six-digit code: "12" lists from 120000 on.
        double desde = leadingNumber(buscado);
        if (buscado.size() < 6) desde *= std::pow(10.0, 6 - buscado.size());
        sql = QStringLiteral("select ACT_i_ActividadesID, ACT_vc_Descripcion, act_vc_obs from CNV_Actividades "
                             "where ACT_i_ActividadesID >= ? and ACT_i_ActividadesID > 9999 "
                             "order by ACT_i_ActividadesID");
        valores << desde;
    } else {
        // Case-insensitive; "%", "_" and quotes are sought as typed.
        sql = QStringLiteral("select ACT_i_ActividadesID, ACT_vc_Descripcion, act_vc_obs from CNV_Actividades "
                             "where ACT_i_ActividadesID > 9999 and contiene(ACT_vc_Descripcion, ?) = 1 "
                             "order by ACT_vc_Descripcion, ACT_i_ActividadesID");
        valores << buscado;
    }
    db::Recordset rs;
    try {
        rs = Base().query(sql, valores);
    } catch (const db::Exception&) {
        // The list stays as it was.
        ui::msgBox(QStringLiteral("Error al Cargar Actividades"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return;
    }
    cmbBuscar->clear();
    colBusqueda.clear();
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 codigo = rs.integer(QStringLiteral("ACT_i_ActividadesID"));
        const int i = cmbBuscar->addItem(Completar_Ceros(QString::number(codigo), 6) + QStringLiteral(" - ") +
                                             rs.text(QStringLiteral("ACT_vc_Descripcion")).trimmed(),
                                         codigo);
        Datos_Act d;
        d.Obs = rs.text(QStringLiteral("act_vc_obs")).trimmed();
        colBusqueda.add(QString::number(i), d);
    }
    lblAObs->clear();
    if (cmbBuscar->listCount() > 0) cmbBuscar->setListIndex(0);
}

void frmPadron::cmbBuscar_Click()
{
    const int i = cmbBuscar->listIndex();
    lblAObs->setText(i < 0 ? QString() : colBusqueda.value(QString::number(i)).Obs);
    // A found activity is ready to add as a picked one is: no particular treatment until one is
    // chosen.
    if (i >= 0 && cmbComerc->listIndex() < 0 && cmbComerc->listCount() > 0) cmbComerc->setListIndex(0);
}

void frmPadron::cmbBuscar_GotFocus()
{
    if (cmbBuscar->listCount() > 0) return;
    ui::beep();
    ui::msgBox(QStringLiteral("No se encontraron Actividades"), ui::Buttons::Ok, ui::Icon::Information);
}

void frmPadron::cmdVolver_Click()
{
    // The activity chosen in the results stays chosen, now in the lists by group, with its
    // treatment; with none chosen the page is back to choosing a letter.
    const int i = cmbBuscar->listIndex();
    const qint64 elegida = i < 0 ? 0 : cmbBuscar->itemData(i);
    const int tratamiento = cmbComerc->listIndex();
    cmbBuscar->clear();
    txtBuscar->clear();
    lblAObs->clear();
    Mostrar_Busqueda(false);
    fraBusqueda->setEnabled(false);
    cmbComerc->setListIndex(-1);
    if (elegida > 0) {
        ui::setFocusIfUsable(cmbComerc);
        if (Ubicar_Actividad(elegida)) {
            cmbComerc->setListIndex(qMax(tratamiento, 0));
            return;
        }
        cmbComerc->setListIndex(-1);
    }
    cmbComerc->setEnabled(false);
    lblComerc->setEnabled(false);
}
