// The CM05 staging: the five rows under one new report number, the missing register data, the
// observation, and a name of 50 characters carried to the barcode record (the fixed-width lines
// of the texts shown: tests/annual/model/staging_test.cpp).

#include "annual/frmDJAnu_fixture.h"

#include "annual/frmObs.h"
#include "annual/model/staging.h"
#include "base/clock.h"
#include "core/princ.h"
#include "core/session.h"
#include "printing/model/records_cm05.h"

#include <QLineEdit>

namespace anualtest {
namespace {

namespace colAct = annual::colAct;
namespace colJur = annual::colJur;

QString blancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

class StagingTest : public AnualTest {
protected:
    void SetUp() override
    {
        AnualTest::SetUp();
        // The clock is pinned to 15/03/2002 10:20:30, and TheHeaderRow expects exactly this text
        // in Prd_vc_Fecha, so changing the time means changing that expectation too.
        Fijar_Reloj([] { return QDateTime(QDate(2002, 3, 15), QTime(10, 20, 30)); });
    }
    void TearDown() override
    {
        // The clock override is cleared before the base teardown, in reverse order to SetUp, so
        // that tests outside this fixture see the real clock again.
        Fijar_Reloj({});
        AnualTest::TearDown();
    }

    // T1 in 2001 with its address in 904, a declaration on screen ready to stage.
    Editor& enPantalla()
    {
        // Seeds the taxpayer, then moves every CNV_Domicilio row to 904 because the update has no
        // where clause. It registers 904 from 1990 so the address's jurisdiction has a matching
        // row, then opens the window and starts a 2001 declaration.
        t1();
        base().execute(QStringLiteral("update CNV_Domicilio set Dom_i_Provincia = 904"));
        jurisdiccion(kCuit, 904, QStringLiteral("1990-01-01"));
        abrir();
        nueva(kCuit, QStringLiteral("2001"));
        return *e;
    }

    // The declaration on screen staged as the closing stages it, without its checks and questions.
    qint64 stage()
    {
        // The transaction is committed here because Guardar_ReporteCM05 is called directly,
        // without the closing's own flow. The number is read after the commit; it is -1 when
        // staging refuses, as NumberDeletesLaterDetailsAndMissingDataStagesNothing shows.
        db::Transaction t(base());
        internals(*w).Guardar_ReporteCM05();
        t.commit();
        return internals(*w).NumRepDeclaracion;
    }

    db::Recordset fila(const char* tabla, qint64 k)
    {
        // The table name is spliced into the SQL and the report number is bound as a parameter;
        // the recordset is at eof when no row has that number.
        return base().query(QStringLiteral("select * from %1 where Prd_i_NumRep = ?").arg(QLatin1String(tabla)), {k});
    }
};

TEST_F(StagingTest, TheHeaderRow)
{
    Editor& f = enPantalla();
    DialogScript s;
    // Rubro 3 amounts: 1.000,00 + 250,50 + 0,00 gives the 1.250,50 that ends the staged line.
    f.txtNAI->setText(QStringLiteral("1.000,00"));
    f.txtMontoDesgrab->setText(QStringLiteral("250,50"));
    f.txtAlicuota->setText(QStringLiteral("0,00"));
    const qint64 k = stage();
    ASSERT_GT(k, 0);
    // The staging must run without any beep or message.
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    db::Recordset h = fila("CNV_Padron1CM05", k);
    ASSERT_FALSE(h.eof());
    EXPECT_EQ(h.integer("Prd_i_Cuit"), kCuit.toLongLong());
    EXPECT_EQ(h.integer("Prd_i_Tipo"), 5);
    EXPECT_EQ(h.integer("Prd_i_Impreso"), 0);
    // The staging time is the pinned clock, formatted as day/month/year and hours:minutes:seconds.
    EXPECT_EQ(h.text("Prd_vc_Fecha"), QStringLiteral("15/03/2002 10:20:30"));
    EXPECT_EQ(h.text("Prd_vc_ApeNom"), QStringLiteral("Perez, Juan"));
    EXPECT_EQ(h.text("Prd_vc_Domicilio"), QStringLiteral("San Martin 742   (5000) Cordoba CBA"));
    EXPECT_EQ(h.text("Prd_vc_NroIns"), QStringLiteral("901 - 123456 - 3"));
    EXPECT_EQ(h.text("Prd_vc_Cuit"), QStringLiteral("20 - 12345678 - 6"));
    // The year and the declaration's two-digit number are joined by a slash.
    EXPECT_EQ(h.text("Prd_vc_AñoRec"), QStringLiteral("2001/00"));
    // The line is a run of right-aligned fields: 12+8 = 20 characters for the first amount, then
    // 16+6, 18+4 and 14+8 = 22 characters each.
    EXPECT_EQ(h.text("Prd_vc_LinDIBNG"),
              blancos(12) + "1.000,00" + blancos(16) + "250,50" + blancos(18) + "0,00" + blancos(14) + "1.250,50");
    EXPECT_EQ(h.text("Prd_vc_LinTot"), blancos(16) + "0,00" + blancos(18) + "0,00");
    // No Rubro 5 slot was chosen, so the first exempt line stays null.
    EXPECT_TRUE(h.isNull("Prd_vc_LinExe1"));
    // An empty balance date keeps only its mask separators.
    EXPECT_EQ(h.text("Prd_vc_FecUltBalance"), QStringLiteral("  /  /    "));
    EXPECT_EQ(h.integer("Prd_i_Veska"), 0);
    // The five rows share the number and the CUIT.
    for (const char* t : {"CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"}) {
        db::Recordset r = fila(t, k);
        ASSERT_FALSE(r.eof()) << t;
        EXPECT_EQ(r.integer("Prd_i_Cuit"), kCuit.toLongLong()) << t;
    }
}

TEST_F(StagingTest, TheStagedLines)
{
    Editor& f = enPantalla();
    DialogScript s;
    // Activities: two from the register, amounts on the first; jurisdictions 901, 904, 913.
    f.grdActividad->setRowCol(2, 0);
    f.txtAIBD->setText(QStringLiteral("1000"));
    f.txtABING->setText(QStringLiteral("200"));
    f.txtAING->setText(QStringLiteral("800"));
    // The saldo final of -5 goes to the first jurisdiction row.
    f.grdJurisdicciones->setRowCol(1, 0);
    f.txtSaldoFinal->setText(QStringLiteral("-5"));
    // Only the third Rubro 5 slot is filled, so LinExe3 is written while LinExe1 and LinExe2 stay
    // null.
    f.cmbJurisdiccion[2]->setListIndex(1);
    f.txtLey[2]->setText(QStringLiteral("Ley 123/99"));
    f.txtPorc[2]->setText(QStringLiteral("50"));
    // The apostrophe survives staging, but the pipe is stored as a space: "O'Brien | x" becomes
    // "O'Brien   x".
    internals(*w).documento.observacion = QStringLiteral("O'Brien | x");
    const qint64 k = stage();
    ASSERT_GT(k, 0);

    db::Recordset a = fila("CNV_Padron5CM05", k);
    // The line is the number "02", two spaces, the 7-character code, one space, the description
    // padded to 104 characters, then AIBD, ABING and AING in fields of 24, 22 and 22 characters.
    EXPECT_EQ(a.text("Prd_vc_LinAct2"), "02" + blancos(2) + "0111120" + blancos(1) + "Cultivo de trigo" + blancos(88) +
                                            "1.000,00" + blancos(16) + "200,00" + blancos(16) + "800,00");
    EXPECT_TRUE(a.text("Prd_vc_LinAct1").startsWith(QStringLiteral("02  0111110 Cultivo de arroz")));
    for (int n = 3; n <= 10; ++n) EXPECT_TRUE(a.isNull(QStringLiteral("Prd_vc_LinAct%1").arg(n))) << n;
    EXPECT_EQ(a.text("Prd_vc_LinAct11"), "1.000,00" + blancos(16) + "200,00" + blancos(16) + "800,00");
    EXPECT_EQ(a.text("Prd_vc_Obs"), QStringLiteral("O'Brien   x"));

    db::Recordset j2 = fila("CNV_Padron2CM05", k);
    db::Recordset j3 = fila("CNV_Padron3CM05", k);
    db::Recordset j4 = fila("CNV_Padron4CM05", k);
    // Every jurisdiction line is 208 characters; the saldo final fills the 20 characters at offset
    // 96, right-aligned.
    EXPECT_EQ(j2.text("Prd_vc_LinJur1").size(), 208);
    EXPECT_EQ(j2.text("Prd_vc_LinJur1").mid(96, 20), blancos(15) + "-5,00");
    EXPECT_EQ(j2.text("Prd_vc_LinJur4").size(), 208);
    EXPECT_EQ(j3.text("Prd_vc_LinJur13").size(), 208);
    EXPECT_EQ(j3.text("Prd_vc_LinJur13").mid(130, 10), QStringLiteral("15/10/2001"));
    int nulas = 0;
    for (int n = 1; n <= 24; ++n) {
        db::Recordset& r = n <= 8 ? j2 : (n <= 17 ? j3 : j4);
        if (r.isNull(QStringLiteral("Prd_vc_LinJur%1").arg(n))) ++nulas;
    }
    EXPECT_EQ(nulas, 21);
    // The totals line starts with a four-decimal coefficient and carries the saldo total at the
    // same offset 96 as the jurisdiction lines.
    EXPECT_EQ(j4.text("Prd_vc_TotJur").left(6), QStringLiteral("0,0000"));
    EXPECT_EQ(j4.text("Prd_vc_TotJur").mid(96, 20).trimmed(), QStringLiteral("-5,00"));

    db::Recordset h = fila("CNV_Padron1CM05", k);
    EXPECT_TRUE(h.isNull("Prd_vc_LinExe1"));
    EXPECT_TRUE(h.isNull("Prd_vc_LinExe2"));
    // The law is padded to 22 characters and the jurisdiction's list entry is cut to 20
    // characters. Empty dates stage as "/  /" with the day part dropped.
    EXPECT_EQ(h.text("Prd_vc_LinExe3"), "Ley 123/99" + blancos(12) + "901 - Ciudad de Buen" + blancos(2) + "50" + blancos(6) +
                                            "/  /" + blancos(8) + "/  /");
}

TEST_F(StagingTest, TenActivitiesStageTheirTenthLine)
{
    t1();
    base().execute(QStringLiteral("update CNV_Domicilio set Dom_i_Provincia = 904"));
    jurisdiccion(kCuit, 904, QStringLiteral("1990-01-01"));
    // Eight more activities of the register: ten in all, the most the form holds.
    for (int codigo = 11121; codigo <= 11128; ++codigo) {
        base().execute(QStringLiteral("insert or replace into CNV_Actividades (act_i_actividadesid, act_vc_letra, "
                                      "act_vc_descripcion) values (?, 'A', ?)"),
                       {codigo, QStringLiteral("Actividad %1").arg(codigo)});
        actividad(kCuit, codigo - 11118, codigo, 2, 0, QStringLiteral("2000-01-01"));
    }
    abrir();
    DialogScript s;
    Editor& f = nueva(kCuit, QStringLiteral("2001"));
    ASSERT_EQ(f.grdActividad->rows(), 12) << s.trace().join(QLatin1Char('|')).toStdString();
    // The tenth activity's code is read from grid row 10 with its slashes removed. It is compared
    // with the 7 characters at offset 4 of LinAct10, just after the "NN  " prefix.
    const QString decima = f.grdActividad->textMatrix(10, 1).remove(QLatin1Char('/'));
    const qint64 k = stage();
    ASSERT_GT(k, 0);
    db::Recordset a = fila("CNV_Padron5CM05", k);
    // Ten activity lines plus the totals line means all 11 are filled.
    for (int n = 1; n <= 11; ++n) EXPECT_FALSE(a.isNull(QStringLiteral("Prd_vc_LinAct%1").arg(n))) << n;
    EXPECT_EQ(a.text("Prd_vc_LinAct10").mid(4, 7), decima);
    // With nothing typed, each total is 0,00, right-aligned in 22 characters (18+4).
    EXPECT_EQ(a.text("Prd_vc_LinAct11"), "0,00" + blancos(18) + "0,00" + blancos(18) + "0,00");
}

TEST_F(StagingTest, TheLastJurisdictionTakesTheLastLine)
{
    t1();
    base().execute(QStringLiteral("update CNV_Domicilio set Dom_i_Provincia = 904"));
    jurisdiccion(kCuit, 904, QStringLiteral("1990-01-01"));
    base().execute(QStringLiteral("update CNV_ContJur set coj_dt_fecinic = '2001-02-01' where coj_i_jurisdiccionid = 924"));
    abrir();
    nueva(kCuit, QStringLiteral("2001"));
    DialogScript s;
    const qint64 k = stage();
    ASSERT_GT(k, 0);
    db::Recordset j4 = fila("CNV_Padron4CM05", k);
    EXPECT_EQ(j4.text("Prd_vc_LinJur24").size(), 208);
    EXPECT_EQ(j4.text("Prd_vc_LinJur24").mid(118, 10), QStringLiteral("01/02/2001"));
    for (int n = 18; n <= 23; ++n) EXPECT_TRUE(j4.isNull(QStringLiteral("Prd_vc_LinJur%1").arg(n))) << n;
}

TEST_F(StagingTest, NumberDeletesLaterDetailsAndMissingDataStagesNothing)
{
    Editor& f = enPantalla();
    DialogScript s;
    // Detail rows left by earlier forms: one below the next number, one at it, one above it.
    base().execute(QStringLiteral("insert into CNV_Padron1CM05 (Prd_i_Cuit) values (1)"));
    const qint64 previo = base().lastInsertId();
    for (qint64 n : {previo, previo + 1, previo + 5})
        base().execute(QStringLiteral("insert into CNV_Padron5CM05 (Prd_i_NumRep, Prd_i_Cuit) values (?, 1)"), {n});
    const qint64 k = stage();
    EXPECT_EQ(k, previo + 1);
    // Rows at or above the new number are deleted before writing. Of the three leftovers, previo+1
    // and previo+5 go and the new row is added: 3 - 2 + 1 = 2.
    EXPECT_EQ(base().query(QStringLiteral("select count(*) from CNV_Padron5CM05")).value(0).toInt(), 2);
    EXPECT_EQ(fila("CNV_Padron5CM05", previo).integer("Prd_i_Cuit"), 1);
    EXPECT_EQ(fila("CNV_Padron5CM05", k).integer("Prd_i_Cuit"), kCuit.toLongLong());
    // No observation was set, so Prd_vc_Obs stays null.
    EXPECT_TRUE(fila("CNV_Padron5CM05", k).isNull("Prd_vc_Obs"));

    // No abbreviation for the address's jurisdiction: nothing written.
    base().execute(QStringLiteral("delete from CNV_AbreviaturaFiscal where ProvinciaID = 904"));
    s.clear();
    EXPECT_EQ(stage(), -1);
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:No se encontraron datos sobre el contribuyente"}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Critical);
    EXPECT_EQ(base().query(QStringLiteral("select count(*) from CNV_Padron1CM05")).value(0).toInt(), 2);
    (void)f;
}

TEST_F(StagingTest, TheObservationDialog)
{
    Editor& f = enPantalla();
    internals(*w).documento.observacion = QStringLiteral("antes");
    DialogScript s;
    QString titulo, rotulo, texto;
    int maximo = 0, contexto = 0;
    // The script catches the modal dialog, records what it shows, types new text and accepts,
    // returning the dialog's result as its answer.
    s.modal([&](QDialog* d) {
        auto* o = qobject_cast<frmObs*>(d);
        titulo = o->windowTitle();
        rotulo = testsupport::control<QLabel>(*o, "lblTitulo")->text();
        auto* caja = testsupport::control<QLineEdit>(*o, "txtObs");
        texto = caja->text();
        maximo = caja->maxLength();
        contexto = help::context(o);
        caja->setText(QStringLiteral("nueva"));
        testsupport::control<QPushButton>(*o, "cmdAceptar")->click();
        return o->result();
    });
    // Closing option 1 keeps cmdObs enabled; option 0 would disable it once clicked.
    f.optCierre[1]->click();
    f.cmdObs->click();
    EXPECT_EQ(titulo, QStringLiteral("Observaciones"));
    EXPECT_EQ(rotulo, QStringLiteral("Ingrese una Observación."));
    EXPECT_EQ(texto, QStringLiteral("antes"));
    EXPECT_EQ(maximo, 80);
    EXPECT_EQ(contexto, 4300);
    // On accept, the dialog's text replaces the document's observation.
    EXPECT_EQ(internals(*w).documento.observacion, QStringLiteral("nueva"));
}

TEST_F(StagingTest, AFiftyCharacterNameReachesTheBarcodeRecord)
{
    const QString nombre = QStringLiteral("Gonzalez Fernandez de la Torre, Maria Jose Alejand");
    // The name is exactly 50 characters, so a cut at any shorter width would show in both checks
    // below.
    ASSERT_EQ(nombre.size(), 50);
    Editor& f = enPantalla();
    // With no where clause, every taxpayer gets this name.
    base().execute(QStringLiteral("update CNV_Contribuyentes set con_vc_razonsoc = ?"), {nombre});
    DialogScript s;
    // Both activity rows get explicit zero amounts before staging.
    f.grdActividad->setRowCol(1, 0);
    for (ui::MaskedEdit* b : {f.txtAIBD, f.txtABING, f.txtAING}) b->setText(QStringLiteral("0"));
    f.grdActividad->setRowCol(2, 0);
    for (ui::MaskedEdit* b : {f.txtAIBD, f.txtABING, f.txtAING}) b->setText(QStringLiteral("0"));
    const qint64 k = stage();
    ASSERT_GT(k, 0);
    EXPECT_EQ(fila("CNV_Padron1CM05", k).text("Prd_vc_ApeNom"), nombre);
    // The barcode record is built from the rows staged under k, and its first 50 characters must
    // be the whole name.
    const printing::Registro registro = printing::Registro_CM05(base(), k, VarVersion);
    ASSERT_TRUE(registro.ok());
    EXPECT_EQ(registro.registro.left(50), nombre);
}

TEST_F(StagingTest, OneActivityUnderTwoArticlesIsStoredTwice)
{
    t1();
    // The same CUIT, year and activity 11111 are inserted under articles 2 and 6. A count of 2
    // shows the table keeps both rows, since t1 adds no rows to this table.
    for (int art : {2, 6})
        base().execute(QStringLiteral("insert into CNV_DecAnualAct values (?, 2001, 0, 11111, ?, 0, 1, 1, 1)"),
                       {kCuit.toLongLong(), art});
    EXPECT_EQ(base().query(QStringLiteral("select count(*) from CNV_DecAnualAct")).value(0).toInt(), 2);
}

}  // namespace
}  // namespace anualtest
