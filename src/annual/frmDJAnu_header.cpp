// The annual editor's opening, header and modes: the taxpayer, CUIT, year and number boxes, the
// checks before a declaration opens, the header button, the switch between header and body, the
// reset to an empty declaration, cancel and close, and the window's activation.

#include "annual/frmDJAnu.h"

#include "annual/model/chequeos.h"
#include "core/busy.h"
#include "core/keyfilter.h"
#include "core/menu.h"
#include "base/numbers.h"
#include "core/princ.h"
#include "core/session.h"
#include "base/text.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Enables or disables every listed control with the same flag.
void habilitar(std::initializer_list<QWidget*> controles, bool h)
{
    for (QWidget* c : controles) c->setEnabled(h);
}

QString modo(const QPushButton* b)
{
    // The button's trimmed caption serves as the window's mode: "&Ingresar", "&Editar" or
    // "&Eliminar" are compared against it elsewhere.
    return b->text().trimmed();
}

// "### - ###### - #" of an inscription number.
QString inscripcionMostrada(const QString& insc)
{
    // The number is padded on the left with zeros to ten characters. For example, "12345" becomes
    // "0000012345", which shows as "000 - 001234 - 5". A longer text is not cut, so only its first
    // ten characters are shown.
    const QString d = insc.trimmed().rightJustified(10, QLatin1Char('0'));
    return d.left(3) + QStringLiteral(" - ") + d.mid(3, 6) + QStringLiteral(" - ") + d.mid(9, 1);
}

}  // namespace

void frmDJAnu::aviso(const QString& texto)
{
    // A beep, then an information box with a single Ok button.
    ui::beep();
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
}

QWidget* frmDJAnu_Ventana()
{
    // A new window at every opening: closed, it goes, also when the main window closes it
    // unshown because there was no taxpayer.
    auto* w = new frmDJAnu;
    // Qt deletes the widget once it is closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
}

void frmDJAnu::connectHandlers()
{
    connect(cmbCont, &ui::ComboBox::click, this, &frmDJAnu::cmbCont_Click);
    connect(cmbCont, &ui::ComboBox::lostFocus, this, &frmDJAnu::cmbCont_LostFocus);
    connect(mskCuit, &ui::MaskedEdit::gotFocus, this, &frmDJAnu::mskCuit_GotFocus);
    connect(mskCuit, &ui::MaskedEdit::lostFocus, this, &frmDJAnu::mskCuit_LostFocus);
    // The year box and the rectificativa box accept only numeric keys, with 4 and 2 as the limits
    // passed.
    installNumericKeys(txtAno, 4);
    txtAno->setSelectAllOnFocus(true);
    connect(txtAno, &ui::MaskedEdit::changed, this, &frmDJAnu::txtAno_Change);
    connect(txtAno, &ui::MaskedEdit::lostFocus, this, &frmDJAnu::txtAno_LostFocus);
    installNumericKeys(txtRectificativa, 2);
    txtRectificativa->setSelectAllOnFocus(true);
    connect(txtRectificativa, &ui::MaskedEdit::lostFocus, this, &frmDJAnu::txtRectificativa_LostFocus);
    connect(cmdCargar, &QPushButton::clicked, this, &frmDJAnu::cmdCargar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmDJAnu::cmdCancelar_Click);
    connect(cmdObs, &QPushButton::clicked, this, &frmDJAnu::cmdObs_Click);
    connect(cmdAgregar, &QPushButton::clicked, this, &frmDJAnu::cmdAgregar_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &frmDJAnu::cmdCerrar_Click);
    connect(SSTab1, &ui::TabStrip::click, this, &frmDJAnu::SSTab1_Click);
    // Each closing option passes its own index, 0 or 1, to the shared handler.
    for (int i = 0; i < 2; ++i)
        connect(optCierre[i], &QRadioButton::clicked, this, [this, i] { optCierre_Click(i); });
    mskFecUltBalance->setSelectAllOnFocus(true);
    for (int i = 0; i < 3; ++i) {
        mskFechaIni[i]->setSelectAllOnFocus(true);
        mskFechaExp[i]->setSelectAllOnFocus(true);
    }
    // The jurisdiction, activity and rubro boxes are wired by their own helpers.
    conectarJurisdicciones();
    conectarActividades();
    conectarRubros();
}

// ---- Public members -----------------------------------------------------------------------------

bool frmDJAnu::Ini_Combos()
{
    // The call returns false when no active taxpayer could be loaded, and then nothing else is
    // prepared. Otherwise the window gets an empty document and built grids, and the first
    // taxpayer is selected.
    if (!Cargar_Contribuyentes_Editor(cmbCont, ColContribuyentes, ColCuits,
                                      QStringLiteral("No se encontraron Contribuyentes Activos")))
        return false;
    Limpiar_Declaracion();
    Armar_Grillas();
    cmbCont->setListIndex(0);
    return true;
}

bool frmDJAnu::Busca_CmbCont(const ColCuit& colec, const QString& clave)
{
    // The key is looked up in the collection, for example a CUIT in ColCuits.
    return colec.contains(clave);
}

void frmDJAnu::DA_fraRubro3(bool Valor)
{
    habilitar({fraRubro3, txtAING, txtAIBD, txtABING, grdActividad, Label3, Label2, Label1}, Valor);
}

void frmDJAnu::DA_fraRubro4(bool Valor)
{
    habilitar({fraRubro4, txtMontoDeduc, txtMontoIva, lblMontoIva, lblMontoDeduc}, Valor);
}

void frmDJAnu::DA_fraRubro5(bool Valor)
{
    // The frame plus every box of the three exemption lines, with their labels and the observation
    // button.
    fraRubro5->setEnabled(Valor);
    for (int i = 0; i < 3; ++i)
        habilitar({cmbJurisdiccion[i], txtPorc[i], txtLey[i], mskFechaIni[i], mskFechaExp[i]}, Valor);
    habilitar({lblJurisdiccion, lblLey, cmdObs}, Valor);
}

// ---- Modes --------------------------------------------------------------------------------------

void frmDJAnu::Habilitar_Encabezado(bool h)
{
    habilitar({cmbCont, cmdObs, txtAno, txtRectificativa, mskCuit}, h);
    // While the button reads "&Eliminar", it stays usable even with the header locked. This is how
    // a loaded declaration can still be deleted.
    cmdCargar->setEnabled(h || modo(cmdCargar) == QStringLiteral("&Eliminar"));
    // Boton_Ingresar is applied to the button only when the header is being enabled.
    if (h) Boton_Ingresar(cmdCargar);
}

void frmDJAnu::Habilitar_Cuerpo(bool h)
{
    habilitar({SSTab1, cmdAgregar, cmdCancelar}, h);
    // Close is enabled in both modes, so the window can always be left.
    cmdCerrar->setEnabled(true);
    DA_fraRubro3(h);
    DA_fraRubro4(h);
    DA_fraRubro5(h);
    Habilitar_Rubro6(h);
    Habilitar_Rubro8(h);
    Habilitar_Rubro31(h);
    Habilitar_Cierre(h);
}

void frmDJAnu::Habilitar_Rubro6(bool h)
{
    habilitar({fraRubro6, txtCoefUnic, txtPercepcionesJ, txtBaseImpo, txtDepositado, txtRetenJ, txtSaldoFinal,
               lblCoefUnic, lblPercepcionesJ, lblBaseImpo, lblDepositado, lblRetenJ, lblSaldoFinal},
              h);
}

void frmDJAnu::Habilitar_Rubro8(bool h)
{
    habilitar({fraRubro8, txtGastos, txtIngresos, lblGastos, lblIngresos, mskFecUltBalance}, h);
}

void frmDJAnu::Habilitar_Rubro31(bool h)
{
    habilitar({fraRubro31, txtAlicuota, txtTotalR3, txtMontoDesgrab, txtNAI, lblAlicuota, lblTotalR3,
               lblMontoDesgrab, lblNAI},
              h);
}

void frmDJAnu::Habilitar_Cierre(bool h)
{
    // The closing panel is repainted after its enabled state changes.
    habilitar({sspCierre, optCierre[0], optCierre[1]}, h);
    sspCierre->update();
}

// ---- Reset --------------------------------------------------------------------------------------

void frmDJAnu::Limpiar_Declaracion()
{
    help::setContext(this, 4300);
    Cargar_Imagen(this, QStringLiteral("Declaraciones.ico"));
    Habilitar_OtrasActividades(false);
    // setChecked does not emit clicked in Qt, so the handler is called directly. This disables the
    // observation button.
    optCierre[0]->setChecked(true);
    optCierre_Click(0);
    // An index of -1 leaves each exemption line with no jurisdiction selected.
    for (ui::ComboBox* c : cmbJurisdiccion) c->setListIndex(-1);
    for (ui::FlexGrid* g : {grdActividad, grdJurisdicciones}) {
        g->setRows(1);
        // setRows(1) keeps only the header row, whose texts are also blanked here. Armar_Grillas
        // writes the headers again.
        for (int c = 0; c < g->cols(); ++c) g->setTextMatrix(0, c, QString());
    }
    // An empty document: no activity, no jurisdiction, no other activity, no observation.
    dj_ = annual::Declaracion{};
    txtAno->clear();
    txtRectificativa->clear();
    // The single coefficient shows 4 decimals, and every amount box shows 2.
    txtCoefUnic->setText(Formato_Numero(0, 4));
    for (ui::MaskedEdit* b : {txtBaseImpo, txtRetenJ, txtPercepcionesJ, txtSaldoFinal, txtDepositado, txtGastos, txtIngresos})
        b->setText(Formato_Numero(0, 2));
    mskFecUltBalance->clear();
    for (ui::MaskedEdit* b : {txtNAI, txtMontoDesgrab, txtMontoDeduc, txtMontoIva, txtTotalR3, txtAlicuota})
        b->setText(Formato_Numero(0, 2));
    for (ui::MaskedEdit* b : {txtABING, txtAIBD, txtAING}) b->clear();
    for (int i = 0; i < 3; ++i) {
        txtLey[i]->clear();
        txtPorc[i]->clear();
        mskFechaIni[i]->clear();
        mskFechaExp[i]->clear();
    }
    // Each grid goes back to a header row plus one blank row.
    grdActividad->setRows(2);
    grdJurisdicciones->setRows(2);
    SSTab1->setTab(0);
}

void frmDJAnu::Volver_AVacio()
{
    // The document is emptied and the grids rebuilt. The window then returns to header mode: the
    // header editable, the body locked.
    Limpiar_Declaracion();
    Armar_Grillas();
    Habilitar_Encabezado(true);
    Habilitar_Cuerpo(false);
}

void frmDJAnu::Preparar_Rubro5()
{
    // Only the three jurisdiction lists are usable at first. The percentage, law and date boxes of
    // every line stay disabled.
    habilitar({fraRubro5, cmbJurisdiccion[0], cmbJurisdiccion[1], cmbJurisdiccion[2], lblJurisdiccion}, true);
    for (int i = 0; i < 3; ++i) habilitar({txtPorc[i], txtLey[i], mskFechaIni[i], mskFechaExp[i]}, false);
    lblLey->setEnabled(false);
}

// ---- Header -------------------------------------------------------------------------------------

void frmDJAnu::cmbCont_Click()
{
    const int i = cmbCont->listIndex();
    // Nothing is selected, so the CUIT and inscription keep their values.
    if (i < 0) return;
    // The collection is keyed by the 1-based position as text, so list index 0 reads key "1".
    const Datos_Cont d = ColContribuyentes.value(QString::number(i + 1));
    mskCuit->setText(d.Cuit);
    const QString insc = d.Insc.trimmed();
    // An inscription of "0" or "22" leaves the label empty. Any other inscription is shown in the
    // "### - ###### - #" form.
    lblNumInsc->setText(insc != QStringLiteral("0") && insc != QStringLiteral("22") ? inscripcionMostrada(insc)
                                                                                   : QString());
    // True only when Veska equals 1.
    EsVeska = d.Veska == 1;
    // A new taxpayer needs its declaration number worked out again, so the typed number is cleared
    // and the box reopened.
    txtRectificativa->clear();
    txtRectificativa->setEnabled(true);
}

void frmDJAnu::cmbCont_LostFocus()
{
    Asignar_Rectificativa();
}

void frmDJAnu::mskCuit_GotFocus()
{
    // With no taxpayer in the list the window cannot be used, so it closes.
    if (cmbCont->listCount() > 0) Seleccionar_Control(mskCuit);
    else close();
}

void frmDJAnu::mskCuit_LostFocus()
{
    QString digitos = mskCuit->rawText().trimmed();
    // A non-numeric CUIT is replaced by "0", which the next check treats as no CUIT.
    if (!isNumeric(digitos)) {
        mskCuit->setText(QStringLiteral("0"));
        digitos = mskCuit->rawText().trimmed();
    }
    if (digitos.toLongLong() == 0) {
        // A zero CUIT clears the selection and skips the renumbering.
        cmbCont->setListIndex(-1);
        return;
    }
    if (Busca_CmbCont(ColCuits, digitos)) {
        const int sel = cmbCont->listIndex();
        // The selected taxpayer already has this CUIT, so nothing changes and no renumbering runs.
        if (sel >= 0 && ColContribuyentes.value(QString::number(sel + 1)).Cuit == digitos) return;
        // ColCuits gives the taxpayer's 1-based position. That position is the key in
        // ColContribuyentes, and minus one it is the list index: position 3 selects list index 2.
        const int pos = ColCuits.value(digitos);
        mskCuit->setText(ColContribuyentes.value(QString::number(pos)).Cuit);
        cmbCont->setListIndex(pos - 1);
    } else {
        // An unknown CUIT keeps its text but leaves no taxpayer selected. The renumbering still
        // runs.
        cmbCont->setListIndex(-1);
    }
    Asignar_Rectificativa();
}

void frmDJAnu::txtAno_Change()
{
    // Any change to the year invalidates the declaration number.
    txtRectificativa->setEnabled(true);
    txtRectificativa->clear();
}

void frmDJAnu::txtAno_LostFocus()
{
    // An empty year triggers no renumbering.
    if (txtAno->rawText().isEmpty()) return;
    txtRectificativa->clear();
    Asignar_Rectificativa();
}

void frmDJAnu::txtRectificativa_LostFocus()
{
    // The number is kept as two digits. "3" becomes "03", "" becomes "00", and a longer text keeps
    // its last two characters.
    txtRectificativa->setText((QStringLiteral("00") + txtRectificativa->rawText().trimmed()).right(2));
    Asignar_Rectificativa();
}

bool frmDJAnu::Valida_Carga()
{
    // The header check receives whether a taxpayer is selected, plus the trimmed year and number.
    const annual::Falla f = annual::Validar_Cabecera(
        {cmbCont->listIndex() >= 0, txtAno->rawText().trimmed(), txtRectificativa->rawText().trimmed()});
    if (!f.ok()) Mostrar_Falla(f);
    // The ceased-taxpayer check runs after any other failure too.
    QString periodo = txtAno->rawText().trimmed();
    bool baja = false;
    try {
        baja = Baja_Anterior(mskCuit->rawText().trimmed(), periodo);
    } catch (const db::Exception&) {
        Mostrar_Error();
        return false;
    }
    const annual::Falla b = annual::Validar_Baja(baja);
    if (!b.ok()) Mostrar_Falla(b);
    // Both checks must pass, and up to two messages can appear before this returns.
    return f.ok() && b.ok();
}

void frmDJAnu::cmdCargar_Click()
{
    if (!Valida_Carga()) return;
    // The same 1-based key as in cmbCont_Click.
    const Datos_Cont d = ColContribuyentes.value(QString::number(cmbCont->listIndex() + 1));
    // The inscription shown on the label is checked against the taxpayer's data before anything is
    // loaded.
    const annual::Falla inscripcion = annual::Validar_Inscripcion(lblNumInsc->text(), d.Insc);
    if (!inscripcion.ok()) {
        Mostrar_Falla(inscripcion);
        return;
    }
    // A number typed or kept since the last renumbering may belong to a stored declaration: the
    // header is numbered again first, and a new declaration is built only while the button still
    // reads Ingresar, so a closed declaration is never replaced.
    if (modo(cmdCargar) == QStringLiteral("&Ingresar")) {
        Asignar_Rectificativa();
        // Renumbering changed the mode, so the number belongs to a stored declaration and loading
        // stops here.
        if (modo(cmdCargar) != QStringLiteral("&Ingresar")) return;
    }
    // Loading stops whenever Eliminar_Declaracion returns false.
    if (!Eliminar_Declaracion()) return;
    // A declaration opened for editing leaves the button in its delete mode.
    if (modo(cmdCargar) == QStringLiteral("&Editar")) Boton_Eliminar(cmdCargar);
    try {
        Cargar_JurExenciones();
    } catch (const db::Exception&) {
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error al inicializar datos !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return;
    }
    // A stored declaration is tried first, and only when it is not loaded is a new one built.
    // Loading stops only if both fail.
    if (!Cargar_Declaracion() && !Nueva_Declaracion()) return;
    Cargar_Imagen(this, QStringLiteral("cm05ico.ico"));
    Habilitar_Encabezado(false);
    Habilitar_Cuerpo(true);
    // Both boxes start locked. The rule for the current jurisdiction row then decides whether they
    // open.
    txtGastos->setEnabled(false);
    txtIngresos->setEnabled(false);
    Regla_GastosIngresos(FilaJur);
    Preparar_Rubro5();
    // The tab handler is called with 1 as the previous tab. This sets the frames for the current
    // tab without moving the focus to the balance date.
    SSTab1_Click(1);
}

bool frmDJAnu::Nueva_Declaracion()
{
    try {
        // The wait indicator is removed on every path before a message appears or the call
        // returns.
        Mostrar_Espera();
        if (!Llenar_Jurisdicciones()) {
            ui::beep();
            Quitar_Espera();
            ui::msgBox(QStringLiteral("No se encontraron Jurisdicciones con Fecha de Inicio correspondiente al "
                                      "período indicado"),
                       ui::Buttons::Ok, ui::Icon::Information);
            // With no jurisdiction or no activity for the year, the window goes back to an empty
            // header and the focus returns to the taxpayer list.
            Volver_AVacio();
            ui::setFocusIfUsable(cmbCont);
            return false;
        }
        if (!Cargar_ActividadesPadron()) {
            ui::beep();
            Quitar_Espera();
            ui::msgBox(QStringLiteral("No se encontraron Actividades declaradas para este Año."), ui::Buttons::Ok,
                       ui::Icon::Information);
            Volver_AVacio();
            ui::setFocusIfUsable(cmbCont);
            return false;
        }
        // Both grids point at row 1, their first data row, and the row counters match them.
        grdActividad->setRowCol(1, 0);
        grdJurisdicciones->setRowCol(1, 0);
        FilaActividad = 1;
        FilaJur = 1;
        Quitar_Espera();
        return true;
    } catch (const db::Exception&) {
        ui::beep();
        Quitar_Espera();
        ui::msgBox(QStringLiteral("Error. Error al inicializar datos !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
        return false;
    }
}


// ---- Tabs, closing options, cancel and close ------------------------------------------------------

void frmDJAnu::SSTab1_Click(int previousTab)
{
    // Tab 1 enables the jurisdiction side (Rubros 6 and 8 and their grid) and disables Rubros 3,
    // 4, 5 and 3.1. Any other tab does the reverse.
    const bool jur = SSTab1->tab() == 1;
    habilitar({fraRubro6, fraGrdJur, fraRubro8, mskFecUltBalance}, jur);
    habilitar({fraRubro3, fraRubro5, fraRubro4, fraRubro31}, !jur);
    // The focus jumps to the balance date only when the tabs are shown, the switch came from tab 0
    // and the date box is enabled.
    if (SSTab1->isVisible() && previousTab == 0 && mskFecUltBalance->isEnabled()) ui::setFocusIfUsable(mskFecUltBalance);
}

void frmDJAnu::optCierre_Click(int index)
{
    // Observations are available only under the second closing option.
    cmdObs->setEnabled(index == 1);
}

void frmDJAnu::cmdCancelar_Click()
{
    // Only a Yes answer discards the declaration; any other answer leaves it as it is.
    if (ui::msgBox(QStringLiteral("¿Desea Cancelar esta Declaración Jurada?"), ui::Buttons::YesNo, ui::Icon::Question, 2) !=
        ui::Yes)
        return;
    Volver_AVacio();
    ui::setFocusIfUsable(cmbCont);
}

void frmDJAnu::cmdCerrar_Click()
{
    if (ui::msgBox(QStringLiteral("¿Desea Salir?"), ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes) return;
    help::setHelpFile(QStringLiteral("RV42_ACT2014.HLP"));
    close();
    // The menus are enabled again after closing.
    Habilitar_Menues(true);
}

// ---- Activation -----------------------------------------------------------------------------------

void frmDJAnu::Form_Activate()
{
    // On every activation the window returns to header mode. The tooltip state is also reset, so
    // the next hover over the jurisdiction grid builds its text again.
    help::setHelpFile(QStringLiteral("RV42_ACT2014.HLP"));
    Habilitar_Cuerpo(false);
    Habilitar_Encabezado(true);
    CambioDato = false;
    RowCorriente = -1;
}

void frmDJAnu::Form_Deactivate()
{
    help::setHelpFile(QStringLiteral("RV42.HLP"));
}

void frmDJAnu::Form_Unload()
{
    // Unloading runs once. The flag also stops the activation handler once the window is closing.
    if (unloaded_) return;
    unloaded_ = true;
    Habilitar_Menues(true);
}

void frmDJAnu::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    QWidget::closeEvent(e);
}

// Activation is the window's sub-window becoming the main window's active child: its first
// display and every return from another child. A message box or the observation dialog gives
// the focus back to the same child, which is no activation.
void frmDJAnu::vigilarActivacion()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Activation can only be watched inside an MDI sub-window, and the connection is made once.
    if (!sub || vigilando_) return;
    vigilando_ = true;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
        if (unloaded_) return;
        const bool era = antes.testFlag(Qt::WindowActive), es = ahora.testFlag(Qt::WindowActive);
        // Only a change in the active flag counts. Other state changes, such as maximizing, call
        // neither handler.
        if (es && !era) Form_Activate();
        else if (era && !es) Form_Deactivate();
    });
    // A sub-window that is already active sends no change, so activation is run here.
    if (sub->windowState().testFlag(Qt::WindowActive)) Form_Activate();
}

bool frmDJAnu::event(QEvent* e)
{
    // The sub-window can become the parent after the first show, so both events try to hook the
    // watcher.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) vigilarActivacion();
    return QWidget::event(e);
}
