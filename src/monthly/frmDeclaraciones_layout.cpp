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

using monthly::nombrar;


void ancho(QWidget* w, int caracteres)
{
    w->setFixedWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 14);
}

// One detail frame of sstDetalles: three concept rows and their total.
QGroupBox* detalle(QWidget* page, const char* nombre, const std::array<const char*, 3>& conceptos,
                   std::array<ui::MaskedEdit**, 3> cajas, const std::array<const char*, 3>& nombres,
                   ui::ValueLabel** tot, const char* nombreTotal)
{
    auto* g = nombrar(new QGroupBox(QStringLiteral("Detalle"), page), nombre);
    auto* l = new QGridLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Concepto"), g), 0, 1);
    auto* imp = new QLabel(QStringLiteral("Importe"), g);
    imp->setAlignment(Qt::AlignCenter);
    l->addWidget(imp, 0, 2);
    for (int i = 0; i < 3; ++i) {
        l->addWidget(new QLabel(QString::number(i + 1), g), i + 1, 0);
        l->addWidget(new QLabel(QString::fromUtf8(conceptos[i]), g), i + 1, 1);
        *cajas[i] = monthly::Caja_Importe(g, nombres[i]);
        l->addWidget(*cajas[i], i + 1, 2);
    }
    l->addWidget(new QLabel(QStringLiteral("Total"), g), 4, 1);
    *tot = monthly::Etiqueta_Total(g, nombreTotal);
    l->addWidget(*tot, 4, 2);
    (new QVBoxLayout(page))->addWidget(g);
    return g;
}

}  // namespace

frmDeclaraciones::frmDeclaraciones(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDeclaraciones"));
    setWindowTitle(QStringLiteral(" Declaración Jurada Mensual"));
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildLayout();
    connectHandlers();
}

frmDeclaraciones::~frmDeclaraciones() = default;

void frmDeclaraciones::buildLayout()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(4);

    // ---- Header ----------------------------------------------------------------------------------
    fraEncabezado = nombrar(new QFrame(this), "fraEncabezado");
    auto* h = new QGridLayout(fraEncabezado);
    h->setContentsMargins(0, 0, 0, 0);
    lblRazon = nombrar(new QLabel(QStringLiteral("Apellido y Nombres o Razón Social"), fraEncabezado), "lblRazon");
    cmbCont = nombrar(new ui::ComboBox(fraEncabezado), "cmbCont");
    cmbCont->setToolTip(QStringLiteral("Seleccione un Contribuyente"));
    cmbCont->setEnabled(false);
    cmbCont->setFitsEntries(true);
    lblCUIT = nombrar(new QLabel(QStringLiteral("Nº de CUIT"), fraEncabezado), "lblCUIT");
    mskCuit = nombrar(ui::maskedBox(fraEncabezado, QStringLiteral("## - ######## - #")), "mskCuit");
    mskCuit->setToolTip(QStringLiteral("##-########-#"));
    mskCuit->setSelectAllOnFocus(true);
    ancho(mskCuit, 17);
    lblAnticipo = nombrar(new QLabel(QStringLiteral("Ant/Año-Orig/Rect"), fraEncabezado), "lblAnticipo");
    mskAAnio = nombrar(ui::maskedBox(fraEncabezado, QStringLiteral("##/####")), "mskAAnio");
    mskAAnio->setKeepLiterals(true);
    mskAAnio->setToolTip(QStringLiteral("mm/aaaa"));
    mskAAnio->setSelectAllOnFocus(true);
    ancho(mskAAnio, 7);
    mskACod = nombrar(ui::maskedBox(fraEncabezado, QStringLiteral("##")), "mskACod");
    mskACod->setKeepLiterals(true);
    mskACod->setToolTip(QStringLiteral("Ingrese el Nº de Rectificativa"));
    mskACod->setSelectAllOnFocus(true);
    ancho(mskACod, 2);
    lblJur = nombrar(new QLabel(QStringLiteral("Jurisdicción"), fraEncabezado), "lblJur");
    cmbJur = nombrar(new ui::ComboBox(fraEncabezado), "cmbJur");
    cmbJur->setToolTip(QStringLiteral("Seleccione la Jurisdicción a declarar"));
    cmbJur->setFitsEntries(true);
    lblVencimiento = nombrar(new QLabel(QStringLiteral("Vencimiento"), fraEncabezado), "lblVencimiento");
    mskFecVenc = nombrar(ui::maskedBox(fraEncabezado, QStringLiteral("##/##/####")), "mskFecVenc");
    mskFecVenc->setToolTip(QStringLiteral("dd/mm/aaaa"));
    mskFecVenc->setSelectAllOnFocus(true);
    ancho(mskFecVenc, 10);
    lblComprobante = nombrar(new QLabel(QStringLiteral("Nº Inscripción"), fraEncabezado), "lblComprobante");
    lblNumInsc = nombrar(new QLabel(fraEncabezado), "lblNumInsc");
    lblNumInsc->setFrameShape(QFrame::Panel);
    lblNumInsc->setFrameShadow(QFrame::Sunken);
    lblNumInsc->setAlignment(Qt::AlignCenter);
    ancho(lblNumInsc, 12);
    cmdCargar = nombrar(new QPushButton(QStringLiteral("     &Ingresar"), fraEncabezado), "cmdCargar");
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
    h->setColumnStretch(0, 3);
    h->setColumnStretch(3, 2);
    raiz->addWidget(fraEncabezado);

    // ---- SSTab1 ----------------------------------------------------------------------------------
    SSTab1 = nombrar(new ui::TabStrip(this), "SSTab1");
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
    ancho(txtAlicuota, 6);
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
    grdRubro1 = nombrar(new ui::FlexGrid(fraR1), "grdRubro1");
    grdRubro1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdRubro1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdRubro1->setColumnsHoldText(2);
    r1->addWidget(grdRubro1, 1);

    fraTotal = nombrar(new QGroupBox(fraR1), "fraTotal");
    {
        auto* l = new QHBoxLayout(fraTotal);
        l->setContentsMargins(4, 2, 4, 2);
        l->addStretch(1);
        l->addWidget(new QLabel(QStringLiteral("TOTAL RUBRO 1"), fraTotal));
        lblTotal = monthly::Etiqueta_Total(fraTotal, "lblTotal");
        l->addWidget(lblTotal);
    }
    fraTotal->hide();
    r1->addWidget(fraTotal);

    fraCm04 = nombrar(new QGroupBox(fraR1), "fraCm04");
    {
        auto* l = new QGridLayout(fraCm04);
        l->setContentsMargins(4, 2, 4, 2);
        txtAnticipo04 = monthly::Caja_Importe(fraCm04, "txtAnticipo04");
        txtRetYPers04 = monthly::Caja_Importe(fraCm04, "txtRetYPers04");
        txtOtros04 = monthly::Caja_Importe(fraCm04, "txtOtros04");
        lblARPS = monthly::Etiqueta_Total(fraCm04, "lblARPS");
        const std::pair<const char*, QWidget*> celdas[] = {{" Anticipos", txtAnticipo04},
                                                           {" Retenciones y Percepciones", txtRetYPers04},
                                                           {" Otros Pagos", txtOtros04},
                                                           {" TOTAL RUBRO 1", lblARPS}};
        int c = 0;
        for (const auto& [texto, control] : celdas) {
            l->addWidget(new QLabel(QString::fromUtf8(texto), fraCm04), 0, c);
            l->addWidget(control, 1, c);
            ++c;
        }
    }
    fraCm04->hide();
    r1->addWidget(fraCm04);

    // Tab 1: the Rubro 2 column, the detail tabs and the payment panel.
    auto* t1 = new QHBoxLayout(p1);
    fraR2 = nombrar(new QFrame(p1), "fraR2");
    {
        auto* l = new QGridLayout(fraR2);
        l->setContentsMargins(2, 2, 2, 2);
        l->setVerticalSpacing(1);
        lblTotalRub1 = monthly::Etiqueta_Total(fraR2, "lblTotalRub1");
        txtSaldoFavor = monthly::Caja_Importe(fraR2, "txtSaldoFavor");
        txtRetenciones = monthly::Caja_Importe(fraR2, "txtRetenciones");
        txtPercepciones = monthly::Caja_Importe(fraR2, "txtPercepciones");
        lblPagoNoBanc = monthly::Etiqueta_Total(fraR2, "lblPagoNoBanc");
        lblOtrosCreditos = monthly::Etiqueta_Total(fraR2, "lblOtrosCreditos");
        lblSubFavorDGR = monthly::Etiqueta_Total(fraR2, "lblSubFavorDGR");
        lblSubFavorCont = monthly::Etiqueta_Total(fraR2, "lblSubFavorCont");
        lblTotOtrosDeb = monthly::Etiqueta_Total(fraR2, "lblTotOtrosDeb");
        txtIntereses = monthly::Caja_Importe(fraR2, "txtIntereses");
        lblSubRubro2 = monthly::Etiqueta_Total(fraR2, "lblSubRubro2");
        txtCredAnt = monthly::Caja_Importe(fraR2, "txtCredAnt");
        lblMontoPagar = monthly::Etiqueta_Total(fraR2, "lblMontoPagar");
        lblTotFavCont = monthly::Etiqueta_Total(fraR2, "lblTotFavCont");
        const std::pair<const char*, QWidget*> filas[] = {
            {"Total Rubro 1", lblTotalRub1},
            {"  Saldo a Favor", txtSaldoFavor},
            {"  Retenciones", txtRetenciones},
            {"  Percepciones", txtPercepciones},
            {"  Pagos No Bancarios", lblPagoNoBanc},
            {"  Otros Créditos", lblOtrosCreditos},
            {"Sub-Total a Favor DGR", lblSubFavorDGR},
            {"Sub-Total a Favor Contribuyente", lblSubFavorCont},
            {"  Otros Débitos", lblTotOtrosDeb},
            {"  Intereses", txtIntereses},
            {"Total Rubro 2", lblSubRubro2},
            {"  Créditos de este Anticipo", txtCredAnt},
            {"Monto a Pagar", lblMontoPagar},
            {"Total a Favor del Contribuyente", lblTotFavCont},
        };
        int f = 0;
        for (const auto& [texto, control] : filas) {
            l->addWidget(new QLabel(QString::fromUtf8(texto), fraR2), f, 0);
            l->addWidget(control, f, 1);
            ++f;
        }
    }
    t1->addWidget(fraR2, 3);
    auto* derecha = new QVBoxLayout;
    sstDetalles = nombrar(new ui::TabStrip(p1), "sstDetalles");
    fraDetallePNB = detalle(sstDetalles->addPage(QStringLiteral("Pagos No &Bancarios")), "fraDetallePNB",
                            {" Bonos / Certificados", " Compensaciones", " Otros"},
                            {&txtBonosPNB, &txtCompensaPNB, &txtOtrosPNB},
                            {"txtBonosPNB", "txtCompensaPNB", "txtOtrosPNB"}, &lblTPNB, "lblTPNB");
    fraDetalleOC = detalle(sstDetalles->addPage(QStringLiteral("Otros C&réditos")), "fraDetalleOC",
                           {" Crédito por Adicional", " Anticipos Especiales", " Otros"},
                           {&txtAdicionalOC, &txtSaldoOC, &txtOtrosOC},
                           {"txtAdicionalOC", "txtSaldoOC", "txtOtrosOC"}, &lblTOC, "lblTOC");
    fraDetalleOD = detalle(sstDetalles->addPage(QStringLiteral("Otros &Débitos")), "fraDetalleOD",
                           {" Adicional", " Recargos / Multas", " Otros"},
                           {&txtAdicionalOD, &txtRecargosOD, &txtOtrosOD},
                           {"txtAdicionalOD", "txtRecargosOD", "txtOtrosOD"}, &lblTOD, "lblTOD");
    derecha->addWidget(sstDetalles);
    frmPaga = nombrar(new QFrame(p1), "frmPaga");
    frmPaga->setFrameShape(QFrame::StyledPanel);
    chkPaga = nombrar(new QCheckBox(QStringLiteral("No &deposita Importe"), frmPaga), "chkPaga");
    chkPaga->setToolTip(QStringLiteral("Marcar en caso de NO DEPOSITAR IMPORTE en el Banco"));
    (new QHBoxLayout(frmPaga))->addWidget(chkPaga);
    derecha->addWidget(frmPaga);
    derecha->addStretch(1);
    t1->addLayout(derecha, 2);
    fraR2->setEnabled(false);
    frmPaga->setEnabled(false);
    raiz->addWidget(SSTab1, 1);

    // ---- Lower row: CM03 / CM04 panels, character, closing ----------------------------------------
    auto* abajo = new QHBoxLayout;
    sstCM = nombrar(new ui::TabStrip(this), "sstCM");
    QWidget* c0 = sstCM->addPage(QStringLiteral("   Total de I&ngresos  País   "));
    QWidget* c1 = sstCM->addPage(QStringLiteral("   Discriminación de A&tribuciones   "));
    SSFrame7 = nombrar(new QFrame(c0), "SSFrame7");
    (new QVBoxLayout(c0))->addWidget(SSFrame7);
    {
        auto* l = new QVBoxLayout(SSFrame7);
        l->setContentsMargins(2, 2, 2, 2);
        SSPanel1 = nombrar(new QFrame(SSFrame7), "SSPanel1");
        SSPanel1->setFrameShape(QFrame::StyledPanel);
        auto* a = new QHBoxLayout(SSPanel1);
        a->setContentsMargins(4, 1, 4, 1);
        a->addWidget(new QLabel(QStringLiteral(" Total de Ingresos de todo el País para el Mes"), SSPanel1), 1);
        txtTotIngPais = monthly::Caja_Importe(SSPanel1, "txtTotIngPais");
        ancho(txtTotIngPais, 16);
        a->addWidget(txtTotIngPais);
        SSPanel2 = nombrar(new QFrame(SSFrame7), "SSPanel2");
        SSPanel2->setFrameShape(QFrame::StyledPanel);
        auto* b = new QHBoxLayout(SSPanel2);
        b->setContentsMargins(4, 1, 4, 1);
        b->addWidget(new QLabel(QStringLiteral(" Coeficiente Unificado de la Jurisdicción"), SSPanel2), 1);
        txtCoefUni = monthly::Caja_Importe(SSPanel2, "txtCoefUni", 6);
        ancho(txtCoefUni, 7);
        b->addWidget(txtCoefUni);
        l->addWidget(SSPanel1);
        l->addWidget(SSPanel2);
    }
    SSFrame5 = nombrar(new QFrame(c1), "SSFrame5");
    (new QVBoxLayout(c1))->addWidget(SSFrame5);
    {
        auto* l = new QGridLayout(SSFrame5);
        l->setContentsMargins(2, 2, 2, 2);
        l->setVerticalSpacing(1);
        int c = 0;
        for (const char* t : {"Jurisd.", "Sumatoria", "Base Imponible", "Impuesto"}) {
            auto* cab = new QLabel(QString::fromUtf8(t), SSFrame5);
            cab->setAlignment(Qt::AlignCenter);
            l->addWidget(cab, 0, c++);
        }
        lblJurisdiccion = nombrar(new QLabel(SSFrame5), "lblJurisdiccion");
        txt4Suma[0] = monthly::Caja_Importe(SSFrame5, "txt4Suma0", 21);
        lbl4Base = monthly::Caja_Importe(SSFrame5, "lbl4Base", 21);
        lbl4Impuesto = monthly::Caja_Importe(SSFrame5, "lbl4Impuesto", 21);
        txt4Suma[1] = monthly::Caja_Importe(SSFrame5, "txt4Suma1", 21);
        txt4Base = monthly::Caja_Importe(SSFrame5, "txt4Base", 21);
        txt4Impuesto = monthly::Caja_Importe(SSFrame5, "txt4Impuesto", 21);
        l->addWidget(lblJurisdiccion, 1, 0);
        l->addWidget(txt4Suma[0], 1, 1);
        l->addWidget(lbl4Base, 1, 2);
        l->addWidget(lbl4Impuesto, 1, 3);
        l->addWidget(new QLabel(QStringLiteral(" Todas"), SSFrame5), 2, 0);
        l->addWidget(txt4Suma[1], 2, 1);
        l->addWidget(txt4Base, 2, 2);
        l->addWidget(txt4Impuesto, 2, 3);
    }
    abajo->addWidget(sstCM, 3);

    fraCaracter = nombrar(new QGroupBox(QStringLiteral("Caracter de la Presentación"), this), "fraCaracter");
    {
        auto* l = new QHBoxLayout(fraCaracter);
        l->setContentsMargins(4, 2, 4, 2);
        auto* izq = new QVBoxLayout;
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
        optCierre = new ui::OptionGroup(this);
        optCierre->setObjectName(QStringLiteral("optCierre"));
        l->addWidget(nombrar(optCierre->create(QStringLiteral("D&eclaración Jurada en Proceso"), sspCierre), "optCierre0"));
        l->addWidget(nombrar(optCierre->create(QStringLiteral("C&ierre de Declaración Jurada"), sspCierre), "optCierre1"));
    }
    abajo->addWidget(sspCierre, 2);
    raiz->addLayout(abajo);

    // ---- Buttons ---------------------------------------------------------------------------------
    auto* pie = new QHBoxLayout;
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

    resize(ui::twips(11715), ui::twips(7260));
}
