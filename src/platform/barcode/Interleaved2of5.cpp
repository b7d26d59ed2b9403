/*
 * Draws a text of digits as interleaved 2 of 5 bars through zint, and turns barcode-font text back
 * into digits. interleaved2of5 checks the digits, has zint draw an RGB bitmap and turns that into
 * a 1-bit image; digitsFromFontText maps each font character to a two-digit pair.
 */
#include "platform/barcode/Interleaved2of5.h"

#include "platform/barcode/Pdf417.h"

#include <zint.h>

namespace barcode {

QImage interleaved2of5(const QString& digits, int height)
{
    if (digits.isEmpty() || digits.size() % 2 != 0) return {};
    // isDigit also accepts digits of other scripts; the > '9' test keeps only ASCII 0-9.
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9') return {};
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_C25INTER;
    s->height = float(height);
    s->scale = 0.5f;  // one pixel per narrow module
    s->show_hrt = 0;
    const QByteArray data = digits.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(data.constData()),
                                              int(data.size()), 0);
    QImage out;
    if (rc < ZINT_ERROR)
        out = toMonoBlackWhite(QImage(s->bitmap, s->bitmap_width, s->bitmap_height, s->bitmap_width * 3,
                                      QImage::Format_RGB888));
    ZBarcode_Delete(s);
    return out;
}

QString digitsFromFontText(const QString& fontText)
{
    static const char16_t high[] = {u'Ä', u'Å', u'Ç', u'É', u'Ñ', u'Ö', u'Ü', u'á'};
    QString t = fontText;
    if (t.startsWith(u'!')) t.remove(0, 1);
    if (t.endsWith(u'"')) t.chop(1);
    QString out;
    for (QChar c : t) {
        int pair = -1;
        // '#' (35) gives "00", '~' (126) gives "91", and 'Ä' gives "92".
        if (c.unicode() >= 35 && c.unicode() <= 126) pair = c.unicode() - 35;
        for (int i = 0; i < 8 && pair < 0; ++i)
            if (c.unicode() == high[i]) pair = 92 + i;
        if (pair < 0) return {};
        out += QString::number(pair).rightJustified(2, u'0');
    }
    return out;
}

}  // namespace barcode
