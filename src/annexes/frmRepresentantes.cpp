/*
 * Collects the entity's representatives in three tabs: the responsables of rubro 9 (tab 0), the
 * individual person of rubro 10 and the undivided estate of rubro 12 (tab 1), and the UTE members
 * of rubro 11 (tab 2). Preparar empties everything and enables the rubros that the nature code
 * calls for. Abrir then shows the window on a tab, and SSTab2_Click enables only that tab's outer
 * frames. Mostrar_Datos writes a padron::Representantes into the boxes and Datos reads one back.
 * In rubros 9 and 11 a column opens step by step: its toggle enables its name, and the name
 * enables the rest of the column and the next toggle. "Aceptar" hides the window only when
 * Validacion passes, while "Cerrar" and Escape hide it without checking.
 */
#include "annexes/frmRepresentantes.h"

#include "core/busy.h"
#include "core/keyfilter.h"
#include "base/text.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A document number box wide enough for "12.345.678" and a document type list that gives it room.
void anchoDocumento(ui::ComboBox* tipo, ui::MaskedEdit* numero)
{
    // The minimum width is the pixel advance of the widest formatted number plus a 16-pixel
    // margin, so the dotted number is never clipped.
    numero->setMinimumWidth(numero->fontMetrics().horizontalAdvance(QStringLiteral("12.345.678")) + 16);
    // The list's size hint uses six characters instead of its longest entry ("Libreta de
    // Enrolamiento"), so in the shared cell the type list does not squeeze the number box.
    tipo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    tipo->setMinimumContentsLength(6);
}

// The position of each entry fixes its code (llenar gives entry i the code i + 1, so "Pasaporte"
// is 5). acoplarSexo compares the list's text with the second and third entries, so renaming them
// breaks the coupling of document type and sex.
const QStringList kTiposDoc = {QStringLiteral("D.N.I."), QStringLiteral("Libreta Cívica"),
                               QStringLiteral("Libreta de Enrolamiento"),
                               QStringLiteral("Cédula de Identidad"), QStringLiteral("Pasaporte"),
                               QStringLiteral("DNI Extranjero/Otros")};

// Each entry carries its code as item data, i + 1. elegirCodigo and codigoElegido depend on this
// to map stored codes to positions, and the first entry starts out chosen.
void llenar(ui::ComboBox* c, const QStringList& items)
{
    c->clear();
    for (int i = 0; i < items.size(); ++i) c->addItem(items[i], i + 1);
    c->setListIndex(0);
}

}  // namespace

// buildLayout must run first because connectHandlers and Ini_Combos work on the controls it
// creates. The lists are filled last, after the handlers are connected.
frmRepresentantes::frmRepresentantes(const anexos::Registro& registro, QWidget* parent)
    : anexos::VentanaAnexo(parent), registro_(registro)
{
    setObjectName(QStringLiteral("frmRepresentantes"));
    setWindowTitle(QStringLiteral("Representantes de la Entidad"));
    buildLayout();
    connectHandlers();
    Ini_Combos();
}

void frmRepresentantes::connectHandlers()
{
    for (int k = 0; k < 3; ++k) {
        // A key typed into a name box counts even when it changes nothing (a full box).
        connect(mskRNombre[k], &ui::MaskedEdit::keyPress, this, [this, k](int&) { mskRNombre_Change(k); });
        connect(mskRNombre[k], &ui::MaskedEdit::changed, this, [this, k] { mskRNombre_Change(k); });
        connect(mskUteNombre[k], &ui::MaskedEdit::keyPress, this, [this, k](int&) { mskUteNombre_Change(k); });
        connect(mskUteNombre[k], &ui::MaskedEdit::changed, this, [this, k] { mskUteNombre_Change(k); });
        // Only columns 1 and 2 react to their toggles. Column 0's toggle is ticked when the window
        // is built, and no handler empties or disables that column when it is unticked.
        if (k > 0) {
            connect(optRes[k], &QPushButton::toggled, this, [this, k] { optRes_Click(k); });
            connect(optUte[k], &QPushButton::toggled, this, [this, k] { optUte_Click(k); });
        }
        // Every toggle, including column 0's, goes through eventFilter, so Return or Enter flips
        // it like a click.
        optRes[k]->installEventFilter(this);
        optUte[k]->installEventFilter(this);
    }
    // Document numbers: digits only, at most eight; the thousands points go when the box is entered
    // (the whole text is selected after that, by the box itself).
    for (ui::MaskedEdit* doc : {mskRNdoc[0], mskRNdoc[1], mskRNdoc[2], mskUNdoc}) {
        installNumericKeys(doc, 8);
        connect(doc, &ui::MaskedEdit::gotFocus, this, [doc] {
            const QString sinPuntos = Reemplazar(doc->text(), QStringLiteral("."), QString());
            if (sinPuntos != doc->text()) doc->setText(sinPuntos);
        });
    }
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
}

// Writing a responsable's name opens the rest of column k and the toggle of column k + 1, so the
// columns open in order. For example, typing in column 0's name enables its address, document,
// office and signature boxes, and the "2do Responsable" toggle.
void frmRepresentantes::mskRNombre_Change(int k)
{
    Activar_Optres(k, true);
    if (k < 2) optRes[k + 1]->setEnabled(true);
}

void frmRepresentantes::mskUteNombre_Change(int k)
{
    Activar_OptUte(k, true);
    if (k < 2) optUte[k + 1]->setEnabled(true);
}

// Ticking enables only the name box, and the rest of the column waits for mskRNombre_Change. The
// focus moves only while rubro 9 is on screen, so ticks made by Mostrar_Datos in a hidden window
// do not try to focus a hidden box.
void frmRepresentantes::optRes_Click(int k)
{
    if (optRes[k]->isChecked()) {
        mskRNombre[k]->setEnabled(true);
        if (fraRubro9->isVisible()) ui::setFocusIfUsable(mskRNombre[k]);
    } else {
        // The column is emptied before it is disabled. If emptying the name reports a change,
        // mskRNombre_Change enables the column again, and disabling it last switches it back off.
        Limpiar_Optres(k);
        Activar_Optres(k, false);
    }
}

// Works like optRes_Click but on the UTE member columns of rubro 11, and it never moves the focus.
void frmRepresentantes::optUte_Click(int k)
{
    if (optUte[k]->isChecked()) {
        mskUteNombre[k]->setEnabled(true);
    } else {
        Limpiar_OptUte(k);
        Activar_OptUte(k, false);
    }
}

void frmRepresentantes::cmdAceptar_Click()
{
    // When Validacion fails the window stays open with what was typed.
    if (Validacion()) hide();
}

// The nature code picks the rubros: 110 enables rubros 10 and 12, 510 enables rubros 9 and 11, and
// any other non-zero code enables only rubro 9. With 0 the boxes are emptied and every frame keeps
// its previous enabled state.
void frmRepresentantes::Preparar(qint64 naturaleza)
{
    Inicializar_Todo();
    if (naturaleza == 0) return;
    if (naturaleza == 110) Activar_Unipersonal();
    else if (naturaleza == 510) Activar_Otras();
    else Activar_Sociedad();
}

namespace {

// A list set to the entry of a code (code c sits at position c - 1).
void elegirCodigo(ui::ComboBox* c, int codigo)
{
    // For example, code 3 in the six-entry document list chooses position 2. Code 0, or code 7,
    // chooses nothing (-1).
    c->setListIndex(codigo >= 1 && codigo <= c->listCount() ? codigo - 1 : -1);
}

// A box given a value it does not hold already (a box reads back what it shows, not every text it
// was given, so a value it holds is left as it stands).
void poner(ui::MaskedEdit* caja, const QString& valor)
{
    if (caja->rawText() != valor) caja->setText(valor);
}

// The code of a list's chosen entry; 0 when none is chosen.
int codigoElegido(const ui::ComboBox* c)
{
    // This is the reverse of elegirCodigo. A chosen entry at position 2 reads back its data, 3,
    // and a list with nothing chosen gives 0.
    const int i = c->listIndex();
    return i < 0 ? 0 : int(c->itemData(i));
}

}  // namespace

void frmRepresentantes::Mostrar_Datos(const padron::Representantes& r)
{
    // Ticking a toggle enables its name box, and writing the name enables the rest of the column;
    // the first column is always ticked.
    for (int k = 0; k < 3; ++k) {
        const padron::Responsable& x = r.responsables[size_t(k)];
        // The toggle is set before the column's values. Unticking empties the column through
        // optRes_Click, so if the toggle were set afterwards the values just written would be
        // lost. Column 0's toggle is left as it stands.
        if (k > 0) optRes[k]->setChecked(x.incluido);
        elegirCodigo(cmbRTipoDoc[k], x.tipoDoc);
        poner(mskRNombre[k], x.nombre);
        poner(mskRDomicilio[k], x.domicilio);
        poner(mskRCargo[k], x.cargo);
        poner(mskRCaracter[k], x.caracter);
        poner(mskRNdoc[k], x.documento);
    }
    for (int k = 0; k < 3; ++k) {
        const padron::IntegranteUte& x = r.ute[size_t(k)];
        // The same order applies to the UTE columns for the same reason.
        if (k > 0) optUte[k]->setChecked(x.incluido);
        poner(mskUteNombre[k], x.nombre);
        poner(mskUteDomicilio[k], x.domicilio);
        poner(mskUteNumInsc[k], x.numInsc);
        poner(mskUteCuit[k], x.cuit);
    }
    // The lists first, in this order: the document type's rule then decides the sex.
    const padron::Unipersonal& t = r.titular;
    elegirCodigo(cmbUTipoDoc, t.tipoDoc);
    elegirCodigo(cmbUEstCivil, t.estadoCivil);
    elegirCodigo(cmbUSexo, t.sexo);
    poner(mskUNombre, t.nombre);
    poner(mskUDomi, t.domicilio);
    poner(mskUNacionalidad, t.nacionalidad);
    poner(mskUNomMadre, t.nomMadre);
    poner(mskUNomPadre, t.nomPadre);
    poner(mskUFechaNac, t.fechaNac);
    poner(mskUNdoc, t.documento);
    poner(mskULugar, r.sucesion.lugar);
    poner(mskUUltDomi, r.sucesion.ultimoDomicilio);
    poner(mskUAutos, r.sucesion.autos);
    poner(mskUJuzgado, r.sucesion.juzgado);
}

padron::Representantes frmRepresentantes::Datos() const
{
    padron::Representantes x;
    // Every column is read whatever its toggle or enabled state. An excluded column comes back
    // with incluido false and whatever text its boxes still hold.
    for (int k = 0; k < 3; ++k) {
        padron::Responsable& p = x.responsables[size_t(k)];
        p.incluido = optRes[k]->isChecked();
        p.nombre = mskRNombre[k]->rawText();
        p.domicilio = mskRDomicilio[k]->rawText();
        p.tipoDoc = codigoElegido(cmbRTipoDoc[k]);
        p.documento = mskRNdoc[k]->rawText();
        p.cargo = mskRCargo[k]->rawText();
        p.caracter = mskRCaracter[k]->rawText();

        padron::IntegranteUte& u = x.ute[size_t(k)];
        u.incluido = optUte[k]->isChecked();
        u.nombre = mskUteNombre[k]->rawText();
        u.domicilio = mskUteDomicilio[k]->rawText();
        u.numInsc = mskUteNumInsc[k]->rawText();
        u.cuit = mskUteCuit[k]->rawText();
    }
    padron::Unipersonal& t = x.titular;
    t.nombre = mskUNombre->rawText();
    t.domicilio = mskUDomi->rawText();
    t.tipoDoc = codigoElegido(cmbUTipoDoc);
    t.documento = mskUNdoc->rawText();
    t.fechaNac = mskUFechaNac->rawText();
    t.nacionalidad = mskUNacionalidad->rawText();
    t.estadoCivil = codigoElegido(cmbUEstCivil);
    t.sexo = codigoElegido(cmbUSexo);
    t.nomPadre = mskUNomPadre->rawText();
    t.nomMadre = mskUNomMadre->rawText();
    x.sucesion = {mskULugar->rawText(), mskUUltDomi->rawText(), mskUAutos->rawText(), mskUJuzgado->rawText()};
    // The frames' own flags: the tab strip may be showing another tab.
    x.rubro10 = fraRubro10->isEnabledTo(r10);
    x.rubro12 = fraRubro12->isEnabledTo(r12);
    return x;
}

void frmRepresentantes::Abrir(int tab)
{
    Mostrar();
    // SSTab2_Click is called directly so the frames follow the tab set here, and do not rely on
    // setTab reporting a click.
    SSTab2->setTab(tab);
    SSTab2_Click();
}

// Return or Enter on an enabled checkable button flips it and consumes the key. setChecked emits
// toggled, so optRes_Click or optUte_Click runs just as for a mouse click. Disabled toggles and
// all other keys go on to QWidget::eventFilter.
bool frmRepresentantes::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* b = qobject_cast<QPushButton*>(o); b && b->isCheckable() && b->isEnabled()) {
                b->setChecked(!b->isChecked());
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// Each rubro's group box sits inside a plain outer frame (r9 to r12). SSTab2_Click switches the
// outer frames by tab, while the DA_fraRubro methods switch the group boxes by nature. Because
// they are separate widgets, the two states never overwrite each other.
void frmRepresentantes::buildLayout()
{
    auto* v = new QVBoxLayout(this);
    SSTab2 = new ui::TabStrip(this);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    v->addWidget(SSTab2, 1);

    // Tab 0: rubro 9.
    QWidget* p0 = SSTab2->addPage(QStringLiteral("&Responsables de Sociedades"));
    r9 = new QFrame(p0);
    (new QVBoxLayout(p0))->addWidget(r9);
    fraRubro9 = ui::boldGroup(QStringLiteral("(9)  Nómina Responsables de la Entidad / Integrantes Soc. de "
                                     "Hecho / Responsables Soc. Adm. de UTE"),
                      r9);
    (new QVBoxLayout(r9))->addWidget(fraRubro9);
    auto* g9 = new QGridLayout(fraRubro9);
    const QStringList res = {QStringLiteral("&1er Responsable"), QStringLiteral("&2do Responsable"),
                             QStringLiteral("&3er Responsable")};
    const QStringList filas9 = {QStringLiteral("Apellido y Nombres"),
                                QStringLiteral("Domicilio Particular"),
                                QStringLiteral("Tipo y Nº de Documento"),
                                QStringLiteral("Cargo que Desempeña"),
                                QStringLiteral("Carácter de la Firma")};
    // The captions fill column 0 from row 1; row 0 holds the three toggles above the responsables'
    // columns 1 to 3.
    for (int i = 0; i < 5; ++i) {
        lblRubro9_[i] = ui::plainLabel(filas9[i], fraRubro9);
        g9->addWidget(lblRubro9_[i], i + 1, 0);
    }
    for (int k = 0; k < 3; ++k) {
        optRes[k] = new QPushButton(res[k], fraRubro9);
        optRes[k]->setCheckable(true);
        mskRNombre[k] = ui::selectingBox(fraRubro9, QString(), 30);
        mskRDomicilio[k] = ui::selectingBox(fraRubro9, QString(), 30);
        cmbRTipoDoc[k] = new ui::ComboBox(fraRubro9);
        cmbRTipoDoc[k]->setToolTip(QStringLiteral("Seleccione el Tipo de Documento"));
        mskRNdoc[k] = ui::selectingBox(fraRubro9, QString(), 0);
        mskRCargo[k] = ui::selectingBox(fraRubro9, QString(), 20);
        mskRCaracter[k] = ui::selectingBox(fraRubro9, QString(), 20);
        anchoDocumento(cmbRTipoDoc[k], mskRNdoc[k]);
        // The document type and number share row 3 of each column. The list takes the spare width,
        // and the number keeps the width set by anchoDocumento.
        auto* doc = new QHBoxLayout;
        doc->addWidget(cmbRTipoDoc[k], 1);
        doc->addWidget(mskRNdoc[k], 0);
        g9->addWidget(optRes[k], 0, k + 1);
        g9->addWidget(mskRNombre[k], 1, k + 1);
        g9->addWidget(mskRDomicilio[k], 2, k + 1);
        g9->addLayout(doc, 3, k + 1);
        g9->addWidget(mskRCargo[k], 4, k + 1);
        g9->addWidget(mskRCaracter[k], 5, k + 1);
    }
    // Column 0 starts ticked and its toggle has no handler, so the first responsable is included
    // unless the toggle itself is flipped.
    optRes[0]->setChecked(true);
    optRes[1]->setToolTip(QStringLiteral("Haga Click para ingresar/eliminar  el 2º Responsable"));
    optRes[2]->setToolTip(QStringLiteral("Haga Click para ingresar/eliminar el 3º Responsable"));
    g9->setRowStretch(6, 1);

    // Tab 1: rubros 10 and 12.
    QWidget* p1 = SSTab2->addPage(QStringLiteral("&Unipersonales"));
    auto* v1 = new QVBoxLayout(p1);
    r10 = new QFrame(p1);
    r12 = new QFrame(p1);
    // With stretch factors 3 and 2, rubro 10 gets three fifths of any extra height and rubro 12
    // gets two fifths.
    v1->addWidget(r10, 3);
    v1->addWidget(r12, 2);
    fraRubro10 = ui::boldGroup(QStringLiteral("(10)  Personas Individuales"), r10);
    (new QVBoxLayout(r10))->addWidget(fraRubro10);
    auto* g10 = new QGridLayout(fraRubro10);
    const QStringList filas10 = {QStringLiteral("Apellido y Nombres"),
                                 QStringLiteral("Domicilio Particular"),
                                 QStringLiteral("Tipo y Nº de Documento"),
                                 QStringLiteral("Fecha de Nacimiento"),
                                 QStringLiteral("Nacionalidad"),
                                 QStringLiteral("Estado Civil"),
                                 QStringLiteral("Sexo"),
                                 QStringLiteral("Apellido y Nombres del Padre"),
                                 QStringLiteral("Apellido y Nombres de la Madre")};
    for (int i = 0; i < 9; ++i) lblRubro10_[i] = ui::plainLabel(filas10[i], fraRubro10);
    mskUNombre = ui::selectingBox(fraRubro10, QString(), 30);
    mskUDomi = ui::selectingBox(fraRubro10, QString(), 30);
    cmbUTipoDoc = new ui::ComboBox(fraRubro10);
    cmbUTipoDoc->setToolTip(QStringLiteral("Seleccione el Tipo de Documento"));
    mskUNdoc = ui::selectingBox(fraRubro10, QString(), 0);
    mskUFechaNac = ui::selectingBox(fraRubro10, QStringLiteral("##/##/####"));
    mskUFechaNac->setToolTip(QStringLiteral("dd/mm/aaaa"));
    mskUNacionalidad = ui::selectingBox(fraRubro10, QString(), 10);
    cmbUEstCivil = new ui::ComboBox(fraRubro10);
    cmbUSexo = new ui::ComboBox(fraRubro10);
    mskUNomPadre = ui::selectingBox(fraRubro10, QString(), 30);
    mskUNomMadre = ui::selectingBox(fraRubro10, QString(), 30);
    // Two columns of captions and fields.
    g10->addWidget(lblRubro10_[0], 0, 0);
    // Name, address and both parents' names span grid columns 1 to 3. The date of birth and the
    // civil status sit in column 3 beside shorter fields.
    g10->addWidget(mskUNombre, 0, 1, 1, 3);
    g10->addWidget(lblRubro10_[1], 1, 0);
    g10->addWidget(mskUDomi, 1, 1, 1, 3);
    g10->addWidget(lblRubro10_[2], 2, 0);
    anchoDocumento(cmbUTipoDoc, mskUNdoc);
    auto* doc = new QHBoxLayout;
    doc->addWidget(cmbUTipoDoc, 1);
    doc->addWidget(mskUNdoc, 0);
    g10->addLayout(doc, 2, 1);
    g10->addWidget(lblRubro10_[3], 2, 2);
    g10->addWidget(mskUFechaNac, 2, 3);
    g10->addWidget(lblRubro10_[4], 3, 0);
    g10->addWidget(mskUNacionalidad, 3, 1);
    g10->addWidget(lblRubro10_[5], 3, 2);
    g10->addWidget(cmbUEstCivil, 3, 3);
    g10->addWidget(lblRubro10_[6], 4, 0);
    g10->addWidget(cmbUSexo, 4, 1);
    g10->addWidget(lblRubro10_[7], 5, 0);
    g10->addWidget(mskUNomPadre, 5, 1, 1, 3);
    g10->addWidget(lblRubro10_[8], 6, 0);
    g10->addWidget(mskUNomMadre, 6, 1, 1, 3);

    fraRubro12 = ui::boldGroup(QStringLiteral("(12)  Sucesiones Indivisas"), r12);
    (new QVBoxLayout(r12))->addWidget(fraRubro12);
    auto* g12 = new QGridLayout(fraRubro12);
    const QStringList filas12 = {QStringLiteral("Lugar y Fecha de Fallecimiento del Titular"),
                                 QStringLiteral("Ultimo Domicilio del Causante"),
                                 QStringLiteral("Caratulación de los Autos"),
                                 QStringLiteral("Juzgado donde se Tramita")};
    mskULugar = ui::selectingBox(fraRubro12, QString(), 40);
    mskUUltDomi = ui::selectingBox(fraRubro12, QString(), 30);
    mskUAutos = ui::selectingBox(fraRubro12, QString(), 30);
    mskUJuzgado = ui::selectingBox(fraRubro12, QString(), 30);
    // The array lets one loop put each caption in column 0 and its box in column 1, rows 0 to 3.
    const std::array<ui::MaskedEdit*, 4> cajas12 = {mskULugar, mskUUltDomi, mskUAutos, mskUJuzgado};
    for (int i = 0; i < 4; ++i) {
        lblRubro12_[i] = ui::plainLabel(filas12[i], fraRubro12);
        g12->addWidget(lblRubro12_[i], i, 0);
        g12->addWidget(cajas12[i], i, 1);
    }

    // Tab 2: rubro 11.
    QWidget* p2 = SSTab2->addPage(QStringLiteral("Unión &Transitoria de Empresas"));
    r11 = new QFrame(p2);
    (new QVBoxLayout(p2))->addWidget(r11);
    fraRubro11 = ui::boldGroup(
        QStringLiteral("(11)  Unión Transitoria de Empresas - Otros Agrupamientos Similares -"), r11);
    (new QVBoxLayout(r11))->addWidget(fraRubro11);
    auto* g11 = new QGridLayout(fraRubro11);
    const QStringList ute = {QStringLiteral("A&dministradora"), QStringLiteral("&2do Integrante"),
                             QStringLiteral("&3er Integrante")};
    const QStringList filas11 = {QStringLiteral("Razón Social de la Empresa"),
                                 QStringLiteral("Domicilio Fiscal"),
                                 QStringLiteral("Nº de Inscripción en I. B."),
                                 QStringLiteral("Nº  de C.U.I.T.")};
    for (int i = 0; i < 4; ++i) {
        lblRubro11_[i] = ui::plainLabel(filas11[i], fraRubro11);
        g11->addWidget(lblRubro11_[i], i + 1, 0);
    }
    lblRubro11_[2]->setToolTip(QStringLiteral("Nº de Insc. en Ing. Brutos"));
    for (int k = 0; k < 3; ++k) {
        optUte[k] = new QPushButton(ute[k], fraRubro11);
        optUte[k]->setCheckable(true);
        mskUteNombre[k] = ui::selectingBox(fraRubro11, QString(), 30);
        mskUteDomicilio[k] = ui::selectingBox(fraRubro11, QString(), 30);
        mskUteNumInsc[k] = ui::selectingBox(fraRubro11, QString(), 15);
        mskUteNumInsc[k]->setToolTip(QStringLiteral("Ingrese el Nº Inscripción de Ingresos Brutos"));
        // Only the second and third members get tooltips on their name and address; the
        // administrator's boxes have none.
        if (k > 0) {
            mskUteNombre[k]->setToolTip(QStringLiteral("Razón Social de la Empresa"));
            mskUteDomicilio[k]->setToolTip(QStringLiteral("Domicilio Fiscal"));
        }
        // The CUIT box takes the mask "##-########-#", and its tooltip shows the same pattern.
        mskUteCuit[k] = ui::selectingBox(fraRubro11, QStringLiteral("##-########-#"));
        mskUteCuit[k]->setToolTip(QStringLiteral("##-########-#"));
        g11->addWidget(optUte[k], 0, k + 1);
        g11->addWidget(mskUteNombre[k], 1, k + 1);
        g11->addWidget(mskUteDomicilio[k], 2, k + 1);
        g11->addWidget(mskUteNumInsc[k], 3, k + 1);
        g11->addWidget(mskUteCuit[k], 4, k + 1);
    }
    optUte[0]->setChecked(true);
    optUte[1]->setToolTip(QStringLiteral("Haga Click para ingresar/eliminar  el 2º Integrante"));
    optUte[2]->setToolTip(QStringLiteral("Haga Click para ingresar/eliminar el 3º Integrante"));
    g11->setRowStretch(5, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cmdAceptar = new QPushButton(QStringLiteral("    &Aceptar"), this);
    cmdAceptar->setToolTip(QStringLiteral("Sale Validando los datos ingresados"));
    ui::setPicture(cmdAceptar, ui::Picture::Ok);
    cmdCerrar = new QPushButton(QStringLiteral("   &Cerrar"), this);
    cmdCerrar->setToolTip(QStringLiteral("Sale sin validar los datos ingresados"));
    ui::setPicture(cmdCerrar, ui::Picture::Close);
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCerrar);
    v->addLayout(botones);

    // The strip passes the previous tab, but SSTab2_Click ignores it and reads the current tab.
    connect(SSTab2, &ui::TabStrip::click, this, [this](int prev) { SSTab2_Click(prev); });
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::hide);
    // Escape leaves the window as "Cerrar" does, without validating.
    ui::cancelWithEscape(this, cmdCerrar);
    // Both lists run acoplarSexo, so a sex that contradicts a libreta type is put back. For
    // example, with "Libreta Cívica" chosen, picking "Masculino" returns the list to "Femenino".
    connect(cmbUTipoDoc, &ui::ComboBox::click, this, [this] { acoplarSexo(); });
    connect(cmbUSexo, &ui::ComboBox::click, this, [this] { acoplarSexo(); });

    // Naming runs after every control exists, since each pointer in the table must already be set.
    nombrarControles();
    resize(ui::twips(10125), ui::twips(5685));
}

void frmRepresentantes::nombrarControles()
{
    // Each control is named as the member that holds it; element i of an array gets its index.
    ui::nameControls({
        {SSTab2, "SSTab2"},
        {r9, "r9"},
        {r10, "r10"},
        {r11, "r11"},
        {r12, "r12"},
        {fraRubro9, "fraRubro9"},
        {fraRubro10, "fraRubro10"},
        {fraRubro11, "fraRubro11"},
        {fraRubro12, "fraRubro12"},
        {mskUNombre, "mskUNombre"},
        {mskUDomi, "mskUDomi"},
        {cmbUTipoDoc, "cmbUTipoDoc"},
        {mskUNdoc, "mskUNdoc"},
        {mskUFechaNac, "mskUFechaNac"},
        {mskUNacionalidad, "mskUNacionalidad"},
        {cmbUEstCivil, "cmbUEstCivil"},
        {cmbUSexo, "cmbUSexo"},
        {mskUNomPadre, "mskUNomPadre"},
        {mskUNomMadre, "mskUNomMadre"},
        {mskULugar, "mskULugar"},
        {mskUUltDomi, "mskUUltDomi"},
        {mskUAutos, "mskUAutos"},
        {mskUJuzgado, "mskUJuzgado"},
        {cmdAceptar, "cmdAceptar"},
        {cmdCerrar, "cmdCerrar"},
    });
    for (int i = 0; i < 3; ++i) {
        ui::nameControls({
            {optRes[size_t(i)], "optRes"},
            {mskRNombre[size_t(i)], "mskRNombre"},
            {mskRDomicilio[size_t(i)], "mskRDomicilio"},
            {cmbRTipoDoc[size_t(i)], "cmbRTipoDoc"},
            {mskRNdoc[size_t(i)], "mskRNdoc"},
            {mskRCargo[size_t(i)], "mskRCargo"},
            {mskRCaracter[size_t(i)], "mskRCaracter"},
            {optUte[size_t(i)], "optUte"},
            {mskUteNombre[size_t(i)], "mskUteNombre"},
            {mskUteDomicilio[size_t(i)], "mskUteDomicilio"},
            {mskUteNumInsc[size_t(i)], "mskUteNumInsc"},
            {mskUteCuit[size_t(i)], "mskUteCuit"},
        }, i);
    }
}

// Every list gets codes 1 to n in the order shown. For example, "Otro" is civil status 6 and
// "Femenino" is sex 2.
void frmRepresentantes::Ini_Combos()
{
    for (auto* c : cmbRTipoDoc) llenar(c, kTiposDoc);
    llenar(cmbUTipoDoc, kTiposDoc);
    llenar(cmbUEstCivil, {QStringLiteral("Soltero"), QStringLiteral("Casado"), QStringLiteral("Viudo"),
                          QStringLiteral("Divorciado"), QStringLiteral("Conviviente"),
                          QStringLiteral("Otro")});
    llenar(cmbUSexo, {QStringLiteral("Masculino"), QStringLiteral("Femenino")});
}

// The guard also covers calls made while cmbUSexo is still empty or partly filled, because
// Ini_Combos fills the document type list first. Other document types leave the sex as chosen. The
// index is set only when it differs, so a sex that is already right is not set again.
void frmRepresentantes::acoplarSexo()
{
    if (!cmbUSexo || cmbUSexo->listCount() < 2) return;
    const QString tipo = cmbUTipoDoc->text();
    if (tipo == QStringLiteral("Libreta Cívica") && cmbUSexo->listIndex() != 1)
        cmbUSexo->setListIndex(1);
    else if (tipo == QStringLiteral("Libreta de Enrolamiento") && cmbUSexo->listIndex() != 0)
        cmbUSexo->setListIndex(0);
}

// The boxes are emptied and the lists go back to their first entries ("D.N.I.", "Soltero",
// "Masculino"). The columns of rubros 9 and 11 are closed again, but no frame's own enabled state
// changes here.
void frmRepresentantes::Inicializar_Todo()
{
    for (int k = 0; k < 3; ++k) {
        mskRNombre[k]->clear();
        mskRDomicilio[k]->clear();
        mskRNdoc[k]->clear();
        mskRCargo[k]->clear();
        mskRCaracter[k]->clear();
        cmbRTipoDoc[k]->setListIndex(0);
    }
    Desactivar_Optres();
    mskUNombre->clear();
    mskUDomi->clear();
    mskUFechaNac->clear();
    mskUNacionalidad->clear();
    mskUNomMadre->clear();
    mskUNomPadre->clear();
    // The document type first, so that its coupling leaves the sex at "Masculino".
    cmbUEstCivil->setListIndex(0);
    cmbUTipoDoc->setListIndex(0);
    cmbUSexo->setListIndex(0);
    mskULugar->clear();
    mskUAutos->clear();
    mskUUltDomi->clear();
    mskUJuzgado->clear();
    mskUNdoc->clear();
    for (int k = 0; k < 3; ++k) {
        mskUteNombre[k]->clear();
        mskUteDomicilio[k]->clear();
        mskUteNumInsc[k]->clear();
        mskUteCuit[k]->clear();
    }
    Desactivar_OptUte();
}

// Only the rubro group boxes are switched off. The outer frames stay under SSTab2_Click.
void frmRepresentantes::Desactivar_Todo()
{
    DA_fraRubro9(false);
    DA_fraRubro10(false);
    DA_fraRubro11(false);
    DA_fraRubro12(false);
}

void frmRepresentantes::Activar_Unipersonal()
{
    Desactivar_Todo();
    DA_fraRubro10(true);
    DA_fraRubro12(true);
}

void frmRepresentantes::Activar_Sociedad()
{
    Desactivar_Todo();
    DA_fraRubro9(true);
    Desactivar_Optres();
}

void frmRepresentantes::Activar_Otras()
{
    Desactivar_Todo();
    DA_fraRubro9(true);
    DA_fraRubro11(true);
    Desactivar_OptUte();
    Desactivar_Optres();
}

// Everything is enabled first and Desactivar_Optres then closes the columns again. After
// DA_fraRubro9(true) only the group, its captions and column 0's name box stay usable, and typing
// a name opens the rest.
void frmRepresentantes::DA_fraRubro9(bool on)
{
    fraRubro9->setEnabled(on);
    for (int k = 0; k < 3; ++k) {
        for (QWidget* w : std::initializer_list<QWidget*>{optRes[k], cmbRTipoDoc[k], mskRNombre[k],
                                                          mskRNdoc[k], mskRDomicilio[k],
                                                          mskRCaracter[k], mskRCargo[k]})
            w->setEnabled(on);
    }
    Desactivar_Optres();
    for (auto* l : lblRubro9_) l->setEnabled(on);
}

// Rubro 10 has no toggles, so every one of its boxes and captions simply takes the on value.
void frmRepresentantes::DA_fraRubro10(bool on)
{
    fraRubro10->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbUSexo, cmbUEstCivil, cmbUTipoDoc, mskUNombre,
                                                      mskUDomi, mskUNdoc, mskUFechaNac,
                                                      mskUNacionalidad, mskUNomPadre, mskUNomMadre})
        w->setEnabled(on);
    for (auto* l : lblRubro10_) l->setEnabled(on);
}

// Unlike DA_fraRubro9, this leaves every UTE column enabled when on is true. Activar_Otras calls
// Desactivar_OptUte after it to close columns 1 and 2 and the rest of column 0.
void frmRepresentantes::DA_fraRubro11(bool on)
{
    fraRubro11->setEnabled(on);
    for (int k = 0; k < 3; ++k) {
        for (QWidget* w : std::initializer_list<QWidget*>{optUte[k], mskUteNombre[k],
                                                          mskUteDomicilio[k], mskUteNumInsc[k],
                                                          mskUteCuit[k]})
            w->setEnabled(on);
    }
    for (auto* l : lblRubro11_) l->setEnabled(on);
}

void frmRepresentantes::DA_fraRubro12(bool on)
{
    fraRubro12->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{mskULugar, mskUUltDomi, mskUAutos, mskUJuzgado})
        w->setEnabled(on);
    for (auto* l : lblRubro12_) l->setEnabled(on);
}

void frmRepresentantes::Desactivar_Optres()
{
    // Unticking empties and disables the column (optRes_Click).
    for (int k = 1; k < 3; ++k) optRes[k]->setChecked(false);
    // Column 0's toggle is disabled too, so its tick cannot be changed once the columns are
    // closed.
    for (auto* o : optRes) o->setEnabled(false);
    for (int k = 0; k < 3; ++k) Activar_Optres(k, false);
}

void frmRepresentantes::Desactivar_OptUte()
{
    for (int k = 1; k < 3; ++k) optUte[k]->setChecked(false);
    for (auto* o : optUte) o->setEnabled(false);
    for (int k = 0; k < 3; ++k) Activar_OptUte(k, false);
}

void frmRepresentantes::Activar_Optres(int k, bool on)
{
    // Column 0's name box is left as it stands here. Its state follows DA_fraRubro9, which keeps
    // it open as the way into the rubro.
    if (k >= 1) mskRNombre[k]->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{mskRDomicilio[k], cmbRTipoDoc[k], mskRNdoc[k],
                                                      mskRCargo[k], mskRCaracter[k]})
        w->setEnabled(on);
}

void frmRepresentantes::Activar_OptUte(int k, bool on)
{
    if (k >= 1) mskUteNombre[k]->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{mskUteDomicilio[k], mskUteCuit[k],
                                                      mskUteNumInsc[k]})
        w->setEnabled(on);
    // The captions take the on value of the latest call, whichever column it names. They are
    // touched only when lblRubro11_[1] differs from that value.
    if (lblRubro11_[1]->isEnabled() != on)
        for (auto* l : lblRubro11_) l->setEnabled(on);
}

void frmRepresentantes::Limpiar_Optres(int k)
{
    mskRNombre[k]->clear();
    mskRDomicilio[k]->clear();
    // The document type returns to its first entry, code 1, instead of to no choice.
    cmbRTipoDoc[k]->setListIndex(0);
    mskRNdoc[k]->clear();
    mskRCargo[k]->clear();
    mskRCaracter[k]->clear();
}

void frmRepresentantes::Limpiar_OptUte(int k)
{
    mskUteNombre[k]->clear();
    mskUteDomicilio[k]->clear();
    mskUteCuit[k]->clear();
    mskUteNumInsc[k]->clear();
}

// Only the outer frames of the shown tab are enabled: tab 0 enables r9, tab 1 enables r10 and r12,
// and tab 2 enables r11. The group boxes inside keep their own flags, which Datos reads for rubros
// 10 and 12.
void frmRepresentantes::SSTab2_Click(int)
{
    const int t = SSTab2->tab();
    r9->setEnabled(t == 0);
    r10->setEnabled(t == 1);
    r12->setEnabled(t == 1);
    r11->setEnabled(t == 2);
}
