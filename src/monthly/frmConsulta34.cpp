// Opening the query screen (from the main menu or preset by the editor), the taxpayer and year
// boxes, the list of declarations, the navigation, the tab strips, the reprint and the wiring.

#include "monthly/frmConsulta34.h"

#include "core/busy.h"
#include "base/dates.h"
#include "base/numbers.h"
#include "core/princ.h"
#include "core/session.h"
#include "monthly/model/consulta34.h"
#include "monthly/pantalla.h"
#include "monthly/model/rubro1.h"
#include "monthly/model/staging.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueLabel.h"
#include "printing/mancha.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include <exception>

namespace {

// The one query window. It deletes itself on close and QPointer then reads null, so the next
// request builds a new one.
QPointer<frmConsulta34> g_consulta;

// Made the help file each time the window is activated, so help follows whichever window is in
// front.
const QString kAyuda = QStringLiteral("RV42.HLP");
// The grid's width on the window, in twips.
constexpr double kAnchoGrilla = 10500;

}  // namespace

// Gives the open query window, creating it only when none exists; a closed window is never reused,
// and a new one starts from the constructor's cleared screen and empty grid.
QWidget* frmConsulta34_Ventana()
{
    if (!g_consulta) {
        g_consulta = new frmConsulta34;
        g_consulta->setAttribute(Qt::WA_DeleteOnClose);
    }
    return g_consulta;
}

bool frmConsulta34_Ini_Combos(QWidget* w)
{
    auto* f = qobject_cast<frmConsulta34*>(w);
    if (!f) return false;
    // Chosen again while it is open for any taxpayer, the window comes to the front as it stands:
    // loading the taxpayers again would blank the declaration shown under its own header.
    if (f->Abierta_ParaTodos()) return true;
    return f->Ini_Combos();
}

frmConsulta34::frmConsulta34(QWidget* parent)
    : QWidget(parent), PanelLiquidacion(monthly::PanelLiquidacion::Vista::Consulta)
{
    setObjectName(QStringLiteral("frmConsulta34"));
    setWindowTitle(QStringLiteral(" Consultas de Declaraciones Juradas por Anticipo"));
    // A top-level window with a fixed border and no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildLayout();
    connectHandlers();
    Limpiar_Pantalla();
    Ini_Grillas();
    SSTab1_Click();
}

frmConsulta34::~frmConsulta34() = default;

// True only in the menu's state. Preestablecer disables both the CUIT box and the list, so a
// window preset by the editor gives false and frmConsulta34_Ini_Combos loads the taxpayers again.
bool frmConsulta34::Abierta_ParaTodos() const
{
    return isVisible() && mskCuit->isEnabled() && cmbCont->isEnabled();
}

// The box's raw text trimmed: a blank box gives "", which every caller treats as no taxpayer.
QString frmConsulta34::cuit() const
{
    return mskCuit->rawText().trimmed();
}

void frmConsulta34::connectHandlers()
{
    connect(cmbCont, &ui::ComboBox::click, this, [this] { cmbCont_Click(); });
    mskCuit->setSelectAllOnFocus(true);
    mskAnio->setSelectAllOnFocus(true);
    connect(mskCuit, &ui::MaskedEdit::changed, this, [this] { mskCuit_Change(); });
    connect(mskCuit, &ui::MaskedEdit::lostFocus, this, [this] { mskCuit_LostFocus(); });
    connect(mskAnio, &ui::MaskedEdit::changed, this, [this] { mskAnio_Change(); });
    connect(cmbFormularios, &ui::ComboBox::gotFocus, this, [this] { cmbFormularios_GotFocus(); });
    connect(cmbFormularios, &ui::ComboBox::lostFocus, this, [this] { cmbFormularios_LostFocus(); });
    connect(cmbFormularios, &ui::ComboBox::click, this, [this] { cmbFormularios_Click(); });
    connect(cmd, &QPushButton::clicked, this, [this] { cmd_Click(); });
    connect(cmd2, &QPushButton::clicked, this, [this] { cmd2_Click(); });
    connect(SSTab1, &ui::TabStrip::click, this, [this](int previo) { SSTab1_Click(previo); });
    connect(sstCM, &ui::TabStrip::click, this, [this](int previo) { sstCM_Click(previo); });
    connect(sstDetalles, &ui::TabStrip::click, this, [this](int previo) { sstDetalles_Click(previo); });
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(cmdCerrar, &QPushButton::clicked, this, [this] { close(); });
}

// Form_Activate runs before the base handling, on every activation and not only the first.
bool frmConsulta34::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QWidget::event(e);
}

void frmConsulta34::Form_Activate()
{
    help::setHelpFile(kAyuda);
}

// When the taxpayers cannot be loaded this returns false before clearing the screen or choosing a
// name.
bool frmConsulta34::Ini_Combos()
{
    // Opened from the menu the window serves any taxpayer: the CUIT box and the list are usable
    // again even after the editor's preset.
    mskCuit->setEnabled(true);
    if (!Cargar_Contribuyentes_Editor(cmbCont, colDatos, colCuit,
                                      QStringLiteral("No se encontraron contribuyentes Activos")))
        return false;
    Limpiar_Pantalla();
    cmbCont->chooseIndex(0);
    return true;
}

// Shows only the editor's taxpayer. colDatos and colCuit are emptied, so handlers that would read
// them check mskCuit->isEnabled() first (cmbCont_Click, cmbFormularios_LostFocus).
void frmConsulta34::Preestablecer(const QString& cuitEditor, const QString& contribuyente, const QString& anio,
                                  const QString& numInsc)
{
    mskCuit->setText(cuitEditor);
    mskCuit->setEnabled(false);
    // Exactly the editor's taxpayer: the list cannot show another name beside its CUIT.
    colDatos.clear();
    colCuit.clear();
    cmbCont->clear();
    cmbCont->addItem(contribuyente);
    cmbCont->setEnabled(false);
    mskAnio->setText(anio);
    cmbCont->chooseIndex(0);
    lblNumInsc->setText(numInsc);
}

void frmConsulta34::Ini_Grillas()
{
    // One header row and one blank data row, so the grid shows an empty line before any
    // declaration is loaded.
    grdRubro1->clear();
    grdRubro1->setCols(6);
    grdRubro1->setRows(2);
    grdRubro1->setRow(1);
    // In the format string, ^ centres a column, < aligns it left and > aligns it right.
    grdRubro1->setFormatString(
        QStringLiteral("^Art.|^CUAVZ|<Descripción de Actividades|>Base Imponible|>Alícuota|>Impuesto"));
    for (int c = 2; c < 6; ++c) grdRubro1->setFixedAlignment(c, Qt::AlignCenter);
    for (int c = 0; c < 6; ++c) grdRubro1->setTextMatrix(1, c, QString());
    grdRubro1->setToolTip(QStringLiteral("Seleccione una Actividad"));
    // Column widths as fractions of the grid's width on the fixed-size window.
    const double fracciones[] = {0.04, 0.11, 0.4, 0.187, 0.07, 0.185};
    // The widths are rounded twips. For example, 10500 × 0.187 = 1963.5 becomes 1964, and 10500 ×
    // 0.04 = 420. The fractions add up to 0.992, so the columns fill slightly less than the full
    // width.
    for (int c = 0; c < 6; ++c) grdRubro1->setColWidth(c, qRound(kAnchoGrilla * fracciones[c]));
}

bool frmConsulta34::Busca_CmbCont(const ColCuit& colec, const QString& clave) const
{
    return colec.contains(clave);
}

void frmConsulta34::cmbCont_Click()
{
    const int i = cmbCont->listIndex();
    if (i < 0) return;
    Limpiar_Pantalla();
    if (!mskCuit->isEnabled()) return;  // preset by the editor: the CUIT box keeps its text
    // colDatos counts from 1: list index i is item i + 1, so the first name (index 0) reads item
    // 1.
    const Datos_Cont d = colDatos.item(i + 1);
    mskCuit->setText(d.Cuit);
    lblNumInsc->setText(monthly::Inscripcion_Mostrada(d.Insc));
}

void frmConsulta34::mskCuit_Change()
{
    // Emptying the forms list makes cmbFormularios_GotFocus load it again for the new CUIT,
    // because it loads only into an empty list.
    cmbFormularios->clear();
}

// Puts the list in line with a typed CUIT. A blank or unknown CUIT leaves no name chosen. A CUIT
// that already matches the chosen name changes nothing. Otherwise colCuit gives its 1-based
// position: a CUIT at position 3 sets the box to the stored text and chooses list index 2.
void frmConsulta34::mskCuit_LostFocus()
{
    const QString t = cuit();
    if (t.isEmpty() || !Busca_CmbCont(colCuit, t)) {
        cmbCont->setListIndex(-1);
        return;
    }
    const int i = cmbCont->listIndex();
    if (i >= 0 && colDatos.item(i + 1).Cuit == t) return;
    const int pos = colCuit.value(t);
    mskCuit->setText(colDatos.item(pos).Cuit);
    cmbCont->setListIndex(pos - 1);
}

void frmConsulta34::mskAnio_Change()
{
    cmbFormularios->clear();
}

void frmConsulta34::cmbFormularios_GotFocus()
{
    // Loads only into an empty list, with a name chosen, a CUIT typed and a valid year.
    if (cmbFormularios->listCount() != 0 || cmbCont->listIndex() < 0 || cuit().isEmpty() ||
        !monthly::Anio_Valido(mskAnio->rawText()))
        return;
    // falloConsulta_ keeps a query error, already reported by Mostrar_Error, from also showing the
    // "no forms" box.
    if (!Cargar_Formularios() && !falloConsulta_) {
        ui::beep();
        ui::msgBox(QStringLiteral("No se encontraron formularios."), ui::Buttons::Ok, ui::Icon::Information);
    }
}

void frmConsulta34::cmbFormularios_LostFocus()
{
    if (mskCuit->isEnabled()) mskCuit_LostFocus();
}

bool frmConsulta34::Cargar_Formularios()
{
    // Reset on each call and set only when the query fails, so the caller can tell a failure from
    // an empty year.
    falloConsulta_ = false;
    const QString anio = mskAnio->rawText().trimmed();
    if (!monthly::Anio_Valido(anio)) {
        ui::beep();
        ui::msgBox(QStringLiteral("Debe ingresar un Año correcto."), ui::Buttons::Ok, ui::Icon::Information);
        if (mskAnio->isEnabled()) mskAnio->setFocus();
        return false;
    }
    if (cuit().isEmpty()) return false;
    QList<monthly::FormularioListado> lista;
    try {
        lista = monthly::Formularios_DelAnio(Base(), cuit().toLongLong(), anio.toInt());
    } catch (const db::Exception&) {
        // The list and the shown declaration stay as they were.
        falloConsulta_ = true;
        Mostrar_Error();
        return false;
    }
    colFormularios.clear();
    if (lista.isEmpty()) return false;
    cmbFormularios->clear();
    for (const monthly::FormularioListado& e : lista) {
        const int i = cmbFormularios->addItem(e.texto);
        // Each row's data is keyed by its list index as text (index 0 under "0"), which
        // cmbFormularios_Click reads back.
        colFormularios.add(QString::number(i), e.datos);
    }
    return true;
}

void frmConsulta34::cmbFormularios_Click()
{
    const int i = cmbFormularios->listIndex();
    // With no data or no row chosen, only the query icon is shown and the screen keeps its
    // contents.
    if (colFormularios.count() == 0 || i < 0) {
        Cargar_Imagen(this, QStringLiteral("Consultas4.ico"));
        return;
    }
    const Datos_Form d = colFormularios.value(QString::number(i));
    // The declaration and its activity rows are read before anything changes, so a failure leaves
    // the screen as it was.
    monthly::ClaveDeclaracion clave;
    clave.cuit = cuit().toLongLong();
    clave.periodo = monthly::Periodo::deClave(d.Anticipo.toInt());
    clave.jurisdiccion = d.Jurisdiccion.toInt();
    clave.tipo = d.Tipo;
    clave.rectifica = d.Rectificativa.toInt();
    std::optional<monthly::Declaracion> guardada;
    try {
        const db::Recordset r = monthly::Leer_Declaracion(Base(), clave);
        if (!r.eof()) guardada = monthly::Declaracion_Guardada(r);
        const QList<monthly::FilaRubro1> filas = monthly::Actividades_Guardadas(Base(), clave);
        if (guardada) guardada->actividades = filas;
    } catch (const db::Exception&) {
        Mostrar_Error();
        return;
    }
    lblJur->setText(d.Jurisdiccion + QStringLiteral(" - ") + d.Motivo);
    lblFecVenc->setText(d.NumForm);
    // The rectification number is shown in two digits: "3" becomes "03".
    lblRectificativa->setText(d.Rectificativa.rightJustified(2, QLatin1Char('0')));
    claveMostrada = clave;
    lblMes->setProperty("tag", monthly::Texto_AntAnioRec(clave));
    lblMes->setText(Nombre_Mes(clave.periodo.mes));
    lblTipo->setText(QStringLiteral("CM0") + QString::number(d.Tipo));
    // VarTipoDeclaracion must be set before Preparar_Formulario, which picks the icon, tabs and
    // frames from it.
    VarTipoDeclaracion = d.Tipo;
    Preparar_Formulario();
    if (guardada) {
        // A stored declaration with no activity rows is still shown, after the error box.
        if (guardada->actividades.isEmpty()) {
            ui::beep();
            ui::msgBox(QStringLiteral("Error. Error al cargar datos del contribuyente (Cargar_ActDec)"), ui::Buttons::Ok,
                       ui::Icon::None);
        }
        Mostrar_Declaracion(*guardada);
    }
    // Printing is offered only when the row's Año reads as a nonzero number; text that is not a
    // number reads as 0.
    cmdImprimir->setEnabled(d.Año.toInt() != 0);
}

void frmConsulta34::Preparar_Formulario()
{
    const bool cm04 = VarTipoDeclaracion == 4;
    Cargar_Imagen(this, cm04 ? QStringLiteral("cm04ico.ico") : QStringLiteral("cm03ico.ico"));
    monthly::Mostrar_Tipo(SSTab1, grdRubro1, sstCM, fraCm04, cm04);
    // The total frame is shown only for CM03, and sstCM_Click then sets which of its two frames is
    // usable.
    fraTotal->setVisible(!cm04);
    sstCM_Click();
}

// Moves to the next form, loading the list first if it is empty. With no row chosen it goes to the
// first row. It beeps at the last row: with 3 rows, index 2 beeps and index -1 moves to 0.
void frmConsulta34::cmd_Click()
{
    if (cmbFormularios->listCount() == 0 && !Cargar_Formularios()) {
        ui::beep();
        return;
    }
    const int i = cmbFormularios->listIndex();
    if (i == cmbFormularios->listCount() - 1) {
        ui::beep();
        return;
    }
    cmbFormularios->setListIndex(i < 0 ? 0 : i + 1);
}

// Moves to the previous form; it beeps at the first row or when no row is chosen.
void frmConsulta34::cmd2_Click()
{
    const int i = cmbFormularios->listIndex();
    if (i <= 0) {
        ui::beep();
        return;
    }
    cmbFormularios->setListIndex(i - 1);
}

// Tab 0 enables the Rubro 1 frames. Any other tab enables the details, runs the details strip's
// handler with 1 as the previous tab, and keeps the payment frame disabled in either case.
void frmConsulta34::SSTab1_Click(int)
{
    const bool rubro1 = SSTab1->tab() == 0;
    fraR1->setEnabled(rubro1);
    fraCm04->setEnabled(rubro1);
    fraTotal->setEnabled(rubro1);
    sstDetalles->setEnabled(!rubro1);
    fraR2->setEnabled(!rubro1);
    frmPaga->setEnabled(false);
    if (!rubro1) sstDetalles_Click(1);
}

void frmConsulta34::sstCM_Click(int)
{
    SSFrame7->setEnabled(sstCM->tab() == 0);
    SSFrame5->setEnabled(sstCM->tab() == 1);
}

void frmConsulta34::cmdImprimir_Click()
{
    // The boxes belong to the main window: as one closes, the desktop may bring the main window
    // up over this one, or leave no window active. The screen comes back to the front as it
    // stands, whatever the answer and the print's outcome.
    const auto alFrente = qScopeGuard([this] {
        raise();
        activateWindow();
    });
    const QString pregunta = QStringLiteral("¿Desea Imprimir el Formulario correspondiente (sin validez) ?") +
                             QLatin1Char('\n') + QStringLiteral("Es una copia.");
    if (ui::msgBox(pregunta, ui::Buttons::YesNo, ui::Icon::Question, 1) != ui::Yes) return;
    if (!Reimprimir_Formulario())
        ui::msgBox(QStringLiteral("No se Imprimió el Formulario."), ui::Buttons::Ok, ui::Icon::Information);
}

bool frmConsulta34::Reimprimir_Formulario()
{
    // The kind and key are those of the declaration last shown, while the CUIT is read from the
    // box as it is now.
    const int clase = claveMostrada.tipo;
    const QString tipo = QStringLiteral("CM0") + QString::number(clase);
    const QString plantilla = monthly::Plantilla_Formulario(clase);
    const auto noImpreso = [] {
        ui::beep();
        ui::msgBox(QStringLiteral("No se imprimió el Formulario."), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    };
    // Only a CM03 or CM04 has a form to print; any other kind is refused as a failed print.
    if (plantilla.isEmpty()) return noImpreso();
    try {
        const auto numero = monthly::Ultimo_FormularioGuardado(Base(), cuit().toLongLong(), clase,
                                                              monthly::Texto_AntAnioRec(claveMostrada),
                                                              claveMostrada.jurisdiccion);
        if (!numero) {
            ui::beep();
            ui::msgBox(QStringLiteral("No se encontró ningún Formulario de esta declaración."), ui::Buttons::Ok,
                       ui::Icon::Information);
            return false;
        }
        // The wait display is removed on each path after this point, including the catch.
        Mostrar_Espera();
        const bool impreso =
            printing::printRoad()(true, plantilla, tipo, QString::number(*numero), false, 1, false);
        Quitar_Espera();
        if (impreso) return true;
        return noImpreso();
    } catch (const std::exception&) {
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error al intentar imprimir el formulario"), ui::Buttons::Ok,
                   ui::Icon::Critical);
        Mostrar_Error();
        return false;
    }
}
