#pragma once
// The program's clock: the current date and time as every routine reads it. Tests set a fixed one.

#include <QDateTime>

#include <functional>

QDateTime Ahora();
// Replaces the clock; an empty function gives back the real one.
void Fijar_Reloj(std::function<QDateTime()> reloj);
