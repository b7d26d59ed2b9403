/*
 * Helpers for the print-road tests: fixed CM05 records and filler records, PDF inspection through
 * the poppler command-line tools (pdfinfo, pdftotext, pdftoppm, pdfimages), which each go through
 * one process runner and read its standard output, and PDF417 reading with ZXing. PrintRoadTest's
 * SetUp points the program's shared QPrinter at a PDF file and puts a CM05 record builder in
 * place, and TearDown undoes that before the base fixture's own TearDown. The staging methods
 * insert rows for one report number into the CM05 tables, and printedFlag reads back the printed
 * column of a chosen table.
 */
#include "support/print_support.h"

#include "core/princ.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "platform/barcode/Pdf417.h"
#include "printing/mancha.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <ZXing/ReadBarcode.h>

namespace printtest {

// A fixed CM05 record: a 50-character name, then identifying and address fields, then a repeated
// 49-character block cut so the whole is exactly 1126 characters, then a 6-character tail, for
// 1132 in all.
QString recordCM05()
{
    // The name holds non-ASCII letters, which cleanedCM05 runs through Limpiar_Texto.
    QString r = QStringLiteral("Ñandú Pingüino S.A. 12/05                         ");  // 50
    r += QStringLiteral("20123456786") + QStringLiteral("9130001234") + QStringLiteral("2015") + QStringLiteral("01");
    r += QStringLiteral("Av. San Martín                ") + QStringLiteral("01234") + QStringLiteral("4 ") +
         QStringLiteral("B   ") + QStringLiteral("Mendoza             ") + QStringLiteral("13");
    while (r.size() < 1126) r += QStringLiteral("0112345600000012345670000000000000000000001234567");
    // The loop can overshoot by up to 48 characters, so the cut is what fixes the length at 1126.
    r.truncate(1126);
    return r + QStringLiteral("002015");
}

QString cleanedCM05()
{
    QString r = recordCM05();
    Limpiar_Texto(r);
    return r;
}

// The label always comes first, and `fill` pads after it; a length below the label's 19 characters
// cuts the label itself, so recordOf(10, 'x') gives "REGISTRO D".
QString recordOf(int length, QChar fill)
{
    QString r = QStringLiteral("REGISTRO DE PRUEBA ");
    while (r.size() < length) r += fill;
    return r.left(length);
}

std::string decodePdf417(const QImage& image)
{
    // ZXing is handed Lum, one byte per pixel, so the image must be 8-bit grey first.
    const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
    // bytesPerLine is passed as the row stride because QImage pads each row, so width alone would
    // skew the rows.
    ZXing::ImageView view(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum, int(g.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417).setTryHarder(true).setTryRotate(false);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    // A fixed marker instead of an empty string, so a failed read never equals an expected empty
    // text.
    return r.isValid() ? r.text() : std::string("<no symbol>");
}

namespace {
// Only standard output is kept; a tool that is missing, fails or runs past 60 seconds gives
// whatever it wrote, often "".
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// Reads the "Pages:" line of pdfinfo; -1 when no such line came back, as when the tool is missing
// or the PDF is unreadable.
int pdfPages(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// -f and -l both set to `page` limit the text to that one page, and "-" sends it to standard
// output for run to read.
QString pdfText(const QString& pdf, int page)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                QStringLiteral("-")});
}

// With -singlefile pdftoppm adds no page number to the name, so the file is exactly the prefix
// plus ".png"; a null image means the tool wrote nothing.
QImage pdfPage(const QString& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("p"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-gray"), pdf, prefix});
    // QImage reads the file here, before the temporary folder is removed on return.
    return QImage(prefix + QStringLiteral(".png"));
}

QString pdfImages(const QString& pdf)
{
    return run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
}

void PrintRoadTest::SetUp()
{
    // The base fixture's SetUp runs first, since pdfPath() and installTemplate below write into
    // its folder.
    ProgramFolderTest::SetUp();
    VarVersion = QStringLiteral("Versión 00201");
    VarDPI = 300;
    VarMontoPag.clear();
    VarMontoPag2.clear();
    VarVeska = 0;
    printing::resetRecordBuilders();
    // Only CM05 gets a builder, and it fills VarMancha with the fixed record.
    printing::recordBuilders()[QStringLiteral("CM05")] = [] { VarMancha = recordCM05(); };
    QPrinter& p = core::printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdfPath());
    installTemplate(QStringLiteral("CM05.rpt"));
}

void PrintRoadTest::TearDown()
{
    // The builders and barcode factory are reset before the base TearDown runs.
    printing::resetRecordBuilders();
    barcode::setEncoderFactory(nullptr);
    VarDPI = 300;
    core::printer().setOutputFileName(QString());
    ProgramFolderTest::TearDown();
}

void PrintRoadTest::installTemplate(const QString& name)
{
    // The build copies the templates into the program folder; fall back on the sources.
    QString from = QDir(qEnvironmentVariable("VZ_PROGRAM_DIR")).filePath(name);
    if (qEnvironmentVariableIsEmpty("VZ_PROGRAM_DIR") || !QFile::exists(from))
        from = QDir(qEnvironmentVariable("VZ_SOURCE_DIR", QStringLiteral(VZ_TEST_SOURCE_DIR))).filePath(QStringLiteral("templates/") + name);
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(folder() + name);
    ASSERT_TRUE(QFile::copy(from, folder() + name)) << from.toStdString();
}

void PrintRoadTest::writeTemplate(const QString& name, const QByteArray& json)
{
    QFile f(folder() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json);
}

void PrintRoadTest::stageCM05(qint64 n, const QString& nombre)
{
    db::Database& d = Base();
    d.execute(QStringLiteral("INSERT INTO CNV_Padron1CM05 (Prd_i_NumRep, Prd_i_Cuit, Prd_i_Tipo, Prd_i_Impreso, "
                             "Prd_vc_Fecha, Prd_vc_ApeNom, Prd_vc_Domicilio, Prd_vc_NroIns, Prd_vc_Cuit, Prd_vc_AñoRec, "
                             "Prd_vc_LinDIBNG, Prd_vc_LinTot, Prd_vc_LinExe1, Prd_vc_FecUltBalance, Prd_i_Veska) "
                             "VALUES (?, 20123456786, 5, 0, '14/12/2026 10:00:00', ?, "
                             "'Av. San Martín 1234 4 B (5500) Mendoza MZA', '913 - 000123 - 4', '20 - 12345678 - 6', "
                             "'2015/01', ?, ?, ?, '31/12/2015', 0)"),
              {n, nombre,
               QStringLiteral("%1  %2  %3  %4").arg(QStringLiteral("1.000,00"), 20).arg(QStringLiteral("2.000,00"), 20)
                   .arg(QStringLiteral("0,00"), 20).arg(QStringLiteral("3.000,00"), 20),
               QStringLiteral("%1  %2").arg(QStringLiteral("150.000,00"), 20).arg(QStringLiteral("31.500,00"), 20),
               QStringLiteral("Ley 1234/2010         913 - Mendoza         50,00   01/01/2015  31/12/2016")});
    // Builds one line for a jurisdiction: the coefficient right-aligned in 6 characters, then each
    // amount right-aligned in 20, joined by two spaces.
    auto jur = [](const QString& coef, const QString& base) {
        QString l = QStringLiteral("%1  %2").arg(coef, 6).arg(base, 20);
        for (int i = 0; i < 4; ++i) l += QStringLiteral("  %1").arg(QStringLiteral("1.234,56"), 20);
        l += QStringLiteral("  01/01/2015  31/12/2015  %1  0,5000  %2  0,5000  0,5000")
                 .arg(QStringLiteral("10.000,00"), 20).arg(QStringLiteral("75.000,00"), 20);
        return l;
    };
    d.execute(QStringLiteral("INSERT INTO CNV_Padron2CM05 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_LinJur1) VALUES (?, 20123456786, ?)"),
              {n, jur(QStringLiteral("0,5000"), QStringLiteral("75.000,00"))});
    d.execute(QStringLiteral("INSERT INTO CNV_Padron3CM05 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_LinJur13) VALUES (?, 20123456786, ?)"),
              {n, jur(QStringLiteral("0,5000"), QStringLiteral("75.000,00"))});
    d.execute(QStringLiteral("INSERT INTO CNV_Padron4CM05 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_TotJur) VALUES (?, 20123456786, ?)"),
              {n, jur(QStringLiteral("1,0000"), QStringLiteral("150.000,00"))});
    // The width -90 pads the activity name on the right, left-aligning it in 90 characters.
    const QString act = QStringLiteral("01  0112345 %1  %2  %3  %4")
                            .arg(QStringLiteral("Cultivo de cereales y oleaginosas"), -90)
                            .arg(QStringLiteral("153.000,00"), 20)
                            .arg(QStringLiteral("3.000,00"), 20)
                            .arg(QStringLiteral("150.000,00"), 20);
    d.execute(QStringLiteral("INSERT INTO CNV_Padron5CM05 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_LinAct1, Prd_vc_LinAct11, Prd_vc_Obs) "
                             "VALUES (?, 20123456786, ?, ?, 'Sin observaciones')"),
              {n, act, QStringLiteral("153.000,00              3.000,00            150.000,00")});
}

qint64 PrintRoadTest::printedFlag(const QString& table, qint64 n)
{
    // Tables starting with "CNV_PadronRpt" in any case use the "Prp" prefix, except those naming
    // CM0304; so "CNV_PadronRptCM05" gives Prp while "CNV_PadronRptCM0304" and "CNV_Padron1CM05"
    // give Prd.
    const QString key = table.startsWith(QLatin1String("CNV_PadronRpt"), Qt::CaseInsensitive) && !table.contains(QLatin1String("CM0304"))
                            ? QStringLiteral("Prp")
                            : QStringLiteral("Prd");
    db::Recordset rs = Base().query(QStringLiteral("SELECT %1_i_Impreso FROM %2 WHERE %1_i_NumRep = ?").arg(key, table), {n});
    // -1 stands for no row with that report number, apart from any stored flag value.
    return rs.eof() ? -1 : rs.integer(key + QStringLiteral("_i_Impreso"));
}

}  // namespace printtest
