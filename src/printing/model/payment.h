#pragma once
// The bank payment code of the monthly advances: 39 digits with a check digit, printed as an
// interleaved 2 of 5 bar code from the characters of the bar-code font (one character per pair
// of digits, between the start "!" and the stop '"').

#include <QString>

// The check digit of a text of digits: weights 1, 3, 9, 7 repeating from the left, remainder of
// 11; remainders 0 and 1 give "1" and "0", the others 11 - r. A non-digit counts as 0.
QString Calcular_Digito(const QString& digitos);
// The font characters of a text of digits (an odd text gets a "0" appended).
QString Codificar_I2de5(const QString& digitos);
// The report-formula expression of those characters: the stop character, a double quote, cannot
// stand inside the formula's double-quoted text, so it is added as '"'.
QString Armar_Formula(const QString& digitos);
// The digits that font characters stand for (start and stop left out); "" when a character is
// not one of the font's.
QString Decodificar_I2de5(const QString& caracteres);
