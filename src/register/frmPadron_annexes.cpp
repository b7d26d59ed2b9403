// The legal form and the two annex windows: what a change of legal form sets up in the
// representatives window, when the annex wizard is switched on and on which tab, the buttons
// that open both windows, and what the windows read of the register.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "core/busy.h"
#include "base/numbers.h"
#include "base/validators.h"
#include "base/dates.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kCeseNormal = 0;
constexpr int kTabEscision = 2;

// The code of a list's chosen entry; 0 when none is chosen.
qint64 codigoElegido(const ui::ComboBox* c)
{
    const int i = c->listIndex();
    return i < 0 ? 0 : c->itemData(i);
}

}  // namespace

void frmPadron::conectarAnexos()
{
    connect(cmbNatJur, &ui::ComboBox::click, this, [this] { cmbNatJur_Click(); });
    connect(chkTrans, &QCheckBox::toggled, this, [this](bool marcado) { chkTrans_Click(marcado); });
    connect(cmbCese, &ui::ComboBox::click, this, [this] { cmbCese_Click(); });
    connect(cmdCRep, &QPushButton::clicked, this, [this] { cmdCRep_Click(); });
    connect(cmdAnexo, &QPushButton::clicked, this, [this] { cmdAnexo_Click(); });
}

anexos::Registro frmPadron::registroAnexos()
{
    anexos::Registro r;
    r.cuit = [this] { return padron::valorNumerico(mskCuit->rawText()); };
    r.naturaleza = [this] { return codigoElegido(cmbNatJur); };
    r.altas = [this] {
        QList<QDate> l;
        for (const padron::ActividadLegajo& a : legajo_.actividades) l << a.alta;
        return l;
    };
    r.mostrarFalla = [this](const padron::Falla& f) { Mostrar_Falla(f); };
    return r;
}

namespace {

// Places an annex window at top / left twips of the main window's client area (of the register
// itself when it stands alone).
void colocar(QWidget* registro, QWidget* ventana, int top, int left)
{
    QWidget* area = registro->window();
    if (auto* principal = qobject_cast<QMainWindow*>(area); principal && principal->centralWidget())
        area = principal->centralWidget();
    ventana->move(area->mapToGlobal(QPoint(ui::twips(left), ui::twips(top))));
}

}  // namespace

void frmPadron::colocarAnexo(QWidget* ventana)
{
    if (ventana && ventana == representantes_) colocar(this, ventana, 800, 780);
    else if (ventana && ventana == anexoPadron_) colocar(this, ventana, 600, 750);
}

void frmPadron::cmbNatJur_Click()
{
    Activar_fraRubro6();
    mskC6NumInsc->clear();
    mskC6Anio->clear();
    mskC6FecIns->setText(QStringLiteral("  /  /    "));
    mskC6FecCierre->setText(QStringLiteral("31/12"));
    cmdCRep->setEnabled(true);

    // Every representative already typed is dropped; the rubros of the legal form are opened.
    frmRepresentantes* r = Representantes();
    const qint64 codigo = codigoElegido(cmbNatJur);
    r->Preparar(codigo);
    if (codigo == 0) {
        cmdCRep->setEnabled(false);
    } else if (codigo == 110) {
        // The owner is the taxpayer: its name, the document number inside its CUIT, its address.
        padron::Representantes d = r->Datos();
        d.titular.nombre = mskCRSoc->rawText();
        d.titular.documento = Formato_Numero(mskCuit->rawText().mid(2, 8), 0);
        const QString domicilio = mskCCalle[0]->rawText().trimmed() + QLatin1Char(' ') +
                                  mskCCallenum[0]->rawText().trimmed() + QLatin1Char(' ') +
                                  mskCLocalidad[0]->rawText().trimmed() + QLatin1Char(' ') + cmbCProv[0]->text();
        d.titular.domicilio = domicilio.left(30);
        r->Mostrar_Datos(d);
    }
}

void frmPadron::chkTrans_Click(bool marcado)
{
    // A transfer: the wizard on its first tab, the counterpart typed before kept; none: emptied and off.
    AnexoPadron()->Preparar_Asistente(marcado ? 0 : -1, !marcado);
}

void frmPadron::cmbCese_Click()
{
    frmAnexoPadron* a = AnexoPadron();
    const int opcion = cmbCese->listIndex();
    if (opcion > kCeseNormal && cmbCese->itemData(opcion) == kTabEscision && codigoElegido(cmbNatJur) == 110) {
        SSTab1->setTab(2);
        ui::beep();
        ui::msgBox(QStringLiteral("No puede realizar la Escisión de Empresas debido a que su Naturaleza Jurídica es "
                                  "Unipersonal"),
                   ui::Buttons::Ok, ui::Icon::Information);
        cmbCese->setListIndex(kCeseNormal);
        return;
    }
    // A change of option drops the counterpart typed for the former one; "Cese Normal" switches
    // the wizard off.
    a->Preparar_Asistente(opcion <= kCeseNormal ? -1 : int(cmbCese->itemData(opcion)), true);
}

void frmPadron::cmdCRep_Click()
{
    if (!Valida_Cuit(mskCuit->rawText())) {
        SSTab1->setTab(0);
        ui::beep();
        ui::msgBox(QStringLiteral("Ingrese un Nº de CUIT correcto"), ui::Buttons::Ok, ui::Icon::Information);
        ui::setFocusIfUsable(mskCuit);
        return;
    }
    Mostrar_Espera();
    frmRepresentantes* r = Representantes();
    colocarAnexo(r);
    r->Abrir(codigoElegido(cmbNatJur) == 110 ? 1 : 0);
    Quitar_Espera();
}

void frmPadron::cmdAnexo_Click()
{
    Mostrar_Espera();
    frmAnexoPadron* a = AnexoPadron();
    colocarAnexo(a);
    // The wizard on the tab of the transfer (F) or of the cessation option (G).
    int tab = -1;
    if (motivo() == MotivoF && chkTrans->isChecked()) tab = 0;
    else if (motivo() == MotivoG && cmbCese->listIndex() > kCeseNormal) tab = int(cmbCese->itemData(cmbCese->listIndex()));
    a->Abrir(tab);
    Quitar_Espera();
}
