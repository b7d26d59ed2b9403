#pragma once
// The bank payment barcode: interleaved 2 of 5 bars of a text of digits, and the characters of
// the barcode font the templates receive it in ("!" start, one character per pair of digits,
// '"' stop).

#include <QImage>
#include <QString>

namespace barcode {

// The bars of `digits` (an even count), one pixel per narrow module, `height` pixels high, no
// text and no quiet zone; 1-bit with colour table {black, white}. A null image when the digits
// cannot be drawn.
QImage interleaved2of5(const QString& digits, int height = 40);

// The digits that font characters stand for: pairs 00-91 are the codes 35-126, pairs 92-99 the
// letters Ä Å Ç É Ñ Ö Ü á; start and stop are left out. "" when a character is not the font's.
QString digitsFromFontText(const QString& fontText);

}  // namespace barcode
