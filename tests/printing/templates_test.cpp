// The five form templates printed from realistic staged forms: every template reads, holds the
// largest PDF417 symbol, prints its titles and staged values, and a printed CM03 carries both
// barcodes readable at 300 dpi.

#include "core/princ.h"
#include "core/session.h"
#include "platform/report/Template.h"
#include "support/print_support.h"
#include "printing/frmCristal.h"
#include "printing/mancha.h"
#include "printing/model/payment.h"
#include "printing/model/records_cm0102.h"
#include "support/staging_rows.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

namespace {

// Prints each of the five form templates through frmCristal from forms staged in the test
// database, then reads back the PDF text, the layout text and both barcodes. The template-only
// test loads each .rpt with report::loadTemplate and needs no fixture. The fixture tests follow
// the same path: SetUp installs the templates and a fixed clock, the test stages rows, render
// prints, and the checks read the file. render shares the Var* globals with Generar_Mancha and
// Setear_Reporte, so tests read VarReporte afterwards to see which template was printed. The last
// test prints through Imprimir_Formulario instead and compares both barcodes with values rebuilt
// from the same staged form.
const QStringList kTemplates = {"cm0121.rpt", "cm0122.rpt", "CM03.rpt", "CM04.rpt", "CM05.rpt"};

// VZ_SOURCE_DIR, when set, overrides the compiled-in VZ_TEST_SOURCE_DIR, and the name is looked up
// under its templates folder.
QString sourceTemplate(const QString& name)
{
    return QDir(qEnvironmentVariable("VZ_SOURCE_DIR", QStringLiteral(VZ_TEST_SOURCE_DIR)))
        .filePath(QStringLiteral("templates/") + name);
}

// Decodes the interleaved 2 of 5 symbol of an image; "" when none is found.
std::string decodeItf(const QImage& image)
{
    // ZXing gets one luminance byte per pixel, so the page is converted to 8-bit grayscale first;
    // g must stay alive while ReadBarcode reads its bits through the view.
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    // bytesPerLine is passed as the row stride because QImage rows can be padded beyond width
    // bytes.
    ZXing::ImageView view(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum, int(g.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Only ITF is searched, so the PDF417 on the same page is never returned in its place;
    // rotation is off and the slower thorough search is on.
    hints.setFormats(ZXing::BarcodeFormat::ITF).setTryHarder(true).setTryRotate(false);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    // An invalid result becomes an empty string, which then fails the comparison with the expected
    // digits.
    return r.isValid() ? r.text() : std::string();
}

// The text of a printed page as laid out (the preview's mark stays one line).
QString layoutText(const QString& pdf, int page)
{
    QProcess p;
    // -f and -l limit the output to the one page, and "-" sends it to standard output, which is
    // read below.
    p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    // Waits up to 60 seconds; if pdftotext cannot start, the output is empty and every contains()
    // check on it fails.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fixture for the tests that print: each test starts with the real record builders, a fixed clock
// and all five templates installed, and ends with the clock cleared.
class FormTemplateTest : public printtest::PrintRoadTest {
protected:
    void SetUp() override
    {
        PrintRoadTest::SetUp();
        printing::resetRecordBuilders();  // the real builders
        // The clock passed to Fijar_RelojMancha always returns the same moment, so every test and
        // every run sees the same time.
        Fijar_RelojMancha([] { return QDateTime(QDate(2024, 5, 20), QTime(9, 30, 0)); });
        // All templates are installed, not only the one named, because the requested report can
        // print as another one: CM012.rpt ends as cm0121.rpt or cm0122.rpt.
        for (const QString& t : kTemplates)
            installTemplate(t);
    }
    void TearDown() override
    {
        // An empty function undoes the fixed clock so it does not carry into later tests.
        Fijar_RelojMancha({});
        PrintRoadTest::TearDown();
    }

    // Builds the form's barcode and prints its report into a PDF file of the program folder (a
    // preview carries "- Sin Validez -"); returns the file, or "" when it could not be printed.
    QString render(const QString& tipo, const QString& reporte, qint64 numero, bool anexo, bool preview,
                   int copias = 1)
    {
        // These globals are the inputs of Generar_Mancha and Setear_Reporte; VarCodigoBarra is
        // cleared so a value left by an earlier render cannot reach formula 10.
        VarTipoForm = tipo;
        VarNumForm = QString::number(numero);
        VarReporte = reporte;
        VarCodigoBarra.clear();
        // A false return yields "", and the calling test's ASSERT_FALSE(pdf.isEmpty()) stops it.
        if (!Generar_Mancha())
            return {};
        frmCristal w;
        w.CR.setFormula(10, VarCodigoBarra);
        w.Setear_Reporte(VarReporte, tipo, VarNumForm, false, copias, VarMontoPag, VarMontoPag2, VarVeska, anexo);
        if (preview)
            w.CR.setFormula(1, QStringLiteral("Validez = '- Sin Validez -'"));
        // The report reads its rows from the staged test database through report::databaseRows.
        w.CR.setRowSource(report::databaseRows(Base()));
        w.CR.setReportNumber(numero);
        w.CR.setImageFile(imagePath());
        w.CR.setCopies(copias);
        // VarReporte is read again here, after the calls above, so a template switch made while
        // preparing shows in the file name.
        const QString out = folder() + VarReporte + QStringLiteral(".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        // On failure lastError is logged as a non-fatal failure and "" returned, so the test's own
        // assertion stops it with the reason already printed.
        if (!w.CR.print(&printer)) {
            ADD_FAILURE() << w.CR.lastError().toStdString();
            return {};
        }
        keep(out, VarReporte);
        return out;
    }

    // With VZ_FORM_OUTPUT set, keeps a copy of the printed form for a person to look at.
    static void keep(const QString& pdf, const QString& reporte)
    {
        // An unset or empty VZ_FORM_OUTPUT keeps nothing.
        const QString dir = qEnvironmentVariable("VZ_FORM_OUTPUT");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        const QString to = QDir(dir).filePath(reporte + QStringLiteral(".pdf"));
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(to);
        QFile::copy(pdf, to);
    }

    // The annex texts of a transfer: free text and counterpart, lines ended by CRLF.
    QVariantMap annex() const
    {
        // The fields are built from several lines joined by CRLF; the page-two checks look for
        // fragments of these lines.
        const QString crlf = "\r\n";
        return {
            {"Prp_vc_Obs", "Se comunica la transferencia del fondo de comercio de la sucursal Rosario, con efecto "
                           "desde el 31/12/2023, según boleto de compraventa certificado ante escribano público."},
            {"Prp_vc_Obs3", QString::fromUtf8("COMUNICACIÓN DE TRANSFERENCIA Y TOMA DE POSESIÓN") + crlf + crlf
                                + QString::fromUtf8(" - Apellido y Nombres o Razón Social del Comprador o Tomador : "
                                                    "Logística Rosarina S.R.L.") + crlf
                                + QString::fromUtf8(" - N° de CUIT : 30-70998877-5") + crlf
                                + QString::fromUtf8(" - N° Insc. I.B. : 9217654321") + crlf
                                + QString::fromUtf8(" - Fecha de Toma de Posesión : 01/01/2024")},
            {"Prp_vc_Obs4", QString::fromUtf8(" - Calle : Bv. Oroño") + crlf + QString::fromUtf8(" - Nº : 850") + crlf
                                + QString::fromUtf8(" - Cód. Postal : S2000") + crlf + " - Localidad : Rosario" + crlf
                                + " - Prov./C.F. : Santa Fe"},
            {"Prp_vc_Obs5", "SE TRANSFIRIERON LAS SIGUIENTES ACTIVIDADES : " + crlf + crlf
                                + QString::fromUtf8(" 631000/1 - Servicios de manipulación de ca")},
        };
    }
};

// Checks the templates alone, without printing: each loads, is A4, has exactly one PDF417 item on
// its first page, and the cm012 templates have two pages, the rest one.
TEST(FormTemplates, ReadAndHoldTheLargestSymbol)
{
    // 16 columns of 17 modules plus 69, 58 rows of 6 modules, quiet zones of 2, at 1/100 inch
    const double widest = (16 * 17 + 69 + 4) * 0.254, tallest = (58 * 6 + 4) * 0.254;
    for (const QString& name : kTemplates) {
        report::Template t;
        QString error;
        ASSERT_TRUE(report::loadTemplate(sourceTemplate(name), t, &error)) << name.toStdString() << ": "
                                                                          << error.toStdString();
        EXPECT_EQ(t.pageSize.id(), QPageSize::A4) << name.toStdString();
        int symbols = 0;
        for (const report::Item& it : t.pages.at(0).items) {
            if (it.kind != report::Item::Pdf417)
                continue;
            ++symbols;
            // With the constants above, the width must be at least 345 × 0.254 = 87.63 and the
            // height at least 352 × 0.254 = 89.408, in the template's units.
            EXPECT_GE(it.rect.width(), widest) << name.toStdString();
            EXPECT_GE(it.rect.height(), tallest) << name.toStdString();
            // 297 is the A4 height in millimetres, so the symbol must end at least 5 mm above the
            // bottom edge.
            EXPECT_LE(it.rect.bottom(), 297 - 5) << name.toStdString();
        }
        EXPECT_EQ(symbols, 1) << name.toStdString();
        // Only names beginning with cm012 must define two pages; every other template has one.
        const int pages = name.startsWith("cm012") ? 2 : 1;
        EXPECT_EQ(t.pages.size(), pages) << name.toStdString();
    }
}

// With type 21, motive F and the annex staged, render leaves VarReporte at cm0121.rpt and prints
// two pages.
TEST_F(FormTemplateTest, CompanyRegisterFormWithAnnex)
{
    staging::stageAddress(base());
    const qint64 n = staging::stageCM0102(base(), {{"Prp_i_Tipo", 21},
                                                   {"Prp_vc_Motivo", "F - Baja de Actividad / Cese de Jurisdicción"}},
                                          {}, annex());
    const QString pdf = render("CM02", "CM012.rpt", n, true, true);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(VarReporte, "cm0121.rpt");
    ASSERT_EQ(printtest::pdfPages(pdf), 2);
    const QString p1 = printtest::pdfText(pdf, 1);
    for (const char* s : {"F. CM02", "INSCRIPCIÓN / COMUNICACIÓN DE NOVEDADES", "(7) Actividades Desarrolladas",
                          "Distribuidora del Plata S.A.", "Venta al por mayor de combustibles", "Bv. Oroño 850",
                          "31/12/2023", "Martínez, Laura Inés", "Presidente", "Ejemplar: Contribuyente"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(s))) << s;
    const QString p2 = printtest::pdfText(pdf, 2);
    for (const char* s : {"ANEXO", "Observaciones", "Rosarina S.R.L.", "Bv. Oroño",
                          "SE TRANSFIRIERON LAS SIGUIENTES ACTIVIDADES"})
        EXPECT_TRUE(p2.contains(QString::fromUtf8(s))) << s;
    // Formula 1 is set once in render, and both pages must show the mark.
    for (int page : {1, 2})
        EXPECT_TRUE(layoutText(pdf, page).contains("- Sin Validez -")) << page;
    // 975 is the length of the text decoded from the PDF417 on page 1; it changes with the record
    // layout or the staged data.
    EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(pdf, 1)).size(), 975u);
}

TEST_F(FormTemplateTest, OnePersonRegisterForm)
{
    // b2 is the two-blank separator placed between the fixed-width columns that staging::left
    // builds for the two Prp_vc_Unipersonal fields.
    const QString b2 = "  ";
    const qint64 n = staging::stageCM0102(
        base(),
        {{"Prp_i_Tipo", 12}, {"Prp_vc_RazonSoc", "GUTIERREZ, MARIA JOSEFINA"},
         {"Prp_vc_Personeria", "110 - Unipersonal"}, {"Prp_vc_InscripcionPer", QVariant()},
         {"Prp_dt_FecInsIGJ", QVariant()}, {"Prp_i_Duracion", 0}},
        {}, {{"Prp_vc_Resp0", QVariant()}},
        {{"Prp_vc_Unipersonal1", staging::left("GUTIERREZ, MARIA JOSEFINA", 30) + b2 + staging::left("JOSE GUTIERREZ", 30)
                                     + b2 + staging::left("DNI", 4) + b2 + staging::left("23.456.789", 13) + b2
                                     + staging::left("Argentina", 10) + b2 + "Femenino"},
         {"Prp_vc_Unipersonal2", staging::left("Montevideo 1520 3 A", 30) + b2 + staging::left("ANA MARIA LOPEZ", 30) + b2
                                     + staging::left("12/08/1973", 10) + b2 + staging::left("Casado", 15)},
         {"Prp_vc_Local", QVariant()}});
    // Type 12 with null registration fields: render switches to cm0122.rpt, and with preview false
    // it prints one unmarked page.
    const QString pdf = render("CM01", "CM012.rpt", n, false, false);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(VarReporte, "cm0122.rpt");
    ASSERT_EQ(printtest::pdfPages(pdf), 1);
    const QString p1 = printtest::pdfText(pdf, 1);
    for (const char* s : {"F. CM01", "(10) Personas Individuales", "(12) Sucesiones Indivisas", "ANA MARIA LOPEZ",
                          "12/08/1973", "Femenino", "110 - Unipersonal"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(s))) << s;
    // Only "Sin Validez" is searched, so no part of the mark can be present.
    EXPECT_FALSE(layoutText(pdf, 1).contains("Sin Validez"));
}

TEST_F(FormTemplateTest, MonthlyFormsCarryBothBarcodesAndTheWords)
{
    staging::stageAddress(base());
    const qint64 n3 = staging::stageCM0304(base());
    // CM03 is printed first, then CM04 from the same address with the second staging call given
    // true.
    const QString pdf3 = render("CM03", "CM03.rpt", n3, false, true);
    ASSERT_FALSE(pdf3.isEmpty());
    const QString t3 = printtest::pdfText(pdf3, 1);
    for (const char* s : {"F. CM03", "Rubro 1", "Rubro 2", "Novecientos Cincuenta y Uno con Diez", "3.951,10", "0,6250",
                          "Venta al por mayor de materiales", "Exento"})
        EXPECT_TRUE(t3.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(layoutText(pdf3, 1).contains("- Sin Validez -"));
    // The payment digits must also appear as one unbroken string in the layout text.
    EXPECT_TRUE(layoutText(pdf3, 1).contains("9011234563032024100000000395110901029930"));

    const qint64 n4 = staging::stageCM0304(base(), true);
    const QString pdf4 = render("CM04", "CM04.rpt", n4, false, true);
    ASSERT_FALSE(pdf4.isEmpty());
    const QString t4 = printtest::pdfText(pdf4, 1);
    for (const char* s : {"F. CM04", "Discriminación de Atribuciones", "120.000,00", "3.600,00", "Todas"})
        EXPECT_TRUE(t4.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(layoutText(pdf4, 1).contains("- Sin Validez -"));
}

TEST_F(FormTemplateTest, AnnualForm)
{
    staging::stageAddress(base());
    const qint64 n = staging::stageCM05(base());
    const QString pdf = render("CM05", "CM05.rpt", n, false, true);
    ASSERT_FALSE(pdf.isEmpty());
    const QString t = printtest::pdfText(pdf, 1);
    for (const char* s : {"F. CM05", "(3) Actividades Desarrolladas", "766.734,56", "750.000,00", "Ley 10.397 - 2011",
                          "428.571,43", "Declaración presentada en término."})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(layoutText(pdf, 1).contains("- Sin Validez -"));
    // 1132 is the decoded PDF417 text length for this staged annual form.
    EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(pdf, 1)).size(), 1132u);
}

// Printed through the print road: the PDF417 holds the cleaned record and the bank barcode the
// 39 payment digits and the "0" that completes the pairs.
TEST_F(FormTemplateTest, PrintedMonthlyFormDecodesAt300Dpi)
{
    // s takes the message boxes raised while printing, as in the window tests, so the print runs
    // without a person.
    testsupport::DialogScript s;
    staging::stageAddress(base());
    const qint64 n = staging::stageCM0304(base());
    // Imprimir_Formulario writes the file that pdfPath() returns, which both keep and the 300 dpi
    // rendering read.
    ASSERT_TRUE(Imprimir_Formulario(true, "CM03.rpt", "CM03", QString::number(n), false, 1));
    keep(pdfPath(), "CM03-impreso");

    VarNumForm = QString::number(n);
    VarTipoForm = "CM03";
    // The expected PDF417 text is rebuilt from the same staged form: VarMancha is read after this
    // call and cleaned in place in a copy by Limpiar_Texto.
    Armar_ManchaCM0304();
    QString limpio = VarMancha;
    Limpiar_Texto(limpio);
    // The page is rendered at 300 dpi, the resolution both barcodes must stay readable at.
    const QImage page = printtest::pdfPage(pdfPath(), 1, 300);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(QString::fromStdString(printtest::decodePdf417(page)), limpio);

    // section takes the text between the first and second double quote of VarCodigoBarra; the
    // closing quote is added back before Decodificar_I2de5 turns it into digits.
    const QString digitos = Decodificar_I2de5(VarCodigoBarra.section('"', 1, 1) + "\"");
    ASSERT_EQ(digitos.size(), 40);
    EXPECT_EQ(QString::fromStdString(decodeItf(page)), digitos);
    // The 39th digit must equal the check digit Calcular_Digito computes over the first 38.
    EXPECT_EQ(digitos.left(39).right(1), Calcular_Digito(digitos.left(38)));
}

}  // namespace
