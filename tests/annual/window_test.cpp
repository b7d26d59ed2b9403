// The annual editor window: opening from the main menu, the header's taxpayer, CUIT, year and
// number, the checks before a declaration opens, body and header modes, Rubros 3.1, 4 and 5,
// cancel, close and activation.

#include "annual/frmDJAnu_fixture.h"

#include "annual/model/declaracion.h"
#include "annual/entrypoints.h"
#include "core/entrypoints.h"
#include "support/main_window.h"
#include "platform/help/Help.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace anualtest {
namespace {

namespace colJur = annual::colJur;

bool ocupado()
{
    // A set override cursor counts as busy; tests check that no busy cursor is left after an
    // opening or a refusal.
    return QApplication::overrideCursor() != nullptr;
}

// These are the menu items the annual window disables while it is open. Tests check they are
// disabled with the window and enabled again after it closes or when none opens.
const QStringList kBloqueados = {"mnuIngCont", "mnuCm05", "mnuFormCM", "mnuImport34",
                                 "mnuBakUp", "mnuRestore", "mnuCompactarBase", "mnuRepararBase"};

// ---- From the main menu -------------------------------------------------------------------------

class MenuTest : public AnualTest {
protected:
    void TearDown() override
    {
        // Every MDI child is deleted before the main window is discarded, so no annual window
        // outlives the test.
        if (frmMain* m = frmMain::Existente()) {
            for (QMdiSubWindow* sub : internals(*m).mdi->subWindowList()) delete sub;
        }
        frmMain::Descartar();
        AnualTest::TearDown();
    }

    // The main window's item, as the program's main wires it; the window when one opened.
    frmDJAnu* abrirDesdeElMenu()
    {
        // Entry points are registered before the main window loads so the menu item has its
        // handler. processEvents lets the opening finish, and the result is nullptr unless exactly
        // one sub-window appeared.
        annual::fillEntryPoints(core::entryPoints());
        frmMain* m = frmMain::Cargar();
        m->show();
        internals(*m).Item(QStringLiteral("mnuCm05"))->trigger();
        QApplication::processEvents();
        const auto subs = internals(*m).mdi->subWindowList();
        if (subs.size() != 1) return nullptr;
        return qobject_cast<frmDJAnu*>(subs.first()->widget());
    }
};

TEST_F(MenuTest, AnEmptyRegisterOpensNoWindow)
{
    DialogScript s;
    // With no taxpayer seeded, the item beeps, shows an information message and opens nothing.
    EXPECT_EQ(abrirDesdeElMenu(), nullptr);
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:No se encontraron Contribuyentes Activos"}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Information);
    frmMain* m = frmMain::Existente();
    EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());
    // When no window opens, the menus stay enabled and the cursor is restored.
    for (const QString& n : kBloqueados) EXPECT_TRUE(internals(*m).Item(n)->isEnabled()) << n.toStdString();
    EXPECT_FALSE(ocupado());
}

TEST_F(MenuTest, TheWindowOpensInHeaderModeAtTheTopLeft)
{
    t1();
    DialogScript s;
    frmDJAnu* ventana = abrirDesdeElMenu();
    ASSERT_NE(ventana, nullptr);
    Editor v(*ventana);
    Editor* f = &v;
    frmMain* m = frmMain::Existente();
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    // The sub-window is placed at the top left of the MDI area.
    EXPECT_EQ(ventana->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("CM05 - Declaración Jurada Anual -"));
    // Opening sets the help context and the annual help file; 4300 is the context expected for the
    // window.
    EXPECT_EQ(help::context(ventana), 4300);
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42_ACT2014.HLP"));
    for (const QString& n : kBloqueados) EXPECT_FALSE(internals(*m).Item(n)->isEnabled()) << n.toStdString();
    EXPECT_FALSE(ocupado());
    EXPECT_EQ(f->cmbCont->listIndex(), 0);
    EXPECT_EQ(f->cmdCargar->text(), QStringLiteral("  &Ingresar"));
    EXPECT_TRUE(f->cmdCargar->isEnabled());
    // In header mode none of the body frames or body buttons is on, as propio reports.
    for (QWidget* c : std::initializer_list<QWidget*>{f->SSTab1, f->fraRubro3, f->fraRubro31, f->fraRubro4, f->fraRubro5,
                                                      f->fraRubro6, f->fraRubro8, f->sspCierre, f->cmdAgregar,
                                                      f->cmdCancelar})
        EXPECT_FALSE(propio(c)) << c->objectName().toStdString();
    EXPECT_TRUE(f->cmdCerrar->isEnabled());
    EXPECT_EQ(f->grdActividad->rows(), 2);
    EXPECT_EQ(f->grdJurisdicciones->rows(), 2);
    // The coefficient box shows four decimals and the amount boxes two, while the activity boxes
    // are empty.
    EXPECT_EQ(f->txtCoefUnic->rawText(), QStringLiteral("0,0000"));
    for (ui::MaskedEdit* b : {f->txtBaseImpo, f->txtDepositado, f->txtRetenJ, f->txtPercepcionesJ, f->txtSaldoFinal,
                              f->txtGastos, f->txtIngresos, f->txtNAI, f->txtMontoDesgrab, f->txtAlicuota, f->txtTotalR3,
                              f->txtMontoIva, f->txtMontoDeduc})
        EXPECT_EQ(b->rawText(), QStringLiteral("0,00")) << b->objectName().toStdString();
    for (ui::MaskedEdit* b : {f->txtAIBD, f->txtABING, f->txtAING}) EXPECT_EQ(b->rawText(), QString());

    // Another child window takes the help file back; returning gives it again.
    auto* otra = new QWidget;
    QMdiSubWindow* sub = internals(*m).mdi->addSubWindow(otra);
    sub->show();
    internals(*m).mdi->setActiveSubWindow(sub);
    QApplication::processEvents();
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42.HLP"));
    internals(*m).mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(ventana->parentWidget()));
    QApplication::processEvents();
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42_ACT2014.HLP"));
}

TEST_F(MenuTest, ComingBackFromAnotherWindowReturnsToHeaderModeKeepingTheValues)
{
    t1();
    DialogScript s;
    frmDJAnu* ventana = abrirDesdeElMenu();
    ASSERT_NE(ventana, nullptr);
    Editor v(*ventana);
    Editor* f = &v;
    frmMain* m = frmMain::Existente();
    w.reset();
    // The header is filled and the declaration opened from the window reached through the menu.
    f->cmbCont->setListIndex(0);
    f->txtAno->setText(QStringLiteral("2001"));
    f->txtRectificativa->setText(QStringLiteral("00"));
    f->cmdCargar->click();
    ASSERT_TRUE(f->SSTab1->isEnabled());
    f->txtNAI->setText(QStringLiteral("1.000,00"));
    auto* otra = new QWidget;
    QMdiSubWindow* sub = internals(*m).mdi->addSubWindow(otra);
    sub->show();
    internals(*m).mdi->setActiveSubWindow(sub);
    // Leaving and coming back puts the window in header mode: the body and cmdAgregar are disabled
    // and the header is enabled. The typed amount, year and the jurisdiction grid's 4 rows are
    // kept.
    internals(*m).mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(ventana->parentWidget()));
    QApplication::processEvents();
    EXPECT_FALSE(f->SSTab1->isEnabled());
    EXPECT_FALSE(f->cmdAgregar->isEnabled());
    EXPECT_TRUE(f->cmbCont->isEnabled());
    EXPECT_TRUE(f->txtAno->isEnabled());
    EXPECT_EQ(f->cmdCargar->text(), QStringLiteral("  &Ingresar"));
    EXPECT_EQ(f->txtNAI->rawText(), QStringLiteral("1.000,00"));
    EXPECT_EQ(f->grdJurisdicciones->rows(), 4);
    EXPECT_EQ(f->txtAno->rawText(), QStringLiteral("2001"));
}

TEST_F(MenuTest, CloseAsksAndUnlocksTheMenus)
{
    t1();
    DialogScript s;
    QPointer<frmDJAnu> f = abrirDesdeElMenu();
    ASSERT_TRUE(f);
    frmMain* m = frmMain::Existente();
    // Answering No keeps the window open and the menu item disabled; the question's default button
    // is the second one.
    s.answer(ui::No);
    testsupport::control<QPushButton>(*f, "cmdCerrar")->click();
    EXPECT_EQ(s.texts(), QStringList({"¿Desea Salir?"}));
    EXPECT_EQ(s.messages().front().defaultButton, 2);
    EXPECT_FALSE(internals(*m).Item(QStringLiteral("mnuCm05"))->isEnabled());
    s.answer(ui::Yes);
    testsupport::control<QPushButton>(*f, "cmdCerrar")->click();
    QApplication::processEvents();
    // Deferred deletes are flushed so the window is really gone before the menus and sub-window
    // list are checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After closing, the help file is still the annual one.
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42_ACT2014.HLP"));
    for (const QString& n : kBloqueados) EXPECT_TRUE(internals(*m).Item(n)->isEnabled()) << n.toStdString();
    EXPECT_TRUE(internals(*m).mdi->subWindowList().isEmpty());

    // The close box closes without a question.
    s.clear();
    QPointer<frmDJAnu> g = abrirDesdeElMenu();
    ASSERT_TRUE(g);
    // Closing the sub-window frame asks nothing, yet still unlocks the menus.
    g->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    for (const QString& n : kBloqueados) EXPECT_TRUE(internals(*m).Item(n)->isEnabled()) << n.toStdString();
}

// ---- The header ---------------------------------------------------------------------------------

class CabeceraTest : public AnualTest {
protected:
    // A second taxpayer, "Acme SA", gets inscription 0, one jurisdiction and one activity; its
    // name sorts ahead of "Perez, Juan".
    void dos()
    {
        t1();
        contribuyente(kOtro, QStringLiteral("Acme SA"), 0);
        jurisdiccion(kOtro, 901, QStringLiteral("2000-01-01"));
        actividad(kOtro, 1, 11111, 2, 0, QStringLiteral("2000-01-01"));
    }
};

TEST_F(CabeceraTest, ChoosingATaxpayerFillsTheHeader)
{
    dos();
    contribuyente(QStringLiteral("20000000001"), QStringLiteral("Zeta, Ana"), 22);
    jurisdiccion(QStringLiteral("20000000001"), 901, QStringLiteral("2000-01-01"));
    actividad(QStringLiteral("20000000001"), 1, 11111, 2, 0, QStringLiteral("2000-01-01"));
    DialogScript s;
    Editor& f = abrir();
    // "Acme SA" comes first by name.
    EXPECT_EQ(f.mskCuit->rawText(), kOtro);
    EXPECT_EQ(f.lblNumInsc->text(), QString());
    // A number is left in a disabled box to show that choosing a taxpayer clears the box and
    // enables it again.
    f.txtRectificativa->setText(QStringLiteral("05"));
    f.txtRectificativa->setEnabled(false);
    elegir(kCuit);
    EXPECT_EQ(f.mskCuit->rawText(), kCuit);
    EXPECT_EQ(f.lblNumInsc->text(), QStringLiteral("901 - 123456 - 3"));
    EXPECT_EQ(f.txtRectificativa->rawText(), QString());
    EXPECT_TRUE(f.txtRectificativa->isEnabled());

    // Inscription 0 is refused at the button, 22 accepted.
    elegir(kOtro);
    f.txtAno->setText(QStringLiteral("2001"));
    f.txtRectificativa->setText(QStringLiteral("00"));
    f.cmdCargar->click();
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:Este Contribuyente no posee Nº de Inscripción al Vavazera Zuvurudodoro"}));
    EXPECT_FALSE(f.SSTab1->isEnabled());
    s.clear();
    elegir(QStringLiteral("20000000001"));
    // A taxpayer with inscription 22 shows an empty label but still opens a declaration without
    // messages.
    EXPECT_EQ(f.lblNumInsc->text(), QString());
    f.txtAno->setText(QStringLiteral("2001"));
    f.txtRectificativa->setText(QStringLiteral("00"));
    f.cmdCargar->click();
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(f.SSTab1->isEnabled());
}

TEST_F(CabeceraTest, LeavingTheCuitBox)
{
    dos();
    DialogScript s;
    Editor& f = abrir();
    f.txtAno->setText(QStringLiteral("2001"));
    // The box is focused, filled and left, with processEvents after each focus change, so the
    // box's leave handling runs.
    auto salir = [&](const QString& texto) {
        f.mskCuit->setFocus();
        QApplication::processEvents();
        f.mskCuit->setText(texto);
        f.cmdCargar->setFocus();
        QApplication::processEvents();
    };
    salir(kCuit);
    // kCuit is the second taxpayer by name, so index 1 is selected.
    EXPECT_EQ(f.cmbCont->listIndex(), 1);
    EXPECT_EQ(f.lblNumInsc->text(), QStringLiteral("901 - 123456 - 3"));
    f.txtRectificativa->setText(QStringLiteral("03"));
    salir(kCuit);  // the chosen taxpayer's own CUIT changes nothing
    EXPECT_EQ(f.txtRectificativa->rawText(), QStringLiteral("03"));
    salir(QStringLiteral("20111111112"));
    // An unknown CUIT clears the selection but keeps its text. cmdCargar then refuses and moves
    // focus to cmbCont.
    EXPECT_EQ(f.cmbCont->listIndex(), -1);
    EXPECT_EQ(f.mskCuit->rawText(), QStringLiteral("20111111112"));
    f.txtRectificativa->setText(QStringLiteral("00"));
    f.cmdCargar->click();
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:Debe seleccionar un Contribuyente"}));
    EXPECT_EQ(f.focusWidget(), f.cmbCont);
    salir(kOtro);
    EXPECT_EQ(f.cmbCont->listIndex(), 0);
    salir(QString());
    // An empty CUIT box is left showing "0".
    EXPECT_EQ(f.mskCuit->rawText(), QStringLiteral("0"));
    EXPECT_EQ(f.cmbCont->listIndex(), -1);
}

TEST_F(CabeceraTest, YearAndNumberChecks)
{
    t1();
    // Closed declarations keep the number box enabled when the header is numbered.
    for (int anio : {2000, 2001}) {
        declaracion(kCuit, anio, 0);
        declaracion(kCuit, anio, 1);
    }
    DialogScript s;
    Editor& f = abrir();
    elegir(kCuit);
    f.txtRectificativa->setText(QStringLiteral("00"));
    // An empty year, 1899 and 2101 are refused, while 1900 and 2100 pass: the accepted range is
    // 1900–2100 inclusive.
    for (const char* ano : {"", "1899", "2101"}) {
        s.clear();
        f.txtAno->setText(QString::fromLatin1(ano));
        f.txtRectificativa->setText(QStringLiteral("00"));
        EXPECT_FALSE(internals(*w).Valida_Carga()) << ano;
        EXPECT_EQ(s.trace(), QStringList({"beep", "msg:Ingrese el Año"})) << ano;
        EXPECT_EQ(f.focusWidget(), f.txtAno) << ano;
    }
    for (const char* ano : {"1900", "2100"}) {
        s.clear();
        f.txtAno->setText(QString::fromLatin1(ano));
        f.txtRectificativa->setText(QStringLiteral("00"));
        EXPECT_TRUE(internals(*w).Valida_Carga()) << ano;
        EXPECT_TRUE(s.trace().isEmpty()) << ano;
    }
    s.clear();
    f.txtAno->setText(QStringLiteral("2000"));
    // Changing the year empties the number, so validation then asks for the number and focuses its
    // box.
    EXPECT_EQ(f.txtRectificativa->rawText(), QString());  // a changed year empties the number
    EXPECT_FALSE(internals(*w).Valida_Carga());
    EXPECT_EQ(s.texts(), QStringList({"Ingrese cero si es Original o el Nº de Rectificativa correspondiente"}));
    EXPECT_EQ(f.focusWidget(), f.txtRectificativa);

    // Leaving the number box completes it to two digits.
    for (const auto& [tecleado, queda] : {std::pair{"7", "07"}, {"0", "00"}, {"", "00"}}) {
        f.txtRectificativa->setFocus();
        QApplication::processEvents();
        f.txtRectificativa->setText(QString::fromLatin1(tecleado));
        f.txtAno->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.txtRectificativa->rawText(), QString::fromLatin1(queda)) << tecleado;
    }
    // Letters are refused with a beep; at most 4 and 2 digits.
    s.clear();
    // "20a015" keeps 2, 0, 0, 1: the letter is refused, and so is the fifth digit once four are
    // typed. Likewise "1x23" keeps "12".
    teclear(f.txtAno, QStringLiteral("20a015"));
    EXPECT_EQ(f.txtAno->rawText(), QStringLiteral("2001"));
    teclear(f.txtRectificativa, QStringLiteral("1x23"));
    EXPECT_EQ(f.txtRectificativa->rawText(), QStringLiteral("12"));
    EXPECT_GE(s.beeps(), 3);
}

TEST_F(CabeceraTest, ATaxpayerCeasedBeforeTheYear)
{
    t1();
    // Jurisdiction 901 ends on 2000-06-30.
    base().execute(QStringLiteral("update CNV_ContJur set coj_dt_fecbaja = '2000-06-30' where coj_i_jurisdiccionid = 901"));
    DialogScript s;
    Editor& f = abrir();
    elegir(kCuit);
    const QString baja = QStringLiteral("msg:El Contribuyente fue dado de baja con anterioridad al año que se declara");
    // 2001 is after the ceasing and is refused. 2101 gives both messages in order, so the year
    // check does not stop validation. 2000, the year of ceasing, is accepted.
    const std::vector<std::pair<QString, QStringList>> casos = {
        {"2001", {"beep", baja}},
        {"2101", {"beep", "msg:Ingrese el Año", "beep", baja}},
        {"2000", {}},
    };
    for (const auto& [ano, esperado] : casos) {
        s.clear();
        f.txtAno->setText(ano);
        f.txtRectificativa->setText(QStringLiteral("00"));
        EXPECT_EQ(internals(*w).Valida_Carga(), esperado.isEmpty()) << ano.toStdString();
        EXPECT_EQ(s.trace(), esperado) << ano.toStdString();
        if (!esperado.isEmpty()) {
            EXPECT_EQ(f.focusWidget(), f.txtAno);
        }
    }
}

TEST_F(CabeceraTest, RefusalsOfANewDeclaration)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    // 1998 precedes every jurisdiction's start, so the window stays in header mode with empty
    // grids, focus on cmbCont and no busy cursor.
    nueva(kCuit, QStringLiteral("1998"));
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:No se encontraron Jurisdicciones con Fecha de Inicio correspondiente "
                                                "al período indicado"}));
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_TRUE(f.cmbCont->isEnabled());
    EXPECT_EQ(f.grdJurisdicciones->rows(), 2);
    EXPECT_EQ(f.grdActividad->rows(), 2);
    EXPECT_EQ(f.focusWidget(), f.cmbCont);
    EXPECT_FALSE(ocupado());

    s.clear();
    // With no activities, two beeps and two messages come in this order.
    base().execute(QStringLiteral("delete from CNV_ContAct"));
    nueva(kCuit, QStringLiteral("2001"));
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:No se encontraron Actividades declaradas para este año", "beep",
                                      "msg:No se encontraron Actividades declaradas para este Año."}));
    EXPECT_EQ(f.grdJurisdicciones->rows(), 2);
    EXPECT_FALSE(f.SSTab1->isEnabled());

    s.clear();
    // Renaming a table the load reads makes it fail with a critical error. The window stays in
    // header mode and the cursor is restored.
    base().execute(QStringLiteral("alter table CNV_ContActBajas rename to CNV_ContActBajasX"));
    nueva(kCuit, QStringLiteral("2001"));
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.trace().mid(0, 2), QStringList({"beep", "msg:Error. Error al inicializar datos !"}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Critical);
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_FALSE(ocupado());
}

// ---- Body mode ---------------------------------------------------------------------------------

TEST_F(CabeceraTest, ANewDeclarationOpensInBodyMode)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    // In body mode the header controls are all disabled.
    for (QWidget* c : std::initializer_list<QWidget*>{f.cmbCont, f.mskCuit, f.txtAno, f.txtRectificativa, f.cmdCargar})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Ingresar"));
    for (QWidget* c : std::initializer_list<QWidget*>{f.SSTab1, f.cmdAgregar, f.cmdCancelar, f.fraRubro3, f.fraRubro31,
                                                      f.fraRubro4, f.fraRubro5})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(f.SSTab1->tab(), 0);
    for (QWidget* c : std::initializer_list<QWidget*>{f.fraRubro6, f.fraGrdJur, f.fraRubro8, f.mskFecUltBalance})
        EXPECT_FALSE(propio(c)) << c->objectName().toStdString();
    // Each of the three Rubro 5 slots starts at "000 - Ninguna", with its detail boxes disabled
    // until a jurisdiction is chosen.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.cmbJurisdiccion[i]->isEnabled());
        EXPECT_EQ(f.cmbJurisdiccion[i]->text(), QStringLiteral("000 - Ninguna"));
        for (QWidget* c : std::initializer_list<QWidget*>{f.txtLey[i], f.txtPorc[i], f.mskFechaIni[i], f.mskFechaExp[i]})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    }
    // Option 0 is checked on opening yet cmdObs is enabled; clicking option 1 keeps it enabled and
    // clicking option 0 disables it.
    EXPECT_TRUE(f.optCierre[0]->isChecked());
    EXPECT_TRUE(f.cmdObs->isEnabled());
    f.optCierre[1]->click();
    EXPECT_TRUE(f.cmdObs->isEnabled());
    f.optCierre[0]->click();
    EXPECT_FALSE(f.cmdObs->isEnabled());

    // Tab 1 enables Rubros 6 and 8 and disables Rubro 3; focus goes to the balance date once
    // events run.
    f.SSTab1->setTab(1);
    for (QWidget* c : std::initializer_list<QWidget*>{f.fraRubro6, f.fraGrdJur, f.fraRubro8, f.mskFecUltBalance})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(f.fraRubro3->isEnabled());
    QApplication::processEvents();
    EXPECT_EQ(f.focusWidget(), f.mskFecUltBalance);
    EXPECT_TRUE(f.txtGastos->isEnabled());
    EXPECT_TRUE(f.txtIngresos->isEnabled());
}

TEST_F(CabeceraTest, ExpensesOfAJurisdictionEndedInTheYearAreClosed)
{
    t1();
    // 901 ends on the last day of the year, which disables its expenses and income boxes.
    base().execute(QStringLiteral("update CNV_ContJur set coj_dt_fecbaja = '2001-12-31' where coj_i_jurisdiccionid = 901"));
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.SSTab1->setTab(1);
    EXPECT_FALSE(f.txtGastos->isEnabled());
    EXPECT_FALSE(f.txtIngresos->isEnabled());
}

TEST_F(CabeceraTest, Rubros31And4)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    teclear(f.txtNAI, QStringLiteral("1000"));
    teclear(f.txtMontoDesgrab, QStringLiteral("250,5"));
    teclear(f.txtAlicuota, QStringLiteral("0"));
    // The total is NAI + desgrab + alicuota: 1000 + 250,5 + 0 = 1.250,50.
    EXPECT_EQ(f.txtTotalR3->rawText(), QStringLiteral("1.250,50"));
    EXPECT_EQ(f.txtMontoDesgrab->rawText(), QStringLiteral("250,50"));  // left
    f.txtMontoIva->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.txtAlicuota->rawText(), QStringLiteral("0,00"));
    // Focus drops the thousands marks, except in txtAlicuota.
    f.txtNAI->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.txtNAI->rawText(), QStringLiteral("1000,00"));
    EXPECT_EQ(f.txtNAI->selectedText(), QStringLiteral("1000,00"));
    f.txtAlicuota->setText(QStringLiteral("1.000,00"));
    f.txtAlicuota->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.txtAlicuota->rawText(), QStringLiteral("1.000,00"));
    // Keys: 12 integer digits, 2 decimals, no sign.
    s.clear();
    // Twelve digits are kept; the thirteenth digit and the minus sign are each refused with a
    // beep, giving 2 beeps.
    teclear(f.txtMontoIva, QStringLiteral("1234567890123-"));
    EXPECT_EQ(f.txtMontoIva->rawText(), QStringLiteral("123456789012"));
    EXPECT_EQ(s.beeps(), 2);
    teclear(f.txtMontoDeduc, QStringLiteral("1,234"));
    EXPECT_EQ(f.txtMontoDeduc->rawText(), QStringLiteral("1,23"));
}

TEST_F(CabeceraTest, Rubro5LinesFollowTheirJurisdiction)
{
    // 902 starts in 2001 while 905 ended in 2000 and 913 starts in 2002, so only 902 joins
    // "Ninguna" in the 2001 lists.
    contribuyente(kCuit, QStringLiteral("Perez, Juan"), 9011234563LL, 902);
    jurisdiccion(kCuit, 902, QStringLiteral("2001-03-01"));
    jurisdiccion(kCuit, 905, QStringLiteral("1999-01-01"), QStringLiteral("2000-12-31"));
    jurisdiccion(kCuit, 913, QStringLiteral("2002-01-01"));
    actividad(kCuit, 1, 11111, 2, 0, QStringLiteral("2000-01-01"));
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    ASSERT_TRUE(f.SSTab1->isEnabled());
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(f.cmbJurisdiccion[i]->listCount(), 2);
        EXPECT_EQ(f.cmbJurisdiccion[i]->list(1), QStringLiteral("902 - Buenos Aires"));
        EXPECT_EQ(f.cmbJurisdiccion[i]->itemData(1), 902);
        EXPECT_EQ(f.cmbJurisdiccion[i]->listIndex(), 0);
    }
    f.cmbJurisdiccion[0]->setListIndex(1);
    for (QWidget* c : std::initializer_list<QWidget*>{f.txtLey[0], f.txtPorc[0], f.mskFechaIni[0], f.mskFechaExp[0]})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(f.txtLey[1]->isEnabled());
    f.txtLey[0]->setText(QStringLiteral("Ley 123/99"));
    f.mskFechaIni[0]->setText(QStringLiteral("01012001"));
    f.mskFechaExp[0]->setText(QStringLiteral("31122002"));
    // On leaving the box, 150 becomes 100,00, while 99,5 is left as typed.
    for (const auto& [tecleado, queda] : {std::pair{"150", "100,00"}, {"99,5", "99,5"}}) {
        f.txtPorc[0]->setFocus();
        QApplication::processEvents();
        f.txtPorc[0]->setText(QString::fromLatin1(tecleado));
        f.txtLey[0]->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.txtPorc[0]->rawText(), QString::fromLatin1(queda));
    }
    // Typed keys allow three integer digits and two decimals: "1234,567" keeps "123,56".
    teclear(f.txtPorc[0], QStringLiteral("1234,567"));
    EXPECT_EQ(f.txtPorc[0]->rawText(), QStringLiteral("123,56"));
    // The document reads a date box from its shown text: the digits are the box's own.
    for (const char* digitos : {"", "0", "0101", "010120", "01012001"}) {
        f.mskFechaExp[1]->setText(QString::fromLatin1(digitos));
        EXPECT_EQ(annual::Digitos_Fecha(f.mskFechaExp[1]->formattedText()), f.mskFechaExp[1]->rawText()) << digitos;
        EXPECT_EQ(f.mskFechaExp[1]->rawText(), QString::fromLatin1(digitos));
    }
    f.mskFechaExp[1]->clear();
    // Going back to "Ninguna" clears the slot's four boxes and disables them.
    f.cmbJurisdiccion[0]->setListIndex(0);
    for (ui::MaskedEdit* c : {f.txtLey[0], f.txtPorc[0], f.mskFechaIni[0], f.mskFechaExp[0]}) {
        EXPECT_EQ(c->rawText(), QString()) << c->objectName().toStdString();
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    }
}

TEST_F(CabeceraTest, CancelReturnsToAnEmptyWindowAndWritesNothing)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.txtNAI->setText(QStringLiteral("5"));
    // Answering No keeps the declaration open with its typed amount; the default button is the
    // second one.
    s.answer(ui::No);
    f.cmdCancelar->click();
    EXPECT_EQ(s.texts(), QStringList({"¿Desea Cancelar esta Declaración Jurada?"}));
    EXPECT_EQ(s.messages().front().defaultButton, 2);
    EXPECT_TRUE(f.SSTab1->isEnabled());
    EXPECT_EQ(f.txtNAI->rawText(), QStringLiteral("5"));
    s.answer(ui::Yes);
    f.cmdCancelar->click();
    // Yes returns to header mode and keeps the taxpayer, but empties the year and number and
    // resets the amounts.
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_EQ(f.cmbCont->listIndex(), indice(kCuit));
    EXPECT_EQ(f.mskCuit->rawText(), kCuit);
    EXPECT_EQ(f.txtAno->rawText(), QString());
    EXPECT_EQ(f.txtRectificativa->rawText(), QString());
    EXPECT_EQ(f.txtNAI->rawText(), QStringLiteral("0,00"));
    EXPECT_EQ(f.grdJurisdicciones->rows(), 2);
    EXPECT_EQ(f.focusWidget(), f.cmbCont);
    // Cancelling writes no rows to any of the three declaration tables.
    for (const char* t : {"CNV_DecAnual", "CNV_DecAnualAct", "CNV_DecAnualJur"})
        EXPECT_EQ(base().query(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).value(0).toInt(), 0);
}

}  // namespace
}  // namespace anualtest

namespace anualtest {
namespace {

// Drives the window into a declaration and grabs both tabs; with VZ_SCREENSHOT_DIR set the
// pictures are written there.
TEST_F(CabeceraTest, Screenshot)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    const QString carpeta = qEnvironmentVariable("VZ_SCREENSHOT_DIR");
    // Each tab is selected and events are run before the grab so it is painted; the image is saved
    // only when VZ_SCREENSHOT_DIR is set.
    for (int t = 0; t < 2; ++t) {
        f.SSTab1->setTab(t);
        QApplication::processEvents();
        const QImage img = f.grab().toImage();
        ASSERT_FALSE(img.isNull());
        if (!carpeta.isEmpty()) img.save(carpeta + QStringLiteral("/frmDJAnu%1.png").arg(t));
    }
}

}  // namespace
}  // namespace anualtest
