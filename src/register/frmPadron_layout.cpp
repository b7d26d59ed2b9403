// The register window's controls, laid out as the paper form: the header with the motive and
// the taxpayer, then the tab strip with the taxpayer's rubros 2 to 6, the activities (rubro 7)
// and the jurisdictions (rubros 8 and 8.1), then the row of buttons.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "core/session.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A box a few characters wide.
void ancho(QWidget* w, int caracteres)
{
    // The minimum width is the advance of the digit '0' times the character count, plus 12 pixels
    // of frame. For example, if '0' is 7 pixels wide, 17 characters give 7 * 17 + 12 = 131 pixels.
    // Only the minimum is set, so a layout can still stretch the box wider.
    w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 12);
}

}  // namespace

// buildLayout must run before connectHandlers. The handlers connect to and call methods on the
// member pointers that buildLayout assigns, so reversing the two calls would use controls that do
// not exist yet.
frmPadron::frmPadron(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPadron"));
    setWindowTitle(QStringLiteral(" Inscripción y Comunicación de Novedades"));
    // No control box: the window closes through cmdCerrar only.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    // These three flags only take effect because CustomizeWindowHint is set first. Without it Qt
    // applies its default title-bar buttons and ignores the individual hints, and the window would
    // get close, minimize and maximize buttons again.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildLayout();
    connectHandlers();
}

// Every control is created with this window or one of its frames as parent, so Qt deletes them
// with the window and the default destructor needs to do nothing more.
frmPadron::~frmPadron() = default;

// Builds the whole control tree top to bottom, then switches off everything but the header and
// names the controls. Member pointers are assigned here, and every other method in this document
// relies on them being set.
void frmPadron::buildLayout()
{
    // The root layout is installed on the window itself. The header and the button row are added
    // without stretch, and the tab strip is added with stretch 1.
    auto* raiz = new QVBoxLayout(this);

    // ---- Header ----------------------------------------------------------------------------------
    fraRubro1y2 = new QFrame(this);
    fraRubro1y2->setObjectName(QStringLiteral("fraRubro1y2"));
    // Each header label sits in row 0 above its control in row 1, so the label and its control
    // share a column width.
    auto* h = new QGridLayout(fraRubro1y2);
    h->setContentsMargins(0, 0, 0, 0);
    lblMotivo = new QLabel(QStringLiteral("Motivo de la Solicitud"), fraRubro1y2);
    cmbMotivo = new ui::ComboBox(fraRubro1y2);
    cmbMotivo->setObjectName(QStringLiteral("cmbMotivo"));
    lblCuit = new QLabel(QStringLiteral(" (1)  Nº de CUIT"), fraRubro1y2);
    // The tooltip repeats the mask without the spaces, to show the user the compact form that is
    // typed.
    mskCuit = ui::maskedBox(fraRubro1y2, QStringLiteral("## - ######## - #"));
    mskCuit->setObjectName(QStringLiteral("mskCuit"));
    mskCuit->setToolTip(QStringLiteral("##-########-#"));
    // 17 characters is exactly the printed length of the mask "## - ######## - #": 2 + 3 + 8 + 3 +
    // 1. The formatted CUIT therefore fits without scrolling.
    ancho(mskCuit, 17);
    lblCont = new QLabel(QStringLiteral("Contribuyentes Existentes"), fraRubro1y2);
    cmbContribuyentes = new ui::ComboBox(fraRubro1y2);
    cmbContribuyentes->setObjectName(QStringLiteral("cmbContribuyentes"));
    cmbContribuyentes->setToolTip(QStringLiteral("Seleccionar Contribuyente"));
    // The leading spaces in the caption are part of the text and widen the button; the & before
    // "d" sets Alt+D as its mnemonic.
    cmdEditar = new QPushButton(QStringLiteral("    E&ditar"), fraRubro1y2);
    cmdEditar->setObjectName(QStringLiteral("cmdEditar"));
    h->addWidget(lblMotivo, 0, 0);
    h->addWidget(cmbMotivo, 1, 0);
    h->addWidget(lblCuit, 0, 1);
    h->addWidget(mskCuit, 1, 1);
    h->addWidget(lblCont, 0, 2);
    h->addWidget(cmbContribuyentes, 1, 2);
    h->addWidget(cmdEditar, 1, 3);
    // Only columns 0 and 2 stretch, in a 3:4 ratio, so the CUIT box and the Editar button keep
    // their natural width. For example, 70 extra pixels go 30 to the motive combo and 40 to the
    // taxpayer combo.
    h->setColumnStretch(0, 3);
    h->setColumnStretch(2, 4);
    raiz->addWidget(fraRubro1y2);

    // ---- Tab strip -------------------------------------------------------------------------------
    SSTab1 = new ui::TabStrip(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Stretch 1 gives the tab strip all the spare vertical space, while the header frame and the
    // bottom button row keep their natural height.
    raiz->addWidget(SSTab1, 1);

    // Tab 0: rubros 2 to 6 and the new CUIT.
    QWidget* p0 = SSTab1->addPage(QStringLiteral("Contribuyentes"));
    fraCont = new QFrame(p0);
    fraCont->setObjectName(QStringLiteral("fraCont"));
    (new QVBoxLayout(p0))->addWidget(fraCont);
    auto* t0 = new QGridLayout(fraCont);
    t0->setContentsMargins(0, 0, 0, 0);

    fraInsc = ui::boldGroup(QStringLiteral("(2) Nº  Inscripción"), fraCont);
    // 16 characters below is the printed length of "### - ###### - #": 3 + 3 + 6 + 3 + 1.
    mskNumInsc = ui::plain(ui::maskedBox(fraInsc, QStringLiteral("### - ###### - #")));
    mskNumInsc->setToolTip(QStringLiteral("###-######-#"));
    ancho(mskNumInsc, 16);
    (new QVBoxLayout(fraInsc))->addWidget(mskNumInsc);

    fraRubro3 = ui::boldGroup(QStringLiteral("(3)  Apellido y Nombres o Razón Social"), fraCont);
    mskCRSoc = ui::plain(ui::maskedBox(fraRubro3, QString(), 50));
    mskCRSoc->setObjectName(QStringLiteral("mskCRSoc"));
    (new QVBoxLayout(fraRubro3))->addWidget(mskCRSoc);

    fraRubro4 = ui::boldGroup(QStringLiteral("(4)  Domicilio Fiscal en la Jurisdicción Sede - el de la "
                                     "Administración Principal -"),
                      fraCont);
    fraRubro5 = ui::boldGroup(QStringLiteral("(5)  Domicilio Principal de Actividades"), fraCont);
    // Index 0 builds the fiscal address into fraRubro4 and index 1 the activities address into
    // fraRubro5. The count of 2 must match the loop in nombrarControles, which names the address
    // arrays at indexes 0 and 1 once this loop has run.
    for (int i = 0; i < 2; ++i) core::buildAddressBlock(*this, rotulosDomicilio(), i, i == 0 ? fraRubro4 : fraRubro5);

    fraRubro6 = ui::boldGroup(QStringLiteral("(6)  Naturaleza Jurídica"), fraCont);
    {
        auto* g = new QGridLayout(fraRubro6);
        cmbNatJur = ui::plain(new ui::ComboBox(fraRubro6));
        cmbNatJur->setObjectName(QStringLiteral("cmbNatJur"));
        cmdCRep = ui::plain(new QPushButton(QStringLiteral("&Representantes/Responsables"), fraRubro6));
        Label17 = ui::plainLabel(QStringLiteral("Número de Inscripción en I.G.J."), fraRubro6);
        mskC6NumInsc = ui::plain(ui::maskedBox(fraRubro6, QString(), 20));
        Label18 = ui::plainLabel(QStringLiteral("Fecha de Inscripción en  I.G.J."), fraRubro6);
        mskC6FecIns = ui::plain(ui::maskedBox(fraRubro6, QStringLiteral("##/##/####")));
        mskC6FecIns->setToolTip(QStringLiteral("dd/mm/aaaa"));
        Label19 = ui::plainLabel(QStringLiteral("Duración en Años"), fraRubro6);
        mskC6Anio = ui::plain(ui::maskedBox(fraRubro6, QString(), 2));
        // Three characters of width for a two-digit year count, leaving slack for the frame.
        ancho(mskC6Anio, 3);
        Label20 = ui::plainLabel(QStringLiteral("Fecha Cierre de Ejercicio"), fraRubro6);
        mskC6FecCierre = ui::plain(ui::maskedBox(fraRubro6, QStringLiteral("##/##")));
        mskC6FecCierre->setToolTip(QStringLiteral("dd/mm"));
        // The nature combo spans three columns and the Representantes button takes the fourth.
        // Below it, each of the four labels in row 1 sits over its box in row 2, in the same
        // column.
        g->addWidget(cmbNatJur, 0, 0, 1, 3);
        g->addWidget(cmdCRep, 0, 3);
        g->addWidget(Label17, 1, 0);
        g->addWidget(Label18, 1, 1);
        g->addWidget(Label19, 1, 2);
        g->addWidget(Label20, 1, 3);
        g->addWidget(mskC6NumInsc, 2, 0);
        g->addWidget(mskC6FecIns, 2, 1);
        g->addWidget(mskC6Anio, 2, 2);
        g->addWidget(mskC6FecCierre, 2, 3);
    }

    fraNuevaCuit = ui::boldGroup(QStringLiteral("Nuevo Nº de CUIT"), fraCont);
    mskNuevaCuit = ui::plain(ui::maskedBox(fraNuevaCuit, QStringLiteral("## - ######## - #")));
    mskNuevaCuit->setToolTip(QStringLiteral("##-########-#"));
    ancho(mskNuevaCuit, 17);
    {
        auto* v = new QVBoxLayout(fraNuevaCuit);
        v->addWidget(mskNuevaCuit);
        v->addStretch(1);
    }

    // Inscripción and the name share row 0; the two address blocks span both columns in rows 1 and
    // 2; row 3 holds rubro 6 and the new CUIT.
    t0->addWidget(fraInsc, 0, 0);
    t0->addWidget(fraRubro3, 0, 1);
    t0->addWidget(fraRubro4, 1, 0, 1, 2);
    t0->addWidget(fraRubro5, 2, 0, 1, 2);
    auto* fila6 = new QHBoxLayout;
    // Rubro 6 gets three parts of the row's width and the new CUIT box one part.
    fila6->addWidget(fraRubro6, 3);
    fila6->addWidget(fraNuevaCuit, 1);
    t0->addLayout(fila6, 3, 0, 1, 2);
    // Only column 1 stretches, so the name group widens and the inscription number keeps its
    // natural width.
    t0->setColumnStretch(1, 1);
    // Row 4 is left empty and given all the spare height, so the groups stay packed at the top of
    // the page instead of spreading apart.
    t0->setRowStretch(4, 1);

    // Tab 1: rubro 7.
    QWidget* p1 = SSTab1->addPage(QStringLiteral("Actividades"));
    fraRubro7 = ui::boldGroup(QStringLiteral("(7)  Actividades Desarrolladas"), p1);
    fraRubro7->setObjectName(QStringLiteral("fraRubro7"));
    (new QVBoxLayout(p1))->addWidget(fraRubro7);
    {
        auto* v = new QVBoxLayout(fraRubro7);
        auto* arriba = new QHBoxLayout;
        // Left: the pickers (or, while searching, the search).
        auto* selectores = new QWidget(fraRubro7);
        auto* gs = new QGridLayout(selectores);
        gs->setContentsMargins(0, 0, 0, 0);
        lblAGranD = ui::plainLabel(QStringLiteral("Tabulación"), selectores);
        cmbATabulacion = ui::plain(new ui::ComboBox(selectores));
        cmbATabulacion->setToolTip(QStringLiteral("Seleccione una Tabulación"));
        cmdBuscar = ui::plain(new QPushButton(QStringLiteral("&Buscar"), selectores));
        cmdBuscar->setToolTip(QStringLiteral("Búsqueda por descripción o código de actividad (CUAVZ)"));
        lblAGrupo = ui::plainLabel(QStringLiteral("Grupo"), selectores);
        cmbAGrupo = ui::plain(new ui::ComboBox(selectores));
        cmbAGrupo->setToolTip(QStringLiteral("Seleccione un Grupo"));
        lblAActividad = ui::plainLabel(QStringLiteral("Actividades"), selectores);
        cmbAACtividad = ui::plain(new ui::ComboBox(selectores));
        cmbAACtividad->setToolTip(QStringLiteral("Seleccione la Actividad"));
        lblComerc = ui::plainLabel(QStringLiteral("Tratamiento Fiscal"), selectores);
        cmbComerc = ui::plain(new ui::ComboBox(selectores));
        cmbComerc->setToolTip(QStringLiteral("Seleccione el Tratamiento Fiscal"));
        // A fixed minimum of 30 characters keeps long activity descriptions from widening the
        // combos and pushing the right-hand column off the page.
        for (auto* c : {cmbATabulacion, cmbAGrupo, cmbAACtividad, cmbComerc}) {
            c->setMinimumContentsLength(30);
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        }
        gs->addWidget(lblAGranD, 0, 0);
        gs->addWidget(cmbATabulacion, 0, 1);
        gs->addWidget(cmdBuscar, 0, 2);
        gs->addWidget(lblAGrupo, 1, 0);
        gs->addWidget(cmbAGrupo, 1, 1, 1, 2);
        gs->addWidget(lblAActividad, 2, 0);
        gs->addWidget(cmbAACtividad, 2, 1, 1, 2);
        gs->addWidget(lblComerc, 3, 0);
        gs->addWidget(cmbComerc, 3, 1, 1, 2);
        // Only the combo column stretches; the captions and the Buscar button keep their natural
        // width.
        gs->setColumnStretch(1, 1);

        fraBusqueda = ui::plain(new QGroupBox(QStringLiteral("Búsqueda de Actividades"), selectores));
        auto* gb = new QGridLayout(fraBusqueda);
        // Opaque: while shown it covers the pickers.
        fraBusqueda->setAutoFillBackground(true);
        Label22 = new QLabel(QStringLiteral("Ingrese la cadena a buscar ->"), fraBusqueda);
        txtBuscar = ui::maskedBox(fraBusqueda, QString(), 50);
        txtBuscar->setToolTip(QStringLiteral("Texto a buscar"));
        cmdIniBuscar = new QPushButton(QStringLiteral("&Iniciar Búsqueda"), fraBusqueda);
        cmbBuscar = new ui::ComboBox(fraBusqueda);
        cmbBuscar->setToolTip(QStringLiteral("Actividades encontradas"));
        cmdVolver = new QPushButton(QStringLiteral("&Volver"), fraBusqueda);
        cmdVolver->setToolTip(QStringLiteral("Para seleccionar por agrupación"));
        gb->addWidget(Label22, 0, 0, 1, 2);
        gb->addWidget(txtBuscar, 1, 0);
        gb->addWidget(cmdIniBuscar, 1, 1);
        gb->addWidget(cmbBuscar, 2, 0);
        gb->addWidget(cmdVolver, 2, 1);
        // In place of the letter, group and activity lists; the treatment stays in view below.
        gs->addWidget(fraBusqueda, 0, 0, 3, 3);
        // It starts hidden, so the tab opens showing the pickers.
        fraBusqueda->hide();
        // The pickers take three parts of the upper row and the right-hand column takes two.
        arriba->addWidget(selectores, 3);

        // Right: the note, the article, the date and the add / remove buttons.
        auto* gd = new QGridLayout;
        lblATObs = ui::plainLabel(QStringLiteral("Observación"), fraRubro7);
        lblAObs = ui::plainLabel(QString(), fraRubro7);
        lblAObs->setFrameShape(QFrame::Box);
        lblAObs->setAlignment(Qt::AlignCenter);
        lblAObs->setWordWrap(true);
        // The minimum height of three text lines leaves room for a wrapped note of up to three
        // lines without resizing the row.
        lblAObs->setMinimumHeight(lblAObs->fontMetrics().height() * 3);
        Label56 = ui::plainLabel(QStringLiteral("Régimen del CM"), fraRubro7);
        cmbARegimen = ui::plain(new ui::ComboBox(fraRubro7));
        cmbARegimen->setToolTip(QStringLiteral("Seleccione un Artículo del Régimen"));
        lblAFecha = ui::plainLabel(QStringLiteral("Fecha de Alta"), fraRubro7);
        mskAFecBaja = ui::plain(ui::maskedBox(fraRubro7, QStringLiteral("##/##/####")));
        mskAFecBaja->setToolTip(QStringLiteral("dd/mm/aaaa"));
        cmdAAgregar = ui::plain(new QPushButton(QStringLiteral("&Agregar"), fraRubro7));
        cmdAAgregar->setToolTip(QStringLiteral("Agrega una Actividad"));
        cmdAQuitar = ui::plain(new QPushButton(QStringLiteral("&Quitar"), fraRubro7));
        cmdAQuitar->setToolTip(QStringLiteral("Quita una Actividad"));
        gd->addWidget(lblATObs, 0, 0, 1, 2);
        // The note spans both columns, so its width is the whole right-hand column.
        gd->addWidget(lblAObs, 1, 0, 1, 2);
        gd->addWidget(Label56, 2, 0);
        gd->addWidget(cmbARegimen, 2, 1);
        gd->addWidget(lblAFecha, 3, 0);
        gd->addWidget(mskAFecBaja, 3, 1);
        auto* ab = new QHBoxLayout;
        ab->addWidget(cmdAAgregar);
        ab->addWidget(cmdAQuitar);
        // Agregar and Quitar share one cell spanning both columns, side by side.
        gd->addLayout(ab, 4, 0, 1, 2);
        arriba->addLayout(gd, 2);
        v->addLayout(arriba);

        // The grid with the principal activity in its first row.
        auto* abajo = new QHBoxLayout;
        auto* marcas = new QVBoxLayout;
        Label23 = ui::plainLabel(QStringLiteral("Principal   ->"), fraRubro7);
        Label53 = ui::plainLabel(QStringLiteral("Secundarias"), fraRubro7);
        // The spacing is one text line plus 8 pixels. It pushes "Principal" down past the grid's
        // header row, so the label sits beside the grid's first data row.
        marcas->addSpacing(Label23->fontMetrics().height() + 8);
        marcas->addWidget(Label23);
        marcas->addWidget(Label53);
        marcas->addStretch(1);
        abajo->addLayout(marcas);
        grdRubro7 = ui::plain(new ui::FlexGrid(fraRubro7));
        grdRubro7->setObjectName(QStringLiteral("grdRubro7"));
        // Only the grid stretches in this row; the labels on the left and the Subir/Bajar column
        // on the right keep their natural width.
        abajo->addWidget(grdRubro7, 1);
        Frame1 = new QFrame(fraRubro7);
        auto* fm = new QVBoxLayout(Frame1);
        cmdASubir = ui::plain(new QPushButton(QStringLiteral("Subir"), Frame1));
        cmdABajar = ui::plain(new QPushButton(QStringLiteral("Bajar"), Frame1));
        cmdASubir->setToolTip(QStringLiteral("Subir Actividad "));
        cmdABajar->setToolTip(QStringLiteral("Bajar Actividad"));
        fm->addWidget(cmdASubir);
        fm->addWidget(cmdABajar);
        fm->addStretch(1);
        abajo->addWidget(Frame1);
        // Stretch 1 gives the grid row all spare height on the tab, while the pickers above keep
        // their natural height.
        v->addLayout(abajo, 1);

        chkTrans = ui::plain(new QCheckBox(QStringLiteral(" &Transferencia"), fraRubro7));
        // The box is added to the layout while hidden, so showing it later takes its place without
        // rebuilding the layout.
        chkTrans->hide();
        v->addWidget(chkTrans);
        // Tab goes from the activity (picked or found) to its treatment, article, date and "Agregar".
        QWidget::setTabOrder(cmdVolver, cmbComerc);
    }

    // Tab 2: rubros 8 and 8.1.
    QWidget* p2 = SSTab1->addPage(QStringLiteral("Jurisdicciones"));
    auto* t2 = new QVBoxLayout(p2);
    fraRubro8 = ui::boldGroup(QStringLiteral("(8)  Jurisdicciones en las que Desarrolla Actividades"), p2);
    fraRubro8->setObjectName(QStringLiteral("fraRubro8"));
    {
        auto* v = new QVBoxLayout(fraRubro8);
        auto* editor = new QGridLayout;
        Label30 = ui::plainLabel(QStringLiteral("Domicilio fijado en la Jurisdicción"), fraRubro8);
        // A masked box with an empty mask and a length of 30; the other free-text boxes here use
        // the same form with their own lengths.
        mskJDomicilio = ui::plain(ui::maskedBox(fraRubro8, QString(), 30));
        lblJFecha = ui::plainLabel(QStringLiteral("Fecha de Inicio"), fraRubro8);
        mskJFecIni = ui::plain(ui::maskedBox(fraRubro8, QStringLiteral("##/##/####")));
        mskJFecIni->setToolTip(QStringLiteral("dd/mm/aaaa"));
        Label21 = ui::plainLabel(QStringLiteral("Opciones de Cese"), fraRubro8);
        cmbCese = ui::plain(new ui::ComboBox(fraRubro8));
        cmbCese->setObjectName(QStringLiteral("cmbCese"));
        editor->addWidget(Label30, 0, 0);
        editor->addWidget(mskJDomicilio, 1, 0);
        editor->addWidget(lblJFecha, 0, 1);
        editor->addWidget(mskJFecIni, 1, 1);
        editor->addWidget(Label21, 0, 2);
        editor->addWidget(cmbCese, 1, 2);
        editor->setColumnStretch(0, 3);
        editor->setColumnStretch(2, 2);
        // The cease caption and combo start hidden but keep their cells in column 2, so showing
        // them later does not shift the address and date columns.
        Label21->hide();
        cmbCese->hide();
        v->addLayout(editor);
        grdRubro8 = ui::plain(new ui::FlexGrid(fraRubro8));
        grdRubro8->setColumnsHoldText(3);
        // No horizontal scroll bar is needed because eventFilter reapplies the column fractions in
        // anchosRubro8_ on every resize, keeping the columns inside the grid's width.
        grdRubro8->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grdRubro8->setObjectName(QStringLiteral("grdRubro8"));
        v->addWidget(grdRubro8, 1);
    }
    // Rubro 8 takes all spare height on the page and rubro 8.1 below it keeps its natural height.
    t2->addWidget(fraRubro8, 1);
    fraJLocal = ui::boldGroup(QStringLiteral("(8.1) Contribuyente Local"), p2);
    fraJLocal->setObjectName(QStringLiteral("fraJLocal"));
    {
        auto* g = new QGridLayout(fraJLocal);
        Label24 = ui::plainLabel(QStringLiteral("Jurisdicción"), fraJLocal);
        cmbJJur = ui::plain(new ui::ComboBox(fraJLocal));
        cmbJJur->setToolTip(QStringLiteral("Seleccione la Jurisdicción Local"));
        Label27 = ui::plainLabel(QStringLiteral("N° de Inscripción I.B."), fraJLocal);
        mskJIngBrutos = ui::plain(ui::maskedBox(fraJLocal, QString(), 15));
        mskJIngBrutos->setToolTip(QStringLiteral("Ingrese el Nº Inscripción Local"));
        Label28 = ui::plainLabel(QStringLiteral("Fecha de Inicio Local"), fraJLocal);
        mskJFecLocal = ui::plain(ui::maskedBox(fraJLocal, QStringLiteral("##/##/####")));
        mskJFecLocal->setToolTip(QStringLiteral("dd/mm/aaaa"));
        g->addWidget(Label24, 0, 0);
        g->addWidget(Label27, 0, 1);
        g->addWidget(Label28, 0, 2);
        g->addWidget(cmbJJur, 1, 0);
        g->addWidget(mskJIngBrutos, 1, 1);
        g->addWidget(mskJFecLocal, 1, 2);
        // Width is shared 2:2:1, so the date column gets half as much as the jurisdiction or the
        // inscription number.
        g->setColumnStretch(0, 2);
        g->setColumnStretch(1, 2);
        g->setColumnStretch(2, 1);
    }
    t2->addWidget(fraJLocal);

    // ---- Bottom row ------------------------------------------------------------------------------
    auto* pie = new QHBoxLayout;
    cmdAnexo = new QPushButton(QStringLiteral("    A&nexo"), this);
    sspVeska = new QFrame(this);
    sspVeska->setFrameShape(QFrame::StyledPanel);
    chkVeska = new QCheckBox(QStringLiteral("Contribuyente controlado por el  &VESKA"), sspVeska);
    (new QHBoxLayout(sspVeska))->addWidget(chkVeska);
    cmdAgregar = new QPushButton(QStringLiteral("     &Guardar"), this);
    cmdAgregar->setToolTip(QStringLiteral("Valida y Guarda los datos"));
    cmdCancelar = new QPushButton(QStringLiteral("    &Cancelar"), this);
    cmdCerrar = new QPushButton(QStringLiteral("C&errar"), this);
    cmdAnexo->setObjectName(QStringLiteral("cmdAnexo"));
    cmdAgregar->setObjectName(QStringLiteral("cmdAgregar"));
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    pie->addWidget(cmdAnexo);
    pie->addWidget(sspVeska);
    // The stretch pushes Guardar, Cancelar and Cerrar to the right edge, away from Anexo and the
    // VESKA box.
    pie->addStretch(1);
    pie->addWidget(cmdAgregar);
    pie->addWidget(cmdCancelar);
    pie->addWidget(cmdCerrar);
    raiz->addLayout(pie);

    // The window opens with the header usable and everything else unusable.
    SSTab1->setEnabled(false);
    // Guardar, Cancelar, Anexo and the VESKA box start disabled, like the tab strip, so nothing
    // can be saved or attached before the header has been filled in.
    cmdAgregar->setEnabled(false);
    cmdCancelar->setEnabled(false);
    cmdAnexo->setEnabled(false);
    chkVeska->setEnabled(false);

    // Runs last, when every control, including both address blocks, already exists.
    nombrarControles();
    // QWidget::resize clamps to the minimum size, so if the layouts need more room than this, the
    // window opens larger.
    resize(ui::twips(13800), ui::twips(9600));
}

// Gives each control an object name that matches its member, so that controls can be found by
// name.
void frmPadron::nombrarControles()
{
    // Each control is named as the member that holds it; element i of an array gets its index.
    ui::nameControls({
        {fraRubro1y2, "fraRubro1y2"},
        {lblMotivo, "lblMotivo"},
        {cmbMotivo, "cmbMotivo"},
        {lblCuit, "lblCuit"},
        {mskCuit, "mskCuit"},
        {lblCont, "lblCont"},
        {cmbContribuyentes, "cmbContribuyentes"},
        {cmdEditar, "cmdEditar"},
        {SSTab1, "SSTab1"},
        {fraCont, "fraCont"},
        {fraInsc, "fraInsc"},
        {mskNumInsc, "mskNumInsc"},
        {fraRubro3, "fraRubro3"},
        {mskCRSoc, "mskCRSoc"},
        {fraRubro4, "fraRubro4"},
        {fraRubro5, "fraRubro5"},
        {fraRubro6, "fraRubro6"},
        {cmbNatJur, "cmbNatJur"},
        {cmdCRep, "cmdCRep"},
        {mskC6NumInsc, "mskC6NumInsc"},
        {mskC6FecIns, "mskC6FecIns"},
        {mskC6Anio, "mskC6Anio"},
        {mskC6FecCierre, "mskC6FecCierre"},
        {Label17, "Label17"},
        {Label18, "Label18"},
        {Label19, "Label19"},
        {Label20, "Label20"},
        {fraNuevaCuit, "fraNuevaCuit"},
        {mskNuevaCuit, "mskNuevaCuit"},
        {fraRubro7, "fraRubro7"},
        {lblAGranD, "lblAGranD"},
        {cmbATabulacion, "cmbATabulacion"},
        {cmdBuscar, "cmdBuscar"},
        {lblAGrupo, "lblAGrupo"},
        {cmbAGrupo, "cmbAGrupo"},
        {lblAActividad, "lblAActividad"},
        {cmbAACtividad, "cmbAACtividad"},
        {lblComerc, "lblComerc"},
        {cmbComerc, "cmbComerc"},
        {lblATObs, "lblATObs"},
        {lblAObs, "lblAObs"},
        {Label56, "Label56"},
        {cmbARegimen, "cmbARegimen"},
        {lblAFecha, "lblAFecha"},
        {mskAFecBaja, "mskAFecBaja"},
        {cmdAAgregar, "cmdAAgregar"},
        {cmdAQuitar, "cmdAQuitar"},
        {Frame1, "Frame1"},
        {cmdASubir, "cmdASubir"},
        {cmdABajar, "cmdABajar"},
        {Label23, "Label23"},
        {Label53, "Label53"},
        {grdRubro7, "grdRubro7"},
        {chkTrans, "chkTrans"},
        {fraBusqueda, "fraBusqueda"},
        {Label22, "Label22"},
        {txtBuscar, "txtBuscar"},
        {cmdIniBuscar, "cmdIniBuscar"},
        {cmbBuscar, "cmbBuscar"},
        {cmdVolver, "cmdVolver"},
        {fraRubro8, "fraRubro8"},
        {grdRubro8, "grdRubro8"},
        {Label30, "Label30"},
        {mskJDomicilio, "mskJDomicilio"},
        {lblJFecha, "lblJFecha"},
        {mskJFecIni, "mskJFecIni"},
        {Label21, "Label21"},
        {cmbCese, "cmbCese"},
        {fraJLocal, "fraJLocal"},
        {Label24, "Label24"},
        {cmbJJur, "cmbJJur"},
        {Label27, "Label27"},
        {mskJIngBrutos, "mskJIngBrutos"},
        {Label28, "Label28"},
        {mskJFecLocal, "mskJFecLocal"},
        {cmdAnexo, "cmdAnexo"},
        {sspVeska, "sspVeska"},
        {chkVeska, "chkVeska"},
        {cmdAgregar, "cmdAgregar"},
        {cmdCancelar, "cmdCancelar"},
        {cmdCerrar, "cmdCerrar"},
    });
    // The second argument passes the index, so element 0 and element 1 of each address array are
    // told apart. The count must match the two blocks built in buildLayout.
    for (int i = 0; i < 2; ++i) {
        ui::nameControls({
            {mskCCalle[size_t(i)], "mskCCalle"},
            {mskCCallenum[size_t(i)], "mskCCallenum"},
            {mskCPiso[size_t(i)], "mskCPiso"},
            {mskCOficina[size_t(i)], "mskCOficina"},
            {mskCCodZona[size_t(i)], "mskCCodZona"},
            {mskCTel[size_t(i)], "mskCTel"},
            {mskCCdp[size_t(i)], "mskCCdp"},
            {mskCLocalidad[size_t(i)], "mskCLocalidad"},
            {cmbCProv[size_t(i)], "cmbCProv"},
            {lblCCalle[size_t(i)], "lblCCalle"},
            {lblCCallenum[size_t(i)], "lblCCallenum"},
            {lblCPiso[size_t(i)], "lblCPiso"},
            {lblCOficina[size_t(i)], "lblCOficina"},
            {lblCTel[size_t(i)], "lblCTel"},
            {lblCCdp[size_t(i)], "lblCCdp"},
            {lblCLocalidad[size_t(i)], "lblCLocalidad"},
            {lblCProv[size_t(i)], "lblCProv"},
        }, i);
    }
}

// Each lambda has this as its context object, so Qt drops the connections when the window is
// destroyed, and no handler runs against a deleted form.
void frmPadron::connectHandlers()
{
    connect(cmbMotivo, &ui::ComboBox::click, this, [this] { cmbMotivo_Click(); });
    connect(cmbMotivo, &ui::ComboBox::lostFocus, this, [this] { cmbMotivo_LostFocus(); });
    connect(cmbContribuyentes, &ui::ComboBox::click, this, [this] { cmbContribuyentes_Click(); });
    connect(mskCuit, &ui::MaskedEdit::lostFocus, this, [this] { mskCuit_LostFocus(); });
    connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
    // The tab strip passes along the index of the page that was showing before the click, and the
    // handler receives it as previo.
    connect(SSTab1, &ui::TabStrip::click, this, [this](int previo) { SSTab1_Click(previo); });
    // The key code is passed by reference, so a change the handler makes is written back into the
    // variable the signal carried.
    connect(mskCRSoc, &ui::MaskedEdit::keyPress, this, [this](int& k) { mskCRSoc_KeyPress(k); });
    connect(mskCRSoc, &ui::MaskedEdit::changed, this, [this] { mskCRSoc_Change(); });
    // The window filters the two grids' events so that eventFilter sees their resizes and can
    // redistribute column widths.
    grdRubro7->installEventFilter(this);
    grdRubro8->installEventFilter(this);
    // Boxes that select their whole text when they get the focus.
    for (auto* m : {mskCuit, mskNumInsc, mskCRSoc, mskNuevaCuit, mskC6NumInsc, mskC6FecIns, mskC6Anio,
                    mskC6FecCierre})
        m->setSelectAllOnFocus(true);
    // The activity, jurisdiction, address and annex sections are wired after the general handlers,
    // all against controls built by buildLayout.
    conectarActividades();
    conectarJurisdicciones();
    conectarDomicilios();
    conectarAnexos();
}

// Bundles the caption label arrays in the order the address block builder receives them.
// buildLayout passes this to both blocks.
core::AddressCaptions frmPadron::rotulosDomicilio()
{
    return {lblCCalle, lblCCallenum, lblCPiso, lblCOficina, lblCTel, lblCCdp, lblCLocalidad, lblCProv};
}

// Created on first use and returned again on every later call. Parenting it to the register ties
// its lifetime to the window; the explicit hide keeps creation from showing it.
frmRepresentantes* frmPadron::Representantes()
{
    if (!representantes_) {
        representantes_ = new frmRepresentantes(registroAnexos(), this);
        representantes_->hide();
        // Shown by its button or by a check that names one of its boxes, always over the register.
        representantes_->installEventFilter(this);
    }
    // Callers always get a non-null pointer, whether the form was just created or already existed.
    return representantes_;
}

// Created lazily, like Representantes: the first call builds and hides it, and later calls return
// the same instance.
frmAnexoPadron* frmPadron::AnexoPadron()
{
    if (!anexoPadron_) {
        // The annex learns and looks up postal codes in the register's dictionary.
        anexoPadron_ = new frmAnexoPadron(anexos::Diccionario_Base(), this);
        anexoPadron_->hide();
        // The filter lets eventFilter catch the Show event and position the annex.
        anexoPadron_->installEventFilter(this);
    }
    return anexoPadron_;
}

// Handles two kinds of event. When either annex is shown, colocarAnexo places it first. When a
// grid is resized, its stored column fractions are reapplied; if a list is empty, that grid's
// widths are left as they are. Every event then goes on to the base filter.
bool frmPadron::eventFilter(QObject* o, QEvent* e)
{
    // Before the window manager maps it.
    if (e->type() == QEvent::Show && (o == representantes_ || o == anexoPadron_)) colocarAnexo(static_cast<QWidget*>(o));
    if (e->type() == QEvent::Resize) {
        if (o == grdRubro7 && !anchosRubro7_.isEmpty()) grdRubro7->setColWidthFractions(anchosRubro7_);
        else if (o == grdRubro8 && !anchosRubro8_.isEmpty()) grdRubro8->setColWidthFractions(anchosRubro8_);
    }
    // The base filter's result is returned, so nothing is swallowed here and the annexes and grids
    // still get their own Show and Resize handling.
    return QWidget::eventFilter(o, e);
}

// When the window is put into an MDI frame, the frame gets a title bar with none of the system
// buttons, matching the constructor's own flags, so the user can still only close through
// cmdCerrar.
bool frmPadron::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange) {
        // qobject_cast yields null for any parent that is not a QMdiSubWindow, so a top-level or
        // differently parented window is left untouched.
        if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()))
            marco->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    return QWidget::event(e);
}

// Every close request, from cmdCerrar or elsewhere, runs Form_Unload and is then accepted, so
// closing is never vetoed here.
void frmPadron::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    e->accept();
}
