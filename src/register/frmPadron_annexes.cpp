// The legal form and the two annex windows: what a change of legal form sets up in the
// representatives window, when the annex wizard is switched on and on which tab, the buttons
// that open both windows, and what the windows read of the register.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "core/busy.h"
#include "core/numbers.h"
#include "core/validators.h"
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
    r.cuit = [this] { return mskCuit->rawText(); };
    r.naturaleza = [this] { return codigoElegido(cmbNatJur); };
    r.motivo = [this] {
        const int m = motivo();
        return m >= MotivoA && m <= MotivoI ? QChar(QLatin1Char('A').unicode() + m) : QChar();
    };
    r.altas = [this] {
        QStringList l;
        for (int i = 1; i < grdRubro7->rows(); ++i) l << grdRubro7->textMatrix(i, 5);
        return l;
    };
    r.bajas = [this] {
        QStringList l;
        for (int i = 1; i < grdRubro7->rows(); ++i) l << grdRubro7->textMatrix(i, 6);
        return l;
    };
    r.transferencia = [this] { return chkTrans->isChecked(); };
    r.cese = [this] { return cmbCese->listIndex(); };
    r.mostrarActividades = [this] { SSTab1->setTab(1); };
    r.enfocarTransferencia = [this] { ui::setFocusIfUsable(chkTrans); };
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

    // Every representative already typed is dropped.
    frmRepresentantes* r = Representantes();
    r->Inicializar_Todo();
    const qint64 codigo = codigoElegido(cmbNatJur);
    if (codigo == 0) {
        cmdCRep->setEnabled(false);
    } else if (codigo == 110) {
        r->Activar_Unipersonal();
        // The owner is the taxpayer: its name, the document number inside its CUIT, its address.
        r->mskUNombre->setText(mskCRSoc->rawText());
        r->mskUNdoc->setText(Formato_Numero(mskCuit->rawText().mid(2, 8), 0));
        const QString domicilio = mskCCalle[0]->rawText().trimmed() + QLatin1Char(' ') +
                                  mskCCallenum[0]->rawText().trimmed() + QLatin1Char(' ') +
                                  mskCLocalidad[0]->rawText().trimmed() + QLatin1Char(' ') + cmbCProv[0]->text();
        r->mskUDomi->setText(domicilio.left(30));
    } else if (codigo == 510) {
        r->Activar_Otras();
    } else {
        r->Activar_Sociedad();
    }
}

void frmPadron::chkTrans_Click(bool marcado)
{
    frmAnexoPadron* a = AnexoPadron();
    if (marcado) {
        a->DA_Asistente(true);
        a->SSTab1->setTab(0);
        a->SSTab1_Click();
        a->DA_Solapas(true);
    } else {
        a->Ini_SStab();
        a->DA_Asistente(false);
    }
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
    if (opcion <= kCeseNormal) {
        a->Ini_SStab();
        a->DA_Asistente(false);
        return;
    }
    // A change of option drops the counterpart typed for the former one.
    a->DA_Asistente(true);
    a->Ini_SStab();
    a->SSTab1->setTab(int(cmbCese->itemData(opcion)));
    a->SSTab1_Click();
    a->DA_Solapas(true);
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
    r->Mostrar();
    r->SSTab2->setTab(codigoElegido(cmbNatJur) == 110 ? 1 : 0);
    r->SSTab2_Click();
    Quitar_Espera();
}

void frmPadron::cmdAnexo_Click()
{
    Mostrar_Espera();
    frmAnexoPadron* a = AnexoPadron();
    colocarAnexo(a);
    a->Mostrar();
    a->DA_Asistente(false);
    a->DA_Solapas(false);
    int tab = -1;
    if (motivo() == MotivoF && chkTrans->isChecked()) tab = 0;
    else if (motivo() == MotivoG && cmbCese->listIndex() > kCeseNormal) tab = int(cmbCese->itemData(cmbCese->listIndex()));
    if (tab >= 0) {
        a->DA_Asistente(true);
        a->SSTab1->setTab(tab);
        a->SSTab1_Click();
        a->DA_Solapas(true);
    }
    ui::setFocusIfUsable(a->txtObs);
    Quitar_Espera();
}

// ---- What the staging and the writers read ------------------------------------------------------

padron::Representantes frmPadron::leerRepresentantes()
{
    frmRepresentantes* r = Representantes();
    padron::Representantes x;
    for (int k = 0; k < 3; ++k) {
        padron::Responsable& p = x.responsables[size_t(k)];
        p.incluido = r->optRes[k]->isChecked();
        p.nombre = r->mskRNombre[k]->rawText();
        p.domicilio = r->mskRDomicilio[k]->rawText();
        p.tipoDoc = int(codigoElegido(r->cmbRTipoDoc[k]));
        p.documento = r->mskRNdoc[k]->rawText();
        p.cargo = r->mskRCargo[k]->rawText();
        p.caracter = r->mskRCaracter[k]->rawText();

        padron::IntegranteUte& u = x.ute[size_t(k)];
        u.incluido = r->optUte[k]->isChecked();
        u.nombre = r->mskUteNombre[k]->rawText();
        u.domicilio = r->mskUteDomicilio[k]->rawText();
        u.numInsc = r->mskUteNumInsc[k]->rawText();
        u.cuit = r->mskUteCuit[k]->rawText();
    }
    padron::Unipersonal& t = x.titular;
    t.nombre = r->mskUNombre->rawText();
    t.domicilio = r->mskUDomi->rawText();
    t.tipoDoc = int(codigoElegido(r->cmbUTipoDoc));
    t.documento = r->mskUNdoc->rawText();
    t.fechaNac = r->mskUFechaNac->rawText();
    t.nacionalidad = r->mskUNacionalidad->rawText();
    t.estadoCivil = int(codigoElegido(r->cmbUEstCivil));
    t.sexo = int(codigoElegido(r->cmbUSexo));
    t.nomPadre = r->mskUNomPadre->rawText();
    t.nomMadre = r->mskUNomMadre->rawText();
    x.sucesion = {r->mskULugar->rawText(), r->mskUUltDomi->rawText(), r->mskUAutos->rawText(),
                  r->mskUJuzgado->rawText()};
    x.rubro10 = r->rubro10Activo();
    x.rubro12 = r->rubro12Activo();
    return x;
}

padron::Anexo frmPadron::leerAnexo()
{
    frmAnexoPadron* a = AnexoPadron();
    padron::Anexo x;
    // The box keeps its lines apart by line feeds; the form's texts end them with CR LF.
    x.observaciones = a->txtObs->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    x.asistente = a->SSTab1->isEnabled();
    x.tab = a->SSTab1->tab();
    for (int d = 0; d < 2; ++d) {
        padron::ContraparteAnexo& c = x.contraparte[size_t(d)];
        c.nombre = a->mskCRSoc[d]->rawText();
        c.cuit = a->mskCuit[d]->rawText();
        c.numInsc = a->mskNumInsc[d]->rawText();
        c.fechaPosesion = a->mskFTP[d]->rawText();
        c.calle = a->mskCCalle[d]->rawText();
        c.numero = a->mskCCallenum[d]->rawText();
        c.piso = a->mskCPiso[d]->rawText();
        c.oficina = a->mskCOficina[d]->rawText();
        c.codZona = a->mskCCodZona[d]->formattedText();
        c.telefono = a->mskCTel[d]->rawText().isEmpty() ? QString() : a->mskCTel[d]->formattedText();
        c.cdp = a->mskCCdp[d]->rawText();
        c.localidad = a->mskCLocalidad[d]->rawText();
        c.provincia = a->cmbCProv[d]->text();
        x.titulos[size_t(d)] = {a->Label0[d]->text(), a->Label1[d]->text(), a->Label3[d]->text(),
                                a->Label6[d]->text(), a->Label7[d]->text(), a->Label8[d]->text(),
                                a->Label9[d]->text(), a->Label10[d]->text(), a->Label11[d]->text(),
                                a->Label5[d]->text()};
    }
    for (int i = 0; i < 9; ++i) {
        const ui::MaskedEdit* m = a->mskEE[size_t(i)];
        // The CUIT boxes (2, 5, 8) as they show it.
        x.escision[size_t(i)] = i % 3 == 2 && !m->rawText().isEmpty() ? m->formattedText() : m->rawText();
    }
    for (int i = 0; i < 3; ++i) x.titulosEscision[size_t(i)] = a->lblEE[size_t(i)]->text();
    return x;
}

padron::ContribuyenteLocal frmPadron::leerLocal() const
{
    padron::ContribuyenteLocal l;
    // The list's first entry is blank: no local jurisdiction.
    if (cmbJJur->listIndex() >= 1) {
        l.jurisdiccion = cmbJJur->itemData(cmbJJur->listIndex());
        l.nombre = cmbJJur->text();
    }
    l.ingBrutos = mskJIngBrutos->rawText();
    l.fecha = mskJFecLocal->rawText();
    return l;
}

QList<padron::ActividadAnexo> frmPadron::actividadesAnexo() const
{
    QList<padron::ActividadAnexo> l;
    for (int i = 1; i < grdRubro7->rows(); ++i)
        l << padron::ActividadAnexo{grdRubro7->textMatrix(i, 1), grdRubro7->textMatrix(i, 3),
                                    grdRubro7->textMatrix(i, 6)};
    return l;
}

void frmPadron::Armar_Observaciones()
{
    VarObs = padron::Armar_Observaciones(leerAnexo(), motivo(), actividadesAnexo());
}
