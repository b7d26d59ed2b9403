// Loading a stored open declaration into the editor and the deletion dialogue of the load button.

#include "monthly_fixture.h"

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

// Confirmation question asked before a declaration is deleted. The traces below compare against
// it, and AlPreguntar uses it to recognise the moment of the question.
const QString kPregunta = QStringLiteral(
    "Desea Eliminar esta declaración Jurada ?\nSe eliminará de la base de datos sin posibilidad de recuperarla !");
// Refusal shown when a declaration cannot be deleted because later rectifications of the same
// advance exist.
const QString kConRectificativas = QStringLiteral(
    "No Puede Eliminar esta Declaración Jurada debido a que existen rectificativas de dicho Anticipo !");

// Fixture whose helpers write rows straight into the database, so each test sets up stored state
// before or after opening the window and then checks what the window reads back.
class LoadingTest : public MonthlyTest {
protected:
    // A stored declaration of 03/2001, jurisdiction 901; `montos` column = value (-1 Null).
    void guardada(int numero, bool cerrada, int tipo = 3, std::initializer_list<std::pair<const char*, double>> montos = {},
                  int numRep = 0, int caracter = 1, int pago = 1)
    {
        // The period 200103 is 03/2001 written as year*100+month. `numero` becomes the
        // rectification number, and `cerrada` is stored as 1 or 0.
        base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                       "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc, Dec_i_NumRep, "
                       "Dec_i_Caracter, Dec_i_Pago) values (?, 901, 200103, ?, ?, ?, '2001-04-10', ?, ?, ?)",
                       {kCuit.toLongLong(), tipo, numero, cerrada ? 1 : 0, numRep, caracter, pago});
        // Each pair updates one column after the insert. A value of -1 is written as SQL NULL, so
        // {"Dec_f_SumaEsta04", -1} leaves that column null, which then loads as an empty text box.
        // The column name is spliced into the SQL, so it must name a real column.
        for (const auto& [col, valor] : montos)
            base().execute(QStringLiteral("update CNV_Declaraciones set %1 = ? where Dec_i_NroRectifica = ?").arg(QLatin1String(col)),
                           {valor == -1 ? QVariant() : QVariant(valor), numero});
    }
    // Stores one Rubro 1 activity row for the same period. The activity is always 11112, and the
    // article code is 8 for tipo 4 and 2 otherwise.
    void actividadGuardada(int numero, int tipo, double base, double alicuota)
    {
        // `this->` is required because the parameter `base` hides the fixture's base() method.
        this->base().execute("insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                             "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, Dac_i_CodArticulo, "
                             "Dac_i_ComercializacionID, Dac_f_Alicuota, Dac_f_BaseImp) values (901, ?, 200103, ?, ?, 11112, ?, 0, ?, ?)",
                             {kCuit.toLongLong(), tipo, numero, tipo == 4 ? 8 : 2, alicuota, base});
    }
    // The table name is concatenated into the SQL as given.
    qint64 contar(const QString& tabla) { return base().query("select count(*) as n from " + tabla).integer("n"); }
    // A default-constructed QString is null, so calling without a number only opens the window on
    // 03/2001. Passing a number types it into mskACod and runs the rectification check directly.
    void abrirEn(const QString& numero = QString())
    {
        abrir();
        periodo("03/2001");
        if (!numero.isNull()) {
            control<ui::MaskedEdit>(*w, "mskACod")->setText(numero);
            internals(*w).Valida_Rectifica();
        }
    }
};

// Blank code text returns 0, and code 00 with nothing stored returns 3. Neither shows a dialog,
// and the title stays unchanged.
TEST_F(LoadingTest, ResultsWithoutLoading)
{
    contribuyenteBasico();
    abrirEn();
    DialogScript s;
    control<ui::MaskedEdit>(*w, "mskACod")->setText("  ");
    EXPECT_EQ(internals(*w).Cargar_DatosCont(), 0);
    control<ui::MaskedEdit>(*w, "mskACod")->setText("00");
    const QString titulo = w->windowTitle();
    EXPECT_EQ(internals(*w).Cargar_DatosCont(), 3);
    EXPECT_EQ(w->windowTitle(), titulo);
    EXPECT_TRUE(s.trace().isEmpty());

    // Renaming the table makes the next query fail, which should produce a beep and a critical
    // error while the method returns 0.
    base().execute("alter table CNV_Declaraciones rename to viejas");
    EXPECT_EQ(internals(*w).Cargar_DatosCont(), 0);
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.trace().at(0), "beep");
    EXPECT_EQ(s.messages().at(0).text, "Error. Error al cargar datos del contribuyente (Cargar_DatosCont)");
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
}

// An open CM04 makes the load button read Editar, and pressing it loads the declaration. Totals
// typed beforehand survive the load.
TEST_F(LoadingTest, AnOpenCM04IsLoadedForEditing)
{
    contribuyenteBasico(8);
    guardada(0, false, 4, {{"Dec_f_Anticipo04", 150}, {"Dec_f_RetYPers04", 0}, {"Dec_f_Otros04", 0},
                           {"Dec_f_SumaEsta04", -1}, {"Dec_f_BaseTodas04", 12345.6}});
    actividadGuardada(0, 4, 10000, 2.5);
    abrirEn();
    ASSERT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Editar");
    control<ui::MaskedEdit>(*w, "txtTotIngPais")->setText("7,00");
    control<ui::MaskedEdit>(*w, "txtCoefUni")->setText("0,5000");
    DialogScript s;
    pulsar(control<QPushButton>(*w, "cmdCargar"));
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_TRUE(w->windowTitle().startsWith(" CM04"));
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtAnticipo04")->text(), "150,00");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txt4Suma0")->text(), "");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txt4Base")->text(), "12.345,60");
    // The grid row holds base 10000 at 2.5%, giving 250,00. The expected 100,00 in lblARPS equals
    // 250,00 less the stored 150,00 advance.
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(1, 3), "10.000,00");
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(1, 4), "2,50");
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->textMatrix(1, 5), "250,00");
    EXPECT_EQ(control<ui::ValueLabel>(*w, "lblARPS")->text(), "100,00");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtTotIngPais")->text(), "7,00");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCoefUni")->text(), "0,5000");
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optCierre")->isSelected(0));
    // After loading, the same button turns into Eliminar, and the contributor and year are locked
    // while save, consult and cancel stay enabled.
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Eliminar");
    EXPECT_TRUE(control<QPushButton>(*w, "cmdCargar")->isEnabled());
    EXPECT_FALSE(control<ui::ComboBox>(*w, "cmbCont")->isEnabled());
    EXPECT_FALSE(control<ui::MaskedEdit>(*w, "mskAAnio")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*w, "cmdGuardar")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*w, "cmdConsulta")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(*w, "cmdCancelar")->isEnabled());
}

// The closed original is 00 and the open 01 has caracter 22. The code field proposes 01, and
// loading restores the stored motive with both motive options enabled.
TEST_F(LoadingTest, AnOpenRectificationKeepsItsStoredMotive)
{
    contribuyenteBasico();
    guardada(0, true);
    guardada(1, false, 3, {{"Dec_f_CoefUnificado", 0.1234}, {"Dec_f_BonosPNB", -1}, {"Dec_f_Retensiones", -1}}, 0, 22);
    actividadGuardada(1, 3, 1000, 1);
    abrirEn();
    ASSERT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "01");
    cargar();
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtCoefUni")->text(), "0,1234");
    // A null Dec_f_BonosPNB loads as 0,00 while a null Dec_f_Retensiones loads empty; the test
    // pins both behaviours.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtBonosPNB")->text(), "0,00");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "txtRetenciones")->text(), "");
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optCaracter")->isSelected(1));
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optMotivo")->isSelected(1));
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optMotivo")->button(0)->isEnabled());
    EXPECT_TRUE(control<ui::OptionGroup>(*w, "optMotivo")->button(1)->isEnabled());
}

// The Rubro 1 rows of a declaration saved in process load back in the order the grid had them
// when it was saved (here the principal activity first although its code sorts after the
// other's), and the form staged when it is closed lists them in that order.
TEST_F(LoadingTest, RowsLoadBackInTheOrderTheyWereSaved)
{
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    actividad(kCuit, 1, 2, QDate(2000, 1, 10), 472171, 0);
    actividad(kCuit, 2, 2, QDate(2000, 1, 10), 11112, 0);
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    auto grid = [&] { return control<ui::FlexGrid>(*w, "grdRubro1"); };
    // Lists each data row (row 0 is the header) as the code in column 1 plus the tax in column 5.
    auto filas = [&] {
        QStringList l;
        for (int r = 1; r < grid()->rows(); ++r) l << grid()->textMatrix(r, 1) + QLatin1Char(' ') + grid()->textMatrix(r, 5);
        return l;
    };
    abrirEn();
    cargar();
    ASSERT_EQ(grid()->rows(), 3);
    // Selecting a row and typing rate and base fills that row. Row 1 gets 10000 at 3% = 300,00 and
    // row 2 gets 2000 at 1.5% = 30,00.
    for (int r = 1; r <= 2; ++r) {
        grid()->setRowCol(r, 0);
        control<ui::MaskedEdit>(*w, "txtAlicuota")->setText(r == 1 ? "3,00" : "1,50");
        control<ui::MaskedEdit>(*w, "txtBase")->setText(r == 1 ? "10000" : "2000");
    }
    const QStringList enLaGrilla = filas();
    ASSERT_EQ(enLaGrilla, (QStringList{"472171/0 300,00", "011112/0 30,00"}));
    {
        DialogScript s;
        pulsar(control<QPushButton>(*w, "cmdGuardar"));
        // On failure, the dialog texts are printed to explain why nothing was saved.
        ASSERT_EQ(contar("CNV_Declaraciones"), 1) << s.texts().join('\n').toStdString();
    }
    // Destroying the window forces the reopen to load everything from the database rather than
    // from widget state.
    w.reset();

    abrirEn();
    ASSERT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Editar");
    cargar();
    EXPECT_EQ(filas(), enLaGrilla);

    // Closed: the staged form lists the rows in that order.
    for (const char* c : {"txtSaldoFavor", "txtRetenciones", "txtPercepciones", "txtIntereses"})
        control<ui::MaskedEdit>(*w, c)->setText("0,00");
    control<ui::MaskedEdit>(*w, "txtTotIngPais")->setText("12.000,00");
    control<ui::MaskedEdit>(*w, "txtCoefUni")->setText("1,0000");
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    DialogScript s;
    // Scripted answers are consumed in the order questions are asked.
    s.answer(ui::Yes).answer(ui::No);
    pulsar(control<QPushButton>(*w, "cmdGuardar"));
    // The staged form row must list the activities in grid order, not in code order.
    db::Recordset r = base().query("select Prd_vc_Act1, Prd_vc_Act2 from CNV_PadronRpt2CM0304");
    ASSERT_FALSE(r.eof()) << s.texts().join('\n').toStdString();
    EXPECT_TRUE(r.text("Prd_vc_Act1").startsWith("02  4721710")) << r.text("Prd_vc_Act1").toStdString();
    EXPECT_TRUE(r.text("Prd_vc_Act2").startsWith("02  0111120")) << r.text("Prd_vc_Act2").toStdString();
}

// Covers every combination of positive or zero base and stored payment flag 1 or 0.
TEST_F(LoadingTest, PaymentBoxAfterLoading)
{
    contribuyenteBasico();
    struct Caso {
        double base;
        int pago;
        bool marcado;
    };
    // With base 10000 at 1% the amount due is 100,00. The box is unchecked only for a positive
    // amount with stored flag 1; a zero amount leaves it checked either way.
    for (const Caso& c : {Caso{10000, 1, false}, Caso{10000, 0, true}, Caso{0, 1, true}, Caso{0, 0, true}}) {
        // Both tables are emptied and the window is destroyed on each pass, so the cases do not
        // affect one another.
        base().execute("delete from CNV_Declaraciones");
        base().execute("delete from CNV_DecAct");
        guardada(0, false, 3, {}, 0, 1, c.pago);
        actividadGuardada(0, 3, c.base, 1);
        abrirEn();
        cargar();
        EXPECT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), c.base > 0 ? "100,00" : "0,00");
        EXPECT_EQ(control<QCheckBox>(*w, "chkPaga")->isChecked(), c.marcado) << c.base << " " << c.pago;
        if (c.base > 0) EXPECT_FALSE(control<QCheckBox>(*w, "chkPaga")->testAttribute(Qt::WA_ForceDisabled));
        w.reset();
    }
}

TEST_F(LoadingTest, DeletingTheClosedOriginal)
{
    contribuyenteBasico();
    // The closed original carries report number 44, which matches the row inserted into
    // CNV_PadronRptCM0304.
    guardada(0, true, 3, {}, 44);
    actividadGuardada(0, 3, 1, 1);
    base().execute("insert into CNV_PadronRptCM0304 (Prd_i_NumRep, Prd_i_Cuit) values (44, ?)", {kCuit.toLongLong()});
    abrirEn("00");
    ASSERT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Eliminar");
    {
        DialogScript s;
        s.answer(ui::No);
        // Validating 00 returns 2. It first reports that the original exists, then asks the
        // deletion question with button 2 as default; answering No keeps the row.
        EXPECT_EQ(internals(*w).Cargar_DatosCont(), 2);
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:En este período ya existe un Original.", "msg:" + kPregunta}));
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
        EXPECT_EQ(s.messages().at(1).icon, ui::Icon::Question);
        EXPECT_EQ(s.messages().at(1).defaultButton, 2);
        EXPECT_EQ(contar("CNV_Declaraciones"), 1);
    }
    DialogScript s;
    s.answer(ui::Yes).answer(ui::Yes);
    // The first Yes confirms the deletion and the second accepts deleting the related form, so the
    // matching report row goes too. The code field then returns to 00 and the button to Ingresar.
    pulsar(control<QPushButton>(*w, "cmdCargar"));
    EXPECT_EQ(s.texts().mid(2), QStringList{"Desea Eliminar el formulario correspondiente a la Declaración eliminada ?"});
    EXPECT_EQ(contar("CNV_Declaraciones"), 0);
    EXPECT_EQ(contar("CNV_DecAct"), 0);
    EXPECT_EQ(contar("CNV_PadronRptCM0304"), 0);
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "00");
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");
}

// With closed versions 00, 01 and 02, neither 01 nor 00 may be deleted. Even after Yes, a refusal
// follows and all three rows remain.
TEST_F(LoadingTest, AnEarlierVersionIsNotDeletedWhileLaterOnesRemain)
{
    contribuyenteBasico();
    guardada(0, true);
    guardada(1, true);
    guardada(2, true);
    for (const char* numero : {"01", "00"}) {
        abrirEn(numero);
        ASSERT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Eliminar");
        DialogScript s;
        s.answer(ui::Yes);
        EXPECT_EQ(internals(*w).Cargar_DatosCont(), 2);
        const QString info = QString(numero) == "00"
                                 ? QStringLiteral("En este período ya existe un Original.")
                                 : QStringLiteral("En este período existe una Declaración Jurada con este número de Rectificativa");
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + info, "msg:" + kPregunta, "beep", "msg:" + kConRectificativas}));
        EXPECT_EQ(contar("CNV_Declaraciones"), 3);
        w.reset();
    }
}

// Deleting a loaded open declaration returns the window to its initial state: generic title,
// contributor selectable, body disabled, code 00.
TEST_F(LoadingTest, DeletingALoadedOpenDeclarationClearsTheBody)
{
    contribuyenteBasico();
    guardada(0, false);
    actividadGuardada(0, 3, 1000, 1);
    abrirEn();
    cargar();
    ASSERT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Eliminar");
    DialogScript s;
    s.answer(ui::Yes);
    pulsar(control<QPushButton>(*w, "cmdCargar"));
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + kPregunta}));
    EXPECT_EQ(contar("CNV_Declaraciones"), 0);
    EXPECT_EQ(w->windowTitle(), "Declaración Jurada");
    EXPECT_TRUE(control<ui::ComboBox>(*w, "cmbCont")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*w, "cmdGuardar")->isEnabled());
    EXPECT_FALSE(control<ui::MaskedEdit>(*w, "txtBase")->isEnabled());
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "00");
}

// Rows are inserted after the window opened, so the count reads the database each time. The
// original 00 is not counted, so 00, 01 and 02 give 2.
TEST_F(LoadingTest, CountingRectifications)
{
    contribuyenteBasico();
    abrirEn();
    EXPECT_EQ(internals(*w).Contar_Rectificativas(), 0);
    guardada(0, true);
    EXPECT_EQ(internals(*w).Contar_Rectificativas(), 0);
    guardada(1, true);
    guardada(2, true);
    EXPECT_EQ(internals(*w).Contar_Rectificativas(), 2);
}

// Answers like DialogScript and runs an action when the deletion question is asked.
class AlPreguntar : public DialogScript {
public:
    std::function<void()> accion;
    // The base class records the message and takes its scripted answer first, so the action runs
    // after the question is logged and answered.
    int message(const ui::Message& m) override
    {
        const int r = DialogScript::message(m);
        if (m.text == kPregunta && accion) accion();
        return r;
    }
};

TEST_F(LoadingTest, AFailedCountStopsTheDeletion)
{
    contribuyenteBasico();
    guardada(0, true);
    guardada(1, true);
    abrirEn("00");
    AlPreguntar s;
    s.answer(ui::Yes);
    // Renaming the table at the moment of the question makes the following rectification count
    // fail.
    s.accion = [this] { base().execute("alter table CNV_Declaraciones rename to viejas"); };
    EXPECT_EQ(internals(*w).Cargar_DatosCont(), 2);
    // The table is renamed back before the checks, because contar needs it.
    base().execute("alter table viejas rename to CNV_Declaraciones");
    const QStringList t = s.trace();
    ASSERT_GE(t.size(), 5);
    // The count error appears as the fourth trace entry and third message, with a critical icon.
    // The deletion stops there without showing the refusal and without removing a row.
    EXPECT_EQ(t.at(3), "msg:Error. Al contar rectificativas !");
    EXPECT_EQ(s.messages().at(2).icon, ui::Icon::Critical);
    EXPECT_FALSE(s.texts().contains(kConRectificativas));
    EXPECT_EQ(contar("CNV_Declaraciones"), 2);
}

TEST_F(LoadingTest, AFailedDeletionStillResetsTheWindow)
{
    contribuyenteBasico();
    guardada(0, false);
    actividadGuardada(0, 3, 1000, 1);
    abrirEn();
    cargar();
    // The trigger aborts any delete on CNV_DecAct, making the deletion fail.
    base().executeScript("create trigger falla before delete on CNV_DecAct begin select raise(abort, 'forzado'); end;");
    DialogScript s;
    s.answer(ui::Yes);
    pulsar(control<QPushButton>(*w, "cmdCargar"));
    EXPECT_TRUE(s.texts().contains("Error. Eliminar declaración !"));
    // The declaration row is still stored, yet the window resets. The button reads Editar because
    // an open declaration still exists.
    EXPECT_EQ(contar("CNV_Declaraciones"), 1);
    EXPECT_EQ(w->windowTitle(), "Declaración Jurada");
    EXPECT_TRUE(control<ui::ComboBox>(*w, "cmbCont")->isEnabled());
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "00");
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Editar");
}

}  // namespace
}  // namespace monthlytest
