// The print selection window: its controls, the three modes, activation and closing.

#include "printing/frmImpForm.h"

#include "core/busy.h"
#include "core/controls.h"
#include "core/menu.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/help/Help.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Pictures.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// Converts twips to pixels at 15 twips per pixel, the 96-dpi ratio of 1440 twips per inch. Integer
// division truncates, so 315 twips give 21 pixels and 1590 give 106. The resize and setGeometry
// calls in this file pass their twip values through it.
constexpr int tw(int twips) { return twips / 15; }

// The monthly family (34) gets kHelpAnticipos while its window is active. Families 12 and 5 get
// kHelpMain, and so does any window that loses activation before closing has begun.
const QString kHelpMain = QStringLiteral("RV42.HLP");
const QString kHelpAnticipos = QStringLiteral("RV42_ACT2014.HLP");

// Widths in twips. The two side frames start at 120 and 6300 with a 150 gap between them, so they
// end at 12330. That leaves the same 120 margin inside the 12450-twip window.
constexpr int kWidth = 12450;
constexpr int kFrameWidth = 6030;

}  // namespace

// Closing deletes the window (WA_DeleteOnClose), so no pointer to it is valid after close. The
// constructor only builds the controls; the family and the data come later from setTipoForm and
// then Inicializar_Todo.
frmImpForm::frmImpForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmImpForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Impresión de Formularios"));
    buildLayout();
}

void frmImpForm::buildLayout()
{
    // 12450 by 2940 twips, which is 830 by 196 pixels.
    resize(tw(kWidth), tw(2940));

    ui::labelAt(QStringLiteral("Contribuyente"), this, 120, 150, 1320);
    cmbContribuyentes = new ui::ComboBox(this);
    cmbContribuyentes->setObjectName(QStringLiteral("cmbContribuyentes"));
    cmbContribuyentes->setGeometry(tw(1440), tw(105), tw(5100), tw(315));
    cmbContribuyentes->setToolTip(QStringLiteral("Seleccione un Contribuyente"));

    ui::labelAt(QStringLiteral("Nº de C.U.I.T."), this, 6840, 150, 1320);
    // Eleven digit places in the 2-8-1 grouping. eleccion and Cargar_Formularios turn the unmasked
    // digits (rawText) into a number.
    mskCuit = new ui::MaskedEdit(QStringLiteral("## - ######## - #"), this);
    mskCuit->setObjectName(QStringLiteral("mskCuit"));
    mskCuit->setGeometry(tw(8220), tw(105), tw(2100), tw(315));
    mskCuit->setToolTip(QStringLiteral("##-########-#"));

    ui::labelAt(QStringLiteral("Nº de Inscripción"), this, 120, 570, 1590);
    lblNumInsc = new QLabel(this);
    lblNumInsc->setObjectName(QStringLiteral("lblNumInsc"));
    lblNumInsc->setFrameShape(QFrame::Box);
    lblNumInsc->setAlignment(Qt::AlignCenter);
    lblNumInsc->setGeometry(tw(1740), tw(525), tw(2100), tw(315));

    // Builds one side's frame with both control sets. Mode 34 uses the period and jurisdiction
    // filters, the check-box list and its three buttons; modes 12 and 5 use the drop-down list.
    // Ajustar_Modo later shows the set the family needs. The heading and the period label share
    // the top 300 until Ajustar_Modo moves the heading in mode 34.
    auto side = [this](bool impresos, int left) {
        auto* f = new QGroupBox(impresos ? QStringLiteral("&Formularios Impresos del Contribuyente")
                                         : QStringLiteral("Formularios No Impresos del Contribuyente"),
                                this);
        f->setObjectName(impresos ? QStringLiteral("fraI") : QStringLiteral("fraNI"));
        f->setGeometry(tw(left), tw(960), tw(kFrameWidth), tw(1125));
        auto* lblAnt = ui::labelAt(QStringLiteral("Anticipo"), f, 120, 300, 1050);
        auto* ant = new ui::ComboBox(f);
        ant->setGeometry(tw(1200), tw(255), tw(1800), tw(315));
        auto* lblJur = ui::labelAt(QStringLiteral("Jurisdicción"), f, 120, 630, 1050);
        auto* jur = new ui::ComboBox(f);
        jur->setGeometry(tw(1200), tw(585), tw(4680), tw(315));
        auto* heading = new QLabel(QStringLiteral("Información del Formulario."), f);
        heading->setGeometry(tw(120), tw(300), tw(kFrameWidth - 240), tw(255));
        auto* fecha = new ui::ComboBox(f);
        fecha->setGeometry(tw(120), tw(600), tw(kFrameWidth - 240), tw(315));
        fecha->setToolTip(impresos ? QStringLiteral("Seleccione un Formulario Impreso")
                                   : QStringLiteral("Seleccione un Formulario no Impreso"));
        auto* lista = new ui::ListBox(f);
        lista->setCheckBoxes(true);
        lista->setGeometry(tw(120), tw(1200), tw(kFrameWidth - 240), tw(2160));
        auto* todos = ui::buttonAt(QStringLiteral("Todos"), f, 120, 3450, 1200, 375);
        auto* ninguno = ui::buttonAt(QStringLiteral("Ninguno"), f, 1440, 3450, 1200, 375);
        auto* invertir = ui::buttonAt(QStringLiteral("Invertir"), f, 2760, 3450, 1200, 375);
        const QString s = impresos ? QStringLiteral("I") : QStringLiteral("NI");
        ant->setObjectName(QStringLiteral("cmbAnticipo") + s);
        jur->setObjectName(QStringLiteral("cmbJur") + s);
        heading->setObjectName(QStringLiteral("lbl") + s);
        fecha->setObjectName(QStringLiteral("cmbFecha") + s);
        lista->setObjectName(QStringLiteral("lstFecha") + s);
        todos->setObjectName(QStringLiteral("cmdTodos") + s);
        ninguno->setObjectName(QStringLiteral("cmdNinguno") + s);
        invertir->setObjectName(QStringLiteral("cmdInvertir") + s);
        // The lambda writes its widgets into that side's members; the later methods reach the
        // controls through these pointers.
        if (impresos) {
            fraI = f; lblAnticipoI = lblAnt; cmbAnticipoI = ant; lblJurI = lblJur; cmbJurI = jur; lblI = heading;
            cmbFechaI = fecha; lstFechaI = lista; cmdTodosI = todos; cmdNingunoI = ninguno; cmdInvertirI = invertir;
        } else {
            fraNI = f; lblAnticipoNI = lblAnt; cmbAnticipoNI = ant; lblJurNI = lblJur; cmbJurNI = jur; lblNI = heading;
            cmbFechaNI = fecha; lstFechaNI = lista; cmdTodosNI = todos; cmdNingunoNI = ninguno;
            cmdInvertirNI = invertir;
        }
        // Each handler receives the side as a captured flag, so one member function serves both
        // sides; the flag also picks which of the other side's controls a focus handler clears.
        connect(ant, &ui::ComboBox::gotFocus, this, [this, impresos] { cmbAnticipo_GotFocus(impresos); });
        connect(ant, &ui::ComboBox::click, this, [this, impresos] { cmbAnticipo_Click(impresos); });
        connect(jur, &ui::ComboBox::gotFocus, this, [this, impresos] { cmbJur_GotFocus(impresos); });
        connect(jur, &ui::ComboBox::click, this, [this, impresos] { cmbJur_Click(impresos); });
        connect(fecha, &ui::ComboBox::gotFocus, this, [this, impresos] { cmbFecha_GotFocus(impresos); });
        connect(fecha, &ui::ComboBox::click, this, [this, impresos] { cmbFecha_Click(impresos); });
        // A click and a check-box toggle both re-evaluate the action buttons. lstFecha_Click reads
        // both lists, so it needs no side.
        connect(lista, &ui::ListBox::click, this, &frmImpForm::lstFecha_Click);
        connect(lista, &ui::ListBox::itemCheck, this, &frmImpForm::lstFecha_Click);
        for (auto [b, modo] : {std::pair{todos, 1}, std::pair{ninguno, 3}, std::pair{invertir, 2}}) {
            connect(b, &QPushButton::clicked, this, [this, lista, modo] {
                Seleccionar_Lista(lista, modo);
                lstFecha_Click();
            });
        }
    };
    // The not-printed side goes on the left at x 120, and the printed side on the right at 120 +
    // 6030 + 150 = 6300.
    side(false, 120);
    side(true, 120 + kFrameWidth + 150);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120), tw(2160), tw(kWidth - 240), tw(735));
    cmdPreliminar = ui::buttonAt(QStringLiteral("&Preliminar"), Frame1, 120, 150, 1440, 435);
    cmdPreliminar->setObjectName(QStringLiteral("cmdPreliminar"));
    cmdPreliminar->setToolTip(QStringLiteral("Muestra una presentación del Formulario"));
    ui::setPicture(cmdPreliminar, ui::Picture::PrintPreview);
    cmdImprimir = ui::buttonAt(QStringLiteral("&Imprimir"), Frame1, 1680, 150, 1440, 435);
    cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    cmdImprimir->setToolTip(QStringLiteral("Imprime el Formulario"));
    ui::setPicture(cmdImprimir, ui::Picture::Print);
    cmdEliminar = ui::buttonAt(QStringLiteral("&Eliminar"), Frame1, 3240, 150, 1440, 435);
    cmdEliminar->setObjectName(QStringLiteral("cmdEliminar"));
    cmdEliminar->setToolTip(QStringLiteral("Elimina el Formulario de la Base de Datos"));
    // Right-aligned in Frame1: its left edge is 12450 - 240 - 1560 = 10650, so the 1440-wide
    // button ends at 12090. That is 120 inside the frame's 12210 width.
    cmdCerrar = ui::buttonAt(QStringLiteral("C&errar"), Frame1, kWidth - 240 - 1560, 150, 1440, 435);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));

    connect(cmbContribuyentes, &ui::ComboBox::click, this, &frmImpForm::cmbContribuyentes_Click);
    connect(cmbContribuyentes, &ui::ComboBox::gotFocus, this, &frmImpForm::cmbContribuyentes_GotFocus);
    connect(mskCuit, &ui::MaskedEdit::gotFocus, this, &frmImpForm::mskCuit_GotFocus);
    connect(mskCuit, &ui::MaskedEdit::lostFocus, this, &frmImpForm::mskCuit_LostFocus);
    connect(cmdPreliminar, &QPushButton::clicked, this, &frmImpForm::cmdPreliminar_Click);
    connect(cmdImprimir, &QPushButton::clicked, this, &frmImpForm::cmdImprimir_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmImpForm::cmdEliminar_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &frmImpForm::cmdCerrar_Click);

    // Preview, print and delete start disabled; cmbFecha_Click or lstFecha_Click enable them once
    // something is chosen.
    Habilitar_Botones(false);
}

// Only stores the family. The controls follow it when Inicializar_Todo runs Ajustar_Modo, so the
// family must be set before that call.
void frmImpForm::setTipoForm(int tipoForm)
{
    tipoForm_ = tipoForm;
}

bool frmImpForm::Inicializar_Todo()
{
    // A database error while loading the taxpayers shows its error and leaves hay false. It then
    // ends in the same "no taxpayers" box and disabled list as an empty result, with the wait
    // removed before the box.
    bool hay = false;
    try {
        // The last argument tells Cargar_Contribuyentes whether the family is the monthly one.
        hay = Cargar_Contribuyentes(cmbContribuyentes, colDatos, colCuit, tipoForm_ == 34);
    } catch (const db::Exception&) {
        Mostrar_Error();
    }
    if (!hay) {
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("No se encontraron Contribuyentes Activos"), ui::Buttons::Ok, ui::Icon::Information);
        cmbContribuyentes->setEnabled(false);
        return false;
    }
    // The first taxpayer is chosen, then Limpiar_Fechas empties the drop-down lists and disables
    // the actions. In modes 12 and 5, cmbFecha_GotFocus loads a drop-down again when it gets the
    // focus while empty.
    cmbContribuyentes->chooseIndex(0);
    Limpiar_Fechas();
    Ajustar_Modo();
    // The monthly mode chooses the first taxpayer again once Ajustar_Modo has set up its filters.
    // It also shows the check-box lists in place of the drop-downs.
    if (tipoForm_ == 34) {
        cmbContribuyentes->chooseIndex(0);
        lstFechaNI->show();
        lstFechaI->show();
        cmbFechaNI->hide();
        cmbFechaI->hide();
    }
    return true;
}

void frmImpForm::Ajustar_Modo()
{
    const bool anticipos = tipoForm_ == 34;
    // Each family has its own help context and heading; the heading names the fields in the entry
    // texts of the lists. In mode 34 the heading moves to 930 twips, below the jurisdiction combo,
    // which ends at 585 + 315 = 900.
    help::setContext(this, tipoForm_ == 12 ? 4410 : anticipos ? 4420 : 4430);
    const QString heading = tipoForm_ == 12 ? QStringLiteral("Fecha/Hora/Tipo/Motivo")
                            : anticipos    ? QStringLiteral("CUIT/Fecha/Hora/Tipo/Jurisdicción/Anticipo/Año/Rectificativa")
                                           : QStringLiteral("Fecha/Hora/Tipo/Año/Rectificativa");
    for (QLabel* l : {lblNI, lblI}) {
        l->setText(heading);
        if (anticipos) l->move(l->x(), tw(930));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmbAnticipoNI, cmbJurNI, cmbAnticipoI, cmbJurI, lblAnticipoNI,
                                                      lblJurNI, lblAnticipoI, lblJurI})
        w->setVisible(anticipos);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbAnticipoNI, cmbJurNI, cmbAnticipoI, cmbJurI, cmdTodosNI,
                                                      cmdNingunoNI, cmdInvertirNI, cmdTodosI, cmdNingunoI,
                                                      cmdInvertirI})
        w->setEnabled(anticipos);
    cmbFechaNI->setVisible(!anticipos);
    cmbFechaI->setVisible(!anticipos);
    lstFechaNI->setVisible(anticipos);
    lstFechaI->setVisible(anticipos);
    // In mode 34 the lists and drop-downs start disabled; agregarFormas enables them when forms
    // are loaded.
    if (anticipos) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmbFechaNI, cmbFechaI, lstFechaNI, lstFechaI})
            w->setEnabled(false);
    }
}

// Reads every choice on screen into one value, and an index of -1 means no choice. An empty CUIT
// gives 0, since toLongLong returns 0 for text that is not a number. marcadas holds only the
// ticked positions, which match the records at the same positions in colFormNI and colFormI.
printing::Eleccion frmImpForm::eleccion() const
{
    printing::Eleccion e;
    e.tipoForm = tipoForm_;
    e.contribuyente = cmbContribuyentes->listIndex();
    e.cuit = mskCuit->rawText().toLongLong();
    const auto lado = [](printing::LadoElegido& l, const ui::ComboBox* anticipo, const ui::ComboBox* jur,
                         const ui::ComboBox* fecha, const ui::ListBox* lista) {
        l.anticipo = anticipo->listIndex();
        l.anticipoTexto = anticipo->text();
        l.jurisdiccion = jur->listIndex();
        l.jurisdiccionTexto = jur->text();
        l.fecha = fecha->listIndex();
        l.actual = lista->listIndex();
        if (lista->selCount() > 0)
            for (int i = 0; i < lista->listCount(); ++i)
                if (lista->selected(i)) l.marcadas << i;
    };
    lado(e.noImpresos, cmbAnticipoNI, cmbJurNI, cmbFechaNI, lstFechaNI);
    lado(e.impresos, cmbAnticipoI, cmbJurI, cmbFechaI, lstFechaI);
    return e;
}

// Enables or disables the not-printed side and clears its drop-down choice either way, so no
// earlier choice stays after a change of taxpayer.
void frmImpForm::DA_fraNI(bool habilitar)
{
    fraNI->setEnabled(habilitar);
    cmbFechaNI->setEnabled(habilitar);
    lblNI->setEnabled(habilitar);
    cmbFechaNI->setListIndex(-1);
}

// Same as DA_fraNI, for the printed side.
void frmImpForm::Habilitar_fraI(bool habilitar)
{
    fraI->setEnabled(habilitar);
    cmbFechaI->setEnabled(habilitar);
    lblI->setEnabled(habilitar);
    cmbFechaI->setListIndex(-1);
}

// In mode 34 the records are kept. The check-box lists are not cleared here, and they must keep
// matching colFormNI and colFormI position by position.
void frmImpForm::Limpiar_Fechas()
{
    cmbFechaNI->clear();
    cmbFechaI->clear();
    if (tipoForm_ != 34) {
        colFormNI.clear();
        colFormI.clear();
    }
    Habilitar_Botones(false);
}

// The three actions are switched together; each action enables or disables Cerrar itself.
void frmImpForm::Habilitar_Botones(bool habilitar)
{
    cmdImprimir->setEnabled(habilitar);
    cmdEliminar->setEnabled(habilitar);
    cmdPreliminar->setEnabled(habilitar);
}

// On each activation the help file follows the family, and both drop-down choices are cleared.
void frmImpForm::Form_Activate()
{
    help::setHelpFile(tipoForm_ == 34 ? kHelpAnticipos : kHelpMain);
    cmbFechaNI->setListIndex(-1);
    cmbFechaI->setListIndex(-1);
}

void frmImpForm::Form_Deactivate()
{
    // Once closing has begun, the help file set by cmdCerrar_Click stays as it is and does not
    // return to the main one.
    if (cerrando_) return;
    help::setHelpFile(kHelpMain);
}

void frmImpForm::Form_Unload()
{
    // Enables the family's print menu entry again.
    Habilitar_MenuImpresion(true, tipoForm_);
}

// A top-level window gets activation events directly. Once the window is reparented,
// followMdiActivation calls the same two handlers when the frame is activated. Every event still
// goes on to QWidget::event.
bool frmImpForm::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        Form_Activate();
        break;
    case QEvent::WindowDeactivate:
        Form_Deactivate();
        break;
    case QEvent::ParentChange:
        // Inside the main window the frame tells activation.
        ui::followMdiActivation(this, [this] { Form_Activate(); }, [this] { Form_Deactivate(); });
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void frmImpForm::closeEvent(QCloseEvent* e)
{
    // cerrando_ is raised before Form_Unload, so a deactivation during the close does not reset
    // the help file.
    cerrando_ = true;
    Form_Unload();
    e->accept();
}

namespace printing {

// The caller sets the family and calls Inicializar_Todo before showing the window.
QWidget* frmImpForm_Nueva()
{
    return new frmImpForm;
}

}  // namespace printing
