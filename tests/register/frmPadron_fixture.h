#pragma once
// The register window driven offscreen: a fresh program folder and database per test, three
// stored taxpayers on request, and the window loaded and shown as the main menu leaves it. The
// tests reach its controls by name (Padron, and the annex windows' views of annexes/vistas.h) and
// its few inner steps through its internals (support/register_internals.h).

#include "register/frmPadron.h"

#include "annexes/vistas.h"
#include "core/entrypoints.h"
#include "support/main_window.h"
#include "core/menu.h"
#include "platform/help/Help.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"
#include "support/register_internals.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace padrontest {

using testsupport::DialogScript;
using testsupport::internals;
using vistas::enfocar;

inline const QString kSinNumero = QStringLiteral("El Contribuyente no posee Nº de Inscripción");
inline const QString kConNumero = QStringLiteral("El Contribuyente ya posee Nº de Inscripción");

// Valid CUITs.
inline const QString kAcme = QStringLiteral("30700000016");     // ACME SRL, inscription 9010000011
inline const QString kSinInsc = QStringLiteral("30700000024");  // SIN NUMERO SA, inscription 0
inline const QString kPlace = QStringLiteral("30700000032");    // PLACEHOLDER SA, inscription 22
inline const QString kNueva = QStringLiteral("20012345675");    // not stored

// The register window as a person finds it on screen: its controls by name, and its two annex
// windows.
struct Padron : testsupport::Vista<frmPadron, vistas::Busqueda> {
    using Vista::Vista;

    // Header.
    QFrame* fraRubro1y2 = c<QFrame>("fraRubro1y2");
    QLabel* lblMotivo = c<QLabel>("lblMotivo");
    ui::ComboBox* cmbMotivo = c<ui::ComboBox>("cmbMotivo");
    QLabel* lblCuit = c<QLabel>("lblCuit");
    ui::MaskedEdit* mskCuit = c<ui::MaskedEdit>("mskCuit");
    QLabel* lblCont = c<QLabel>("lblCont");
    ui::ComboBox* cmbContribuyentes = c<ui::ComboBox>("cmbContribuyentes");
    QPushButton* cmdEditar = c<QPushButton>("cmdEditar");
    ui::TabStrip* SSTab1 = c<ui::TabStrip>("SSTab1");
    // Tab 0.
    QFrame* fraCont = c<QFrame>("fraCont");
    QGroupBox* fraInsc = c<QGroupBox>("fraInsc");
    ui::MaskedEdit* mskNumInsc = c<ui::MaskedEdit>("mskNumInsc");
    QGroupBox* fraRubro3 = c<QGroupBox>("fraRubro3");
    ui::MaskedEdit* mskCRSoc = c<ui::MaskedEdit>("mskCRSoc");
    QGroupBox* fraRubro4 = c<QGroupBox>("fraRubro4");
    QGroupBox* fraRubro5 = c<QGroupBox>("fraRubro5");
    std::array<ui::MaskedEdit*, 2> mskCCalle = cs<ui::MaskedEdit, 2>("mskCCalle");
    std::array<ui::MaskedEdit*, 2> mskCCallenum = cs<ui::MaskedEdit, 2>("mskCCallenum");
    std::array<ui::MaskedEdit*, 2> mskCPiso = cs<ui::MaskedEdit, 2>("mskCPiso");
    std::array<ui::MaskedEdit*, 2> mskCOficina = cs<ui::MaskedEdit, 2>("mskCOficina");
    std::array<ui::MaskedEdit*, 2> mskCCodZona = cs<ui::MaskedEdit, 2>("mskCCodZona");
    std::array<ui::MaskedEdit*, 2> mskCTel = cs<ui::MaskedEdit, 2>("mskCTel");
    std::array<ui::MaskedEdit*, 2> mskCCdp = cs<ui::MaskedEdit, 2>("mskCCdp");
    std::array<ui::MaskedEdit*, 2> mskCLocalidad = cs<ui::MaskedEdit, 2>("mskCLocalidad");
    std::array<ui::ComboBox*, 2> cmbCProv = cs<ui::ComboBox, 2>("cmbCProv");
    std::array<QLabel*, 2> lblCCalle = cs<QLabel, 2>("lblCCalle"), lblCCallenum = cs<QLabel, 2>("lblCCallenum"),
                          lblCPiso = cs<QLabel, 2>("lblCPiso"), lblCOficina = cs<QLabel, 2>("lblCOficina"),
                          lblCTel = cs<QLabel, 2>("lblCTel"), lblCCdp = cs<QLabel, 2>("lblCCdp"),
                          lblCLocalidad = cs<QLabel, 2>("lblCLocalidad"), lblCProv = cs<QLabel, 2>("lblCProv");
    QGroupBox* fraRubro6 = c<QGroupBox>("fraRubro6");
    ui::ComboBox* cmbNatJur = c<ui::ComboBox>("cmbNatJur");
    QPushButton* cmdCRep = c<QPushButton>("cmdCRep");
    ui::MaskedEdit* mskC6NumInsc = c<ui::MaskedEdit>("mskC6NumInsc");
    ui::MaskedEdit* mskC6FecIns = c<ui::MaskedEdit>("mskC6FecIns");
    ui::MaskedEdit* mskC6Anio = c<ui::MaskedEdit>("mskC6Anio");
    ui::MaskedEdit* mskC6FecCierre = c<ui::MaskedEdit>("mskC6FecCierre");
    QLabel* Label17 = c<QLabel>("Label17");
    QLabel* Label18 = c<QLabel>("Label18");
    QLabel* Label19 = c<QLabel>("Label19");
    QLabel* Label20 = c<QLabel>("Label20");
    QGroupBox* fraNuevaCuit = c<QGroupBox>("fraNuevaCuit");
    ui::MaskedEdit* mskNuevaCuit = c<ui::MaskedEdit>("mskNuevaCuit");
    // Tab 1.
    QGroupBox* fraRubro7 = c<QGroupBox>("fraRubro7");
    QLabel* lblAGranD = c<QLabel>("lblAGranD");
    ui::ComboBox* cmbATabulacion = c<ui::ComboBox>("cmbATabulacion");
    QPushButton* cmdBuscar = c<QPushButton>("cmdBuscar");
    QLabel* lblAGrupo = c<QLabel>("lblAGrupo");
    ui::ComboBox* cmbAGrupo = c<ui::ComboBox>("cmbAGrupo");
    QLabel* lblAActividad = c<QLabel>("lblAActividad");
    ui::ComboBox* cmbAACtividad = c<ui::ComboBox>("cmbAACtividad");
    QLabel* lblComerc = c<QLabel>("lblComerc");
    ui::ComboBox* cmbComerc = c<ui::ComboBox>("cmbComerc");
    QLabel* lblATObs = c<QLabel>("lblATObs");
    QLabel* lblAObs = c<QLabel>("lblAObs");
    QLabel* Label56 = c<QLabel>("Label56");
    ui::ComboBox* cmbARegimen = c<ui::ComboBox>("cmbARegimen");
    QLabel* lblAFecha = c<QLabel>("lblAFecha");
    ui::MaskedEdit* mskAFecBaja = c<ui::MaskedEdit>("mskAFecBaja");
    QPushButton* cmdAAgregar = c<QPushButton>("cmdAAgregar");
    QPushButton* cmdAQuitar = c<QPushButton>("cmdAQuitar");
    QFrame* Frame1 = c<QFrame>("Frame1");
    QPushButton* cmdASubir = c<QPushButton>("cmdASubir");
    QPushButton* cmdABajar = c<QPushButton>("cmdABajar");
    QLabel* Label23 = c<QLabel>("Label23");
    QLabel* Label53 = c<QLabel>("Label53");
    ui::FlexGrid* grdRubro7 = c<ui::FlexGrid>("grdRubro7");
    QCheckBox* chkTrans = c<QCheckBox>("chkTrans");
    QGroupBox* fraBusqueda = c<QGroupBox>("fraBusqueda");
    QLabel* Label22 = c<QLabel>("Label22");
    ui::MaskedEdit* txtBuscar = c<ui::MaskedEdit>("txtBuscar");
    QPushButton* cmdIniBuscar = c<QPushButton>("cmdIniBuscar");
    ui::ComboBox* cmbBuscar = c<ui::ComboBox>("cmbBuscar");
    QPushButton* cmdVolver = c<QPushButton>("cmdVolver");
    // Tab 2.
    QGroupBox* fraRubro8 = c<QGroupBox>("fraRubro8");
    ui::FlexGrid* grdRubro8 = c<ui::FlexGrid>("grdRubro8");
    QLabel* Label30 = c<QLabel>("Label30");
    ui::MaskedEdit* mskJDomicilio = c<ui::MaskedEdit>("mskJDomicilio");
    QLabel* lblJFecha = c<QLabel>("lblJFecha");
    ui::MaskedEdit* mskJFecIni = c<ui::MaskedEdit>("mskJFecIni");
    QLabel* Label21 = c<QLabel>("Label21");
    ui::ComboBox* cmbCese = c<ui::ComboBox>("cmbCese");
    QGroupBox* fraJLocal = c<QGroupBox>("fraJLocal");
    QLabel* Label24 = c<QLabel>("Label24");
    ui::ComboBox* cmbJJur = c<ui::ComboBox>("cmbJJur");
    QLabel* Label27 = c<QLabel>("Label27");
    ui::MaskedEdit* mskJIngBrutos = c<ui::MaskedEdit>("mskJIngBrutos");
    QLabel* Label28 = c<QLabel>("Label28");
    ui::MaskedEdit* mskJFecLocal = c<ui::MaskedEdit>("mskJFecLocal");
    // Bottom row.
    QPushButton* cmdAnexo = c<QPushButton>("cmdAnexo");
    QFrame* sspVeska = c<QFrame>("sspVeska");
    QCheckBox* chkVeska = c<QCheckBox>("chkVeska");
    QPushButton* cmdAgregar = c<QPushButton>("cmdAgregar");
    QPushButton* cmdCancelar = c<QPushButton>("cmdCancelar");
    QPushButton* cmdCerrar = c<QPushButton>("cmdCerrar");

    // The annex windows, as long as the register keeps them.
    vistas::Representantes* Representantes()
    {
        auto* r = w->findChild<frmRepresentantes*>(QStringLiteral("frmRepresentantes"), Qt::FindDirectChildrenOnly);
        if (!r) return nullptr;
        if (!rep_ || rep_->w != r) rep_ = std::make_unique<vistas::Representantes>(*r);
        return rep_.get();
    }
    vistas::Anexo* AnexoPadron()
    {
        auto* a = w->findChild<frmAnexoPadron*>(QStringLiteral("frmAnexoPadron"), Qt::FindDirectChildrenOnly);
        if (!a) return nullptr;
        if (!anx_ || anx_->w != a) anx_ = std::make_unique<vistas::Anexo>(*a);
        return anx_.get();
    }

    // The motive chosen (-1 none).
    int motivo() const { return cmbMotivo->listIndex(); }
    QWidget* focusWidget() const { return w->focusWidget(); }
    void show() { w->show(); }
    void hide() { w->hide(); }
    bool isVisible() const { return w->isVisible(); }

private:
    std::unique_ptr<vistas::Representantes> rep_;
    std::unique_ptr<vistas::Anexo> anx_;
};

using Jur = padron::JurisdiccionLegajo;

// Row `fila` of the window's document changed by `cambio`, and the jurisdiction grid drawn from the
// document.
template <class Cambio>
void cambiarJurisdiccion(frmPadron& w, int fila, Cambio cambio)
{
    auto i = internals(w);
    cambio(i.documento.jurisdicciones[fila - 1]);
    i.Mostrar_Jurisdicciones();
}

// Row `fila` of the window's activities changed by `cambio` (rows added up to it as needed), and
// the activity grid drawn from the document.
template <class Cambio>
void cambiarActividad(frmPadron& w, int fila, Cambio cambio)
{
    auto i = internals(w);
    while (i.documento.actividades.size() < fila) i.documento.actividades << padron::ActividadLegajo{};
    cambio(i.documento.actividades[fila - 1]);
    i.Mostrar_Actividades();
}

// The legal form's inscription in rubro 6 (number, date, years), complete.
inline void inscripcionCompleta(Padron& f)
{
    f.mskC6NumInsc->setText(QStringLiteral("IGJ 1"));
    f.mskC6FecIns->setText(QStringLiteral("15032001"));
    f.mskC6Anio->setText(QStringLiteral("99"));
}

// The first responsible of the representatives' window, complete; with `personales`, also the
// personal data a sole owner's legal form asks for.
inline void responsableCompleto(vistas::Representantes& r, bool personales)
{
    r.mskRNombre[0]->setText(QStringLiteral("PEREZ JUAN"));
    r.mskRDomicilio[0]->setText(QStringLiteral("FLORIDA 1"));
    r.mskRNdoc[0]->setText(QStringLiteral("12345678"));
    r.mskRCargo[0]->setText(QStringLiteral("PRESIDENTE"));
    r.mskRCaracter[0]->setText(QStringLiteral("TITULAR"));
    if (!personales) return;
    r.mskUFechaNac->setText(QStringLiteral("10051970"));
    r.mskUNacionalidad->setText(QStringLiteral("ARGENTINA"));
    r.mskUNomPadre->setText(QStringLiteral("PEREZ PEDRO"));
    r.mskUNomMadre->setText(QStringLiteral("GOMEZ ANA"));
}

// The focus leaves `caja` as when a person clicks away from its window's controls: the box holds it
// first (it is given it when it does not).
inline void dejar(QWidget* caja)
{
    if (QApplication::focusWidget() != caja) enfocar(caja);
    caja->clearFocus();
    QApplication::processEvents();
}

// A double click on a grid's row as the mouse gives it: the row becomes current, then the double
// click.
inline void dobleClic(ui::FlexGrid* g, int fila, int columna = 0)
{
    g->scrollTo(g->model()->index(fila - 1, columna));
    const QPoint p = g->visualRect(g->model()->index(fila - 1, columna)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// A fresh program folder and database per test, and the register window the test creates in `w`,
// closed at the end.
class VentanaTest : public testsupport::ProgramFolderTest {
protected:
    void TearDown() override
    {
        p.reset();
        if (w) {
            w->hide();
            w.reset();
        }
        QApplication::processEvents();
        ProgramFolderTest::TearDown();
    }

    // The window loaded, with a motive chosen and a CUIT typed.
    Padron& conMotivo(int motivo, const QString& cuit)
    {
        w = std::make_unique<frmPadron>();
        w->Form_Load();
        p = std::make_unique<Padron>(*w);
        p->cmbMotivo->setListIndex(motivo);
        p->mskCuit->setText(cuit);
        return *p;
    }

    std::unique_ptr<frmPadron> w;
    std::unique_ptr<Padron> p;
};

class frmPadronTest : public VentanaTest {
protected:
    void SetUp() override
    {
        VentanaTest::SetUp();
        help::reset();
    }

    void contribuyente(const QString& cuit, const QString& nombre, qint64 insc, int veska = 0,
                       int personeria = 230, bool domicilio = true)
    {
        base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, "
                                      "con_vc_razonsoc, con_i_personeriaid, con_vc_feccierre, con_i_veska, "
                                      "con_i_jurLocal) values (?, ?, ?, ?, '31/12', ?, 902)"),
                       {cuit.toLongLong(), insc, nombre, personeria, veska});
        if (domicilio)
            base().execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, "
                                          "dom_i_callenumero, dom_vc_localidad, Dom_i_Provincia, "
                                          "dom_vc_telefono, Dom_i_Provincia2) values (?, 'Rivadavia', 1234, "
                                          "'Morón', 902, '1234567', 900)"),
                           {cuit.toLongLong()});
    }

    void tresContribuyentes()
    {
        contribuyente(kAcme, QStringLiteral("ACME SRL"), 9010000011LL, 1);
        contribuyente(kSinInsc, QStringLiteral("SIN NUMERO SA"), 0);
        contribuyente(kPlace, QStringLiteral("PLACEHOLDER SA"), 22);
    }

    // Creates, loads and shows the window, active, as the main menu leaves it.
    Padron& abrir()
    {
        w = std::make_unique<frmPadron>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        p = std::make_unique<Padron>(*w);
        return *p;
    }

    // The list position of a stored taxpayer.
    int posicion(const QString& cuit) const { return internals(*w).colCuit.value(cuit) - 1; }

    void elegir(const QString& cuit) { p->cmbContribuyentes->setListIndex(posicion(cuit)); }

    static bool ocupado() { return QApplication::overrideCursor() != nullptr; }
};

}  // namespace padrontest
