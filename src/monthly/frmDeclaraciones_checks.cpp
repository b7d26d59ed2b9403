// The header checks: the period, the rectification number with the load mode, and the whole
// header before a declaration is loaded. Each refusal has two forms: a message box with the focus
// moved to the box at fault, or, while importing, an entry of the import log.

#include "monthly/frmDeclaraciones.h"

#include "core/clock.h"
#include "core/importlog.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/text.h"
#include "monthly/cierre.h"
#include "monthly/codigos.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QLabel>
#include <QPushButton>

void frmDeclaraciones::refuse(int codigoLog, const QString& mensaje, int icono)
{
    if (VarImportacion) {
        monthly::Registrar_Log(codigoLog, VarNumeroLinea, VarLogFileName);
        return;
    }
    ui::msgBox(mensaje, ui::Buttons::Ok, icono < 0 ? ui::Icon::Information : ui::Icon(icono));
}

bool frmDeclaraciones::Valida_Periodo()
{
    const QString texto = mskAAnio->formattedText().trimmed();
    const bool blanco = mskAAnio->rawText().trimmed() == QStringLiteral("/");
    if (texto == periodoRecordado.trimmed() || blanco) return !blanco;

    const QString raw = mskAAnio->rawText();
    const int mes = int(leadingNumber(raw.left(2)));
    if (mes >= 1 && mes <= 12 && raw.trimmed().size() >= 7) {
        Cargar_Jurisdicciones();
        periodoRecordado = mskAAnio->formattedText();
        return true;
    }
    ui::beep();
    refuse(monthly::LogPeriodoIncorrecto, QStringLiteral("Período Incorrecto"));
    if (!VarImportacion) ui::setFocusIfUsable(mskAAnio);
    return false;
}

bool frmDeclaraciones::Valida_Rectifica()
{
    if (VarImportacion && cmbJur->listIndex() < 0)
        monthly::Registrar_Log(monthly::LogJurisdiccionNoEncontrada, VarNumeroLinea, VarLogFileName);
    if (cmbCont->listIndex() < 0 || cmbJur->listIndex() < 0 || mskAAnio->rawText() == QStringLiteral("  /    "))
        return false;

    const monthly::ClaveDeclaracion c = clave();
    QList<monthly::Guardada> propias;
    try {
        // The due date of the period's latest declaration of another jurisdiction, as a default.
        const auto otras = monthly::Declaraciones_Guardadas(Base(), c.cuit, c.anticipoAnio, c.tipo, c.jurisdiccion, true);
        if (!otras.isEmpty()) mskFecVenc->setText(otras.last().vencimiento.toString(QStringLiteral("ddMMyyyy")));
        else if (!VarImportacion) mskFecVenc->clear();
        propias = monthly::Declaraciones_Guardadas(Base(), c.cuit, c.anticipoAnio, c.tipo, c.jurisdiccion);
    } catch (const db::Exception&) {
        Mostrar_Error();
        return false;
    }
    if (!VarImportacion) mskFecVenc->setEnabled(true);
    mskACod->setEnabled(true);
    cmdCargar->setEnabled(true);

    const monthly::Rectificacion r = monthly::Decidir_Rectificativa(propias, mskACod->rawText(), VarImportacion);
    if (r.vencimiento) mskFecVenc->setText(r.vencimiento->toString(QStringLiteral("ddMMyyyy")));
    if (r.vencimientoHabilitado && !VarImportacion) mskFecVenc->setEnabled(*r.vencimientoHabilitado);
    if (r.numero) mskACod->setText(*r.numero);
    if (r.numeroDeshabilitado) mskACod->setEnabled(false);
    if (r.modo) {
        switch (*r.modo) {
        case monthly::Modo::Ingresar: Boton_Ingresar(cmdCargar); break;
        case monthly::Modo::Editar: Boton_Editar(cmdCargar); break;
        case monthly::Modo::Eliminar: Boton_Eliminar(cmdCargar); break;
        }
    }
    if (r.codigoLog) monthly::Registrar_Log(r.codigoLog, VarNumeroLinea, VarLogFileName);
    if (!r.mensaje.isEmpty()) {
        ui::beep();
        ui::msgBox(r.mensaje, ui::Buttons::Ok, ui::Icon::Information);
    }
    if (r.focoJurisdiccion) ui::setFocusIfUsable(cmbJur);
    return r.resultado;
}

bool frmDeclaraciones::Valida_Cabecera()
{
    const auto foco = [this](QWidget* w) {
        if (!VarImportacion) ui::setFocusIfUsable(w);
    };
    // 1. A taxpayer.
    if (cmbCont->listIndex() < 0) {
        ui::msgBox(QStringLiteral("Debe seleccionar la Razón Social o el Apellido y Nombres"), ui::Buttons::Ok,
                   ui::Icon::Information);
        foco(cmbCont);
        return false;
    }
    // 2. With an inscription number (22, not assigned yet, is accepted).
    const Datos_Cont d = contribuyente();
    if (lblNumInsc->text().trimmed().isEmpty() && d.Insc.trimmed() != QStringLiteral("22")) {
        refuse(monthly::LogSinInscripcion,
               QStringLiteral("Este Contribuyente no posee Nº de Inscripción al Vavazera Zuvurudodoro"));
        return false;
    }
    // 3. A complete period.
    const QString periodoTexto = mskAAnio->rawText();
    const auto periodo = monthly::Leer_Periodo(periodoTexto);
    if (periodoTexto == QStringLiteral("  /    ") || !periodo) {
        ui::msgBox(QStringLiteral("Debe ingresar un Período Correcto ! "), ui::Buttons::Ok, ui::Icon::Information);
        foco(mskAAnio);
        return false;
    }
    try {
        // 4. Not after the taxpayer's cessation.
        QString formateado = mskAAnio->formattedText();
        if (Baja_Anterior(mskCuit->rawText(), formateado)) {
            if (!VarImportacion) ui::beep();
            refuse(monthly::LogContribuyenteDeBaja,
                   QStringLiteral("Este Contribuyente fue dado de baja con anterioridad a este Período."));
            foco(mskAAnio);
            return false;
        }
        // 5. A rectification number.
        if (mskACod->rawText().trimmed().isEmpty() || !isNumeric(mskACod->rawText())) {
            ui::beep();
            ui::msgBox(QStringLiteral("Ingrese un Número de Rectificativa. Cero si es Original."), ui::Buttons::Ok,
                       ui::Icon::Information);
            foco(mskACod);
            return false;
        }
        // 6. Not later than the current month.
        const QDate hoy = Ahora().date();
        if (periodo->clave() > hoy.year() * 100 + hoy.month()) {
            refuse(monthly::LogPeriodoPosterior, QStringLiteral("El Período no puede ser posterior a la Fecha Actual"));
            foco(mskAAnio);
            return false;
        }
        // 7. A jurisdiction.
        if (cmbJur->listIndex() < 0) {
            ui::msgBox(QStringLiteral("Debe ingresar la Jurisdicción correspondiente"), ui::Buttons::Ok,
                       ui::Icon::Information);
            foco(cmbJur);
            return false;
        }
        // 8 to 10. A due date in the month after the period.
        if (const int codigo = monthly::Verificar_Vencimiento(*periodo, mskFecVenc->rawText())) {
            const QString mensaje =
                codigo == monthly::LogVencimientoInvalido
                    ? QStringLiteral("Debe ingresar una Fecha de Vencimiento Válida")
                : codigo == monthly::LogVencimientoAnterior
                    ? QStringLiteral("La fecha de vencimiento debe ser posterior al Período de la Declaración")
                    : QStringLiteral("La fecha de vencimiento debe ser durante el mes siguiente del Período de la Declaración");
            refuse(codigo, mensaje);
            foco(mskFecVenc);
            return false;
        }
        // 11. The jurisdiction had started by the end of the period.
        if (monthly::Jurisdiccion_NoIniciada(Base(), mskCuit->rawText().toLongLong(), jurisdiccion(), *periodo)) {
            refuse(monthly::LogJurisdiccionNoIniciada,
                   QStringLiteral("La Jurisdicción seleccionada no se inició para el período indicado"),
                   int(ui::Icon::None));
            foco(cmbJur);
            return false;
        }
    } catch (const db::Exception&) {
        Mostrar_Error();
        return false;
    }
    return true;
}



bool frmDeclaraciones::Valida_Cierre()
{
    try {
        if (!Valida_Coeficiente()) return false;
    } catch (const db::Exception&) {
        // The closing stops: the other jurisdictions' coefficients could not be read.
        Mostrar_Error();
        return false;
    }
    return Valida_Actividades() && Valida_Importes();
}

bool frmDeclaraciones::Valida_Coeficiente()
{
    if (VarTipoDeclaracion == 4) return true;
    const Decimal coeficiente = Valor_Numero(txtCoefUni->text());
    if (txtTotIngPais->text().trimmed().isEmpty()) {
        ui::beep();
        ui::msgBox(QStringLiteral("Ingrese el Total de Ingresos de todo el Pais."), ui::Buttons::Ok, ui::Icon::Information);
        ui::setFocusIfUsable(txtTotIngPais);
        return false;
    }
    if (txtCoefUni->text().trimmed().isEmpty()) {
        ui::beep();
        ui::msgBox(QStringLiteral("Ingrese el Coeficiente Unificado."), ui::Buttons::Ok, ui::Icon::Information);
        ui::setFocusIfUsable(txtCoefUni);
        return false;
    }
    if (coeficiente > Decimal(1) || coeficiente < Decimal()) {
        if (VarImportacion) {
            monthly::Registrar_Log(monthly::LogCoeficienteInvalido, VarNumeroLinea, VarLogFileName);
        } else {
            ui::beep();
            ui::msgBox(QStringLiteral("Ingrese un valor entre 0 y 1"), ui::Buttons::Ok, ui::Icon::Information);
            ui::setFocusIfUsable(txtCoefUni);
        }
        return false;
    }
    const monthly::ClaveDeclaracion c = clave();
    const auto otras = monthly::Coeficientes_Otras(Base(), c.cuit, c.anticipoAnio, c.jurisdiccion);
    if (const auto aviso = monthly::Aviso_Coeficiente(otras, coeficiente, cmbJur->listCount())) {
        if (VarImportacion) {
            Grabar_Log(aviso->log, VarNumeroLinea, VarLogFileName, monthly::Tipo_Log(monthly::LogSumaCoeficientes));
        } else {
            ui::beep();
            ui::msgBox(aviso->mensaje, ui::Buttons::Ok, ui::Icon::Information);
            ui::setFocusIfUsable(txtCoefUni);
        }
    }
    return true;
}

bool frmDeclaraciones::Valida_Actividades()
{
    for (int r = 1; r < grdRubro1->rows(); ++r) {
        if (!grdRubro1->textMatrix(r, 3).trimmed().isEmpty() && !grdRubro1->textMatrix(r, 5).trimmed().isEmpty())
            continue;
        if (VarImportacion) {
            monthly::Registrar_Log(monthly::LogActividadIncompleta, VarNumeroLinea, VarLogFileName,
                                   QString::number(r) + QStringLiteral(" esta Incompleta."));
        } else {
            SSTab1->setTab(0);
            ui::beep();
            ui::msgBox(QStringLiteral("Debe completar esta Actividad (Base Imponible, Alícuota o Exento) !"), ui::Buttons::Ok,
                       ui::Icon::Information);
            grdRubro1->setRowCol(r, 0);
            grdRubro1->setRangeSelected(QTableWidgetSelectionRange(r - 1, 0, r - 1, 5), true);
            ui::setFocusIfUsable(txtBase);
        }
        return false;
    }
    return true;
}

bool frmDeclaraciones::Valida_Importes()
{
    struct Requerido {
        ui::MaskedEdit* caja;
        const char* mensaje;
        int pagina;
    };
    const Requerido requeridos[] = {
        {txtSaldoFavor, "Ingrese el Saldo a Favor.", 1},
        {txtRetenciones, "Ingrese las Retenciones.", 1},
        {txtPercepciones, "Ingrese las Percepciones.", 1},
        {txtIntereses, "Ingrese los Intereses.", 1},
        {txt4Suma[0], "Ingrese la Sumatoria correspondiente a esta Jurisdicción.", 0},
        {txt4Suma[1], "Ingrese la Sumatoria correspondiente al total de las Jurisdicciones.", 0},
        {lbl4Base, "Ingrese la Base Imponible correspondiente a esta Jurisdicción.", 0},
        {txt4Base, "Ingrese la Base Imponible correspondiente al total de las Jurisdicciones.", 0},
        {lbl4Impuesto, "Ingrese el Impuesto correspondiente a esta Jurisdicción.", 0},
        {txt4Impuesto, "Ingrese el Impuesto correspondiente al total de las Jurisdicciones.", 0},
    };
    int n = 0;
    for (const Requerido& r : requeridos) {
        // A CM03 needs only the four Rubro 2 boxes.
        if (n++ == 4 && VarTipoDeclaracion != 4) return true;
        if (!r.caja->text().trimmed().isEmpty()) continue;
        ui::beep();
        ui::msgBox(QString::fromUtf8(r.mensaje), ui::Buttons::Ok, ui::Icon::Information);
        SSTab1->setTab(r.pagina);
        ui::setFocusIfUsable(r.caja);
        return false;
    }
    return true;
}
