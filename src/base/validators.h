#pragma once
// Checks of a CUIT, an inscription number and the date texts. Pure: they show no message.

#include <QString>

// Result codes of Valida_NroInscripcion.
enum NroInscripcion { InscOk = 0, InscNoNumerico = 1, InscLargo = 2, InscJurisdiccion = 3, InscDigito = 4 };

// True when the first eleven characters are digits whose weighted sum (5,4,3,2,7,6,5,4,3,2,1) is a
// multiple of 11; false when the trimmed text is shorter than eleven characters or a character
// among the first eleven is not a digit. Characters after the eleventh are ignored.
bool Valida_Cuit(const QString& cuit);

// 0 valid; 1 not numeric; 2 not ten characters long; 3 jurisdiction code (digits 1-3) outside
// 901..924; 4 wrong check digit.
int Valida_NroInscripcion(const QString& nro);

// A "ddmmyyyy" text (characters 1-2, 3-4, 5-8) / a "dd/mm/yyyy" text that is a valid date.
bool Valida_FechaDigitos(const QString& texto);
bool Valida_Fecha(const QString& texto);

// Year 1753..2200, month 1..12, day 1..Dias_Mes.
bool Valida_DiaMesAnio(int dia, int mes, int anio);

// Days of the month (February by the Gregorian rule); 0 for a month outside 1..12.
int Dias_Mes(int mes, int anio);
// 29 in a leap year, else 28.
int Dias_Febrero(int anio);
