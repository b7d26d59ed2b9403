/*
 * Sets up an offscreen test harness for the annual editor. Tests first write taxpayer,
 * jurisdiction, activity and declaration rows with SQL inserts through base(), calling
 * contribuyente, jurisdiccion, actividad, actividadBaja, declaracion or the t1 bundle. abrir then
 * builds the window, runs Ini_Combos and Form_Activate, and wraps it in an Editor. nueva picks a
 * taxpayer by its listed name, fills year and number, and presses cmdCargar. TearDown releases the
 * Editor before the window, then clears help state on both sides of the base fixture's teardown.
 */
#pragma once
// The annual editor driven offscreen: a fresh program folder and database per test, the register
// rows each test needs written directly, and the window loaded as the main menu leaves it. The
// tests reach its controls by name (Editor) and its few inner steps through its internals.

#include "annual/model/actividades.h"
#include "annual/model/coefficients.h"
#include "annual/frmDJAnu.h"

#include "platform/help/Help.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/annual_internals.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <QMap>

#include <array>
#include <memory>
#include <ostream>

// Texts in failure messages as texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace anualtest {

using testsupport::DialogScript;
using testsupport::internals;

// kCuit is the taxpayer t1 writes; kOtro is a second taxpayer. Both are 11-digit texts that the
// inserts turn into numbers with toLongLong.
inline const QString kCuit = QStringLiteral("20123456786");   // T1
inline const QString kOtro = QStringLiteral("30700000016");

// A control's own enabled flag, whatever its containers say.
inline bool propio(const QWidget* w)
{
    // WA_ForceDisabled is set only by setEnabled(false) on the widget itself. A box inside a
    // disabled tab or frame still reads as enabled here, whereas isEnabled would report false.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// The editor's controls as a person finds them on screen: by their names.
struct Editor : testsupport::Vista<frmDJAnu> {
    using Vista::Vista;
    // Asks the editor window for its focus child rather than the application. This names the
    // control that keeps focus in that window.
    QWidget* focusWidget() const { return w->focusWidget(); }
    QPixmap grab() const { return w->grab(); }

    // Header.
    ui::ComboBox* cmbCont = c<ui::ComboBox>("cmbCont");
    // Every member is looked up by name once, when the Editor is built, and in declaration order.
    // abrir therefore builds the Editor only after the window exists and Form_Activate has run.
    ui::MaskedEdit* mskCuit = c<ui::MaskedEdit>("mskCuit");
    ui::MaskedEdit* txtAno = c<ui::MaskedEdit>("txtAno");
    ui::MaskedEdit* txtRectificativa = c<ui::MaskedEdit>("txtRectificativa");
    QLabel* lblNumInsc = c<QLabel>("lblNumInsc");
    QPushButton* cmdCargar = c<QPushButton>("cmdCargar");
    ui::TabStrip* SSTab1 = c<ui::TabStrip>("SSTab1");
    // Tab 0.
    QGroupBox* fraRubro3 = c<QGroupBox>("fraRubro3");
    ui::MaskedEdit* txtAIBD = c<ui::MaskedEdit>("txtAIBD");
    ui::MaskedEdit* txtABING = c<ui::MaskedEdit>("txtABING");
    ui::MaskedEdit* txtAING = c<ui::MaskedEdit>("txtAING");
    ui::FlexGrid* grdActividad = c<ui::FlexGrid>("grdActividad");
    QLabel* lblAct = c<QLabel>("lblAct");
    ui::ComboBox* cmbActividades = c<ui::ComboBox>("cmbActividades");
    QPushButton* cmdAAgregar = c<QPushButton>("cmdAAgregar");
    QPushButton* cmdAQuitar = c<QPushButton>("cmdAQuitar");
    QGroupBox* fraRubro31 = c<QGroupBox>("fraRubro31");
    ui::MaskedEdit* txtNAI = c<ui::MaskedEdit>("txtNAI");
    ui::MaskedEdit* txtMontoDesgrab = c<ui::MaskedEdit>("txtMontoDesgrab");
    ui::MaskedEdit* txtAlicuota = c<ui::MaskedEdit>("txtAlicuota");
    ui::MaskedEdit* txtTotalR3 = c<ui::MaskedEdit>("txtTotalR3");
    QGroupBox* fraRubro4 = c<QGroupBox>("fraRubro4");
    ui::MaskedEdit* txtMontoIva = c<ui::MaskedEdit>("txtMontoIva");
    ui::MaskedEdit* txtMontoDeduc = c<ui::MaskedEdit>("txtMontoDeduc");
    QGroupBox* fraRubro5 = c<QGroupBox>("fraRubro5");
    // These arrays hold three controls each, looked up by the name prefix. The tests index them
    // from 0 to 2, as in txtLey[0].
    std::array<ui::MaskedEdit*, 3> txtLey = cs<ui::MaskedEdit, 3>("txtLey");
    std::array<ui::ComboBox*, 3> cmbJurisdiccion = cs<ui::ComboBox, 3>("cmbJurisdiccion");
    std::array<ui::MaskedEdit*, 3> txtPorc = cs<ui::MaskedEdit, 3>("txtPorc");
    std::array<ui::MaskedEdit*, 3> mskFechaIni = cs<ui::MaskedEdit, 3>("mskFechaIni");
    std::array<ui::MaskedEdit*, 3> mskFechaExp = cs<ui::MaskedEdit, 3>("mskFechaExp");
    // Tab 1.
    QGroupBox* fraRubro6 = c<QGroupBox>("fraRubro6");
    ui::MaskedEdit* txtCoefUnic = c<ui::MaskedEdit>("txtCoefUnic");
    ui::MaskedEdit* txtBaseImpo = c<ui::MaskedEdit>("txtBaseImpo");
    ui::MaskedEdit* txtDepositado = c<ui::MaskedEdit>("txtDepositado");
    ui::MaskedEdit* txtRetenJ = c<ui::MaskedEdit>("txtRetenJ");
    ui::MaskedEdit* txtPercepcionesJ = c<ui::MaskedEdit>("txtPercepcionesJ");
    ui::MaskedEdit* txtSaldoFinal = c<ui::MaskedEdit>("txtSaldoFinal");
    QFrame* fraGrdJur = c<QFrame>("fraGrdJur");
    ui::FlexGrid* grdJurisdicciones = c<ui::FlexGrid>("grdJurisdicciones");
    QGroupBox* fraRubro8 = c<QGroupBox>("fraRubro8");
    ui::MaskedEdit* txtGastos = c<ui::MaskedEdit>("txtGastos");
    ui::MaskedEdit* txtIngresos = c<ui::MaskedEdit>("txtIngresos");
    ui::MaskedEdit* mskFecUltBalance = c<ui::MaskedEdit>("mskFecUltBalance");
    // Bottom row.
    QPushButton* cmdObs = c<QPushButton>("cmdObs");
    QFrame* sspCierre = c<QFrame>("sspCierre");
    // The tests click optCierre[1] to turn a save into a closing save.
    std::array<QRadioButton*, 2> optCierre = cs<QRadioButton, 2>("optCierre");
    QPushButton* cmdAgregar = c<QPushButton>("cmdAgregar");
    QPushButton* cmdCancelar = c<QPushButton>("cmdCancelar");
    QPushButton* cmdCerrar = c<QPushButton>("cmdCerrar");
};

// A click on a grid's row as the mouse gives it: the row becomes current, then the click.
inline void clicFila(ui::FlexGrid* g, int fila)
{
    // Grid row fila is model row fila - 1, so grid row 1 is model row 0. Scrolling first keeps
    // visualRect inside the viewport, so the click lands on the cell.
    g->scrollTo(g->model()->index(fila - 1, 0));
    const QPoint p = g->visualRect(g->model()->index(fila - 1, 0)).center();
    // The mouse event goes to the viewport, which is what receives a view's clicks.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

class AnualTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, then help state is reset so no test inherits another's help
        // settings.
        ProgramFolderTest::SetUp();
        help::reset();
    }
    void TearDown() override
    {
        // The Editor goes first because its pointers point into the window.
        e.reset();
        // w is null when the test never called abrir, so this step is skipped then.
        if (w) {
            w->hide();
            w.reset();
        }
        // Events still pending from the hidden and destroyed window are handled before the base
        // fixture tears down its folder.
        QApplication::processEvents();
        help::reset();
        ProgramFolderTest::TearDown();
    }

    void contribuyente(const QString& cuit, const QString& nombre, qint64 insc, int sede = 901, int veska = 0)
    {
        // Keeps the name as given for indice, which matches list entries against the trimmed name.
        nombres[cuit] = nombre;
        base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                      "con_i_veska) values (?, ?, ?, ?)"),
                       {cuit.toLongLong(), insc, nombre, veska});
        // Each taxpayer also gets one address row with a fixed street, number, postal code and
        // locality. Its province is sede, 901 unless the caller passes another.
        base().execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, dom_i_callenumero, dom_vc_cdp, "
                                      "dom_vc_localidad, Dom_i_Provincia) values (?, 'San Martin', 742, '5000', "
                                      "'Cordoba', ?)"),
                       {cuit.toLongLong(), sede});
    }

    // Dates as "yyyy-mm-dd" ("" for none).
    void jurisdiccion(const QString& cuit, int codigo, const QString& inicio, const QString& baja = QString())
    {
        // An empty date becomes a null QVariant, so the stored date is NULL rather than an empty
        // text. Example: 901 in t1 has no end date.
        base().execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                      "coj_dt_fecbaja) values (?, ?, ?, ?)"),
                       {cuit.toLongLong(), codigo, inicio.isEmpty() ? QVariant() : QVariant(inicio),
                        baja.isEmpty() ? QVariant() : QVariant(baja)});
    }

    void actividad(const QString& cuit, int tipo, int codigo, int articulo, int trato, const QString& inicio)
    {
        // Dates are inserted as the given "yyyy-mm-dd" texts. tipo, article and trato pass through
        // unchanged.
        base().execute(QStringLiteral("insert into CNV_ContAct (coa_i_cuit, coa_i_tipo, coa_i_actividadesid, "
                                      "coa_i_codarticulo, Coa_i_ComecializacionID, coa_dt_fecinic) values (?, ?, ?, ?, ?, ?)"),
                       {cuit.toLongLong(), tipo, codigo, articulo, trato, inicio});
    }

    void actividadBaja(const QString& cuit, int tipo, int codigo, int articulo, int trato, const QString& inicio,
                       const QString& baja)
    {
        // Ended activities go to their own table, CNV_ContActBajas, with both start and end dates.
        base().execute(QStringLiteral("insert into CNV_ContActBajas (coab_i_cuit, coab_i_tipo, coab_i_actividadesid, "
                                      "coab_i_codarticulo, Coab_i_ComecializacionID, coab_dt_fecinic, Coab_dt_FecBaja) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                       {cuit.toLongLong(), tipo, codigo, articulo, trato, inicio, baja});
    }

    // A stored declaration's header row.
    void declaracion(const QString& cuit, int anio, int numero, bool cerrada = true, qint64 numRep = 0)
    {
        // The balance date is stored as the blank pattern '  /  /    '. cerrada is stored as 1 or
        // 0, and a declaration is closed unless the caller says otherwise.
        base().execute(QStringLiteral("insert into CNV_DecAnual (DecAn_i_Cuit, DecAn_i_Año, DecAn_i_NroRectifica, "
                                      "DecAn_i_NumRep, DecAn_vc_FecUltBalance, DecAn_i_cerrada) values (?, ?, ?, ?, "
                                      "'  /  /    ', ?)"),
                       {cuit.toLongLong(), anio, numero, numRep, cerrada ? 1 : 0});
    }

    // The grids' fixture: 901 (from 01/03/2000), 905 (1999 to 2000), 913 (06/2001 to 15/10/2001),
    // 924 (from 2002), and two activities started in 2000.
    void t1()
    {
        contribuyente(kCuit, QStringLiteral("Perez, Juan"), 9011234563LL);
        jurisdiccion(kCuit, 901, QStringLiteral("2000-03-01"));
        jurisdiccion(kCuit, 905, QStringLiteral("1999-01-01"), QStringLiteral("2000-12-31"));
        jurisdiccion(kCuit, 913, QStringLiteral("2001-06-01"), QStringLiteral("2001-10-15"));
        jurisdiccion(kCuit, 924, QStringLiteral("2002-01-01"));
        // Two activities follow, of tipo 1 and 2, both with article 2 and trato 0. They start on
        // 01/01/2000 and 01/05/2000.
        actividad(kCuit, 1, 11111, 2, 0, QStringLiteral("2000-01-01"));
        actividad(kCuit, 2, 11112, 2, 0, QStringLiteral("2000-05-01"));
    }

    // The window loaded and active, as the main menu leaves it.
    Editor& abrir()
    {
        w = std::make_unique<frmDJAnu>();
        // EXPECT rather than ASSERT: if Ini_Combos fails, the failure is recorded and the test
        // still goes on.
        EXPECT_TRUE(w->Ini_Combos());
        w->show();
        // The window is made active and Form_Activate is called through the internals directly.
        // The window then starts in the state the menu's activation leaves, without waiting for an
        // activation event.
        QApplication::setActiveWindow(w.get());
        internals(*w).Form_Activate();
        e = std::make_unique<Editor>(*w);
        return *e;
    }

    // The list's entry of a taxpayer (the list holds the names).
    int indice(const QString& cuit) const
    {
        for (int i = 0; i < e->cmbCont->listCount(); ++i)
            if (e->cmbCont->list(i) == nombres.value(cuit).trimmed()) return i;
        return -1;
    }
    void elegir(const QString& cuit) { e->cmbCont->setListIndex(indice(cuit)); }

    // A new declaration of the chosen taxpayer for the year, in body mode.
    Editor& nueva(const QString& cuit, const QString& ano, const QString& numero = QStringLiteral("00"))
    {
        elegir(cuit);
        e->txtAno->setText(ano);
        e->txtRectificativa->setText(numero);
        // The order is taxpayer, then year, then number, then the cmdCargar click. numero defaults
        // to "00".
        e->cmdCargar->click();
        return *e;
    }

    // Leaves the number box as a person does, after typing `numero` into it: the box completes it
    // and the header is numbered.
    void numerar(const QString& numero)
    {
        e->txtRectificativa->setFocus();
        // Each processEvents lets the focus change and its handlers finish before the next step.
        // Moving focus to cmdCargar is what makes the box leave.
        QApplication::processEvents();
        e->txtRectificativa->setText(numero);
        e->cmdCargar->setFocus();
        QApplication::processEvents();
    }

    // These read cells with textMatrix, which counts rows as the grid does, unlike the model index
    // used in clicFila.
    QString jur(int r, int c) const { return e->grdJurisdicciones->textMatrix(r, c); }
    QString act(int r, int c) const { return e->grdActividad->textMatrix(r, c); }

    // Types into a box that has the focus, key by key.
    void teclear(QWidget* box, const QString& texto)
    {
        // Focus is given first so the keys reach the box as typed keys while it holds focus, not
        // as a direct text change.
        box->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(box, texto);
    }

    // w owns the window. e stays null until abrir and points into w. nombres maps each cuit to the
    // name written by contribuyente.
    std::unique_ptr<frmDJAnu> w;
    std::unique_ptr<Editor> e;
    QMap<QString, QString> nombres;
};

}  // namespace anualtest
