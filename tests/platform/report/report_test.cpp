/*
 * Tests the report module in four parts: formula lines evaluated into a name and a value, JSON
 * templates parsed with repeat blocks expanded, Report rendering to a PDF printer, and the
 * database row source. The rendered PDFs are read back with the pdftotext, pdfinfo and pdftoppm
 * command line tools and a ZXing barcode reader. ReportRender gives each rendering test a
 * temporary folder, writes template files into it and prints to out.pdf there.
 */
#include "platform/db/Database.h"
#include "platform/report/Formula.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Runs pdftotext on one page only, since -f and -l are both that page. -layout keeps the column
// spacing, and "-" sends the text to standard output. If the tool cannot run or runs past 30
// seconds, the result is whatever it printed, possibly nothing.
QString pdfText(const QString& pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns the count from pdfinfo's "Pages:" line, or -1 when no such line appears, for example
// when the tool cannot run.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (l.startsWith(QLatin1String("Pages:"))) return l.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace

TEST(Formula, Evaluates)
{
    struct Case { QString text, name, value; };
    // Quoted strings of either kind join with +, and numbers add ("2 + 40" gives "42"). A string
    // plus a number concatenates ("Nro 7"), and a doubled single quote stands for one quote. Text
    // inside quotes is kept literally even when it holds =, + or runs of spaces. Empty or blank
    // text is accepted and yields an empty name and an empty value.
    const Case cases[] = {
        {QStringLiteral("CodigoBarra = \"!/E\" + '\"'"), QStringLiteral("CodigoBarra"), QStringLiteral("!/E\"")},
        {QStringLiteral("NumReporte = 57"), QStringLiteral("NumReporte"), QStringLiteral("57")},
        {QStringLiteral("Validez = ''"), QStringLiteral("Validez"), QString()},
        {QStringLiteral("Validez = '- Sin Validez -'"), QStringLiteral("Validez"), QStringLiteral("- Sin Validez -")},
        {QStringLiteral("Ejemplar2 = 'Dirección de Rentas'"), QStringLiteral("Ejemplar2"), QStringLiteral("Dirección de Rentas")},
        {QStringLiteral("Suma = 2 + 40"), QStringLiteral("Suma"), QStringLiteral("42")},
        {QStringLiteral("Mixto = 'Nro ' + 7"), QStringLiteral("Mixto"), QStringLiteral("Nro 7")},
        {QStringLiteral("Comilla = 'D''Angelo'"), QStringLiteral("Comilla"), QStringLiteral("D'Angelo")},
        {QStringLiteral("MontoPag = 'Mil  Doscientos =  + .--- '"), QStringLiteral("MontoPag"), QStringLiteral("Mil  Doscientos =  + .--- ")},
        {QString(), QString(), QString()},
        {QStringLiteral("   "), QString(), QString()},
    };
    for (const Case& c : cases) {
        Formula f;
        QString error;
        ASSERT_TRUE(evaluateFormula(c.text, f, &error)) << c.text.toStdString() << " " << error.toStdString();
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.value, c.value) << c.text.toStdString();
    }
    // Confirms the C++ literal holds four characters, the escaped double quote being one, so the
    // first case really expects a value ending in a quote.
    EXPECT_EQ(QStringLiteral("!/E\"").size(), 4);
    // Rejected lines: no equals sign, no name, an unclosed quote, two literals without +, a bare
    // word as the value, a dangling +, and a name holding a space. Each must also leave an error
    // text.
    for (const QString& bad : {QStringLiteral("Sin igual"), QStringLiteral("= 'x'"), QStringLiteral("A = 'abierto"),
                               QStringLiteral("A = 'x' 'y'"), QStringLiteral("A = x"), QStringLiteral("A = 'x' +"),
                               QStringLiteral("A B = 1")}) {
        Formula f;
        QString error;
        EXPECT_FALSE(evaluateFormula(bad, f, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Template, ParsesItemsAndExpandsRepeats)
{
    Template t;
    QString error;
    ASSERT_TRUE(parseTemplate(R"({
      "page": {"size": "A4", "orientation": "landscape"},
      "font": {"family": "DejaVu Sans", "size": 7},
      "sources": {"cab": {"table": "CNV_Padron1CM05", "key": "Prd_i_NumRep", "order": "Prd_i_Cuit"}},
      "pages": [{"items": [
        {"type": "text", "x": 1, "y": 2, "w": 3, "h": 4, "text": "Hola", "align": "right", "valign": "top", "bold": true},
        {"type": "repeat", "count": 3, "first": 9, "dy": 2.5, "items": [
          {"type": "field", "x": 10, "y": 20, "w": 30, "h": 3, "source": "cab", "column": "Prd_vc_LinJur{n}", "from": 105, "length": 20},
          {"type": "text", "x": 0, "y": 20, "w": 8, "h": 3, "text": "9{nn}"}]},
        {"type": "line", "x1": 0, "y1": 0, "x2": 10, "y2": 0, "width": 0.5},
        {"type": "box", "x": 0, "y": 0, "w": 5, "h": 5, "fill": "#e0e0e0"},
        {"type": "pdf417", "x": 0, "y": 100, "w": 90, "h": 70},
        {"type": "i2of5", "x": 0, "y": 80, "w": 90, "h": 10, "name": "CodigoBarra"}]},
        {"items": []}]
    })", t, &error)) << error.toStdString();
    // Orientation comes from the page object's "landscape", and size 7 from the font object.
    EXPECT_EQ(t.orientation, QPageLayout::Landscape);
    EXPECT_EQ(t.size, 7);
    ASSERT_EQ(t.pages.size(), 2);
    const QList<Item>& it = t.pages[0].items;
    // One text item, then the repeat block expanded to 2 items × count 3 = 6, then the line, box,
    // pdf417 and i2of5 items: 11 items in document order.
    ASSERT_EQ(it.size(), 1 + 6 + 4);
    EXPECT_EQ(it[0].align, Qt::AlignRight | Qt::AlignTop);
    EXPECT_TRUE(it[0].bold);
    // {n} becomes first plus the pass number, giving 9, 10 and 11. {nn} gives two digits, so
    // "9{nn}" reads "909" on the first pass.
    EXPECT_EQ(it[1].column, QStringLiteral("Prd_vc_LinJur9"));
    EXPECT_EQ(it[2].text, QStringLiteral("909"));
    EXPECT_EQ(it[5].column, QStringLiteral("Prd_vc_LinJur11"));
    // it[5] is the field of the third pass, at y = 20 + 2 × 2.5 = 25. from and length pass through
    // unchanged.
    EXPECT_DOUBLE_EQ(it[5].rect.y(), 25.0);
    EXPECT_EQ(it[5].from, 105);
    EXPECT_EQ(it[5].length, 20);
    EXPECT_EQ(it[7].kind, Item::Line);
    EXPECT_EQ(it[9].kind, Item::Pdf417);
    EXPECT_EQ(it[10].name, QStringLiteral("CodigoBarra"));
    EXPECT_EQ(t.sources.value(QStringLiteral("cab")).order, QStringLiteral("Prd_i_Cuit"));
}

TEST(Template, RefusesMalformedDocuments)
{
    // Each document fails for one reason: empty text, a top-level array, no pages, an unknown item
    // type, a missing h, or a coordinate given as a string. The rest are a field naming an
    // undeclared source, a table name that is more than a plain name, a column name with a space,
    // an unknown page size and an unknown alignment.
    const char* bad[] = {
        "",
        "[1, 2]",
        R"({"pages": []})",
        R"({"pages": [{"items": [{"type": "circle", "x": 0, "y": 0, "w": 1, "h": 1}]}]})",
        R"({"pages": [{"items": [{"type": "text", "x": 0, "y": 0, "w": 1}]}]})",
        R"({"pages": [{"items": [{"type": "text", "x": "0", "y": 0, "w": 1, "h": 1, "text": "a"}]}]})",
        R"({"pages": [{"items": [{"type": "field", "x": 0, "y": 0, "w": 1, "h": 1, "source": "nada", "column": "a"}]}]})",
        R"({"sources": {"c": {"table": "T; DROP TABLE T", "key": "k"}}, "pages": [{"items": []}]})",
        R"({"sources": {"c": {"table": "T", "key": "k"}}, "pages": [{"items": [{"type": "field", "x": 0, "y": 0, "w": 1, "h": 1, "source": "c", "column": "a b"}]}]})",
        R"({"page": {"size": "A0"}, "pages": [{"items": []}]})",
        R"({"pages": [{"items": [{"type": "text", "x": 0, "y": 0, "w": 1, "h": 1, "text": "a", "align": "diagonal"}]}]})",
    };
    for (const char* doc : bad) {
        Template t;
        QString error;
        EXPECT_FALSE(parseTemplate(QByteArray(doc), t, &error)) << doc;
        // Every parse error starts with the same words, whatever the cause.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Formulario mal formado"))) << error.toStdString();
    }
    Template t;
    QString error;
    // A template file that cannot be opened also fails, through loadTemplate, with a non-empty
    // message.
    EXPECT_FALSE(loadTemplate(QStringLiteral("/no/existe/CM05.rpt"), t, &error));
    EXPECT_FALSE(error.isEmpty());
}

class ReportRender : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QString& name, const QByteArray& data)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return f.fileName();
    }
    QString pdf() const { return dir.filePath(QStringLiteral("out.pdf")); }
    bool print(Report& r)
    {
        // HighResolution with PdfFormat and an output file name makes Report::print write a PDF
        // file instead of going to a device.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf());
        return r.print(&printer);
    }
};

// Fields cut from staged lines, formulas per copy, missing rows and Null values, copies collated.
TEST_F(ReportRender, FieldsFormulasAndCopies)
{
    Report r;
    r.setReportFileName(write(QStringLiteral("t.rpt"), R"({
      "sources": {"cab": {"table": "CAB", "key": "Num"}, "det": {"table": "DET", "key": "Num"}},
      "pages": [
        {"items": [
          {"type": "formula", "x": 10, "y": 10, "w": 150, "h": 6, "name": "Ejemplar{copia}", "prefix": "Ejemplar: "},
          {"type": "field", "x": 10, "y": 20, "w": 150, "h": 6, "source": "cab", "column": "Nombre", "prefix": "Nombre: "},
          {"type": "field", "x": 10, "y": 30, "w": 150, "h": 6, "source": "cab", "column": "Linea", "from": 5, "length": 8, "prefix": "Corte: "},
          {"type": "field", "x": 10, "y": 40, "w": 150, "h": 6, "source": "cab", "column": "Linea", "word": 3, "prefix": "Palabra: "},
          {"type": "field", "x": 10, "y": 50, "w": 150, "h": 6, "source": "det", "column": "Texto", "row": 1, "prefix": "Segunda: "},
          {"type": "field", "x": 10, "y": 60, "w": 150, "h": 6, "source": "det", "column": "Texto", "row": 5, "prefix": "Ausente: "},
          {"type": "field", "x": 10, "y": 70, "w": 150, "h": 6, "source": "cab", "column": "Nulo", "prefix": "Nulo: "},
          {"type": "field", "x": 10, "y": 80, "w": 150, "h": 6, "source": "cab", "column": "Cuit", "prefix": "CUIT: "},
          {"type": "formula", "x": 10, "y": 90, "w": 150, "h": 6, "name": "NumReporte", "prefix": "Reporte "}]},
        {"items": [{"type": "text", "x": 10, "y": 10, "w": 100, "h": 6, "text": "Segunda hoja"}]}
      ]})"));
    qint64 asked = -1;
    // The row source stands in for the database. It records the key it is asked for and answers
    // per table. The maps use lower-case column names while the template names columns in mixed
    // case, and the texts below are still found.
    r.setRowSource([&asked](const Source& s, qint64 n) {
        asked = n;
        if (s.table == QLatin1String("CAB"))
            return QList<QVariantMap>{{{QStringLiteral("nombre"), QStringLiteral("Núñez SA")},
                                       {QStringLiteral("linea"), QStringLiteral("abcd  12,50  7,00   99")},
                                       {QStringLiteral("nulo"), QVariant()},
                                       {QStringLiteral("cuit"), 20123456786.0}}};
        return QList<QVariantMap>{{{QStringLiteral("texto"), QStringLiteral("uno")}},
                                  {{QStringLiteral("texto"), QStringLiteral("dos")}}};
    });
    // The report number is the key handed to the row source, as the asked == 57 check after
    // prepare confirms.
    r.setReportNumber(57);
    // Formulas go into numbered slots. Slots 3, 4 and 5 give the copy names that the item named
    // "Ejemplar{copia}" picks up for copies 1, 2 and 3.
    r.setFormula(0, QStringLiteral("NumReporte = 57"));
    r.setFormula(3, QStringLiteral("Ejemplar1 = 'Contribuyente'"));
    r.setFormula(4, QStringLiteral("Ejemplar2 = 'Dirección de Rentas'"));
    r.setFormula(5, QStringLiteral("Ejemplar3 = 'VESKA'"));
    // Three copies of a two-page range print collated: 2 × 3 = 6 pages, with copy 2 starting on
    // page 3 and copy 3 on page 5.
    r.setCopies(3);
    r.setPageRange(1, 2);
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    EXPECT_EQ(asked, 57);
    ASSERT_TRUE(print(r)) << r.lastError().toStdString();
    ASSERT_EQ(pdfPages(pdf()), 6);
    const QString p1 = pdfText(pdf(), 1);
    // "Palabra: 7,00" shows words counted from 1 (abcd, 12,50, 7,00, 99), while "Segunda: dos"
    // shows rows counted from 0. The double 20123456786.0 prints as a whole number.
    for (const char* s : {"Ejemplar: Contribuyente", "Nombre: Núñez SA", "Corte: 12,50", "Palabra: 7,00",
                          "Segunda: dos", "CUIT: 20123456786", "Reporte 57"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(s))) << s << "\n" << p1.toStdString();
    // Row 5 of DET does not exist and Nulo holds a null QVariant. In both cases the item is left
    // out, prefix included.
    EXPECT_FALSE(p1.contains(QStringLiteral("Ausente")));
    EXPECT_FALSE(p1.contains(QStringLiteral("Nulo")));
    EXPECT_TRUE(pdfText(pdf(), 2).contains(QStringLiteral("Segunda hoja")));
    EXPECT_TRUE(pdfText(pdf(), 3).contains(QStringLiteral("Ejemplar: Dirección de Rentas")));
    EXPECT_TRUE(pdfText(pdf(), 5).contains(QStringLiteral("Ejemplar: VESKA")));
}

TEST_F(ReportRender, FailuresAreReported)
{
    Report r;
    // A template that does not exist makes both prepare and print fail.
    r.setReportFileName(dir.filePath(QStringLiteral("no.rpt")));
    EXPECT_FALSE(r.prepare());
    EXPECT_FALSE(print(r));

    r.setReportFileName(write(QStringLiteral("img.rpt"), R"({"pages": [{"items": [{"type": "pdf417", "x": 0, "y": 0, "w": 90, "h": 70}]}]})"));
    // A pdf417 item draws an image, and a missing image file makes prepare fail with that file's
    // name in lastError.
    r.setImageFile(dir.filePath(QStringLiteral("Mancha.rv4")));
    EXPECT_FALSE(r.prepare()) << "the image is missing";
    EXPECT_TRUE(r.lastError().contains(QStringLiteral("Mancha.rv4")));
    // Handed over in memory, the image needs no file.
    QImage hecha(16, 8, QImage::Format_Mono);
    hecha.fill(1);
    r.setImage(hecha);
    EXPECT_TRUE(r.prepare()) << r.lastError().toStdString();
    r.setImage(QImage());

    r.setReportFileName(write(QStringLiteral("uno.rpt"), R"({"pages": [{"items": []}]})"));
    // A page range past the template's single page fails prepare.
    r.setPageRange(1, 2);
    EXPECT_FALSE(r.prepare()) << "no second page";
    r.setPageRange(1, 1);
    r.setFormula(2, QStringLiteral("Version = 'sin cerrar"));
    EXPECT_FALSE(r.prepare());
    // Empty text clears slot 2, and since blank text is a valid formula, prepare succeeds again.
    r.setFormula(2, QString());
    EXPECT_TRUE(r.prepare());

    r.setReportFileName(write(QStringLiteral("db.rpt"), R"({"sources": {"c": {"table": "T", "key": "k"}}, "pages": [{"items": []}]})"));
    // An exception thrown by the row source is caught by prepare, and its message becomes
    // lastError word for word.
    r.setRowSource([](const Source&, qint64) -> QList<QVariantMap> { throw std::runtime_error("tabla inexistente"); });
    EXPECT_FALSE(r.prepare());
    EXPECT_EQ(r.lastError(), QStringLiteral("tabla inexistente"));
}

// The rows come through the open connection with the number bound; names are checked first.
TEST(DatabaseRows, BindsTheNumberAndChecksNames)
{
    QTemporaryDir dir;
    auto d = db::Database::create(dir.filePath(QStringLiteral("t.db")), QStringLiteral("clave"));
    ASSERT_TRUE(d);
    d->executeScript(QStringLiteral("CREATE TABLE CNV_Padron1CM05 (Prd_i_NumRep INTEGER, Prd_vc_AñoRec TEXT);"
                                    "INSERT INTO CNV_Padron1CM05 VALUES (57, '2015/01');"
                                    "INSERT INTO CNV_Padron1CM05 VALUES (58, '2016/00');"));
    // databaseRows runs its query on the open database d. Only the row whose key equals the number
    // passed (57) comes back, and the returned column names are lower-cased, as "prd_vc_añorec"
    // shows.
    RowSource rows = databaseRows(*d);
    const QList<QVariantMap> got = rows(Source{QStringLiteral("CNV_Padron1CM05"), QStringLiteral("Prd_i_NumRep"), {}}, 57);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value(QStringLiteral("prd_vc_añorec")).toString(), QStringLiteral("2015/01"));
    // A table name carrying more than a name makes the row source throw db::Exception.
    EXPECT_THROW(rows(Source{QStringLiteral("CNV_Padron1CM05 WHERE 1=1 OR"), QStringLiteral("Prd_i_NumRep"), {}}, 57),
                 db::Exception);
}

// The bank barcode box: the formula's font characters drawn as interleaved 2 of 5 bars that a
// reader decodes back to the digits.
TEST_F(ReportRender, BankBarcodeDecodes)
{
    // Forty digits, an even count, because interleaved 2 of 5 encodes digits in pairs.
    const QString digits = QStringLiteral("0123456789012345678901234567890123456789");
    QString font = QStringLiteral("!");
    // After the leading "!", each pair of digits becomes one character whose code is 35 plus the
    // pair's value: "01" gives 36, "23" gives 58. The formula then appends a double quote.
    for (int i = 0; i < digits.size(); i += 2) font += QChar(35 + digits.mid(i, 2).toInt());
    Report r;
    r.setReportFileName(write(QStringLiteral("b.rpt"),
                              R"({"pages": [{"items": [{"type": "i2of5", "x": 20, "y": 20, "w": 94, "h": 15, "name": "CodigoBarra"}]}]})"));
    // The formula is named CodigoBarra, the name the i2of5 item looks up.
    r.setFormula(10, QStringLiteral("CodigoBarra = \"") + font + QStringLiteral("\" + '\"'"));
    ASSERT_TRUE(print(r)) << r.lastError().toStdString();
    QProcess p;
    // pdftoppm rasterizes the PDF at 300 dpi in gray into b.png; -singlefile leaves the page
    // number out of the file name.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf(), dir.filePath(QStringLiteral("b"))});
    p.waitForFinished(30000);
    const QImage page = QImage(dir.filePath(QStringLiteral("b.png"))).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(page.isNull());
    // The view reads the 8-bit gray buffer with the image's own stride, because its rows may be
    // padded.
    ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum, int(page.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Only ITF is searched for, with tryHarder turned on.
    hints.setFormats(ZXing::BarcodeFormat::ITF).setTryHarder(true);
    const ZXing::Result res = ZXing::ReadBarcode(view, hints);
    ASSERT_TRUE(res.isValid());
    EXPECT_EQ(res.text(), digits.toStdString());
}
