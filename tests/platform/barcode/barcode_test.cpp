#include "platform/barcode/Interleaved2of5.h"
#include "platform/barcode/Pdf417.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string decode(const QImage& img, ZXing::BarcodeFormat format = ZXing::BarcodeFormat::PDF417)
{
    const QImage g = img.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum, int(g.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(format).setTryHarder(true).setTryRotate(false);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? r.text() : std::string("<no symbol>");
}

// A record of the given length like the forms': a name, an address, long runs of digits.
QByteArray record(int length)
{
    QByteArray r = "PEREZ GOMEZ Y ASOCIADOS S.R.L.                    2012345678690100012342001";
    r += "AV. SAN MARTIN                00123  4 B  MENDOZA             13";
    while (r.size() < length) r += "0100123450000012345678900000000000000000000001234567800201";
    r.truncate(length - 6);
    r += "002015";
    return r;
}

struct Encoded {
    int rc = 0;
    QImage image;
    QByteArray bmp;
    int level = 0, rows = 0, columns = 0;
};

Encoded encodeAt(const QByteArray& text, int dpi)
{
    QTemporaryDir dir;
    barcode::ZintPdf417Encoder enc;
    enc.setDefaults();
    enc.setEccPercent(30);
    enc.setModuleAspect(6);
    enc.setInput(text);
    enc.setOutputFile(dir.filePath("Mancha.rv4"));
    EXPECT_TRUE(enc.setOutputDensity(barcode::densityCode(dpi)));
    Encoded e;
    e.rc = enc.encode(int(text.size()));
    if (e.rc != 1) return e;
    EXPECT_EQ(enc.makeImage(), 0);
    QFile f(dir.filePath("Mancha.rv4"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    e.bmp = f.readAll();
    e.image = QImage(dir.filePath("Mancha.rv4"));
    e.level = enc.level();
    e.rows = enc.rows();
    e.columns = enc.columns();
    return e;
}

quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

}  // namespace

TEST(Pdf417, DensityCodes)
{
    EXPECT_EQ(barcode::densityCode(100), 6553601u);
    EXPECT_EQ(barcode::densityCode(300), 19660803u);
    EXPECT_EQ(barcode::densityCode(600), 39321606u);
    EXPECT_EQ(barcode::dotsPerMeter(100), 3937);
    EXPECT_EQ(barcode::dotsPerMeter(300), 11811);
    EXPECT_EQ(barcode::dotsPerMeter(600), 23622);
    barcode::ZintPdf417Encoder enc;
    EXPECT_FALSE(enc.setOutputDensity(0));
    EXPECT_FALSE(enc.setOutputDensity((300u << 16) | 5u));
}

// The error-correction rule: the smallest level whose 2^(level+1) codewords reach the
// percentage of the data, capped so that the symbol stays within 928 codewords.
TEST(Pdf417, EccLevelFromPercent)
{
    struct Case { int data, percent, level; };
    const Case cases[] = {{536, 1, 2}, {536, 5, 4}, {536, 10, 5}, {536, 20, 6}, {536, 30, 7},
                          {100, 30, 4}, {426, 30, 6}, {427, 30, 7}, {700, 30, 6}, {800, 30, 6},
                          {926, 30, 0}, {927, 30, -1}};
    for (const Case& c : cases) EXPECT_EQ(barcode::eccLevelFor(c.data, c.percent), c.level) << c.data << " " << c.percent;
}

// Each density: a 1-bit BMP with the density's pixels per metre, modules of 1/100 inch, rows of
// 6 modules, that decodes to the very text.
TEST(Pdf417, BitmapPerDensityDecodes)
{
    const QByteArray text = record(975);
    struct Case { int dpi, dpm, px; };
    for (const Case& c : {Case{300, 11811, 3}, Case{600, 23622, 6}, Case{100, 3937, 1}}) {
        SCOPED_TRACE(c.dpi);
        const Encoded e = encodeAt(text, c.dpi);
        ASSERT_EQ(e.rc, 1);
        ASSERT_GE(e.bmp.size(), 54);
        EXPECT_EQ(e.bmp.left(2), QByteArray("BM"));
        EXPECT_EQ(le16(e.bmp, 28), 1) << "bits per pixel";
        EXPECT_EQ(int(le32(e.bmp, 38)), c.dpm);
        EXPECT_EQ(int(le32(e.bmp, 42)), c.dpm);
        EXPECT_EQ(e.columns, barcode::ZintPdf417Encoder::kColumns);
        // Width: start, row indicators, data columns, stop, and a quiet zone of 2 modules each side.
        EXPECT_EQ(e.image.width(), (17 * e.columns + 69 + 4) * c.px);
        EXPECT_EQ(e.image.height(), (6 * e.rows + 4) * c.px);
        if (c.dpi >= 300) EXPECT_EQ(decode(e.image), text.toStdString());
        else EXPECT_EQ(decode(e.image.scaled(e.image.size() * 3)), text.toStdString());
    }
}

// Every record length fits the fixed columns with 30 % correction and decodes.
TEST(Pdf417, RecordLengthsFitAndDecode)
{
    for (int length : {872, 975, 1132}) {
        SCOPED_TRACE(length);
        const QByteArray text = record(length);
        const Encoded e = encodeAt(text, 300);
        ASSERT_EQ(e.rc, 1);
        EXPECT_LE(e.rows, 90);
        EXPECT_GE(e.level, 5);
        EXPECT_EQ(decode(e.image), text.toStdString());
        std::printf("length %d: level %d, %d rows x %d columns, %.1f x %.1f mm\n", length, e.level, e.rows, e.columns,
                    e.image.width() / 11.811, e.image.height() / 11.811);
    }
    // Name and address in mixed case with punctuation cost the most codewords: still fits.
    QByteArray worst = record(1132);
    QByteArray mixed;
    while (mixed.size() < 140) mixed += "Perez, Gomez y Asociados - Av. Belgrano Nro. 12 (Of. b) ";
    worst.replace(0, 140, mixed.left(140));
    const Encoded w = encodeAt(worst, 300);
    ASSERT_EQ(w.rc, 1);
    EXPECT_EQ(decode(w.image), worst.toStdString());
    std::printf("worst: level %d, %d rows x %d columns\n", w.level, w.rows, w.columns);
}

TEST(Pdf417, ImageIsBlackOnWhiteMono)
{
    const Encoded e = encodeAt(record(100), 300);
    ASSERT_EQ(e.rc, 1);
    const QImage m = barcode::toMonoBlackWhite(e.image);
    EXPECT_EQ(m.format(), QImage::Format_Mono);
    EXPECT_EQ(m.colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    EXPECT_EQ(m.pixelIndex(0, 0), 1) << "quiet zone is white";
}

// Whatever lies where the image goes, the file there ends up holding exactly the bitmap: an old,
// longer image is cut to it, a read-only one or a pipe is replaced (the print never waits on the
// pipe), and a link is replaced by the file itself, never followed out of the folder.
TEST(Pdf417, ImageFileReplacesWhatLiesThere)
{
    QTemporaryDir dir, fuera;
    const QString ruta = dir.filePath(QStringLiteral("Mancha.rv4"));
    const QString ajeno = fuera.filePath(QStringLiteral("ajeno"));
    const auto escribir = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    };
    const auto leer = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    const QByteArray largo(400000, 'x');
    struct Caso {
        const char* que;
        std::function<void()> poner;
    };
    const Caso casos[] = {
        {"nothing", [] {}},
        {"an older, longer image", [&] { escribir(ruta, largo); }},
        {"a read-only image",
         [&] {
             escribir(ruta, largo);
             QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         }},
        {"a pipe with no reader",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0); }},
        {"a link out of the folder",
         [&] {
             escribir(ajeno, "ajeno");
             ASSERT_EQ(::symlink(QFile::encodeName(ajeno).constData(), QFile::encodeName(ruta).constData()), 0);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        c.poner();
        barcode::ZintPdf417Encoder enc;
        enc.setDefaults();
        enc.setInput(record(1132));
        enc.setOutputFile(ruta);
        ASSERT_EQ(enc.encode(1132), 1);
        ASSERT_EQ(enc.makeImage(), 0);
        // The bitmap's row padding is not the picture: its size and its pixels are.
        const QByteArray bmp = leer(ruta);
        ASSERT_EQ(bmp.left(2), QByteArray("BM"));
        EXPECT_EQ(bmp.size(), qFromLittleEndian<qint32>(bmp.constData() + 2));
        EXPECT_EQ(QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32),
                  enc.image().convertToFormat(QImage::Format_RGB32));
        EXPECT_FALSE(QFileInfo(ruta).isSymLink());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("Mancha.rv4")});
        if (QFile::exists(ajeno)) EXPECT_EQ(leer(ajeno), QByteArray("ajeno"));
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(ruta);
    }
}

TEST(Interleaved2of5, FontTextToDigits)
{
    EXPECT_EQ(barcode::digitsFromFontText(QStringLiteral("!/E\"")), QStringLiteral("1234"));
    EXPECT_EQ(barcode::digitsFromFontText(QStringLiteral("!#~Äá\"")), QStringLiteral("00919299"));
    EXPECT_EQ(barcode::digitsFromFontText(QStringLiteral("!\x01\"")), QString());
    EXPECT_EQ(barcode::digitsFromFontText(QString()), QString());
}

TEST(Interleaved2of5, BarsDecode)
{
    const QString digits = QStringLiteral("1234567890123456789012345678901234567890");
    const QImage bars = barcode::interleaved2of5(digits, 40);
    ASSERT_FALSE(bars.isNull());
    EXPECT_EQ(bars.format(), QImage::Format_Mono);
    QImage big(bars.width() * 3 + 60, 120, QImage::Format_Grayscale8);
    big.fill(255);
    QImage scaled = bars.scaled(bars.width() * 3, 100).convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x) big.scanLine(y + 10)[x + 30] = scaled.constScanLine(y)[x];
    EXPECT_EQ(decode(big, ZXing::BarcodeFormat::ITF), digits.toStdString());
    EXPECT_TRUE(barcode::interleaved2of5(QStringLiteral("123"), 40).isNull());
    EXPECT_TRUE(barcode::interleaved2of5(QStringLiteral("12a4"), 40).isNull());
}

// Whatever 1-bit or grey image comes in, black stays black and the table ends {black, white}.
TEST(Pdf417, MonoConversionKeepsThePicture)
{
    QImage grey(16, 2, QImage::Format_Grayscale8);
    grey.fill(255);
    grey.setPixel(3, 1, qRgb(0, 0, 0));
    const QImage whiteBlack = grey.convertToFormat(QImage::Format_Mono);  // Qt's own table order
    for (const QImage& in : {grey, whiteBlack, barcode::toMonoBlackWhite(grey)}) {
        const QImage m = barcode::toMonoBlackWhite(in);
        EXPECT_EQ(m.colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
        EXPECT_EQ(m.pixelIndex(3, 1), 0);
        EXPECT_EQ(m.pixelIndex(4, 1), 1);
        EXPECT_EQ(m.pixelIndex(3, 0), 1);
    }
}
