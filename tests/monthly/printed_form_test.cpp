// A closed declaration printed for real through the print road: the PDF417 of the printed page
// carries the record the CM03/CM04 builder makes from the staged rows, both activities included
// (the print road's hand-made activity lines against the staging's: tests/monthly/model/staging_test.cpp).

#include "base/clock.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "monthly/model/staging.h"
#include "printing/mancha.h"
#include "printing/model/records_cm0102.h"
#include "printing/model/records_cm0304.h"
#include "support/print_support.h"
#include "support/staging_rows.h"

#include "monthly_fixture.h"

#include <QDir>
#include <QPrinter>

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

// Each print test starts from a fixed version text, print resolution and clock, with the shared
// printer writing a PDF into the fresh program folder, so the page can be read back and its record
// compared with one rebuilt independently.
class PrintedFormTest : public MonthlyTest {
protected:
    void SetUp() override
    {
        MonthlyTest::SetUp();
        // The same VarVersion is passed to Registro_CM0304 below, so the rebuilt record and the
        // printed one are made from the same version text.
        VarVersion = QStringLiteral("Versión 00201");
        VarDPI = 300;
        printing::resetRecordBuilders();
        printing::resetPrintRoad();
        // Both the print and the rebuilt record read this fixed clock, so any time they stamp
        // agrees between them and from run to run.
        Fijar_Reloj([] { return QDateTime(QDate(2001, 7, 16), QTime(9, 5, 7)); });
        QPrinter& p = core::printer();
        // PDF output gives a file the test can rasterise and scan for the barcode instead of
        // sending a page to a device.
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(folder() + "salida.pdf");
        // The build copies the templates into the program folder; else the sources hold them.
        QString desde = QDir(qEnvironmentVariable("VZ_PROGRAM_DIR")).filePath("CM03.rpt");
        // The program folder's copy is used only when VZ_PROGRAM_DIR is set and the file exists
        // there; otherwise the one in the source tree is used.
        if (qEnvironmentVariableIsEmpty("VZ_PROGRAM_DIR") || !QFile::exists(desde))
            desde = QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath("templates/CM03.rpt");
        // QFile::copy refuses to overwrite, which is fine here because the program folder is new
        // for each test.
        ASSERT_TRUE(QFile::copy(desde, folder() + "CM03.rpt")) << desde.toStdString();
    }
    void TearDown() override
    {
        // The shared printer is pointed away from this test's folder, and the empty function hands
        // the clock back before the base teardown.
        core::printer().setOutputFileName(QString());
        Fijar_Reloj({});
        MonthlyTest::TearDown();
    }
};

TEST_F(PrintedFormTest, AClosedCM03PrintedCarriesItsRecord)
{
    // One taxpayer in jurisdiction 901 with two activities under article 2, both in force before
    // the period 03/2001.
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    actividad(kCuit, 1, 2, QDate(2000, 1, 10), 11112, 0);
    actividad(kCuit, 2, 2, QDate(2000, 1, 10), 110211, 2);
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    abrir();
    periodo("03/2001");
    cargar("15042001");
    // One header row plus one row for each activity.
    ASSERT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->rows(), 3);
    // After a load the first data row is current, so these two boxes fill row 1; setRowCol then
    // moves the edit to row 2.
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("3,00");
    control<ui::MaskedEdit>(*w, "txtBase")->setText("10000");
    control<ui::FlexGrid>(*w, "grdRubro1")->setRowCol(2, 0);
    control<ui::MaskedEdit>(*w, "txtAlicuota")->setText("1,50");
    control<ui::MaskedEdit>(*w, "txtBase")->setText("2000");
    for (ui::MaskedEdit* c :
         {control<ui::MaskedEdit>(*w, "txtSaldoFavor"), control<ui::MaskedEdit>(*w, "txtRetenciones"),
          control<ui::MaskedEdit>(*w, "txtPercepciones"), control<ui::MaskedEdit>(*w, "txtIntereses")})
        c->setText("0,00");
    control<ui::MaskedEdit>(*w, "txtTotIngPais")->setText("12.000,00");
    control<ui::MaskedEdit>(*w, "txtCoefUni")->setText("1,0000");
    // The closing option is chosen, and the script below answers Yes to the two confirmations that
    // saving it asks.
    control<ui::OptionGroup>(*w, "optCierre")->setSelected(1);
    DialogScript s;
    s.answer(ui::Yes).answer(ui::Yes);
    pulsar(control<QPushButton>(*w, "cmdGuardar"));
    EXPECT_FALSE(s.texts().contains("No se imprimió el Formulario."));
    // The highest report number is the one this closing just staged.
    const qint64 n = base().query("select max(Prd_i_NumRep) as n from CNV_PadronRptCM0304").integer("n");
    ASSERT_GT(n, 0);

    const printing::RegistroCM0304 registro = printing::Registro_CM0304(base(), n, "CM03", VarVersion);
    ASSERT_TRUE(registro.ok());
    ASSERT_EQ(registro.registro.size(), 872);
    QString limpio = registro.registro;
    // The decoded barcode is compared with the builder's record after Limpiar_Texto has processed
    // it.
    Limpiar_Texto(limpio);
    // Page 1 is rasterised at 300 dpi, the same VarDPI the print used.
    const QImage pagina = printtest::pdfPage(folder() + "salida.pdf", 1, 300);
    ASSERT_FALSE(pagina.isNull());
    const QString leido = QString::fromStdString(printtest::decodePdf417(pagina));
    EXPECT_EQ(leido, limpio);
    // 0111120 is 011112 followed by 0, and 1102112 is 110211 followed by 2, which are the codes of
    // the two activities set up above, so both reach the barcode.
    EXPECT_TRUE(leido.contains("0111120"));
    EXPECT_TRUE(leido.contains("1102112"));
}

}  // namespace
}  // namespace monthlytest
