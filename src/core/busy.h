#pragma once
// The busy state: the hourglass and "Por favor Espere ..." in the first panel of the status bar.

void Mostrar_Espera();
void Quitar_Espera();
