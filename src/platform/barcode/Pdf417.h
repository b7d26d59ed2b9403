#pragma once
// The PDF417 encoder: the calls the image step makes, in its order, and the real encoder over
// zint. The image is a 1-bit BMP whose module is 1/100 inch at every density (1, 3 or 6 pixels at
// 100, 300 or 600 dots per inch), rows 6 modules high, with the density in its pixels-per-metre.
//
// Success values follow the calls they stand for: the setters return true; encode() returns 1
// and makeImage() 0 on success, any other value being the failure code.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace barcode {

// The density code of the output call: the dots per inch in the high 16 bits, the pixels per
// module (1, 3 or 6) in the low ones. 300 gives 0x012C0003.
quint32 densityCode(int dpi);
// Pixels per metre of a density, rounded: 300 gives 11811.
int dotsPerMeter(int dpi);

class Pdf417Encoder {
public:
    virtual ~Pdf417Encoder() = default;
    virtual bool disableMacro() = 0;             // no macro PDF417
    virtual bool setBinaryMode(bool on) = 0;     // false: the encoder chooses the compaction
    virtual bool setDefaults() = 0;
    virtual bool setEccPercent(int percent) = 0; // error correction as a share of the data
    virtual bool setModuleAspect(int rowHeight) = 0;  // row height in modules
    virtual void setInput(const QByteArray& data) = 0;
    virtual void setOutputFile(const QString& path) = 0;
    virtual bool setOutputDensity(quint32 code) = 0;  // densityCode(); false for an unknown code
    virtual int encode(int length) = 0;               // 1 on success
    virtual int makeImage() = 0;                      // 0 on success; writes the output file
    // The image the last successful makeImage() wrote, when the encoder keeps it (null when it
    // does not): the report draws it without reading the file back.
    virtual QImage madeImage() const { return QImage(); }
};

// The real encoder. Its columns are fixed (kColumns) so that the largest record, 1132
// characters, fits the box the templates reserve; the error-correction level is the smallest
// whose 2^(level+1) codewords reach the percentage of the data codewords, within the symbol's
// limit of 928 codewords.
class ZintPdf417Encoder : public Pdf417Encoder {
public:
    static constexpr int kColumns = 16;

    bool disableMacro() override { return true; }
    bool setBinaryMode(bool on) override { binary_ = on; return true; }
    bool setDefaults() override;
    bool setEccPercent(int percent) override;
    bool setModuleAspect(int rowHeight) override;
    void setInput(const QByteArray& data) override { data_ = data; }
    void setOutputFile(const QString& path) override { path_ = path; }
    bool setOutputDensity(quint32 code) override;
    int encode(int length) override;
    // Writes the BMP over the output file in place when it is a plain file this user may write;
    // otherwise (none yet, read-only, a link, a folder) into a new file beside it, renamed over it.
    int makeImage() override;
    QImage madeImage() const override { return image_; }

    // After encode(): the symbol drawn at the density (1-bit, colour table {black, white}).
    const QImage& image() const { return image_; }
    int level() const { return level_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    QString errorText() const { return error_; }

private:
    bool binary_ = false;
    int percent_ = 30;
    int rowHeight_ = 6;
    int dpi_ = 300;
    int pixels_ = 3;
    QByteArray data_;
    QString path_;
    QImage image_;
    int level_ = -1, rows_ = 0, columns_ = 0;
    QString error_;
};

// The encoder the image step uses. Tests install their own (nullptr gives back zint's).
void setEncoderFactory(std::unique_ptr<Pdf417Encoder> (*factory)());
std::unique_ptr<Pdf417Encoder> makeEncoder();

// The error-correction level for `dataCodewords` at `percent` %, capped so that data plus
// correction stay within 928 codewords (-1 when even level 0 does not fit).
int eccLevelFor(int dataCodewords, int percent);

// A 1-bit image whose colour table is exactly {black, white}: the form the PDF writer embeds as
// a lossless 1-bit image (any other form becomes a JPEG).
QImage toMonoBlackWhite(const QImage& img);

}  // namespace barcode
