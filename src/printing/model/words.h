#pragma once
// Amounts in words for the bank copy of the monthly advances: "1.234,56" becomes
// " mil Doscientos Treinta y Cuatro con Cincuenta y Seis .", cut into two printed lines.
// The runs of two or three blanks in the words are part of the printed text and are kept.

#include <QString>

#include <array>

// The two lines of the last amount cut by Partir_Monto (elements 0 and 1).
extern std::array<QString, 2> VarLineasMonto;

// The amount text (display form "1.234,56") in words, ending in "."; "" when its value is 0.
QString Convertir_ALetras(const QString& monto);
// The words of one group of three digits with its scale word (potencia 0 units, 1 thousands,
// 2 millions, 3 thousands of millions, 4 millions of millions) and a trailing blank.
QString Convertir_Grupo(const QString& grupo, int potencia);
QString Nombrar_Centena(const QString& digito);
QString Nombrar_Decena(const QString& digito);
QString Nombrar_Unidad(const QString& valor);
// Cuts the words at the last blank within the first 75 characters into VarLineasMonto and
// returns the two lines.
std::array<QString, 2> Partir_Monto(const QString& texto);
