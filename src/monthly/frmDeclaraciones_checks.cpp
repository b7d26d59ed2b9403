// The header checks (the period, the rectification number with the load mode, the whole header
// before a declaration is loaded) and the closing checks, on the window. The rules are the plain
// checks of chequeos.h over what the window shows; a failure brings its tab forward, beeps, shows
// its box and puts the focus on the box at fault.

#include "monthly/frmDeclaraciones.h"

#include "base/clock.h"
#include "base/numbers.h"
#include "core/session.h"
#include "base/validators.h"
#include "base/dates.h"
#include "monthly/model/cierre.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QLabel>
#include <QPushButton>

// The failure's tab comes forward before its message, so the box at fault is already visible when
// the user reads it. The focus moves only after the message is closed, and only for a failure that
// names a control; Ninguno moves nothing.
void frmDeclaraciones::Mostrar_Falla(const monthly::Falla& f)
{
    using F = monthly::Falla;
    if (f.pagina >= 0) SSTab1->setTab(f.pagina);
    if (f.beep) ui::beep();
    ui::msgBox(f.mensaje, ui::Buttons::Ok, f.sinIcono ? ui::Icon::None : ui::Icon::Information);
    QWidget* foco = nullptr;
    switch (f.control) {
    case F::Ninguno: break;
    case F::Cont: foco = cmbCont; break;
    case F::AAnio: foco = mskAAnio; break;
    case F::ACod: foco = mskACod; break;
    case F::Jur: foco = cmbJur; break;
    case F::FecVenc: foco = mskFecVenc; break;
    case F::TotIngPais: foco = txtTotIngPais; break;
    case F::CoefUni: foco = txtCoefUni; break;
    case F::Base:
        // A base failure names a Rubro 1 row. That row becomes the current one and is selected
        // across all six columns before the focus goes to the base box.
        grdRubro1->setRowCol(f.fila, 0);
        grdRubro1->setRangeSelected(QTableWidgetSelectionRange(f.fila - 1, 0, f.fila - 1, 5), true);
        foco = txtBase;
        break;
    case F::SaldoFavor: foco = txtSaldoFavor; break;
    case F::Retenciones: foco = txtRetenciones; break;
    case F::Percepciones: foco = txtPercepciones; break;
    case F::Intereses: foco = txtIntereses; break;
    case F::Suma0: foco = txt4Suma[0]; break;
    case F::Suma1: foco = txt4Suma[1]; break;
    case F::Base04: foco = lbl4Base; break;
    case F::BaseTodas04: foco = txt4Base; break;
    case F::Impuesto04: foco = lbl4Impuesto; break;
    case F::ImpuestoTodas04: foco = txt4Impuesto; break;
    }
    if (foco) ui::setFocusIfUsable(foco);
}

monthly::Cabecera frmDeclaraciones::cabecera() const
{
    monthly::Cabecera c;
    // A taxpayer counts as chosen only while cmbCont has a selected item (index 0 or above).
    c.conContribuyente = cmbCont->listIndex() >= 0;
    c.cuit = mskCuit->rawText().toLongLong();
    c.inscripcion = contribuyente().Insc;
    c.periodo = monthly::Leer_Periodo(mskAAnio->rawText());
    c.rectifica = mskACod->rawText();
    c.jurisdiccion = jurisdiccion();
    const QString venc = mskFecVenc->rawText();
    // Due-date digits that fail Valida_FechaDigitos leave vencimiento unset, so the checks see no
    // date rather than a misread one.
    if (Valida_FechaDigitos(venc)) c.vencimiento = Fecha_DeDigitos(venc);
    return c;
}

bool frmDeclaraciones::Valida_Periodo()
{
    const QString texto = mskAAnio->formattedText().trimmed();
    const bool blanco = mskAAnio->rawText().trimmed() == QStringLiteral("/");
    // A period whose text equals the remembered one keeps cmbJur as it is. A blank mask (raw text
    // "/" after trimming) fails without any message. The same text returns true only when it is
    // not blank.
    if (texto == periodoRecordado.trimmed() || blanco) return !blanco;

    const auto periodo = monthly::Leer_Periodo(mskAAnio->rawText());
    // Only a period that is read and valid reloads the jurisdictions and is remembered. The next
    // call with the same text then skips the reload.
    if (periodo && periodo->valido()) {
        Cargar_Jurisdicciones();
        periodoRecordado = mskAAnio->formattedText();
        return true;
    }
    ui::beep();
    ui::msgBox(QStringLiteral("Período Incorrecto"), ui::Buttons::Ok, ui::Icon::Information);
    ui::setFocusIfUsable(mskAAnio);
    return false;
}

bool frmDeclaraciones::Valida_Rectifica()
{
    // Without a taxpayer, a jurisdiction or a typed period, the call fails silently and leaves
    // every box as it was.
    if (cmbCont->listIndex() < 0 || cmbJur->listIndex() < 0 || mskAAnio->rawText() == QStringLiteral("  /    "))
        return false;

    const monthly::ClaveDeclaracion c = clave();
    QList<monthly::Guardada> propias;
    try {
        // The due date of the period's latest declaration of another jurisdiction, as a default.
        const auto otras = monthly::Declaraciones_Guardadas(Base(), c.cuit, c.periodo, c.tipo, c.jurisdiccion, true);
        if (!otras.isEmpty()) mskFecVenc->setText(otras.last().vencimiento.toString(QStringLiteral("ddMMyyyy")));
        else mskFecVenc->clear();
        // Both reads share one try. A failed read shows the error before the boxes below are
        // enabled, but the due date may already have been set or cleared by the first read.
        propias = monthly::Declaraciones_Guardadas(Base(), c.cuit, c.periodo, c.tipo, c.jurisdiccion);
    } catch (const db::Exception&) {
        Mostrar_Error();
        return false;
    }
    // These three are enabled before the decision, so the decision can only narrow them: it may
    // lock the due date or the number.
    mskFecVenc->setEnabled(true);
    mskACod->setEnabled(true);
    cmdCargar->setEnabled(true);

    // Each optional field of the result is applied only when it is set. An unset field leaves its
    // box as it was above.
    const monthly::Rectificacion r = monthly::Decidir_Rectificativa(propias, mskACod->rawText(), false);
    if (r.vencimiento) mskFecVenc->setText(r.vencimiento->toString(QStringLiteral("ddMMyyyy")));
    if (r.vencimientoHabilitado) mskFecVenc->setEnabled(*r.vencimientoHabilitado);
    if (r.numero) mskACod->setText(*r.numero);
    if (r.numeroDeshabilitado) mskACod->setEnabled(false);
    // The mode relabels cmdCargar, and cmdCargar_Click later reads that label to tell an edit from
    // a new entry.
    if (r.modo) {
        switch (*r.modo) {
        case monthly::Modo::Ingresar: Boton_Ingresar(cmdCargar); break;
        case monthly::Modo::Editar: Boton_Editar(cmdCargar); break;
        case monthly::Modo::Eliminar: Boton_Eliminar(cmdCargar); break;
        }
    }
    if (!r.mensaje.isEmpty()) {
        ui::beep();
        ui::msgBox(r.mensaje, ui::Buttons::Ok, ui::Icon::Information);
    }
    if (r.focoJurisdiccion) ui::setFocusIfUsable(cmbJur);
    return r.resultado;
}

bool frmDeclaraciones::Valida_Cabecera()
{
    monthly::Falla f;
    try {
        // The header is checked against today's date from Ahora(). A database failure shows its
        // error and fails the check without a box at fault.
        f = monthly::Validar_Cabecera(Base(), cabecera(), Ahora().date());
    } catch (const db::Exception&) {
        Mostrar_Error();
        return false;
    }
    if (f.ok()) return true;
    Mostrar_Falla(f);
    return false;
}

bool frmDeclaraciones::Valida_Cierre()
{
    try {
        // Only the coefficient check is wrapped, as it reads the database. The checks run in order
        // and stop at the first failure: coefficient, then activities, then amounts.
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
    const monthly::ResultadoCierre r =
        monthly::Validar_Coeficiente(Base(), Declaracion_EnPantalla(), cmbJur->listCount());
    // A warning beeps and puts the focus on the single-coefficient box but does not fail the
    // closing. Only r.falla decides the result.
    if (r.aviso) {
        ui::beep();
        ui::msgBox(r.aviso->mensaje, ui::Buttons::Ok, ui::Icon::Information);
        ui::setFocusIfUsable(txtCoefUni);
    }
    if (r.falla.ok()) return true;
    Mostrar_Falla(r.falla);
    return false;
}

bool frmDeclaraciones::Valida_Actividades()
{
    // Each check builds its own copy of the declaration on screen.
    const monthly::Falla f = monthly::Validar_Actividades(Declaracion_EnPantalla());
    if (f.ok()) return true;
    Mostrar_Falla(f);
    return false;
}

bool frmDeclaraciones::Valida_Importes()
{
    const monthly::Falla f = monthly::Validar_Importes(Declaracion_EnPantalla());
    if (f.ok()) return true;
    Mostrar_Falla(f);
    return false;
}
