// The query screen's controls: the header across the top, the Rubro 1 / Rubro 2 tab strip in the
// middle, the CM03 / CM04 tab strip, the character of the presentation and the buttons at the
// bottom. Every box is locked and right-aligned; the options lie in disabled frames.

#include "monthly/frmConsulta34.h"

#include "monthly/pantalla.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using monthly::nombrar;

// Bolds the label's font and sets its alignment (centred unless told otherwise), then returns the
// same label so it can be wrapped by nombrar in one expression.
QLabel* negrita(QLabel* l, Qt::Alignment a = Qt::AlignCenter)
{
    // QFont is a value, so the bold is set on a copy and only takes effect once setFont hands it
    // back to the label.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(a);
    return l;
}

}  // namespace

// Everything is parented to the window or its frames, so Qt deletes the controls with the window.
// The Rubro 1 foot frames are placed only after Armar_Rubro1 has run on the same page.
void frmConsulta34::buildLayout()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(4);

    // ---- Header ----------------------------------------------------------------------------------
    SSFrame1 = nombrar(new QFrame(this), "SSFrame1");
    SSFrame1->setFrameShape(QFrame::StyledPanel);
    auto* h = new QGridLayout(SSFrame1);
    lblRazon = nombrar(new QLabel(QStringLiteral("Apellido y Nombres o Razón Social"), SSFrame1), "lblRazon");
    cmbCont = nombrar(new ui::ComboBox(SSFrame1), "cmbCont");
    cmbCont->setToolTip(QStringLiteral("Seleccione un Contribuyente"));
    // Starts disabled: Ini_Combos enables the taxpayer list, and Preestablecer leaves it disabled.
    cmbCont->setEnabled(false);
    cmbCont->setFitsEntries(true);
    // The mask shows separators, but cuit() gives back only the eleven digits.
    mskCuit = nombrar(ui::maskedBox(SSFrame1, QStringLiteral("## - ######## - #")), "mskCuit");
    mskCuit->setToolTip(QStringLiteral("##-########-#"));
    Label1 = nombrar(new QLabel(QStringLiteral("Año"), SSFrame1), "Label1");
    mskAnio = nombrar(ui::maskedBox(SSFrame1, QStringLiteral("####"), 4), "mskAnio");
    mskAnio->setToolTip(QStringLiteral("aaaa"));
    lblComprobante = nombrar(new QLabel(QStringLiteral("Nº Inscripción"), SSFrame1), "lblComprobante");
    lblNumInsc = nombrar(new QLabel(SSFrame1), "lblNumInsc");
    lblNumInsc->setFrameShape(QFrame::Panel);
    lblNumInsc->setFrameShadow(QFrame::Sunken);
    lblNumInsc->setAlignment(Qt::AlignCenter);
    lblNumInsc->setMinimumWidth(100);
    cmd2 = nombrar(new QPushButton(SSFrame1), "cmd2");
    cmd2->setToolTip(QStringLiteral("Ir a Declaración Jurada Anterior"));
    ui::setPicture(cmd2, ui::Picture::Previous);
    cmd = nombrar(new QPushButton(SSFrame1), "cmd");
    cmd->setToolTip(QStringLiteral("Ir a Declaración Jurada Posterior"));
    ui::setPicture(cmd, ui::Picture::Next);
    Label3 = nombrar(new QLabel(QStringLiteral("Declaraciones Juradas"), SSFrame1), "Label3");
    cmbFormularios = nombrar(new ui::ComboBox(SSFrame1), "cmbFormularios");
    cmbFormularios->setToolTip(QStringLiteral("Seleccione una Declaración Jurada"));
    cmbFormularios->setFitsEntries(true);
    // Only lblTipo is left-aligned; the other key labels keep negrita's centred default.
    lblTipo = nombrar(negrita(new QLabel(QStringLiteral("Tipo"), SSFrame1), Qt::AlignLeft | Qt::AlignVCenter), "lblTipo");
    lblMes = nombrar(negrita(new QLabel(QStringLiteral("Mes"), SSFrame1)), "lblMes");
    lblJur = nombrar(negrita(new QLabel(QStringLiteral("Jurisdicción"), SSFrame1)), "lblJur");
    // Placeholder texts until a declaration is shown; Limpiar_Pantalla writes its own blank date
    // into lblFecVenc.
    lblRectificativa = nombrar(negrita(new QLabel(QStringLiteral("00"), SSFrame1)), "lblRectificativa");
    lblFecVenc = nombrar(negrita(new QLabel(QStringLiteral("   /  /    "), SSFrame1)), "lblFecVenc");
    h->addWidget(lblRazon, 0, 0);
    h->addWidget(cmbCont, 1, 0);
    h->addWidget(mskCuit, 1, 1);
    h->addWidget(Label1, 0, 2);
    h->addWidget(mskAnio, 1, 2);
    h->addWidget(lblComprobante, 0, 3);
    h->addWidget(lblNumInsc, 1, 3);
    auto* nav = new QHBoxLayout;
    nav->addWidget(cmd2);
    nav->addWidget(cmd);
    h->addLayout(nav, 1, 4);
    h->addWidget(Label3, 2, 0);
    // The declaration list spans columns 0 and 1 of row 3, and the key labels fill columns 2 to 4
    // of the same row.
    h->addWidget(cmbFormularios, 3, 0, 1, 2);
    auto* clave = new QHBoxLayout;
    // Stretch factors 1, 1, 3, 1, 1 give the jurisdiction label three of the seven shares of spare
    // width, e.g. 210 of 490 extra pixels.
    for (QLabel* l : {lblTipo, lblMes, lblJur, lblRectificativa, lblFecVenc}) clave->addWidget(l, l == lblJur ? 3 : 1);
    h->addLayout(clave, 3, 2, 1, 3);
    // Only column 0 stretches, so any spare header width goes to the taxpayer list.
    h->setColumnStretch(0, 3);
    raiz->addWidget(SSFrame1);

    // ---- SSTab1 ----------------------------------------------------------------------------------
    SSTab1 = nombrar(new ui::TabStrip(this), "SSTab1");
    QWidget* p0 = SSTab1->addPage(
        QStringLiteral("       Rubro 1 - Base Imponible e Impuesto del Mes a &Liquidar       "));
    QWidget* p1 = SSTab1->addPage(QStringLiteral("              &Rubro 2 - Liquidación Mensual - Final             "));

    auto* l0 = new QVBoxLayout(p0);
    fraR1 = nombrar(new QFrame(p0), "fraR1");
    l0->addWidget(fraR1, 1);
    grdRubro1 = nombrar(new ui::FlexGrid(fraR1), "grdRubro1");
    // No edit triggers keep the grid read-only, and the vertical bar stays on so the columns do
    // not shift when rows are added.
    grdRubro1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdRubro1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdRubro1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRubro1->setColumnsHoldText(2);
    (new QVBoxLayout(fraR1))->addWidget(grdRubro1);
    // The settlement panel builds its Rubro 1 part on this page; fraCm04 and fraTotal are then
    // laid side by side below the grid.
    Armar_Rubro1(p0);
    auto* pie = new QHBoxLayout;
    // Mostrar_Declaracion shows only one of the two: fraTotal for a CM03, fraCm04 for a CM04.
    pie->addWidget(fraCm04, 1);
    pie->addWidget(fraTotal);
    l0->addLayout(pie);

    Armar_Rubro2(p1);
    // With stretch 1, SSTab1 takes all spare height, and the header and bottom row keep their
    // natural heights.
    raiz->addWidget(SSTab1, 1);

    // ---- Bottom: sstCM, character, buttons -------------------------------------------------------
    auto* abajo = new QHBoxLayout;
    sstCM = nombrar(new ui::TabStrip(this), "sstCM");
    // Page order fixes the indexes: 0 is the CM03 panel and 1 the CM04 one, the indexes
    // Mostrar_Declaracion makes available by kind.
    QWidget* c0 = sstCM->addPage(QStringLiteral("             Total de I&ngresos  País               "));
    QWidget* c1 = sstCM->addPage(QStringLiteral("         Discriminación de A&tribuciones          "));
    Armar_Paneles(c0, c1);
    // sstCM and the character box share the spare width 3 to 2; the buttons keep their natural
    // width.
    abajo->addWidget(sstCM, 3);

    fraCaracter = nombrar(new QGroupBox(QStringLiteral("Caracter de la Presentación"), this), "fraCaracter");
    {
        auto* l = new QHBoxLayout(fraCaracter);
        fraOptCaracter = nombrar(new QFrame(fraCaracter), "fraOptCaracter");
        auto* izq = new QVBoxLayout(fraOptCaracter);
        // The groups are parented to the window while their buttons sit in the frames. Creation
        // order gives indexes 0 and 1, which Mostrar_Declaracion uses through button(0) and
        // button(1).
        optCaracter = new ui::OptionGroup(this);
        optCaracter->setObjectName(QStringLiteral("optCaracter"));
        izq->addWidget(nombrar(optCaracter->create(QStringLiteral("&Anticipo Original"), fraOptCaracter), "optCaracter0"));
        izq->addWidget(nombrar(optCaracter->create(QStringLiteral("&Rectificativa"), fraOptCaracter), "optCaracter1"));
        fraOptMotivo = nombrar(new QFrame(fraCaracter), "fraOptMotivo");
        auto* der = new QVBoxLayout(fraOptMotivo);
        optMotivo = new ui::OptionGroup(this);
        optMotivo->setObjectName(QStringLiteral("optMotivo"));
        der->addWidget(nombrar(optMotivo->create(QStringLiteral("&Por Autodeterminación"), fraOptMotivo), "optMotivo0"));
        der->addWidget(nombrar(optMotivo->create(QStringLiteral("Aj&uste Inspección"), fraOptMotivo), "optMotivo1"));
        // A disabled parent disables its children in Qt, so the options a declaration enables
        // still cannot be clicked; they only show the stored choice.
        fraOptCaracter->setEnabled(false);
        fraOptMotivo->setEnabled(false);
        l->addWidget(fraOptCaracter);
        l->addWidget(fraOptMotivo);
    }
    abajo->addWidget(fraCaracter, 2);

    auto* botones = new QVBoxLayout;
    cmdImprimir = nombrar(new QPushButton(QStringLiteral("    &Imprimir"), this), "cmdImprimir");
    cmdCerrar = nombrar(new QPushButton(QStringLiteral("C&errar"), this), "cmdCerrar");
    ui::setPicture(cmdImprimir, ui::Picture::Print);
    ui::setPicture(cmdCerrar, ui::Picture::Close);
    botones->addWidget(cmdImprimir);
    botones->addWidget(cmdCerrar);
    abajo->addLayout(botones);
    // Escape leaves the screen as "Cerrar" does.
    ui::cancelWithEscape(this, cmdCerrar);
    raiz->addLayout(abajo);

    // The header, the tab strips and the panels on their usual light face over the dark blue.
    QPalette fondo = palette();
    // A palette colour is painted behind the window only with auto-fill on.
    fondo.setColor(QPalette::Window, ui::vbColor(0x00800000));
    setPalette(fondo);
    setAutoFillBackground(true);
    // Starts from the application's palette, so the panels get the platform's usual colours.
    QPalette claro = QApplication::palette();
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
                                  QPalette::ButtonText})
        claro.setColor(r, claro.color(r));  // set explicitly, so the panels do not inherit the dark blue
    // The six widgets take the light palette, and their children inherit it in turn; everything
    // else keeps the window's dark palette.
    for (QWidget* w : {static_cast<QWidget*>(SSFrame1), static_cast<QWidget*>(SSTab1), static_cast<QWidget*>(sstCM),
                       static_cast<QWidget*>(fraCaracter), static_cast<QWidget*>(cmdImprimir),
                       static_cast<QWidget*>(cmdCerrar)}) {
        w->setAutoFillBackground(true);
        w->setPalette(claro);
    }
    // A fixed size, grown where the fonts need more than the form's 11655 x 7275 twips.
    ui::resizeTwips(this, 11655, 7275);
    // The size is fixed right after the twips conversion, so the user cannot resize the window.
    setFixedSize(size());
    ui::growWithContent(this);
}
