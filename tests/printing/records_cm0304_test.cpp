// The barcode record of CM03/CM04, its bank payment code and its amount-in-words formulas, built
// from staged rows and compared position by position.

#include "core/princ.h"
#include "printing/mancha.h"
#include "printing/model/payment.h"
#include "printing/model/records_cm0304.h"
#include "support/record_test.h"
#include "support/staging_rows.h"
#include "support/DialogScript.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

namespace {

using staging::activityLine0304;
using staging::at;
using staging::trimmed;

// The 40 digits the formula "CodigoBarra = "...." + '"'" stands for.
QString barcodeDigits(const QString& formula)
{
    // Takes the text between the first two double quotes and decodes it with a closing quote
    // appended. In the CM03 case the 38-digit code plus its check digit plus a trailing "0" make
    // the 40 digits.
    const int a = formula.indexOf('"');
    const int b = formula.indexOf('"', a + 1);
    return Decodificar_I2de5(formula.mid(a + 1, b - a - 1) + "\"");
}

// Fixture for the CM03/CM04 builder. build() clears the barcode and amount-in-words globals first,
// so a test sees only what this build set, even when the build fails.
class RecordCM0304Test : public staging::RecordTest {
protected:
    QString build(qint64 numero, const QString& tipo = "CM03")
    {
        VarNumForm = QString::number(numero);
        VarTipoForm = tipo;
        VarCodigoBarra.clear();
        VarMontoPag.clear();
        VarMontoPag2.clear();
        Armar_ManchaCM0304();
        return VarMancha;
    }
};

TEST_F(RecordCM0304Test, CM03FieldsSitAtTheirPositions)
{
    testsupport::DialogScript s;
    staging::stageAddress(base());
    const QString r = build(staging::stageCM0304(base()));
    // The CM03/CM04 record is always 872 characters.
    ASSERT_EQ(r.size(), 872) << r.toStdString();

    EXPECT_EQ(at(r, 1, 8), "00000102");
    EXPECT_EQ(at(r, 9, 10), "01");
    EXPECT_EQ(at(r, 11, 16), "123456");
    EXPECT_EQ(at(r, 17, 17), "3");
    EXPECT_EQ(at(r, 18, 28), "30712345671");
    EXPECT_EQ(at(r, 29, 34), "202403");
    EXPECT_EQ(at(r, 35, 42), "20240415");
    EXPECT_EQ(at(r, 43, 46), "0000");
    EXPECT_EQ(at(r, 47, 48), "01");
    EXPECT_EQ(at(r, 49, 49), "1");
    EXPECT_EQ(at(r, 50, 54), "06250");
    EXPECT_EQ(at(r, 55, 68), "00000098765432");
    // Each activity slot is 42 characters: 2 + 7 + 1 + a 14-digit amount in hundredths + a 4-digit
    // rate + 1 + a 13-digit tax.
    EXPECT_EQ(at(r, 69, 110), "02" "5151101" "0" "00000009876540" "0350" "0" "0000000345679");
    EXPECT_EQ(at(r, 111, 152), "02" "5141901" "0" "00000001649710" "0300" "0" "0000000049491");
    // an exempt activity: "--" and "Exento" read as 0
    EXPECT_EQ(at(r, 153, 194), "08" "6310001" + QString(33, '0'));
    // Ten slots of 42 fill 69–488; seven are unused here, so 7 × 42 zeros.
    EXPECT_EQ(at(r, 195, 488), QString(7 * 42, '0'));
    EXPECT_EQ(at(r, 489, 503), "000000000432150");
    EXPECT_EQ(at(r, 504, 517), QString(14, '0'));
    EXPECT_EQ(at(r, 518, 530), "0000000025000");
    EXPECT_EQ(at(r, 531, 543), "0000000012040");
    EXPECT_EQ(at(r, 596, 609), "00000000037040");
    EXPECT_EQ(at(r, 610, 610), "1");
    EXPECT_EQ(at(r, 611, 624), "00000000395110");
    EXPECT_EQ(at(r, 625, 638), QString(14, '0'));
    EXPECT_EQ(at(r, 639, 722), QString(84, '0'));
    EXPECT_EQ(at(r, 723, 723), "B");
    EXPECT_EQ(at(r, 724, 728), "00201");
    EXPECT_EQ(at(r, 729, 778), QString("Distribuidora del Plata S.A.").leftJustified(50));
    EXPECT_EQ(at(r, 779, 808), QString("Av. Corrientes").leftJustified(30));
    EXPECT_EQ(at(r, 809, 819), "012345 B   ");
    EXPECT_EQ(at(r, 820, 833), "00001143214321");
    EXPECT_EQ(at(r, 834, 841), "C1043AAZ");
    EXPECT_EQ(at(r, 842, 861), QString("Buenos Aires").leftJustified(20));
    EXPECT_EQ(at(r, 862, 863), "01");
    EXPECT_EQ(at(r, 864, 871), "00000003");
    EXPECT_EQ(at(r, 872, 872), "3");
    EXPECT_EQ(VarVeska, 0);

    // 10 + 2 + 4 + 1 + 14 + 3 + 2 + 2 = 38 digits, to which Calcular_Digito adds one check digit.
    // The 14-digit amount equals the total at 611–624.
    const QString codigo = "9011234563" "03" "2024" "1" "00000000395110" "901" "02" "99";
    EXPECT_EQ(VarCodigoBarra, "CodigoBarra = " + Armar_Formula(codigo + Calcular_Digito(codigo)));
    EXPECT_EQ(barcodeDigits(VarCodigoBarra), codigo + Calcular_Digito(codigo) + "0");
    QString m1, m2;
    // The builder's amount-in-words formulas equal what Armar_MontoPag gives for "3.951,10" with
    // "1".
    Armar_MontoPag("3.951,10", "1", m1, m2);
    EXPECT_EQ(VarMontoPag, m1);
    EXPECT_EQ(VarMontoPag2, m2);
    EXPECT_TRUE(VarMontoPag.startsWith("MontoPag = 'Tres  mil Novecientos Cincuenta y Un"));
    EXPECT_TRUE(s.texts().isEmpty());
}

TEST_F(RecordCM0304Test, CM04RectificationUnderTheControlBody)
{
    staging::stageAddress(base());
    const qint64 n = staging::stageCM0304(base(), true,
                                          {{"Prd_i_Presentacion", 1}, {"Prd_i_Motivo", 2}, {"Prd_i_Veska", 1},
                                           {"Prd_vc_AntAnioRec", "11/2023-02"}, {"Prd_vc_TotRubro1", "-1.000,25"},
                                           {"Prd_vc_Juris", "913 - Mendoza"}, {"Prd_vc_Pagado", "0"}});
    const QString r = build(n, "CM04");
    ASSERT_EQ(r.size(), 872);
    // The earlier period "11/2023-02" becomes "202311".
    EXPECT_EQ(at(r, 29, 34), "202311");
    EXPECT_EQ(at(r, 43, 48), "000213");
    EXPECT_EQ(at(r, 49, 49), "3");
    EXPECT_EQ(at(r, 50, 68), QString(19, '0'));
    // The negative total -1.000,25 becomes a leading "1" followed by 100025 in hundredths, padded
    // to 14.
    EXPECT_EQ(at(r, 489, 503), "100000000100025");
    EXPECT_EQ(at(r, 639, 722), "00000012000000" "00000003000000" "00000000090000" "00000048000000"
                               "00000012000000" "00000000360000");
    EXPECT_EQ(at(r, 723, 723), "S");
    EXPECT_EQ(at(r, 872, 872), "4");
    EXPECT_EQ(VarVeska, 1);
    // Paid "0" leaves both amount-in-words formulas empty.
    EXPECT_EQ(VarMontoPag, "MontoPag = ''");
    EXPECT_EQ(VarMontoPag2, "MontoPag2 = ''");
    // The jurisdiction number from "913 - Mendoza" sits at digits 31–33 (0-based) of the bank
    // code.
    EXPECT_EQ(barcodeDigits(VarCodigoBarra).mid(31, 3), "913");
}

TEST_F(RecordCM0304Test, BalanceInFavourAndNoInscriptionNumber)
{
    staging::stageAddress(base());
    const qint64 n = staging::stageCM0304(base(), false, {{"Prd_vc_Total2", "1.500,00"}, {"Prd_vc_NroInsc", QVariant()}});
    const QString r = build(n);
    ASSERT_EQ(r.size(), 872);
    // A Null inscription number gives zeros here and in the first ten barcode digits. With a
    // balance in favour, barcode digit 16 is "2" and the amount after it is all zeros.
    EXPECT_EQ(at(r, 11, 17), "0000000");
    EXPECT_EQ(at(r, 625, 638), "00000000150000");
    const QString digitos = barcodeDigits(VarCodigoBarra);
    EXPECT_EQ(digitos.left(10), QString(10, '0'));
    EXPECT_EQ(digitos.mid(16, 1), "2");
    EXPECT_EQ(digitos.mid(17, 14), QString(14, '0'));
}

TEST_F(RecordCM0304Test, ActivityLinesCountFromOneHundredFiftyOne)
{
    staging::stageAddress(base());
    const QString larga = activityLine0304("02", "515110/1", "Venta", "1,00", "3,00", "0,03");
    ASSERT_EQ(larga.size(), 153);
    const QString de150 = larga.left(150);
    const QString de151 = larga.left(151);
    const qint64 n = staging::stageCM0304(base(), false, {},
                                          {{"Prd_vc_Act1", QVariant()}, {"Prd_vc_Act2", QVariant()},
                                           {"Prd_vc_Act3", de150}, {"Prd_vc_Act4", de151}});
    const QString r = build(n);
    ASSERT_EQ(r.size(), 872);
    EXPECT_EQ(at(r, 69, 194), QString(3 * 42, '0'));
    // the tax cut short: its part past the end of the line is simply missing
    EXPECT_EQ(at(r, 195, 236), "02" "5151101" "0" "00000000000100" "0300" "0" + QString(13, '0'));
    EXPECT_EQ(at(r, 237, 488), QString(6 * 42, '0'));
}

TEST_F(RecordCM0304Test, MissingHeaderOrAddressIsSilent)
{
    testsupport::DialogScript s;
    EXPECT_EQ(build(4711), "Error");
    const qint64 n = staging::stageCM0304(base());  // no CNV_Domicilio row
    // With no CNV_Domicilio row, the build still fails silently, but only after it has set the
    // bank code and the amount in words.
    EXPECT_EQ(build(n), "Error");
    EXPECT_TRUE(s.texts().isEmpty());
    // the bank barcode and the amount in words are already set
    EXPECT_EQ(barcodeDigits(VarCodigoBarra).size(), 40);
    EXPECT_TRUE(VarMontoPag.startsWith("MontoPag = 'Tres"));
    EXPECT_TRUE(VarMontoPag2.startsWith("MontoPag2 = '."));
}

TEST_F(RecordCM0304Test, MissingActivityRowShowsTheErrorBoxes)
{
    testsupport::DialogScript s;
    staging::stageAddress(base());
    // The final false stages no activity row, which shows the mancha error box followed by error
    // 3021.
    const qint64 n = staging::stageCM0304(base(), false, {}, {}, false);
    EXPECT_EQ(build(n), "Error");
    const QStringList t = s.texts();
    ASSERT_GE(t.size(), 2);
    EXPECT_EQ(t[0], "Error. No se pudo completar el contenido de la mancha !");
    EXPECT_TRUE(t[1].startsWith("3021 - ")) << t[1].toStdString();
}

TEST_F(RecordCM0304Test, AmountTooLongForItsFieldFailsTheBuild)
{
    testsupport::DialogScript s;
    staging::stageAddress(base());
    // 13 integer digits: 15 digits in hundredths do not fit the 14 of the field
    const qint64 n = staging::stageCM0304(base(), false, {{"Prd_vc_Creditos", "1.234.567.890.123,00"}});
    EXPECT_EQ(build(n), "Error");
    ASSERT_FALSE(s.texts().isEmpty());
    EXPECT_EQ(s.texts()[0], "Error. No se pudo completar el contenido de la mancha !");
}

TEST_F(RecordCM0304Test, TheBuildTakesTheDatabaseAndTheNumberAndShowsNothing)
{
    testsupport::DialogScript s;
    using R = printing::RegistroCM0304;
    // What the print road holds plays no part.
    VarNumForm = "9999";
    VarTipoForm = "CM05";
    VarMancha = "previo";
    // Each failure has its own kind. SinDomicilio still carries the barcode, the amount in words
    // and veska.
    EXPECT_EQ(printing::Registro_CM0304(base(), 4711, "CM03", staging::kVersion).falla, R::SinFormulario);
    const qint64 sinDomicilio = staging::stageCM0304(base());
    const R a = printing::Registro_CM0304(base(), sinDomicilio, "CM03", staging::kVersion);
    EXPECT_EQ(a.falla, R::SinDomicilio);
    EXPECT_TRUE(a.registro.isEmpty());
    ASSERT_TRUE(a.codigoBarra && a.montoPag && a.veska);
    EXPECT_TRUE(a.montoPag->startsWith("MontoPag = 'Tres"));
    staging::stageAddress(base());
    // Once the address is staged, the same number printed as CM04 succeeds. It ends in "4" and
    // equals the record from the globals road.
    const R b = printing::Registro_CM0304(base(), sinDomicilio, "CM04", staging::kVersion);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.registro.size(), 872);
    EXPECT_TRUE(b.registro.endsWith("4"));
    EXPECT_EQ(b.registro, build(sinDomicilio, "CM04"));
    const qint64 largo = staging::stageCM0304(base(), false, {{"Prd_vc_Creditos", "1.234.567.890.123,00"}});
    EXPECT_EQ(printing::Registro_CM0304(base(), largo, "CM03", staging::kVersion).falla, R::Incompleto);
    const qint64 sinActividades = staging::stageCM0304(base(), false, {}, {}, false);
    // The missing activity row that shows boxes through build() shows nothing here; it comes back
    // only as Error.
    EXPECT_EQ(printing::Registro_CM0304(base(), sinActividades, "CM03", staging::kVersion).falla, R::Error);
    EXPECT_TRUE(s.texts().isEmpty());
}

}  // namespace
