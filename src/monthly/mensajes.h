#pragma once
// The boxes the editor and the payments import show alike: a period without activities, and the
// failures of reading the activities and of staging and saving a closed declaration. Each ends the
// busy state first. The import's notices are shown here too.

#include "monthly/model/importacion.h"

#include <QList>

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

// The payments import's notices, in order, each as its box (importacion.h, Aviso): a database
// error box shows the error as it was when the import met it.
void Mostrar_Avisos(const QList<Aviso>& avisos);
// The notices the run's steps left (run.avisos), taken from the run.
void Mostrar_Avisos(Importacion& run);

}  // namespace monthly
