// Rubro 7 of the register window driven offscreen: the nomenclature pickers, adding, removing and
// moving activities, the date box under motives D, E and F, and the activity search.

#include "register/frmPadron.h"
#include "register/frmPadron_fixture.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using namespace padrontest;

// Drives frmPadron offscreen through the Padron accessor and the internals() hooks to test the
// activities tab (Rubro 7). Every test calls editarA, which loads the window, types a CUIT not in
// the register and presses Editar, leaving the window on tab 1. The helpers act either as a person
// would (elegir moves the focus list by list so the focus-driven loading runs; agregar presses the
// add button) or around the controls (fila puts rows in through Agregar_Actividad;
// cambiarActividad edits the record behind a row). A DialogScript opened at the start of each test
// records beeps and message boxes, and the assertions read its trace, texts and icons next to the
// grid's cells, colours and current row.
const QString kNueva = QStringLiteral("20012345675");  // a valid CUIT not in the register
// The back colour of the principal row, row 1 of Rubro 7; the tests compare whole rows against it
// to see that it stays with row 1.
const QColor kAmarillo = ui::vbColor(0x0080FFFF);

// Article list positions.
constexpr int kArt2 = 0, kArt6 = 1, kArt7 = 2, kArt8 = 3;

// w and p are inherited members; editarA creates both, so every helper needs it to have run first.
class ActividadesTest : public padrontest::VentanaTest {
protected:
    // The window in edit mode for a new taxpayer under motive A, on the activities tab.
    Padron& editarA()
    {
        // Replacing w destroys a window from an earlier call, so p is rebuilt below against the
        // new window.
        w = std::make_unique<frmPadron>();
        {
            DialogScript carga;  // an empty register says so
            // Messages from loading and entering edit go to carga, not to a script the test opened
            // earlier, so tests that expect no messages are not disturbed.
            w->Form_Load();
            w->show();
            QApplication::setActiveWindow(w.get());
            p = std::make_unique<Padron>(*w);
            p->mskCuit->setText(kNueva);
            p->cmdEditar->click();
        }
        // Tab 1 holds the activity pickers, the Rubro 7 grid and the date box.
        p->SSTab1->setTab(1);
        return *p;
    }

    // Switches the edit to motive m and enables the rubros as its edit does.
    void motivo(int m)
    {
        // Messages from switching motive are taken by s and dropped when the call returns.
        DialogScript s;
        p->cmbMotivo->setListIndex(m);
        // Activa_Frames is called after the index changes so the frames match the new motive; tab
        // 1 is then shown again for the grid and date box.
        internals(*w).Activa_Frames();
        p->SSTab1->setTab(1);
    }

    // Linear search on the item data; -1 when the value is absent, which setListIndex then takes
    // as no selection.
    static int porDato(ui::ComboBox* c, qint64 dato)
    {
        for (int i = 0; i < c->listCount(); ++i)
            if (c->itemData(i) == dato) return i;
        return -1;
    }

    // A person choosing letter, group and activity, moving the focus from list to list, and
    // leaving the activity list for the treatment list.
    void elegir(QChar letra, qint64 grupo, qint64 actividad)
    {
        Padron& f = *p;
        f.cmbATabulacion->setFocus();
        // Letters are matched by their character code, 65 for A as the letter test shows.
        f.cmbATabulacion->setListIndex(porDato(f.cmbATabulacion, letra.unicode()));
        f.cmbAGrupo->setFocus();
        f.cmbAGrupo->setListIndex(porDato(f.cmbAGrupo, grupo));
        f.cmbAACtividad->setFocus();
        f.cmbAACtividad->setListIndex(porDato(f.cmbAACtividad, actividad));
        // Giving cmbComerc the focus leaves the activity list, which chooses treatment 0;
        // processEvents delivers that focus change before returning.
        f.cmbComerc->setFocus();
        QApplication::processEvents();
    }

    // Chooses an activity, treatment, article and start date and presses the add button.
    void agregar(qint64 actividad, int tratamiento, int articulo, const QString& fecha)
    {
        // Letter A is fixed, so agregar only reaches A activities; the group is actividad / 1000,
        // for example 11112 / 1000 = 11.
        elegir(QLatin1Char('A'), actividad / 1000, actividad);
        p->cmbComerc->setListIndex(tratamiento);
        p->cmbARegimen->setListIndex(articulo);
        // Under motive A this box takes the start date, typed as eight digits in day, month, year
        // order that the mask shows with slashes.
        p->mskAFecBaja->setText(fecha);
        p->cmdAAgregar->click();
    }

    // Puts one row straight into the grid (as the loader does), with an optional end date.
    void fila(const QString& codigo, const QDate& alta, const QDate& baja = QDate())
    {
        // Goes around the pickers and the add button's checks; the code gets "/0" and shows with a
        // leading zero, so "11112" appears as "011112/0" in column 1.
        internals(*w).Agregar_Actividad(QStringLiteral("Actividad ") + codigo, codigo + QStringLiteral("/0"),
                                        QStringLiteral("02"), alta);
        // The new row is the last one, rows() - 1, and its record gets the end date.
        cambiarActividad(*w, p->grdRubro7->rows() - 1, [&](padron::ActividadLegajo& a) { a.baja = baja; });
    }

    QStringList filaTexto(int r) const
    {
        QStringList l;
        // All nine columns, hidden 2, 4, 7 and 8 included, so comparisons also catch changes in
        // hidden cells.
        for (int c = 0; c < 9; ++c) l << p->grdRubro7->textMatrix(r, c);
        return l;
    }

};

// Joins the recorded message texts with "|" so a failed expectation prints them all.
QString unido(const DialogScript& s)
{
    return s.texts().join(QLatin1Char('|'));
}

// ---- Grid layout -------------------------------------------------------------------------------------

TEST_F(ActividadesTest, IniGrillasLaysBothGridsOutAnew)
{
    DialogScript s;
    Padron& f = editarA();
    fila(QStringLiteral("11111"), QDate(2001, 1, 1));
    fila(QStringLiteral("11112"), QDate(2001, 1, 2), QDate(2001, 6, 30));
    // A red cell, a saved jurisdiction mark, two rows and the open search panel give Ini_Grillas
    // state to undo.
    f.grdRubro7->setCellBackColor(1, 4, QColor(Qt::red));
    cambiarJurisdiccion(*f.w, 3, [](Jur& j) { j.marca = Jur::Guardada; });
    f.cmdBuscar->click();
    internals(*f.w).Ini_Grillas();

    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_TRUE(f.fraBusqueda->isHidden());
    EXPECT_EQ(f.grdRubro7->rows(), 2);
    EXPECT_EQ(f.grdRubro7->cols(), 9);
    EXPECT_EQ(f.grdRubro7->row(), 1);
    // A fresh row reads 0 in hidden column 8; rows added through the button carry 1 there.
    EXPECT_EQ(filaTexto(1), (QStringList{QString(), QString(), QString(), QString(), QString(), QString(),
                                         QString(), QString(), QStringLiteral("0")}));
    for (int c = 0; c < 9; ++c) EXPECT_EQ(f.grdRubro7->cellBackColor(1, c), kAmarillo) << c;
    const QStringList cabeceras = {QStringLiteral(" Art."), QStringLiteral("CUAVZ"), QStringLiteral("Cód. Sede"),
                                   QStringLiteral(" Descripción de la Actividad"), QStringLiteral("Alicuota"),
                                   QStringLiteral("Fecha Alta"), QStringLiteral("Fecha Baja ")};
    for (int c = 0; c < cabeceras.size(); ++c) EXPECT_EQ(f.grdRubro7->textMatrix(0, c), cabeceras[c]);
    // Columns 2, 4, 7 and 8 are hidden; column 8 is not among the seven headers checked.
    for (int c : {2, 4, 7, 8}) EXPECT_TRUE(f.grdRubro7->colHidden(c)) << c;
    EXPECT_EQ(f.grdRubro7->toolTip(), QStringLiteral("Seleccione una Actividad"));

    // A header plus 24 jurisdictions, codes 901 to 924.
    EXPECT_EQ(f.grdRubro8->rows(), 25);
    EXPECT_EQ(f.grdRubro8->textMatrix(1, 0), QStringLiteral("901"));
    EXPECT_EQ(f.grdRubro8->textMatrix(24, 0), QStringLiteral("924"));
    // The saved mark on jurisdiction 3 shows as an X in column 2 of row 3 (see the next test);
    // here Ini_Grillas has cleared it.
    EXPECT_TRUE(f.grdRubro8->textMatrix(3, 2).isEmpty());
    EXPECT_EQ(f.lblJFecha->text(), QStringLiteral("Fecha de Inicio"));
    EXPECT_TRUE(s.messages().empty()) << unido(s).toStdString();
}

TEST_F(ActividadesTest, IniGrillasWithoutJurisdictionsKeepsTheJurisdictionGrid)
{
    DialogScript s;
    Padron& f = editarA();
    cambiarJurisdiccion(*f.w, 3, [](Jur& j) { j.marca = Jur::Guardada; });
    // An empty table and a missing table end the same way, each followed by a fresh Ini_Grillas
    // call.
    for (const QString& sql : {QStringLiteral("delete from CNV_Jurisdiccion"), QStringLiteral("drop table CNV_Jurisdiccion")}) {
        base().execute(sql);
        s.clear();
        internals(*f.w).Ini_Grillas();
        EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:No se encontraron Jurisdicciones")}));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(f.grdRubro8->rows(), 25);
        EXPECT_EQ(f.grdRubro8->textMatrix(3, 2), QStringLiteral("X"));
        EXPECT_EQ(f.grdRubro7->rows(), 2);  // the activity side was laid out before
    }
}

// ---- Pickers ------------------------------------------------------------------------------------------

TEST_F(ActividadesTest, TheCascadeListsGroupsAndActivitiesOfTheChosenLetterWithTheirNotes)
{
    // Blanks on both sides of the note show how the picker trims it.
    base().execute(QStringLiteral("update CNV_Actividades set act_vc_obs = '  Trigo pan  ' where act_i_actividadesid = 11112"));
    // Bounds of group 11: 11000 is in, 12000 (group 12) and a code of another letter are not.
    base().execute(QStringLiteral("insert into CNV_Actividades values (11000, 'A', 'Inicio del grupo', null)"));
    // 12000 belongs to group 12 (12000 / 1000 = 12), and 11998 has letter Z, so neither may appear
    // under group 11 of A.
    base().execute(QStringLiteral("insert into CNV_Actividades values (12000, 'A', 'Inicio del grupo 12', null)"));
    // A row with code 0 is its letter's heading, which is what puts Z in the letter list; codes
    // below 1000 are groups, so 11 under Z is a group of Z.
    base().execute(QStringLiteral("insert into CNV_Actividades values (0, 'Z', 'ZONA DE PRUEBA', null)"));
    base().execute(QStringLiteral("insert into CNV_Actividades values (11, 'Z', 'Grupo 11 de Z', null)"));
    base().execute(QStringLiteral("insert into CNV_Actividades values (11998, 'Z', 'Ajena al grupo de A', null)"));
    DialogScript s;
    Padron& f = editarA();
    ASSERT_GT(f.cmbATabulacion->listCount(), 1);
    EXPECT_EQ(f.cmbATabulacion->list(0), QStringLiteral("AGRICULTURA, GANADERÍA, CAZA, SILVICULTURA Y PESCA"));
    // Item data is the letter's character code: 65 for A, and the last entry is the Z added above.
    EXPECT_EQ(f.cmbATabulacion->itemData(0), 65);
    EXPECT_EQ(f.cmbATabulacion->itemData(f.cmbATabulacion->listCount() - 1), 'Z');

    enfocar(f.cmbATabulacion);
    f.cmbATabulacion->setListIndex(0);
    // Choosing a letter only enables the group list; the groups are loaded when the focus leaves
    // the letter list.
    EXPECT_TRUE(f.cmbAGrupo->isEnabled());
    dejar(f.cmbATabulacion);
    ASSERT_GT(f.cmbAGrupo->listCount(), 0);
    EXPECT_EQ(f.cmbAGrupo->listIndex(), 0);
    EXPECT_EQ(f.cmbAGrupo->list(0), QStringLiteral("11 - Cultivos temporales"));
    // Groups lie between 1 and 999, so the letter heading, code 0, and activities, 1000 up, are
    // not listed.
    for (int i = 0; i < f.cmbAGrupo->listCount(); ++i) {
        EXPECT_GT(f.cmbAGrupo->itemData(i), 0);
        EXPECT_LT(f.cmbAGrupo->itemData(i), 1000);
    }

    enfocar(f.cmbAGrupo);
    dejar(f.cmbAGrupo);
    ASSERT_GT(f.cmbAACtividad->listCount(), 2);
    // 11000 comes first, so the lower bound of the group is included.
    EXPECT_EQ(f.cmbAACtividad->list(0), QStringLiteral("11000 - Inicio del grupo"));
    EXPECT_EQ(f.cmbAACtividad->listIndex(), 0);
    EXPECT_EQ(f.lblAObs->text(), QStringLiteral(" "));  // no note: one blank
    for (int i = 0; i < f.cmbAACtividad->listCount(); ++i) {
        // Group 11 lists codes 11000 to 11999 in ascending order, without Z's 11998.
        EXPECT_GE(f.cmbAACtividad->itemData(i), 11000);
        EXPECT_LE(f.cmbAACtividad->itemData(i), 11999);
        EXPECT_NE(f.cmbAACtividad->itemData(i), 11998);
        if (i > 0) {
            EXPECT_GT(f.cmbAACtividad->itemData(i), f.cmbAACtividad->itemData(i - 1));
        }
    }
    enfocar(f.cmbAACtividad);
    // Entering the activity list enables the treatments, but no treatment is chosen until the
    // focus leaves the list.
    EXPECT_TRUE(f.cmbComerc->isEnabled());
    f.cmbAACtividad->setListIndex(porDato(f.cmbAACtividad, 11112));
    EXPECT_EQ(f.cmbAACtividad->text(), QStringLiteral("11112 - Cultivo de trigo"));
    EXPECT_EQ(f.lblAObs->text(), QStringLiteral("Trigo pan "));  // trimmed note and one blank
    EXPECT_EQ(f.cmbComerc->listIndex(), -1);
    dejar(f.cmbAACtividad);
    EXPECT_EQ(f.cmbComerc->listIndex(), 0);

    // Back to the letter: the lower lists empty and the treatment is dropped.
    enfocar(f.cmbATabulacion);
    // Entering the letter list again empties the group and activity lists and clears the treatment
    // and the note.
    EXPECT_EQ(f.cmbAGrupo->listCount(), 0);
    EXPECT_EQ(f.cmbAACtividad->listCount(), 0);
    EXPECT_EQ(f.cmbComerc->listIndex(), -1);
    EXPECT_FALSE(f.cmbComerc->isEnabled());
    EXPECT_FALSE(f.cmbAACtividad->isEnabled());
    EXPECT_TRUE(f.lblAObs->text().isEmpty());
    EXPECT_TRUE(s.messages().empty()) << unido(s).toStdString();
}

TEST_F(ActividadesTest, TheRealFocusRunsTheCascade)
{
    DialogScript s;
    Padron& f = editarA();
    f.cmbATabulacion->setFocus();
    f.cmbATabulacion->setListIndex(0);
    f.cmbAGrupo->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.cmbAGrupo->listIndex(), 0);
    f.cmbAACtividad->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.cmbAACtividad->text(), QStringLiteral("11111 - Cultivo de arroz"));
    f.cmbComerc->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.cmbComerc->listIndex(), 0);
    EXPECT_TRUE(s.messages().empty()) << unido(s).toStdString();
}

TEST_F(ActividadesTest, EmptyLettersAndGroupsAreReported)
{
    // Letter Y has a heading and no groups; Z has one group, 998, with no activities.
    base().execute(QStringLiteral("insert into CNV_Actividades values (0, 'Y', 'YA SIN GRUPOS', null)"));
    base().execute(QStringLiteral("insert into CNV_Actividades values (0, 'Z', 'ZONA CON UN GRUPO VACIO', null)"));
    base().execute(QStringLiteral("insert into CNV_Actividades values (998, 'Z', 'Grupo vacío', null)"));
    DialogScript s;
    Padron& f = editarA();

    enfocar(f.cmbATabulacion);
    f.cmbATabulacion->setListIndex(porDato(f.cmbATabulacion, 'Y'));
    dejar(f.cmbATabulacion);
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("Error. No se encontro Grupo !"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(f.cmbAGrupo->listCount(), 0);
    enfocar(f.cmbAGrupo);
    dejar(f.cmbAGrupo);  // nothing chosen: nothing loaded, nothing said
    EXPECT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(f.cmbAACtividad->listCount(), 0);

    s.clear();
    // Activity 0 is not in the empty list, so porDato gives -1; only the message about the empty
    // group matters here.
    elegir(QLatin1Char('Z'), 998, 0);
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("Error. No se encontró actividades para el Grupo !"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(f.cmbAACtividad->listCount(), 0);
}

TEST_F(ActividadesTest, NoLetterHeadingsAreReported)
{
    base().execute(QStringLiteral("delete from CNV_Actividades where act_i_actividadesid = 0"));
    DialogScript s;
    Padron& f = editarA();
    // The message from the load inside editarA went to its own script, so the list is filled again
    // below to record it.
    EXPECT_EQ(f.cmbATabulacion->listCount(), 0);
    s.clear();
    internals(*f.w).Cargar_ComboTabulacion();
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("Error. No se encontraron Actividades !"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
}

TEST_F(ActividadesTest, AFailingFillNamesTheListAndShowsTheDatabaseError)
{
    DialogScript s;
    Padron& f = editarA();
    const QString errorSintaxis = QString::number(db::err::Syntax) + QStringLiteral(" - ");

    // The group list.
    enfocar(f.cmbATabulacion);
    f.cmbATabulacion->setListIndex(0);
    // Renaming the table makes the group query fail; each failure shows the list's message, then
    // the database error starting with db::err::Syntax and " - ".
    base().execute(QStringLiteral("alter table CNV_Actividades rename to CNV_Actividades_x"));
    dejar(f.cmbATabulacion);
    ASSERT_GE(s.messages().size(), 2u) << unido(s).toStdString();
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("Error al Cargar Actividades"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(s.messages()[1].text.startsWith(errorSintaxis)) << s.messages()[1].text.toStdString();

    // The activity list.
    base().execute(QStringLiteral("alter table CNV_Actividades_x rename to CNV_Actividades"));
    // With the table back, leaving the letter list fills the groups again, so the activity fill
    // can be made to fail next.
    dejar(f.cmbATabulacion);
    ASSERT_GT(f.cmbAGrupo->listCount(), 0);
    base().execute(QStringLiteral("alter table CNV_Actividades rename to CNV_Actividades_x"));
    s.clear();
    dejar(f.cmbAGrupo);
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("Error al Cargar Actividades"));
    EXPECT_TRUE(s.messages()[1].text.startsWith(errorSintaxis));

    // The letter list, spelled as the system spells it.
    s.clear();
    internals(*f.w).Cargar_ComboTabulacion();
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("Error al Cargar Aactividades"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(s.messages()[1].text.startsWith(errorSintaxis));
    // A failing fill leaves the window open.
    EXPECT_TRUE(f.isVisible());
}

// ---- Adding ---------------------------------------------------------------------------------------------

TEST_F(ActividadesTest, AddingFillsRowOneThenAppendsWithTheTreatment)
{
    DialogScript s;
    Padron& f = editarA();
    // Row 1 is empty after editarA, so the first add fills it instead of appending; article kArt6
    // shows as "06" and treatment 0 gives the "/0" after the code.
    agregar(11112, 0, kArt6, QStringLiteral("01032001"));
    EXPECT_TRUE(s.messages().empty()) << unido(s).toStdString();
    ASSERT_EQ(f.grdRubro7->rows(), 2);
    EXPECT_EQ(filaTexto(1), (QStringList{QStringLiteral("06"), QStringLiteral("011112/0"), QString(),
                                         QStringLiteral("Cultivo de trigo"), QString(),
                                         QStringLiteral("01/03/2001"), QString(), QString(), QStringLiteral("1")}));
    // Every cell of row 1 takes the principal colour.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(f.grdRubro7->cellBackColor(1, c), kAmarillo);
    // Ready for the next activity: empty date, same group.
    EXPECT_TRUE(f.mskAFecBaja->rawText().isEmpty());
    EXPECT_EQ(f.lblAFecha->text(), QStringLiteral("Fecha de Alta"));

    // The same activity with treatment 2 is another row: it is appended as row 2, becomes current,
    // and its description starts with the treatment name.
    agregar(11112, 2, kArt6, QStringLiteral("01032001"));
    ASSERT_EQ(f.grdRubro7->rows(), 3);
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 1), QStringLiteral("011112/2"));
    // The treatment name is list entry 2 after its " - ", trimmed.
    const QString tratamiento = f.cmbComerc->list(2).mid(f.cmbComerc->list(2).indexOf(QStringLiteral(" - ")) + 3);
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 3), tratamiento.trimmed() + QStringLiteral(" - Cultivo de trigo"));
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 3), QStringLiteral("Alícuota Reducida - Cultivo de trigo"));
    EXPECT_EQ(f.grdRubro7->row(), 2);
    EXPECT_NE(f.grdRubro7->cellBackColor(2, 3), kAmarillo);
    EXPECT_TRUE(s.messages().empty()) << unido(s).toStdString();
}

TEST_F(ActividadesTest, TheSameActivityTreatmentAndArticleIsRefused)
{
    DialogScript s;
    Padron& f = editarA();
    agregar(11112, 0, kArt6, QStringLiteral("01032001"));
    // The same row again, added while another tab is shown (the button's handler alone).
    elegir(QLatin1Char('A'), 11112 / 1000, 11112);
    f.cmbComerc->setListIndex(0);
    f.cmbARegimen->setListIndex(kArt6);
    // Only the date differs, so the duplicate check compares activity, treatment and article.
    f.mskAFecBaja->setText(QStringLiteral("02032001"));
    f.SSTab1->setTab(0);
    s.clear();
    // Called directly with tab 0 shown: a duplicate refusal beeps and informs but leaves tab 0,
    // unlike the refusals checked in TheAddButtonChecksInOrder.
    internals(*f.w).cmdAAgregar_Click();
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"),
                                      QStringLiteral("msg:No puede agregar nuevamente esta Actividad")}));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(s.messages()[0].title, ui::kAppTitle);
    EXPECT_EQ(f.grdRubro7->rows(), 2);
    EXPECT_EQ(f.SSTab1->tab(), 0);

    // Another article is another row.
    f.SSTab1->setTab(1);
    s.clear();
    agregar(11112, 0, kArt7, QStringLiteral("02032001"));
    EXPECT_TRUE(s.messages().empty());
    ASSERT_EQ(f.grdRubro7->rows(), 3);
    // Article 07 with the same activity and treatment 0 is accepted as row 2.
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 0), QStringLiteral("07"));
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 1), QStringLiteral("011112/0"));
}

TEST_F(ActividadesTest, ArticleEightAsksFirst)
{
    DialogScript s;
    Padron& f = editarA();
    // The scripted No answers the confirmation, so nothing is added and row 1 stays empty.
    s.answer(ui::No);
    agregar(11112, 0, kArt8, QStringLiteral("01032001"));
    const std::vector<ui::Message> mensajes = s.messages();
    ASSERT_EQ(mensajes.size(), 1u);
    const ui::Message& m = mensajes[0];
    EXPECT_EQ(m.icon, ui::Icon::Question);
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
    const QStringList lineas = m.text.split(QLatin1Char('\n'));
    // Eleven lines: the article text on 0 to 6, a blank, the CM04 note, a blank and the question.
    ASSERT_EQ(lineas.size(), 11);
    EXPECT_EQ(lineas[0], QStringLiteral("Artículo 8:"));
    EXPECT_EQ(lineas[2], QStringLiteral("    Financieras, cada Fisco podrá gravar  la parte de ingresos que le corresponda en "));
    EXPECT_EQ(lineas[6], QStringLiteral("    todo el País..."));
    EXPECT_TRUE(lineas[7].isEmpty());
    EXPECT_EQ(lineas[8], QStringLiteral("Este artículo implica confeccionar la declaración jurada mensual en Formulario CM04"));
    EXPECT_TRUE(lineas[9].isEmpty());
    EXPECT_EQ(lineas[10], QStringLiteral("¿Confirma?"));
    EXPECT_EQ(s.trace().first(), QStringLiteral("beep"));
    {
        // The real box lays each written line out on one line on a 1280 x 800 screen.
        std::unique_ptr<QMessageBox> box(ui::createMessageBox(m));
        box->show();
        QApplication::processEvents();
        // The widths below are measured on this screen size, so the test stops on any other.
        ASSERT_EQ(box->screen()->geometry().size(), QSize(1280, 800));
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        const QFontMetrics fm(label->font());
        // Each line must fit the label's content width, so no line wraps; the box may be up to
        // 1280 × 9 / 10 = 1152 pixels wide.
        for (const QString& l : lineas)
            EXPECT_LE(fm.horizontalAdvance(l), label->contentsRect().width()) << l.toStdString();
        EXPECT_LE(box->width(), 1280 * 9 / 10);
    }
    EXPECT_TRUE(f.grdRubro7->textMatrix(1, 0).isEmpty());
    EXPECT_EQ(f.grdRubro7->rows(), 2);

    s.clear();
    s.answer(ui::Yes);
    // With Yes, row 1 is filled with article "08".
    agregar(11112, 0, kArt8, QStringLiteral("01032001"));
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 0), QStringLiteral("08"));
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 1), QStringLiteral("011112/0"));

    // A stored article-8 activity is loaded without the question.
    s.clear();
    // Agregar_Actividad asks nothing, and the row is appended as row 2.
    internals(*f.w).Agregar_Actividad(QStringLiteral("Cultivo de arroz"), QStringLiteral("11111/0"),
                                      QStringLiteral("08"), QDate());
    EXPECT_TRUE(s.messages().empty());
    EXPECT_EQ(f.grdRubro7->rows(), 3);
}

TEST_F(ActividadesTest, TheAddButtonChecksInOrder)
{
    DialogScript s;
    Padron& f = editarA();
    // Each step fills one more field and expects the next refusal, in the order the handler checks
    // them; tab is the tab expected afterwards.
    struct Paso {
        std::function<void()> preparar;
        QString mensaje;
        int tab;  // the tab shown afterwards
    };
    const std::vector<Paso> pasos = {
        {[] {}, QStringLiteral("Seleccione una Actividad"), 1},
        {[&] { elegir(QLatin1Char('A'), 11, 11112); f.cmbComerc->setListIndex(-1); },
         QStringLiteral("Seleccione el Tratamiento Fiscal"), 1},
        {[&] { f.cmbComerc->setListIndex(0); }, QStringLiteral("Seleccione un Artículo del Régimen"), 1},
        {[&] { f.mskAFecBaja->clear(); }, QStringLiteral("Ingrese la Fecha de Alta"), 1},
        {[&] { f.mskAFecBaja->setText(QStringLiteral("31022001")); }, QStringLiteral("Ingrese la Fecha de Alta"), 1},
    };
    // The first refusal brings the activities tab to the front.
    f.SSTab1->setTab(0);
    for (const Paso& p : pasos) {
        p.preparar();
        s.clear();
        internals(*f.w).cmdAAgregar_Click();
        EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:") + p.mensaje}));
        EXPECT_EQ(f.SSTab1->tab(), p.tab) << p.mensaje.toStdString();
        // Row 1 stays empty after every refusal.
        EXPECT_TRUE(f.grdRubro7->textMatrix(1, 0).isEmpty());
    }
    // The article refusal chose the first article; the date refusal emptied the box.
    EXPECT_EQ(f.cmbARegimen->text(), QStringLiteral("Artículo Nº 2"));
    // The empty mask shows only blanks and separators.
    EXPECT_EQ(f.mskAFecBaja->formattedText(), QStringLiteral("  /  /    "));

    // Ten activities: a valid date is refused for the count, leaving the tab as it was.
    for (int i = 0; i < 10; ++i) fila(QString::number(11111 + i), QDate(2001, 1, 1));
    ASSERT_EQ(f.grdRubro7->rows(), 11);
    f.SSTab1->setTab(0);
    s.clear();
    internals(*f.w).cmdAAgregar_Click();  // the date box is empty: its message comes first
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("Ingrese la Fecha de Alta")});
    f.SSTab1->setTab(0);
    f.mskAFecBaja->setText(QStringLiteral("01032001"));
    s.clear();
    // With a valid date the count check is reached and an eleventh activity is refused.
    internals(*f.w).cmdAAgregar_Click();
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"),
                                      QStringLiteral("msg:No puede ingresar más de diez Actividades")}));
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(f.grdRubro7->rows(), 11);
}

// ---- Removing and moving ------------------------------------------------------------------------------

TEST_F(ActividadesTest, RemovingTheOnlyActivityEmptiesRowOne)
{
    DialogScript s;
    Padron& f = editarA();
    agregar(11112, 0, kArt6, QStringLiteral("01032001"));
    // An end date, a value in hidden column 7 and a disabled date box show what removing the only
    // row keeps: columns 6 to 8 keep their values, columns 0 to 5 are blanked and the box is
    // enabled again.
    cambiarActividad(*f.w, 1, [](padron::ActividadLegajo& a) { a.baja = QDate(2001, 12, 31); });
    f.grdRubro7->setTextMatrix(1, 7, QStringLiteral("siete"));
    f.mskAFecBaja->setEnabled(false);
    f.cmdAQuitar->click();
    EXPECT_EQ(f.grdRubro7->rows(), 2);
    EXPECT_EQ(f.grdRubro7->row(), 1);
    EXPECT_EQ(filaTexto(1), (QStringList{QString(), QString(), QString(), QString(), QString(), QString(),
                                         QStringLiteral("31/12/2001"), QStringLiteral("siete"), QStringLiteral("1")}));
    EXPECT_TRUE(f.mskAFecBaja->isEnabled());
    EXPECT_EQ(f.grdRubro7->cellBackColor(1, 0), kAmarillo);
    EXPECT_TRUE(s.messages().empty());
}

TEST_F(ActividadesTest, RemovingRowOneMakesTheNextOnePrincipal)
{
    DialogScript s;
    Padron& f = editarA();
    fila(QStringLiteral("11111"), QDate(2001, 1, 1));
    fila(QStringLiteral("11112"), QDate(2001, 1, 2));
    fila(QStringLiteral("11121"), QDate(2001, 1, 3));
    // Row 2 is saved so it can be compared with the new row 1 after row 1 is removed.
    const QStringList segunda = filaTexto(2);
    f.grdRubro7->setRow(1);
    f.cmdAQuitar->click();
    ASSERT_EQ(f.grdRubro7->rows(), 3);
    EXPECT_EQ(filaTexto(1), segunda);
    EXPECT_EQ(f.grdRubro7->row(), 1);
    // The principal colour stays with row 1, not with the data that was there.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(f.grdRubro7->cellBackColor(1, c), kAmarillo);
    EXPECT_NE(f.grdRubro7->cellBackColor(2, 0), kAmarillo);
    // A middle row goes the same way.
    f.grdRubro7->setRow(2);
    f.cmdAQuitar->click();
    EXPECT_EQ(f.grdRubro7->rows(), 2);
    // Rows were 11111, 11112 and 11121; removing row 1 and then row 2 leaves 11112.
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 1), QStringLiteral("011112/0"));
}

TEST_F(ActividadesTest, MovingSwapsRowsAndKeepsCeasedActivitiesOutOfRowOne)
{
    DialogScript s;
    Padron& f = editarA();
    fila(QStringLiteral("11111"), QDate(2001, 1, 1));
    fila(QStringLiteral("11112"), QDate(2001, 1, 2), QDate(2001, 6, 30));
    fila(QStringLiteral("11121"), QDate(2001, 1, 3), QDate(2001, 7, 31));
    // Snapshots of the three rows; a refused move must leave all three and the current row
    // unchanged.
    const QStringList uno = filaTexto(1), dos = filaTexto(2), tres = filaTexto(3);

    struct Caso {
        int fila;
        bool subir;
    };
    // Only a beep: row 1 up; row 2 with an end date up; the last row down; row 1 down over an end date.
    for (const Caso& c : {Caso{1, true}, Caso{2, true}, Caso{3, false}, Caso{1, false}}) {
        f.grdRubro7->setRow(c.fila);
        s.clear();
        c.subir ? f.cmdASubir->click() : f.cmdABajar->click();
        // A refused move only beeps, with no message box.
        EXPECT_EQ(s.trace(), QStringList{QStringLiteral("beep")}) << c.fila << c.subir;
        EXPECT_EQ(filaTexto(1), uno);
        EXPECT_EQ(filaTexto(2), dos);
        EXPECT_EQ(filaTexto(3), tres);
        EXPECT_EQ(f.grdRubro7->row(), c.fila);
    }

    // A lower row with an end date moves up.
    f.grdRubro7->setRow(3);
    s.clear();
    f.cmdASubir->click();
    // No beep: rows 2 and 3 swap whatever their end dates, because row 1 is not involved.
    EXPECT_EQ(s.beeps(), 0);
    EXPECT_EQ(filaTexto(2), tres);
    EXPECT_EQ(filaTexto(3), dos);
    EXPECT_EQ(f.grdRubro7->row(), 2);
    // The current cell follows the moved row and goes to column 0.
    EXPECT_EQ(f.grdRubro7->col(), 0);

    // Row 1 goes down once row 2 has no end date.
    cambiarActividad(*f.w, 2, [](padron::ActividadLegajo& a) { a.baja = QDate(); });
    // The old row 3, now without end date, is row 2, so row 1 may go below it.
    QStringList nuevaDos = filaTexto(2);
    f.grdRubro7->setRow(1);
    f.cmdABajar->click();
    EXPECT_EQ(filaTexto(1), nuevaDos);
    EXPECT_EQ(filaTexto(2), uno);
    EXPECT_EQ(f.grdRubro7->row(), 2);
    // Colours stay with the positions.
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(f.grdRubro7->cellBackColor(1, c), kAmarillo);
        EXPECT_NE(f.grdRubro7->cellBackColor(2, c), kAmarillo);
    }
    // And back up through the button.
    QTest::mouseClick(f.cmdASubir, Qt::LeftButton);
    EXPECT_EQ(filaTexto(1), uno);
    EXPECT_EQ(f.grdRubro7->row(), 1);
}

// ---- Dates under D, E and F ------------------------------------------------------------------------------

TEST_F(ActividadesTest, MotiveDCorrectsTheStartDateOfTheCurrentRow)
{
    DialogScript s;
    Padron& f = editarA();
    fila(QStringLiteral("11111"), QDate(2001, 1, 1));
    fila(QStringLiteral("11112"), QDate(2001, 1, 2));
    fila(QStringLiteral("11121"), QDate(2001, 1, 3));
    motivo(MotivoD);
    f.grdRubro7->setRow(2);
    // Visiting another row first makes this setRow a real change of row, which is what loads the
    // date box.
    f.grdRubro7->setRow(3);
    EXPECT_TRUE(f.mskAFecBaja->isEnabled());
    EXPECT_EQ(f.mskAFecBaja->formattedText(), QStringLiteral("03/01/2001"));

    s.clear();
    f.mskAFecBaja->clear();
    f.mskAFecBaja->setFocus();
    // Typing the full date writes it into column 5 of the current row only.
    QTest::keyClicks(f.mskAFecBaja, QStringLiteral("15032001"));
    EXPECT_EQ(f.grdRubro7->textMatrix(3, 5), QStringLiteral("15/03/2001"));
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 5), QStringLiteral("02/01/2001"));
    EXPECT_TRUE(s.messages().empty());

    // Backspace blanks the cell at once; an impossible date is refused and leaves it blank.
    QTest::keyClick(f.mskAFecBaja, Qt::Key_Backspace);
    EXPECT_TRUE(f.grdRubro7->textMatrix(3, 5).isEmpty());
    f.mskAFecBaja->clear();
    QTest::keyClicks(f.mskAFecBaja, QStringLiteral("31022001"));
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"),
                                      QStringLiteral("msg:Ingrese la Fecha de Alta de la Actividad")}));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
    EXPECT_TRUE(f.grdRubro7->textMatrix(3, 5).isEmpty());

    // The principal row's start can be corrected too.
    f.grdRubro7->setRow(1);
    EXPECT_EQ(f.mskAFecBaja->formattedText(), QStringLiteral("01/01/2001"));
    EXPECT_TRUE(f.mskAFecBaja->isEnabled());
}

TEST_F(ActividadesTest, MotiveFTakesEndDatesExceptForThePrincipalRow)
{
    DialogScript s;
    Padron& f = editarA();
    fila(QStringLiteral("11111"), QDate(2001, 1, 1));
    fila(QStringLiteral("11112"), QDate(2001, 1, 2), QDate(2001, 6, 30));
    motivo(MotivoF);
    f.grdRubro7->setRow(2);
    // Under F, row 1, the principal row, has its date box disabled and labelled for an end date.
    f.grdRubro7->setRow(1);
    EXPECT_FALSE(f.mskAFecBaja->isEnabled());
    EXPECT_EQ(f.lblAFecha->text(), QStringLiteral("Fecha de Baja"));

    // Row 2 shows its end date; the new one goes into column 6 and column 5 keeps the start date.
    f.grdRubro7->setRow(2);
    EXPECT_TRUE(f.mskAFecBaja->isEnabled());
    EXPECT_EQ(f.mskAFecBaja->formattedText(), QStringLiteral("30/06/2001"));
    f.mskAFecBaja->setFocus();
    QTest::keyClick(f.mskAFecBaja, Qt::Key_Backspace);
    EXPECT_TRUE(f.grdRubro7->textMatrix(2, 6).isEmpty());
    f.mskAFecBaja->clear();
    QTest::keyClicks(f.mskAFecBaja, QStringLiteral("31122001"));
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 6), QStringLiteral("31/12/2001"));
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 5), QStringLiteral("02/01/2001"));

    s.clear();
    f.mskAFecBaja->clear();
    // Month 13 is refused with the end-date message, and column 6 stays empty.
    QTest::keyClicks(f.mskAFecBaja, QStringLiteral("31132001"));
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("Ingrese la Fecha de Baja de la Actividad")});
    EXPECT_TRUE(f.grdRubro7->textMatrix(2, 6).isEmpty());
}

TEST_F(ActividadesTest, MotiveERemovesOnlyRowsAddedInThisEdit)
{
    DialogScript s;
    Padron& f = editarA();
    fila(QStringLiteral("11111"), QDate(2001, 1, 1));
    fila(QStringLiteral("11112"), QDate(2001, 1, 2));
    cambiarActividad(*f.w, 1, [](padron::ActividadLegajo& a) { a.agregada = false; });  // as loaded from the database
    motivo(MotivoE);
    f.grdRubro7->setRow(2);
    f.grdRubro7->setRow(1);
    // Row 1 is marked as not added in this edit, so under E it cannot be removed; row 2 keeps the
    // agregada value Agregar_Actividad gave it and can.
    EXPECT_FALSE(f.cmdAQuitar->isEnabled());
    f.mskAFecBaja->setText(QStringLiteral("01032001"));
    f.grdRubro7->setRow(2);
    EXPECT_TRUE(f.cmdAQuitar->isEnabled());
    // A date typed while row 1 was current is not carried to row 2: the box is empty after the
    // move.
    EXPECT_TRUE(f.mskAFecBaja->rawText().isEmpty());
}

// ---- Search ----------------------------------------------------------------------------------------

TEST_F(ActividadesTest, SearchingByCodeListsFromTheTypedPrefixOn)
{
    // The note goes on the first code at or above 120000, which the search should select first.
    base().execute(QStringLiteral("update CNV_Actividades set act_vc_obs = '  Primera nota  ' where "
                                  "act_i_actividadesid = (select min(act_i_actividadesid) from CNV_Actividades "
                                  "where act_i_actividadesid >= 120000)"));
    // Every code from 120000 up, in order; "12" must give the same list, so a short prefix lists
    // from the prefix followed by zeros onward.
    const db::Recordset esperado = base().query(QStringLiteral(
        "select act_i_actividadesid from CNV_Actividades where act_i_actividadesid >= 120000 order by 1"));
    DialogScript s;
    Padron& f = editarA();
    f.cmdBuscar->click();
    EXPECT_FALSE(f.fraBusqueda->isHidden());
    EXPECT_TRUE(f.fraBusqueda->isEnabled());
    // Opening the search disables the groups, clears the letter and enables the treatments at
    // once.
    EXPECT_FALSE(f.cmbAGrupo->isEnabled());
    EXPECT_EQ(f.cmbATabulacion->listIndex(), -1);
    EXPECT_TRUE(f.cmbComerc->isEnabled());

    for (const QString& texto : {QStringLiteral("12"), QStringLiteral("120000")}) {
        f.txtBuscar->setText(texto);
        f.cmdIniBuscar->click();
        ASSERT_EQ(f.cmbBuscar->listCount(), esperado.recordCount()) << texto.toStdString();
        db::Recordset r = esperado;
        for (int i = 0; !r.eof(); r.moveNext(), ++i) {
            ASSERT_EQ(f.cmbBuscar->itemData(i), r.integer(QStringLiteral("act_i_actividadesid")));
            // Each entry reads as the code with six zero-padded digits, " - ", then the
            // description.
            ASSERT_TRUE(f.cmbBuscar->list(i).startsWith(
                QStringLiteral("%1 - ").arg(r.integer(QStringLiteral("act_i_actividadesid")), 6, 10, QLatin1Char('0'))));
        }
        EXPECT_EQ(f.cmbBuscar->listIndex(), 0);
        // The first result is selected and its note shown.
        EXPECT_EQ(f.lblAObs->text(), QStringLiteral("Primera nota"));
    }
    // Six digits stand for themselves; a five-digit code shows with a leading zero.
    f.txtBuscar->setText(QStringLiteral("011112"));
    f.cmdIniBuscar->click();
    EXPECT_EQ(f.cmbBuscar->list(0), QStringLiteral("011112 - Cultivo de trigo"));
    // 011112 has no note here, so the label is empty.
    EXPECT_EQ(f.lblAObs->text(), QString());

    // One character starts nothing.
    f.txtBuscar->setText(QStringLiteral(" 9 "));
    f.cmdIniBuscar->click();
    // The previous results stay and no message is shown.
    EXPECT_EQ(f.cmbBuscar->list(0), QStringLiteral("011112 - Cultivo de trigo"));
    EXPECT_TRUE(s.messages().empty());
}

TEST_F(ActividadesTest, SearchingByTextMatchesAnywhereIgnoringCaseAndTakesPatternsLiterally)
{
    base().execute(QStringLiteral("update CNV_Actividades set act_vc_obs = '  Trigo pan  ' where act_i_actividadesid = 11112"));
    // Texts with %, _ and a quote, all under letter Z, check that the search takes these
    // characters as plain text, not as patterns or quoting.
    const QList<std::pair<qint64, QString>> propias = {
        {990001, QStringLiteral("Venta 100% lana")},  {990002, QStringLiteral("Venta 1000 lana")},
        {990003, QStringLiteral("Casa d'Italia")},    {990004, QStringLiteral("Tipo_A")},
        {990005, QStringLiteral("TipoXA")},   {990006, QStringLiteral("Molienda de TRIGO")},
        {990007, QStringLiteral("Venta de trigo y maíz")},
    };
    // Code 0 gives Z its heading.
    base().execute(QStringLiteral("insert into CNV_Actividades values (0, 'Z', 'PRUEBAS', null)"));
    for (const auto& [codigo, texto] : propias)
        base().execute(QStringLiteral("insert into CNV_Actividades values (?, 'Z', ?, null)"), {codigo, texto});
    DialogScript s;
    Padron& f = editarA();
    f.cmdBuscar->click();

    f.txtBuscar->setFocus();
    QTest::keyClicks(f.txtBuscar, QStringLiteral("TRIGO"));
    // Return in the search box runs the search, like the button.
    QTest::keyClick(f.txtBuscar, Qt::Key_Return);
    ASSERT_GE(f.cmbBuscar->listCount(), 3);
    QStringList descripciones;
    for (int i = 0; i < f.cmbBuscar->listCount(); ++i) {
        const QString e = f.cmbBuscar->list(i);
        // Positions 6 to 8 hold " - " after the six-digit code; the description starts at 9.
        EXPECT_EQ(e.mid(6, 3), QStringLiteral(" - "));
        descripciones << e.mid(9);
        EXPECT_TRUE(e.mid(9).contains(QStringLiteral("trigo"), Qt::CaseInsensitive)) << e.toStdString();
    }
    QStringList ordenadas = descripciones;
    std::sort(ordenadas.begin(), ordenadas.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Results are ordered by description without regard to case.
    EXPECT_EQ(descripciones, ordenadas);
    EXPECT_EQ(descripciones.first(), QStringLiteral("Cultivo de trigo"));
    EXPECT_EQ(f.lblAObs->text(), QStringLiteral("Trigo pan"));  // the search's note is only trimmed

    struct Caso {
        QString texto;
        QList<qint64> codigos;
    };
    // "100%" matches only its own text, not "1000"; "o_a" matches Tipo_A and not TipoXA; the quote
    // in "d'it" is matched; "%%" matches nothing.
    for (const Caso& c : {Caso{QStringLiteral("100%"), {990001}}, Caso{QStringLiteral("o_a"), {990004}},
                          Caso{QStringLiteral("d'it"), {990003}}, Caso{QStringLiteral("%%"), {}}}) {
        f.txtBuscar->setText(c.texto);
        f.cmdIniBuscar->click();
        QList<qint64> codigos;
        for (int i = 0; i < f.cmbBuscar->listCount(); ++i) codigos << f.cmbBuscar->itemData(i);
        EXPECT_EQ(codigos, c.codigos) << c.texto.toStdString();
    }

    // Entering the empty result list says so.
    EXPECT_EQ(f.cmbBuscar->listCount(), 0);
    s.clear();
    // Focus entering the empty result list beeps and informs; the list is unchanged.
    f.cmbBuscar->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:No se encontraron Actividades")}));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
}

TEST_F(ActividadesTest, AnActivityFoundIsAddedAndVolverGoesBackToThePickers)
{
    DialogScript s;
    Padron& f = editarA();
    f.cmdBuscar->click();
    f.txtBuscar->setText(QStringLiteral("Cultivo de trigo"));
    f.cmdIniBuscar->click();
    ASSERT_EQ(f.cmbBuscar->listCount(), 1);
    // Treatment 2 and kArt2 give the "/2" after the code and article "02".
    f.cmbComerc->setListIndex(2);
    f.cmbARegimen->setListIndex(kArt2);
    f.mskAFecBaja->setText(QStringLiteral("01032001"));
    f.cmdAAgregar->click();
    EXPECT_TRUE(s.messages().empty()) << unido(s).toStdString();
    EXPECT_EQ(filaTexto(1).mid(0, 6), (QStringList{QStringLiteral("02"), QStringLiteral("011112/2"), QString(),
                                                   QStringLiteral("Alícuota Reducida - Cultivo de trigo"), QString(),
                                                   QStringLiteral("01/03/2001")}));

    // Nothing chosen in the results: the search's own refusal.
    f.cmbBuscar->setListIndex(-1);
    f.SSTab1->setTab(0);
    // With no result chosen the handler refuses with the same text as the pickers and brings tab 1
    // to the front.
    internals(*f.w).cmdAAgregar_Click();
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("Seleccione una Actividad")});
    EXPECT_EQ(f.SSTab1->tab(), 1);

    // Volver hides and disables the panel, clears its list, text, note and treatment, and returns
    // to the letter list with nothing chosen.
    f.cmdVolver->click();
    EXPECT_TRUE(f.fraBusqueda->isHidden());
    EXPECT_FALSE(f.fraBusqueda->isEnabled());
    EXPECT_EQ(f.cmbBuscar->listCount(), 0);
    EXPECT_TRUE(f.txtBuscar->rawText().isEmpty());
    EXPECT_TRUE(f.lblAObs->text().isEmpty());
    EXPECT_EQ(f.cmbComerc->listIndex(), -1);
    EXPECT_FALSE(f.cmbComerc->isEnabled());
    EXPECT_FALSE(f.lblComerc->isEnabled());
    EXPECT_TRUE(f.cmbATabulacion->isEnabled());
    EXPECT_EQ(f.cmbATabulacion->listIndex(), -1);
}

// ---- Search to an added activity, by keyboard --------------------------------------------------------

// The control that has the focus after a Tab from the one that has it now.
static QWidget* tab()
{
    // Sends Tab to whatever has the focus, so the result follows the window's real tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget();
}

// From the treatment list, by keyboard: Tab to the article (the first one), Tab to the date
// (1 March 2001), Tab to "Agregar" and press it.
static void tabHastaAgregar(Padron& f)
{
    // ASSERTs in a void helper end only the helper; callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_EQ(tab(), f.cmbARegimen);
    // Down on the article list with nothing chosen selects its first entry, which prints as
    // article "02".
    QTest::keyClick(f.cmbARegimen, Qt::Key_Down);
    ASSERT_EQ(tab(), f.mskAFecBaja);
    QTest::keyClicks(f.mskAFecBaja, QStringLiteral("01032001"));
    ASSERT_EQ(tab(), f.cmdAAgregar);
    // Space presses the focused button.
    QTest::keyClick(f.cmdAAgregar, Qt::Key_Space);
}

TEST_F(ActividadesTest, AnActivityFoundIsAddedWithTheKeyboardOnly)
{
    DialogScript s;
    Padron& f = editarA();
    f.cmbATabulacion->setFocus();
    // From the letter list, Tab reaches the search button next.
    ASSERT_EQ(tab(), f.cmdBuscar);
    QTest::keyClick(f.cmdBuscar, Qt::Key_Space);
    // Opening the search puts the focus in its text box.
    ASSERT_EQ(QApplication::focusWidget(), f.txtBuscar);
    QTest::keyClicks(f.txtBuscar, QStringLiteral("472171"));
    QTest::keyClick(f.txtBuscar, Qt::Key_Return);
    ASSERT_GT(f.cmbBuscar->listCount(), 1);
    EXPECT_EQ(f.cmbBuscar->list(0), QStringLiteral("472171 - Venta al por menor de pan y productos de panadería"));

    // Everything "Agregar" needs is in view beside the search, none of it under the panel.
    QApplication::processEvents();
    // The panel's rectangle in window coordinates; each control below is mapped the same way
    // before the overlap check.
    const QRect panel(f.fraBusqueda->mapTo(f.w, QPoint()), f.fraBusqueda->size());
    const std::pair<const char*, QWidget*> necesarios[] = {{"cmbComerc", f.cmbComerc}, {"lblComerc", f.lblComerc},
                                                           {"cmbARegimen", f.cmbARegimen}, {"mskAFecBaja", f.mskAFecBaja},
                                                           {"cmdAAgregar", f.cmdAAgregar}};
    for (const auto& [nombre, c] : necesarios) {
        EXPECT_TRUE(c->isVisible()) << nombre;
        EXPECT_FALSE(panel.intersects(QRect(c->mapTo(f.w, QPoint()), c->size()))) << nombre;
    }
    // The lists the search stands in for are out of sight and out of the Tab order.
    EXPECT_FALSE(f.cmbATabulacion->isVisible());
    EXPECT_FALSE(f.cmdBuscar->isVisible());

    // Tab order through the search: run button, results, Volver, then the treatment list.
    EXPECT_EQ(tab(), f.cmdIniBuscar);
    EXPECT_EQ(tab(), f.cmbBuscar);
    EXPECT_EQ(tab(), f.cmdVolver);
    ASSERT_EQ(tab(), f.cmbComerc);
    EXPECT_EQ(f.cmbComerc->listIndex(), 0);  // a found activity starts with no particular treatment
    // Down chooses treatment 1, whose item data becomes the number after the slash below.
    QTest::keyClick(f.cmbComerc, Qt::Key_Down);
    ASSERT_NO_FATAL_FAILURE(tabHastaAgregar(f));

    EXPECT_TRUE(s.messages().empty()) << unido(s).toStdString();
    const QString tratamiento = f.cmbComerc->list(1).mid(f.cmbComerc->list(1).indexOf(QStringLiteral(" - ")) + 3);
    EXPECT_EQ(filaTexto(1).mid(0, 6),
              (QStringList{QStringLiteral("02"), QStringLiteral("472171/") + QString::number(f.cmbComerc->itemData(1)), QString(),
                           tratamiento + QStringLiteral(" - Venta al por menor de pan y productos de panadería"), QString(),
                           QStringLiteral("01/03/2001")}));
}

TEST_F(ActividadesTest, VolverKeepsTheActivityFoundChosenInTheLists)
{
    DialogScript s;
    Padron& f = editarA();
    f.cmdBuscar->click();
    QTest::keyClicks(f.txtBuscar, QStringLiteral("472171"));
    QTest::keyClick(f.txtBuscar, Qt::Key_Return);
    // The second result, with a treatment of its own, then back to the lists by group.
    f.cmbBuscar->setFocus();
    QTest::keyClick(f.cmbBuscar, Qt::Key_Down);
    // 472172 is the second result for "472171", since the search lists from the typed code on.
    ASSERT_EQ(f.cmbBuscar->itemData(1), 472172);
    f.cmbComerc->setListIndex(2);
    f.cmdVolver->setFocus();
    QTest::keyClick(f.cmdVolver, Qt::Key_Space);

    EXPECT_TRUE(f.fraBusqueda->isHidden());
    EXPECT_TRUE(f.cmbATabulacion->isVisible());
    // Volver selects the found activity's letter, group (472172 / 1000 = 472) and activity in the
    // pickers, keeps treatment 2 and gives it the focus.
    EXPECT_EQ(f.cmbATabulacion->itemData(f.cmbATabulacion->listIndex()), int('G'));
    EXPECT_EQ(f.cmbAGrupo->itemData(f.cmbAGrupo->listIndex()), 472);
    EXPECT_EQ(f.cmbAACtividad->itemData(f.cmbAACtividad->listIndex()), 472172);
    EXPECT_TRUE(f.cmbAACtividad->isEnabled());
    EXPECT_EQ(f.cmbComerc->listIndex(), 2);
    EXPECT_TRUE(f.cmbComerc->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.cmbComerc);

    // The keyboard path continues from the treatment list as in the previous test, and the code's
    // suffix is treatment 2's item data.
    ASSERT_NO_FATAL_FAILURE(tabHastaAgregar(f));
    EXPECT_TRUE(s.messages().empty()) << unido(s).toStdString();
    EXPECT_EQ(filaTexto(1)[1], QStringLiteral("472172/") + QString::number(f.cmbComerc->itemData(2)));
}

}  // namespace
