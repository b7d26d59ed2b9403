#include "platform/barcode/Pdf417.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryFile>

#include <zint.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace barcode {

namespace {

constexpr int kMaxCodewords = 928;

struct Symbol {
    zint_symbol* s = ZBarcode_Create();
    ~Symbol() { if (s) ZBarcode_Delete(s); }
};

int pixelsFor(int dpi) { return std::max(1, int(std::lround(dpi / 100.0))); }

std::unique_ptr<Pdf417Encoder> (*g_factory)() = nullptr;

// Writes all of `bytes` at the start of `fd`; false with errno on failure.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Writes `bytes` as the file at `path`. An image file already there that this user may write (a
// plain file, not a link) is written over in place: no file is made, renamed or removed, the
// cheapest write a print can make. Any other (none yet, a read-only one, a link, a folder, a pipe) is
// replaced by a new file written beside it and renamed over it, whatever its permissions. False
// with the reason in `error`.
bool writeImageFile(const QString& path, const QByteArray& bytes, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: a pipe with no reader fails here instead of holding the print.
    const int fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR)) {
            bool ok = writeAll(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0;
            int why = ok ? 0 : errno;
            if (::close(fd) != 0 && ok) {
                ok = false;
                why = errno;
            }
            if (!ok) error = QString::fromLocal8Bit(std::strerror(why));
            return ok;
        }
        ::close(fd);
    }
    QTemporaryFile beside(path + QStringLiteral(".XXXXXX"));
    if (!beside.open() || beside.write(bytes) != bytes.size() || !beside.flush()) {
        error = beside.errorString();
        return false;
    }
    beside.close();
    if (std::rename(QFile::encodeName(beside.fileName()).constData(), name.constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    beside.setAutoRemove(false);
    return true;
}

}  // namespace

quint32 densityCode(int dpi)
{
    return (quint32(dpi) << 16) | quint32(pixelsFor(dpi));
}

int dotsPerMeter(int dpi)
{
    return int(std::lround(dpi / 0.0254));
}

int eccLevelFor(int dataCodewords, int percent)
{
    int level = 0;
    while (level < 8 && (2 << level) * 100 < percent * dataCodewords) ++level;
    while (level >= 0 && dataCodewords + (2 << level) > kMaxCodewords) --level;
    return level;
}

QImage toMonoBlackWhite(const QImage& img)
{
    const QList<QRgb> blackWhite = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    if (img.format() == QImage::Format_Mono && img.colorCount() == 2) {
        const QList<QRgb> table = img.colorTable();
        if (qGray(table[0]) < 128 && qGray(table[1]) >= 128) {
            QImage m = img;
            m.setColorTable(blackWhite);
            return m;
        }
        if (qGray(table[0]) >= 128 && qGray(table[1]) < 128) {
            QImage m = img.copy();
            m.invertPixels();
            m.setColorTable(blackWhite);
            return m;
        }
    }
    const QImage gray = img.convertToFormat(QImage::Format_Grayscale8);
    QImage mono(gray.size(), QImage::Format_Mono);
    mono.setColorTable(blackWhite);
    mono.fill(1);
    const int width = gray.width();
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* in = gray.constScanLine(y);
        uchar* out = mono.scanLine(y);
        for (int x = 0; x < width; ++x)
            if (in[x] < 128) out[x >> 3] &= uchar(~(0x80 >> (x & 7)));
    }
    mono.setDotsPerMeterX(img.dotsPerMeterX());
    mono.setDotsPerMeterY(img.dotsPerMeterY());
    return mono;
}

bool ZintPdf417Encoder::setDefaults()
{
    binary_ = false;
    percent_ = 10;
    rowHeight_ = 3;
    return true;
}

bool ZintPdf417Encoder::setEccPercent(int percent)
{
    if (percent < 0 || percent > 100) return false;
    percent_ = percent;
    return true;
}

bool ZintPdf417Encoder::setModuleAspect(int rowHeight)
{
    if (rowHeight < 1 || rowHeight > 50) return false;
    rowHeight_ = rowHeight;
    return true;
}

bool ZintPdf417Encoder::setOutputDensity(quint32 code)
{
    const int dpi = int(code >> 16);
    const int px = int(code & 0xFFFF);
    if (dpi <= 0 || px <= 0 || px != pixelsFor(dpi)) return false;
    dpi_ = dpi;
    pixels_ = px;
    return true;
}

int ZintPdf417Encoder::encode(int length)
{
    image_ = QImage();
    error_.clear();
    if (length < 0 || length > data_.size()) length = int(data_.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.constData());

    auto run = [&](Symbol& sym, int level) {
        sym.s->symbology = BARCODE_PDF417;
        sym.s->option_1 = level;
        sym.s->option_2 = kColumns;
        sym.s->input_mode = DATA_MODE | HEIGHTPERROW_MODE;
        sym.s->height = float(rowHeight_);
        sym.s->scale = 0.5f;  // one pixel per module; widened below
        sym.s->show_hrt = 0;
        sym.s->output_options = BARCODE_QUIET_ZONES;
        return ZBarcode_Encode_and_Buffer(sym.s, bytes, length, 0);
    };

    // A first pass at level 0 (2 correction codewords) measures the data codewords, padding of
    // less than one row included.
    int level = 0;
    if (percent_ > 0) {
        Symbol probe;
        const int rc = run(probe, 0);
        if (rc >= ZINT_ERROR) {
            error_ = QString::fromLatin1(probe.s->errtxt);
            return rc;
        }
        const int cols = (probe.s->width - 69) / 17;
        level = eccLevelFor(probe.s->rows * cols - 2, percent_);
        if (level < 0) {
            error_ = QStringLiteral("Error: el texto excede la capacidad del símbolo");
            return ZINT_ERROR_TOO_LONG;
        }
    }
    Symbol sym;
    const int rc = run(sym, level);
    if (rc >= ZINT_ERROR) {
        error_ = QString::fromLatin1(sym.s->errtxt);
        return rc;
    }
    level_ = level;
    rows_ = sym.s->rows;
    columns_ = (sym.s->width - 69) / 17;

    // zint's bitmap has one pixel per module; each becomes a square of pixels_ at the density.
    const int w = sym.s->bitmap_width, h = sym.s->bitmap_height;
    QImage img(w * pixels_, h * pixels_, QImage::Format_Mono);
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    img.fill(1);
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = sym.s->bitmap + size_t(y) * w * 3;
        uchar* out = img.scanLine(y * pixels_);
        for (int x = 0; x < w; ++x) {
            if (in[x * 3] >= 128) continue;  // white
            for (int k = 0; k < pixels_; ++k) {
                const int bx = x * pixels_ + k;
                out[bx >> 3] &= uchar(~(0x80 >> (bx & 7)));
            }
        }
        for (int k = 1; k < pixels_; ++k) std::memcpy(img.scanLine(y * pixels_ + k), out, size_t(img.bytesPerLine()));
    }
    img.setDotsPerMeterX(dotsPerMeter(dpi_));
    img.setDotsPerMeterY(dotsPerMeter(dpi_));
    image_ = img;
    return 1;
}

int ZintPdf417Encoder::makeImage()
{
    if (image_.isNull()) return ZINT_ERROR_ENCODING_PROBLEM;
    // The bitmap made in memory, then written with one call.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, "bmp");
    if (!w.write(image_)) {
        error_ = w.errorString();
        return ZINT_ERROR_FILE_WRITE;
    }
    if (!writeImageFile(path_, bmp, error_)) return ZINT_ERROR_FILE_WRITE;
    return 0;
}

void setEncoderFactory(std::unique_ptr<Pdf417Encoder> (*factory)())
{
    g_factory = factory;
}

std::unique_ptr<Pdf417Encoder> makeEncoder()
{
    if (g_factory) return g_factory();
    return std::make_unique<ZintPdf417Encoder>();
}

}  // namespace barcode
