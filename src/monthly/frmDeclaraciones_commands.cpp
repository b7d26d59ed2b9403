// Opening the editor, the load, cancel, close and query commands, unloading, and the handlers'
// wiring.

#include "monthly/frmDeclaraciones.h"

#include "monthly/frmConsulta34.h"
#include "platform/ui/Twips.h"

#include <QLabel>

#include "core/busy.h"
#include "core/menu.h"
#include "core/session.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabStrip.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The QPointer becomes null once the window is deleted on close. The next request then builds a
// fresh window instead of returning a dangling one.
QPointer<frmDeclaraciones> g_ventana;

}  // namespace

QWidget* frmDeclaraciones_Ventana()
{
    if (!g_ventana) {
        // WA_DeleteOnClose makes each close destroy the window, which resets all its state for the
        // next opening.
        g_ventana = new frmDeclaraciones;
        g_ventana->setAttribute(Qt::WA_DeleteOnClose);
    }
    return g_ventana;
}

void frmDeclaraciones::connectHandlers()
{
    connect(cmbCont, &ui::ComboBox::click, this, [this] { cmbCont_Click(); });
    connect(cmbCont, &ui::ComboBox::gotFocus, this, [this] { cmbCont_GotFocus(); });
    // The key handlers take the key by reference, so they can change or drop the key before the
    // box sees it.
    connect(mskCuit, &ui::MaskedEdit::keyPress, this, [this](int& k) { mskCuit_KeyPress(k); });
    connect(mskCuit, &ui::MaskedEdit::lostFocus, this, [this] { mskCuit_LostFocus(); });
    connect(mskAAnio, &ui::MaskedEdit::changed, this, [this] { mskAAnio_Change(); });
    connect(mskAAnio, &ui::MaskedEdit::lostFocus, this, [this] { mskAAnio_LostFocus(); });
    connect(cmbJur, &ui::ComboBox::click, this, [this] { cmbJur_Click(); });
    connect(cmbJur, &ui::ComboBox::gotFocus, this, [this] { cmbJur_GotFocus(); });
    connect(mskACod, &ui::MaskedEdit::gotFocus, this, [this] { mskACod_GotFocus(); });
    connect(mskACod, &ui::MaskedEdit::lostFocus, this, [this] { mskACod_LostFocus(); });
    connect(mskFecVenc, &ui::MaskedEdit::gotFocus, this, [this] { mskFecVenc_GotFocus(); });
    connect(mskFecVenc, &ui::MaskedEdit::keyPress, this, [this](int& k) { mskFecVenc_KeyPress(k); });
    // A QPushButton has no focus signal of its own, so its focus is watched from outside.
    connect(ui::focusWatcher(cmdCargar), &ui::FocusWatcher::gotFocus, this, [this] { cmdCargar_GotFocus(); });
    connect(cmdCargar, &QPushButton::clicked, this, [this] { cmdCargar_Click(); });
    connect(cmdGuardar, &QPushButton::clicked, this, [this] { cmdGuardar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
    connect(cmdConsulta, &QPushButton::clicked, this, [this] { cmdConsulta_Click(); });
    connect(SSTab1, &ui::TabStrip::click, this, [this](int previo) { SSTab1_Click(previo); });
    connect(sstCM, &ui::TabStrip::click, this, [this](int previo) { sstCM_Click(previo); });
    connect(sstDetalles, &ui::TabStrip::click, this, [this](int previo) { sstDetalles_Click(previo); });
    connect(optCaracter, &ui::OptionGroup::clicked, this, [this](int i) { optCaracter_Click(i); });
    // toggled also fires on setChecked from code, so grdRubro1_Seleccion's changes to the check
    // run chkExento_Click as well.
    connect(chkExento, &QCheckBox::toggled, this, [this] { chkExento_Click(); });
    connectAmountBoxes();
    // The program's help file while this window is the active one.
    help::setActivationRule(this, [this] { Form_Activate(); });
}

bool frmDeclaraciones::Ini_Combos()
{
    if (!Cargar_Contribuyentes_Editor(cmbCont, colDatos, colCuit,
                                      QStringLiteral("No se encontraron contribuyentes Activos")))
        return false;
    // The window is reset, the body disabled, the grid set up and the buttons locked before the
    // first taxpayer is selected, so the selection lands on a prepared window.
    Limpiar_Todo();
    Deshabilitar_Declaracion();
    Ini_Grillas();
    Habilitar_Botones(false);
    cmbCont->setListIndex(0);
    return true;
}

void frmDeclaraciones::cmdCargar_Click()
{
    if (!Valida_Cabecera()) return;
    const int r = Cargar_DatosCont();
    // A result of 0 or 2 stops the load. Only 3 goes on to load the period's activities and
    // credits; any other value skips that step.
    if (r == 0 || r == 2) return;
    Preparar_Formulario();
    // A label of "&Editar", set by Valida_Rectifica for a stored declaration, is turned into the
    // delete label. Any other label carries in the balance in the taxpayer's favour instead.
    if (cmdCargar->text().trimmed() == QStringLiteral("&Editar")) Boton_Eliminar(cmdCargar);
    else Cargar_SaldoFavor();
    if (r == 3) {
        // Failing to load the activities or the credits leaves the body disabled and the header
        // open.
        if (!Cargar_Actividades()) return;
        if (!Calcular_Creditos()) return;
        SSTab1_Click();
    }
    Habilitar_Declaracion();
    Habilitar_Encabezado(false);
    // The rectification number picks the character: blank or "00" gives 0, an original; "01" gives
    // 1, a rectification. Only the matching option can be chosen, and the motive options are
    // usable only for a rectification.
    const bool rectificativa = mskACod->rawText().trimmed().toInt() > 0;
    optCaracter->button(0)->setEnabled(!rectificativa);
    optCaracter->button(1)->setEnabled(rectificativa);
    if (!rectificativa) {
        optCaracter->setSelected(0);
        optMotivo->button(0)->setEnabled(false);
        optMotivo->button(1)->setEnabled(false);
    } else {
        optCaracter->setSelected(1);
        optMotivo->button(0)->setEnabled(true);
        optMotivo->button(1)->setEnabled(true);
    }
}

// Cancelling discards the body without saving and leaves the header open, with the buttons locked
// again.
void frmDeclaraciones::cmdCancelar_Click()
{
    if (ui::msgBox(QStringLiteral("Desea Cancelar esta Declaración Jurada ?"), ui::Buttons::YesNo, ui::Icon::Question, 2) !=
        ui::Yes)
        return;
    Mostrar_Espera();
    Deshabilitar_Declaracion();
    Habilitar_Encabezado(true);
    Habilitar_Botones(false);
    Limpiar_Declaracion();
    Quitar_Espera();
}

void frmDeclaraciones::cmdCerrar_Click()
{
    if (ui::msgBox(QStringLiteral("Desea Salir ?"), ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes) return;
    Mostrar_Espera();
    // The program's general help file is restored before the window closes, and the menus are
    // enabled again afterwards.
    help::setHelpFile(QStringLiteral("RV42_ACT2014.HLP"));
    close();
    Quitar_Espera();
    Habilitar_Menues(true);
}

void frmDeclaraciones::cmdConsulta_Click()
{
    // The query screen preset to this taxpayer and the year of this period; this window keeps its
    // state.
    QWidget* w = frmConsulta34_Ventana();
    ui::moveTwips(w, 600, 15);
    if (auto* f = qobject_cast<frmConsulta34*>(w)) {
        const auto periodo = monthly::Leer_Periodo(mskAAnio->rawText());
        // The year is padded to four digits, so 7 becomes "0007". It is empty when the period
        // cannot be read.
        f->Preestablecer(mskCuit->rawText().trimmed(), cmbCont->text(),
                         periodo ? QStringLiteral("%1").arg(periodo->anio, 4, 10, QLatin1Char('0')) : QString(),
                         lblNumInsc->text());
    }
    w->show();
    w->raise();
}

void frmDeclaraciones::Form_Unload()
{
    // The guard makes the menus re-enable once, however many times unloading is reached.
    if (unloaded_) return;
    unloaded_ = true;
    Habilitar_Menues(true);
}

void frmDeclaraciones::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    // Closing is never refused, so any unsaved declaration is dropped.
    e->accept();
}

bool frmDeclaraciones::event(QEvent* e)
{
    // Once the window is placed in an MDI frame, the frame gets a fixed border without minimise or
    // maximise boxes, and the window starts following the frame's activation.
    if (e->type() == QEvent::ParentChange) {
        if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Fixed border, no minimise or maximise box.
            marco->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            ui::followMdiActivation(this, [this] { Form_Activate(); }, [this] { Form_Deactivate(); });
        }
    }
    return QWidget::event(e);
}
