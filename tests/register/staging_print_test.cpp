// A form staged by the register printed through the print road: its barcode is the record that
// printing builds from the staged rows.

#include "register/model/staging.h"

#include "core/princ.h"
#include "printing/mancha.h"
#include "support/print_support.h"
#include "printing/model/records_cm0102.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

namespace {

// Fixture for printing a staged form: it installs both CM01 templates and pins the register's and
// the printing's clocks to one moment, so the staged rows and the record built from them carry a
// fixed time.
class StagedPrintTest : public printtest::PrintRoadTest {
protected:
    void SetUp() override
    {
        PrintRoadTest::SetUp();
        // Two templates are installed because the print request names CM012.rpt while the test
        // later expects cm0121.rpt to be the one chosen.
        installTemplate(QStringLiteral("cm0121.rpt"));
        installTemplate(QStringLiteral("cm0122.rpt"));
        // Both clocks return the same instant, so the register's staging and the printing code
        // stamp identical times.
        const QDateTime momento(QDate(2024, 1, 15), QTime(13, 0, 30));
        padron::Fijar_RelojPadron([momento] { return momento; });
        Fijar_RelojMancha([momento] { return momento; });
    }
    void TearDown() override
    {
        // The clocks are reset to empty functions before the base teardown, so the fixed moment
        // does not carry into later tests.
        padron::Fijar_RelojPadron({});
        Fijar_RelojMancha({});
        PrintRoadTest::TearDown();
    }
};

TEST_F(StagedPrintTest, TheStagedCm01PrintsTheRecordOfItsRows)
{
    padron::FormularioPadron f;
    f.motivo = padron::Motivo::A;
    f.motivoTexto = QStringLiteral("A - Inscripción");
    f.personeria = 230;
    f.personeriaTexto = QStringLiteral("230 - Sociedad Anónima");
    f.cuit = QStringLiteral("30712345671");
    f.inscripcion = QStringLiteral("9011234563");
    f.razonSocial = QStringLiteral("Distribuidora del Plata S.A.");
    f.igjNumero = QStringLiteral("IGJ 1.654.321");
    f.igjFecha = QStringLiteral("10032015");
    f.duracion = QStringLiteral("99");
    f.cierre = QStringLiteral("3112");
    f.domicilios[0] = {QStringLiteral("Av. Corrientes"), QStringLiteral("1234"), QStringLiteral("C1043AAZ"),
                       QStringLiteral("Buenos Aires"), 901, QStringLiteral("5"), QStringLiteral("B"),
                       QStringLiteral("011"), QStringLiteral("43214321")};
    f.domicilios[1] = {QStringLiteral("Ruta Panamericana Km 49"), QStringLiteral("4500"), QStringLiteral("1629"),
                       QStringLiteral("Pilar"), 902, QString(), QString(), QStringLiteral("0230"),
                       QStringLiteral("4445566")};
    f.actividades = {{QStringLiteral("02"), QStringLiteral("515110/1"),
                      QStringLiteral("Venta al por mayor de combustibles y lubricantes"), QStringLiteral("01/03/2015"),
                      QString()},
                     {QStringLiteral("02"), QStringLiteral("631000/1"), QStringLiteral("Servicios de manipulación de carga"),
                      QStringLiteral("01/03/2015"), QStringLiteral("31/12/2023")}};
    // All 24 jurisdiction codes 901 to 924 are staged; only 901, 902 and 921 carry a mark, a
    // domicile and a start, and only 921 also has a cessation (31/12/2023). The others hold just
    // their code.
    for (int c = 901; c <= 924; ++c) {
        padron::JurisdiccionRpt j{QString::number(c)};
        if (c == 901 || c == 902 || c == 921)
            j = {QString::number(c), QStringLiteral("X"), QStringLiteral("Domicilio en %1").arg(c),
                 QStringLiteral("01/03/2015"), c == 921 ? QStringLiteral("31/12/2023") : QString()};
        f.jurisdicciones << j;
    }
    f.representantes.responsables[0] = {true, QStringLiteral("Martínez, Laura Inés"), QStringLiteral("Montevideo 1520"),
                                        1, QStringLiteral("22333444"), QStringLiteral("Presidente"),
                                        QStringLiteral("Representante")};
    // The returned report number n is the key that both the record builder and the print request
    // use to find the staged rows.
    const qint64 n = padron::guardarReportePadron(base(), f);

    QString esperado = printing::Registro_CM0102(base(), n, QStringLiteral("CM01"), VarVersion).registro;
    // The raw record must be exactly 975 characters; on failure the record itself is printed.
    ASSERT_EQ(esperado.size(), 975) << esperado.toStdString();
    // Cleaned here because the barcode decoded from the PDF is compared with the cleaned text, not
    // the raw one.
    Limpiar_Texto(esperado);
    // The record carries the staged CUIT and activity codes.
    EXPECT_TRUE(esperado.contains(QStringLiteral("30712345671")));
    // The staged code "515110/1" shows up in the record without its slash, as "5151101".
    EXPECT_TRUE(esperado.contains(QStringLiteral("5151101")));
    EXPECT_TRUE(esperado.contains(QStringLiteral("6310001")));

    testsupport::DialogScript s;
    // Printing is asked for CM012.rpt with n as the form number; the template that ends up used is
    // left in VarReporte.
    ASSERT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM012.rpt"), QStringLiteral("CM01"), QString::number(n),
                                    false, 1, false));
    EXPECT_EQ(VarReporte, QStringLiteral("cm0121.rpt"));
    // The PDF417 barcode on page 1 of the printed PDF must decode to exactly the cleaned record.
    EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(pdfPath(), 1)), esperado.toStdString());
    // After printing, the staged row for n in CNV_PadronRpt is flagged as printed.
    EXPECT_EQ(printedFlag(QStringLiteral("CNV_PadronRpt"), n), 1);
}

}  // namespace
