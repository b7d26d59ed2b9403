#pragma once
// The failure boxes of staging and saving a closed declaration, shown alike by the editor and
// the payments import. Each ends the busy state first.

namespace monthly {

// "Error. No se pudo guardar el reporte !", then the database error box.
void Error_Reporte();
// A beep, "Error. Error al guardar datos", then the database error box.
void Error_Info();
// A beep and "No se encontro el domicilio del contribuyente".
void Sin_Domicilio();

}  // namespace monthly
