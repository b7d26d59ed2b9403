// The Rubro 1 grid of the activities and the kind of declaration (CM03 or CM04) of the period.

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "core/session.h"
#include "monthly/registro.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedEdit.h"

namespace {

// The grid's width in the window and each column's share of it.
constexpr int kAnchoGrilla = 11385;
constexpr double kFracciones[6] = {0.05, 0.07, 0.4, 0.217, 0.07, 0.185};

}  // namespace

void frmDeclaraciones::Ini_Grillas()
{
    grdRubro1->setCols(6);
    grdRubro1->setRows(2);
    grdRubro1->setRow(1);
    grdRubro1->setFormatString(QStringLiteral(
        "^Art.|^CUAVZ|<Descripción de Actividades|>Base Imponible|>Alícuota|>Impuesto"));
    for (int c = 2; c < 6; ++c) grdRubro1->setFixedAlignment(c, Qt::AlignCenter);
    for (int c = 0; c < 6; ++c) grdRubro1->setTextMatrix(1, c, QString());
    grdRubro1->setToolTip(QStringLiteral("Seleccione una Actividad"));
    for (int c = 0; c < 6; ++c) grdRubro1->setColWidth(c, qRound(kAnchoGrilla * kFracciones[c]));
}

void frmDeclaraciones::Determinar_Tipo()
{
    const auto periodo = monthly::Leer_Periodo(mskAAnio->rawText());
    if (!periodo) return;
    Mostrar_Espera();
    int tipo = 0;
    try {
        tipo = monthly::Tipo_DelPeriodo(Base(), mskCuit->rawText().toLongLong(), *periodo);
    } catch (const db::Exception&) {
        Quitar_Espera();
        Mostrar_Error();
        return;
    }
    if (tipo == 0) {
        ui::beep();
        Quitar_Espera();
        ui::msgBox(QStringLiteral("Para el Período de la Declaración que desea ingresar no se encuentran actividades iniciadas"),
                   ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    VarTipoDeclaracion = qint16(tipo);
    Quitar_Espera();
}

bool frmDeclaraciones::Cargar_Actividades()
{
    // Filled with the period's activities by the Rubro 1 loading; until then the grid stays as
    // Ini_Grillas left it.
    return true;
}
