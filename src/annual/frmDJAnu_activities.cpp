// Rubro 3: the activity grid of a new declaration filled from the register, the list of other
// activities beyond the tenth and the two buttons that swap them with grid rows, the current row
// and the three amount boxes that keep the Total row up to date.

#include "annual/frmDJAnu.h"

#include "annual/actividades.h"
#include "annual/cells.h"
#include "annual/registro.h"
#include "core/controls.h"
#include "core/keyfilter.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/text.h"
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
    const QList<ActividadPadron> lista = Leer_ActividadesPadron(Base(), mskCuit->rawText().trimmed(), ano.trimmed().toInt());
    if (lista.isEmpty()) {
        aviso(QStringLiteral("No se encontraron Actividades declaradas para este año"));
        return false;
    }
    for (const ActividadPadron& a : lista) Insertar_Actividad(a.codigo, a.articulo, a.descripcion);
    return true;
}

void frmDJAnu::Insertar_Actividad(const QString& codigo, const QString& articulo, const QString& descripcion)
{
    if (Insertar_FilaActividad(celdasAct(), codigo, articulo, descripcion) != Insercion::Llena) return;
    for (int i = 0; i < cmbActividades->listCount(); ++i) {
        const ActividadPadron e = Partes_Otra(cmbActividades->list(i));
        if (Valor_Numero(e.articulo) == Valor_Numero(articulo) && e.codigo == codigo.trimmed()) return;
    }
    Habilitar_OtrasActividades(true);
    cmbActividades->addItem(Entrada_Otra(articulo, codigo, descripcion));
}

void frmDJAnu::Habilitar_OtrasActividades(bool h)
{
    if (propio(cmbActividades) == h) {
        if (!h) cmbActividades->clear();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmbActividades, lblAct, cmdAAgregar, cmdAQuitar}) w->setEnabled(h);
    cmbActividades->clear();
}

void frmDJAnu::cmdAAgregar_Click()
{
    const int sel = cmbActividades->listIndex();
    if (sel < 0) {
        aviso(QStringLiteral("Debe seleccionar una Actividad para agregarla a la grilla"));
        return;
    }
    if (grdActividad->rows() > kMaxActividades + 1) {
        aviso(QStringLiteral("Debe quitar una de las Actividades de la grilla para poder agregar la Actividad"));
        return;
    }
    const ActividadPadron a = Partes_Otra(cmbActividades->list(sel));
    cmbActividades->removeItem(sel);
    if (cmbActividades->listCount() == 0) cmbActividades->setEnabled(false);
    else cmbActividades->setListIndex(0);
    Agregar_FilaActividad(celdasAct(), a.articulo, a.codigo, a.descripcion);
}

void frmDJAnu::cmdAQuitar_Click()
{
    ui::FlexGrid* g = grdActividad;
    const int r = g->row();
    if (r <= 0 || r >= g->rows() - 1 || g->textMatrix(r, colAct::Articulo).trimmed().isEmpty()) {
        aviso(QStringLiteral("Debe seleccionar una Actividad para poder quitarla de la grilla"));
        return;
    }
    const QString entrada = Entrada_Otra(g->textMatrix(r, colAct::Articulo), g->textMatrix(r, colAct::Codigo),
                                         g->textMatrix(r, colAct::Descripcion));
    Quitar_FilaActividad(celdasAct(), r);
    cmbActividades->addItem(entrada);
    cmbActividades->setListIndex(cmbActividades->newIndex());
}

void frmDJAnu::grdActividad_RowColChange()
{
    FilaActividad = grdActividad->row();
    if (grdActividad->rows() == FilaActividad + 1) return;
    txtAIBD->setText(grdActividad->textMatrix(FilaActividad, colAct::IBD));
    txtABING->setText(grdActividad->textMatrix(FilaActividad, colAct::ING));
    txtAING->setText(grdActividad->textMatrix(FilaActividad, colAct::BING));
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
        txtAIBD->setText(g->textMatrix(FilaActividad, colAct::IBD));
        txtABING->setText(g->textMatrix(FilaActividad, colAct::ING));
        txtAING->setText(g->textMatrix(FilaActividad, colAct::BING));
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
    if (Cantidad_Actividades(celdasAct()) == 0) return;
    if (g->row() == g->rows() - 1) {
        g->setRowCol(g->rows() - 2, 0);
        return;
    }
    Cambiar_MontoActividad(celdasAct(), FilaActividad, columna, box->rawText());
}

void frmDJAnu::Monto_GotFocus(ui::MaskedEdit* box)
{
    box->setText(Reemplazar(box->rawText(), QStringLiteral("."), QString()));
    Seleccionar_Texto();
}
