// The print selection window, opened from the main window's print items as a person would, with
// the print road replaced by a recorder.

#include "core/mainwindow_support.h"
#include "printing/entrypoints.h"
#include "printing/frmImpForm.h"
#include "printing/mancha.h"
#include "printing/model/selection.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "support/controls.h"
#include "support/fixture.h"
#include "support/printing_internals.h"
#include "support/staging_rows.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using testsupport::control;
using testsupport::DialogScript;
using testsupport::enfocar;
using testsupport::internals;

namespace {

// Drives the print selection window, frmImpForm, the way a person would. Each test stages
// taxpayers and forms, opens the window through the main window's menu handlers, works its combos,
// lists and buttons, and checks the lists, messages and recorded print calls. SetUp replaces
// printing::printRoad with a lambda that stores every call as a Llamada and fails the numbers in
// fallaEn. While marcar is true, the lambda also marks a successful real print as printed in
// CNV_PadronRptCM0304; TearDown restores the road. DialogScript scripts the answers to questions
// and records each message and beep. The modes are 12 for CM01 and CM02, 34 for the
// CNV_PadronRptCM0304 forms and 5 for CM05.
struct Llamada {
    // True for a print, false for a preview.
    bool imprimir;
    // Report file, form type and form number as the window passed them to the print road.
    QString reporte, tipo, numForm;
    // True when the form came from the printed side.
    bool impreso;
    // Copies asked for this form, which depend on its taxpayer.
    int copias;
    // True when the form has observation text, as with Prp_vc_Obs7.
    bool anexo;
};

// Shown after a beep when a load or reload finds no forms.
const QString kNoForms = QStringLiteral("No se encontraron Formularios");
// Shown once at the end of a print run in which every form succeeded.
const QString kFinalizo = QStringLiteral("Finalizó la impresión de el/los Formulario/s !");

class PrintSelectionTest : public coretest::MainWindowTest {
protected:
    void SetUp() override
    {
        // Base setup runs first, so the main window and database exist before the entry points and
        // print road are replaced.
        MainWindowTest::SetUp();
        // Filling the entry points lets the main window's menu handlers create frmImpForm.
        printing::fillEntryPoints(core::entryPoints());
        printing::printRoad() = [this](bool imprimir, const QString& reporte, const QString& tipo,
                                       const QString& numForm, bool impreso, int copias, bool anexo) {
            llamadas.push_back({imprimir, reporte, tipo, numForm, impreso, copias, anexo});
            // A number listed in fallaEn makes the call report failure; the call is still
            // recorded.
            const bool ok = fallaEn.count(numForm) == 0;
            // A real print marks the form printed.
            if (ok && imprimir && marcar)
                Base().execute(QStringLiteral("UPDATE CNV_PadronRptCM0304 SET Prd_i_Impreso = 1 WHERE Prd_i_NumRep = ?"),
                               {numForm.toLongLong()});
            return ok;
        };
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it is removed before the fixture is torn down.
        printing::resetPrintRoad();
        MainWindowTest::TearDown();
    }

    // Adds a taxpayer row. In these tests veska 1 gives two copies per form and 0 gives three.
    void contribuyente(qint64 cuit, const QString& nombre, qint64 insc = staging::kInscripcion, int veska = 0)
    {
        Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                      "con_i_veska) VALUES (?, ?, ?, ?)"),
                       {cuit, insc, nombre, veska});
    }
    qint64 cm03(qint64 cuit, int veska = 0, const QVariantMap& extra = {})
    {
        QVariantMap h{{"Prd_i_Cuit", cuit}, {"Prd_i_Veska", veska}};
        // Entries in extra are inserted after the defaults, so they can override the CUIT and
        // veska.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) h.insert(it.key(), it.value());
        return staging::stageCM0304(Base(), false, h);
    }
    qint64 count(const QString& table, const QString& column, qint64 n)
    {
        // The table and column are written into the SQL text; only the number is bound.
        db::Recordset r = Base().query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 = ?").arg(table, column), {n});
        return r.integer(QStringLiteral("n"));
    }

    // Opens the window of a family through its menu item; null when it did not open.
    frmImpForm* abrir(int tipoForm)
    {
        frmMain* m = mainWindow();
        // Mode 12 opens through the register item, 34 through the monthly item, and any other
        // value through the annual item.
        if (tipoForm == 12) internals(*m).mnuImpCont_Click();
        else if (tipoForm == 34) internals(*m).mnuImpDecJur_Click();
        else internals(*m).mnuImpAnu_Click();
        // A window that gave up opening is deleted later; flushing deferred deletes keeps it out
        // of the search below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QMdiSubWindow* s : internals(*m).mdi->subWindowList())
            if (auto* f = qobject_cast<frmImpForm*>(s->widget()); f && f->tipoForm() == tipoForm) return f;
        return nullptr;
    }
    // Mode 34: a period and a jurisdiction of one side ("Todos" both by default).
    void elegirLado(frmImpForm* w, bool impresos, int periodo = 0, int jur = 0)
    {
        control<ui::ComboBox>(*w, impresos ? "cmbAnticipoI" : "cmbAnticipoNI")->setListIndex(periodo);
        control<ui::ComboBox>(*w, impresos ? "cmbJurI" : "cmbJurNI")->setListIndex(jur);
    }
    // A CUIT typed into the CUIT box, which is then left for the taxpayer list.
    static void escribirCuit(frmImpForm* w, const QString& cuit)
    {
        // Leaving the CUIT box for the taxpayer combo is what makes the window look the CUIT up.
        enfocar(control<ui::MaskedEdit>(*w, "mskCuit"));
        control<ui::MaskedEdit>(*w, "mskCuit")->setText(cuit);
        enfocar(control<ui::ComboBox>(*w, "cmbContribuyentes"));
    }
    static QStringList entradas(const ui::ListBox* l)
    {
        QStringList s;
        for (int i = 0; i < l->listCount(); ++i) s << l->list(i);
        return s;
    }
    static QStringList entradas(const ui::ComboBox* c)
    {
        QStringList s;
        for (int i = 0; i < c->listCount(); ++i) s << c->list(i);
        return s;
    }
    static QStringList numeros(const QList<printing::FormaListada>& col)
    {
        QStringList s;
        // Gives the form numbers in the order the window holds them, which is the order they are
        // listed.
        for (const auto& f : col) s << f.datos.NumForm;
        return s;
    }

    // Every print road call, in call order.
    std::vector<Llamada> llamadas;
    std::set<QString> fallaEn;  // report numbers whose print fails
    // When false, successful prints leave the forms unprinted, so they stay on the not-printed
    // side.
    bool marcar = true;
};

constexpr qint64 kCuitA = 20123456786;
constexpr qint64 kCuitB = 30712345671;

}  // namespace

TEST_F(PrintSelectionTest, NoTaxpayerKeepsTheWindowUnseenAndTheItemsEnabled)
{
    // In each mode, opening with no taxpayer only beeps and shows an information box.
    for (int modo : {12, 34, 5}) {
        DialogScript s;
        EXPECT_EQ(abrir(modo), nullptr);
        EXPECT_EQ(s.trace(), QStringList({QStringLiteral("beep"),
                                          QStringLiteral("msg:No se encontraron Contribuyentes Activos")}));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
        // The open failed before any menu item was locked, so all of them stay enabled.
        for (const char* item : {"mnuImpCont", "mnuImpDecJur", "mnuImpAnu", "mnuBakUp", "mnuRestore",
                                 "mnuCompactarBase", "mnuRepararBase"})
            EXPECT_TRUE(enabled(QLatin1String(item))) << item;
        EXPECT_TRUE(internals(*mainWindow()).mdi->subWindowList().isEmpty());
    }
}

TEST_F(PrintSelectionTest, RegisterAndAnnualEntriesNewestFirst)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    // Form 7 is printed; forms 8 and 9 are not, and 9 has the latest date.
    staging::stageCM0102(Base(), {{"Prp_i_NumRep", 7}, {"Prp_i_Cuit", kCuitA},
                                  {"Prp_vc_Fecha", QStringLiteral("15/04/2001 10:20:30 a.m.")}, {"Prp_i_Tipo", 11},
                                  {"Prp_i_Impreso", 1}, {"Prp_vc_Motivo", QStringLiteral("A - Inscripción")}});
    staging::stageCM0102(Base(), {{"Prp_i_NumRep", 8}, {"Prp_i_Cuit", kCuitA}, {"Prp_i_Tipo", 22},
                                  {"Prp_vc_Fecha", QStringLiteral("16/04/2001 08:00:00 a.m.")},
                                  {"Prp_vc_Motivo", QStringLiteral("D - Modificación")}});
    staging::stageCM0102(Base(), {{"Prp_i_NumRep", 9}, {"Prp_i_Cuit", kCuitA}, {"Prp_i_Tipo", 21},
                                  {"Prp_vc_Fecha", QStringLiteral("17/04/2001 09:00:00 a.m.")},
                                  {"Prp_vc_Motivo", QStringLiteral("D - Modificación")}});
    // A header whose persons row is missing is never listed.
    staging::stageCM0102(Base(), {{"Prp_i_NumRep", 10}, {"Prp_i_Cuit", kCuitA}});
    // Form 10 loses its CNV_PadronRpt3 row.
    Base().execute(QStringLiteral("DELETE FROM CNV_PadronRpt3 WHERE Prp_i_NumRep = 10"));
    staging::stageCM05(Base(), {{"Prd_i_Cuit", kCuitA}, {"Prd_vc_Fecha", QStringLiteral("15/04/2002 09:00:00")},
                                {QStringLiteral("Prd_vc_AñoRec"), QStringLiteral("2001/01")}});

    DialogScript s;
    frmImpForm* w = abrir(12);
    ASSERT_TRUE(w);
    // The forms loaded by the first choice are emptied again; entering a combo loads them.
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbFechaNI")->listCount(), 0);
    EXPECT_EQ(control<QLabel>(*w, "lblNI")->text(), QStringLiteral("Fecha/Hora/Tipo/Motivo"));
    // The inscription number is shown split as 901-123456-3.
    EXPECT_EQ(control<QLabel>(*w, "lblNumInsc")->text(), QStringLiteral("901-123456-3"));
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskCuit")->rawText(), QString::number(kCuitA));
    // Entering the printed combo loads its single entry and selects it.
    enfocar(control<ui::ComboBox>(*w, "cmbFechaI"));
    EXPECT_EQ(entradas(control<ui::ComboBox>(*w, "cmbFechaI")),
              QStringList{QStringLiteral("15/04/2001 10:20:30 a.m.     CM01    A - Inscripción")});
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbFechaI")->listIndex(), 0);
    EXPECT_EQ(numeros(internals(*w).formsNI()), QStringList({"9", "8"}));
    // The not-printed forms come newest first, 9 before 8, and type 21 is listed as CM02.
    EXPECT_EQ(entradas(control<ui::ComboBox>(*w, "cmbFechaNI"))[0], QStringLiteral("17/04/2001 09:00:00 a.m.     CM02    D - Modificación"));
    EXPECT_TRUE(control<QPushButton>(*w, "cmdImprimir")->isEnabled());
    // The lists, period combos and all/none buttons belong to mode 34, so they stay hidden or
    // disabled here.
    EXPECT_FALSE(control<ui::ListBox>(*w, "lstFechaNI")->isVisibleTo(w));
    EXPECT_FALSE(control<ui::ComboBox>(*w, "cmbAnticipoNI")->isVisibleTo(w));
    EXPECT_FALSE(control<QPushButton>(*w, "cmdTodosNI")->isEnabled());

    frmImpForm* a = abrir(5);
    ASSERT_TRUE(a);
    enfocar(control<ui::ComboBox>(*a, "cmbFechaNI"));
    // The annual entry puts the year and the rectification from "2001/01" into separate columns.
    EXPECT_EQ(entradas(control<ui::ComboBox>(*a, "cmbFechaNI")), QStringList{QStringLiteral("15/04/2002 09:00:00     CM05    2001     01    ")});
    EXPECT_EQ(control<QLabel>(*a, "lblNI")->text(), QStringLiteral("Fecha/Hora/Tipo/Año/Rectificativa"));
    EXPECT_TRUE(s.texts().isEmpty());
}

TEST_F(PrintSelectionTest, MonthlyTodosListsEveryTaxpayersForms)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    contribuyente(kCuitB, QStringLiteral("BETA SRL"));
    // Form a has jurisdiction 901 and period 05/2001-00, and form b has 913 and 06/2001-01. A
    // printed form of BETA gives the printed side its period.
    const qint64 a = cm03(kCuitA, 0, {{"Prd_vc_Fecha", QStringLiteral("15/04/2001 10:20:30")},
                                      {"Prd_vc_AntAnioRec", QStringLiteral("05/2001-00")}});
    const qint64 b = cm03(kCuitB, 0, {{"Prd_vc_AntAnioRec", QStringLiteral("06/2001-01")},
                                      {"Prd_vc_Juris", QStringLiteral("913 - Mendoza")}});
    cm03(kCuitB, 0, {{"Prd_i_Impreso", 1}});

    DialogScript s;
    frmImpForm* w = abrir(34);
    ASSERT_TRUE(w);
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbContribuyentes")->list(0), QStringLiteral("Todos"));
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbContribuyentes")->listIndex(), 0);
    EXPECT_TRUE(control<QLabel>(*w, "lblNumInsc")->text().isEmpty());
    // The list stays disabled and empty until a side is chosen.
    EXPECT_FALSE(control<ui::ListBox>(*w, "lstFechaNI")->isEnabled());
    EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaNI")->listCount(), 0);
    EXPECT_EQ(control<QLabel>(*w, "lblI")->y(), 930 / 15);
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbAnticipoNI")->listCount(), 3);  // "Todos" and two periods
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbAnticipoI")->listCount(), 2);

    elegirLado(w, false);
    // The not-printed jurisdictions come from a (901) and b (913); the printed side has not been
    // chosen yet.
    EXPECT_EQ(entradas(control<ui::ComboBox>(*w, "cmbJurNI")), QStringList({"Todos", "901 - Ciudad de Buenos Aires (Capital Federal)", "913 - Mendoza"}));
    EXPECT_EQ(entradas(control<ui::ComboBox>(*w, "cmbJurI")), QStringList{"Todos"});
    EXPECT_TRUE(control<ui::ListBox>(*w, "lstFechaNI")->isEnabled());
    // b, staged after a, is listed first.
    EXPECT_EQ(numeros(internals(*w).formsNI()), QStringList({QString::number(b), QString::number(a)}));
    // An entry is made of the CUIT, date, type, jurisdiction code and period.
    EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaNI")->list(1), QStringLiteral("20123456786   15/04/2001 10:20:30   CM03      901   05/2001-00"));
    EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaI")->listCount(), 0);

    // A period narrows the jurisdictions and the forms.
    control<ui::ComboBox>(*w, "cmbAnticipoNI")->setListIndex(entradas(control<ui::ComboBox>(*w, "cmbAnticipoNI")).indexOf("06/2001-01"));
    EXPECT_EQ(entradas(control<ui::ComboBox>(*w, "cmbJurNI")), QStringList({"Todos", "913 - Mendoza"}));
    control<ui::ComboBox>(*w, "cmbJurNI")->setListIndex(1);
    EXPECT_EQ(numeros(internals(*w).formsNI()), QStringList{QString::number(b)});

    // The printed side empties the other list.
    enfocar(control<ui::ComboBox>(*w, "cmbJurI"));
    // Entering a printed-side control clears the not-printed list before the printed side is
    // filled.
    elegirLado(w, true);
    EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaNI")->listCount(), 0);
    EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaI")->listCount(), 1);

    // One taxpayer: only its forms; an unknown CUIT clears the choice and disables both sides.
    control<ui::ComboBox>(*w, "cmbContribuyentes")->setListIndex(1);
    // Choosing ALFA at index 1 copies its CUIT into the CUIT box.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskCuit")->rawText(), QString::number(kCuitA));
    elegirLado(w, false);
    EXPECT_EQ(numeros(internals(*w).formsNI()), QStringList{QString::number(a)});
    escribirCuit(w, QStringLiteral("30712345671"));
    // Typing BETA's CUIT selects it at index 2.
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbContribuyentes")->listIndex(), 2);
    escribirCuit(w, QStringLiteral("20000000001"));
    // A CUIT with no taxpayer leaves no choice in the combo.
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbContribuyentes")->listIndex(), -1);
    EXPECT_FALSE(control<QGroupBox>(*w, "fraNI")->isEnabled());
    EXPECT_FALSE(control<QGroupBox>(*w, "fraI")->isEnabled());
    EXPECT_TRUE(s.texts().isEmpty());
}

TEST_F(PrintSelectionTest, AnnexFlagAndInscriptionText)
{
    // Each case gives observation columns to stage and the annex flag they must yield. Any
    // non-blank column sets the flag; blank, space-only or absent columns do not.
    struct Caso {
        QVariantMap obs;
        bool anexo;
    } casos[] = {
        {{{"Prp_vc_Obs7", QStringLiteral("  texto ")}}, true},
        {{{"Prp_vc_Obs", QStringLiteral("x")}}, true},
        {{{"Prp_vc_Obs", "   "}, {"Prp_vc_Obs2", " "}, {"Prp_vc_Obs3", ""}, {"Prp_vc_Obs4", "  "},
          {"Prp_vc_Obs5", " "}, {"Prp_vc_Obs6", " "}, {"Prp_vc_Obs7", "   "}}, false},
        {{}, false},
    };
    for (const auto& c : casos) {
        // The register tables are emptied for each case, so exactly one form is listed.
        Base().execute(QStringLiteral("DELETE FROM CNV_PadronRpt"));
        Base().execute(QStringLiteral("DELETE FROM CNV_PadronRpt3"));
        staging::stageCM0102(Base(), {}, {}, c.obs);
        const auto formas = printing::formsOfTaxpayer(Base(), 12, staging::kCuit, 3);
        ASSERT_EQ(formas.size(), 1);
        EXPECT_EQ(formas[0].datos.Anexo, c.anexo) << c.obs.keys().join(',').toStdString();
    }
    // Inscription numbers too short to split give empty text; ten digits split 3-6-1.
    EXPECT_EQ(printing::inscriptionText("0"), QString());
    EXPECT_EQ(printing::inscriptionText("22"), QString());
    EXPECT_EQ(printing::inscriptionText("9021234563"), QStringLiteral("902-123456-3"));

    // Inscription 22 leaves the window's label empty too.
    contribuyente(kCuitA, QStringLiteral("ALFA SA"), 22);
    DialogScript s;
    frmImpForm* w = abrir(12);
    ASSERT_TRUE(w);
    EXPECT_TRUE(control<QLabel>(*w, "lblNumInsc")->text().isEmpty());
}

TEST_F(PrintSelectionTest, MonthlyCopiesFollowEachFormsTaxpayer)
{
    // ALFA has veska 1 and BETA has 0; a2 is ALFA's newest form.
    contribuyente(kCuitA, QStringLiteral("ALFA SA"), staging::kInscripcion, 1);
    contribuyente(kCuitB, QStringLiteral("BETA SRL"));
    const qint64 a = cm03(kCuitA, 1);
    const qint64 b = cm03(kCuitB, 0);
    const qint64 a2 = cm03(kCuitA, 1, {{"Prd_vc_AntAnioRec", QStringLiteral("04/2024-00")}});
    // Forms are not marked printed, so the same forms stay listed across the blocks below.
    marcar = false;

    frmImpForm* w = abrir(34);
    ASSERT_TRUE(w);
    {
        // The controlled taxpayer: 2 copies; No changes nothing.
        DialogScript s;
        // The question is declined, so the print road is never called.
        s.answer(ui::No);
        control<ui::ComboBox>(*w, "cmbContribuyentes")->setListIndex(1);
        elegirLado(w, false);
        control<ui::ListBox>(*w, "lstFechaNI")->setSelected(0, true);
        ASSERT_TRUE(control<QPushButton>(*w, "cmdImprimir")->isEnabled());
        control<QPushButton>(*w, "cmdImprimir")->click();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("¿Desea imprimir el formulario?\nSon 2 copias")});
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Question);
        EXPECT_TRUE(llamadas.empty());
        EXPECT_TRUE(control<QPushButton>(*w, "cmdCerrar")->isEnabled());
        EXPECT_FALSE(control<QPushButton>(*w, "cmdEliminar")->isEnabled());
        EXPECT_FALSE(control<QPushButton>(*w, "cmdPreliminar")->isEnabled());
    }
    {
        // "Todos" with forms of both kinds of taxpayer: each prints in its own copies.
        DialogScript s;
        s.answer(ui::Yes);
        control<ui::ComboBox>(*w, "cmbContribuyentes")->setListIndex(0);
        elegirLado(w, false);
        // Newest first: a2, b, a.
        ASSERT_EQ(numeros(internals(*w).formsNI()), QStringList({QString::number(a2), QString::number(b), QString::number(a)}));
        // Checking b and a mixes three copies with two.
        control<ui::ListBox>(*w, "lstFechaNI")->setSelected(1, true);
        control<ui::ListBox>(*w, "lstFechaNI")->setSelected(2, true);
        control<QPushButton>(*w, "cmdImprimir")->click();
        // The question names each distinct count once, in ascending order.
        EXPECT_EQ(s.texts(), QStringList({QStringLiteral("¿Desea imprimir el formulario?\nSon 2 y 3 copias"), kFinalizo}));
        ASSERT_EQ(llamadas.size(), 2u);
        // Forms print in list order, each with its own taxpayer's number of copies.
        EXPECT_EQ(llamadas[0].numForm, QString::number(b));
        EXPECT_EQ(llamadas[0].copias, 3);
        EXPECT_EQ(llamadas[1].numForm, QString::number(a));
        EXPECT_EQ(llamadas[1].copias, 2);
        EXPECT_EQ(llamadas[1].tipo, QStringLiteral("CM03"));
        // Mode 34 prints CM03 forms with the report CM03.rpt.
        EXPECT_EQ(llamadas[1].reporte, QStringLiteral("CM03.rpt"));
        EXPECT_TRUE(llamadas[1].imprimir);
        EXPECT_FALSE(llamadas[1].impreso);
        EXPECT_FALSE(llamadas[1].anexo);
    }
    {
        DialogScript s;
        s.answer(ui::No);
        // a2 and a both belong to ALFA. The question naming only 2 copies shows that b is no
        // longer checked from the block above.
        control<ui::ListBox>(*w, "lstFechaNI")->setSelected(0, true);
        control<ui::ListBox>(*w, "lstFechaNI")->setSelected(2, true);
        control<QPushButton>(*w, "cmdImprimir")->click();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("¿Desea imprimir el formulario?\nSon 2 copias")});
    }
    // copiesQuestion drops repeated counts and sorts the rest: {3, 2, 3} gives "2 y 3".
    EXPECT_EQ(printing::copiesQuestion({3, 2, 3}), QStringLiteral("¿Desea imprimir el formulario?\nSon 2 y 3 copias"));
}

TEST_F(PrintSelectionTest, PreviewAsksBeforeEachNextForm)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    for (int i = 0; i < 3; ++i) cm03(kCuitA);
    frmImpForm* w = abrir(34);
    ASSERT_TRUE(w);
    elegirLado(w, false);
    {
        DialogScript s;
        // Two answers cover three forms, because the question comes only before each form after
        // the first.
        s.answer(ui::Yes).answer(ui::Yes);
        control<QPushButton>(*w, "cmdTodosNI")->click();
        control<QPushButton>(*w, "cmdPreliminar")->click();
        EXPECT_EQ(s.texts(), QStringList({"Desea ver el siguiente ?", "Desea ver el siguiente ?"}));
        ASSERT_EQ(llamadas.size(), 3u);
        // A preview passes false as the print flag.
        EXPECT_FALSE(llamadas[0].imprimir);
        // The checks of the forms handed over are cleared, but the last entry's.
        EXPECT_FALSE(control<ui::ListBox>(*w, "lstFechaNI")->selected(0));
        EXPECT_FALSE(control<ui::ListBox>(*w, "lstFechaNI")->selected(1));
        EXPECT_TRUE(control<ui::ListBox>(*w, "lstFechaNI")->selected(2));
        EXPECT_TRUE(control<QPushButton>(*w, "cmdCerrar")->isEnabled());
    }
    {
        llamadas.clear();
        DialogScript s;
        // Answering No after the first preview stops the run after one call.
        s.answer(ui::No);
        control<QPushButton>(*w, "cmdTodosNI")->click();
        control<QPushButton>(*w, "cmdPreliminar")->click();
        EXPECT_EQ(s.texts(), QStringList{"Desea ver el siguiente ?"});
        EXPECT_EQ(llamadas.size(), 1u);
        // A run stopped by No leaves all three checks in place.
        EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaNI")->selCount(), 3);
    }
    {
        // Nothing to show.
        llamadas.clear();
        DialogScript s;
        control<QPushButton>(*w, "cmdNingunoNI")->click();
        // The handler is called directly, with no form checked.
        internals(*w).cmdPreliminar_Click();
        EXPECT_EQ(s.texts(), QStringList{"No se pudo mostrar el formulario"});
    }
}

TEST_F(PrintSelectionTest, PrintingEveryFormThenReloads)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    for (int i = 0; i < 3; ++i) cm03(kCuitA);
    frmImpForm* w = abrir(34);
    ASSERT_TRUE(w);
    elegirLado(w, false);
    DialogScript s;
    // One Yes covers the whole run, because the question is asked once.
    s.answer(ui::Yes);
    control<QPushButton>(*w, "cmdTodosNI")->click();
    control<QPushButton>(*w, "cmdImprimir")->click();
    ASSERT_EQ(llamadas.size(), 3u);
    for (const auto& l : llamadas) EXPECT_EQ(l.copias, 3);
    // After the last form the window reloads, finds nothing unprinted, and beeps with kNoForms.
    EXPECT_EQ(s.trace(), QStringList({QStringLiteral("msg:¿Desea imprimir el formulario?\nSon 3 copias"),
                                      QStringLiteral("msg:") + kFinalizo, QStringLiteral("beep"),
                                      QStringLiteral("msg:") + kNoForms}));
    EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaNI")->listCount(), 0);
    EXPECT_TRUE(control<QPushButton>(*w, "cmdCerrar")->isEnabled());
}

TEST_F(PrintSelectionTest, OneFailedFormOfSeveralIsReportedAndTheListReloaded)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    const qint64 f1 = cm03(kCuitA);
    const qint64 f2 = cm03(kCuitA);
    const qint64 f3 = cm03(kCuitA);
    // The print of the second form reports failure.
    fallaEn.insert(QString::number(f2));
    frmImpForm* w = abrir(34);
    ASSERT_TRUE(w);
    elegirLado(w, false);
    DialogScript s;
    s.answer(ui::Yes);
    control<QPushButton>(*w, "cmdTodosNI")->click();
    control<QPushButton>(*w, "cmdImprimir")->click();
    EXPECT_EQ(llamadas.size(), 3u);
    // With one failure, the beep and the not-printed message appear in place of kFinalizo.
    EXPECT_EQ(s.trace(), QStringList({QStringLiteral("msg:¿Desea imprimir el formulario?\nSon 3 copias"),
                                      QStringLiteral("beep"), QStringLiteral("msg:No se imprimió el Formulario")}));
    // The forms printed are gone from the not-printed side; the failed one is still there.
    EXPECT_EQ(numeros(internals(*w).formsNI()), QStringList{QString::number(f2)});
    // Imprimir ends up disabled after the reload.
    EXPECT_FALSE(control<QPushButton>(*w, "cmdImprimir")->isEnabled());
    Q_UNUSED(f1);
    Q_UNUSED(f3);
}

TEST_F(PrintSelectionTest, RegisterFormPrintsWithItsAnnexAndSide)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    // A printed form of type 21 with text in Prp_vc_Obs7.
    const qint64 n = staging::stageCM0102(Base(), {{"Prp_i_Cuit", kCuitA}, {"Prp_i_Tipo", 21}, {"Prp_i_Impreso", 1}},
                                          {}, {{"Prp_vc_Obs7", QStringLiteral("anexo")}});
    frmImpForm* w = abrir(12);
    ASSERT_TRUE(w);
    DialogScript s;
    s.answer(ui::Yes);
    // Entering the printed combo selects its only entry, which Imprimir then prints.
    enfocar(control<ui::ComboBox>(*w, "cmbFechaI"));
    control<QPushButton>(*w, "cmdImprimir")->click();
    ASSERT_EQ(llamadas.size(), 1u);
    // A register form of type 21 uses the report CM012.rpt and the type CM02.
    EXPECT_EQ(llamadas[0].reporte, QStringLiteral("CM012.rpt"));
    EXPECT_EQ(llamadas[0].tipo, QStringLiteral("CM02"));
    EXPECT_EQ(llamadas[0].numForm, QString::number(n));
    EXPECT_TRUE(llamadas[0].impreso);
    EXPECT_TRUE(llamadas[0].anexo);
    EXPECT_EQ(llamadas[0].copias, 3);
    EXPECT_EQ(s.texts(), QStringList({QStringLiteral("¿Desea imprimir el formulario?\nSon 3 copias"), kFinalizo}));
    // After the print the printed combo has no current entry.
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbFechaI")->listIndex(), -1);
}

TEST_F(PrintSelectionTest, DeletingARegisterFormIsAllOrNothing)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    const qint64 n = staging::stageCM0102(Base(), {{"Prp_i_Cuit", kCuitA}});
    // The four register tables that hold rows of one form.
    const QStringList tablas{"CNV_PadronRpt", "CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"};
    frmImpForm* w = abrir(12);
    ASSERT_TRUE(w);
    {
        Base().execute(QStringLiteral(
            "CREATE TRIGGER no_borrar BEFORE DELETE ON CNV_PadronRpt3 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
        DialogScript s;
        s.answer(ui::Yes);
        enfocar(control<ui::ComboBox>(*w, "cmbFechaNI"));
        control<QPushButton>(*w, "cmdEliminar")->click();
        const QStringList t = s.texts();
        ASSERT_GE(t.size(), 3);
        EXPECT_EQ(t[0], QStringLiteral("¿Desea eliminar este Formulario No Impreso?"));
        EXPECT_EQ(t[1], QStringLiteral("Error. Eliminar_Form !"));
        EXPECT_EQ(s.messages()[1].icon, ui::Icon::Critical);
        EXPECT_EQ(s.messages()[2].icon, ui::Icon::Critical);  // the database error box
        // Every table still holds the form's row, so any earlier deletes were undone, and no
        // transaction is left open.
        for (const QString& tabla : tablas) EXPECT_EQ(count(tabla, "Prp_i_NumRep", n), 1) << tabla.toStdString();
        EXPECT_FALSE(Base().inTransaction());
        // After the failure the combo is emptied and Eliminar is disabled.
        EXPECT_EQ(control<ui::ComboBox>(*w, "cmbFechaNI")->listCount(), 0);
        EXPECT_FALSE(control<QPushButton>(*w, "cmdEliminar")->isEnabled());
        Base().execute(QStringLiteral("DROP TRIGGER no_borrar"));
    }
    {
        DialogScript s;
        s.answer(ui::Yes);
        enfocar(control<ui::ComboBox>(*w, "cmbFechaNI"));
        control<QPushButton>(*w, "cmdEliminar")->click();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("¿Desea eliminar este Formulario No Impreso?")});
        // Without the trigger, the form's rows are gone from all four tables.
        for (const QString& tabla : tablas) EXPECT_EQ(count(tabla, "Prp_i_NumRep", n), 0) << tabla.toStdString();
    }
}

TEST_F(PrintSelectionTest, MonthlyDeleteActsOnTheCurrentEntry)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    const qint64 f1 = cm03(kCuitA);
    const qint64 f2 = cm03(kCuitA);
    const qint64 f3 = cm03(kCuitA);
    // A printed form gives the printed side an entry for the last blocks.
    cm03(kCuitA, 0, {{"Prd_i_Impreso", 1}});
    frmImpForm* w = abrir(34);
    ASSERT_TRUE(w);
    elegirLado(w, false);
    ASSERT_EQ(numeros(internals(*w).formsNI()), QStringList({QString::number(f3), QString::number(f2), QString::number(f1)}));
    {
        DialogScript s;
        s.answer(ui::Yes);
        control<ui::ListBox>(*w, "lstFechaNI")->setSelected(0, true);
        // f3 is checked but f2 is current, and Eliminar deletes the current entry.
        control<ui::ListBox>(*w, "lstFechaNI")->setListIndex(1);
        control<QPushButton>(*w, "cmdEliminar")->click();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("¿Desea eliminar este Formulario No Impreso?")});
        EXPECT_EQ(count("CNV_PadronRptCM0304", "Prd_i_NumRep", f2), 0);
        EXPECT_EQ(count("CNV_PadronRpt2CM0304", "Prd_i_NumRep", f2), 0);
        EXPECT_EQ(count("CNV_PadronRptCM0304", "Prd_i_NumRep", f3), 1);
        EXPECT_EQ(numeros(internals(*w).formsNI()), QStringList({QString::number(f3), QString::number(f1)}));
        EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaNI")->listCount(), 2);
        // The reload leaves nothing checked.
        EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaNI")->selCount(), 0);
    }
    {
        // A failed deletion keeps the entry with its record.
        Base().execute(QStringLiteral(
            "CREATE TRIGGER no_borrar BEFORE DELETE ON CNV_PadronRpt2CM0304 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
        DialogScript s;
        s.answer(ui::Yes);
        control<ui::ListBox>(*w, "lstFechaNI")->setSelected(0, true);
        // f1 is now current; the trigger blocks its delete from CNV_PadronRpt2CM0304.
        control<ui::ListBox>(*w, "lstFechaNI")->setListIndex(1);
        control<QPushButton>(*w, "cmdEliminar")->click();
        // The question comes first and the error box second.
        EXPECT_EQ(s.texts().value(1), QStringLiteral("Error. Eliminar_Form !"));
        EXPECT_EQ(numeros(internals(*w).formsNI()), QStringList({QString::number(f3), QString::number(f1)}));
        EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaNI")->listCount(), 2);
        // f1's header row survives, so its deletion was undone as a whole.
        EXPECT_EQ(count("CNV_PadronRptCM0304", "Prd_i_NumRep", f1), 1);
        Base().execute(QStringLiteral("DROP TRIGGER no_borrar"));
    }
    {
        // The printed side asks its own question; No deletes nothing.
        DialogScript s;
        s.answer(ui::No);
        // Entering the printed side's combo switches the window to that side.
        enfocar(control<ui::ComboBox>(*w, "cmbJurI"));
        elegirLado(w, true);
        control<ui::ListBox>(*w, "lstFechaI")->setSelected(0, true);
        control<ui::ListBox>(*w, "lstFechaI")->setListIndex(0);
        control<QPushButton>(*w, "cmdEliminar")->click();
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("¿Desea eliminar este Formulario Impreso?")});
        EXPECT_EQ(control<ui::ListBox>(*w, "lstFechaI")->listCount(), 1);
    }
    {
        // No current entry in either list: nothing happens.
        DialogScript s;
        // With index -1 on the printed list, Eliminar stays enabled but the click asks nothing.
        control<ui::ListBox>(*w, "lstFechaI")->setListIndex(-1);
        ASSERT_TRUE(control<QPushButton>(*w, "cmdEliminar")->isEnabled());
        control<QPushButton>(*w, "cmdEliminar")->click();
        EXPECT_TRUE(s.texts().isEmpty());
    }
}

TEST_F(PrintSelectionTest, OpeningWithoutFormsStillOpensPlacedAndLocked)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    // Modes 12 and 5 still open with no forms, after a beep and kNoForms.
    for (int modo : {12, 5}) {
        DialogScript s;
        frmImpForm* w = abrir(modo);
        ASSERT_TRUE(w);
        EXPECT_EQ(s.trace(), QStringList({QStringLiteral("beep"), QStringLiteral("msg:") + kNoForms}));
        EXPECT_FALSE(w->isHidden());
        EXPECT_FALSE(w->parentWidget()->isHidden());
        // The open window locks its own menu item and the database items.
        EXPECT_FALSE(enabled(modo == 12 ? "mnuImpCont" : "mnuImpAnu"));
        EXPECT_FALSE(enabled("mnuBakUp"));
        EXPECT_FALSE(enabled("mnuRepararBase"));
        EXPECT_EQ(w->parentWidget()->y(), (modo == 12 ? 345 : 1035) / 15);
        EXPECT_EQ(control<QGroupBox>(*w, "fraNI")->height(), 1125 / 15);
        EXPECT_EQ(control<QFrame>(*w, "Frame1")->y(), 2160 / 15);
        EXPECT_EQ(w->windowTitle(), modo == 12 ? QStringLiteral("Impresión de Formularios CM01 y CM02")
                                               : QStringLiteral("Impresión de Formularios CM05"));
    }
}

TEST_F(PrintSelectionTest, HelpContextsFilesAndClosing)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    staging::stageCM0102(Base(), {{"Prp_i_Cuit", kCuitA}});
    staging::stageCM05(Base(), {{"Prd_i_Cuit", kCuitA}});
    // Each mode paired with the help context it must report.
    const std::pair<int, int> contextos[] = {{12, 4410}, {34, 4420}, {5, 4430}};
    for (auto [modo, contexto] : contextos) {
        DialogScript s;
        frmImpForm* w = abrir(modo);
        ASSERT_TRUE(w);
        EXPECT_EQ(help::context(w), contexto);
        // The window made active again inside the main window, then no child active.
        QMdiArea* mdi = internals(*mainWindow()).mdi;
        auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        // Leaving the window and coming back shows that activating it sets its help file.
        mdi->setActiveSubWindow(nullptr);
        help::setHelpFile(QStringLiteral("otro.hlp"));
        mdi->setActiveSubWindow(marco);
        // Mode 34 uses RV42_ACT2014.HLP and the others RV42.HLP. With no active child the file is
        // RV42.HLP.
        EXPECT_EQ(help::helpFile(), modo == 34 ? QStringLiteral("RV42_ACT2014.HLP") : QStringLiteral("RV42.HLP"));
        mdi->setActiveSubWindow(nullptr);
        EXPECT_EQ(help::helpFile(), QStringLiteral("RV42.HLP"));
        const QString item = modo == 12 ? "mnuImpCont" : modo == 34 ? "mnuImpDecJur" : "mnuImpAnu";
        EXPECT_FALSE(enabled(item));
        QPointer<frmImpForm> vivo(w);
        // Closing sets RV42_ACT2014.HLP in every mode. The window is deleted only when deferred
        // deletes run.
        control<QPushButton>(*w, "cmdCerrar")->click();
        EXPECT_EQ(help::helpFile(), QStringLiteral("RV42_ACT2014.HLP"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(vivo.isNull());
        // Closing unlocks the window's menu item and the database items.
        EXPECT_TRUE(enabled(item));
        EXPECT_TRUE(enabled("mnuBakUp"));
    }
}

TEST(PrintSelectionEntryPoints, FillTheWindowEntries)
{
    core::EntryPoints ep;
    printing::fillEntryPoints(ep);
    // fillEntryPoints sets all three callables.
    ASSERT_TRUE(ep.frmImpForm && ep.frmImpForm_tipoForm && ep.frmImpForm_Inicializar_Todo);
    // The created window is hidden and belongs to the caller, which deletes it.
    QWidget* w = ep.frmImpForm();
    ASSERT_TRUE(qobject_cast<frmImpForm*>(w));
    // frmImpForm_tipoForm sets the mode on a window created through the entry point.
    ep.frmImpForm_tipoForm(w, 34);
    EXPECT_EQ(static_cast<frmImpForm*>(w)->tipoForm(), 34);
    for (const char* n : {"fraNI", "fraI", "Frame1"}) EXPECT_TRUE(w->findChild<QWidget*>(QLatin1String(n))) << n;
    EXPECT_FALSE(w->isVisible());
    delete w;
}

TEST_F(PrintSelectionTest, DatabaseFailureWhileListingShowsTheErrorBoxAndLeavesTheListsEmpty)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    staging::stageCM0102(Base(), {{"Prp_i_Cuit", kCuitA}});
    cm03(kCuitA);
    // Both windows open before the renames, so only the later listing fails.
    frmImpForm* w = abrir(12);
    ASSERT_TRUE(w);
    frmImpForm* m = abrir(34);
    ASSERT_TRUE(m);
    // Renaming the tables makes the listing queries of both modes fail.
    Base().execute(QStringLiteral("ALTER TABLE CNV_PadronRpt3 RENAME TO Otra"));
    Base().execute(QStringLiteral("ALTER TABLE CNV_PadronRptCM0304 RENAME TO Otra34"));
    DialogScript s;
    enfocar(control<ui::ComboBox>(*w, "cmbFechaNI"));
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbFechaNI")->listCount(), 0);
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbFechaI")->listCount(), 0);
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbFechaNI")->listIndex(), -1);
    elegirLado(m, false);
    EXPECT_EQ(control<ui::ListBox>(*m, "lstFechaNI")->listCount(), 0);
    ASSERT_FALSE(s.messages().empty());
    // Each message is a critical error box, never the empty-list message.
    for (const auto& msg : s.messages()) {
        EXPECT_EQ(msg.icon, ui::Icon::Critical);
        EXPECT_NE(msg.text, kNoForms);
    }
    // The original table names are put back.
    Base().execute(QStringLiteral("ALTER TABLE Otra RENAME TO CNV_PadronRpt3"));
    Base().execute(QStringLiteral("ALTER TABLE Otra34 RENAME TO CNV_PadronRptCM0304"));
}

TEST_F(PrintSelectionTest, ActivationInsideTheMainWindowSetsTheHelpFile)
{
    contribuyente(kCuitA, QStringLiteral("ALFA SA"));
    staging::stageCM0102(Base(), {{"Prp_i_Cuit", kCuitA}});
    cm03(kCuitA);
    DialogScript s;
    frmImpForm* anticipos = abrir(34);
    frmImpForm* padron = abrir(12);
    ASSERT_TRUE(anticipos && padron);
    QMdiArea* mdi = internals(*mainWindow()).mdi;
    // Each activation sets the help file of the activated window's mode, whichever window was
    // active before.
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(anticipos->parentWidget()));
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42_ACT2014.HLP"));
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(padron->parentWidget()));
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42.HLP"));
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(anticipos->parentWidget()));
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42_ACT2014.HLP"));
}
