// The editor's two working grids driven through the window: the jurisdictions with Rubros 6 and
// 8 and their coefficients, and the activities of Rubro 3 with the list of other activities.

#include "annual/frmDJAnu_fixture.h"
#include "annual/model/registro.h"

#include "core/session.h"

#include <QMouseEvent>

namespace anualtest {
namespace {

namespace colAct = annual::colAct;
namespace colJur = annual::colJur;

// Adds nothing to AnualTest; it only groups the jurisdiction-grid cases under their own suite
// name.
class GrillasTest : public AnualTest {};

TEST_F(GrillasTest, ANewDeclarationListsTheJurisdictionsOfTheYear)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    // Four rows: the header row, the two jurisdictions active in 2001 (901 and 913) and the Total
    // row.
    ASSERT_EQ(f.grdJurisdicciones->rows(), 4);
    QStringList fila1;
    // Reads every column of the first jurisdiction row, so one comparison covers each column's
    // format: coefficients with four decimals, amounts with two, the start date as dd/mm/yyyy and
    // a blank cease date.
    for (int c = 0; c < colJur::Cantidad; ++c) fila1 << jur(1, c);
    EXPECT_EQ(fila1, QStringList({"901", "Ciudad de Buenos Aires (Capital Federal)", "0,0000", "0,00", "0,00", "0,00",
                                  "0,00", "0,00", "01/03/2000", "", "0,00", "0,0000", "0,00", "0,0000", "0,0000"}));
    EXPECT_EQ(jur(2, 0), QStringLiteral("913"));
    // 913 ceased during 2001 and is still listed, so a cease date inside the declared year keeps
    // the jurisdiction.
    EXPECT_EQ(jur(2, colJur::FecCese), QStringLiteral("15/10/2001"));
    // The Total row.
    EXPECT_EQ(jur(3, 0), QStringLiteral("Total"));
    EXPECT_TRUE(f.grdJurisdicciones->cellFontBold(3, 0));
    EXPECT_FALSE(f.grdJurisdicciones->cellBackColor(3, 0).isValid());
    // Every Total cell past column 0 is bold on the yellow background; column 0 is bold, but the
    // check above shows it has no background set.
    for (int c = 1; c < colJur::Cantidad; ++c) {
        EXPECT_TRUE(f.grdJurisdicciones->cellFontBold(3, c)) << c;
        EXPECT_EQ(f.grdJurisdicciones->cellBackColor(3, c), QColor(255, 255, 128)) << c;
        QString esperado = QStringLiteral("0,00");
        // Columns 1, 8 and 9 (name, start and cease date in row 1) stay blank in the Total row.
        // Columns 2, 11, 13 and 14 are coefficients and show four decimals. The rest are amount
        // sums with two.
        if (c == 1 || c == 8 || c == 9) esperado.clear();
        if (c == 2 || c == 11 || c == 13 || c == 14) esperado = QStringLiteral("0,0000");
        EXPECT_EQ(jur(3, c), esperado) << c;
    }
    // Only the Total row is bold; a jurisdiction row keeps the normal font.
    EXPECT_FALSE(f.grdJurisdicciones->cellFontBold(1, 0));
    EXPECT_EQ(f.grdJurisdicciones->textMatrix(0, colJur::Gastos), QStringLiteral("Gastos (VII)"));

    // No jurisdiction active in 1998.
    EXPECT_TRUE(annual::Leer_Jurisdicciones(base(), kCuit, 1998).isEmpty());
    // Years compared as whole numbers: 2002 keeps 901 and 924 only.
    s.answer(ui::Yes);
    // A Yes answer is set before Cancel is pressed, so the window can go back to the header and a
    // 2002 declaration can be numbered.
    f.cmdCancelar->click();
    nueva(kCuit, QStringLiteral("2002"));
    // Still four rows in 2002: 913 ceased on 15/10/2001 and drops out, and 924 takes row 2.
    EXPECT_EQ(f.grdJurisdicciones->rows(), 4);
    EXPECT_EQ(jur(2, 0), QStringLiteral("924"));
}

TEST_F(GrillasTest, TheCurrentRowFillsTheBoxesAndRulesExpensesAndIncome)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    // Tab 1 holds the jurisdiction boxes.
    f.SSTab1->setTab(1);
    // 5 is typed on row 2, then the row is left and entered again. The box comes back from the
    // row's cell in two-decimal form ("5,00"), not as the raw "5".
    f.grdJurisdicciones->setRowCol(2, 0);
    f.txtBaseImpo->setText(QStringLiteral("5"));
    f.grdJurisdicciones->setRowCol(1, 0);
    f.grdJurisdicciones->setRowCol(2, 0);
    // FilaJur follows the grid's current row.
    EXPECT_EQ(internals(*w).FilaJur, 2);
    EXPECT_EQ(f.txtBaseImpo->rawText(), QStringLiteral("5,00"));
    // Row 2 is 913, the jurisdiction that ceased in the year. On it the expense and income boxes
    // are off, while on row 1 (901) they are on again and show that row's own base of 0,00.
    EXPECT_FALSE(f.txtGastos->isEnabled());
    EXPECT_FALSE(f.txtIngresos->isEnabled());
    f.grdJurisdicciones->setRowCol(1, 0);
    EXPECT_TRUE(f.txtGastos->isEnabled());
    EXPECT_TRUE(f.txtIngresos->isEnabled());
    EXPECT_EQ(f.txtBaseImpo->rawText(), QStringLiteral("0,00"));

    // From the Total row a click or Enter makes the last jurisdiction row current.
    f.grdJurisdicciones->setRowCol(3, 0);
    // Making the Total row current through setRowCol alone sets FilaJur to 3. Only a click or
    // Enter moves the selection back to row 2 and sets rowSel as well.
    EXPECT_EQ(internals(*w).FilaJur, 3);
    clicFila(f.grdJurisdicciones, 3);
    EXPECT_EQ(f.grdJurisdicciones->row(), 2);
    EXPECT_EQ(f.grdJurisdicciones->rowSel(), 2);
    EXPECT_EQ(internals(*w).FilaJur, 2);
    EXPECT_EQ(f.txtBaseImpo->rawText(), QStringLiteral("5,00"));
    f.grdJurisdicciones->setRowCol(3, 0);
    f.grdJurisdicciones->setFocus();
    // Enter on the Total row does what the click did: FilaJur goes back to 2.
    QTest::keyClick(f.grdJurisdicciones, Qt::Key_Return);
    EXPECT_EQ(internals(*w).FilaJur, 2);
    // None of these moves raised a dialog or a beep.
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
}

TEST_F(GrillasTest, BoxesWriteTheirRowAndTotalButNeverTheTotalRow)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.SSTab1->setTab(1);
    // The box keeps the raw typed text. The cell and the Total show it with a thousands mark and
    // two decimals. Only row 1 has a base, so the Total equals it.
    teclear(f.txtBaseImpo, QStringLiteral("1234,5"));
    EXPECT_EQ(f.txtBaseImpo->rawText(), QStringLiteral("1234,5"));
    EXPECT_EQ(jur(1, colJur::BaseImponible), QStringLiteral("1.234,50"));
    EXPECT_EQ(jur(3, colJur::BaseImponible), QStringLiteral("1.234,50"));

    // Getting the focus drops the thousands marks and selects everything; the cell stays.
    f.txtBaseImpo->setText(QStringLiteral("1.234,50"));
    // Focus goes to another box first, so that coming back to txtBaseImpo is a real focus-in
    // event.
    f.txtRetenJ->setFocus();
    QApplication::processEvents();
    f.txtBaseImpo->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.txtBaseImpo->rawText(), QStringLiteral("1234,50"));
    EXPECT_EQ(f.txtBaseImpo->selectedText(), QStringLiteral("1234,50"));
    EXPECT_EQ(jur(1, colJur::BaseImponible), QStringLiteral("1.234,50"));

    // With the Total row current an edit only brings the last jurisdiction row.
    f.grdJurisdicciones->setRowCol(2, 0);
    // Row 2 gets 9 first. The 5 later typed while the Total row is current is dropped: the grid
    // moves to row 2, and the box reloads that row's 9,00.
    f.txtRetenJ->setText(QStringLiteral("9"));
    f.grdJurisdicciones->setRowCol(3, 0);
    f.txtRetenJ->setText(QStringLiteral("5"));
    EXPECT_EQ(f.grdJurisdicciones->row(), 2);
    EXPECT_EQ(f.txtRetenJ->rawText(), QStringLiteral("9,00"));
    EXPECT_EQ(jur(2, colJur::Retenciones), QStringLiteral("9,00"));
    EXPECT_EQ(jur(3, colJur::Retenciones), QStringLiteral("9,00"));  // the column's sum, never an edit
    EXPECT_EQ(jur(3, 0), QStringLiteral("Total"));
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
}

TEST_F(GrillasTest, KeyLimitsOfTheEightBoxes)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.SSTab1->setTab(1);
    // The period is taken as the decimal comma: "1.2345" shows as "1,2345" with no beep.
    teclear(f.txtCoefUnic, QStringLiteral("1.2345"));
    EXPECT_EQ(f.txtCoefUnic->rawText(), QStringLiteral("1,2345"));
    EXPECT_EQ(s.beeps(), 0);
    // With the cursor at the start, both the extra digit and the minus are refused, one beep each,
    // and the text stays as it was. The coefficient takes no sign there.
    f.txtCoefUnic->setCursorPosition(0);
    QTest::keyClick(f.txtCoefUnic, Qt::Key_2);
    QTest::keyClick(f.txtCoefUnic, Qt::Key_Minus);
    EXPECT_EQ(f.txtCoefUnic->rawText(), QStringLiteral("1,2345"));
    EXPECT_EQ(s.beeps(), 2);
    EXPECT_EQ(jur(1, colJur::CoefUnico), QStringLiteral("1,2345"));

    s.clear();
    // Expenses and income refuse a minus: one beep each, and the box stays at 0,00.
    for (ui::MaskedEdit* b : {f.txtGastos, f.txtIngresos}) {
        teclear(b, QStringLiteral("-"));
        EXPECT_EQ(b->rawText(), QStringLiteral("0,00")) << b->objectName().toStdString();
    }
    EXPECT_EQ(s.beeps(), 2);
    s.clear();
    // The other five boxes accept a minus after a digit and give "-5" with no beep. The saldo
    // final then shows -5,00 in row 1 and in the Total.
    for (ui::MaskedEdit* b : {f.txtBaseImpo, f.txtDepositado, f.txtRetenJ, f.txtPercepcionesJ, f.txtSaldoFinal}) {
        teclear(b, QStringLiteral("5"));
        QTest::keyClick(b, Qt::Key_Minus);
        EXPECT_EQ(b->rawText(), QStringLiteral("-5")) << b->objectName().toStdString();
    }
    EXPECT_EQ(s.beeps(), 0);
    EXPECT_EQ(jur(1, colJur::SaldoFinal), QStringLiteral("-5,00"));
    EXPECT_EQ(jur(3, colJur::SaldoFinal), QStringLiteral("-5,00"));
    // A sign on a zero makes no negative amount: the cell and the Total show 0,00, not -0,00.
    teclear(f.txtPercepcionesJ, QStringLiteral("0"));
    QTest::keyClick(f.txtPercepcionesJ, Qt::Key_Minus);
    // The box keeps "-0" as typed; only the cells normalise it.
    EXPECT_EQ(f.txtPercepcionesJ->rawText(), QStringLiteral("-0"));
    EXPECT_EQ(jur(1, colJur::Percepciones), QStringLiteral("0,00"));
    EXPECT_EQ(jur(3, colJur::Percepciones), QStringLiteral("0,00"));
}

TEST_F(GrillasTest, EachBoxRecomputesWhatDependsOnIt)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    // Row 1 gets expense 1 and row 2 gets 3, so the total is 4 and the coefficients are 1/4 =
    // 0,2500 and 3/4 = 0,7500.
    f.txtGastos->setText(QStringLiteral("1"));
    f.grdJurisdicciones->setRowCol(2, 0);
    f.txtGastos->setText(QStringLiteral("3"));
    EXPECT_EQ(jur(3, colJur::Gastos), QStringLiteral("4,00"));
    EXPECT_EQ(jur(1, colJur::CoefGastos), QStringLiteral("0,2500"));
    EXPECT_EQ(jur(2, colJur::CoefGastos), QStringLiteral("0,7500"));
    // An expense leaves the income coefficients as they were.
    EXPECT_EQ(jur(1, colJur::CoefIngresos), QStringLiteral("0,0000"));
    // With no income anywhere, row 2's unified coefficient equals its expense coefficient, and the
    // unified total is 1,0000.
    EXPECT_EQ(jur(2, colJur::CoefUnificado), QStringLiteral("0,7500"));
    EXPECT_EQ(jur(3, colJur::CoefUnificado), QStringLiteral("1,0000"));

    // An income of 1 on row 2 is the whole income total, so its income coefficient is 1,0000 and
    // row 1's stays 0,0000.
    f.txtIngresos->setText(QStringLiteral("1"));
    EXPECT_EQ(jur(2, colJur::CoefIngresos), QStringLiteral("1,0000"));
    EXPECT_EQ(jur(1, colJur::CoefIngresos), QStringLiteral("0,0000"));
    // 0,8750 is the mean of row 2's expense coefficient 0,7500 and its income coefficient 1,0000.
    EXPECT_EQ(jur(2, colJur::CoefUnificado), QStringLiteral("0,8750"));

    // The typed unified coefficient changes only its own total.
    f.grdJurisdicciones->setRowCol(1, 0);
    // 0,5 is typed on each row, so the CoefUnico total is the sum 0,5 + 0,5 = 1,0000. The computed
    // unified coefficient of row 2 is untouched.
    f.txtCoefUnic->setText(QStringLiteral("0,5"));
    f.grdJurisdicciones->setRowCol(2, 0);
    f.txtCoefUnic->setText(QStringLiteral("0,5"));
    EXPECT_EQ(jur(3, colJur::CoefUnico), QStringLiteral("1,0000"));
    EXPECT_EQ(jur(1, colJur::CoefUnico), QStringLiteral("0,5000"));
    EXPECT_EQ(jur(2, colJur::CoefUnificado), QStringLiteral("0,8750"));
}

TEST_F(GrillasTest, TheTooltipShowsTheUnroundedCoefficientsOfTheRowUnderTheMouse)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    // Expenses of 2 on row 1 and 1 on row 2 make 901's unrounded expense coefficient 2/3. The tip
    // shows it as 0,666666.
    f.txtGastos->setText(QStringLiteral("2,00"));
    f.grdJurisdicciones->setRowCol(2, 0);
    f.txtGastos->setText(QStringLiteral("1,00"));
    f.grdJurisdicciones->setRowCol(1, 0);
    f.SSTab1->setTab(1);
    // A movement of the mouse over the shown grid.
    const auto mover = [&] {
        // The event is sent straight to the viewport at a fixed point, so no real cursor is
        // needed. In these checks the row named in the tip is the current one: row 1 gives 901 and
        // row 3 gives Total.
        QMouseEvent mueve(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.grdJurisdicciones->viewport(), &mueve);
    };
    mover();
    EXPECT_EQ(f.grdJurisdicciones->toolTip(),
              QStringLiteral("Coeficiente de Gastos sin redondeo ( Jurisdicc. 901) : 0,666666   "
                             "Coeficiente de Ingresos sin redondeo ( Jurisdicc. 901) : 0"));
    // RowCorriente records the row the tip was built for. CambioDato stays false because no box
    // was edited after the tip was built.
    EXPECT_EQ(internals(*w).RowCorriente, 1);
    EXPECT_FALSE(internals(*w).CambioDato);
    f.grdJurisdicciones->setRowCol(2, 0);
    // Editing a box sets CambioDato, so the next move rebuilds the tip: 2 / (2 + 2) = 0,5.
    f.txtGastos->setText(QStringLiteral("2,00"));
    EXPECT_TRUE(internals(*w).CambioDato);
    f.grdJurisdicciones->setRowCol(1, 0);
    mover();
    EXPECT_TRUE(f.grdJurisdicciones->toolTip().contains(QStringLiteral("901) : 0,5   ")));
    // An amount changed without a box edit: the same row keeps its text.
    internals(*w).documento.jurisdicciones[0].gastos = 6;
    // The document was written directly, with no box edit and no row change, so the tip is not
    // rebuilt and still reads 0,5.
    mover();
    EXPECT_TRUE(f.grdJurisdicciones->toolTip().contains(QStringLiteral("901) : 0,5   ")));
    // Built again, it reads the document.
    internals(*w).RowCorriente = -1;
    // With RowCorriente at -1 the tip is rebuilt from the document: 6 / (6 + 2) = 0,75.
    mover();
    EXPECT_TRUE(f.grdJurisdicciones->toolTip().contains(QStringLiteral("901) : 0,75   "))) << f.grdJurisdicciones->toolTip().toStdString();
    // Over the Total row it names the Total row, whose coefficients are its own: 1.
    f.grdJurisdicciones->setRowCol(3, 0);
    // The Total row's expense coefficient is the sum 1. Its income coefficient is 0, since no
    // income was typed.
    mover();
    EXPECT_EQ(f.grdJurisdicciones->toolTip(),
              QStringLiteral("Coeficiente de Gastos sin redondeo ( Jurisdicc. Total) : 1   "
                             "Coeficiente de Ingresos sin redondeo ( Jurisdicc. Total) : 0"));
}

// ---- Activities -------------------------------------------------------------------------------

class ActividadesVentanaTest : public AnualTest {
protected:
    // T1 with 8 activities of article 2 active in 2001 and 4 ceased during 2001.
    void doce()
    {
        // A single jurisdiction, 901, so the activity grids are the subject here.
        contribuyente(kCuit, QStringLiteral("Perez, Juan"), 9011234563LL);
        jurisdiccion(kCuit, 901, QStringLiteral("2000-03-01"));
        // tipo numbers each activity written by actividad from 1 to 8. The codes alternate 11111
        // and 11112 within each treatment 0 to 3.
        int tipo = 1;
        for (int trato = 0; trato < 4; ++trato)
            for (int codigo : {11111, 11112}) actividad(kCuit, tipo++, codigo, 2, trato, QStringLiteral("2000-01-01"));
        // tipo restarts at 1 for the four ceased activities written by actividadBaja, with
        // treatments 4 and 5.
        tipo = 1;
        for (int trato = 4; trato < 6; ++trato)
            for (int codigo : {11111, 11112})
                actividadBaja(kCuit, tipo++, codigo, 2, trato, QStringLiteral("1999-01-01"), QStringLiteral("2001-07-01"));
    }
};

TEST_F(ActividadesVentanaTest, TenActivitiesInTheGridAndTheRestInTheList)
{
    doce();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    // Twelve rows: header, ten activities and the Total row. Two of the twelve registered
    // activities do not fit.
    ASSERT_EQ(f.grdActividad->rows(), 12);
    // Rows follow treatment and then code. The treatment-4 pair, ceased in July 2001, fills rows 9
    // and 10, and the treatment-5 pair is left for the list.
    const QStringList codigos = {"011111/0", "011112/0", "011111/1", "011112/1", "011111/2",
                                 "011112/2", "011111/3", "011112/3", "011111/4", "011112/4"};
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(act(r, 0), QStringLiteral("02")) << r;
        EXPECT_EQ(act(r, 1), codigos[r - 1]) << r;
        // Amount columns start blank on each activity row, while the Total shows 0,00.
        for (int c = 3; c <= 5; ++c) EXPECT_EQ(act(r, c), QString()) << r;
    }
    EXPECT_EQ(act(1, 2), QStringLiteral("Cultivo de arroz"));
    // Row 1 (treatment 0) shows the bare description. Row 4 (treatment 1) shows it with the
    // "Exento - " prefix.
    EXPECT_EQ(act(4, 2), QStringLiteral("Exento - Cultivo de trigo"));
    QStringList total;
    for (int c = 0; c < 6; ++c) total << act(11, c);
    EXPECT_EQ(total, QStringList({"Total", "", "", "0,00", "0,00", "0,00"}));
    for (int c = 0; c < 6; ++c) {
        EXPECT_TRUE(f.grdActividad->cellFontBold(11, c));
        EXPECT_EQ(f.grdActividad->cellBackColor(11, c), QColor(255, 255, 128));
    }
    // The two left over are listed as article, code/treatment and description, with no entry
    // selected.
    ASSERT_EQ(f.cmbActividades->listCount(), 2);
    EXPECT_EQ(f.cmbActividades->list(0), QStringLiteral("02  011111/5  No Gravado - Cultivo de arroz"));
    EXPECT_EQ(f.cmbActividades->listIndex(), -1);
    // The list, its label and both buttons are on because there are leftovers.
    for (QWidget* c : std::initializer_list<QWidget*>{f.cmbActividades, f.lblAct, f.cmdAAgregar, f.cmdAQuitar})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(internals(*w).FilaActividad, 1);
}

TEST_F(ActividadesVentanaTest, RegisterReadingOfTheYear)
{
    contribuyente(kCuit, QStringLiteral("Perez, Juan"), 9011234563LL);
    // An activity starting on the year's last day still counts for that year.
    actividad(kCuit, 1, 11111, 2, 0, QStringLiteral("2001-12-31"));
    actividadBaja(kCuit, 1, 11111, 2, 0, QStringLiteral("2000-01-01"), QStringLiteral("2001-03-01"));  // the same
    actividad(kCuit, 2, 99999, 2, 0, QStringLiteral("2000-01-01"));   // no nomenclature row
    actividad(kCuit, 3, 11112, 6, 9, QStringLiteral("2000-01-01"));   // no treatment row
    actividad(kCuit, 4, 11112, 2, 0, QStringLiteral("2002-01-01"));   // starts later
    actividadBaja(kCuit, 2, 11112, 2, 0, QStringLiteral("1999-01-01"), QStringLiteral("2000-12-31"));  // ended before
    // Reads the register directly, without the window. 99999 (no nomenclature row), article 6 with
    // treatment 9, the later start and the 2000 cease are left out, so only the two 11111 entries
    // remain.
    const auto lista = annual::Leer_ActividadesPadron(base(), kCuit, 2001);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(annual::Texto_Codigo(lista[0]), QStringLiteral("011111/0"));
    EXPECT_EQ(annual::Texto_Codigo(lista[1]), QStringLiteral("011111/0"));
    EXPECT_EQ(annual::Leer_ActividadesPadron(base(), kCuit, 1999).size(), 1);  // 11112, ceased in 2000
    EXPECT_TRUE(annual::Leer_ActividadesPadron(base(), kCuit, 1998).isEmpty());

    DialogScript s;
    Editor& f = abrir();
    elegir(kCuit);
    f.txtAno->setText(QStringLiteral("2001"));
    // Cargar_ActividadesPadron loads for the year typed in txtAno and returns true when it finds
    // activities.
    EXPECT_TRUE(internals(*w).Cargar_ActividadesPadron());
    EXPECT_EQ(f.grdActividad->rows(), 3);  // one row, one Total row
    // Armar_Grillas is run before the 1998 load, which finds nothing.
    internals(*w).Armar_Grillas();
    f.txtAno->setText(QStringLiteral("1998"));
    EXPECT_FALSE(internals(*w).Cargar_ActividadesPadron());
    // The empty year gives a beep and then an information message, and the load returns false.
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:No se encontraron Actividades declaradas para este año"}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Information);
}

TEST_F(ActividadesVentanaTest, AmountBoxesKeepTheTotalRow)
{
    doce();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.grdActividad->setRowCol(2, 0);
    EXPECT_EQ(internals(*w).FilaActividad, 2);
    // Row 2 gets 1234,5, shown as 1.234,50. The Total equals it until row 3 adds 0,25, making
    // 1.234,75.
    teclear(f.txtAIBD, QStringLiteral("1234,5"));
    EXPECT_EQ(act(2, 3), QStringLiteral("1.234,50"));
    EXPECT_EQ(act(11, 3), QStringLiteral("1.234,50"));
    f.grdActividad->setRowCol(3, 0);
    f.txtAIBD->setText(QStringLiteral("0,25"));
    EXPECT_EQ(act(11, 3), QStringLiteral("1.234,75"));
    f.grdActividad->setRowCol(2, 0);
    // Coming back to the row, the box shows the cell's formatted text, marks included.
    EXPECT_EQ(f.txtAIBD->rawText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(act(11, 3), QStringLiteral("1.234,75"));
    // Focus drops the marks and selects everything; a sign beeps.
    f.grdActividad->setFocus();
    QApplication::processEvents();
    teclear(f.txtAIBD, QString());
    EXPECT_EQ(f.txtAIBD->rawText(), QStringLiteral("1234,50"));
    EXPECT_EQ(f.txtAIBD->selectedText(), QStringLiteral("1234,50"));
    EXPECT_EQ(act(11, 3), QStringLiteral("1.234,75"));
    // Activity amounts take no sign: the minus beeps and is refused.
    QTest::keyClick(f.txtAIBD, Qt::Key_Minus);
    EXPECT_EQ(s.beeps(), 1);
    // A cleared box leaves the cell blank, not 0,00, and the Total falls to row 3's 0,25.
    f.txtAIBD->clear();
    EXPECT_EQ(act(2, 3), QString());
    EXPECT_EQ(act(11, 3), QStringLiteral("0,25"));

    // The Total row: a click beeps and brings the last activity row; typing only brings it.
    s.clear();
    // setRowCol to the Total row raises no beep; only the click beeps and moves to row 10.
    f.grdActividad->setRowCol(11, 0);
    clicFila(f.grdActividad, 11);
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(f.grdActividad->row(), 10);
    f.grdActividad->setRowCol(11, 0);
    // The 5 typed while the Total row is current is lost: the grid moves to row 10, row 10 stays
    // blank and the Total stays 0,00.
    f.txtABING->setText(QStringLiteral("5"));
    EXPECT_EQ(f.grdActividad->row(), 10);
    EXPECT_EQ(act(11, 4), QStringLiteral("0,00"));
    EXPECT_EQ(act(10, 4), QString());
}

TEST_F(ActividadesVentanaTest, SwappingWithTheListOfOtherActivities)
{
    doce();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    // Add with nothing selected, then with an entry selected while the grid holds ten: each gives
    // its message and a beep.
    f.cmdAAgregar->click();
    f.cmbActividades->setListIndex(1);
    f.cmdAAgregar->click();
    EXPECT_EQ(s.texts(), QStringList({"Debe seleccionar una Actividad para agregarla a la grilla",
                                      "Debe quitar una de las Actividades de la grilla para poder agregar la Actividad"}));
    EXPECT_EQ(s.beeps(), 2);

    s.clear();
    // Row 8 gets 1000, 200 and 800, and row 1 gets 0,01. After row 8 is removed, the Total counts
    // only the 0,01.
    f.grdActividad->setRowCol(8, 0);  // 011112/3
    f.txtAIBD->setText(QStringLiteral("1000"));
    f.txtABING->setText(QStringLiteral("200"));
    f.txtAING->setText(QStringLiteral("800"));
    f.grdActividad->setRowCol(1, 0);
    f.txtAIBD->setText(QStringLiteral("0,01"));
    f.grdActividad->setRowCol(8, 0);
    // Removing shortens the grid to 11 rows and moves the Total row up to row 10. The removed
    // activity is appended to the list as entry 2 and is selected.
    f.cmdAQuitar->click();
    EXPECT_EQ(f.grdActividad->rows(), 11);
    EXPECT_EQ(act(10, 0), QStringLiteral("Total"));
    EXPECT_EQ(act(10, 3), QStringLiteral("0,01"));
    EXPECT_EQ(act(10, 4), QStringLiteral("0,00"));
    EXPECT_EQ(act(10, 5), QStringLiteral("0,00"));
    ASSERT_EQ(f.cmbActividades->listCount(), 3);
    EXPECT_EQ(f.cmbActividades->listIndex(), 2);
    EXPECT_EQ(f.cmbActividades->list(2), QStringLiteral("02  011112/3  Alícuota Diferencial - Cultivo de trigo"));

    // Adding the selected entry puts it back at row 9 without its old amounts. The Total stays
    // 0,01, the list drops to two entries and entry 0 becomes selected.
    f.cmdAAgregar->click();
    EXPECT_EQ(f.grdActividad->rows(), 12);
    EXPECT_EQ(act(9, 1), QStringLiteral("011112/3"));
    EXPECT_EQ(act(9, 2), QStringLiteral("Alícuota Diferencial - Cultivo de trigo"));
    EXPECT_EQ(act(9, 3), QString());
    EXPECT_EQ(act(10, 1), QStringLiteral("011112/4"));
    EXPECT_EQ(act(11, 3), QStringLiteral("0,01"));
    EXPECT_EQ(f.cmbActividades->listCount(), 2);
    EXPECT_EQ(f.cmbActividades->listIndex(), 0);
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();

    // Remove with the Total row current gives only its message.
    f.grdActividad->setRowCol(11, 0);
    f.cmdAQuitar->click();
    EXPECT_EQ(s.texts(), QStringList({"Debe seleccionar una Actividad para poder quitarla de la grilla"}));
}

TEST_F(ActividadesVentanaTest, MovingOutTheOnlyActivityLeavesABlankRow)
{
    t1();
    // After the delete the grid holds a single activity row, as the next assertion checks.
    base().execute(QStringLiteral("delete from CNV_ContAct where coa_i_tipo = 2"));
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    ASSERT_EQ(f.grdActividad->rows(), 3);
    f.grdActividad->setRowCol(1, 0);
    // Removing the only activity keeps a blank row, so the grid keeps its three rows.
    f.cmdAQuitar->click();
    EXPECT_EQ(f.grdActividad->rows(), 3);
    EXPECT_EQ(act(1, 0), QString());
    EXPECT_EQ(act(2, 0), QStringLiteral("Total"));
    EXPECT_EQ(f.cmbActividades->listCount(), 1);
    // The list stays as it was (off): the entry is selected all the same and moves back in.
    f.cmdAAgregar->click();
    EXPECT_EQ(f.grdActividad->rows(), 3);
    EXPECT_EQ(act(1, 1), QStringLiteral("011111/0"));
    EXPECT_EQ(act(2, 0), QStringLiteral("Total"));
    // The list is empty again and stays off.
    EXPECT_EQ(f.cmbActividades->listCount(), 0);
    EXPECT_FALSE(propio(f.cmbActividades));
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
}

// Amounts typed on the blank row the only activity left go with it when an activity moves in:
// the Total row stays the sum of the rows shown.
TEST_F(ActividadesVentanaTest, AmountsTypedOnTheBlankRowLeaveWithIt)
{
    t1();
    base().execute(QStringLiteral("delete from CNV_ContAct where coa_i_tipo = 2"));
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.grdActividad->setRowCol(1, 0);
    f.cmdAQuitar->click();
    // An amount typed on the blank row shows in that row and in the Total.
    f.txtAIBD->setText(QStringLiteral("99"));
    EXPECT_EQ(act(1, colAct::IBD), QStringLiteral("99,00"));
    EXPECT_EQ(act(2, colAct::IBD), QStringLiteral("99,00"));
    // The incoming activity replaces the blank row. Its amount is blank and the Total goes back to
    // 0,00.
    f.cmdAAgregar->click();
    EXPECT_EQ(act(1, 1), QStringLiteral("011111/0"));
    EXPECT_EQ(act(1, colAct::IBD), QString());
    EXPECT_EQ(act(2, 0), QStringLiteral("Total"));
    EXPECT_EQ(act(2, colAct::IBD), QStringLiteral("0,00"));
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace anualtest
