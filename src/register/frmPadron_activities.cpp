// Rubro 7: the three-level activity pickers (letter heading, group, activity) over the
// nomenclature, and the editing of the activity grid: adding, removing and moving rows.
//
// Nomenclature codes: 0 is a letter's heading, 1..999 a group of that letter, and group × 1000 up
// to group × 1000 + 999 the activities of that group.

#include "register/frmPadron.h"

#include "base/dates.h"
#include "core/session.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Light yellow: the principal activity's row.
const QColor kPrincipal = ui::vbColor(0x0080FFFF);

// The control's own enabled flag, whatever its containers say.
bool habilitado(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

void aviso(const QString& texto)
{
    ui::beep();
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
}

void errorAlCargar()
{
    ui::msgBox(QStringLiteral("Error al Cargar Actividades"), ui::Buttons::Ok, ui::Icon::Critical);
    Mostrar_Error();
}

void pintarPrincipal(ui::FlexGrid* g)
{
    for (int c = 0; c < g->cols(); ++c) g->setCellBackColor(1, c, kPrincipal);
}

// The text of a list entry after its code and " - ".
QString sinCodigo(const QString& entrada)
{
    const int i = entrada.indexOf(QStringLiteral(" - "));
    return (i < 0 ? entrada : entrada.mid(i + 3)).trimmed();
}

QString preguntaArticulo8()
{
    const char* lineas[] = {
        "Artículo 8:",
        "    En los casos de contribuyentes comprendidos en el Régimen de la Ley de Entidades ",
        "    Financieras, cada Fisco podrá gravar  la parte de ingresos que le corresponda en ",
        "    proporción a la sumatoria de los  ingresos, intereses pasivos  y actualizaciones ",
        "    pasivas  de cada  jurisdicción  en la  que la entidad  tuviere casas  o filiales ",
        "    habilitadas  por la autoridad  de  aplicación, respecto  de iguales conceptos de ",
        "    todo el País...",
        "",
        "Este artículo implica confeccionar la declaración jurada mensual en Formulario CM04",
        "",
        "¿Confirma?",
    };
    QStringList l;
    for (const char* s : lineas) l << QString::fromUtf8(s);
    return l.join(QLatin1Char('\n'));
}

}  // namespace

// ---- Pickers ------------------------------------------------------------------------------------

void frmPadron::Cargar_ComboGrupos()
{
    // The letter list keeps each letter's character code as item data, and the char16_t cast turns
    // it back into a one-letter string for the query. When no letter is chosen (index −1), the
    // group list is left as it was.
    const int t = cmbATabulacion->listIndex();
    if (t < 0) return;
    const QString letra = QString(QChar(char16_t(cmbATabulacion->itemData(t))));
    cmbAGrupo->clear();
    try {
        // The bounds leave out 0, which is the letter's heading row, and every activity code from
        // 1000 up.
        db::Recordset rs = Base().query(
            QStringLiteral("select act_vc_letra, ACT_vc_Descripcion, act_i_actividadesid from CNV_Actividades "
                           "where act_i_actividadesid < 1000 and act_i_actividadesid > 0 and act_vc_letra = ? "
                           "order by act_i_actividadesid"),
            {letra});
        // If a letter has no groups, the group list stays empty after this message, because it was
        // cleared just above.
        if (rs.eof()) {
            ui::msgBox(QStringLiteral("Error. No se encontro Grupo !"), ui::Buttons::Ok, ui::Icon::Critical);
            return;
        }
        for (; !rs.eof(); rs.moveNext()) {
            const qint64 codigo = rs.integer(QStringLiteral("act_i_actividadesid"));
            // Each entry shows "code - description" and keeps the numeric code as item data.
            // Cargar_ComboActividades multiplies that code by 1000, and Ubicar_Actividad compares
            // it with codigo / 1000.
            cmbAGrupo->addItem(QString::number(codigo) + QStringLiteral(" - ") +
                                   rs.text(QStringLiteral("ACT_vc_Descripcion")).trimmed(),
                               codigo);
        }
        // Selects the first group so that the activity loader has a group to read.
        cmbAGrupo->setListIndex(0);
    } catch (const db::Exception&) {
        errorAlCargar();
    }
}

// Runs only when both a letter and a group are chosen. colBusqueda is rebuilt in step with the
// activity list and keyed by each entry's list index as text, so cmbAACtividad_Click can find the
// note of the chosen entry.
void frmPadron::Cargar_ComboActividades()
{
    const int t = cmbATabulacion->listIndex();
    const int g = cmbAGrupo->listIndex();
    if (t < 0 || g < 0) return;
    const qint64 grupo = cmbAGrupo->itemData(g);
    const QString letra = QString(QChar(char16_t(cmbATabulacion->itemData(t))));
    cmbAACtividad->clear();
    colBusqueda.clear();
    try {
        // For group 62 the range runs from 62000 (inclusive) to 63000 (exclusive), which covers
        // 62000 to 62999. The letter is also part of the filter.
        db::Recordset rs = Base().query(
            QStringLiteral("select act_vc_obs, ACT_vc_Descripcion, act_i_actividadesid from CNV_Actividades "
                           "where act_i_actividadesid >= ? and act_i_actividadesid < ? and act_vc_letra = ? "
                           "order by act_i_actividadesid"),
            {grupo * 1000, grupo * 1000 + 1000, letra});
        if (rs.eof()) {
            ui::msgBox(QStringLiteral("Error. No se encontró actividades para el Grupo !"), ui::Buttons::Ok,
                       ui::Icon::Critical);
            return;
        }
        for (; !rs.eof(); rs.moveNext()) {
            const qint64 codigo = rs.integer(QStringLiteral("act_i_actividadesid"));
            const int i = cmbAACtividad->addItem(QString::number(codigo) + QStringLiteral(" - ") +
                                                     rs.text(QStringLiteral("ACT_vc_Descripcion")).trimmed(),
                                                 codigo);
            Datos_Act d;
            // The picker's note ends in one blank (a missing note is one blank).
            d.Obs = rs.text(QStringLiteral("act_vc_obs")).trimmed() + QLatin1Char(' ');
            // The key is the index that addItem returned, so keys match list positions only while
            // the list and colBusqueda are cleared together, as they are above.
            colBusqueda.add(QString::number(i), d);
        }
        // Preselects the first activity so that a click handler reading the index finds an entry.
        cmbAACtividad->setListIndex(0);
    } catch (const db::Exception&) {
        errorAlCargar();
    }
}

// Entering the letter list resets everything below it: the group and activity lists are emptied,
// the treatment choice is cleared and disabled, and the note is blanked.
void frmPadron::cmbATabulacion_GotFocus()
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbAACtividad, lblAActividad, lblComerc}) w->setEnabled(false);
    cmbComerc->setListIndex(-1);
    cmbComerc->setEnabled(false);
    cmbAGrupo->clear();
    cmbAACtividad->clear();
    lblAObs->clear();
}

// A chosen letter unlocks the group list, but only when that list was explicitly disabled. The
// groups themselves are loaded when the focus leaves this list.
void frmPadron::cmbATabulacion_Click()
{
    if (cmbATabulacion->listIndex() >= 0 && !habilitado(cmbAGrupo)) {
        cmbAGrupo->setEnabled(true);
        lblAGrupo->setEnabled(true);
    }
}

// The group query runs only when the focus leaves the letter list with a letter chosen.
void frmPadron::cmbATabulacion_LostFocus()
{
    if (cmbATabulacion->listIndex() < 0) return;
    Cargar_ComboGrupos();
    // Cargar_ComboGrupos already selects entry 0 when it finds groups. The count check keeps an
    // empty list from being given an index.
    if (cmbAGrupo->listCount() > 0) cmbAGrupo->setListIndex(0);
}

// Entering the group list unlocks the activity list, drops the current activity and treatment
// choices, and blanks the note.
void frmPadron::cmbAGrupo_GotFocus()
{
    lblAActividad->setEnabled(true);
    cmbAACtividad->setEnabled(true);
    cmbAACtividad->setListIndex(-1);
    cmbComerc->setListIndex(-1);
    lblAObs->clear();
}

// Picking another group drops the activities loaded for the previous one. They are reloaded when
// the focus leaves the group list.
void frmPadron::cmbAGrupo_Click()
{
    cmbAACtividad->clear();
    cmbComerc->setListIndex(-1);
}

// The activity query runs only when the focus leaves the group list with a group chosen.
void frmPadron::cmbAGrupo_LostFocus()
{
    if (cmbAGrupo->listIndex() < 0) return;
    Cargar_ComboActividades();
    if (cmbAACtividad->listCount() > 0) cmbAACtividad->setListIndex(0);
}

// Entering the activity list opens the treatment list with nothing chosen. It also unlocks the
// article list and the date box when the article list was explicitly disabled.
void frmPadron::cmbAActividad_GotFocus()
{
    lblComerc->setEnabled(true);
    cmbComerc->setEnabled(true);
    cmbComerc->setListIndex(-1);
    lblAObs->clear();
    if (!habilitado(cmbARegimen)) {
        cmbARegimen->setEnabled(true);
        mskAFecBaja->setEnabled(true);
    }
}

// Clears the treatment choice, so each newly picked activity needs its own treatment. The note
// shown is read from colBusqueda under the chosen index.
void frmPadron::cmbAACtividad_Click()
{
    lblComerc->setEnabled(true);
    cmbComerc->setEnabled(true);
    cmbComerc->setListIndex(-1);
    const int i = cmbAACtividad->listIndex();
    lblAObs->setText(i < 0 ? QString() : colBusqueda.value(QString::number(i)).Obs);
}

// Preselects the first treatment once an activity is chosen. In cmdAAgregar_Click, treatment entry
// 0 adds no prefix to the description.
void frmPadron::cmbAACtividad_LostFocus()
{
    if (cmbAACtividad->listIndex() >= 0 && cmbComerc->listCount() > 0) cmbComerc->setListIndex(0);
}

// Same unlock of the article list and date box as on entering the activity list, for when the
// treatment list is reached first.
void frmPadron::cmbComerc_GotFocus()
{
    if (!habilitado(cmbARegimen)) {
        cmbARegimen->setEnabled(true);
        mskAFecBaja->setEnabled(true);
    }
}

// ---- Grid rows ------------------------------------------------------------------------------------

padron::ActividadLegajo* frmPadron::filaActividad(int r)
{
    // Grid row r maps to actividades[r − 1] because row 0 is the header. The function returns null
    // for the header, for rows past the model's end and for rows the grid does not yet have, so
    // every caller tests the result before writing.
    return r >= 1 && r <= legajo_.actividades.size() && r < grdRubro7->rows() ? &legajo_.actividades[r - 1] : nullptr;
}

// Writes one model row into grid columns 0, 1, 3, 5, 6 and 8 and leaves the other columns as they
// were. A blank row shows no article; otherwise the article is padded to two digits, so 8 shows as
// "08".
void frmPadron::Mostrar_Actividad(int r)
{
    const padron::ActividadLegajo* a = filaActividad(r);
    if (!a) return;
    grdRubro7->setTextMatrix(r, 0, a->enBlanco ? QString() : Completar_Ceros(QString::number(a->articulo), 2));
    grdRubro7->setTextMatrix(r, 1, padron::Texto_Codigo(*a));
    grdRubro7->setTextMatrix(r, 3, a->descripcion);
    grdRubro7->setTextMatrix(r, 5, Texto_Fecha(a->alta));
    grdRubro7->setTextMatrix(r, 6, Texto_Fecha(a->baja));
    // "1" marks a row added during this edit.
    grdRubro7->setTextMatrix(r, 8, a->agregada ? QStringLiteral("1") : QStringLiteral("0"));
}

// Resizes the grid to one header row plus one row per activity, and only when the counts differ.
// It then redraws each row. An empty model leaves only the header.
void frmPadron::Mostrar_Actividades()
{
    if (grdRubro7->rows() != legajo_.actividades.size() + 1) grdRubro7->setRows(int(legajo_.actividades.size()) + 1);
    for (int r = 1; r <= legajo_.actividades.size(); ++r) Mostrar_Actividad(r);
}

// Runs the duplicate test, then the optional Article 8 question, then picks a target row and fills
// it from nueva. The duplicate test skips blank rows and compares code, treatment and article
// together, so the same activity under another article or treatment is accepted.
void frmPadron::Agregar_Actividad(const padron::ActividadLegajo& nueva, bool preguntar)
{
    // The same activity, treatment and article only once.
    for (const padron::ActividadLegajo& a : legajo_.actividades) {
        if (!a.enBlanco && a.codigo == nueva.codigo && a.tratamiento == nueva.tratamiento &&
            a.articulo == nueva.articulo) {
            aviso(QStringLiteral("No puede agregar nuevamente esta Actividad"));
            return;
        }
    }

    // The question is asked only when preguntar is true and the article is 8. Answering No leaves
    // both the model and the grid untouched.
    if (preguntar && nueva.articulo == 8) {
        SSTab1->setTab(1);
        ui::beep();
        if (ui::msgBox(preguntaArticulo8(), ui::Buttons::YesNo, ui::Icon::Question) == ui::No) return;
    }

    // The empty grid's blank row takes the first activity (and keeps its end date); any other is
    // appended.
    if (legajo_.actividades.isEmpty() || !legajo_.actividades.first().enBlanco || legajo_.actividades.size() > 1) {
        // Append path: a default model row and a new grid row are added, and the cursor is set on
        // that row so the code below fills it.
        legajo_.actividades << padron::ActividadLegajo{};
        grdRubro7->setRows(grdRubro7->rows() + 1);
        grdRubro7->setRow(grdRubro7->rows() - 1);
    } else {
        // Reuse path: the model holds exactly one blank row. Filling it makes it row 1, the
        // principal activity, so it is painted yellow.
        grdRubro7->setRow(1);
        pintarPrincipal(grdRubro7);
    }
    // fila is read back from the grid's current row, which one of the two branches just above has
    // set.
    const int fila = grdRubro7->row();
    padron::ActividadLegajo* a = filaActividad(fila);
    // If the grid and the model disagree about this row, filaActividad rejects it and nothing is
    // written.
    if (!a) return;
    a->enBlanco = false;
    a->articulo = nueva.articulo;
    a->codigo = nueva.codigo;
    a->tratamiento = nueva.tratamiento;
    a->descripcion = nueva.descripcion.trimmed();
    a->alta = nueva.alta;
    a->agregada = true;
    Mostrar_Actividad(fila);
}

// With at most one row, that row is blanked in place instead of removed. With more rows, the
// grid's current row is deleted from the model and from the grid.
void frmPadron::Quitar_Actividad()
{
    if (legajo_.actividades.size() <= 1) {
        grdRubro7->setRow(1);
        // The blank row keeps its end date and origin mark.
        if (padron::ActividadLegajo* a = filaActividad(1)) {
            a->enBlanco = true;
            a->articulo = 0;
            a->codigo = 0;
            a->tratamiento = 0;
            a->descripcion.clear();
            a->alta = QDate();
            Mostrar_Actividad(1);
        }
        mskAFecBaja->setEnabled(true);
    } else {
        const int fila = grdRubro7->row();
        if (filaActividad(fila)) {
            legajo_.actividades.removeAt(fila - 1);
            grdRubro7->removeRow(fila - 1);
        }
    }
    // Moves the cursor back to row 1 and repaints it, since removing the first row makes the next
    // activity the principal one.
    grdRubro7->setRow(1);
    pintarPrincipal(grdRubro7);
}

// Checks run in a fixed order: an activity from whichever source is visible, then treatment,
// article, the date's digits and finally the ten-row limit. Each failure shows a notice, focuses
// the box at fault and stops. Only when every check passes is the row built and added, with the
// Article 8 question turned on.
void frmPadron::cmdAAgregar_Click()
{
    cmbARegimen->setEnabled(true);
    mskAFecBaja->setEnabled(true);

    ui::ComboBox* origen = nullptr;
    // While the search frame is visible, the search result list is the source; otherwise the
    // activity picker is.
    if (!fraBusqueda->isHidden()) {
        origen = cmbBuscar;
        if (origen->listIndex() < 0) {
            SSTab1->setTab(1);
            aviso(QStringLiteral("Seleccione una Actividad"));
            ui::setFocusIfUsable(txtBuscar);
            return;
        }
    } else {
        cmbAACtividad->setEnabled(true);
        lblAActividad->setEnabled(true);
        origen = cmbAACtividad;
        if (origen->listIndex() < 0) {
            SSTab1->setTab(1);
            aviso(QStringLiteral("Seleccione una Actividad"));
            ui::setFocusIfUsable(cmbATabulacion);
            return;
        }
    }
    padron::ActividadLegajo nueva;
    // The chosen entry's item data is the nomenclature code. The description drops the "code - "
    // prefix.
    nueva.codigo = origen->itemData(origen->listIndex());
    QString descripcion = sinCodigo(origen->text());

    if (cmbComerc->listIndex() < 0) {
        SSTab1->setTab(1);
        aviso(QStringLiteral("Seleccione el Tratamiento Fiscal"));
        ui::setFocusIfUsable(cmbComerc);
        return;
    }
    if (cmbARegimen->listIndex() < 0) {
        SSTab1->setTab(1);
        aviso(QStringLiteral("Seleccione un Artículo del Régimen"));
        cmbARegimen->setListIndex(0);
        ui::setFocusIfUsable(cmbARegimen);
        return;
    }
    // rawText gives the digits as typed, without the mask's separators. Valida_FechaDigitos checks
    // them, and Fecha_DeDigitos turns them into the start date.
    const QString fecha = mskAFecBaja->rawText();
    if (!Valida_FechaDigitos(fecha)) {
        SSTab1->setTab(1);
        aviso(QStringLiteral("Ingrese la Fecha de Alta"));
        // Resets the box to the mask's empty layout, with blanks in the digit places.
        mskAFecBaja->setText(QStringLiteral("  /  /    "));
        ui::setFocusIfUsable(mskAFecBaja);
        return;
    }
    // The count includes a lone blank row, which Agregar_Actividad would reuse.
    if (legajo_.actividades.size() >= 10) {
        aviso(QStringLiteral("No puede ingresar más de diez Actividades"));
        ui::setFocusIfUsable(cmbAACtividad);
        return;
    }

    lblAFecha->setText(QStringLiteral("Fecha de Alta"));
    const int tratamiento = cmbComerc->listIndex();
    // The first treatment entry stands for no particular treatment.
    if (tratamiento != 0) descripcion = sinCodigo(cmbComerc->text()) + QStringLiteral(" - ") + descripcion;
    // The treatment and the article are stored from their lists' item data, not from their list
    // positions.
    nueva.tratamiento = int(cmbComerc->itemData(tratamiento));
    nueva.articulo = int(cmbARegimen->itemData(cmbARegimen->listIndex()));
    nueva.descripcion = descripcion;
    nueva.alta = Fecha_DeDigitos(fecha);
    Agregar_Actividad(nueva, true);
    // After adding, the date box is emptied and the focus returns to the treatment list, ready for
    // another treatment of the same activity.
    mskAFecBaja->setText(QStringLiteral("  /  /    "));
    ui::setFocusIfUsable(cmbComerc);
}

// a and b are grid rows (1-based). The function swaps the matching model rows and redraws both
// without touching the row colours.
void frmPadron::intercambiar(int a, int b)
{
    legajo_.actividades.swapItemsAt(a - 1, b - 1);
    Mostrar_Actividad(a);
    Mostrar_Actividad(b);
}

// After the removal, the grid's click handler runs for the row now current, which is row 1.
void frmPadron::cmdAQuitar_Click()
{
    Quitar_Actividad();
    grdRubro7_Click();
}

// Only beeps for the header or first row, for a row outside the model, and for row 2 when it has
// an end date, because moving it up would make it row 1.
void frmPadron::cmdASubir_Click()
{
    const int r = grdRubro7->row();
    // A ceased activity never becomes the principal one.
    if (r <= 1 || !filaActividad(r) || (r == 2 && filaActividad(2)->baja.isValid())) {
        ui::beep();
        return;
    }
    intercambiar(r, r - 1);
    // The cursor follows the row that moved.
    grdRubro7->setRowCol(r - 1, 0);
    grdRubro7_Click();
}

void frmPadron::cmdABajar_Click()
{
    const int r = grdRubro7->row();
    // When r is 1, the row-2 test dereferences safely, because filaActividad(r + 1) was already
    // checked above. Moving row 1 down is refused when row 2 has an end date, since row 2 would
    // become the principal activity.
    if (!filaActividad(r) || !filaActividad(r + 1) || (r == 1 && filaActividad(2)->baja.isValid())) {
        ui::beep();
        return;
    }
    intercambiar(r, r + 1);
    grdRubro7->setRowCol(r + 1, 0);
    grdRubro7_Click();
}

// Switches activity entry to search mode. The letter, group and activity chain is cleared and
// locked, the search frame is shown, the treatment list stays open, and the focus goes to the
// search text.
void frmPadron::cmdBuscar_Click()
{
    cmbATabulacion->setListIndex(-1);
    cmbAACtividad->setEnabled(false);
    cmbAACtividad->clear();
    lblAActividad->setEnabled(false);
    cmbAGrupo->setEnabled(false);
    cmbAGrupo->clear();
    lblAGrupo->setEnabled(false);
    fraBusqueda->setEnabled(true);
    Mostrar_Busqueda(true);
    cmbComerc->setEnabled(true);
    lblComerc->setEnabled(true);
    ui::setFocusIfUsable(txtBuscar);
}

void frmPadron::Mostrar_Busqueda(bool mostrar)
{
    // The lists under the search leave the focus chain with it: Tab never lands on a hidden list.
    for (QWidget* w : std::initializer_list<QWidget*>{lblAGranD, cmbATabulacion, cmdBuscar, lblAGrupo, cmbAGrupo,
                                                      lblAActividad, cmbAACtividad})
        w->setVisible(!mostrar);
    // The search frame is always shown or hidden opposite to the picker chain.
    fraBusqueda->setVisible(mostrar);
}

// Places a code in the three pickers: it reads the code's letter, selects it, loads the groups,
// selects codigo / 1000, loads the activities, then selects codigo. For 62010 the group looked for
// is 62. It returns false when any step finds nothing or the query fails, leaving the pickers as
// far as they got.
bool frmPadron::Ubicar_Actividad(qint64 codigo)
{
    QString letra;
    try {
        db::Recordset rs = Base().query(
            QStringLiteral("select act_vc_letra from CNV_Actividades where act_i_actividadesid = ?"), {codigo});
        if (rs.eof()) return false;
        letra = rs.text(QStringLiteral("act_vc_letra")).trimmed();
    } catch (const db::Exception&) {
        errorAlCargar();
        return false;
    }
    // Linear search by item data; returns −1 when the value is absent.
    const auto posicion = [](ui::ComboBox* c, qint64 dato) {
        for (int i = 0; i < c->listCount(); ++i)
            if (c->itemData(i) == dato) return i;
        return -1;
    };
    // Compares the letter by its character code, the form in which the letter list keeps its item
    // data.
    const int t = letra.isEmpty() ? -1 : posicion(cmbATabulacion, letra.at(0).unicode());
    if (t < 0) return false;
    // Letter, group and activity in turn, each list filled as leaving the one above fills it.
    cmbATabulacion->setListIndex(t);
    Cargar_ComboGrupos();
    const int g = posicion(cmbAGrupo, codigo / 1000);
    if (g < 0) return false;
    cmbAGrupo->setListIndex(g);
    lblAActividad->setEnabled(true);
    cmbAACtividad->setEnabled(true);
    Cargar_ComboActividades();
    const int a = posicion(cmbAACtividad, codigo);
    if (a < 0) return false;
    cmbAACtividad->setListIndex(a);
    return true;
}

// ---- Connections ----------------------------------------------------------------------------------

void frmPadron::conectarActividades()
{
    // Click handlers set the choices. The gotFocus and lostFocus handlers unlock the next picker
    // and run the list queries in order down the chain.
    connect(cmbATabulacion, &ui::ComboBox::click, this, [this] { cmbATabulacion_Click(); });
    connect(cmbATabulacion, &ui::ComboBox::gotFocus, this, [this] { cmbATabulacion_GotFocus(); });
    connect(cmbATabulacion, &ui::ComboBox::lostFocus, this, [this] { cmbATabulacion_LostFocus(); });
    connect(cmbAGrupo, &ui::ComboBox::click, this, [this] { cmbAGrupo_Click(); });
    connect(cmbAGrupo, &ui::ComboBox::gotFocus, this, [this] { cmbAGrupo_GotFocus(); });
    connect(cmbAGrupo, &ui::ComboBox::lostFocus, this, [this] { cmbAGrupo_LostFocus(); });
    connect(cmbAACtividad, &ui::ComboBox::click, this, [this] { cmbAACtividad_Click(); });
    connect(cmbAACtividad, &ui::ComboBox::gotFocus, this, [this] { cmbAActividad_GotFocus(); });
    connect(cmbAACtividad, &ui::ComboBox::lostFocus, this, [this] { cmbAACtividad_LostFocus(); });
    connect(cmbComerc, &ui::ComboBox::gotFocus, this, [this] { cmbComerc_GotFocus(); });
    connect(cmbBuscar, &ui::ComboBox::click, this, [this] { cmbBuscar_Click(); });
    connect(cmbBuscar, &ui::ComboBox::gotFocus, this, [this] { cmbBuscar_GotFocus(); });
    connect(cmdAAgregar, &QPushButton::clicked, this, [this] { cmdAAgregar_Click(); });
    connect(cmdAQuitar, &QPushButton::clicked, this, [this] { cmdAQuitar_Click(); });
    connect(cmdASubir, &QPushButton::clicked, this, [this] { cmdASubir_Click(); });
    connect(cmdABajar, &QPushButton::clicked, this, [this] { cmdABajar_Click(); });
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    connect(cmdIniBuscar, &QPushButton::clicked, this, [this] { cmdIniBuscar_Click(); });
    connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    connect(txtBuscar, &ui::MaskedEdit::keyPress, this, [this](int& k) { txtBuscar_KeyPress(k); });
    connect(grdRubro7, &ui::FlexGrid::click, this, [this] { grdRubro7_Click(); });
    connect(grdRubro7, &ui::FlexGrid::rowColChange, this, [this] { grdRubro7_RowColChange(); });
    connect(grdRubro7, &ui::FlexGrid::keyPress, this, [this](int& k) { grdRubro7_KeyPress(k); });
    connect(mskAFecBaja, &ui::MaskedEdit::changed, this, [this] { mskAFecBaja_Change(); });
    connect(mskAFecBaja, &ui::MaskedEdit::keyPress, this, [this](int& k) { mskAFecBaja_KeyPress(k); });
    // Both boxes select their whole text when they get the focus.
    mskAFecBaja->setSelectAllOnFocus(true);
    txtBuscar->setSelectAllOnFocus(true);
}
