// Rubro 3: the activity grid of a new declaration filled from the register, the list of other
// activities beyond the tenth and the two buttons that swap them with grid rows, the current row
// and the three amount boxes. Every step changes the document and the grid shows it: a row added
// or taken out is added or taken out of the grid as well, so the current row moves as it does.

#include "annual/frmDJAnu.h"

#include "annual/model/actividades.h"
#include "annual/celdas_grilla.h"
#include "annual/model/registro.h"
#include "core/controls.h"
#include "core/keyfilter.h"
#include "base/numbers.h"
#include "core/session.h"
#include "base/text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <QLabel>
#include <QPushButton>

using namespace annual;

namespace {

// A control's own enabled flag, whatever its containers say.
bool propio(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// The grid's texts of the document: each amount too long for its text is warned of (a beep and
// the overflow box) before the texts are shown.
QStringList celdasActividad(const ActividadDJ& a)
{
    int desbordes = 0;
    const QStringList f = Celdas_Actividad(a, &desbordes);
    core::avisarDesborde(desbordes);
    return f;
}

QStringList celdasTotal(const Declaracion& d)
{
    int desbordes = 0;
    const QStringList f = Celdas_TotalActividades(d, &desbordes);
    core::avisarDesborde(desbordes);
    return f;
}

QList<QStringList> celdasActividades(const Declaracion& d)
{
    int desbordes = 0;
    const QList<QStringList> f = Celdas_Actividades(d, &desbordes);
    core::avisarDesborde(desbordes);
    return f;
}

}  // namespace

void frmDJAnu::conectarActividades()
{
    const std::pair<ui::MaskedEdit*, int> cajas[] = {{txtAIBD, colAct::IBD}, {txtABING, colAct::ING}, {txtAING, colAct::BING}};
    for (const auto& [b, c] : cajas) {
        installNumericKeys(b, 11, 2);
        connect(b, &ui::MaskedEdit::changed, this, [this, b = b, c = c] { Actividad_Change(b, c); });
        connect(b, &ui::MaskedEdit::gotFocus, this, [this, b = b] { Monto_GotFocus(b); });
    }
    connect(grdActividad, &ui::FlexGrid::rowColChange, this, &frmDJAnu::grdActividad_RowColChange);
    connect(grdActividad, &ui::FlexGrid::click, this, &frmDJAnu::grdActividad_Click);
    connect(grdActividad, &ui::FlexGrid::keyPress, this, &frmDJAnu::grdActividad_KeyPress);
    connect(cmdAAgregar, &QPushButton::clicked, this, &frmDJAnu::cmdAAgregar_Click);
    connect(cmdAQuitar, &QPushButton::clicked, this, &frmDJAnu::cmdAQuitar_Click);
}

bool frmDJAnu::Cargar_ActividadesPadron()
{
    const QString ano = txtAno->rawText().right(4);
    const QList<ActividadDJ> lista = Leer_ActividadesPadron(Base(), mskCuit->rawText().trimmed(), ano.trimmed().toInt());
    const Falla f = Validar_ActividadesPadron(lista);
    if (!f.ok()) {
        Mostrar_Falla(f);
        return false;
    }
    for (const ActividadDJ& a : lista) Insertar_Actividad(a);
    return true;
}

void frmDJAnu::Insertar_Actividad(const ActividadDJ& a)
{
    const bool sinTotal = dj_.actividades.isEmpty();
    switch (annual::Insertar_Actividad(dj_, a)) {
    case Insercion::Insertada: {
        // The first activity brings the Total row; each one goes in above it.
        CeldasGrilla g(grdActividad);
        if (sinTotal) {
            g.setRows(1);
            g.insertRow(celdasTotal(dj_));
            g.marcarTotal(1, 0);
        }
        g.insertRow(celdasActividad(a), g.rows() - 1);
        break;
    }
    case Insercion::Llena:
        if (En_Otras(dj_, a)) return;
        Habilitar_OtrasActividades(true);
        dj_.otras << a;
        cmbActividades->addItem(Entrada_Otra(a));
        break;
    case Insercion::Repetida: break;
    }
}

void frmDJAnu::Mostrar_Actividades()
{
    CeldasGrilla g(grdActividad);
    g.setRows(1);
    for (const QStringList& f : celdasActividades(dj_)) g.insertRow(f);
    if (!dj_.actividades.isEmpty()) g.marcarTotal(g.rows() - 1, 0);
}

void frmDJAnu::Mostrar_CeldasActividades()
{
    const QList<QStringList> filas = celdasActividades(dj_);
    ui::FlexGrid* g = grdActividad;
    for (int r = 0; r < filas.size() && r + 1 < g->rows(); ++r)
        for (int c = 0; c < colAct::Cantidad; ++c)
            if (g->textMatrix(r + 1, c) != filas[r][c]) g->setTextMatrix(r + 1, c, filas[r][c]);
}

QStringList frmDJAnu::filaActividad(int fila) const
{
    return celdasActividades(dj_).value(fila - 1, QStringList(colAct::Cantidad, QString()));
}

void frmDJAnu::Mostrar_Montos(int fila)
{
    const QStringList f = filaActividad(fila);
    txtAIBD->setText(f[colAct::IBD]);
    txtABING->setText(f[colAct::ING]);
    txtAING->setText(f[colAct::BING]);
}

void frmDJAnu::Habilitar_OtrasActividades(bool h)
{
    if (propio(cmbActividades) == h) {
        if (!h) {
            cmbActividades->clear();
            dj_.otras.clear();
        }
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmbActividades, lblAct, cmdAAgregar, cmdAQuitar}) w->setEnabled(h);
    cmbActividades->clear();
    dj_.otras.clear();
}

void frmDJAnu::cmdAAgregar_Click()
{
    const int sel = cmbActividades->listIndex();
    const Falla f = Validar_Agregar(dj_, sel);
    if (!f.ok()) {
        Mostrar_Falla(f);
        return;
    }
    cmbActividades->removeItem(sel);
    if (cmbActividades->listCount() == 0) cmbActividades->setEnabled(false);
    else cmbActividades->setListIndex(0);
    const Agregada a = Agregar_Actividad(dj_, sel);
    CeldasGrilla g(grdActividad);
    if (a.blancoQuitado) g.removeRow(1);
    g.insertRow(celdasActividad(dj_.actividades[a.indice]), a.indice + 1);
    // The blank row's amounts, if any were typed, left the Total row with it.
    Mostrar_CeldasActividades();
}

void frmDJAnu::cmdAQuitar_Click()
{
    const int r = grdActividad->row();
    const Falla f = Validar_Quitar(dj_, r - 1);
    if (!f.ok()) {
        Mostrar_Falla(f);
        return;
    }
    const QString entrada = Entrada_Otra(dj_.actividades[r - 1]);
    if (Quitar_Actividad(dj_, r - 1)) {
        Mostrar_CeldasActividades();
    } else {
        // The Total row first, then the row goes (the current row may move onto another).
        const QStringList total = celdasTotal(dj_);
        for (int c = 0; c < colAct::Cantidad; ++c) grdActividad->setTextMatrix(grdActividad->rows() - 1, c, total[c]);
        CeldasGrilla(grdActividad).removeRow(r);
    }
    cmbActividades->addItem(entrada);
    cmbActividades->setListIndex(cmbActividades->newIndex());
}

void frmDJAnu::grdActividad_RowColChange()
{
    FilaActividad = grdActividad->row();
    if (grdActividad->rows() == FilaActividad + 1) return;
    Mostrar_Montos(FilaActividad);
}

void frmDJAnu::grdActividad_Click()
{
    ui::FlexGrid* g = grdActividad;
    if (FilaActividad == g->rows() - 1 && g->rows() > 2) {
        ui::beep();
        g->setRowCol(g->rows() - 2, 0);
    } else if (g->row() == 0) {
        ui::beep();
        g->setRowCol(1, 0);
    } else {
        FilaActividad = g->row();
        Mostrar_Montos(FilaActividad);
        if (txtAIBD->isEnabled()) ui::setFocusIfUsable(txtAIBD);
    }
}

void frmDJAnu::grdActividad_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) ui::setFocusIfUsable(txtAIBD);
}

void frmDJAnu::Actividad_Change(ui::MaskedEdit* box, int columna)
{
    if (!SSTab1->isEnabled()) return;
    ui::FlexGrid* g = grdActividad;
    if (dj_.actividades.isEmpty()) return;
    if (g->row() == g->rows() - 1) {
        g->setRowCol(g->rows() - 2, 0);
        return;
    }
    int desbordes = 0;
    const bool cambiada = Cambiar_MontoActividad(dj_, FilaActividad - 1, columna, box->rawText(), &desbordes);
    core::avisarDesborde(desbordes);
    if (cambiada) Mostrar_CeldasActividades();
}

void frmDJAnu::Monto_GotFocus(ui::MaskedEdit* box)
{
    box->setText(Reemplazar(box->rawText(), QStringLiteral("."), QString()));
    Seleccionar_Texto();
}
