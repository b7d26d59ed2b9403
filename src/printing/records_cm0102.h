#pragma once
// The barcode record of the register forms CM01/CM02 (975 characters), built by
// Armar_ManchaCM0102 (declared with the print road, mancha.h) from the staged rows of
// CNV_PadronRpt and CNV_PadronRpt2.

#include <QDateTime>
#include <QString>

#include <functional>

// The digit of a motive letter: the position of the trimmed text in "ABCDEFGHI" ("1" for "A"),
// "0" when it is not there; an empty text gives "1".
QString Letra_ADigito(const QString& letra);

// The record's time code: the moment as a day number counted from 30/12/1899, rounded to the
// nearest day with exact halves to the even day (so from noon on it is the next day's number),
// plus the seconds of the minute.
qint64 Codigo_Tiempo(const QDateTime& momento);

// The clock the time code reads. Tests set a fixed one; an empty function gives back the
// program's clock (Ahora).
void Fijar_RelojMancha(std::function<QDateTime()> reloj);
