// A stored declaration: an open declaration loaded back into the window with its totals and
// coefficients computed again (the packed exemption text: tests/annual/model/declaracion_test.cpp).

#include "annual/frmDJAnu_fixture.h"

#include "annual/model/declaracion.h"
#include "core/busy.h"

namespace anualtest {
namespace {

namespace colAct = annual::colAct;
namespace colJur = annual::colJur;

// Writes a stored declaration to the database and runs the load steps without the header buttons.
class CargaTest : public AnualTest {
protected:
    // An open declaration of T1 for 2001, number 00: five activities, three jurisdictions.
    void guardada(int cerrada = 0, const QVariant& exencion1 = QVariant())
    {
        t1();
        // Inserts the header row. The closed flag and the first exemption text come from the
        // arguments, and the second exemption text is fixed. The balance date is stored as a blank
        // mask, and MontoLeyes is NULL.
        base().execute(QStringLiteral("insert into CNV_DecAnual (DecAn_i_Cuit, DecAn_i_Año, DecAn_i_NroRectifica, "
                                      "DecAn_f_NAI, DecAn_f_MontoDesg, DecAn_f_MontoLeyes, DecAn_f_MontoIVA, DecAn_f_TotalR3, "
                                      "DecAn_f_Alicuota, DecAn_i_Exensiones01, DecAn_i_Exensiones02, DecAn_i_NumRep, "
                                      "DecAn_vc_FecUltBalance, DecAn_i_cerrada) values (?, 2001, 0, 1000, 250.5, NULL, 12.34, "
                                      "1250.5, 0, ?, ?, 0, '  /  /    ', ?)"),
                       {kCuit.toLongLong(), exencion1,
                        QStringLiteral("Ley 9/01            907   10001/01/2001          "), cerrada});
        // Five activity rows. The three amounts sum to 1.103,85, 3,20 and 1.101,05, the NULL
        // second amount of 11112 adding nothing.
        const struct {
            int act, art, com;
            QVariant i, ii, iii;
        } acts[] = {{11111, 2, 0, 1000.5, 0.0, 1000.5}, {11112, 2, 0, 0.25, QVariant(), 0.25},
                    {11111, 6, 1, 3.0, 3.0, 0.0},       {11112, 6, 3, 100.0, 0.0, 100.0},
                    {11111, 2, 2, 0.1, 0.2, 0.3}};
        for (const auto& a : acts)
            base().execute(QStringLiteral("insert into CNV_DecAnualAct values (?, 2001, 0, ?, ?, ?, ?, ?, ?)"),
                           {kCuit.toLongLong(), a.act, a.art, a.com, a.i, a.ii, a.iii});
        // Three jurisdictions. Each has a base of 10 and a saldo final of -1,5, so the Totals are
        // 30,00 and -4,50. 905 has a NULL coefficient and NULL income, and each is read back as
        // zero.
        const struct {
            int jur;
            QVariant coef, gastos, ingresos, cese;
        } jurs[] = {{913, 0.5, 1.0, 1.0, QStringLiteral("2001-10-15")},
                    {901, 0.5, 3.0, 3.0, QVariant()},
                    {905, QVariant(), 0.0, QVariant(), QStringLiteral("2000-12-31")}};
        for (const auto& j : jurs)
            base().execute(QStringLiteral("insert into CNV_DecAnualJur values (?, 2001, 0, ?, ?, 10, 0, 0, 0, -1.5, ?, ?, "
                                          "'2000-03-01', ?)"),
                           {kCuit.toLongLong(), j.jur, j.coef, j.gastos, j.ingresos, j.cese});
    }

    // The load's steps alone, the header typed.
    bool cargar()
    {
        elegir(kCuit);
        e->txtAno->setText(QStringLiteral("2001"));
        e->txtRectificativa->setText(QStringLiteral("00"));
        // The exemption jurisdiction lists are filled before the declaration is read. A stored
        // jurisdiction missing from them (907 below) gets no entry.
        internals(*w).Cargar_JurExenciones();
        return internals(*w).Cargar_Declaracion();
    }
};

TEST_F(CargaTest, AnOpenDeclarationComesBackAsSaved)
{
    guardada(0, QStringLiteral("Ley 123/99          901    5001/01/200131/12/2002"));
    DialogScript s;
    Editor& f = abrir();
    // NumRepDeclaracion is set before the load and checked after it: the load leaves it at 77,
    // though the stored row holds 0.
    internals(*w).NumRepDeclaracion = 77;
    ASSERT_TRUE(cargar());
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    // No busy cursor is left behind after the load.
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_EQ(internals(*w).NumRepDeclaracion, 77);

    // Rubros 3.1 and 4, Rubro 5, the balance date.
    EXPECT_EQ(f.txtNAI->rawText(), QStringLiteral("1.000,00"));
    EXPECT_EQ(f.txtMontoDesgrab->rawText(), QStringLiteral("250,50"));
    // The NULL MontoLeyes loads as 0,00.
    EXPECT_EQ(f.txtMontoDeduc->rawText(), QStringLiteral("0,00"));
    EXPECT_EQ(f.txtMontoIva->rawText(), QStringLiteral("12,34"));
    EXPECT_EQ(f.txtTotalR3->rawText(), QStringLiteral("1.250,50"));
    EXPECT_EQ(f.txtLey[0]->rawText(), QStringLiteral("Ley 123/99"));
    EXPECT_EQ(f.cmbJurisdiccion[0]->itemData(f.cmbJurisdiccion[0]->listIndex()), 901);
    EXPECT_EQ(f.txtPorc[0]->rawText(), QStringLiteral("50"));
    EXPECT_EQ(f.mskFechaIni[0]->formattedText(), QStringLiteral("01/01/2001"));
    EXPECT_EQ(f.mskFechaExp[0]->formattedText(), QStringLiteral("31/12/2002"));
    // 907 is no longer the taxpayer's in 2001: no entry, the line cleared and off.
    EXPECT_EQ(f.cmbJurisdiccion[1]->listIndex(), -1);
    // The line with no jurisdiction is off and its law text is cleared.
    EXPECT_FALSE(propio(f.txtLey[1]));
    EXPECT_EQ(f.txtLey[1]->rawText(), QString());
    EXPECT_EQ(f.txtPorc[1]->rawText(), QStringLiteral("100"));  // the percentage comes after the choice
    EXPECT_EQ(f.cmbJurisdiccion[2]->listIndex(), 0);
    // The blank-mask balance date loads as empty raw text.
    EXPECT_EQ(f.mskFecUltBalance->rawText(), QString());

    // Activities in their saved order with exact totals; the Total row current.
    ASSERT_EQ(f.grdActividad->rows(), 7);
    // Activities keep their inserted order, and row 3 shows article 06 with the treatment prefix.
    EXPECT_EQ(act(1, 1), QStringLiteral("011111/0"));
    EXPECT_EQ(act(3, 0), QStringLiteral("06"));
    EXPECT_EQ(act(3, 2), QStringLiteral("Exento - Cultivo de arroz"));
    EXPECT_EQ(act(2, colAct::ING), QStringLiteral("0,00"));
    EXPECT_EQ(act(6, 0), QStringLiteral("Total"));
    // 1000,5 + 0,25 + 3 + 100 + 0,1 = 1.103,85. The second amount gives 0 + 0 + 3 + 0 + 0,2 =
    // 3,20, and the third 1000,5 + 0,25 + 0 + 100 + 0,3 = 1.101,05.
    EXPECT_EQ(act(6, colAct::IBD), QStringLiteral("1.103,85"));
    EXPECT_EQ(act(6, colAct::ING), QStringLiteral("3,20"));
    EXPECT_EQ(act(6, colAct::BING), QStringLiteral("1.101,05"));
    EXPECT_TRUE(f.grdActividad->cellFontBold(6, 0));
    EXPECT_EQ(f.grdActividad->row(), 6);
    EXPECT_EQ(f.txtAIBD->rawText(), QString());

    // Jurisdictions by code, their coefficients computed again.
    ASSERT_EQ(f.grdJurisdicciones->rows(), 5);
    // Jurisdictions come out sorted by code (901, 905, 913), although 913 was inserted first.
    EXPECT_EQ(jur(1, 0), QStringLiteral("901"));
    EXPECT_EQ(jur(1, colJur::SaldoFinal), QStringLiteral("-1,50"));
    EXPECT_EQ(jur(2, colJur::CoefUnico), QStringLiteral("0,0000"));
    EXPECT_EQ(jur(2, colJur::Ingresos), QStringLiteral("0,00"));
    EXPECT_EQ(jur(2, colJur::FecCese), QStringLiteral("31/12/2000"));
    EXPECT_EQ(jur(1, colJur::FecCese), QString());
    // Expenses total 3 + 0 + 1 = 4, so 901's expense coefficient is 0,7500. Income totals 4, so
    // 913's income coefficient is 1/4 = 0,2500.
    EXPECT_EQ(jur(1, colJur::CoefGastos), QStringLiteral("0,7500"));
    EXPECT_EQ(jur(3, colJur::CoefIngresos), QStringLiteral("0,2500"));
    EXPECT_EQ(jur(3, colJur::CoefUnificado), QStringLiteral("0,2500"));
    EXPECT_EQ(jur(4, colJur::CoefUnico), QStringLiteral("1,0000"));
    // The Total CoefUnico is 0,5 + 0 + 0,5 = 1,0000.
    EXPECT_EQ(jur(4, colJur::BaseImponible), QStringLiteral("30,00"));
    EXPECT_EQ(jur(4, colJur::SaldoFinal), QStringLiteral("-4,50"));
    EXPECT_EQ(jur(4, colJur::CoefUnificado), QStringLiteral("1,0000"));
    EXPECT_EQ(f.grdJurisdicciones->cellBackColor(4, 1), QColor(255, 255, 128));
    EXPECT_EQ(f.grdJurisdicciones->row(), 4);
    EXPECT_EQ(f.txtGastos->rawText(), QStringLiteral("0,00"));
}

// Stored amounts too long for their texts (a header amount and a jurisdiction's expenses of 14
// integer digits): the texts are the zero texts, and the window warns of each text as it shows it
// (a beep and the overflow box), nothing else: the header amount, the jurisdiction's expenses and
// the Total of expenses.
TEST_F(CargaTest, StoredAmountsTooLongForTheirTextsAreWarnedOfAsTheyShow)
{
    guardada();
    // Fourteen integer digits overflow both the header text and the jurisdiction's expense cell.
    base().execute(QStringLiteral("update CNV_DecAnual set DecAn_f_NAI = 12345678901234"));
    base().execute(QStringLiteral("update CNV_DecAnualJur set DecAnJur_i_Gastos = 12345678901234 "
                                  "where DecAnJur_i_Jurisdiccion = 901"));
    DialogScript s;
    Editor& f = abrir();
    ASSERT_TRUE(cargar());
    const QStringList aviso = {QStringLiteral("beep"), QStringLiteral("msg:Overflow. Verifique longitud de los campos !")};
    ASSERT_FALSE(s.trace().isEmpty());
    // The trace is made only of beep and message pairs.
    ASSERT_EQ(s.trace().size() % 2, 0) << s.trace().join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < s.trace().size(); i += 2) EXPECT_EQ(s.trace().mid(i, 2), aviso) << i;
    // Three warnings: the header amount, 901's expenses and the expenses Total.
    EXPECT_EQ(s.trace().size() / 2, 3);
    EXPECT_EQ(f.txtNAI->rawText(), QStringLiteral("0,00"));
    EXPECT_EQ(jur(1, colJur::Gastos), QStringLiteral("0,00"));
    EXPECT_EQ(jur(4, colJur::Gastos), QStringLiteral("0,00"));
}

// The stored declaration as the document the window reads from the screen: typed rows, the key,
// the boxes as they show.
TEST_F(CargaTest, TheDocumentOnScreen)
{
    guardada(0, QStringLiteral("Ley 123/99          901    5001/01/200131/12/2002"));
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    // The header button loads the stored open declaration, enabling the tabs.
    f.cmdCargar->click();
    ASSERT_TRUE(f.SSTab1->isEnabled()) << s.trace().join(QLatin1Char('|')).toStdString();
    // Declaracion_EnPantalla builds the document from what the window shows.
    const annual::Declaracion d = internals(*w).Declaracion_EnPantalla();
    EXPECT_EQ(d.clave.cuit, kCuit.toLongLong());
    EXPECT_EQ(d.clave.anio, 2001);
    EXPECT_EQ(d.clave.numero, 0);
    ASSERT_EQ(d.actividades.size(), 5);
    // The third saved activity keeps its inserted position.
    const annual::ActividadDJ& a = d.actividades[2];
    EXPECT_EQ(a.articulo, 6);
    EXPECT_EQ(a.codigo, 11111);
    EXPECT_EQ(a.tratamiento, 1);
    EXPECT_EQ(a.descripcion, QStringLiteral("Exento - Cultivo de arroz"));
    EXPECT_EQ(a.ibd, annual::Importe(Decimal(3)));
    EXPECT_EQ(d.actividades[1].ing, annual::Importe(Decimal()));  // Null is zero, not blank
    EXPECT_TRUE(d.otras.isEmpty());
    ASSERT_EQ(d.jurisdicciones.size(), 3);
    EXPECT_EQ(d.jurisdicciones[0].codigo, 901);
    // Jurisdictions are in grid order, so [0] is 901 and [2] is 913.
    EXPECT_EQ(d.jurisdicciones[0].saldoFinal, Valor_Numero(QStringLiteral("-1,5")));
    EXPECT_FALSE(d.jurisdicciones[0].cese.isValid());
    EXPECT_EQ(d.jurisdicciones[2].cese, QDate(2001, 10, 15));
    EXPECT_EQ(d.jurisdicciones[2].inicio, QDate(2000, 3, 1));
    // 905's NULL coefficient reads back as an empty Decimal.
    EXPECT_EQ(d.jurisdicciones[1].coefUnico, Decimal());
    EXPECT_EQ(d.nai, QStringLiteral("1.000,00"));
    EXPECT_EQ(d.totalR3, QStringLiteral("1.250,50"));
    const annual::ExencionDJ& x = d.exenciones[0];
    EXPECT_EQ(x.ley, QStringLiteral("Ley 123/99"));
    // A chosen exemption jurisdiction has a positive index. The third exemption line has index 0
    // and jurisdiction 0.
    EXPECT_GT(x.indice, 0);
    EXPECT_EQ(x.jurisdiccion, 901);
    EXPECT_EQ(x.textoJurisdiccion, QStringLiteral("901 - Ciudad de Buenos Aires (Capital Federal)"));
    EXPECT_EQ(x.inicio, QStringLiteral("01/01/2001"));
    EXPECT_EQ(annual::Digitos_Fecha(x.expiracion), QStringLiteral("31122002"));
    EXPECT_EQ(d.exenciones[2].indice, 0);
    EXPECT_EQ(d.exenciones[2].jurisdiccion, 0);
    // The balance date keeps the mask text, and Digitos_Fecha reduces it to nothing.
    EXPECT_EQ(d.fecUltBalance, QStringLiteral("  /  /    "));
    EXPECT_EQ(annual::Digitos_Fecha(d.fecUltBalance), QString());
    // A date box typed half way gives the digits it holds.
    EXPECT_EQ(annual::Digitos_Fecha(QStringLiteral("01/01/    ")), QStringLiteral("0101"));
}

TEST_F(CargaTest, TheHeaderButtonOpensTheStoredDeclarationInBodyMode)
{
    guardada();
    DialogScript s;
    Editor& f = abrir();
    // The first press numbers the header: 00 is the stored open declaration.
    nueva(kCuit, QStringLiteral("2001"));
    // Numbering finds the stored open 00: the tabs stay off and the button offers editing.
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Editar"));
    // The press loads the declaration in body mode, and the same button then offers deletion.
    f.cmdCargar->click();
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(f.SSTab1->isEnabled());
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Eliminar"));
    EXPECT_TRUE(f.cmdCargar->isEnabled());
    EXPECT_EQ(f.grdActividad->rows(), 7);
    EXPECT_EQ(act(1, colAct::IBD), QStringLiteral("1.000,50"));
}

TEST_F(CargaTest, MissingPartsAreNoError)
{
    guardada(1);
    DialogScript s;
    Editor& f = abrir();
    // A closed declaration does not load.
    EXPECT_FALSE(cargar());  // closed
    base().execute(QStringLiteral("update CNV_DecAnual set DecAn_i_cerrada = 0"));
    // Without jurisdictions the load fails, but the header and activities filled earlier remain.
    base().execute(QStringLiteral("delete from CNV_DecAnualJur"));
    EXPECT_FALSE(cargar());
    EXPECT_EQ(f.txtNAI->rawText(), QStringLiteral("1.000,00"));  // what the steps before filled stays
    EXPECT_EQ(f.grdActividad->rows(), 7);
    // Without activities it fails too, and no missing part raises a dialog.
    base().execute(QStringLiteral("delete from CNV_DecAnualAct"));
    EXPECT_FALSE(cargar());
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(CargaTest, UnknownActivitiesAreLeftOutAndTheOverflowListIsNamed)
{
    guardada();
    // An activity code unknown to the nomenclature is stored, and the grid still shows seven rows.
    base().execute(QStringLiteral("insert into CNV_DecAnualAct values (?, 2001, 0, 99999, 2, 0, 1, 1, 1)"),
                   {kCuit.toLongLong()});
    DialogScript s;
    Editor& f = abrir();
    internals(*w).Habilitar_OtrasActividades(true);  // left on by the declaration on screen before
    ASSERT_TRUE(cargar());
    EXPECT_EQ(f.grdActividad->rows(), 7);
    // Only the overflow-list message appears, with no icon.
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages().front().text,
              QStringLiteral("Se encontraron más de diez Actividades para este período:\n\n"
                             "    Debe agrupar en el Rubro 3 (en las diez Actividades más  \n"
                             "    significativas) los montos acumulados de las restantes."));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::None);
}

TEST_F(CargaTest, AFailureWhileLoadingIsReported)
{
    guardada();
    DialogScript s;
    Editor& f = abrir();
    // Renaming the jurisdiction table makes the read fail.
    base().execute(QStringLiteral("alter table CNV_DecAnualJur rename to CNV_DecAnualJurX"));
    EXPECT_FALSE(cargar());
    // The failure gives a beep and a critical message, at least three trace entries in all, and
    // the busy cursor is restored.
    ASSERT_GE(s.trace().size(), 3);
    EXPECT_EQ(s.trace().mid(0, 2), QStringList({"beep", "msg:Error al Cargar Datos"}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Critical);
    EXPECT_FALSE(QApplication::overrideCursor());
    (void)f;
}

}  // namespace
}  // namespace anualtest
