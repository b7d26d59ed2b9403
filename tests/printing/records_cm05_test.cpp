// The barcode record of CM05 built from its five staged rows, compared position by position.

#include "support/main_window.h"
#include "core/princ.h"
#include "printing/mancha.h"
#include "printing/model/records_cm05.h"
#include "support/record_test.h"
#include "support/staging_rows.h"
#include "support/DialogScript.h"
#include "support/fixture.h"

#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using staging::jurisdictionLine05;
using staging::at;
using staging::trimmed;

// Builds the CM05 record, a fixed-width string of 1132 characters, from staged database rows and
// checks its fields by one-based inclusive position through at(). The fixture's build() drives the
// global print road: it sets VarNumForm and VarTipoForm, calls Armar_ManchaCM05 and reads
// VarMancha, where the literal "Error" marks a failure. DialogScript records every message box, so
// each test can check whether the build showed anything. The last test calls
// printing::Registro_CM05 directly and checks that it gives the same record without touching the
// globals, and that each failure comes back as a Registro fault kind instead of a message.
class RecordCM05Test : public staging::RecordTest {
protected:
    QString build(qint64 numero)
    {
        // Both globals must be set before Armar_ManchaCM05 runs; the form number is passed as
        // text.
        VarNumForm = QString::number(numero);
        VarTipoForm = "CM05";
        Armar_ManchaCM05();
        // On any failure VarMancha holds "Error" instead of a record.
        return VarMancha;
    }
};

TEST_F(RecordCM05Test, FieldsSitAtTheirPositions)
{
    testsupport::DialogScript s;
    staging::stageAddress(base());
    const QString r = build(staging::stageCM05(base(), {{QString::fromUtf8("Prd_vc_AñoRec"), "2000/01"}}));
    // The record ends with six characters at 1127 to 1132, after the fields checked below.
    ASSERT_EQ(r.size(), 1132) << r.toStdString();
    EXPECT_EQ(at(r, 1, 50), QString("Distribuidora del Plata S.A.").leftJustified(50));
    EXPECT_EQ(at(r, 51, 61), "30712345671");
    EXPECT_EQ(at(r, 62, 71), "9011234563");
    EXPECT_EQ(at(r, 72, 77), "200001");
    EXPECT_EQ(at(r, 78, 107), QString("Av. Corrientes").leftJustified(30));
    EXPECT_EQ(at(r, 108, 118), "012345 B   ");
    EXPECT_EQ(at(r, 119, 138), QString("Buenos Aires").leftJustified(20));
    EXPECT_EQ(at(r, 139, 140), "01");
    // three activities, zeros to 620
    EXPECT_EQ(at(r, 141, 188), "02" "5151101" "0000064000000" "0000001000000" "0000063000000");
    // Each activity slot is 48 characters: a two-digit code, seven digits and three 13-character
    // amounts. Slot n starts at 141 + (n-1)*48, so the second slot is 189 to 236.
    EXPECT_EQ(at(r, 189, 236), "02" "5141901" "0000011000000" "0000000250000" "0000010750000");
    EXPECT_EQ(at(r, 237, 284), "08" "6310001" "0000001673456" "0000000423456" "0000001250000");
    // Seven empty slots of 48 fill 285 to 620, which makes ten slots: 141 + 10*48 = 621.
    EXPECT_EQ(at(r, 285, 620), QString(7 * 48, '0'));
    // Five totals of 14 characters each fill 621 to 690.
    EXPECT_EQ(at(r, 621, 690), "00000001250000" "00000000300000" "00000000123456" "00000004500000"
                               "00000021000000");
    // jurisdictions 901 and 913 keep their slots
    EXPECT_EQ(at(r, 691, 707), "01" "07500" "07000" "08000");
    // Jurisdiction slots are 17 characters: a two-digit slot number and three five-digit values.
    // Slot k starts at 691 + (k-1)*17, so slots 2 to 12 are the zeros from 708 to 894.
    EXPECT_EQ(at(r, 708, 894), QString(11 * 17, '0'));
    // Slot 13 starts at 691 + 12*17 = 895.
    EXPECT_EQ(at(r, 895, 911), "13" "02500" "03000" "02000");
    // Slots 14 to 24 end at 1098, which gives 24 slots in all.
    EXPECT_EQ(at(r, 912, 1098), QString(11 * 17, '0'));
    // Two 14-character amounts follow the jurisdictions and leave six characters for the end.
    EXPECT_EQ(at(r, 1099, 1126), "00000042857143" "00000075000000");
    EXPECT_TRUE(r.endsWith("002015"));
    EXPECT_TRUE(s.texts().isEmpty());
}

TEST_F(RecordCM05Test, CoefficientsNegativeAmountsAndShortLines)
{
    // Province 913 in the address is what appears as "13" at 139 to 140.
    staging::stageAddress(base(), {{"Dom_i_Provincia", 913}});
    const QString lin2 = jurisdictionLine05("1,0000", "1,00", "0,00", "0,00", "0,00", "-12,50", "", "", "0,00",
                                            "1,0000", "0,00", "1,0000", "1,0000");
    // Jurisdiction slot 2 gets a trimmed line and slot 24 a line cut to 200 characters. Activity
    // slot 4 gets a negative amount, a blank and the largest amount that fits. The inscription
    // number is null.
    const qint64 n = staging::stageCM05(
        base(), {{"Prd_vc_NroIns", QVariant()}},
        {{"Prd_vc_LinJur2", trimmed(lin2)},
         {"Prd_vc_LinJur24", lin2.left(200)},
         {"Prd_vc_LinAct4", staging::activityLine05("01", "011110/1", "Cultivo", "-5,00", "", "99.999.999.999,99")}});
    const QString r = build(n);
    ASSERT_EQ(r.size(), 1132);
    // A null inscription number becomes ten zeros, not a failure.
    EXPECT_EQ(at(r, 62, 71), QString(10, '0'));
    EXPECT_EQ(at(r, 139, 140), "13");
    // a negative amount keeps its sign inside the zero-filled field; a blank column reads 0
    EXPECT_EQ(at(r, 285, 332), "01" "0111101" "000000000-500" "0000000000000" "9999999999999");
    // The trimmed line is still read into slot 2, with 10000 in all three five-digit fields.
    EXPECT_EQ(at(r, 708, 724), "02" "10000" "10000" "10000");
    // Slot 24 starts at 691 + 23*17 = 1082, and the cut line yields only zeros there.
    EXPECT_EQ(at(r, 1082, 1098), QString(17, '0'));  // a line of 200 characters
}

TEST_F(RecordCM05Test, MissingRowGivesErrorSilently)
{
    testsupport::DialogScript s;
    staging::stageAddress(base());
    // A form staged with CNV_Padron3CM05 as the last argument, and the unstaged number 4711, both
    // give "Error" with no message.
    EXPECT_EQ(build(staging::stageCM05(base(), {}, {}, "CNV_Padron3CM05")), "Error");
    EXPECT_EQ(build(4711), "Error");
    EXPECT_TRUE(s.texts().isEmpty());

    // Without the address row the build fails the same quiet way.
    base().execute("DELETE FROM CNV_Domicilio");
    EXPECT_EQ(build(staging::stageCM05(base())), "Error");
    EXPECT_TRUE(s.texts().isEmpty());
}

TEST_F(RecordCM05Test, FailedQueryReachesTheGenerationStep)
{
    testsupport::DialogScript s;
    staging::stageAddress(base());
    const qint64 n = staging::stageCM05(base());
    base().execute("DROP TABLE CNV_Padron5CM05");
    VarNumForm = QString::number(n);
    VarTipoForm = "CM05";
    // Unlike the missing-row case, Generar_Mancha shows message boxes for a query failure: the
    // generic generation text first, then at least one more.
    EXPECT_FALSE(Generar_Mancha());
    const QStringList t = s.texts();
    ASSERT_GE(t.size(), 2);
    EXPECT_EQ(t[0], "Error. No se pudo generar el reporte. Cierre la Aplicacion y vuelva a intentar.!");
}

TEST_F(RecordCM05Test, BuildsWithNoMainWindowCreateNoneAndNoFolder)
{
    // The busy state of a builder run from the hidden import or a test reaches no window.
    ASSERT_EQ(frmMain::Existente(), nullptr);
    // No frmMain exists here, so the build has to run without a main window.
    testsupport::DialogScript s;
    staging::stageAddress(base());
    const qint64 n = staging::stageCM05(base());
    EXPECT_EQ(build(n).size(), 1132);
    EXPECT_EQ(build(4711), "Error");  // the failure path ends the busy state itself
    base().execute("DROP TABLE CNV_Padron5CM05");
    VarNumForm = QString::number(n);
    // The failing Generar_Mancha must also leave no window, no Export folder under the fixture
    // folder and no override cursor.
    EXPECT_FALSE(Generar_Mancha());
    EXPECT_EQ(frmMain::Existente(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder() + "Export"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RecordCM05Test, AmountTooLongForItsFieldFailsTheBuild)
{
    testsupport::DialogScript s;
    staging::stageAddress(base());
    const qint64 n = staging::stageCM05(
        base(), {}, {{"Prd_vc_LinAct4", staging::activityLine05("01", "011110/1", "Cultivo", "999.999.999.999,99", "", "")}});
    EXPECT_EQ(build(n), "Error");
    ASSERT_EQ(s.texts().size(), 1);
    EXPECT_EQ(s.texts()[0], "Error. No se pudo completar el contenido de la mancha !");
}

TEST_F(RecordCM05Test, TheBuildTakesTheDatabaseAndTheNumberAndShowsNothing)
{
    testsupport::DialogScript s;
    using R = printing::Registro;
    staging::stageAddress(base());
    const qint64 n = staging::stageCM05(base());
    // The record built through the globals is the reference for the direct calls.
    const QString impreso = build(n);
    // What the print road holds plays no part, and the build leaves it as it was.
    const QString numForm = VarNumForm, tipoForm = VarTipoForm, mancha = VarMancha;
    // The globals get unrelated values, so any use of them by Registro_CM05 would change its
    // result.
    VarNumForm = "9999";
    VarTipoForm = "CM01";
    VarMancha = "previo";

    // Registro_CM05 takes the database, the form number and the version text, and returns either
    // the record or a fault kind.
    const R a = printing::Registro_CM05(base(), n, staging::kVersion);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.registro, impreso);
    EXPECT_EQ(a.registro.size(), 1132);
    EXPECT_TRUE(a.registro.endsWith("002015"));
    // The version's digits come from the argument, not from the program's VarVersion.
    const QString version = VarVersion;
    // VarVersion gets another value to show that the record does not read it.
    VarVersion = "Versión 99999";
    const R otra = printing::Registro_CM05(base(), n, QString::fromUtf8("Versión 12345"));
    VarVersion = version;
    ASSERT_TRUE(otra.ok());
    EXPECT_EQ(otra.registro.right(6), "123455");
    // Only the last six characters depend on the version; chopped(6) compares the first 1126.
    EXPECT_EQ(otra.registro.chopped(6), a.registro.chopped(6));

    // An unknown number and a form staged with CNV_Padron4CM05 as the last argument both give
    // SinFormulario.
    EXPECT_EQ(printing::Registro_CM05(base(), 4711, staging::kVersion).falla, R::SinFormulario);
    EXPECT_EQ(printing::Registro_CM05(base(), staging::stageCM05(base(), {}, {}, "CNV_Padron4CM05"), staging::kVersion).falla,
              R::SinFormulario);
    const qint64 largo = staging::stageCM05(
        base(), {}, {{"Prd_vc_LinAct4", staging::activityLine05("01", "011110/1", "Cultivo", "999.999.999.999,99", "", "")}});
    const R incompleto = printing::Registro_CM05(base(), largo, staging::kVersion);
    // An amount too long for its field gives Incompleto with an empty record.
    EXPECT_EQ(incompleto.falla, R::Incompleto);
    EXPECT_TRUE(incompleto.registro.isEmpty());
    base().execute("DROP TABLE CNV_Padron5CM05");
    const R sinTabla = printing::Registro_CM05(base(), n, staging::kVersion);
    EXPECT_EQ(sinTabla.falla, R::Error);
    // A query failure gives Error and carries a non-zero error number.
    EXPECT_NE(sinTabla.error.number, 0);
    base().execute("DELETE FROM CNV_Domicilio");
    // With CNV_Padron5CM05 still dropped, a missing address is reported as SinDomicilio rather
    // than Error.
    EXPECT_EQ(printing::Registro_CM05(base(), n, staging::kVersion).falla, R::SinDomicilio);

    // None of the direct calls showed a box, and the globals still hold the values set above.
    EXPECT_TRUE(s.shown().empty());
    EXPECT_EQ(VarNumForm, "9999");
    EXPECT_EQ(VarTipoForm, "CM01");
    EXPECT_EQ(VarMancha, "previo");
    // The saved globals are restored for later tests.
    VarNumForm = numForm;
    VarTipoForm = tipoForm;
    VarMancha = mancha;
}

}  // namespace
