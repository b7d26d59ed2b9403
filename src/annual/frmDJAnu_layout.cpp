// The annual editor's controls, laid out as the paper form: the header with the taxpayer, the
// year and the number, then the tab strip with the activities and Rubros 3.1, 4 and 5 (tab 0)
// and the jurisdictions with Rubros 6 and 8 (tab 1), then the row of buttons.

#include "annual/frmDJAnu.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Minimum width for a box that must show the given number of characters: the advance of a '0'
// times the count, plus 12 pixels of room. If '0' is 7 pixels wide, a call with 17 gives 7 * 17 +
// 12 = 131 pixels. Layouts may still make the widget wider.
void ancho(QWidget* w, int caracteres)
{
    w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 12);
}

// Sets the object name from a Latin-1 C string and returns the same pointer with its own type, so
// a widget can be created, named and stored in a member in one expression.
template <class W>
W* nombrar(W* w, const char* nombre)
{
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

// A right-aligned amount box.
ui::MaskedEdit* importe(QWidget* parent, const char* nombre, int caracteres = 14)
{
    // An amount box has an empty mask and is 14 characters wide unless told otherwise. Right
    // alignment keeps the digits of stacked amounts in line.
    auto* b = nombrar(ui::plain(ui::maskedBox(parent, QString())), nombre);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ancho(b, caracteres);
    return b;
}

// A caption made by ui::plainLabel and named like the other widgets.
QLabel* rotulo(const QString& texto, QWidget* parent, const char* nombre)
{
    return nombrar(ui::plainLabel(texto, parent), nombre);
}

}  // namespace

// Every widget is built before connectHandlers runs, so any connection it makes finds its widgets
// already created.
frmDJAnu::frmDJAnu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDJAnu"));
    setWindowTitle(QStringLiteral("CM05 - Declaración Jurada Anual -"));
    // With the minimize and maximize hints cleared, the window keeps a fixed set of title-bar
    // buttons.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildLayout();
    connectHandlers();
}

// Every widget here is created with this window or one of its descendants as parent, so Qt's
// parent-child ownership deletes them with the window.
frmDJAnu::~frmDJAnu() = default;

void frmDJAnu::buildLayout()
{
    // Installed on the window: the header grid, then the tab strip, then the button row, from top
    // to bottom.
    auto* raiz = new QVBoxLayout(this);

    // ---- Header ------------------------------------------------------------------------------------
    auto* cab = new QGridLayout;
    Label5 = nombrar(new QLabel(QStringLiteral("(1)"), this), "Label5");
    lblRazon = nombrar(new QLabel(QStringLiteral("Apellidos y Nombres o Razón Social"), this), "lblRazon");
    cmbCont = nombrar(new ui::ComboBox(this), "cmbCont");
    cmbCont->setToolTip(QStringLiteral("Seleccione un Contribuyente"));
    cmbCont->setFitsEntries(true);
    lblCuit = nombrar(new QLabel(QStringLiteral("Nº de CUIT"), this), "lblCuit");
    // The mask splits the taxpayer number into groups of 2, 8 and 1 digits. The tooltip shows the
    // same pattern without the spaces.
    mskCuit = nombrar(ui::maskedBox(this, QStringLiteral("## - ######## - #")), "mskCuit");
    mskCuit->setToolTip(QStringLiteral("##-########-#"));
    ancho(mskCuit, 17);
    Label6 = nombrar(new QLabel(QStringLiteral("(2)"), this), "Label6");
    lblAno = nombrar(new QLabel(QStringLiteral("Año-Orig/Rect"), this), "lblAno");
    // The year box is five characters wide for the four-digit year that its tooltip asks for.
    txtAno = nombrar(ui::maskedBox(this, QString(), 4), "txtAno");
    txtAno->setToolTip(QStringLiteral("aaaa"));
    ancho(txtAno, 5);
    txtRectificativa = nombrar(ui::maskedBox(this, QStringLiteral("##")), "txtRectificativa");
    txtRectificativa->setToolTip(QStringLiteral("Ingrese el Nº de Rectificativa"));
    ancho(txtRectificativa, 3);
    lblComprobante = nombrar(new QLabel(QStringLiteral("Nº Inscripción"), this), "lblComprobante");
    // The sunken panel frame makes this label look like an input box, although a label offers no
    // editing.
    lblNumInsc = nombrar(new QLabel(this), "lblNumInsc");
    lblNumInsc->setFrameShape(QFrame::Panel);
    lblNumInsc->setFrameShadow(QFrame::Sunken);
    lblNumInsc->setAlignment(Qt::AlignCenter);
    ancho(lblNumInsc, 17);
    // The load button spans both header rows (see the grid placement below).
    cmdCargar = nombrar(new QPushButton(QStringLiteral("   &Ingresar"), this), "cmdCargar");
    auto* t1 = new QHBoxLayout;
    t1->addWidget(Label5);
    t1->addWidget(lblRazon, 1);
    auto* t2 = new QHBoxLayout;
    t2->addWidget(Label6);
    t2->addWidget(lblAno, 1);
    // The header grid has captions in row 0 and inputs in row 1. The columns are the taxpayer, the
    // taxpayer number, the year and rectification number (their caption spans both), the
    // inscription number, and the load button.
    cab->addLayout(t1, 0, 0);
    cab->addWidget(cmbCont, 1, 0);
    cab->addWidget(lblCuit, 0, 1);
    cab->addWidget(mskCuit, 1, 1);
    // The caption spans columns 2 and 3 so that it sits over both the year box and the
    // rectification box.
    cab->addLayout(t2, 0, 2, 1, 2);
    cab->addWidget(txtAno, 1, 2);
    cab->addWidget(txtRectificativa, 1, 3);
    cab->addWidget(lblComprobante, 0, 4);
    cab->addWidget(lblNumInsc, 1, 4);
    cab->addWidget(cmdCargar, 0, 5, 2, 1);
    // Only column 0 stretches, so any extra width goes to the taxpayer list and the other columns
    // keep their minimum widths.
    cab->setColumnStretch(0, 1);
    raiz->addLayout(cab);

    // ---- Tab strip ---------------------------------------------------------------------------------
    SSTab1 = nombrar(new ui::TabStrip(this), "SSTab1");
    // A stretch of 1 gives the tab strip all extra height. The header and the button row keep
    // their natural height.
    raiz->addWidget(SSTab1, 1);
    // The order of these calls sets the tab indices: the totals and exemptions page is 0, the
    // jurisdictions page is 1.
    QWidget* p0 = SSTab1->addPage(QStringLiteral("&Totales/Exenciones"));
    QWidget* p1 = SSTab1->addPage(QStringLiteral("&Jurisdicciones"));

    // Tab 0, Rubro 3: three boxes above the grid, the list of other activities below it.
    auto* g0 = new QGridLayout(p0);
    fraRubro3 = nombrar(ui::boldGroup(QStringLiteral("(3) Actividades Desarrolladas"), p0), "fraRubro3");
    // Rubro 3's grid has captions in row 0 and amounts in row 1. The activity grid is in row 2 and
    // the other-activities row is in row 3, and both span the full width.
    auto* r3 = new QGridLayout(fraRubro3);
    Label1 = rotulo(QStringLiteral("Ingresos Brutos Devengados (I)"), fraRubro3, "Label1");
    Label2 = rotulo(QStringLiteral("Ingresos No Gravados, Desgravados y Exentos (II)"), fraRubro3, "Label2");
    Label3 = rotulo(QStringLiteral("Base Imponible Neta Gravada (III)"), fraRubro3, "Label3");
    txtAIBD = importe(fraRubro3, "txtAIBD");
    txtABING = importe(fraRubro3, "txtABING");
    txtAING = importe(fraRubro3, "txtAING");
    r3->addWidget(Label1, 0, 0);
    r3->addWidget(Label2, 0, 1);
    r3->addWidget(Label3, 0, 2);
    r3->addWidget(txtAIBD, 1, 0);
    r3->addWidget(txtABING, 1, 1);
    r3->addWidget(txtAING, 1, 2);
    grdActividad = nombrar(ui::plain(new ui::FlexGrid(fraRubro3)), "grdActividad");
    grdActividad->setToolTip(QStringLiteral("Actividades que se declaran"));
    grdActividad->setMinimumHeight(ui::twips(1500));
    grdActividad->setColumnsHoldText(2);
    // Events sent to the activity grid first go through this window's eventFilter, which can
    // handle them or let them pass.
    grdActividad->installEventFilter(this);
    r3->addWidget(grdActividad, 2, 0, 1, 4);
    auto* otras = new QHBoxLayout;
    lblAct = rotulo(QStringLiteral("Otras Actividades declaradas"), fraRubro3, "lblAct");
    cmbActividades = nombrar(ui::plain(new ui::ComboBox(fraRubro3)), "cmbActividades");
    cmbActividades->setToolTip(QStringLiteral("Seleccione una Actividad"));
    cmdAAgregar = nombrar(ui::plain(new QPushButton(QStringLiteral("+"), fraRubro3)), "cmdAAgregar");
    cmdAAgregar->setToolTip(QStringLiteral("Agrega una Actividad a la grilla"));
    cmdAQuitar = nombrar(ui::plain(new QPushButton(QStringLiteral("-"), fraRubro3)), "cmdAQuitar");
    cmdAQuitar->setToolTip(QStringLiteral("Quita una Actividad de la grilla"));
    otras->addWidget(lblAct);
    // Only the activity list stretches. The caption and the two buttons keep their natural width.
    otras->addWidget(cmbActividades, 1);
    otras->addWidget(cmdAAgregar);
    otras->addWidget(cmdAQuitar);
    r3->addLayout(otras, 3, 0, 1, 4);
    // Rubro 3 spans both columns of the page's top row. Row 0 is the row that is given the extra
    // height further down.
    g0->addWidget(fraRubro3, 0, 0, 1, 2);

    // Rubro 3.1.
    fraRubro31 = nombrar(ui::boldGroup(QStringLiteral("(3.1) Discriminación Ingresos No Gravados, Desgravados y Exentos"), p0),
                         "fraRubro31");
    // Rubro 3.1 has captions in column 0 and amounts in column 1, with the TOTAL line last.
    auto* r31 = new QGridLayout(fraRubro31);
    lblNAI = rotulo(QStringLiteral("No Gravados por el Impuesto"), fraRubro31, "lblNAI");
    lblMontoDesgrab = rotulo(QStringLiteral("Desgravaciones, Exenciones y/u Otros"), fraRubro31, "lblMontoDesgrab");
    lblAlicuota = rotulo(QStringLiteral("Alícuota Cero"), fraRubro31, "lblAlicuota");
    lblTotalR3 = nombrar(new QLabel(QStringLiteral("TOTAL"), fraRubro31), "lblTotalR3");
    txtNAI = importe(fraRubro31, "txtNAI");
    txtMontoDesgrab = importe(fraRubro31, "txtMontoDesgrab");
    txtAlicuota = importe(fraRubro31, "txtAlicuota");
    // The total is built here rather than through importe: it gets no ui::plain and no minimum
    // width. It is read-only because Sumar_Rubro31 fills it from the three boxes above it.
    txtTotalR3 = nombrar(ui::maskedBox(fraRubro31, QString()), "txtTotalR3");
    txtTotalR3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtTotalR3->setReadOnly(true);
    {
        // The background takes the tooltip colour so the computed total looks different from the
        // boxes the user types in. The block keeps the palette copy local.
        QPalette pal = txtTotalR3->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
        txtTotalR3->setPalette(pal);
    }
    r31->addWidget(lblNAI, 0, 0);
    r31->addWidget(txtNAI, 0, 1);
    r31->addWidget(lblMontoDesgrab, 1, 0);
    r31->addWidget(txtMontoDesgrab, 1, 1);
    r31->addWidget(lblAlicuota, 2, 0);
    r31->addWidget(txtAlicuota, 2, 1);
    r31->addWidget(lblTotalR3, 3, 0);
    r31->addWidget(txtTotalR3, 3, 1);
    // Rubro 3.1 and Rubro 4 share the middle row of the page, Rubro 3.1 on the left and Rubro 4 on
    // the right.
    g0->addWidget(fraRubro31, 1, 0);

    // Rubro 4.
    fraRubro4 = nombrar(ui::boldGroup(QStringLiteral("(4) Totales del Período Fiscal de todo el País"), p0), "fraRubro4");
    auto* r4 = new QGridLayout(fraRubro4);
    lblMontoIva = rotulo(QStringLiteral("Monto de I.V.A. Débito Fiscal Devengado"), fraRubro4, "lblMontoIva");
    lblMontoDeduc = rotulo(QStringLiteral("Monto Deduc. Leyes Impositivas - Excl. I.V.A."), fraRubro4, "lblMontoDeduc");
    txtMontoIva = importe(fraRubro4, "txtMontoIva");
    txtMontoDeduc = importe(fraRubro4, "txtMontoDeduc");
    r4->addWidget(lblMontoIva, 0, 0);
    r4->addWidget(txtMontoIva, 0, 1);
    r4->addWidget(lblMontoDeduc, 1, 0);
    r4->addWidget(txtMontoDeduc, 1, 1);
    g0->addWidget(fraRubro4, 1, 1);

    // Rubro 5: three exemption lines.
    fraRubro5 = nombrar(ui::boldGroup(QStringLiteral("(5) Principales Exenciones y/o Desgravaciones Especiales "), p0),
                        "fraRubro5");
    // Rubro 5 has its captions in row 0 and its three exemption lines in rows 1 to 3.
    auto* r5 = new QGridLayout(fraRubro5);
    lblLey = rotulo(QStringLiteral("Ley / Decreto - Nº - Año"), fraRubro5, "lblLey");
    lblJurisdiccion = rotulo(QStringLiteral("Jurisdicción"), fraRubro5, "lblJurisdiccion");
    lblPorc = rotulo(QStringLiteral("%"), fraRubro5, "lblPorc");
    lblFechaIni = rotulo(QStringLiteral("Fecha Inicio"), fraRubro5, "lblFechaIni");
    lblFechaExp = rotulo(QStringLiteral("Fecha Expiración"), fraRubro5, "lblFechaExp");
    r5->addWidget(lblLey, 0, 0);
    r5->addWidget(lblJurisdiccion, 0, 1);
    r5->addWidget(lblPorc, 0, 2);
    r5->addWidget(lblFechaIni, 0, 3);
    r5->addWidget(lblFechaExp, 0, 4);
    // The loop counter is both the array index and the suffix of the object names, so the lines
    // are named txtLey0 to txtLey2, cmbJurisdiccion0 to cmbJurisdiccion2, and so on.
    for (int i = 0; i < 3; ++i) {
        txtLey[i] = ui::plain(ui::maskedBox(fraRubro5, QString(), 20));
        txtLey[i]->setObjectName(QStringLiteral("txtLey%1").arg(i));
        ancho(txtLey[i], 20);
        cmbJurisdiccion[i] = ui::plain(new ui::ComboBox(fraRubro5));
        cmbJurisdiccion[i]->setObjectName(QStringLiteral("cmbJurisdiccion%1").arg(i));
        cmbJurisdiccion[i]->setToolTip(QStringLiteral("Seleccione una Jurisdicción"));
        // The percentage box starts disabled. Only cmbJurisdiccion_Click enables it, once a
        // jurisdiction other than the first entry is chosen.
        txtPorc[i] = ui::plain(ui::maskedBox(fraRubro5, QString(), 6));
        txtPorc[i]->setObjectName(QStringLiteral("txtPorc%1").arg(i));
        txtPorc[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txtPorc[i]->setEnabled(false);
        ancho(txtPorc[i], 7);
        // The date mask holds ten characters in the day/month/year order shown in the tooltip. A
        // width of 11 leaves room for all ten.
        mskFechaIni[i] = ui::plain(ui::maskedBox(fraRubro5, QStringLiteral("##/##/####")));
        mskFechaIni[i]->setObjectName(QStringLiteral("mskFechaIni%1").arg(i));
        mskFechaIni[i]->setToolTip(QStringLiteral("dd/mm/aaaa"));
        ancho(mskFechaIni[i], 11);
        mskFechaExp[i] = ui::plain(ui::maskedBox(fraRubro5, QStringLiteral("##/##/####")));
        mskFechaExp[i]->setObjectName(QStringLiteral("mskFechaExp%1").arg(i));
        mskFechaExp[i]->setToolTip(QStringLiteral("dd/mm/aaaa"));
        ancho(mskFechaExp[i], 11);
        r5->addWidget(txtLey[i], i + 1, 0);
        r5->addWidget(cmbJurisdiccion[i], i + 1, 1);
        r5->addWidget(txtPorc[i], i + 1, 2);
        r5->addWidget(mskFechaIni[i], i + 1, 3);
        r5->addWidget(mskFechaExp[i], i + 1, 4);
    }
    // Only the jurisdiction column stretches, so long jurisdiction names get the spare width of
    // the frame.
    r5->setColumnStretch(1, 1);
    g0->addWidget(fraRubro5, 2, 0, 1, 2);
    // The top row, Rubro 3 with its activity grid, takes all extra height on tab 0.
    g0->setRowStretch(0, 1);

    // Tab 1: Rubro 6 boxes, the grid, Rubro 8 and the balance date.
    auto* g1 = new QGridLayout(p1);
    fraRubro6 = nombrar(ui::boldGroup(QStringLiteral("(6) Montos Acumulados del Período Fiscal que se Declara"), p1),
                        "fraRubro6");
    auto* r6 = new QGridLayout(fraRubro6);
    lblCoefUnic = rotulo(QStringLiteral("Coef. Unico I"), fraRubro6, "lblCoefUnic");
    lblBaseImpo = rotulo(QStringLiteral("Base Imponible II"), fraRubro6, "lblBaseImpo");
    lblDepositado = rotulo(QStringLiteral("Impuesto Liquidado III"), fraRubro6, "lblDepositado");
    lblRetenJ = rotulo(QStringLiteral("Retenciones IV"), fraRubro6, "lblRetenJ");
    lblPercepcionesJ = rotulo(QStringLiteral("Percepciones V"), fraRubro6, "lblPercepcionesJ");
    lblSaldoFinal = rotulo(QStringLiteral("Saldo Final a Favor del Contribuyente VI"), fraRubro6, "lblSaldoFinal");
    // The coefficient box is 8 characters wide, narrower than the 14 used by the other amounts of
    // Rubro 6.
    txtCoefUnic = importe(fraRubro6, "txtCoefUnic", 8);
    txtBaseImpo = importe(fraRubro6, "txtBaseImpo");
    txtDepositado = importe(fraRubro6, "txtDepositado");
    txtRetenJ = importe(fraRubro6, "txtRetenJ");
    txtPercepcionesJ = importe(fraRubro6, "txtPercepcionesJ");
    txtSaldoFinal = importe(fraRubro6, "txtSaldoFinal");
    // Each caption is paired with its box, so the loop below puts caption i in row 0 and box i in
    // row 1 of column i. The order in this array is the left-to-right order on screen.
    const std::array<std::pair<QLabel*, ui::MaskedEdit*>, 6> seis = {{{lblCoefUnic, txtCoefUnic},
                                                                     {lblBaseImpo, txtBaseImpo},
                                                                     {lblDepositado, txtDepositado},
                                                                     {lblRetenJ, txtRetenJ},
                                                                     {lblPercepcionesJ, txtPercepcionesJ},
                                                                     {lblSaldoFinal, txtSaldoFinal}}};
    for (int i = 0; i < 6; ++i) {
        r6->addWidget(seis[i].first, 0, i);
        r6->addWidget(seis[i].second, 1, i);
    }
    g1->addWidget(fraRubro6, 0, 0, 1, 2);

    // A plain frame whose layout has zero margins holds the jurisdictions grid.
    fraGrdJur = nombrar(new QFrame(p1), "fraGrdJur");
    auto* fg = new QVBoxLayout(fraGrdJur);
    fg->setContentsMargins(0, 0, 0, 0);
    grdJurisdicciones = nombrar(new ui::FlexGrid(fraGrdJur), "grdJurisdicciones");
    // Fifteen columns: the grid scrolls sideways, each column holding its text.
    grdJurisdicciones->setColumnsHoldText(1, true);
    fg->addWidget(grdJurisdicciones);
    // The jurisdictions grid spans both columns of row 1, the row that is given the extra height
    // below.
    g1->addWidget(fraGrdJur, 1, 0, 1, 2);

    fraRubro8 = nombrar(ui::boldGroup(QStringLiteral("(8) Discriminación de Gastos Computables e Ingresos"), p1), "fraRubro8");
    auto* r8 = new QGridLayout(fraRubro8);
    lblGastos = rotulo(QStringLiteral("Gastos  VII"), fraRubro8, "lblGastos");
    lblIngresos = rotulo(QStringLiteral("Ingresos  VIII"), fraRubro8, "lblIngresos");
    txtGastos = importe(fraRubro8, "txtGastos");
    txtIngresos = importe(fraRubro8, "txtIngresos");
    r8->addWidget(lblGastos, 0, 0);
    r8->addWidget(txtGastos, 0, 1);
    r8->addWidget(lblIngresos, 0, 2);
    r8->addWidget(txtIngresos, 0, 3);
    // Rubro 8 goes in the bottom-left cell and the balance-date block in the bottom-right cell of
    // tab 1.
    g1->addWidget(fraRubro8, 2, 0);

    auto* balance = new QGridLayout;
    Label4 = nombrar(new QLabel(QStringLiteral("Exclusivo para actividades comprendidas en el Art. Nº 2 del C.M."), p1),
                     "Label4");
    // A bold copy of the label's own font, so only the weight changes; the family and size stay
    // the same.
    QFont negrita = Label4->font();
    negrita.setBold(true);
    Label4->setFont(negrita);
    lblFecUltBalance = rotulo(QStringLiteral("Fecha del Ultimo Balance"), p1, "lblFecUltBalance");
    mskFecUltBalance = nombrar(ui::maskedBox(p1, QStringLiteral("##/##/####")), "mskFecUltBalance");
    mskFecUltBalance->setToolTip(QStringLiteral("dd/mm/aaaa"));
    ancho(mskFecUltBalance, 11);
    balance->addWidget(Label4, 0, 0, 1, 2);
    balance->addWidget(lblFecUltBalance, 1, 0);
    balance->addWidget(mskFecUltBalance, 1, 1);
    g1->addLayout(balance, 2, 1);
    // Row 1, the jurisdictions grid, takes all extra height on tab 1.
    g1->setRowStretch(1, 1);

    // ---- Bottom row --------------------------------------------------------------------------------
    auto* pie = new QHBoxLayout;
    cmdObs = nombrar(new QPushButton(QStringLiteral("&Anexo  "), this), "cmdObs");
    ui::setPicture(cmdObs, ui::Picture::Note);
    // A raised panel that groups the two radio buttons for the declaration's state.
    sspCierre = nombrar(new QFrame(this), "sspCierre");
    sspCierre->setFrameShape(QFrame::Panel);
    sspCierre->setFrameShadow(QFrame::Raised);
    auto* sc = new QHBoxLayout(sspCierre);
    // A QButtonGroup is exclusive by default, so only one of the two options can be checked. The
    // ids 0 and 1 match the array index. Neither option is checked here. The save handler reads
    // optCierre[1] to decide whether to close the declaration.
    auto* grupo = new QButtonGroup(sspCierre);
    optCierre[0] = new QRadioButton(QStringLiteral("&Declaración Jurada en Proceso"), sspCierre);
    optCierre[1] = new QRadioButton(QStringLiteral("&Cierre Declaración Jurada"), sspCierre);
    for (int i = 0; i < 2; ++i) {
        optCierre[i]->setObjectName(QStringLiteral("optCierre%1").arg(i));
        grupo->addButton(optCierre[i], i);
        sc->addWidget(optCierre[i]);
    }
    cmdAgregar = nombrar(new QPushButton(QStringLiteral("      &Guardar  "), this), "cmdAgregar");
    cmdAgregar->setToolTip(QStringLiteral("Valida y Guarda los datos"));
    ui::setPicture(cmdAgregar, ui::Picture::Save);
    cmdCancelar = nombrar(new QPushButton(QStringLiteral("    &Cancelar"), this), "cmdCancelar");
    cmdCancelar->setToolTip(QStringLiteral("Cancela las modificaciones actuales"));
    ui::setPicture(cmdCancelar, ui::Picture::Cancel);
    cmdCerrar = nombrar(new QPushButton(QStringLiteral("C&errar"), this), "cmdCerrar");
    cmdCerrar->setToolTip(QStringLiteral("Cierra y no Guarda las Modificaciones"));
    pie->addWidget(cmdObs);
    // The radio panel takes the spare width of the bottom row, which pushes the three action
    // buttons to the right.
    pie->addWidget(sspCierre, 1);
    pie->addWidget(cmdAgregar);
    pie->addWidget(cmdCancelar);
    pie->addWidget(cmdCerrar);
    raiz->addLayout(pie);

    // At the opening the list of other activities and its caption are off, its buttons on.
    cmbActividades->setEnabled(false);
    lblAct->setEnabled(false);

    // Tight spacing, so that the two tabs' rubros fit a 768-pixel-high screen with the main
    // window's bars around them.
    raiz->setContentsMargins(6, 4, 6, 4);
    // findChildren searches the whole tree under the window, so it finds the layouts installed on
    // widgets and the layouts nested in other layouts. The root layout is skipped here and given
    // its own spacing afterwards. Layouts whose parent widget is a group box get 6, 2, 6, 4
    // margins. Layouts under any other widget than the window get 2 on each side, which also
    // replaces the zero margins given to the grid frame's layout. Layouts whose parent widget is
    // the window keep their margins.
    for (QLayout* l : findChildren<QLayout*>()) {
        if (l == raiz) continue;
        l->setSpacing(3);
        if (qobject_cast<QGroupBox*>(l->parentWidget())) l->setContentsMargins(6, 2, 6, 4);
        else if (l->parentWidget() != this) l->setContentsMargins(2, 2, 2, 2);
    }
    // Set after the loop, because the loop skips the root layout.
    raiz->setSpacing(4);

    // Starting size given in twips. The layout's minimum sizes can still make the window larger.
    resize(ui::twips(11250), ui::twips(7155));
}
