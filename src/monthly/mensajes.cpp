#include "monthly/mensajes.h"

#include "core/busy.h"
#include "core/session.h"
#include "platform/ui/Dialogs.h"

#include <QString>

namespace monthly {

void Sin_Actividades()
{
    ui::beep();
    Quitar_Espera();
    ui::msgBox(QStringLiteral("Para el Período de la Declaración que desea ingresar no se encuentran actividades iniciadas"),
               ui::Buttons::Ok, ui::Icon::Information);
}

void Error_Actividades()
{
    Quitar_Espera();
    ui::msgBox(QStringLiteral("Error. Error al cargar actividades !"), ui::Buttons::Ok, ui::Icon::Critical);
    Mostrar_Error();
}

void Error_Reporte()
{
    Quitar_Espera();
    ui::msgBox(QStringLiteral("Error. No se pudo guardar el reporte !"), ui::Buttons::Ok, ui::Icon::Critical);
    Mostrar_Error();
}

void Error_Info()
{
    ui::beep();
    ui::msgBox(QStringLiteral("Error. Error al guardar datos"), ui::Buttons::Ok, ui::Icon::Critical);
    Quitar_Espera();
    Mostrar_Error();
}

void Sin_Domicilio()
{
    ui::beep();
    ui::msgBox(QStringLiteral("No se encontro el domicilio del contribuyente"), ui::Buttons::Ok, ui::Icon::Critical);
    Quitar_Espera();
}

}  // namespace monthly
