#pragma once
// The boxes the editor and the payments import show alike: a period without activities, and the
// failures of reading the activities and of staging and saving a closed declaration. Each ends the
// busy state first.

namespace monthly {

// A beep and "Para el Período de la Declaración que desea ingresar no se encuentran actividades
// iniciadas".
void Sin_Actividades();
// "Error. Error al cargar actividades !", then the database error box.
void Error_Actividades();
// "Error. No se pudo guardar el reporte !", then the database error box.
void Error_Reporte();
// A beep, "Error. Error al guardar datos", then the database error box.
void Error_Info();
// A beep and "No se encontro el domicilio del contribuyente".
void Sin_Domicilio();

}  // namespace monthly
