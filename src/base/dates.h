#pragma once
// Month names and the conversions between the program's date texts and dates:
// "dd/mm/yyyy" (as shown), "ddmmyyyy" (a date box's raw text), "mm/yyyy" and "mmyyyy" (periods).
// Digit fields are read with the leading-number reading, so blanks read as 0.

#include <QDate>
#include <QDateTime>
#include <QString>

// "Enero" .. "Diciembre" for 1 to 12; "" for any other number.
QString Nombre_Mes(int mes);

// "dd/mm/yyyy" of a date; "" for a null or invalid one (a stored Null date shows blank).
QString Texto_Fecha(const QDate& fecha);
// "dd/mm/yyyy hh:mm:ss" (24-hour clock) of a moment, as a staged form's date; "" for an invalid one.
QString Texto_FechaHora(const QDateTime& momento);

// The date of a "ddmmyyyy" text. Does not validate: a month or day out of range rolls into the
// neighbouring months and years (month 13 is January of the next year, day 0 the last day of the
// month before). A year below 100 is completed as 2000-2029 for 0-29 and 1930-1999 for 30-99.
QDate Fecha_DeDigitos(const QString& texto);

// The date of a "dd/mm/yyyy" text (characters 1-2, 4-5 and 7-10), as Fecha_DeDigitos.
QDate Fecha_DeTexto(const QString& texto);

// "mm/yyyy" gives "mmyyyy" and "dd/mm/yyyy" gives "ddmmyyyy" (by the trimmed length, 7 or 10;
// characters are taken from the untrimmed text); any other length gives "".
QString Quitar_Barras(const QString& texto);

// Day, month and year of a "dd/mm/yyyy" text (characters 1-2, 4-5, 7-10), each read as a number.
void Separar_Fecha(const QString& texto, int& dia, int& mes, int& anio);
