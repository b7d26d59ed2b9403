// The print staging of a closed declaration, from the document and from the window, the closing's
// one transaction, and the save button's open and closing paths.

#include "base/clock.h"
#include "monthly/model/liquidacion.h"
#include "monthly/model/staging.h"
#include "monthly/model/cm0304_datos.h"
#include "printing/mancha.h"
#include "support/DialogScript.h"

#include "monthly_fixture.h"

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

// The arguments of one call to the print road, recorded so the tests can check what would have
// been printed.
struct Impresion {
    bool imprimir;
    QString reporte, tipo, numero;
    bool impreso;
    int copias;
    bool anexo;
};

// Confirmation text shown before a declaration is closed. Answering No to it stops the closing
// before anything is written.
const QString kCerrar = QStringLiteral("Desea Cerrar la declaración Jurada. No podrá modificarla posteriormente !");

class ClosingTest : public MonthlyTest {
protected:
    void SetUp() override
    {
        MonthlyTest::SetUp();
        // The clock is pinned so that staged forms carry "16/07/2001 09:05:07" in Prd_vc_Fecha.
        Fijar_Reloj([] { return QDateTime(QDate(2001, 7, 16), QTime(9, 5, 7)); });
        // Each call to the print road is recorded in `impresiones` and returns `imprime`. A test
        // can set `imprime` to false to make printing fail.
        printing::printRoad() = [this](bool imprimir, const QString& reporte, const QString& tipo, const QString& numero,
                                        bool impreso, int copias, bool anexo) {
            impresiones.push_back({imprimir, reporte, tipo, numero, impreso, copias, anexo});
            return imprime;
        };
    }
    // The print road and the clock are put back before the base fixture tears down, so a later
    // test does not inherit the recording lambda or the fixed time.
    void TearDown() override
    {
        printing::resetPrintRoad();
        Fijar_Reloj({});
        MonthlyTest::TearDown();
    }

    // A new declaration of 03/2001, jurisdiction 901, due 15/04/2001, with its amounts filled so
    // that the closing checks pass.
    void nueva(int articulo = 2, QList<int> jurisdicciones = {901, 902}, int veska = 0)
    {
        contribuyente(kCuit, "PEREZ JUAN", 9011234563LL, veska);
        actividad(kCuit, 1, articulo, QDate(2000, 1, 10));
        for (int j : jurisdicciones) jurisdiccion(kCuit, j, QDate(2000, 1, 1));
        abrir();
        periodo("03/2001");
        cargar("15042001");
        // A rate of 2,00 on a base of 32000 gives the Rubro 1 total of 640,00 that StagingACM03
        // finds staged.
        control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("2,00");
        control<ui::MaskedEdit>(*w, "txtBase")->setText("32000");
        // The ten amount boxes are zeroed, the country total is set and the coefficient is 1,0000.
        // Together these let Valida_Importes and Valida_Coeficiente pass, so closing paths reach
        // the staging.
        for (ui::MaskedEdit* c :
             {control<ui::MaskedEdit>(*w, "txtSaldoFavor"), control<ui::MaskedEdit>(*w, "txtRetenciones"),
              control<ui::MaskedEdit>(*w, "txtPercepciones"), control<ui::MaskedEdit>(*w, "txtIntereses"),
              control<ui::MaskedEdit>(*w, "txt4Suma0"), control<ui::MaskedEdit>(*w, "txt4Suma1"),
              control<ui::MaskedEdit>(*w, "lbl4Base"), control<ui::MaskedEdit>(*w, "txt4Base"),
              control<ui::MaskedEdit>(*w, "lbl4Impuesto"), control<ui::MaskedEdit>(*w, "txt4Impuesto")})
            c->setText("0,00");
        control<ui::MaskedEdit>(*w, "txtTotIngPais")->setText("100.000,00");
        control<ui::MaskedEdit>(*w, "txtCoefUni")->setText("1,0000");
    }
    // Sorted by number in descending order, so the recordset's current row is the form staged
    // last.
    db::Recordset cabecera() { return base().query("select * from CNV_PadronRptCM0304 order by Prd_i_NumRep desc"); }
    db::Recordset detalle() { return base().query("select * from CNV_PadronRpt2CM0304 order by Prd_i_NumRep desc"); }
    qint64 contar(const QString& tabla) { return base().query("select count(*) as n from " + tabla).integer("n"); }

    std::vector<Impresion> impresiones;
    // Value the recording print road returns, which stands for whether printing succeeded.
    bool imprime = true;
};

TEST_F(ClosingTest, StagingACM03)
{
    nueva();
    control<ui::MaskedEdit>(*w, "txtCoefUni")->setText("");
    // Guardar_Cierre returns the new form number and also stores it in VarNumRep.
    const qint64 n = internals(*w).Guardar_Cierre();
    ASSERT_GT(n, 0);
    EXPECT_EQ(internals(*w).VarNumRep, n);
    db::Recordset r = cabecera();
    EXPECT_EQ(r.integer("Prd_i_NumRep"), n);
    EXPECT_EQ(r.integer("Prd_i_Cuit"), 20123456786LL);
    EXPECT_EQ(r.integer("Prd_i_Tipo"), 3);
    EXPECT_EQ(r.integer("Prd_i_Impreso"), 0);
    // The form's date comes from the clock pinned in SetUp.
    EXPECT_EQ(r.text("Prd_vc_Fecha"), "16/07/2001 09:05:07");
    EXPECT_EQ(r.text("Prd_vc_RazSoc"), "PEREZ JUAN");
    EXPECT_EQ(r.integer("Prd_vc_JurSede"), 901);
    // The period, followed by the rectification number 00.
    EXPECT_EQ(r.text("Prd_vc_AntAnioRec"), "03/2001-00");
    EXPECT_EQ(r.text("Prd_vc_FecVto"), "15/04/2001");
    // The taxpayer number 9011234563 given in `nueva` is staged as "901-123456-3".
    EXPECT_EQ(r.text("Prd_vc_NroInsc"), "901-123456-3");
    EXPECT_EQ(r.text("Prd_vc_TotRubro1"), control<ui::ValueLabel>(*w, "lblTotal")->text());
    EXPECT_EQ(r.text("Prd_vc_TotRubro1"), "640,00");
    EXPECT_EQ(r.text("Prd_vc_Juris"), "901 - Ciudad de Buenos Aires (Capital Federal)");
    EXPECT_EQ(r.integer("Prd_i_Presentacion"), 0);
    EXPECT_EQ(r.integer("Prd_i_Motivo"), 0);
    EXPECT_EQ(r.text("Prd_vc_Cuitfmt"), "20-12345678-6");
    EXPECT_EQ(r.integer("Prd_i_BinarioDeJur"), 3);
    EXPECT_EQ(r.integer("Prd_i_Veska"), 0);
    EXPECT_TRUE(r.isNull("Prd_vc_CoefUni"));
    EXPECT_EQ(r.text("Prd_vc_TotPais"), "100.000,00");
    // A CM03 leaves every CM04-only column null.
    for (const char* c : {"Prd_vc_Anticipo04", "Prd_vc_Reten04", "Prd_vc_Otros04", "Prd_vc_Suma104", "Prd_vc_Suma204",
                          "Prd_vc_Base104", "Prd_vc_Base204", "Prd_vc_Impuesto104", "Prd_vc_Impuesto204",
                          "Prd_vc_Subtotal04"})
        EXPECT_TRUE(r.isNull(c)) << c;
    db::Recordset d = detalle();
    EXPECT_EQ(d.integer("Prd_i_NumRep"), n);
    // The single activity row fills Act1, so Act2 stays null.
    EXPECT_EQ(d.text("Prd_vc_Act1").left(11), "02  0111120");
    EXPECT_TRUE(d.isNull("Prd_vc_Act2"));
}

// Settlement amounts too long for their texts: the window warns of each as the form is staged
// (a beep and the overflow box, three times here), and the form keeps the zero texts.
TEST_F(ClosingTest, AmountsTooLongForTheirTextsAreWarnedOfAsTheFormIsStaged)
{
    nueva();
    control<ui::MaskedEdit>(*w, "txtRetenciones")->setText("9.000.000.000.000,00");
    control<ui::MaskedEdit>(*w, "txtPercepciones")->setText("9.000.000.000.000,00");
    testsupport::DialogScript script;
    // Staging succeeds despite the overflows. Only dialogs are raised for them.
    ASSERT_GT(internals(*w).Guardar_Cierre(), 0);
    const QStringList aviso = {"beep", "msg:Overflow. Verifique longitud de los campos !"};
    // Exactly three beep-and-box pairs, one for each amount too long for its text.
    EXPECT_EQ(script.trace(), aviso + aviso + aviso);
    db::Recordset r = cabecera();
    EXPECT_EQ(r.text("Prd_vc_SubFCon"), "0,00");
    EXPECT_EQ(r.text("Prd_vc_SubTot2"), "0,00");
    EXPECT_EQ(r.text("Prd_vc_Total2"), "0,00");
}

TEST_F(ClosingTest, StagingACM04RectificationByInspection)
{
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    actividad(kCuit, 1, 8, QDate(2000, 1, 10));
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    // A closed type-4 original of 03/2001 already exists, so the loaded declaration is a
    // rectification.
    base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                   "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_i_Pago) values (?, 901, 200103, 4, 0, 1, 0)",
                   {kCuit.toLongLong()});
    abrir();
    periodo("03/2001");
    cargar("15042001");
    // The option index 1 is stored as Prd_i_Motivo 2.
    control<ui::OptionGroup>(*w, "optMotivo")->setSelected(1);
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("2,00");
    control<ui::MaskedEdit>(*w, "txtBase")->setText("32000");
    control<ui::MaskedEdit>(*w, "txtAnticipo04")->setText("100,00");
    control<ui::MaskedEdit>(*w, "txtRetYPers04")->setText("40,00");
    control<ui::MaskedEdit>(*w, "txtOtros04")->setText("20,00");
    ASSERT_GT(internals(*w).Guardar_Cierre(), 0);
    db::Recordset r = cabecera();
    EXPECT_EQ(r.integer("Prd_i_Tipo"), 4);
    EXPECT_EQ(r.integer("Prd_i_Presentacion"), 1);
    EXPECT_EQ(r.integer("Prd_i_Motivo"), 2);
    EXPECT_TRUE(r.isNull("Prd_vc_CoefUni"));
    EXPECT_TRUE(r.isNull("Prd_vc_TotPais"));
    EXPECT_EQ(r.text("Prd_vc_TotRubro1"), "480,00");
    EXPECT_EQ(r.text("Prd_vc_Anticipo04"), "100,00");
    // 640,00 is the 480,00 of Rubro 1 plus the three amounts entered: 100,00, 40,00 and 20,00.
    EXPECT_EQ(r.text("Prd_vc_Subtotal04"), "640,00");
}

// Credits whose sum has 14 integer digits: each settlement amount too long for its text is staged
// as the zero text and counted for the window to warn of; building the form shows nothing.
TEST(StagingFromTheDocument, AmountsTooLongForTheirTextsAreCountedNotShown)
{
    // The DialogScript is there to show that building the form raises no beep or box of its own.
    testsupport::DialogScript script;
    monthly::Declaracion d = documento();
    d.retenciones = monthly::Importe_DeTexto("9.000.000.000.000,00");
    d.percepciones = monthly::Importe_DeTexto("9.000.000.000.000,00");
    const monthly::FormularioCM0304 f = armar(d);
    // The two credits are 9.000.000.000.000,00 each and fit their own texts. Their 14-digit sum
    // does not, so the three totals that depend on it become "0,00".
    EXPECT_EQ(f.ret, "9.000.000.000.000,00");
    EXPECT_EQ(f.percep, "9.000.000.000.000,00");
    EXPECT_EQ(QStringList({f.subFCon, f.subTot2, f.total2}), QStringList({"0,00", "0,00", "0,00"}));
    EXPECT_EQ(f.desbordes, 3);
    EXPECT_EQ(script.beeps(), 0);
    EXPECT_TRUE(script.messages().empty());
    // An ordinary document overflows nothing, so the count is zero.
    EXPECT_EQ(armar(documento()).desbordes, 0);
}

TEST_F(ClosingTest, ActivityLines)
{
    // Builds one fixed-width detail line from a row's cells through the same helpers the staging
    // uses.
    const auto linea = [](const QStringList& celdas) { return monthly::Linea_Actividad(monthly::Fila_DeCeldas(celdas)); };
    const QString l = linea({"02", "011110/1", "Cultivo", "1.234,50", "3,50", "43,21"});
    // A line is 153 characters. The code sits at 0, a two-space gap at 2, the activity code at 4
    // with its slash removed, and the description at 12, up to 90 characters. The base is
    // right-aligned in 20 characters at 104, the rate is padded to 5 at 126, and the tax is
    // right-aligned in 20 at 133.
    ASSERT_EQ(l.size(), 153);
    EXPECT_EQ(l.mid(0, 2), "02");
    EXPECT_EQ(l.mid(2, 2), "  ");
    EXPECT_EQ(l.mid(4, 7), "0111101");
    EXPECT_EQ(l.mid(12, 7), "Cultivo");
    EXPECT_EQ(l.mid(104, 20), QString(12, ' ') + "1.234,50");
    EXPECT_EQ(l.mid(126, 5), "3,50 ");
    EXPECT_EQ(l.mid(133, 20), QString(15, ' ') + "43,21");
    // The exempt row keeps "--" as its rate. The padded "Exento" cell is trimmed and right-aligned
    // into 133..152, so it starts at 147.
    const QString e = linea({"02", "011110/1", "X", "100,00", "--      ", "Exento             "});
    EXPECT_EQ(e.mid(126, 2), "--");
    EXPECT_EQ(e.mid(147, 6), "Exento");
    // The 95-character description is cut to 90 and followed by the gap at 102. The rate "100,00"
    // is cut to its first 5 characters, "100,0".
    const QString larga = linea({"02", "011110/1", QString(95, 'd'), "", "100,00", ""});
    EXPECT_EQ(larga.mid(12, 90), QString(90, 'd'));
    EXPECT_EQ(larga.mid(102, 2), "  ");
    EXPECT_EQ(larga.mid(126, 5), "100,0");

    nueva();
    // Four grid rows give activity rows 1 to 3. Rows 2 and 3 get codes 011114/0 and 011115/0.
    control<ui::FlexGrid>(*w, "grdRubro1")->setRows(4);
    for (int r = 2; r <= 3; ++r) {
        control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(r, 0, "02");
        // Codes of their own: the closing stores the rows too.
        control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(r, 1, QStringLiteral("01111%1/0").arg(r + 2));
    }
    ASSERT_GT(internals(*w).Guardar_Cierre(), 0);
    db::Recordset d = detalle();
    // Rows 1 to 3 fill Act1 to Act3, and Act4 to Act10 stay null.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(d.isNull(QStringLiteral("Prd_vc_Act%1").arg(k)), k > 3) << k;
}

TEST_F(ClosingTest, StagingFailures)
{
    nueva();
    // With the taxpayer's address gone, staging fails before anything is written.
    base().execute("delete from CNV_Domicilio");
    internals(*w).VarNumRep = 12;
    {
        DialogScript s;
        EXPECT_EQ(internals(*w).Guardar_Cierre(), -1);
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:No se encontro el domicilio del contribuyente"}));
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
        // On this failure VarNumRep keeps its earlier 12, no header row is stored, and no
        // transaction is left open.
        EXPECT_EQ(internals(*w).VarNumRep, 12);
        EXPECT_EQ(contar("CNV_PadronRptCM0304"), 0);
        EXPECT_FALSE(base().inTransaction());
    }
    // A second taxpayer is created only to get an address row, which is then pointed at kCuit so
    // staging can go through again.
    contribuyente("20000000001", "OTRO", 0);
    base().execute("update CNV_Domicilio set dom_i_cuit = ?", {kCuit.toLongLong()});
    // Detail rows left at or above the next number go first.
    base().execute("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Act1) values (1, 1, 'viejo')");
    // No header exists, so the next number is 1. Both leftover detail rows, numbered 1 and 5, are
    // at or above it and are removed, leaving only the new row.
    base().execute("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Act1) values (5, 1, 'viejo')");
    const qint64 n = internals(*w).Guardar_Cierre();
    ASSERT_EQ(n, 1);
    EXPECT_EQ(contar("CNV_PadronRpt2CM0304"), 1);
    EXPECT_NE(detalle().text("Prd_vc_Act1"), "viejo");

    // The trigger makes every later detail insert abort.
    base().executeScript("create trigger falla before insert on CNV_PadronRpt2CM0304 begin select raise(abort, 'forzado'); end;");
    DialogScript s;
    EXPECT_EQ(internals(*w).Guardar_Cierre(), -1);
    EXPECT_EQ(s.texts().at(0), "Error. No se pudo guardar el reporte !");
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
    // Here VarNumRep becomes -1. The header count stays 1, so the new header was rolled back with
    // the failed detail row.
    EXPECT_EQ(internals(*w).VarNumRep, -1);
    EXPECT_EQ(contar("CNV_PadronRptCM0304"), 1);
}

TEST_F(ClosingTest, OneTransactionForTheFormAndTheClosedDeclaration)
{
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    // What was stored before: an open save of the same key and another taxpayer's form.
    monthly::Declaracion abierta = documento();
    abierta.intereses = Decimal(9);
    monthly::Guardar_Declaracion(base(), abierta);
    base().execute("insert into CNV_PadronRptCM0304 (Prd_i_Cuit, Prd_i_Tipo) values (1, 3)");
    base().execute("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit) values (1, 1)");
    // Snapshot of the database, which each failed attempt must leave unchanged.
    const QStringList antes = volcado();
    // A failure of either write leaves neither, and names the write that failed.
    for (const auto& [tabla, fallida] : {std::pair{"CNV_PadronRpt2CM0304", monthly::Etapa::Formulario},
                                         std::pair{"CNV_DecAct", monthly::Etapa::Declaracion}}) {
        base().executeScript(QStringLiteral("create trigger falla before insert on %1 begin select raise(abort, "
                                            "'forzado'); end;").arg(QLatin1String(tabla)));
        // `etapa` starts at Formulario, so the CNV_DecAct case proves that Guardar_Cerrada moves
        // it to Declaracion before that write fails.
        monthly::Etapa etapa = monthly::Etapa::Formulario;
        EXPECT_THROW(monthly::Guardar_Cerrada(base(), documento(), armar(documento()), etapa), db::Exception) << tabla;
        EXPECT_EQ(etapa, fallida) << tabla;
        EXPECT_EQ(volcado(), antes) << tabla;
        EXPECT_FALSE(base().inTransaction());
        base().executeScript("drop trigger falla;");
    }
    // Both, the declaration closed under the form's number.
    monthly::Etapa etapa;
    const qint64 n = monthly::Guardar_Cerrada(base(), documento(), armar(documento()), etapa);
    // The number is 2 because the other taxpayer's form already holds 1.
    EXPECT_EQ(n, 2);
    const db::Recordset d = base().query("select * from CNV_Declaraciones");
    EXPECT_EQ(d.integer("Dec_i_Cerrada"), 1);
    EXPECT_EQ(d.integer("Dec_i_NumRep"), n);
    EXPECT_EQ(d.real("Dec_f_Intereses"), 0.0);
    EXPECT_EQ(contar("CNV_PadronRpt2CM0304 where Prd_i_NumRep = 2"), 1);
}

TEST_F(ClosingTest, ClosingStagesSavesAndOffersToPrint)
{
    nueva();
    // Another form of the taxpayer staged before.
    base().execute("insert into CNV_PadronRptCM0304 (Prd_i_Cuit, Prd_i_Tipo) values (?, 3)", {kCuit.toLongLong()});
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    DialogScript s;
    // The first Yes confirms the closing and the second accepts printing.
    s.answer(ui::Yes).answer(ui::Yes);
    bool deshabilitados = false;
    // Records whether all four buttons were disabled while printing ran. The returned true stands
    // for a successful print.
    printing::printRoad() = [&](bool imprimir, const QString& reporte, const QString& tipo, const QString& numero,
                                bool impreso, int copias, bool anexo) {
        deshabilitados = !control<QPushButton>(*w, "cmdCancelar")->isEnabled() &&
                         !control<QPushButton>(*w, "cmdGuardar")->isEnabled() &&
                         !control<QPushButton>(*w, "cmdConsulta")->isEnabled() &&
                         !control<QPushButton>(*w, "cmdCerrar")->isEnabled();
        impresiones.push_back({imprimir, reporte, tipo, numero, impreso, copias, anexo});
        return true;
    };
    pulsar(control<QPushButton>(*w, "cmdGuardar"));
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_EQ(s.messages().at(0).text, kCerrar);
    // The confirmation defaults to button 2 and the print question to button 1.
    EXPECT_EQ(s.messages().at(0).defaultButton, 2);
    EXPECT_EQ(s.messages().at(1).text, "La información ha sido Guardada. \nSe ha generado un nuevo Formulario. ¿ Desea "
                                       "imprimirlo ?\nSon 3 Copias.");
    EXPECT_EQ(s.messages().at(1).icon, ui::Icon::Question);
    EXPECT_EQ(s.messages().at(1).defaultButton, 1);
    db::Recordset d = base().query("select * from CNV_Declaraciones");
    const qint64 numero = cabecera().integer("Prd_i_NumRep");
    EXPECT_EQ(numero, 2);
    EXPECT_EQ(d.integer("Dec_i_Cerrada"), 1);
    EXPECT_EQ(d.integer("Dec_i_NumRep"), numero);
    ASSERT_EQ(impresiones.size(), 1u);
    const Impresion& i = impresiones.at(0);
    EXPECT_TRUE(i.imprimir);
    EXPECT_EQ(i.reporte, "CM03.rpt");
    EXPECT_EQ(i.tipo, "CM03");
    EXPECT_EQ(i.numero, QString::number(numero));
    EXPECT_FALSE(i.impreso);
    EXPECT_EQ(i.copias, 3);
    EXPECT_FALSE(i.anexo);
    EXPECT_TRUE(deshabilitados);
    // The common end.
    EXPECT_TRUE(control<ui::ComboBox>(*w, "cmbCont")->isEnabled());
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");
    EXPECT_FALSE(control<ui::MaskedEdit>(*w, "txtBase")->isEnabled());
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskAAnio")->rawText(), "03/2001");
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listIndex(), 0);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "  ");
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optCierre")->isSelected(0));
    EXPECT_TRUE(control<QPushButton>(*w, "cmdCerrar")->isEnabled());
}

// A CM03 closed with a balance in the taxpayer's favour deposits nothing, whether or not the user
// ticked "No deposita Importe": it is stored so, adds nothing to the credits of a later version of
// the same advance, and its balance is carried into the next month.
TEST_F(ClosingTest, ABalanceInFavourIsStoredAsNothingDepositedAndCarriedSo)
{
    nueva();
    control<ui::MaskedEdit>(*w, "txtSaldoFavor")->setText("700,00");
    // A balance in favour of 700,00 leaves 60,00 in the taxpayer's favour. That is the value
    // carried into April below.
    ASSERT_EQ(control<ui::ValueLabel>(*w, "lblTotFavCont")->text(), "60,00");
    ASSERT_FALSE(control<QCheckBox>(*w, "chkPaga")->isChecked());
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    {
        DialogScript s;
        // Yes closes the declaration and No skips printing.
        s.answer(ui::Yes).answer(ui::No);
        pulsar(control<QPushButton>(*w, "cmdGuardar"));
        ASSERT_EQ(s.messages().size(), 2u);
    }
    db::Recordset d = base().query("select * from CNV_Declaraciones");
    EXPECT_EQ(d.integer("Dec_i_Cerrada"), 1);
    EXPECT_EQ(d.integer("Dec_i_Pago"), 0);
    EXPECT_EQ(cabecera().text("Prd_vc_Pagado"), "0");

    // A rectification of 03/2001: the closed original deposited nothing, so it leaves no credit.
    periodo("03/2001");
    // Once the original is closed, the same period loads with rectification code 01.
    ASSERT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "01");
    cargar("15042001");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCredAnt")->text(), "0,00");
    {
        DialogScript s;
        s.answer(ui::Yes);
        // Cancelling, with its confirmation answered Yes, leaves the rectification unsaved before
        // April is loaded.
        control<QPushButton>(*w, "cmdCancelar")->click();
    }
    // April carries the 60,00 in the taxpayer's favour.
    periodo("04/2001");
    cargar("15052001");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtSaldoFavor")->text(), "60,00");
}

TEST_F(ClosingTest, ACM04UnderTheControlBodyPrintsTwoCopies)
{
    // Article 8 makes a CM04. The last argument is 1 here instead of the default 0, and with it
    // the form prints 2 copies.
    nueva(8, {901, 902}, 1);
    ASSERT_EQ(internals(*w).VarTipoDeclaracion, 4);
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    DialogScript s;
    s.answer(ui::Yes).answer(ui::Yes);
    pulsar(control<QPushButton>(*w, "cmdGuardar"));
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_TRUE(s.messages().at(1).text.endsWith("Son 2 Copias."));
    ASSERT_EQ(impresiones.size(), 1u);
    EXPECT_EQ(impresiones.at(0).reporte, "CM04.rpt");
    EXPECT_EQ(impresiones.at(0).tipo, "CM04");
    EXPECT_EQ(impresiones.at(0).copias, 2);
}

TEST_F(ClosingTest, DeclinedOrRefusedClosingWritesNothing)
{
    nueva();
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    {
        DialogScript s;
        // Answering No leaves both tables empty and the window still in entry, with its values
        // kept and the save button enabled.
        s.answer(ui::No);
        pulsar(control<QPushButton>(*w, "cmdGuardar"));
        EXPECT_EQ(s.texts(), QStringList{kCerrar});
        EXPECT_EQ(contar("CNV_Declaraciones") + contar("CNV_PadronRptCM0304"), 0);
        EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtBase")->text(), "32000");
        EXPECT_TRUE(control<QPushButton>(*w, "cmdGuardar")->isEnabled());
    }
    control<ui::MaskedEdit>(*w, "txtSaldoFavor")->setText("");
    DialogScript s;
    // With a required box blank, only the check's message appears and the confirmation is never
    // asked, so the checks run before it.
    pulsar(control<QPushButton>(*w, "cmdGuardar"));
    EXPECT_EQ(s.texts(), QStringList{"Ingrese el Saldo a Favor."});
    EXPECT_EQ(contar("CNV_Declaraciones") + contar("CNV_PadronRptCM0304"), 0);
}

TEST_F(ClosingTest, PrintRefusedOrDeclined)
{
    nueva();
    // The print road will report failure.
    imprime = false;
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    {
        DialogScript s;
        s.answer(ui::Yes).answer(ui::Yes);
        pulsar(control<QPushButton>(*w, "cmdGuardar"));
        // The first two trace entries are the two questions, which come without beeps. After them
        // comes a beep and an information box saying the form was not printed.
        EXPECT_EQ(s.trace().mid(2), (QStringList{"beep", "msg:No se imprimió el Formulario."}));
        EXPECT_EQ(s.messages().back().icon, ui::Icon::Information);
    }
    // Declined: stored closed, staged unprinted, back in header entry.
    base().execute("delete from CNV_Declaraciones");
    control<ui::MaskedEdit>(*w, "mskACod")->setText("  ");
    internals(*w).Valida_Rectifica();
    cargar("15042001");
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("2,00");
    control<ui::MaskedEdit>(*w, "txtBase")->setText("32000");
    for (ui::MaskedEdit* c :
         {control<ui::MaskedEdit>(*w, "txtSaldoFavor"), control<ui::MaskedEdit>(*w, "txtRetenciones"),
          control<ui::MaskedEdit>(*w, "txtPercepciones"), control<ui::MaskedEdit>(*w, "txtIntereses")})
        c->setText("0,00");
    control<ui::MaskedEdit>(*w, "txtTotIngPais")->setText("1,00");
    control<ui::MaskedEdit>(*w, "txtCoefUni")->setText("1,0000");
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    impresiones.clear();
    DialogScript s;
    // No declines printing. The declaration is still closed, the form stays unprinted and no print
    // call is made.
    s.answer(ui::Yes).answer(ui::No);
    pulsar(control<QPushButton>(*w, "cmdGuardar"));
    EXPECT_TRUE(impresiones.empty());
    EXPECT_EQ(base().query("select Dec_i_Cerrada from CNV_Declaraciones").integer("Dec_i_Cerrada"), 1);
    EXPECT_EQ(cabecera().integer("Prd_i_Impreso"), 0);
    EXPECT_TRUE(control<ui::ComboBox>(*w, "cmbCont")->isEnabled());
}

TEST_F(ClosingTest, OpenSaveStoresNoReportNumber)
{
    nueva();
    // The open save stores NumRep 0 whatever VarNumRep holds, and stages no form.
    internals(*w).VarNumRep = 57;
    DialogScript s;
    pulsar(control<QPushButton>(*w, "cmdGuardar"));
    EXPECT_EQ(s.texts(), QStringList{"Esta Declaración Jurada podrá ser modificada posteriormente.\nLa información ha sido Guardada."});
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
    db::Recordset d = base().query("select * from CNV_Declaraciones");
    EXPECT_EQ(d.integer("Dec_i_Cerrada"), 0);
    EXPECT_EQ(d.integer("Dec_i_NumRep"), 0);
    EXPECT_EQ(contar("CNV_PadronRptCM0304"), 0);
    EXPECT_TRUE(control<ui::ComboBox>(*w, "cmbCont")->isEnabled());
    // The window is back in header entry with a blank rectification code.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "  ");
}

TEST_F(ClosingTest, FailuresStopBeforeAnnouncingTheSave)
{
    nueva();
    // An open declaration with interest 9 sits under the same key. Its value shows whether a
    // failed closing overwrote it.
    base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                   "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_f_Intereses) values (?, 901, 200103, 3, 0, 0, 9)",
                   {kCuit.toLongLong()});
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    base().executeScript("create trigger falla before insert on CNV_PadronRpt2CM0304 begin select raise(abort, 'forzado'); end;");
    {
        DialogScript s;
        s.answer(ui::Yes);
        pulsar(control<QPushButton>(*w, "cmdGuardar"));
        // Entry 0 is the confirmation and entry 1 the staging error. No "Guardada" text follows.
        EXPECT_EQ(s.texts().at(1), "Error. No se pudo guardar el reporte !");
        EXPECT_FALSE(s.texts().join("|").contains("Guardada"));
        EXPECT_TRUE(impresiones.empty());
        // The form failed first, so the declaration was not rewritten and still holds interest 9.
        // All four buttons are enabled again.
        EXPECT_EQ(base().query("select Dec_f_Intereses from CNV_Declaraciones").real("Dec_f_Intereses"), 9.0);
        for (QPushButton* b : {control<QPushButton>(*w, "cmdGuardar"), control<QPushButton>(*w, "cmdCancelar"),
                               control<QPushButton>(*w, "cmdConsulta"), control<QPushButton>(*w, "cmdCerrar")})
            EXPECT_TRUE(b->isEnabled());
    }
    base().execute("drop trigger falla");
    // This time the form can be written but the declaration's activity rows cannot.
    base().executeScript("create trigger falla before insert on CNV_DecAct begin select raise(abort, 'forzado'); end;");
    DialogScript s;
    s.answer(ui::Yes);
    pulsar(control<QPushButton>(*w, "cmdGuardar"));
    EXPECT_TRUE(s.texts().contains("Error. Error al guardar datos"));
    EXPECT_FALSE(s.texts().join("|").contains("Guardada"));
    EXPECT_TRUE(impresiones.empty());
    // The form rows written earlier in the same transaction are gone, VarNumRep is -1 and the
    // interest is still 9.
    EXPECT_EQ(contar("CNV_PadronRptCM0304"), 0);
    EXPECT_EQ(contar("CNV_PadronRpt2CM0304"), 0);
    EXPECT_EQ(internals(*w).VarNumRep, -1);
    EXPECT_EQ(base().query("select Dec_f_Intereses from CNV_Declaraciones").real("Dec_f_Intereses"), 9.0);
    for (QPushButton* b : {control<QPushButton>(*w, "cmdGuardar"), control<QPushButton>(*w, "cmdCancelar"),
                           control<QPushButton>(*w, "cmdConsulta"), control<QPushButton>(*w, "cmdCerrar")})
        EXPECT_TRUE(b->isEnabled());
}

}  // namespace
}  // namespace monthlytest
