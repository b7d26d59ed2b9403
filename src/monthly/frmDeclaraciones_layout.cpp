// The editor's controls, laid out as the paper form: the header row, the Rubro 1 / Rubro 2 tab
// strip, the CM03 and CM04 panels at the lower left, the character and closing panels at the lower
// right and the row of buttons.

#include "monthly/frmDeclaraciones.h"

#include "core/keyfilter.h"
#include "monthly/pantalla.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueLabel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using monthly::Ancho_Caracteres;
using monthly::nombrar;

}  // namespace

// buildLayout runs before connectHandlers, so every control exists by the time the handlers are
// connected.
frmDeclaraciones::frmDeclaraciones(QWidget* parent)
    : QWidget(parent), PanelLiquidacion(monthly::PanelLiquidacion::Vista::Editor)
{
    setObjectName(QStringLiteral("frmDeclaraciones"));
    setWindowTitle(QStringLiteral(" Declaración Jurada Mensual"));
    // CustomizeWindowHint together with the two cleared hints leaves a title bar with neither a
    // minimise nor a maximise button.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildLayout();
    connectHandlers();
}

frmDeclaraciones::~frmDeclaraciones() = default;

void frmDeclaraciones::buildLayout()
{
    // The root column holds, top to bottom, the header frame, SSTab1, the lower row of panels and
    // the row of buttons; only SSTab1 stretches.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(4);

    // ---- Header ----------------------------------------------------------------------------------
    fraEncabezado = nombrar(new QFrame(this), "fraEncabezado");
    // Header grid: captions on row 0 and their controls on row 1, in columns 0 to 5, with
    // cmdCargar spanning both rows in column 6.
    auto* h = new QGridLayout(fraEncabezado);
    h->setContentsMargins(0, 0, 0, 0);
    lblRazon = nombrar(new QLabel(QStringLiteral("Apellido y Nombres o Razón Social"), fraEncabezado), "lblRazon");
    cmbCont = nombrar(new ui::ComboBox(fraEncabezado), "cmbCont");
    cmbCont->setToolTip(QStringLiteral("Seleccione un Contribuyente"));
    // The taxpayer combo starts disabled; Habilitar_Encabezado(true) enables it together with the
    // rest of the header.
    cmbCont->setEnabled(false);
    cmbCont->setFitsEntries(true);
    lblCUIT = nombrar(new QLabel(QStringLiteral("Nº de CUIT"), fraEncabezado), "lblCUIT");
    // The mask holds 2 + 8 + 1 digits; with its two " - " separators it is 17 characters, the
    // width given to the box below.
    mskCuit = nombrar(ui::maskedBox(fraEncabezado, QStringLiteral("## - ######## - #")), "mskCuit");
    mskCuit->setToolTip(QStringLiteral("##-########-#"));
    mskCuit->setSelectAllOnFocus(true);
    Ancho_Caracteres(mskCuit, 17);
    lblAnticipo = nombrar(new QLabel(QStringLiteral("Ant/Año-Orig/Rect"), fraEncabezado), "lblAnticipo");
    // Literals are kept, so rawText returns "mm/aaaa" with its slash; Leer_Registro removes the
    // slash before building the payments key, and the width 7 equals the mask's length.
    mskAAnio = nombrar(ui::maskedBox(fraEncabezado, QStringLiteral("##/####")), "mskAAnio");
    mskAAnio->setKeepLiterals(true);
    mskAAnio->setToolTip(QStringLiteral("mm/aaaa"));
    mskAAnio->setSelectAllOnFocus(true);
    Ancho_Caracteres(mskAAnio, 7);
    // The two-digit rectificativa code; blank is "  ", as the header handlers set it, and it
    // enters the payments key after the period.
    mskACod = nombrar(ui::maskedBox(fraEncabezado, QStringLiteral("##")), "mskACod");
    mskACod->setKeepLiterals(true);
    mskACod->setToolTip(QStringLiteral("Ingrese el Nº de Rectificativa"));
    mskACod->setSelectAllOnFocus(true);
    Ancho_Caracteres(mskACod, 2);
    lblJur = nombrar(new QLabel(QStringLiteral("Jurisdicción"), fraEncabezado), "lblJur");
    cmbJur = nombrar(new ui::ComboBox(fraEncabezado), "cmbJur");
    cmbJur->setToolTip(QStringLiteral("Seleccione la Jurisdicción a declarar"));
    cmbJur->setFitsEntries(true);
    lblVencimiento = nombrar(new QLabel(QStringLiteral("Vencimiento"), fraEncabezado), "lblVencimiento");
    // A dd/mm/aaaa date, 10 characters with its slashes.
    mskFecVenc = nombrar(ui::maskedBox(fraEncabezado, QStringLiteral("##/##/####")), "mskFecVenc");
    mskFecVenc->setToolTip(QStringLiteral("dd/mm/aaaa"));
    mskFecVenc->setSelectAllOnFocus(true);
    Ancho_Caracteres(mskFecVenc, 10);
    lblComprobante = nombrar(new QLabel(QStringLiteral("Nº Inscripción"), fraEncabezado), "lblComprobante");
    // A sunken read-only panel, filled by cmbCont_Click from the chosen taxpayer.
    lblNumInsc = nombrar(new QLabel(fraEncabezado), "lblNumInsc");
    lblNumInsc->setFrameShape(QFrame::Panel);
    lblNumInsc->setFrameShadow(QFrame::Sunken);
    lblNumInsc->setAlignment(Qt::AlignCenter);
    Ancho_Caracteres(lblNumInsc, 12);
    // Habilitar_Encabezado compares this button's caption after trimming it, so the leading spaces
    // do not affect that test.
    cmdCargar = nombrar(new QPushButton(QStringLiteral("     &Ingresar"), fraEncabezado), "cmdCargar");
    // The period and the rectificativa code share grid column 2, separated by a dash.
    auto* periodo = new QHBoxLayout;
    periodo->setSpacing(2);
    periodo->addWidget(mskAAnio);
    periodo->addWidget(new QLabel(QStringLiteral("-"), fraEncabezado));
    periodo->addWidget(mskACod);
    h->addWidget(lblRazon, 0, 0);
    h->addWidget(cmbCont, 1, 0);
    h->addWidget(lblCUIT, 0, 1);
    h->addWidget(mskCuit, 1, 1);
    h->addWidget(lblAnticipo, 0, 2);
    h->addLayout(periodo, 1, 2);
    h->addWidget(lblJur, 0, 3);
    h->addWidget(cmbJur, 1, 3);
    h->addWidget(lblVencimiento, 0, 4);
    h->addWidget(mskFecVenc, 1, 4);
    h->addWidget(lblComprobante, 0, 5);
    h->addWidget(lblNumInsc, 1, 5);
    h->addWidget(cmdCargar, 0, 6, 2, 1);
    // Only the taxpayer (weight 3) and jurisdiction (weight 2) columns grow with the window; the
    // others keep their widths.
    h->setColumnStretch(0, 3);
    h->setColumnStretch(3, 2);
    raiz->addWidget(fraEncabezado);

    // ---- SSTab1 ----------------------------------------------------------------------------------
    SSTab1 = nombrar(new ui::TabStrip(this), "SSTab1");
    // The padding spaces widen the tab; the ampersands give Alt+L and Alt+R.
    QWidget* p0 = SSTab1->addPage(
        QStringLiteral("       Rubro 1 - Base Imponible e Impuesto del Mes a &Liquidar       "));
    QWidget* p1 = SSTab1->addPage(QStringLiteral("        &Rubro 2 - Liquidación Mensual - Final        "));

    // Tab 0: the edit row, the grid and, at its foot, the CM03 total or the CM04 block.
    fraR1 = nombrar(new QFrame(p0), "fraR1");
    (new QVBoxLayout(p0))->addWidget(fraR1);
    auto* r1 = new QVBoxLayout(fraR1);
    r1->setContentsMargins(2, 2, 2, 2);
    auto* edicion = new QHBoxLayout;
    Label9 = nombrar(new QLabel(QStringLiteral("Base Imponible"), fraR1), "Label9");
    txtBase = monthly::Caja_Importe(fraR1, "txtBase", 30);
    Label10 = nombrar(new QLabel(QStringLiteral("Alícuota %"), fraR1), "Label10");
    txtAlicuota = monthly::Caja_Importe(fraR1, "txtAlicuota", 6);
    Ancho_Caracteres(txtAlicuota, 6);
    chkExento = nombrar(new QCheckBox(QStringLiteral("  &Exento"), fraR1), "chkExento");
    edicion->addWidget(Label9);
    edicion->addWidget(txtBase, 2);
    edicion->addSpacing(12);
    edicion->addWidget(Label10);
    edicion->addWidget(txtAlicuota);
    edicion->addSpacing(12);
    edicion->addWidget(chkExento);
    edicion->addStretch(1);
    r1->addLayout(edicion);
    // The grid always shows a vertical scroll bar and never a horizontal one.
    grdRubro1 = nombrar(new ui::FlexGrid(fraR1), "grdRubro1");
    grdRubro1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdRubro1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdRubro1->setColumnsHoldText(2);
    r1->addWidget(grdRubro1, 1);

    // fraTotal and fraCm04 are added after Armar_Rubro1 has run; Preparar_Formulario later hides
    // fraTotal for a CM04 declaration.
    Armar_Rubro1(fraR1);
    r1->addWidget(fraTotal);
    r1->addWidget(fraCm04);

    // Tab 1: the Rubro 2 column, the detail tabs and the payment panel.
    Armar_Rubro2(p1);
    raiz->addWidget(SSTab1, 1);

    // ---- Lower row: CM03 / CM04 panels, character, closing ----------------------------------------
    auto* abajo = new QHBoxLayout;
    // Tab 0 holds the country income total and tab 1 the attributions; sstCM_Click enables
    // SSFrame7 for tab 0 and SSFrame5 for tab 1, and the lower row splits its width 3:2:2 among
    // sstCM, character and closing.
    sstCM = nombrar(new ui::TabStrip(this), "sstCM");
    QWidget* c0 = sstCM->addPage(QStringLiteral("   Total de I&ngresos  País   "));
    QWidget* c1 = sstCM->addPage(QStringLiteral("   Discriminación de A&tribuciones   "));
    Armar_Paneles(c0, c1);
    abajo->addWidget(sstCM, 3);

    // Original and rectificativa on the left, the two reasons in Frame1 on the right;
    // optCaracter_Click enables the reasons only for a rectificativa.
    fraCaracter = nombrar(new QGroupBox(QStringLiteral("Caracter de la Presentación"), this), "fraCaracter");
    {
        auto* l = new QHBoxLayout(fraCaracter);
        l->setContentsMargins(4, 2, 4, 2);
        auto* izq = new QVBoxLayout;
        // The groups belong to the form while their buttons sit in the frames; creation order
        // gives the indexes, so button(0) is the original and button(1) the rectificativa.
        optCaracter = new ui::OptionGroup(this);
        optCaracter->setObjectName(QStringLiteral("optCaracter"));
        nombrar(optCaracter->create(QStringLiteral("&Anticipo Original"), fraCaracter), "optCaracter0");
        nombrar(optCaracter->create(QStringLiteral("&Rectificativa"), fraCaracter), "optCaracter1");
        izq->addWidget(optCaracter->button(0));
        izq->addWidget(optCaracter->button(1));
        l->addLayout(izq);
        Frame1 = nombrar(new QFrame(fraCaracter), "Frame1");
        auto* der = new QVBoxLayout(Frame1);
        der->setContentsMargins(0, 0, 0, 0);
        optMotivo = new ui::OptionGroup(this);
        optMotivo->setObjectName(QStringLiteral("optMotivo"));
        der->addWidget(nombrar(optMotivo->create(QStringLiteral("&Por Autodeterminación"), Frame1), "optMotivo0"));
        der->addWidget(nombrar(optMotivo->create(QStringLiteral("Aj&uste Inspección"), Frame1), "optMotivo1"));
        l->addWidget(Frame1);
    }
    abajo->addWidget(fraCaracter, 2);

    sspCierre = nombrar(new QFrame(this), "sspCierre");
    sspCierre->setFrameShape(QFrame::StyledPanel);
    {
        auto* l = new QVBoxLayout(sspCierre);
        l->setContentsMargins(4, 2, 4, 2);
        // Index 0 is in process and 1 is closing: the resets select 0, and Importar_Guardar
        // selects 1 before Valida_Cierre.
        optCierre = new ui::OptionGroup(this);
        optCierre->setObjectName(QStringLiteral("optCierre"));
        l->addWidget(nombrar(optCierre->create(QStringLiteral("D&eclaración Jurada en Proceso"), sspCierre), "optCierre0"));
        l->addWidget(nombrar(optCierre->create(QStringLiteral("C&ierre de Declaración Jurada"), sspCierre), "optCierre1"));
    }
    abajo->addWidget(sspCierre, 2);
    raiz->addLayout(abajo);

    // ---- Buttons ---------------------------------------------------------------------------------
    auto* pie = new QHBoxLayout;
    // Consultas stays at the left and the stretch pushes Guardar, Cancelar and Cerrar to the
    // right.
    cmdConsulta = nombrar(new QPushButton(QStringLiteral("      C&onsultas"), this), "cmdConsulta");
    ui::setPicture(cmdConsulta, ui::Picture::Find);
    cmdGuardar = nombrar(new QPushButton(QStringLiteral("    &Guardar"), this), "cmdGuardar");
    cmdCancelar = nombrar(new QPushButton(QStringLiteral("    &Cancelar"), this), "cmdCancelar");
    cmdCerrar = nombrar(new QPushButton(QStringLiteral("C&errar"), this), "cmdCerrar");
    pie->addWidget(cmdConsulta);
    pie->addStretch(1);
    pie->addWidget(cmdGuardar);
    pie->addWidget(cmdCancelar);
    pie->addWidget(cmdCerrar);
    raiz->addLayout(pie);

    // The starting size is given in twips, converted by ui::twips.
    resize(ui::twips(11715), ui::twips(7260));
}
