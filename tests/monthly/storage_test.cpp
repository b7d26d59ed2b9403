// Saving and deleting a declaration on the window: its boxes and the period key stored, the payment
// flag and the closing flags, the failure paths' boxes, and the question about the staged form (the
// stored columns of a plain save: tests/monthly/model/storage_test.cpp).

#include "monthly/model/declaracion.h"

#include "base/numbers.h"
#include "monthly_fixture.h"

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

// Fixture helpers over the test database: contar counts a table's rows, fila runs one query, and
// disparador runs a script, which the failure tests use to install triggers that abort a
// statement.
class StorageTest : public MonthlyTest {
protected:
    qint64 contar(const QString& tabla)
    {
        // The table name is pasted straight into the SQL, so callers pass only fixed table names.
        return base().query("select count(*) as n from " + tabla).integer("n");
    }
    db::Recordset fila(const QString& sql) { return base().query(sql); }
    void disparador(const QString& sql) { base().executeScript(sql); }

    // The window in a loaded new CM03 of 03/2001, jurisdiction 901, number 00, due 10/04/2001.
    void cargada()
    {
        contribuyenteBasico();
        abrir();
        periodo("03/2001");
        // The type is set before cargar, so the load works on a CM03.
        internals(*w).VarTipoDeclaracion = 3;
        cargar();
    }
    void filaGrilla(int r, const QStringList& celdas)
    {
        // Grows the grid only when row r does not exist yet: with 2 rows, r = 3 gives setRows(4).
        // Cells are filled from column 0 in the order given.
        if (control<ui::FlexGrid>(*w, "grdRubro1")->rows() <= r) control<ui::FlexGrid>(*w, "grdRubro1")->setRows(r + 1);
        for (int c = 0; c < celdas.size(); ++c) control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(r, c, celdas[c]);
    }
};

TEST_F(StorageTest, WindowSavesItsBoxesAndThePeriodKey)
{
    cargada();
    // Amounts use a dot for thousands and a comma for decimals. The last cell, 43,21, comes back
    // as Dec_f_Impuesto below.
    filaGrilla(1, {"02", "011110/1", "Cultivo", "1.234,50", "3,50", "43,21"});
    // A row with blank amounts is still stored, which is why two CNV_DecAct rows are counted
    // further down.
    filaGrilla(2, {"02", "011120/0", "Otro", "", "", ""});
    // An empty box is saved as 0.0, not as null.
    control<ui::MaskedEdit>(*w, "txtBonosPNB")->setText("");
    // "1.234,5" is read as 1234.5.
    control<ui::MaskedEdit>(*w, "txtRetenciones")->setText("1.234,5");
    // The period key is year * 100 + month: 03/2001 gives 200103.
    EXPECT_EQ(internals(*w).clave().periodo.clave(), 200103);
    // DialogScript records every dialog and beep. An empty trace after the save means it raised no
    // message.
    DialogScript s;
    EXPECT_TRUE(internals(*w).Guardar_Info());
    EXPECT_TRUE(s.trace().isEmpty());
    db::Recordset r = fila("select * from CNV_Declaraciones");
    EXPECT_EQ(r.integer("Dec_i_Cuit"), kCuit.toLongLong());
    EXPECT_EQ(r.integer("Dec_i_JurisdiccionID"), 901);
    EXPECT_EQ(r.integer("Dec_i_AnticipoAnio"), 200103);
    EXPECT_EQ(r.integer("Dec_i_TipoDeclaracion"), 3);
    EXPECT_EQ(r.integer("Dec_i_NroRectifica"), 0);
    EXPECT_EQ(r.date("Dec_dt_FecVenc"), QDate(2001, 4, 10));
    EXPECT_EQ(r.real("Dec_f_Retensiones"), 1234.5);
    EXPECT_EQ(r.real("Dec_f_BonosPNB"), 0.0);
    EXPECT_EQ(r.real("Dec_f_Impuesto"), 43.21);
    // A CM03 after the reset: the CM04 boxes as the reset left them.
    EXPECT_EQ(r.real("Dec_f_Anticipo04"), 0.0);
    EXPECT_EQ(r.real("Dec_f_RetYPers04"), 0.0);
    EXPECT_EQ(r.real("Dec_f_Otros04"), 0.0);
    for (const char* c : {"Dec_f_SumaEsta04", "Dec_f_SumaTodas04", "Dec_f_BaseTodas04", "Dec_f_ImpTodas04",
                          "Dec_f_BaseEsta04", "Dec_f_ImpEsta04"})
        EXPECT_TRUE(r.isNull(c)) << c;
    EXPECT_EQ(fila("select count(*) as n from CNV_DecAct where Dac_i_AnticipoAnio = 200103").integer("n"), 2);

    // A CM04: the CM03 boxes as the reset left them.
    internals(*w).VarTipoDeclaracion = 4;
    control<ui::MaskedEdit>(*w, "txtTotIngPais")->setText("");
    control<ui::MaskedEdit>(*w, "txtCoefUni")->setText("");
    ASSERT_TRUE(internals(*w).Guardar_Info());
    // The filter selects the row saved as type 4.
    r = fila("select * from CNV_Declaraciones where Dec_i_TipoDeclaracion = 4");
    EXPECT_EQ(r.real("Dec_f_TotIngresos"), 0.0);
    EXPECT_EQ(r.real("Dec_f_CoefUnificado"), 0.0);
    // The emptied CM03 boxes are stored as zero, not left null.
    EXPECT_FALSE(r.isNull("Dec_f_CoefUnificado"));
}

TEST_F(StorageTest, PaymentCharacterAndClosingFlags)
{
    cargada();
    // Monto a Pagar from the interest, Total a Favor from the balance in favour.
    struct Pago {
        const char* monto;
        const char* favor;
        bool marcado;
        bool marcadoDespues;
        bool habilitado;
        int pago;
    };
    // Each case sets the interest, the balance in favour and the check before the save. It then
    // expects the check and its enabled state after the save, and pago 1 when noDeposita is false.
    // For example, "150,00" unchecked stays unchecked and enabled with pago 1, while empty amounts
    // force the check on, disabled, with pago 0.
    const Pago casos[] = {
        {"", "", false, true, false, 0},
        {"150,00", "", false, false, true, 1},
        {"150,00", "", true, true, true, 0},
        {"", "20,00", false, true, false, 0},
        {"", "", true, true, true, 0},
    };
    for (const Pago& c : casos) {
        control<ui::MaskedEdit>(*w, "txtIntereses")->setText(c.monto);
        control<ui::MaskedEdit>(*w, "txtSaldoFavor")->setText(c.favor);
        // An empty input shows as "0,00" in the computed label.
        ASSERT_EQ(control<ui::ValueLabel>(*w, "lblMontoPagar")->text(), c.monto[0] ? c.monto : "0,00");
        ASSERT_EQ(control<ui::ValueLabel>(*w, "lblTotFavCont")->text(), c.favor[0] ? c.favor : "0,00");
        // The check is re-enabled before each case because an earlier case may have disabled it.
        control<QCheckBox>(*w, "chkPaga")->setEnabled(true);
        control<QCheckBox>(*w, "chkPaga")->setChecked(c.marcado);
        const monthly::Declaracion d = internals(*w).Guardar_Dec();
        EXPECT_EQ(control<QCheckBox>(*w, "chkPaga")->isChecked(), c.marcadoDespues)
            << c.monto << " " << c.favor << " " << c.marcado;
        // WA_ForceDisabled is set only by an explicit setEnabled(false), so this reads the
        // widget's own state and not its parent's.
        EXPECT_EQ(!control<QCheckBox>(*w, "chkPaga")->testAttribute(Qt::WA_ForceDisabled), c.habilitado)
            << c.monto << " " << c.favor << " " << c.marcado;
        EXPECT_EQ(d.noDeposita ? 0 : 1, c.pago) << c.monto << " " << c.favor << " " << c.marcado;
    }

    // Both groups start at option 0. The checks that follow map caracter 0 / motivo 1 to 1,
    // caracter 1 / motivo 0 to 21, and caracter 1 / motivo 1 to 22.
    control<ui::OptionGroup>(*w, "optMotivo")->setSelected(0);
    control<ui::OptionGroup>(*w, "optCaracter")->setSelected(0);
    control<ui::OptionGroup>(*w, "optMotivo")->setSelected(1);
    EXPECT_EQ(monthly::Codigo_Caracter(internals(*w).Guardar_Dec()), 1);
    control<ui::OptionGroup>(*w, "optCaracter")->setSelected(1);
    control<ui::OptionGroup>(*w, "optMotivo")->setSelected(0);
    EXPECT_EQ(monthly::Codigo_Caracter(internals(*w).Guardar_Dec()), 21);
    control<ui::OptionGroup>(*w, "optMotivo")->setSelected(1);
    EXPECT_EQ(monthly::Codigo_Caracter(internals(*w).Guardar_Dec()), 22);

    filaGrilla(1, {"02", "011110/1", "X", "1,00", "", ""});
    internals(*w).VarNumRep = 57;
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    ASSERT_TRUE(internals(*w).Guardar_Info());
    db::Recordset r = fila("select * from CNV_Declaraciones");
    EXPECT_EQ(r.integer("Dec_i_Cerrada"), 1);
    EXPECT_EQ(r.integer("Dec_i_NumRep"), 57);
    EXPECT_EQ(r.integer("Dec_i_Caracter"), 22);
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(0);
    ASSERT_TRUE(internals(*w).Guardar_Info());
    r = fila("select * from CNV_Declaraciones");
    EXPECT_EQ(r.integer("Dec_i_Cerrada"), 0);
    EXPECT_EQ(r.integer("Dec_i_NumRep"), 0);
}

TEST_F(StorageTest, WindowSaveFailureShowsItsMessagesAndKeepsThePreviousSave)
{
    cargada();
    filaGrilla(1, {"02", "011110/1", "X", "1,00", "", ""});
    // The baseline save: one activity with base 1.0, which every failed save below must leave
    // untouched.
    ASSERT_TRUE(internals(*w).Guardar_Info());
    // The trigger aborts only an activity insert whose ID is 11130.
    disparador("create trigger falla before insert on CNV_DecAct when new.Dac_i_ActividadesID = 11130 "
               "begin select raise(abort, 'forzado'); end;");
    filaGrilla(2, {"02", "011120/0", "X", "2,00", "", ""});
    filaGrilla(3, {"02", "011130/0", "X", "3,00", "", ""});
    // Two failing third rows: one the trigger rejects and one with the code "7". Each must report
    // the error and leave the earlier save intact.
    for (const char* codigo : {"011130/0", "7"}) {
        control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(3, 1, codigo);
        DialogScript s;
        EXPECT_FALSE(internals(*w).Guardar_Info()) << codigo;
        // At least three entries are expected: the beep, the generic error box, and the database
        // error box.
        ASSERT_GE(s.trace().size(), 3) << codigo;
        EXPECT_EQ(s.trace().mid(0, 2), (QStringList{"beep", "msg:Error. Error al guardar datos"}));
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
        EXPECT_EQ(s.messages().at(1).icon, ui::Icon::Critical);  // the database error box
        // The busy cursor must be restored even on failure.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(contar("CNV_DecAct"), 1);
        EXPECT_EQ(fila("select * from CNV_DecAct").real("Dac_f_BaseImp"), 1.0);
    }
}

TEST_F(StorageTest, DeletionAsksAboutTheStagedForm)
{
    cargada();
    // Each round saves the declaration and stages one form row for report 57 in each of the two
    // padron tables.
    const auto preparar = [&] {
        ASSERT_TRUE(internals(*w).Guardar_Info());
        base().execute("insert into CNV_PadronRptCM0304 (Prd_i_NumRep, Prd_i_Cuit) values (57, ?)", {kCuit.toLongLong()});
        base().execute("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit) values (57, ?)", {kCuit.toLongLong()});
    };
    filaGrilla(1, {"02", "011110/1", "X", "1,00", "", ""});
    // The declaration and its activities are deleted either way. Yes also deletes the staged form
    // rows, while No keeps them.
    for (int respuesta : {int(ui::Yes), int(ui::No)}) {
        preparar();
        DialogScript s;
        s.answer(respuesta);
        internals(*w).VarNumRep = 57;
        internals(*w).Eliminar_Declaracion();
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages().at(0).text, "Desea Eliminar el formulario correspondiente a la Declaración eliminada ?");
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Question);
        EXPECT_EQ(s.messages().at(0).defaultButton, 1);
        EXPECT_EQ(contar("CNV_Declaraciones"), 0);
        EXPECT_EQ(contar("CNV_DecAct"), 0);
        EXPECT_EQ(contar("CNV_PadronRptCM0304"), respuesta == ui::Yes ? 0 : 1);
        EXPECT_EQ(contar("CNV_PadronRpt2CM0304"), respuesta == ui::Yes ? 0 : 1);
        // Leftover staged rows are cleared so the next round starts with exactly one row in each
        // table.
        base().execute("delete from CNV_PadronRptCM0304");
        base().execute("delete from CNV_PadronRpt2CM0304");
    }
    ASSERT_TRUE(internals(*w).Guardar_Info());
    {
        DialogScript s;
        // With report number 0 nothing is asked: the trace stays empty and only the declaration is
        // deleted.
        internals(*w).VarNumRep = 0;
        internals(*w).Eliminar_Declaracion();
        EXPECT_TRUE(s.trace().isEmpty());
        EXPECT_EQ(contar("CNV_Declaraciones"), 0);
    }

    // A failure after the first delete: nothing deleted.
    preparar();
    // Any delete from CNV_DecAct now aborts. The declaration, its activity and the staged row all
    // survive, so the whole deletion is undone together.
    disparador("create trigger falla before delete on CNV_DecAct begin select raise(abort, 'forzado'); end;");
    DialogScript s;
    internals(*w).VarNumRep = 57;
    internals(*w).Eliminar_Declaracion();
    EXPECT_EQ(contar("CNV_Declaraciones"), 1);
    EXPECT_EQ(contar("CNV_DecAct"), 1);
    EXPECT_EQ(contar("CNV_PadronRptCM0304"), 1);
    ASSERT_GE(s.messages().size(), 2u);
    EXPECT_EQ(s.messages().at(0).text, "Error. Eliminar declaración !");
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace monthlytest
