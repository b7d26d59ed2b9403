#pragma once
// The program's clock: the current date and time as every routine reads it. Tests set a fixed one.

#include <QDateTime>

#include <functional>

QDateTime Ahora();
// The clock to the second, for what keeps no finer time (a form's date and time, a day's
// checks): the system's time zone is asked once a second, so a run that stamps each of many
// records does not ask it for each. A fixed clock is given as it is.
QDateTime Ahora_AlSegundo();
// Replaces the clock; an empty function gives back the real one.
void Fijar_Reloj(std::function<QDateTime()> reloj);
