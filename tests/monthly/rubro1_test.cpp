// Rubro 1 and the settlement on the window: the new declaration's grid, the edit row, the stored
// rows, the totals chain, the carried amounts and the amount boxes (the plain queries and cell
// texts: tests/monthly/model/rubro1_test.cpp).

#include "monthly/model/rubro1.h"

#include "base/numbers.h"
#include "monthly_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

using monthly::kExentoAlicuota;
using monthly::kExentoImpuesto;

// Helpers on top of the monthly fixture that build a loaded new declaration or stored rows, and
// read or write the Rubro 1 grid directly.
class Rubro1Test : public MonthlyTest {
protected:
    // The six cells of grid row r: article, activity code, description, base, aliquot and tax.
    QStringList fila(int r)
    {
        QStringList l;
        for (int c = 0; c < 6; ++c) l << control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(r, c);
        return l;
    }
    // A loaded new declaration of 03/2001 with the taxpayer's activities.
    void nueva(int articulo = 2)
    {
        // The article is passed to the taxpayer's activities; article 8 yields a type 4
        // declaration, as TotalsChainOfACM04 checks.
        contribuyenteBasico(articulo);
        abrir();
        periodo("03/2001");
        cargar();
    }
    // A stored declaration is written straight into the base; the defaults give the 03/2001
    // advance as a type 3 declaration.
    void guardada(int numero, bool cerrada, int pago, double impuesto, std::initializer_list<std::pair<const char*, double>> otros,
                  int anticipo = 200103, int tipo = 3)
    {
        Declaracion_Guardada(base(), numero, cerrada, pago, impuesto, otros, anticipo, tipo);
    }
    // The cells are written directly rather than through the edit boxes, so the tests afterwards
    // type into a box or call Calcular_Totales to get the totals.
    void celdas(int r, const QString& base, const QString& ali, const QString& imp)
    {
        control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(r, 3, base);
        control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(r, 4, ali);
        control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(r, 5, imp);
    }
    // The user clicks a data row of the grid.
    void elegirFila(int r)
    {
        // Grid row r is clicked through model row r - 1, at the centre of its first cell.
        ui::FlexGrid* g = control<ui::FlexGrid>(*w, "grdRubro1");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r - 1, 0)).center());
    }
};

TEST_F(Rubro1Test, NewDeclarationListsTheActivitiesAndSelectsRowOne)
{
    contribuyenteBasico();
    actividad(kCuit, 2, 2, QDate(2000, 1, 1), 110211, 2);
    abrir();
    periodo("03/2001");
    DialogScript s;
    // The script is created before the load, so any box the load raises would show up in its
    // trace.
    cargar();
    EXPECT_TRUE(s.trace().isEmpty());
    // One header row plus the two activities.
    ASSERT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->rows(), 3);
    EXPECT_EQ(fila(1), (QStringList{"02", "011112/0", "Cultivo de trigo", "", "", ""}));
    EXPECT_EQ(fila(2), (QStringList{"02", "110211/2", "Alícuota Reducida - Elaboración de mosto", "", "", ""}));
    // After the load row 1 is current and selected across all six columns.
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->row(), 1);
    const auto sel = control<ui::FlexGrid>(*w, "grdRubro1")->selectedRanges();
    ASSERT_EQ(sel.size(), 1);
    EXPECT_EQ(sel.at(0).leftColumn(), 0);
    EXPECT_EQ(sel.at(0).rightColumn(), 5);

    // A row is added once.
    control<ui::FlexGrid>(*w, "grdRubro1")->setRows(1);
    internals(*w).Agregar_Fila("02", "011112/0", "Cultivo de trigo");
    internals(*w).Agregar_Fila("02", "011112/0", "Cultivo de trigo");
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->rows(), 2);
    EXPECT_EQ(fila(1).mid(3), (QStringList{"", "", ""}));
}

TEST_F(Rubro1Test, NoActivityOrAFailureStopsTheLoad)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    // The only activity starts in May 2001, after the 03/2001 period, so the load finds nothing in
    // force.
    actividad(kCuit, 1, 2, QDate(2001, 5, 1));
    abrir();
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("03/2001");
    // A marker cell that shows the grid is left as it was when the load stops.
    control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(1, 2, "previa");
    {
        DialogScript s;
        EXPECT_FALSE(internals(*w).Cargar_Actividades());
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + kSinActividades}));
        EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(1, 2), "previa");
    }
    // Dropping a table the query reads makes the load fail, which shows the error message followed
    // by at least one more box.
    base().execute("drop table CNV_ContActBajas");
    DialogScript s;
    EXPECT_FALSE(internals(*w).Cargar_Actividades());
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.messages().at(0).text, "Error. Error al cargar actividades !");
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
}

TEST_F(Rubro1Test, EditRowComputesTheTax)
{
    nueva();
    // The base is typed after the aliquot is set: 1234,5 × 3,50 / 100 = 43,2075, shown rounded as
    // 43,21 in both the row and the total.
    celdas(1, "", "3,50", "");
    control<ui::MaskedEdit>(*w, "txtBase")->setText("1234,5");
    EXPECT_EQ(fila(1).mid(3), (QStringList{"1.234,50", "3,50", "43,21"}));
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotal")->text(), "43,21");

    celdas(1, "", "", "");
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("");
    // 1,15 × 50 / 100 = 0,575, which the tax cell shows rounded to 0,58.
    control<ui::MaskedEdit>(*w, "txtBase")->setText("1,15");
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("50");
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(1, 5), "0,58");

    // Typed 350 comes out as 3,5 in the box while the grid already holds 3,50; leaving the box
    // pads it to two decimals.
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("350");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtAlicuota")->text(), "3,5");
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(1, 4), "3,50");
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setFocus();
    control<QPushButton>(*w, "cmdCerrar")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtAlicuota")->text(), "3,50");

    // Selecting a row shows its base without thousands marks.
    celdas(1, "1.234,50", "3,50", "43,21");
    // Selecting the row loads its cells into the boxes, and the base comes in as 1234,50 without
    // the thousands mark, which stays that way after the focus leaves.
    elegirFila(1);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtBase")->text(), "1234,50");
    control<ui::MaskedEdit>(*w, "txtBase")->setFocus();
    control<QPushButton>(*w, "cmdCerrar")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtBase")->text(), "1234,50");

    // Clearing the base of a taxed row.
    control<ui::MaskedEdit>(*w, "txtBase")->setText("");
    EXPECT_EQ(fila(1).mid(3), (QStringList{"", "3,50", "0,00"}));
}

TEST_F(Rubro1Test, ExemptCheck)
{
    nueva();
    // 1000 × 3,50 / 100 = 35,00 before the row is made exempt.
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("3,50");
    control<ui::MaskedEdit>(*w, "txtBase")->setText("1000");
    ASSERT_EQ(control<ui::ValueLabel>(*w, "lblTotal")->text(), "35,00");
    // Checking exempt empties the aliquot box, writes the exempt markers into the row and removes
    // its tax from the total.
    control<QCheckBox>(*w, "chkExento")->setChecked(true);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtAlicuota")->text(), "");
    EXPECT_EQ(fila(1).mid(3), (QStringList{"1.000,00", kExentoAlicuota, kExentoImpuesto}));
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotal")->text(), "0,00");
    // Unchecking clears only the aliquot and tax cells; the base stays.
    control<QCheckBox>(*w, "chkExento")->setChecked(false);
    EXPECT_EQ(fila(1).mid(3), (QStringList{"1.000,00", "", ""}));

    // Selecting an exempt row.
    celdas(1, "1.500,00", kExentoAlicuota, kExentoImpuesto);
    // Typing an aliquot rewrites the row, so the exempt markers are written again before the row
    // is selected.
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("2,00");
    celdas(1, "1.500,00", kExentoAlicuota, kExentoImpuesto);
    elegirFila(1);
    EXPECT_TRUE(control<QCheckBox>(*w, "chkExento")->isChecked());
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtAlicuota")->text(), "");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtBase")->text(), "1500,00");
    EXPECT_EQ(fila(1).mid(3), (QStringList{"1.500,00", kExentoAlicuota, kExentoImpuesto}));
}

TEST_F(Rubro1Test, StoredRowsIntoTheGrid)
{
    nueva();
    // Three stored rows for 03/2001: one taxed at 3,5 on 1000, one with no aliquot on 1500 (shown
    // as exempt), and one with no base (shown blank).
    const QString ins = "insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, Dac_i_TipoDeclaracion, "
                        "Dac_i_NroRectifica, Dac_i_ActividadesID, Dac_i_CodArticulo, Dac_i_ComercializacionID, "
                        "Dac_f_Alicuota, Dac_f_BaseImp) values (901, ?, 200103, 3, 0, ?, 2, ?, ?, ?)";
    base().execute(ins, {kCuit.toLongLong(), 11112, 0, 3.5, 1000.0});
    base().execute(ins, {kCuit.toLongLong(), 11112, 1, QVariant(), 1500.0});
    base().execute(ins, {kCuit.toLongLong(), 110211, 0, 2.0, QVariant()});
    // A non-bank payment entered before the stored rows load: 35,00 of tax minus 5,00 leaves 30,00
    // to pay.
    control<ui::MaskedEdit>(*w, "txtBonosPNB")->setText("5,00");
    DialogScript s;
    internals(*w).Cargar_ActDec();
    EXPECT_TRUE(s.trace().isEmpty());
    ASSERT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->rows(), 4);
    // The rows are compared sorted, so the order the read returns them in does not matter.
    QList<QStringList> filas{fila(1).mid(1), fila(2).mid(1), fila(3).mid(1)};
    std::sort(filas.begin(), filas.end());
    EXPECT_EQ(filas.at(0).mid(2), (QStringList{"1.000,00", "3,50", "35,00"}));
    EXPECT_EQ(filas.at(1).mid(2), (QStringList{"1.500,00", kExentoAlicuota, kExentoImpuesto}));
    EXPECT_EQ(filas.at(2).mid(2), (QStringList{"", "", ""}));
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotal")->text(), "35,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblPagoNoBanc")->text(), "5,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), "30,00");

    // Nothing stored under the key: the message and the grid kept, but no database error box
    // (an earlier, unrelated failure is not shown again).
    base().execute("delete from CNV_DecAct");
    // A failure is left behind on purpose, to check that the empty read below does not show it
    // again as its own error.
    EXPECT_THROW(base().execute("select * from tabla_que_no_existe"), db::Exception);
    internals(*w).Cargar_ActDec();
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:Error. Error al cargar datos del contribuyente (Cargar_ActDec)"}));
    // The empty case gives the plain message with no icon; only a failed read adds a critical box.
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::None);
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->rows(), 4);

    // A failed read: the same message, then the database error box with the failure.
    s.clear();
    // With the table gone the read itself fails, so the message is followed by a critical box
    // naming the table, and the grid keeps its rows.
    base().execute("drop table CNV_DecAct");
    internals(*w).Cargar_ActDec();
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.trace().mid(0, 3), (QStringList{"beep", "msg:Error. Error al cargar datos del contribuyente (Cargar_ActDec)", "beep"}));
    EXPECT_EQ(s.messages().at(1).icon, ui::Icon::Critical);
    EXPECT_TRUE(s.messages().at(1).text.contains("CNV_DecAct")) << s.messages().at(1).text.toStdString();
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->rows(), 4);
}

TEST_F(Rubro1Test, TotalsChainOfACM03)
{
    nueva();
    // Three data rows: a taxed one at 100,00, an exempt one and a blank one, which add nothing.
    control<ui::FlexGrid>(*w, "grdRubro1")->setRows(4);
    celdas(1, "1,00", "1,00", "100,00");
    celdas(2, "1,00", kExentoAlicuota, kExentoImpuesto);
    celdas(3, "", "", "");
    internals(*w).Calcular_Totales();
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotal")->text(), "100,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotalRub1")->text(), "100,00");
    // The balance of 150 covers the 100 of Rubro 1, so DGR gets 0 and the taxpayer 50; the 20 of
    // other debits and 10 of interest give 0 − 50 + 20 + 10 = −20, which is shown as 0 to pay and
    // 20 in the taxpayer's favour.
    control<ui::MaskedEdit>(*w, "txtSaldoFavor")->setText("150,00");
    control<ui::MaskedEdit>(*w, "txtAdicionalOD")->setText("20,00");
    control<ui::MaskedEdit>(*w, "txtIntereses")->setText("10,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorDGR")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorCont")->text(), "50,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubRubro2")->text(), "-20,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotFavCont")->text(), "20,00");
}

TEST_F(Rubro1Test, TotalsChainDownToTheAmountToPay)
{
    nueva();
    celdas(1, "", "3,00", "");
    // 50000 × 3 / 100 = 1.500,00 of tax.
    control<ui::MaskedEdit>(*w, "txtBase")->setText("50000");
    ASSERT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(1, 5), "1.500,00");
    const std::pair<ui::MaskedEdit*, const char*> montos[] = {{control<ui::MaskedEdit>(*w, "txtSaldoFavor"), "200,00"},
                                                              {control<ui::MaskedEdit>(*w, "txtRetenciones"), "100,00"},
                                                              {control<ui::MaskedEdit>(*w, "txtPercepciones"), "50,00"},
                                                              {control<ui::MaskedEdit>(*w, "txtBonosPNB"), "25,00"},
                                                              {control<ui::MaskedEdit>(*w, "txtAdicionalOC"), "25,00"},
                                                              {control<ui::MaskedEdit>(*w, "txtRecargosOD"), "12,50"},
                                                              {control<ui::MaskedEdit>(*w, "txtIntereses"), "7,50"},
                                                              {control<ui::MaskedEdit>(*w, "txtCredAnt"), "120,00"}};
    // Worked chain: 1500 − 200 − 100 − 50 − 25 non-bank − 25 other credits = 1100 to DGR; 1100 +
    // 12,50 debits + 7,50 interest = 1120; minus 120 of earlier credits gives 1000 to pay.
    for (const auto& [caja, texto] : montos) caja->setText(texto);
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblPagoNoBanc")->text(), "25,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblOtrosCreditos")->text(), "25,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorDGR")->text(), "1.100,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorCont")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotOtrosDeb")->text(), "12,50");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubRubro2")->text(), "1.120,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), "1.000,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotFavCont")->text(), "0,00");
    // Credits equal to the whole of Rubro 2 bring both the amount to pay and the taxpayer's favour
    // to zero.
    control<ui::MaskedEdit>(*w, "txtCredAnt")->setText("1.120,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotFavCont")->text(), "0,00");
}

TEST_F(Rubro1Test, TotalsChainOfACM04)
{
    nueva(8);
    // Article 8 made this a type 4 declaration.
    ASSERT_EQ(internals(*w).VarTipoDeclaracion, 4);
    celdas(1, "", "2,00", "");
    // The tax is 4000 × 2 / 100 = 80; minus 50 + 30 + 25 on account gives −25 in lblARPS, which
    // becomes Total Rubro 1, while lblTotal stays at 0,00.
    control<ui::MaskedEdit>(*w, "txtBase")->setText("4000");
    control<ui::MaskedEdit>(*w, "txtAnticipo04")->setText("50,00");
    control<ui::MaskedEdit>(*w, "txtRetYPers04")->setText("30,00");
    control<ui::MaskedEdit>(*w, "txtOtros04")->setText("25,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblARPS")->text(), "-25,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotalRub1")->text(), "-25,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorDGR")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorCont")->text(), "25,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotal")->text(), "0,00");
    // Another 5 withheld raises the taxpayer's favour from 25 to 30, and Rubro 2 becomes −30, so
    // nothing is paid.
    control<ui::MaskedEdit>(*w, "txtRetenciones")->setText("5,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorCont")->text(), "30,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubRubro2")->text(), "-30,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTotFavCont")->text(), "30,00");
}

TEST_F(Rubro1Test, CreditsOfEarlierVersions)
{
    contribuyenteBasico();
    // Earlier number 0 of the same period, closed and paid: a tax of 800 less 100 withheld.
    guardada(0, true, 1, 800, {{"Dec_f_Retensiones", 100}});
    abrir();
    periodo("03/2001");
    // An existing declaration makes the new one number 01.
    ASSERT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "01");
    cargar();
    // The earlier version's payment, 800 − 100 = 700, becomes this version's credit.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCredAnt")->text(), "700,00");
    DialogScript s;
    s.answer(ui::Yes);
    // The script's Yes confirms the cancel, so the period can be entered again.
    control<QPushButton>(*w, "cmdCancelar")->click();

    // Once the earlier version is marked unpaid, the calculation leaves the typed 9,00 as it is.
    base().execute("update CNV_Declaraciones set Dec_i_Pago = 0");
    periodo("03/2001");
    control<ui::MaskedEdit>(*w, "txtCredAnt")->setText("9,00");
    internals(*w).Calcular_Creditos();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCredAnt")->text(), "9,00");

    // Number 00 fetches nothing (nor does the payments import: ImportTest).
    base().execute("update CNV_Declaraciones set Dec_i_Pago = 1");
    // Number 00 returns true and leaves the box untouched.
    control<ui::MaskedEdit>(*w, "mskACod")->setText("00");
    EXPECT_TRUE(internals(*w).Calcular_Creditos());
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCredAnt")->text(), "9,00");
    control<ui::MaskedEdit>(*w, "mskACod")->setText("01");

    // A failure: the message, false, and the load stops with the body disabled.
    base().execute("alter table CNV_Declaraciones rename to viejas");
    s.clear();
    EXPECT_FALSE(internals(*w).Calcular_Creditos());
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.trace().at(0), "beep");
    EXPECT_EQ(s.messages().at(0).text, "Error. Error en Cálculos");
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
}

TEST_F(Rubro1Test, BalanceCarriedFromThePreviousMonth)
{
    contribuyenteBasico();
    // December 2001: number 0 paid with a tax of 400, and number 1 unpaid with a balance of 650 in
    // favour; 650 − 400 = 250 carries into January 2002.
    guardada(0, true, 1, 400, {}, 200112);
    guardada(1, true, 0, 400, {{"Dec_f_SaldoFavor", 650}}, 200112);
    abrir();
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("01/2002");
    internals(*w).Valida_Periodo();
    cargar("10022002");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtSaldoFavor")->text(), "250,00");
    EXPECT_EQ(monthly::Saldo_Anterior(base(), kCuit.toLongLong(), 200201, 901, 3).value(), Decimal(250));

    // A null interest changes nothing in what is carried.
    base().execute("update CNV_Declaraciones set Dec_f_Intereses = null where Dec_i_NroRectifica = 1");
    EXPECT_EQ(monthly::Saldo_Anterior(base(), kCuit.toLongLong(), 200201, 901, 3).value(), Decimal(250));
    // The credits of the earlier declaration lower its balance, so they add to what is carried.
    base().execute("update CNV_Declaraciones set Dec_f_Creditos = 75.5 where Dec_i_NroRectifica = 1");
    // 250 + 75,5 of credits = 325,5.
    EXPECT_EQ(monthly::Saldo_Anterior(base(), kCuit.toLongLong(), 200201, 901, 3).value(), Decimal::parse("325.5").value());
    // 250 − 300 would be negative, and what is carried never goes below 0.
    base().execute("update CNV_Declaraciones set Dec_f_Creditos = -300 where Dec_i_NroRectifica = 1");
    EXPECT_EQ(monthly::Saldo_Anterior(base(), kCuit.toLongLong(), 200201, 901, 3).value(), Decimal(0));
    base().execute("update CNV_Declaraciones set Dec_f_Creditos = null where Dec_i_NroRectifica = 1");
    // Without number 1, number 0 carries no balance, which gives 0.
    base().execute("delete from CNV_Declaraciones where Dec_i_NroRectifica = 1");
    EXPECT_EQ(monthly::Saldo_Anterior(base(), kCuit.toLongLong(), 200201, 901, 3).value(), Decimal(0));
    base().execute("delete from CNV_Declaraciones");
    // With no declaration at all there is no value, not even a zero.
    EXPECT_FALSE(monthly::Saldo_Anterior(base(), kCuit.toLongLong(), 200201, 901, 3));

    // A failure: the error box, the box unchanged.
    control<ui::MaskedEdit>(*w, "txtSaldoFavor")->setText("1,00");
    // The read fails, so a critical box appears and the value typed before stays.
    base().execute("alter table CNV_Declaraciones rename to viejas");
    DialogScript s;
    internals(*w).Cargar_SaldoFavor();
    ASSERT_FALSE(s.messages().empty());
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtSaldoFavor")->text(), "1,00");
}

TEST_F(Rubro1Test, AmountBoxes)
{
    contribuyenteBasico();
    guardada(0, true, 1, 0, {});
    abrir();
    periodo("03/2001");
    cargar();  // a rectification: every box usable
    // Tab 1 holds the Rubro 2 boxes, which must be visible to take focus.
    control<ui::TabStrip>(*w, "SSTab1")->setTab(1);
    DialogScript s;

    // Focus removes the thousands mark and selects the whole text, so what is typed replaces it;
    // leaving the box formats it again as 1.234,50.
    control<ui::MaskedEdit>(*w, "txtRetenciones")->setText("1.234,50");
    control<ui::MaskedEdit>(*w, "txtRetenciones")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtRetenciones")->text(), "1234,50");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtRetenciones")->selectedText(), "1234,50");
    QTest::keyClicks(control<ui::MaskedEdit>(*w, "txtRetenciones"), "1234,5");
    control<ui::MaskedEdit>(*w, "txtPercepciones")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtRetenciones")->text(), "1.234,50");

    control<ui::MaskedEdit>(*w, "txtRetenciones")->setFocus();
    control<ui::MaskedEdit>(*w, "txtRetenciones")->selectAll();
    // An emptied box stays blank on leaving, while the non-bank box on the details tab turns into
    // 0,00.
    QTest::keyClick(control<ui::MaskedEdit>(*w, "txtRetenciones"), Qt::Key_Backspace);
    control<ui::MaskedEdit>(*w, "txtPercepciones")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtRetenciones")->text(), "");
    control<ui::MaskedEdit>(*w, "txtBonosPNB")->setFocus();
    control<ui::MaskedEdit>(*w, "txtBonosPNB")->selectAll();
    QTest::keyClick(control<ui::MaskedEdit>(*w, "txtBonosPNB"), Qt::Key_Backspace);
    control<ui::MaskedEdit>(*w, "txtPercepciones")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtBonosPNB")->text(), "0,00");

    // "." types ","; a second separator beeps.
    control<ui::MaskedEdit>(*w, "txtIntereses")->setFocus();
    control<ui::MaskedEdit>(*w, "txtIntereses")->selectAll();
    QTest::keyClicks(control<ui::MaskedEdit>(*w, "txtIntereses"), "12.5");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtIntereses")->text(), "12,5");
    s.clear();
    QTest::keyClick(control<ui::MaskedEdit>(*w, "txtIntereses"), Qt::Key_Comma);
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtIntereses")->text(), "12,5");

    // The coefficient: one integer digit, four decimals.
    control<ui::TabStrip>(*w, "SSTab1")->setTab(0);
    control<ui::MaskedEdit>(*w, "txtCoefUni")->setFocus();
    control<ui::MaskedEdit>(*w, "txtCoefUni")->selectAll();
    // The fifth decimal is dropped as it is typed.
    QTest::keyClicks(control<ui::MaskedEdit>(*w, "txtCoefUni"), "0,12345");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCoefUni")->text(), "0,1234");
    control<ui::MaskedEdit>(*w, "txtCoefUni")->selectAll();
    // A second integer digit is refused, which leaves "1".
    QTest::keyClicks(control<ui::MaskedEdit>(*w, "txtCoefUni"), "12");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCoefUni")->text(), "1");
    control<ui::MaskedEdit>(*w, "txtCoefUni")->selectAll();
    QTest::keyClicks(control<ui::MaskedEdit>(*w, "txtCoefUni"), "0,5");
    // On leaving, the coefficient is padded to four decimals.
    control<ui::MaskedEdit>(*w, "txtTotIngPais")->setFocus();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCoefUni")->text(), "0,5000");

    // The sign.
    control<ui::MaskedEdit>(*w, "txtTotIngPais")->selectAll();
    // A minus typed after the digits goes in front, and a second minus takes it off again.
    QTest::keyClicks(control<ui::MaskedEdit>(*w, "txtTotIngPais"), "100-");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtTotIngPais")->text(), "-100");
    QTest::keyClick(control<ui::MaskedEdit>(*w, "txtTotIngPais"), Qt::Key_Minus);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtTotIngPais")->text(), "100");
    control<ui::TabStrip>(*w, "SSTab1")->setTab(1);
    control<ui::MaskedEdit>(*w, "txtSaldoFavor")->setFocus();
    control<ui::MaskedEdit>(*w, "txtSaldoFavor")->selectAll();
    s.clear();
    // The balance box takes no sign, so the minus only beeps.
    QTest::keyClick(control<ui::MaskedEdit>(*w, "txtSaldoFavor"), Qt::Key_Minus);
    EXPECT_EQ(s.beeps(), 1);

    // Integer digits.
    const std::pair<ui::MaskedEdit*, int> limites[] = {{control<ui::MaskedEdit>(*w, "txtSaldoFavor"), 12},
                                                       {control<ui::MaskedEdit>(*w, "txtCredAnt"), 12},
                                                       {control<ui::MaskedEdit>(*w, "txtRetenciones"), 11},
                                                       {control<ui::MaskedEdit>(*w, "txtBonosPNB"), 11}};
    for (const auto& [caja, enteros] : limites) {
        // The non-bank box is on the first details tab, which must be shown before the box can
        // take focus.
        if (caja == control<ui::MaskedEdit>(*w, "txtBonosPNB")) control<ui::TabStrip>(*w, "sstDetalles")->setTab(0);
        caja->setFocus();
        caja->selectAll();
        QTest::keyClicks(caja, QString(enteros + 1, QLatin1Char('1')));
        EXPECT_EQ(caja->text(), QString(enteros, QLatin1Char('1'))) << caja->objectName().toStdString();
    }

    // A click on the amount beside "  Otros Débitos".
    QTest::mouseClick(control<ui::ValueLabel>(*w, "lblTotOtrosDeb"), Qt::LeftButton);
    EXPECT_EQ(control<ui::TabStrip>(*w, "sstDetalles")->tab(), 2);
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "txtAdicionalOD")->hasFocus());

    // 10,00 + 5,00 + 2,50 = 17,50, shown both in the box group's total and in the non-bank
    // payments line.
    control<ui::MaskedEdit>(*w, "txtBonosPNB")->setText("10,00");
    control<ui::MaskedEdit>(*w, "txtCompensaPNB")->setText("5,00");
    control<ui::MaskedEdit>(*w, "txtOtrosPNB")->setText("2,50");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblTPNB")->text(), "17,50");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblPagoNoBanc")->text(), "17,50");
}

TEST_F(Rubro1Test, ACodeWriteRecomputesAtOnce)
{
    nueva();
    celdas(1, "", "10,00", "");
    // 2000 × 10 / 100 = 200 to DGR before any balance.
    control<ui::MaskedEdit>(*w, "txtBase")->setText("2000");
    ASSERT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorDGR")->text(), "200,00");
    // Text set by code, without any focus change, recomputes at once: 200 − 150 = 50, both to DGR
    // and to pay.
    control<ui::MaskedEdit>(*w, "txtSaldoFavor")->setText("150,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblSubFavorDGR")->text(), "50,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), "50,00");
}

}  // namespace
}  // namespace monthlytest
