/*
 * Shows the monthly declaration's message boxes: the fixed notices and, for the payments import,
 * the list of notices it leaves behind. The error boxes share one pattern: their own box, then the
 * database error box. That box shows a notice's saved error when a notice is given and the
 * engine's current error otherwise. The public Error_ functions pass no notice.
 */
#include "monthly/mensajes.h"

#include "core/busy.h"
#include "core/session.h"
#include "platform/ui/Dialogs.h"

#include <QString>

#include <utility>

namespace monthly {

namespace {

// The database error box: of the notice's error when there is one, else of the engine's.
void errorBase(const Aviso* a)
{
    if (a) Mostrar_Error(a->error, a->errores);
    else Mostrar_Error();
}

void errorActividades(const Aviso* a)
{
    Quitar_Espera();
    ui::msgBox(QStringLiteral("Error. Error al cargar actividades !"), ui::Buttons::Ok, ui::Icon::Critical);
    errorBase(a);
}

void errorReporte(const Aviso* a)
{
    Quitar_Espera();
    ui::msgBox(QStringLiteral("Error. No se pudo guardar el reporte !"), ui::Buttons::Ok, ui::Icon::Critical);
    errorBase(a);
}

// Unlike the other two error boxes, here the beep and the box come before the busy state ends.
void errorInfo(const Aviso* a)
{
    ui::beep();
    ui::msgBox(QStringLiteral("Error. Error al guardar datos"), ui::Buttons::Ok, ui::Icon::Critical);
    Quitar_Espera();
    errorBase(a);
}

}  // namespace

void Sin_Actividades()
{
    ui::beep();
    Quitar_Espera();
    ui::msgBox(QStringLiteral("Para el Período de la Declaración que desea ingresar no se encuentran actividades iniciadas"),
               ui::Buttons::Ok, ui::Icon::Information);
}

void Error_Actividades() { errorActividades(nullptr); }

void Error_Reporte() { errorReporte(nullptr); }

void Error_Info() { errorInfo(nullptr); }

void Sin_Domicilio()
{
    ui::beep();
    ui::msgBox(QStringLiteral("No se encontro el domicilio del contribuyente"), ui::Buttons::Ok, ui::Icon::Critical);
    Quitar_Espera();
}

void Mostrar_Avisos(const QList<Aviso>& avisos)
{
    // Notices are shown one box after another in list order. A Falla notice uses either no icon or
    // the information icon, and beeps only when marked to.
    for (const Aviso& a : avisos) {
        switch (a.tipo) {
        case Aviso::Tipo::Falla:
            Quitar_Espera();
            if (a.falla.beep) ui::beep();
            ui::msgBox(a.falla.mensaje, ui::Buttons::Ok, a.falla.sinIcono ? ui::Icon::None : ui::Icon::Information);
            break;
        case Aviso::Tipo::SinContribuyentes:
            Quitar_Espera();
            ui::beep();
            ui::msgBox(QStringLiteral("No se encontraron contribuyentes Activos"), ui::Buttons::Ok, ui::Icon::Information);
            break;
        case Aviso::Tipo::SinActividades: Sin_Actividades(); break;
        case Aviso::Tipo::ErrorBase:
            Quitar_Espera();
            errorBase(&a);
            break;
        case Aviso::Tipo::ErrorActividades: errorActividades(&a); break;
        case Aviso::Tipo::ErrorReporte: errorReporte(&a); break;
        case Aviso::Tipo::ErrorInfo: errorInfo(&a); break;
        case Aviso::Tipo::SinDomicilio: Sin_Domicilio(); break;
        // An unwritten log entry shows only the error box and leaves the busy state as it is.
        case Aviso::Tipo::LogNoEscrito: errorBase(&a); break;
        case Aviso::Tipo::Beep: ui::beep(); break;
        }
    }
}

void Mostrar_Avisos(Importacion& run)
{
    // std::exchange leaves run.avisos empty, so a second call does not show the same notices
    // again.
    Mostrar_Avisos(std::exchange(run.avisos, {}));
}

}  // namespace monthly
