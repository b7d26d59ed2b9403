// The barcode record of CM01/CM02 built from staged rows, compared position by position.

#include "core/princ.h"
#include "printing/mancha.h"
#include "printing/model/records_cm0102.h"
#include "support/record_test.h"
#include "support/staging_rows.h"
#include "support/DialogScript.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

using staging::activityLine0102;
using staging::jurisdictionBlock;
using staging::at;
using staging::trimmed;

// Fixture that runs the CM01/CM02 builder through the print road's globals. Each test stages rows
// in base() and reads the record back with at(), whose positions are 1-based and inclusive on both
// ends: at(r, 3, 52) is the 50-character name.
class RecordCM0102Test : public staging::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // Pins the clock the builder reads, so the time code at 933–946 is fixed: 13:00:30 on
        // 2024-01-15 gives 45337.
        Fijar_RelojMancha([] { return QDateTime(QDate(2024, 1, 15), QTime(13, 0, 30)); });
    }
    void TearDown() override
    {
        // Clears the pinned clock so later tests do not inherit it.
        Fijar_RelojMancha({});
        RecordTest::TearDown();
    }
    // Sets the globals the builder reads before calling it and returns what it left in VarMancha,
    // which is "Error" when the build fails.
    QString build(qint64 numero, const QString& tipo = "CM01")
    {
        VarNumForm = QString::number(numero);
        VarTipoForm = tipo;
        // The builder replaces this name, so the tests can see which report the header chose
        // (cm0121.rpt or cm0122.rpt).
        VarReporte = "CM012.rpt";
        Armar_ManchaCM0102();
        return VarMancha;
    }
};

TEST_F(RecordCM0102Test, FieldsSitAtTheirPositions)
{
    testsupport::DialogScript s;
    const qint64 n = staging::stageCM0102(base());
    const QString r = build(n);
    // The record is always 975 characters; checking that first keeps the position checks below
    // from reading past its end.
    ASSERT_EQ(r.size(), 975) << r.toStdString();

    EXPECT_EQ(at(r, 1, 2), "01");
    EXPECT_EQ(at(r, 3, 52), QString("Distribuidora del Plata S.A.").leftJustified(50));
    EXPECT_EQ(at(r, 53, 63), "30712345671");
    EXPECT_EQ(at(r, 64, 73), "0000000000");
    // fiscal domicile
    EXPECT_EQ(at(r, 74, 103), QString("Av. Corrientes").leftJustified(30));
    EXPECT_EQ(at(r, 104, 108), "01234");
    EXPECT_EQ(at(r, 109, 110), "5 ");
    EXPECT_EQ(at(r, 111, 114), "B   ");
    EXPECT_EQ(at(r, 115, 128), "00001143214321");
    EXPECT_EQ(at(r, 129, 136), "C1043AAZ");
    EXPECT_EQ(at(r, 137, 156), QString("Buenos Aires").leftJustified(20));
    EXPECT_EQ(at(r, 157, 158), "01");
    // domicile of the main activities: a four-character postal code is right-aligned
    EXPECT_EQ(at(r, 159, 188), QString("Ruta Panamericana Km 49").leftJustified(30));
    EXPECT_EQ(at(r, 189, 193), "04500");
    EXPECT_EQ(at(r, 194, 199), "      ");
    EXPECT_EQ(at(r, 200, 213), "00002304445566");  // area code and telephone joined
    EXPECT_EQ(at(r, 214, 221), "    1629");
    EXPECT_EQ(at(r, 242, 243), "02");
    EXPECT_EQ(at(r, 244, 246), "230");
    EXPECT_EQ(at(r, 247, 250), "3112");
    // three activities, the third ended
    EXPECT_EQ(at(r, 251, 275), "02515110101032015" + QString(8, '0'));
    EXPECT_EQ(at(r, 276, 300), "02514190101062016" + QString(8, '0'));
    EXPECT_EQ(at(r, 301, 325), "026310001010320153112" "2023");
    // Ten slots of 25 fill 251–500; the seven unused ones here are 7 × 25 = 175 zeros.
    EXPECT_EQ(at(r, 326, 500), QString(175, '0'));
    // jurisdictions packed in line and block order
    EXPECT_EQ(at(r, 501, 518), "0101032015" + QString(8, '0'));
    EXPECT_EQ(at(r, 519, 536), "0201032015" + QString(8, '0'));
    EXPECT_EQ(at(r, 537, 554), "210106201631122023");
    // Twenty-four slots of 18 fill 501–932; three are used, which leaves 21 × 18 zeros.
    EXPECT_EQ(at(r, 555, 932), QString(21 * 18, '0'));
    // The pinned clock's time code 45337, zero-padded to 14 digits.
    EXPECT_EQ(at(r, 933, 946), "00000000045337");
    EXPECT_EQ(at(r, 947, 951), "00201");
    EXPECT_EQ(at(r, 952, 953), "01");
    EXPECT_EQ(at(r, 954, 964), "30712345671");
    EXPECT_EQ(at(r, 965, 974), "9011234563");
    EXPECT_EQ(at(r, 975, 975), "B");
    EXPECT_EQ(VarReporte, "cm0121.rpt");
    EXPECT_EQ(VarVeska, 0);
    // A successful build shows no message box.
    EXPECT_TRUE(s.texts().isEmpty());
}

TEST_F(RecordCM0102Test, MotiveNameAndActivitySlots)
{
    testsupport::DialogScript s;
    const QString nombre60 = QString("Compañía Argentina de Transportes y Logística del Litoral SRL").left(60);
    ASSERT_EQ(nombre60.size(), 60);
    const qint64 n = staging::stageCM0102(
        base(), {{"Prp_vc_Motivo", QString::fromUtf8("C - Incorporación de Nueva Jurisdicción")},
                 {"Prp_vc_RazonSoc", nombre60},
                 {"Prp_i_Tipo", 22},
                 {"Prp_i_Veska", 1},
                 {"Prp_vc_Cdp", "8300"},
                 {"Prp_i_Provincia", 900}});
    // Motive "C …" gives "03". Province 900 gives "00". The four-character postal code is
    // right-aligned in eight. Type 22 with Veska 1 chooses cm0122.rpt and ends the record with
    // "S".
    const QString r = build(n, "CM02");
    ASSERT_EQ(r.size(), 975);
    EXPECT_EQ(at(r, 1, 2), "03");
    // The 60-character name is cut to the field's 50.
    EXPECT_EQ(at(r, 3, 52), nombre60.left(50));
    EXPECT_EQ(at(r, 129, 136), "    8300");
    EXPECT_EQ(at(r, 157, 158), "00");
    EXPECT_EQ(at(r, 318, 325), "31122023");
    EXPECT_EQ(at(r, 293, 300), "00000000");  // no end date
    // The form type "CM02" gives "02" at 952–953.
    EXPECT_EQ(at(r, 952, 975).left(2), "02");
    EXPECT_EQ(at(r, 975, 975), "S");
    EXPECT_EQ(VarReporte, "cm0122.rpt");
    EXPECT_EQ(VarVeska, 1);
}

TEST_F(RecordCM0102Test, EmptySlotsAreZerosAtTheEnd)
{
    // activity 0 empty and 2 Null: the others are packed at the front; a line whose second block
    // is blank gives one slot
    const qint64 n = staging::stageCM0102(
        base(),
        {{"Prp_vc_Act0", ""}, {"Prp_vc_Act2", QVariant()},
         {"Prp_vc_Act5", trimmed(activityLine0102("011110/1", "Cultivo de cereales", "01", "05/05/2020"))}},
        {{"Prp_vc_Jur0", trimmed(jurisdictionBlock("913", "San Martín 100", "01/01/2020"))},
         {"Prp_vc_Jur1", QVariant()},
         {"Prp_vc_Jur4", QString(61, ' ') + jurisdictionBlock("904", "Colón 50", "02/02/2021", "03/03/2022")}});
    const QString r = build(n);
    ASSERT_EQ(r.size(), 975);
    EXPECT_EQ(at(r, 251, 275), "02514190101062016" + QString(8, '0'));
    EXPECT_EQ(at(r, 276, 300), "01011110105052020" + QString(8, '0'));
    EXPECT_EQ(at(r, 301, 500), QString(200, '0'));
    // The jurisdiction codes appear as their last two digits: 913 gives "13", and 904 gives "04".
    EXPECT_EQ(at(r, 501, 518), "1301012020" + QString(8, '0'));
    EXPECT_EQ(at(r, 519, 536), "040202202103032022");
    EXPECT_EQ(at(r, 537, 932), QString(22 * 18, '0'));
}

TEST_F(RecordCM0102Test, TimeCodeTurnsAtNoon)
{
    EXPECT_EQ(Codigo_Tiempo(QDateTime(QDate(2024, 1, 15), QTime(13, 0, 30))), 45337);
    // On the same day the codes are one apart before and after noon: 45336 at 11:00:30, 45337 at
    // 13:00:30.
    EXPECT_EQ(Codigo_Tiempo(QDateTime(QDate(2024, 1, 15), QTime(11, 0, 30))), 45336);
    // exactly noon: halves go to the even day (45306 is even)
    EXPECT_EQ(Codigo_Tiempo(QDateTime(QDate(2024, 1, 15), QTime(12, 0, 0))), 45306);
    EXPECT_EQ(Codigo_Tiempo(QDateTime(QDate(2024, 1, 16), QTime(12, 0, 0))), 45308);

    // Re-pinning the clock shows that the builder takes its time code from the pinned clock.
    Fijar_RelojMancha([] { return QDateTime(QDate(2024, 1, 15), QTime(11, 0, 30)); });
    const QString r = build(staging::stageCM0102(base()));
    EXPECT_EQ(at(r, 933, 946), "00000000045336");
}

TEST_F(RecordCM0102Test, MissingRowsGiveErrorSilently)
{
    testsupport::DialogScript s;
    // Number 4711 has no staged rows, and a form without its CNV_PadronRpt2 row fails too; neither
    // failure shows a message.
    EXPECT_EQ(build(4711), "Error");
    const qint64 n = staging::stageCM0102(base());
    base().execute("DELETE FROM CNV_PadronRpt2 WHERE Prp_i_NumRep = ?", {n});
    EXPECT_EQ(build(n), "Error");
    EXPECT_TRUE(s.texts().isEmpty());
}

TEST_F(RecordCM0102Test, MissingJurisdictionRowOpensNoReportWindow)
{
    // an unscripted report window would fail the test
    testsupport::DialogScript s;
    const qint64 n = staging::stageCM0102(base());
    base().execute("DELETE FROM CNV_PadronRpt2 WHERE Prp_i_NumRep = ?", {n});
    // Even through the whole print call, the failed build opens no window and leaves VarMancha as
    // "Error".
    EXPECT_FALSE(Imprimir_Formulario(false, "CM012.rpt", "CM01", QString::number(n), true, 3));
    EXPECT_EQ(VarMancha, "Error");
    EXPECT_TRUE(s.shown().empty());
}

TEST_F(RecordCM0102Test, NullLegalFormShowsTheErrorBoxes)
{
    testsupport::DialogScript s;
    // A Null legal form shows two boxes: the general mancha error first, then the error numbered
    // 94, with the Critical icon.
    const qint64 n = staging::stageCM0102(base(), {{"Prp_vc_Personeria", QVariant()}});
    EXPECT_EQ(build(n), "Error");
    const QStringList t = s.texts();
    ASSERT_GE(t.size(), 2);
    EXPECT_EQ(t[0], "Error. No se pudo completar el contenido de la mancha !");
    EXPECT_TRUE(t[1].startsWith("94 - ")) << t[1].toStdString();
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
}

TEST_F(RecordCM0102Test, NumberTooLongForItsFieldFailsTheBuild)
{
    testsupport::DialogScript s;
    // 123456 has six digits, but the street number field at 104–108 holds five, so the build fails
    // with the mancha error box.
    const qint64 n = staging::stageCM0102(base(), {{"Prp_i_CalleNumero", 123456}});
    EXPECT_EQ(build(n), "Error");
    ASSERT_FALSE(s.texts().isEmpty());
    EXPECT_EQ(s.texts()[0], "Error. No se pudo completar el contenido de la mancha !");
}

TEST_F(RecordCM0102Test, TheBuildTakesTheDatabaseAndTheNumberAndShowsNothing)
{
    // Registro_CM0102 depends only on its arguments. The globals are saved, overwritten with
    // unrelated values and checked afterwards, then restored so later tests see what the fixture
    // set.
    testsupport::DialogScript s;
    using R = printing::RegistroCM0102;
    // What the print road holds plays no part, and the build leaves it as it was.
    const QString numForm = VarNumForm, tipoForm = VarTipoForm, mancha = VarMancha, reporte = VarReporte;
    const int veska = VarVeska;
    const qint64 n = staging::stageCM0102(base());
    const QString impreso = build(n, "CM02");
    VarNumForm = "9999";
    VarTipoForm = "CM05";
    VarMancha = "previo";
    VarReporte = "otro.rpt";
    VarVeska = 7;

    // Although VarNumForm and VarTipoForm now hold other values, the record equals the one built
    // through the globals. The report is cm0121.rpt even for CM02, because the staged header
    // chooses it.
    const R a = printing::Registro_CM0102(base(), n, "CM02", staging::kVersion);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.registro, impreso);
    EXPECT_EQ(at(a.registro, 952, 953), "02");
    EXPECT_EQ(a.reporte, "cm0121.rpt");
    EXPECT_EQ(a.veska, 0);

    const R sinCabecera = printing::Registro_CM0102(base(), 4711, "CM01", staging::kVersion);
    EXPECT_EQ(sinCabecera.falla, R::SinFormulario);
    // With no header row, neither veska nor reporte is set.
    EXPECT_FALSE(sinCabecera.veska || sinCabecera.reporte);
    // without its jurisdiction row the build stops after reading the header
    const qint64 sinJurisdicciones = staging::stageCM0102(base(), {{"Prp_i_Tipo", 22}, {"Prp_i_Veska", 1}});
    base().execute("DELETE FROM CNV_PadronRpt2 WHERE Prp_i_NumRep = ?", {sinJurisdicciones});
    // Without the jurisdiction row, the header has already set reporte (cm0122.rpt) and veska (1),
    // but no record is produced.
    const R b = printing::Registro_CM0102(base(), sinJurisdicciones, "CM01", staging::kVersion);
    EXPECT_EQ(b.falla, R::SinFormulario);
    EXPECT_TRUE(b.registro.isEmpty());
    EXPECT_EQ(b.reporte, "cm0122.rpt");
    EXPECT_EQ(b.veska, 1);

    const R largo =
        printing::Registro_CM0102(base(), staging::stageCM0102(base(), {{"Prp_i_CalleNumero", 123456}}), "CM01", staging::kVersion);
    // An overlong field gives Incompleto. A Null legal form gives Error 94 with its description. A
    // dropped table gives Error with a nonzero number.
    EXPECT_EQ(largo.falla, R::Incompleto);
    EXPECT_TRUE(largo.registro.isEmpty());
    const R nulo =
        printing::Registro_CM0102(base(), staging::stageCM0102(base(), {{"Prp_vc_Personeria", QVariant()}}), "CM01", staging::kVersion);
    EXPECT_EQ(nulo.falla, R::Error);
    EXPECT_EQ(nulo.error.number, 94);
    EXPECT_EQ(nulo.error.description, QString::fromUtf8("Uso no válido de Null"));
    base().execute("DROP TABLE CNV_PadronRpt2");
    const R sinTabla = printing::Registro_CM0102(base(), n, "CM01", staging::kVersion);
    EXPECT_EQ(sinTabla.falla, R::Error);
    EXPECT_NE(sinTabla.error.number, 0);

    // The direct build shows no dialog and leaves all five globals as they were set above.
    EXPECT_TRUE(s.shown().empty());
    EXPECT_EQ(VarNumForm, "9999");
    EXPECT_EQ(VarTipoForm, "CM05");
    EXPECT_EQ(VarMancha, "previo");
    EXPECT_EQ(VarReporte, "otro.rpt");
    EXPECT_EQ(VarVeska, 7);
    VarNumForm = numForm;
    VarTipoForm = tipoForm;
    VarMancha = mancha;
    VarReporte = reporte;
    VarVeska = veska;
}

}  // namespace
