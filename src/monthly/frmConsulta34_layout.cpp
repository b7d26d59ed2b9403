// The query screen's controls: the header across the top, the Rubro 1 / Rubro 2 tab strip in the
// middle, the CM03 / CM04 tab strip, the character of the presentation and the buttons at the
// bottom. Every box is locked and right-aligned; the options lie in disabled frames.

#include "monthly/frmConsulta34.h"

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

// A shown amount: a locked box, its text right-aligned.
ui::MaskedEdit* caja(QWidget* parent, const char* nombre, int largo = 25)
{
    ui::MaskedEdit* m = monthly::Caja_Importe(parent, nombre, largo);
    m->setReadOnly(true);
    return m;
}


QLabel* negrita(QLabel* l, Qt::Alignment a = Qt::AlignCenter)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(a);
    return l;
}

QGroupBox* detalle(QWidget* page, const char* nombre, const std::array<const char*, 3>& conceptos,
                   std::array<ui::MaskedEdit**, 3> cajas, const std::array<const char*, 3>& nombres,
                   ui::ValueLabel** tot, const char* nombreTotal)
{
    auto* g = nombrar(new QGroupBox(QStringLiteral("Detalle"), page), nombre);
    auto* l = new QGridLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Concepto"), g), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Importe"), g), 0, 2);
    for (int i = 0; i < 3; ++i) {
        l->addWidget(new QLabel(QString::number(i + 1), g), i + 1, 0);
        l->addWidget(new QLabel(QString::fromUtf8(conceptos[i]), g), i + 1, 1);
        *cajas[i] = caja(g, nombres[i]);
        l->addWidget(*cajas[i], i + 1, 2);
    }
    l->addWidget(new QLabel(QStringLiteral("Total"), g), 4, 1);
    *tot = monthly::Etiqueta_Total(g, nombreTotal);
    l->addWidget(*tot, 4, 2);
    (new QVBoxLayout(page))->addWidget(g);
    return g;
}

}  // namespace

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
    cmbCont->setEnabled(false);
    cmbCont->setFitsEntries(true);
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
    lblTipo = nombrar(negrita(new QLabel(QStringLiteral("Tipo"), SSFrame1), Qt::AlignLeft | Qt::AlignVCenter), "lblTipo");
    lblMes = nombrar(negrita(new QLabel(QStringLiteral("Mes"), SSFrame1)), "lblMes");
    lblJur = nombrar(negrita(new QLabel(QStringLiteral("Jurisdicción"), SSFrame1)), "lblJur");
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
    h->addWidget(cmbFormularios, 3, 0, 1, 2);
    auto* clave = new QHBoxLayout;
    for (QLabel* l : {lblTipo, lblMes, lblJur, lblRectificativa, lblFecVenc}) clave->addWidget(l, l == lblJur ? 3 : 1);
    h->addLayout(clave, 3, 2, 1, 3);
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
    grdRubro1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdRubro1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdRubro1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRubro1->setColumnsHoldText(2);
    (new QVBoxLayout(fraR1))->addWidget(grdRubro1);
    auto* pie = new QHBoxLayout;
    fraTotal = nombrar(new QGroupBox(p0), "fraTotal");
    {
        auto* t = new QHBoxLayout(fraTotal);
        t->addWidget(nombrar(new QLabel(QStringLiteral("Total Rubro 1"), fraTotal), "Label74"));
        lblTotal = monthly::Etiqueta_Total(fraTotal, "lblTotal");
        t->addWidget(lblTotal);
    }
    fraTotal->setVisible(false);
    fraCm04 = nombrar(new QFrame(p0), "fraCm04");
    {
        auto* g = new QGridLayout(fraCm04);
        const char* titulos[] = {" Anticipos", " Retenciones y Percep.", " Otros Pagos", " Total Rubro 1"};
        for (int i = 0; i < 4; ++i) g->addWidget(new QLabel(QString::fromUtf8(titulos[i]), fraCm04), 0, i);
        txtAnticipo04 = caja(fraCm04, "txtAnticipo04");
        txtRetYPers04 = caja(fraCm04, "txtRetYPers04");
        txtOtros04 = caja(fraCm04, "txtOtros04");
        lblARPS = monthly::Etiqueta_Total(fraCm04, "lblARPS");
        g->addWidget(txtAnticipo04, 1, 0);
        g->addWidget(txtRetYPers04, 1, 1);
        g->addWidget(txtOtros04, 1, 2);
        g->addWidget(lblARPS, 1, 3);
    }
    pie->addWidget(fraCm04, 1);
    pie->addWidget(fraTotal);
    l0->addLayout(pie);

    auto* l1 = new QHBoxLayout(p1);
    fraR2 = nombrar(new QFrame(p1), "fraR2");
    {
        auto* g = new QGridLayout(fraR2);
        g->setVerticalSpacing(0);
        g->setContentsMargins(2, 0, 2, 0);
        struct Linea {
            const char* titulo;
            const char* signo;
            QWidget* valor;
        };
        lblTotalRub1 = monthly::Etiqueta_Total(fraR2, "lblTotalRub1");
        txtSaldoFavor = caja(fraR2, "txtSaldoFavor");
        txtRetenciones = caja(fraR2, "txtRetenciones");
        txtPercepciones = caja(fraR2, "txtPercepciones");
        lblPagoNoBanc = monthly::Etiqueta_Total(fraR2, "lblPagoNoBanc");
        lblOtrosCreditos = monthly::Etiqueta_Total(fraR2, "lblOtrosCreditos");
        lblSubFavorDGR = monthly::Etiqueta_Total(fraR2, "lblSubFavorDGR");
        lblSubFavorCont = monthly::Etiqueta_Total(fraR2, "lblSubFavorCont");
        lblTotOtrosDeb = monthly::Etiqueta_Total(fraR2, "lblTotOtrosDeb");
        txtIntereses = caja(fraR2, "txtIntereses");
        lblSubRubro2 = monthly::Etiqueta_Total(fraR2, "lblSubRubro2");
        txtCredAnt = caja(fraR2, "txtCredAnt");
        lblMontoPagar = monthly::Etiqueta_Total(fraR2, "lblMontoPagar");
        lblTotFavCont = monthly::Etiqueta_Total(fraR2, "lblTotFavCont");
        const Linea lineas[] = {
            {"Total Rubro 1", "", lblTotalRub1},
            {"  Saldo a Favor", " - ", txtSaldoFavor},
            {"  Retenciones", " - ", txtRetenciones},
            {"  Percepciones", " - ", txtPercepciones},
            {"  Pagos No Bancarios", " - ", lblPagoNoBanc},
            {"  Otros Créditos", " - ", lblOtrosCreditos},
            {"Sub-Total a Favor DGR", "", lblSubFavorDGR},
            {"Sub-Total a Favor Contribuyente", "", lblSubFavorCont},
            {"  Otros Débitos", " + ", lblTotOtrosDeb},
            {"  Intereses", " + ", txtIntereses},
            {"Total Rubro 2", "", lblSubRubro2},
            {"  Créditos de este Anticipo", " - ", txtCredAnt},
            {"Monto a Pagar", "", lblMontoPagar},
            {"Total a Favor del Contribuyente", "", lblTotFavCont},
        };
        int fila = 0;
        for (const Linea& li : lineas) {
            g->addWidget(new QLabel(QString::fromUtf8(li.titulo), fraR2), fila, 0);
            g->addWidget(new QLabel(QString::fromUtf8(li.signo), fraR2), fila, 1);
            g->addWidget(li.valor, fila, 2);
            ++fila;
        }
    }
    l1->addWidget(fraR2, 1);
    auto* derecha = new QVBoxLayout;
    sstDetalles = nombrar(new ui::TabStrip(p1), "sstDetalles");
    fraDetallePNB = detalle(sstDetalles->addPage(QStringLiteral("     Pagos No &Bancarios    ")), "fraDetallePNB",
                            {" Bonos / Certificados", " Compensaciones", " Otros"},
                            {&txtBonosPNB, &txtCompensaPNB, &txtOtrosPNB}, {"txtBonosPNB", "txtCompensaPNB", "txtOtrosPNB"},
                            &lblTPNB, "lblTPNB");
    fraDetalleOC = detalle(sstDetalles->addPage(QStringLiteral("    Otros C&réditos    ")), "fraDetalleOC",
                           {" Crédito por Adicional", " Anticipos Especiales", " Otros"},
                           {&txtAdicionalOC, &txtSaldoOC, &txtOtrosOC}, {"txtAdicionalOC", "txtSaldoOC", "txtOtrosOC"},
                           &lblTOC, "lblTOC");
    fraDetalleOD = detalle(sstDetalles->addPage(QStringLiteral("        Otros &Débitos        ")), "fraDetalleOD",
                           {" Adicional", " Recargos/Multas", " Otros"},
                           {&txtAdicionalOD, &txtRecargosOD, &txtOtrosOD}, {"txtAdicionalOD", "txtRecargosOD", "txtOtrosOD"},
                           &lblTOD, "lblTOD");
    derecha->addWidget(sstDetalles, 1);
    frmPaga = nombrar(new QFrame(p1), "frmPaga");
    chkPaga = nombrar(new QCheckBox(QStringLiteral("No &deposita Importe"), frmPaga), "chkPaga");
    (new QHBoxLayout(frmPaga))->addWidget(chkPaga);
    frmPaga->setEnabled(false);
    derecha->addWidget(frmPaga);
    l1->addLayout(derecha, 1);
    raiz->addWidget(SSTab1, 1);

    // ---- Bottom: sstCM, character, buttons -------------------------------------------------------
    auto* abajo = new QHBoxLayout;
    sstCM = nombrar(new ui::TabStrip(this), "sstCM");
    QWidget* c0 = sstCM->addPage(QStringLiteral("             Total de I&ngresos  País               "));
    QWidget* c1 = sstCM->addPage(QStringLiteral("         Discriminación de A&tribuciones          "));
    SSFrame7 = nombrar(new QFrame(c0), "SSFrame7");
    {
        auto* g = new QGridLayout(SSFrame7);
        g->addWidget(nombrar(new QLabel(QStringLiteral(" Total de Ingresos de todo el País para el Mes"), SSFrame7),
                             "SSPanel1"), 0, 0);
        txtTotIngPais = caja(SSFrame7, "txtTotIngPais");
        g->addWidget(txtTotIngPais, 0, 1);
        g->addWidget(nombrar(new QLabel(QStringLiteral(" Coeficiente Unificado de la Jurisdicción"), SSFrame7), "SSPanel2"),
                     1, 0);
        txtCoefUni = caja(SSFrame7, "txtCoefUni", 6);
        g->addWidget(txtCoefUni, 1, 1);
        for (ui::MaskedEdit* m : {txtTotIngPais, txtCoefUni}) {
            QFont f = m->font();
            f.setBold(true);
            m->setFont(f);
        }
    }
    (new QVBoxLayout(c0))->addWidget(SSFrame7);
    SSFrame5 = nombrar(new QFrame(c1), "SSFrame5");
    {
        auto* g = new QGridLayout(SSFrame5);
        const char* cabezas[] = {"Jurisd.", "Sumatoria", "Base Imponible", "Impuesto"};
        for (int i = 0; i < 4; ++i) g->addWidget(new QLabel(QString::fromUtf8(cabezas[i]), SSFrame5), 0, i);
        lblJurisdiccion = nombrar(new QLabel(QStringLiteral(" "), SSFrame5), "lblJurisdiccion");
        txt4Suma[0] = caja(SSFrame5, "txt4Suma0", 21);
        lbl4Base = caja(SSFrame5, "lbl4Base", 21);
        lbl4Impuesto = caja(SSFrame5, "lbl4Impuesto", 21);
        txt4Suma[1] = caja(SSFrame5, "txt4Suma1", 21);
        txt4Base = caja(SSFrame5, "txt4Base", 21);
        txt4Impuesto = caja(SSFrame5, "txt4Impuesto", 21);
        g->addWidget(lblJurisdiccion, 1, 0);
        g->addWidget(txt4Suma[0], 1, 1);
        g->addWidget(lbl4Base, 1, 2);
        g->addWidget(lbl4Impuesto, 1, 3);
        g->addWidget(new QLabel(QStringLiteral(" Todas"), SSFrame5), 2, 0);
        g->addWidget(txt4Suma[1], 2, 1);
        g->addWidget(txt4Base, 2, 2);
        g->addWidget(txt4Impuesto, 2, 3);
    }
    (new QVBoxLayout(c1))->addWidget(SSFrame5);
    abajo->addWidget(sstCM, 3);

    fraCaracter = nombrar(new QGroupBox(QStringLiteral("Caracter de la Presentación"), this), "fraCaracter");
    {
        auto* l = new QHBoxLayout(fraCaracter);
        fraOptCaracter = nombrar(new QFrame(fraCaracter), "fraOptCaracter");
        auto* izq = new QVBoxLayout(fraOptCaracter);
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
    raiz->addLayout(abajo);

    // The header, the tab strips and the panels on their usual light face over the dark blue.
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, ui::vbColor(0x00800000));
    setPalette(fondo);
    setAutoFillBackground(true);
    QPalette claro = QApplication::palette();
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
                                  QPalette::ButtonText})
        claro.setColor(r, claro.color(r));  // set explicitly, so the panels do not inherit the dark blue
    for (QWidget* w : {static_cast<QWidget*>(SSFrame1), static_cast<QWidget*>(SSTab1), static_cast<QWidget*>(sstCM),
                       static_cast<QWidget*>(fraCaracter), static_cast<QWidget*>(cmdImprimir),
                       static_cast<QWidget*>(cmdCerrar)}) {
        w->setAutoFillBackground(true);
        w->setPalette(claro);
    }
    // A fixed size, grown where the fonts need more than the form's 11655 x 7275 twips.
    ui::resizeTwips(this, 11655, 7275);
    setFixedSize(size());
    ui::growWithContent(this);
}
