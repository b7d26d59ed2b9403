// The captions, tool tips and pictures of the annual editor and its observation dialog, as each
// window is built.

#include "annual/frmDJAnu.h"
#include "annual/frmObs.h"
#include "platform/ui/TabStrip.h"
#include "support/captions.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using testsupport::tabPage;

// Adds nothing to ProgramFolderTest, so each test here builds its window under that fixture's
// setup and teardown.
class CaptionsTest : public testsupport::ProgramFolderTest {};

// Each entry holds a control name, an optional widget, an expected caption, an optional second
// text and an optional flag. The second text is a hint such as "Seleccione un Contribuyente" or an
// input pattern such as "dd/mm/aaaa".
TEST_F(CaptionsTest, TheAnnualEditor)
{
    // The window is only constructed. It is never shown or loaded, so the expectations describe
    // the state the constructor leaves behind.
    frmDJAnu f;
    // Captions are compared exactly as written, with their '&' mnemonics and padding spaces ("
    // &Ingresar", a trailing space after "Especiales"). Trimming or reflowing a caption in the
    // window fails here. The two SSTab1 pages are passed as widgets found through tabPage on the
    // control named SSTab1, because a page's caption lives on its tab. The trailing true appears
    // only on cmdObs, cmdAgregar and cmdCancelar.
    testsupport::expectCaptions(&f, {
        {"frmDJAnu", &f, "CM05 - Declaración Jurada Anual -"},
        {"Label5", nullptr, "(1)"},
        {"lblRazon", nullptr, "Apellidos y Nombres o Razón Social"},
        {"cmbCont", nullptr, nullptr, "Seleccione un Contribuyente"},
        {"lblCuit", nullptr, "Nº de CUIT"},
        {"mskCuit", nullptr, nullptr, "##-########-#"},
        {"Label6", nullptr, "(2)"},
        {"lblAno", nullptr, "Año-Orig/Rect"},
        {"txtAno", nullptr, nullptr, "aaaa"},
        {"txtRectificativa", nullptr, nullptr, "Ingrese el Nº de Rectificativa"},
        {"lblComprobante", nullptr, "Nº Inscripción"},
        {"cmdCargar", nullptr, "   &Ingresar"},
        {"SSTab1(0)", tabPage(testsupport::control<QTabWidget>(f, "SSTab1"), 0), "&Totales/Exenciones"},
        {"SSTab1(1)", tabPage(testsupport::control<QTabWidget>(f, "SSTab1"), 1), "&Jurisdicciones"},
        {"fraRubro3", nullptr, "(3) Actividades Desarrolladas"},
        {"grdActividad", nullptr, nullptr, "Actividades que se declaran"},
        {"Label1", nullptr, "Ingresos Brutos Devengados (I)"},
        {"Label2", nullptr, "Ingresos No Gravados, Desgravados y Exentos (II)"},
        {"Label3", nullptr, "Base Imponible Neta Gravada (III)"},
        {"lblAct", nullptr, "Otras Actividades declaradas"},
        {"cmbActividades", nullptr, nullptr, "Seleccione una Actividad"},
        {"cmdAAgregar", nullptr, nullptr, "Agrega una Actividad a la grilla"},
        {"cmdAQuitar", nullptr, nullptr, "Quita una Actividad de la grilla"},
        {"fraRubro31", nullptr, "(3.1) Discriminación Ingresos No Gravados, Desgravados y Exentos"},
        {"lblNAI", nullptr, "No Gravados por el Impuesto"},
        {"lblMontoDesgrab", nullptr, "Desgravaciones, Exenciones y/u Otros"},
        {"lblAlicuota", nullptr, "Alícuota Cero"},
        {"lblTotalR3", nullptr, "TOTAL"},
        {"fraRubro4", nullptr, "(4) Totales del Período Fiscal de todo el País"},
        {"lblMontoIva", nullptr, "Monto de I.V.A. Débito Fiscal Devengado"},
        {"lblMontoDeduc", nullptr, "Monto Deduc. Leyes Impositivas - Excl. I.V.A."},
        {"fraRubro5", nullptr, "(5) Principales Exenciones y/o Desgravaciones Especiales "},
        {"lblLey", nullptr, "Ley / Decreto - Nº - Año"},
        {"lblJurisdiccion", nullptr, "Jurisdicción"},
        {"lblPorc", nullptr, "%"},
        {"lblFechaIni", nullptr, "Fecha Inicio"},
        {"lblFechaExp", nullptr, "Fecha Expiración"},
        {"cmbJurisdiccion0", nullptr, nullptr, "Seleccione una Jurisdicción"},
        {"cmbJurisdiccion1", nullptr, nullptr, "Seleccione una Jurisdicción"},
        {"cmbJurisdiccion2", nullptr, nullptr, "Seleccione una Jurisdicción"},
        {"mskFechaIni0", nullptr, nullptr, "dd/mm/aaaa"},
        {"mskFechaIni2", nullptr, nullptr, "dd/mm/aaaa"},
        {"mskFechaExp0", nullptr, nullptr, "dd/mm/aaaa"},
        {"mskFechaExp2", nullptr, nullptr, "dd/mm/aaaa"},
        {"fraRubro6", nullptr, "(6) Montos Acumulados del Período Fiscal que se Declara"},
        {"lblCoefUnic", nullptr, "Coef. Unico I"},
        {"lblBaseImpo", nullptr, "Base Imponible II"},
        {"lblDepositado", nullptr, "Impuesto Liquidado III"},
        {"lblRetenJ", nullptr, "Retenciones IV"},
        {"lblPercepcionesJ", nullptr, "Percepciones V"},
        {"lblSaldoFinal", nullptr, "Saldo Final a Favor del Contribuyente VI"},
        {"fraRubro8", nullptr, "(8) Discriminación de Gastos Computables e Ingresos"},
        {"lblGastos", nullptr, "Gastos  VII"},
        {"lblIngresos", nullptr, "Ingresos  VIII"},
        {"Label4", nullptr, "Exclusivo para actividades comprendidas en el Art. Nº 2 del C.M."},
        {"mskFecUltBalance", nullptr, nullptr, "dd/mm/aaaa"},
        {"cmdObs", nullptr, "&Anexo  ", nullptr, true},
        {"optCierre0", nullptr, "&Declaración Jurada en Proceso"},
        {"optCierre1", nullptr, "&Cierre Declaración Jurada"},
        {"cmdAgregar", nullptr, "      &Guardar  ", "Valida y Guarda los datos", true},
        {"cmdCancelar", nullptr, "    &Cancelar", "Cancela las modificaciones actuales", true},
        {"cmdCerrar", nullptr, "C&errar", "Cierra y no Guarda las Modificaciones"},
    });
}

// Checks the observation dialog, built the same way with no show or load step.
TEST_F(CaptionsTest, TheObservationDialog)
{
    frmObs f;
    // Image1 gives no caption or second text, only the trailing true. Its check therefore rests
    // entirely on what expectCaptions does with that flag.
    testsupport::expectCaptions(&f, {
        {"frmObs", &f, "Observaciones"},
        {"Image1", nullptr, nullptr, nullptr, true},
        {"lblTitulo", nullptr, "Ingrese una Observación."},
        {"cmdAceptar", nullptr, "&Aceptar"},
    });
}

}  // namespace
