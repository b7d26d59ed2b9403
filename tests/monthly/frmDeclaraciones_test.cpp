// The monthly editor's window: opening, the header boxes, the jurisdictions of the period, the
// CM03 and CM04 layouts, Cargar, the tabs, Cancelar, Cerrar and the help rules.

#include "monthly_fixture.h"

#include "core/entrypoints.h"
#include "core/menu.h"
#include "monthly/entrypoints.h"
#include "platform/ui/Focus.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

// Drives the monthly declaration window from its menu entry through header entry, loading the
// body, and back, checking which controls are usable at each stage. Each test seeds taxpayers,
// activities and jurisdictions, opens the window (abrir or the main menu), acts through controls
// found by object name or through internals(), and reads the resulting state. A DialogScript
// records every beep and message box raised while it exists and supplies the scripted answers, so
// each test creates one before the action whose boxes it checks. The help file, help context and
// menu enablement are global, so tests that leave the window open or the menus locked end with
// Habilitar_Menues(true).
class frmDeclaracionesTest : public MonthlyTest {
protected:
    // Every usable control of the window among these.
    static bool usable(QWidget* c) { return ui::usable(c); }
    // A control's own enabled flag, whatever its containers say.
    static bool propio(QWidget* c) { return !c->testAttribute(Qt::WA_ForceDisabled); }

    // Fills core::entryPoints() with the monthly entries before clicking the menu item, then scans
    // the MDI children for the first one holding a frmDeclaraciones. Returns nullptr when the
    // click opened no such window, as when there are no active taxpayers.
    frmDeclaraciones* desdeMenu(frmMain* m)
    {
        monthly::fillEntryPoints(core::entryPoints());
        internals(*m).mnuFormCM_Click();
        for (QMdiSubWindow* s : internals(*m).mdi->subWindowList())
            if (auto* f = qobject_cast<frmDeclaraciones*>(s->widget())) return f;
        return nullptr;
    }
};

// With no taxpayer rows, the menu click only beeps and shows one information message. No window
// opens, the first status panel stays empty, and no menu of the lock set is disabled.
TEST_F(frmDeclaracionesTest, MenuWithoutTaxpayersShowsTheMessageAndNoWindow)
{
    // Created before Cargar so that the boxes raised during the menu click are recorded.
    DialogScript s;
    frmMain* m = frmMain::Cargar();
    EXPECT_EQ(desdeMenu(m), nullptr);
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:No se encontraron contribuyentes Activos"}));
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(internals(*m).PanelText(0), "");
    // Opening the window disables these menus (see the next test), so here each one must still be
    // enabled.
    for (const QString& n : core::menuLockSet()) EXPECT_TRUE(internals(*m).Item(n)->isEnabled()) << n.toStdString();
}

// One taxpayer is enough for the window to open without messages at the MDI origin. It locks the
// menus, selects the first taxpayer and shows its CUIT and inscription number, and leaves the
// period blank and the jurisdiction list empty.
TEST_F(frmDeclaracionesTest, MenuOpensTheWindowInHeaderEntry)
{
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    DialogScript s;
    frmMain* m = frmMain::Cargar();
    frmDeclaraciones* f = desdeMenu(m);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(f->parentWidget())->pos(), QPoint(0, 0));
    for (const QString& n : core::menuLockSet()) EXPECT_FALSE(internals(*m).Item(n)->isEnabled()) << n.toStdString();
    EXPECT_EQ(control<ui::ComboBox>(*f, "cmbCont")->listIndex(), 0);
    EXPECT_EQ(control<ui::MaskedEdit>(*f, "mskCuit")->rawText(), kCuit);
    // The stored number 9011234563 is shown split into groups of 3, 6 and 1 digits: 901-123456-3.
    EXPECT_EQ(control<QLabel>(*f, "lblNumInsc")->text(), "901-123456-3");
    EXPECT_EQ(control<ui::ComboBox>(*f, "cmbJur")->listCount(), 0);
    // The raw text of a blank period mask keeps the separator: two blanks, the slash and four
    // blanks.
    EXPECT_EQ(control<ui::MaskedEdit>(*f, "mskAAnio")->rawText(), "  /    ");
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
    EXPECT_EQ(help::context(f), 4200);
    EXPECT_EQ(f->windowTitle(), " Declaración Jurada Mensual");
    // On header entry each header box and the Cargar and Cerrar buttons are usable.
    for (QWidget* c : std::initializer_list<QWidget*>{
             control<ui::ComboBox>(*f, "cmbCont"), control<ui::MaskedEdit>(*f, "mskCuit"),
             control<ui::MaskedEdit>(*f, "mskAAnio"), control<ui::MaskedEdit>(*f, "mskACod"),
             control<ui::ComboBox>(*f, "cmbJur"), control<ui::MaskedEdit>(*f, "mskFecVenc"),
             control<QPushButton>(*f, "cmdCargar"), control<QPushButton>(*f, "cmdCerrar")})
        EXPECT_TRUE(usable(c)) << c->objectName().toStdString();
    // Body controls and the Guardar, Consulta and Cancelar buttons stay unusable until Cargar.
    for (QWidget* c : std::initializer_list<QWidget*>{
             control<QPushButton>(*f, "cmdGuardar"), control<QPushButton>(*f, "cmdConsulta"),
             control<QPushButton>(*f, "cmdCancelar"), control<ui::MaskedEdit>(*f, "txtBase"),
             control<ui::MaskedEdit>(*f, "txtAlicuota"), control<ui::FlexGrid>(*f, "grdRubro1"),
             control<QCheckBox>(*f, "chkExento"), control<ui::MaskedEdit>(*f, "txtSaldoFavor"),
             control<ui::MaskedEdit>(*f, "txtTotIngPais"), control<ui::MaskedEdit>(*f, "txtCoefUni"),
             control<ui::MaskedEdit>(*f, "txt4Suma0"), control<ui::OptionGroup>(*f, "optCaracter")->button(0),
             control<ui::OptionGroup>(*f, "optCaracter")->button(1),
             control<ui::OptionGroup>(*f, "optMotivo")->button(0), control<ui::OptionGroup>(*f, "optCierre")->button(1),
             control<QCheckBox>(*f, "chkPaga")})
        EXPECT_FALSE(usable(c)) << c->objectName().toStdString();
    // The window stays open at the end of the test, so the menus it locked are enabled again here.
    Habilitar_Menues(true);
}

// An inscription number of 0 leaves the label blank. The taxpayer created with the extra argument
// 1 also gets a blank label, and it is the only one of the three that sets VarVeska.
TEST_F(frmDeclaracionesTest, InscriptionLabelBlankForNoneAndNotAssigned)
{
    contribuyente("20000000001", "A CERO", 0);
    contribuyente("20000000028", "B VEINTIDOS", 22, 1);
    contribuyente(kCuit, "C NUMERO", 9011234563LL);
    abrir();
    // Expected label for each list index, in the order the three taxpayers appear in the list.
    const QStringList esperado{"", "", "901-123456-3"};
    for (int i = 0; i < 3; ++i) {
        control<ui::ComboBox>(*w, "cmbCont")->setListIndex(i);
        EXPECT_EQ(control<QLabel>(*w, "lblNumInsc")->text(), esperado[i]) << i;
        EXPECT_EQ(internals(*w).VarVeska, i == 1);
    }
}

// Leaving the period box pads a one-digit month. Once jurisdictions are loaded, any later change
// to the period or a return to the taxpayer list undoes the header: the code is blanked and
// re-enabled, no jurisdiction is selected, and the remembered period is cleared.
TEST_F(frmDeclaracionesTest, PeriodBoxCompletesAOneDigitMonthAndEveryChangeUndoesTheHeader)
{
    contribuyenteBasico();
    abrir();
    control<ui::MaskedEdit>(*w, "mskAAnio")->setFocus();
    // Typing "3/2001" and then moving focus away gives "03/2001". A month that already has two
    // digits, as with "12/2001" below, is left unchanged.
    QTest::keyClicks(control<ui::MaskedEdit>(*w, "mskAAnio"), "3/2001");
    control<QPushButton>(*w, "cmdCerrar")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskAAnio")->rawText(), "03/2001");
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("12/2001");
    control<ui::MaskedEdit>(*w, "mskAAnio")->setFocus();
    control<QPushButton>(*w, "cmdCerrar")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskAAnio")->rawText(), "12/2001");

    DialogScript s;
    // With a valid period the first jurisdiction is selected, the code box is set to "00" and
    // locked, and the period is remembered in periodoRecordado.
    periodo("03/2001");
    ASSERT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listIndex(), 0);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "00");
    EXPECT_FALSE(control<ui::MaskedEdit>(*w, "mskACod")->isEnabled());
    EXPECT_EQ(internals(*w).periodoRecordado, "03/2001");
    // Any edit to the period clears what the previous period loaded, even before focus leaves the
    // box.
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("04/2001");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "  ");
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "mskACod")->isEnabled());
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listIndex(), -1);
    EXPECT_EQ(internals(*w).periodoRecordado, "");

    periodo("03/2001");
    ASSERT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "00");
    // Focus going back to the taxpayer list blanks the period as well.
    control<ui::ComboBox>(*w, "cmbCont")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskAAnio")->rawText(), "  /    ");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "  ");
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "mskACod")->isEnabled());
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listIndex(), -1);
    EXPECT_EQ(internals(*w).periodoRecordado, "");
    // None of these resets raises a beep or a message.
    EXPECT_TRUE(s.trace().isEmpty());
}

// A jurisdiction is listed when its span overlaps the month. For March 2001: 902 ends on 20 March
// and is kept, 903 ends on 28 February and is dropped, 904 starts on 5 March and is kept, and 905
// starts on 2 April and is dropped.
TEST_F(frmDeclaracionesTest, JurisdictionsOfThePeriodFillTheList)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    actividad(kCuit, 1, 2, QDate(2000, 1, 1));
    const QDate antes(2000, 6, 1);
    jurisdiccion(kCuit, 901, antes);
    jurisdiccion(kCuit, 902, antes, QDate(2001, 3, 20));
    jurisdiccion(kCuit, 903, antes, QDate(2001, 2, 28));
    jurisdiccion(kCuit, 904, QDate(2001, 3, 5));
    jurisdiccion(kCuit, 905, QDate(2001, 4, 2));
    abrir();
    DialogScript s;
    periodo("03/2001");
    EXPECT_EQ(entradas(control<ui::ComboBox>(*w, "cmbJur")),
              (QStringList{"901 - Ciudad de Buenos Aires (Capital Federal)", "902 - Buenos Aires", "904 - Córdoba"}));
    // Each list item carries the jurisdiction code as its data, here 904 at index 2.
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->itemData(2), 904);
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listIndex(), 0);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "00");
    // The Cargar button's caption for a new declaration.
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");

    // The focus entering the later header boxes lists the jurisdictions of a new period once.
    control<ui::MaskedEdit>(*w, "mskAAnio")->setFocus();
    // For January 2002, 902 and 903 have ended and 905 has started, which leaves 901, 904 and 905.
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("01/2002");
    control<ui::ComboBox>(*w, "cmbJur")->setFocus();
    EXPECT_EQ(entradas(control<ui::ComboBox>(*w, "cmbJur")),
              (QStringList{"901 - Ciudad de Buenos Aires (Capital Federal)", "904 - Córdoba", "905 - Corrientes"}));
    // 906 is added after the list for 01/2002 was built. Moving focus through the later boxes of
    // the same period does not rebuild the list, so it still holds 3 entries.
    jurisdiccion(kCuit, 906, antes);
    for (QWidget* c : std::initializer_list<QWidget*>{
             control<ui::MaskedEdit>(*w, "mskACod"), control<ui::MaskedEdit>(*w, "mskFecVenc"),
             control<QPushButton>(*w, "cmdCargar"), control<ui::ComboBox>(*w, "cmbJur")}) {
        c->setFocus();
        EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listCount(), 3) << c->objectName().toStdString();
    }
    control<ui::MaskedEdit>(*w, "mskAAnio")->setFocus();
    // A new period rebuilds the list when focus next enters a later box, and 906 then appears,
    // giving 4 entries.
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("02/2002");
    control<ui::MaskedEdit>(*w, "mskFecVenc")->setFocus();
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listCount(), 4);

    // An incomplete period lists nothing and says nothing.
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("03/20");
    internals(*w).Cargar_Jurisdicciones();
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listCount(), 0);
    EXPECT_TRUE(s.trace().isEmpty());
}

// The only jurisdiction starts in May 2001, so March 2001 yields a beep, an information message
// and an empty list.
TEST_F(frmDeclaracionesTest, NoJurisdictionInThePeriod)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    actividad(kCuit, 1, 2, QDate(2000, 1, 1));
    jurisdiccion(kCuit, 901, QDate(2001, 5, 1));
    abrir();
    {
        DialogScript s;
        periodo("03/2001");
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + kSinJurisdicciones}));
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
        EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listCount(), 0);
    }
}

// Dropping CNV_ContJur makes the jurisdiction query fail. The first box raised must be critical,
// the list stays empty and the window stays open. Only the first box is checked, so more than one
// is allowed.
TEST_F(frmDeclaracionesTest, JurisdictionQueryFailureShowsTheErrorBox)
{
    contribuyenteBasico();
    abrir();
    base().execute("drop table CNV_ContJur");
    DialogScript s;
    periodo("03/2001");
    ASSERT_GE(s.messages().size(), 1u);
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listCount(), 0);
    EXPECT_TRUE(w->isVisible());
}

// The header is filled and the declaration enabled through Habilitar_Declaracion, so the CUIT
// keystroke below has body state to undo.
TEST_F(frmDeclaracionesTest, CuitBoxKeepsTheTaxpayerListInStep)
{
    contribuyenteBasico();
    contribuyente(kOtro, "ACME", 9010000011LL);
    actividad(kOtro, 1, 2, QDate(2000, 1, 1));
    jurisdiccion(kOtro, 902, QDate(2000, 1, 1));
    abrir();
    DialogScript s;
    elegirContribuyente("PEREZ JUAN");
    periodo("03/2001");
    control<ui::MaskedEdit>(*w, "mskFecVenc")->setText("10042001");
    internals(*w).Habilitar_Declaracion();

    control<ui::MaskedEdit>(*w, "mskCuit")->setFocus();
    // A single keystroke in the CUIT box drops the taxpayer selection, blanks the code and the due
    // date, and disables Guardar and the base field.
    QTest::keyClick(control<ui::MaskedEdit>(*w, "mskCuit"), Qt::Key_1);
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbCont")->listIndex(), -1);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "  ");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskFecVenc")->rawText(), "");
    EXPECT_FALSE(control<QPushButton>(*w, "cmdGuardar")->isEnabled());
    EXPECT_FALSE(control<ui::MaskedEdit>(*w, "txtBase")->isEnabled());

    // A complete CUIT of another taxpayer selects that taxpayer once focus leaves the box. Its
    // number 9010000011 is shown as 901-000001-1.
    control<ui::MaskedEdit>(*w, "mskCuit")->setText(kOtro);
    control<QPushButton>(*w, "cmdCerrar")->setFocus();
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbCont")->text(), "ACME");
    EXPECT_EQ(control<QLabel>(*w, "lblNumInsc")->text(), "901-000001-1");

    // An empty CUIT, and one with no matching taxpayer, leave no taxpayer and no jurisdiction
    // selected. Neither case raises a message.
    for (const QString& cuit : {QString(), kSinRegistro}) {
        control<ui::MaskedEdit>(*w, "mskCuit")->setFocus();
        control<ui::MaskedEdit>(*w, "mskCuit")->setText(cuit);
        control<QPushButton>(*w, "cmdCerrar")->setFocus();
        EXPECT_EQ(control<ui::ComboBox>(*w, "cmbCont")->listIndex(), -1);
        EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listIndex(), -1);
    }
    EXPECT_TRUE(s.trace().isEmpty());
}

// Determinar_Tipo sets VarTipoDeclaracion from the activities of the period. An Article-8 activity
// that has been withdrawn (third argument 8, as in the next test) gives 4 when it was still active
// in the month and 3 when it ended earlier.
TEST_F(frmDeclaracionesTest, KindOfDeclarationFromTheActivities)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    abrir();
    struct Caso {
        QDate baja;
        int tipo;
    };
    actividad(kCuit, 1, 2, QDate(2000, 6, 10));
    // The Article-8 activity ends on 20 March 2001, inside the month, which gives 4. It ends on 28
    // February, before the month, which gives 3.
    for (const Caso& c : {Caso{QDate(2001, 3, 20), 4}, Caso{QDate(2001, 2, 28), 3}}) {
        // Clearing the table first means only this case's withdrawn activity is seen.
        base().execute("delete from CNV_ContActBajas");
        actividadBaja(kCuit, 2, 8, QDate(2000, 1, 1), c.baja);
        // Resetting to 0 makes the check see only the value written by this call.
        internals(*w).VarTipoDeclaracion = 0;
        control<ui::MaskedEdit>(*w, "mskAAnio")->setText("03/2001");
        internals(*w).Determinar_Tipo();
        EXPECT_EQ(internals(*w).VarTipoDeclaracion, c.tipo) << c.baja.toString().toStdString();
    }

    // Nothing started by the period: the message, the kind kept.
    DialogScript s;
    // 12/1999 precedes both activity start dates, so the call shows the information message and
    // leaves the kind at the 3 from the last case.
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("12/1999");
    internals(*w).Determinar_Tipo();
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + kSinActividades}));
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(internals(*w).VarTipoDeclaracion, 3);

    // A failure: the error box, the kind kept.
    s.clear();
    // Dropping the table makes the query fail. A critical box is shown and the kind is again left
    // at 3.
    base().execute("drop table CNV_ContActBajas");
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("03/2001");
    internals(*w).Determinar_Tipo();
    ASSERT_FALSE(s.messages().empty());
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
    EXPECT_EQ(internals(*w).VarTipoDeclaracion, 3);
}

// The Article-8 activity is the twelfth of twelve, with codes 11111 to 11122, and it still makes
// the declaration a CM04 (kind 4).
TEST_F(frmDeclaracionesTest, TwelveActivitiesTheTwelfthUnderArticle8GiveCM04)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    for (int t = 1; t <= 12; ++t) actividad(kCuit, t, t == 12 ? 8 : 2, QDate(2000, 1, 1), 11110 + t);
    abrir();
    periodo("03/2001");
    EXPECT_EQ(internals(*w).VarTipoDeclaracion, 4);
}

// The list index is set to 1 and the kind is written directly, so Preparar_Formulario is the only
// thing under test. CM04 shows cumulative base labels, the second sstCM tab, fraCm04 with fraTotal
// hidden, and SSFrame5 enabled. CM03 reverses each of these, and the two layouts use help contexts
// 4220 and 4210.
TEST_F(frmDeclaracionesTest, LayoutsOfCM04AndCM03)
{
    contribuyenteBasico();
    abrir();
    periodo("03/2001");
    control<ui::ComboBox>(*w, "cmbJur")->setListIndex(1);
    ASSERT_EQ(control<ui::ComboBox>(*w, "cmbJur")->text(), "904 - Córdoba");

    internals(*w).VarTipoDeclaracion = 4;
    internals(*w).Preparar_Formulario();
    // The title is the kind, a run of spaces, then "Jurisdicción: " and the selected list text.
    EXPECT_EQ(w->windowTitle(), " CM04              Jurisdicción: 904 - Córdoba");
    EXPECT_EQ(help::context(w.get()), 4220);
    EXPECT_EQ(control<QLabel>(*w, "Label9")->text(), "Base Imponible Acumulada");
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(0, 3), "Base Imponible Acumulada");
    EXPECT_EQ(control<ui::TabStrip>(*w, "SSTab1")->tab(), 0);
    EXPECT_EQ(control<ui::TabStrip>(*w, "SSTab1")->tabText(0),
              "   Rubro 1 - Base Imponible Acumulada e Impuesto del Mes a &Liquidar   ");
    EXPECT_FALSE(control<ui::TabStrip>(*w, "sstCM")->tabAvailable(0));
    EXPECT_TRUE(control<ui::TabStrip>(*w, "sstCM")->tabAvailable(1));
    EXPECT_EQ(control<ui::TabStrip>(*w, "sstCM")->tab(), 1);
    EXPECT_FALSE(control<QWidget>(*w, "fraCm04")->isHidden());
    EXPECT_TRUE(control<QGroupBox>(*w, "fraTotal")->isHidden());
    // The jurisdiction label shows only the code, preceded by two spaces.
    EXPECT_EQ(control<QLabel>(*w, "lblJurisdiccion")->text(), "  904");
    EXPECT_TRUE(control<QFrame>(*w, "SSFrame5")->isEnabled());
    EXPECT_FALSE(control<QFrame>(*w, "SSFrame7")->isEnabled());

    internals(*w).VarTipoDeclaracion = 3;
    internals(*w).Preparar_Formulario();
    EXPECT_EQ(w->windowTitle(), " CM03              Jurisdicción: 904 - Córdoba");
    EXPECT_EQ(help::context(w.get()), 4210);
    EXPECT_EQ(control<QLabel>(*w, "Label9")->text(), "Base Imponible");
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(0, 3), "Base Imponible");
    EXPECT_EQ(control<ui::TabStrip>(*w, "SSTab1")->tabText(0),
              "       Rubro 1 - Base Imponible e Impuesto del Mes a &Liquidar       ");
    EXPECT_EQ(control<ui::TabStrip>(*w, "sstCM")->tab(), 0);
    EXPECT_TRUE(control<ui::TabStrip>(*w, "sstCM")->tabAvailable(0));
    EXPECT_FALSE(control<ui::TabStrip>(*w, "sstCM")->tabAvailable(1));
    EXPECT_FALSE(control<QGroupBox>(*w, "fraTotal")->isHidden());
    EXPECT_TRUE(control<QWidget>(*w, "fraCm04")->isHidden());
    EXPECT_TRUE(control<QFrame>(*w, "SSFrame7")->isEnabled());
    EXPECT_FALSE(control<QFrame>(*w, "SSFrame5")->isEnabled());
}

// Before any load the grid has a title row and one empty row across six columns. The base column
// is right-aligned and the description column is left-aligned.
TEST_F(frmDeclaracionesTest, GridStartsWithItsTitlesAndOneEmptyRow)
{
    contribuyenteBasico();
    abrir();
    ui::FlexGrid* g = control<ui::FlexGrid>(*w, "grdRubro1");
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cols(), 6);
    const QStringList titulos{"Art.", "CUAVZ", "Descripción de Actividades", "Base Imponible", "Alícuota", "Impuesto"};
    const QList<int> anchos{569, 797, 4554, 2471, 797, 2106};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(g->textMatrix(0, c), titulos[c]);
        EXPECT_EQ(g->textMatrix(1, c), "");
        // the form's widths at least; the description takes the room the window grew by
        EXPECT_GE(g->colWidth(c), anchos[c] - 15) << c;
    }
    EXPECT_EQ(g->colAlignment(3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(g->colAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(g->toolTip(), "Seleccione una Actividad");
}

// Cargar locks every header control, switches the help file to RV42.HLP and opens the body. Code
// "00" selects the first character option and disables the second one and both motive options.
// txtCredAnt is turned off on its own flag, not only through its container.
TEST_F(frmDeclaracionesTest, CargarOpensTheBodyAndTheCharacterFollowsTheNumber)
{
    contribuyenteBasico();
    abrir();
    DialogScript s;
    periodo("03/2001");
    ASSERT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "00");
    cargar();
    for (QWidget* c : std::initializer_list<QWidget*>{
             control<ui::ComboBox>(*w, "cmbCont"), control<ui::MaskedEdit>(*w, "mskCuit"),
             control<ui::MaskedEdit>(*w, "mskAAnio"), control<ui::MaskedEdit>(*w, "mskACod"),
             control<ui::ComboBox>(*w, "cmbJur"), control<ui::MaskedEdit>(*w, "mskFecVenc"),
             control<QPushButton>(*w, "cmdCargar")})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(help::helpFile(), "RV42.HLP");
    for (QWidget* c : std::initializer_list<QWidget*>{
             control<QPushButton>(*w, "cmdGuardar"), control<QPushButton>(*w, "cmdConsulta"),
             control<QPushButton>(*w, "cmdCancelar"), control<ui::MaskedEdit>(*w, "txtBase"),
             control<ui::FlexGrid>(*w, "grdRubro1"), control<ui::OptionGroup>(*w, "optCaracter")->button(0),
             control<ui::OptionGroup>(*w, "optCierre")->button(1)})
        EXPECT_TRUE(usable(c)) << c->objectName().toStdString();
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optCaracter")->isSelected(0));
    EXPECT_FALSE(control<ui::OptionGroup>(*w, "optCaracter")->button(1)->isEnabled());
    EXPECT_FALSE(control<ui::OptionGroup>(*w, "optMotivo")->button(0)->isEnabled());
    EXPECT_FALSE(control<ui::OptionGroup>(*w, "optMotivo")->button(1)->isEnabled());
    EXPECT_FALSE(propio(control<ui::MaskedEdit>(*w, "txtCredAnt")));
    EXPECT_EQ(w->windowTitle(), " CM03              Jurisdicción: 901 - Ciudad de Buenos Aires (Capital Federal)");

    // Yes confirms the cancel so the header can be reloaded with code "01". That code selects the
    // second character option and the first motive, enables both motives, disables the first
    // character option, and turns txtCredAnt back on.
    s.answer(ui::Yes);
    control<QPushButton>(*w, "cmdCancelar")->click();
    periodo("03/2001");
    control<ui::MaskedEdit>(*w, "mskACod")->setText("01");
    cargar();
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optCaracter")->isSelected(1));
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optMotivo")->isSelected(0));
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optMotivo")->button(0)->isEnabled());
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optMotivo")->button(1)->isEnabled());
    EXPECT_FALSE(control<ui::OptionGroup>(*w, "optCaracter")->button(0)->isEnabled());
    EXPECT_TRUE(propio(control<ui::MaskedEdit>(*w, "txtCredAnt")));

    // A chosen motive survives the second character option being reselected or clicked again.
    // Selecting the first character option clears both motive buttons and disables them.
    control<ui::OptionGroup>(*w, "optMotivo")->button(1)->click();
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optMotivo")->isSelected(1));
    control<ui::OptionGroup>(*w, "optCaracter")->setSelected(1);
    control<ui::OptionGroup>(*w, "optCaracter")->button(1)->click();
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optMotivo")->isSelected(1));
    control<ui::OptionGroup>(*w, "optCaracter")->setSelected(0);
    EXPECT_EQ(control<ui::OptionGroup>(*w, "optMotivo")->selected(), -1);
    EXPECT_FALSE(control<ui::OptionGroup>(*w, "optMotivo")->button(0)->isChecked());
    EXPECT_FALSE(control<ui::OptionGroup>(*w, "optMotivo")->button(1)->isChecked());
    EXPECT_FALSE(control<ui::OptionGroup>(*w, "optMotivo")->button(0)->isEnabled());
    EXPECT_FALSE(control<ui::OptionGroup>(*w, "optMotivo")->button(1)->isEnabled());
}

// Switching tabs enables only the frames on the page being shown. Page 1 of SSTab1 enables its
// detail tabs and payment frame and disables the frames of page 0. In sstDetalles, tab 2 enables
// fraDetalleOD alone.
TEST_F(frmDeclaracionesTest, TabStepsEnableOnlyThePageOnShow)
{
    contribuyenteBasico();
    abrir();
    periodo("03/2001");
    cargar();
    control<ui::TabStrip>(*w, "SSTab1")->setTab(1);
    for (QWidget* c :
         std::initializer_list<QWidget*>{control<ui::TabStrip>(*w, "sstDetalles"), control<QFrame>(*w, "fraR2"),
                                         control<QFrame>(*w, "frmPaga"), control<QGroupBox>(*w, "fraDetallePNB")})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{
             control<QFrame>(*w, "fraR1"), control<QWidget>(*w, "fraCm04"), control<QGroupBox>(*w, "fraTotal"),
             control<QGroupBox>(*w, "fraDetalleOC"), control<QGroupBox>(*w, "fraDetalleOD")})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    control<ui::TabStrip>(*w, "sstDetalles")->setTab(2);
    EXPECT_FALSE(control<QGroupBox>(*w, "fraDetallePNB")->isEnabled());
    EXPECT_FALSE(control<QGroupBox>(*w, "fraDetalleOC")->isEnabled());
    EXPECT_TRUE(control<QGroupBox>(*w, "fraDetalleOD")->isEnabled());
    control<ui::TabStrip>(*w, "SSTab1")->setTab(0);
    for (QWidget* c : std::initializer_list<QWidget*>{control<QFrame>(*w, "fraR1"), control<QWidget>(*w, "fraCm04"),
                                                      control<QGroupBox>(*w, "fraTotal")})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{control<ui::TabStrip>(*w, "sstDetalles"),
                                                      control<QFrame>(*w, "fraR2"), control<QFrame>(*w, "frmPaga")})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();

    // Switching to the CM04 layout after the tab changes still enables SSFrame5 and disables
    // SSFrame7.
    internals(*w).VarTipoDeclaracion = 4;
    internals(*w).Preparar_Formulario();
    EXPECT_TRUE(control<QFrame>(*w, "SSFrame5")->isEnabled());
    EXPECT_FALSE(control<QFrame>(*w, "SSFrame7")->isEnabled());
}

// The due date is filled before Cargar so that the test can check Cancelar blanks it again.
TEST_F(frmDeclaracionesTest, CancelarAsksAndGoesBackToHeaderEntry)
{
    contribuyenteBasico();
    abrir();
    periodo("03/2001");
    control<ui::MaskedEdit>(*w, "mskFecVenc")->setText("10042001");
    cargar();
    control<ui::MaskedEdit>(*w, "txtRetenciones")->setText("12,00");
    const int jur = control<ui::ComboBox>(*w, "cmbJur")->listIndex();
    {
        // Answering No to the question leaves the window in body entry: the header is still locked
        // and the typed retention amount is kept.
        DialogScript s;
        s.answer(ui::No);
        control<QPushButton>(*w, "cmdCancelar")->click();
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages().at(0).text, "Desea Cancelar esta Declaración Jurada ?");
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Question);
        EXPECT_EQ(s.messages().at(0).buttons, ui::Buttons::YesNo);
        EXPECT_EQ(s.messages().at(0).defaultButton, 2);
        EXPECT_FALSE(control<ui::ComboBox>(*w, "cmbCont")->isEnabled());
        EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtRetenciones")->text(), "12,00");
    }
    // Answering Yes returns to header entry. The taxpayer, period and jurisdiction are kept, while
    // the code, due date, remembered period and every body value are cleared and the help settings
    // revert. Nothing is written to CNV_Declaraciones.
    DialogScript s;
    s.answer(ui::Yes);
    control<QPushButton>(*w, "cmdCancelar")->click();
    EXPECT_EQ(w->windowTitle(), "Declaración Jurada");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "  ");
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "mskACod")->isEnabled());
    // The formatted text of a blank date mask is two blanks, a slash, two blanks, a slash and four
    // blanks.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskFecVenc")->formattedText(), "  /  /    ");
    EXPECT_EQ(internals(*w).periodoRecordado, "");
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbCont")->listIndex(), 0);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskAAnio")->rawText(), "03/2001");
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listIndex(), jur);
    EXPECT_TRUE(control<QPushButton>(*w, "cmdCargar")->isEnabled());
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");
    EXPECT_FALSE(control<QPushButton>(*w, "cmdGuardar")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*w, "cmdConsulta")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*w, "cmdCancelar")->isEnabled());
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtRetenciones")->text(), "");
    // Amounts are reset to zero written with a comma as the decimal separator.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCredAnt")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), "0,00");
    EXPECT_EQ(control<ui::OptionGroup>(*w, "optCaracter")->selected(), -1);
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optCierre")->isSelected(0));
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->rows(), 2);
    EXPECT_EQ(help::context(w.get()), 4200);
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
    EXPECT_FALSE(control<ui::TabStrip>(*w, "sstCM")->tabAvailable(0));
    EXPECT_FALSE(control<ui::TabStrip>(*w, "sstCM")->tabAvailable(1));
    EXPECT_EQ(base().query("select count(*) as n from CNV_Declaraciones").integer("n"), 0);
}

// Cerrar asks "Desea Salir ?". No keeps the window open and leaves the menus as they were. Yes
// hides the window, resets the help file to RV42_ACT2014.HLP whatever it held, and enables every
// menu of the lock set.
TEST_F(frmDeclaracionesTest, CerrarAsksThenUnloadsAndUnlocksTheMenus)
{
    contribuyenteBasico();
    abrir();
    frmMain* m = frmMain::Cargar();
    // Locks the menus as an open window would, so the test can see Cerrar unlock them.
    Habilitar_Menues(false);
    {
        DialogScript s;
        s.answer(ui::No);
        control<QPushButton>(*w, "cmdCerrar")->click();
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages().at(0).text, "Desea Salir ?");
        EXPECT_EQ(s.messages().at(0).defaultButton, 2);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(internals(*m).Item("mnuFormCM")->isEnabled());
    }
    // Setting the body help file first shows that Yes resets it rather than leaving the value
    // unchanged.
    help::setHelpFile("RV42.HLP");
    DialogScript s;
    s.answer(ui::Yes);
    control<QPushButton>(*w, "cmdCerrar")->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
    for (const QString& n : core::menuLockSet()) EXPECT_TRUE(internals(*m).Item(n)->isEnabled()) << n.toStdString();
}

// The main window is shown and made active so that MDI activation changes reach the declaration
// window. A second child gives it something to switch to and from.
TEST_F(frmDeclaracionesTest, HelpFileFollowsTheActiveWindow)
{
    contribuyenteBasico();
    frmMain* m = frmMain::Cargar();
    m->show();
    QApplication::setActiveWindow(m);
    frmDeclaraciones* f = desdeMenu(m);
    ASSERT_NE(f, nullptr);
    auto* otra = internals(*m).mdi->addSubWindow(new QWidget);
    otra->show();
    QMdiSubWindow* propia = qobject_cast<QMdiSubWindow*>(f->parentWidget());

    DialogScript s;
    control<ui::MaskedEdit>(*f, "mskAAnio")->setText("03/2001");
    // Valida_Periodo is called directly here, then the due date is set, so that clicking Cargar
    // opens the body.
    internals(*f).Valida_Periodo();
    control<ui::MaskedEdit>(*f, "mskFecVenc")->setText("10042001");
    control<QPushButton>(*f, "cmdCargar")->click();
    ASSERT_EQ(help::helpFile(), "RV42.HLP");

    // After another child overwrote the help file, activating the declaration window again sets
    // RV42.HLP back.
    internals(*m).mdi->setActiveSubWindow(otra);
    help::setHelpFile("otro.hlp");
    internals(*m).mdi->setActiveSubWindow(propia);
    EXPECT_EQ(help::helpFile(), "RV42.HLP");
    // The help file is also RV42.HLP after activation moves from the declaration window to the
    // other child.
    help::setHelpFile("otro.hlp");
    internals(*m).mdi->setActiveSubWindow(otra);
    EXPECT_EQ(help::helpFile(), "RV42.HLP");
    internals(*m).mdi->setActiveSubWindow(propia);
    // The main window activated again (a message box closed): the child's rule holds.
    QEvent activa(QEvent::WindowActivate);
    QApplication::sendEvent(m, &activa);
    EXPECT_EQ(help::helpFile(), "RV42.HLP");

    // After Cancelar with Yes, the same activations give RV42_ACT2014.HLP instead.
    s.answer(ui::Yes);
    control<QPushButton>(*f, "cmdCancelar")->click();
    internals(*m).mdi->setActiveSubWindow(otra);
    internals(*m).mdi->setActiveSubWindow(propia);
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
    QApplication::sendEvent(m, &activa);
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
    // The window is left open, so the menus it locked are enabled again.
    Habilitar_Menues(true);
}

}  // namespace
}  // namespace monthlytest
