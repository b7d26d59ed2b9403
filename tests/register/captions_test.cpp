// The captions and tool tips of the register window, as the window shows them after loading.

#include "register/frmPadron_fixture.h"

#include "support/captions.h"

namespace padrontest {
namespace {

using testsupport::Caption;
using testsupport::tabPage;

// Adds nothing to frmPadronTest; the one test reads the window as abrir() leaves it.
class CaptionsTest : public frmPadronTest {};

TEST_F(CaptionsTest, TheRegisterWindow)
{
    DialogScript s;
    Padron& f = abrir();
    // Each entry gives a name for the report, the widget, the expected caption and, when present,
    // the tool tip. A nullptr caption means only the tool tip is compared. Names with "(n)" are
    // members of a control array, and the tab captions are read through tabPage. Leading spaces
    // and "&", which marks the keyboard mnemonic in Qt, are part of the expected text.
    testsupport::expectCaptions(f.w, {
        {"frmPadron", f.w, " Inscripción y Comunicación de Novedades"},
        {"lblMotivo", f.lblMotivo, "Motivo de la Solicitud"},
        {"lblCuit", f.lblCuit, " (1)  Nº de CUIT"},
        {"mskCuit", f.mskCuit, nullptr, "##-########-#"},
        {"lblCont", f.lblCont, "Contribuyentes Existentes"},
        {"cmbContribuyentes", f.cmbContribuyentes, nullptr, "Seleccionar Contribuyente"},
        {"SSTab1(0)", tabPage(f.SSTab1, 0), "Contribuyentes"},
        {"SSTab1(1)", tabPage(f.SSTab1, 1), "Actividades"},
        {"SSTab1(2)", tabPage(f.SSTab1, 2), "Jurisdicciones"},
        {"fraInsc", f.fraInsc, "(2) Nº  Inscripción"},
        {"mskNumInsc", f.mskNumInsc, nullptr, "###-######-#"},
        {"fraRubro3", f.fraRubro3, "(3)  Apellido y Nombres o Razón Social"},
        {"fraRubro4", f.fraRubro4, "(4)  Domicilio Fiscal en la Jurisdicción Sede - el de la Administración Principal -"},
        {"fraRubro5", f.fraRubro5, "(5)  Domicilio Principal de Actividades"},
        {"lblCCalle(0)", f.lblCCalle[0], "Calle"},
        {"lblCCallenum(0)", f.lblCCallenum[0], "Nº"},
        {"lblCPiso(0)", f.lblCPiso[0], "Piso"},
        {"lblCOficina(0)", f.lblCOficina[0], "Of./Dpto."},
        {"lblCTel(0)", f.lblCTel[0], "Teléfono"},
        {"lblCCdp(0)", f.lblCCdp[0], "Cód. Postal"},
        {"lblCLocalidad(0)", f.lblCLocalidad[0], "Localidad"},
        {"lblCProv(0)", f.lblCProv[0], "Prov.  o  C.F."},
        {"lblCCalle(1)", f.lblCCalle[1], "Calle"},
        {"lblCCallenum(1)", f.lblCCallenum[1], "Nº"},
        {"lblCPiso(1)", f.lblCPiso[1], "Piso"},
        {"lblCOficina(1)", f.lblCOficina[1], "Of./Dpto."},
        {"lblCTel(1)", f.lblCTel[1], "Teléfono"},
        {"lblCCdp(1)", f.lblCCdp[1], "Cód. Postal"},
        {"lblCLocalidad(1)", f.lblCLocalidad[1], "Localidad"},
        {"lblCProv(1)", f.lblCProv[1], "Prov.  o  C.F."},
        {"cmdCRep", f.cmdCRep, "&Representantes/Responsables"},
        {"Label17", f.Label17, "Número de Inscripción en I.G.J."},
        {"Label18", f.Label18, "Fecha de Inscripción en  I.G.J."},
        {"Label19", f.Label19, "Duración en Años"},
        {"Label20", f.Label20, "Fecha Cierre de Ejercicio"},
        {"fraNuevaCuit", f.fraNuevaCuit, "Nuevo Nº de CUIT"},
        {"fraRubro7", f.fraRubro7, "(7)  Actividades Desarrolladas"},
        {"lblAGranD", f.lblAGranD, "Tabulación"},
        {"cmbATabulacion", f.cmbATabulacion, nullptr, "Seleccione una Tabulación"},
        {"cmdBuscar", f.cmdBuscar, "&Buscar", "Búsqueda por descripción o código de actividad (CUAVZ)"},
        {"lblAGrupo", f.lblAGrupo, "Grupo"},
        {"cmbAGrupo", f.cmbAGrupo, nullptr, "Seleccione un Grupo"},
        {"lblAActividad", f.lblAActividad, "Actividades"},
        {"cmbAACtividad", f.cmbAACtividad, nullptr, "Seleccione la Actividad"},
        {"lblComerc", f.lblComerc, "Tratamiento Fiscal"},
        {"cmbComerc", f.cmbComerc, nullptr, "Seleccione el Tratamiento Fiscal"},
        {"lblATObs", f.lblATObs, "Observación"},
        {"Label56", f.Label56, "Régimen del CM"},
        {"cmbARegimen", f.cmbARegimen, nullptr, "Seleccione un Artículo del Régimen"},
        {"lblAFecha", f.lblAFecha, "Fecha de Alta"},
        {"mskAFecBaja", f.mskAFecBaja, nullptr, "dd/mm/aaaa"},
        {"cmdAAgregar", f.cmdAAgregar, nullptr, "Agrega una Actividad"},
        {"cmdAQuitar", f.cmdAQuitar, nullptr, "Quita una Actividad"},
        {"Label23", f.Label23, "Principal   ->"},
        {"Label53", f.Label53, "Secundarias"},
        {"grdRubro7", f.grdRubro7, nullptr, "Seleccione una Actividad"},
        {"cmdASubir", f.cmdASubir, nullptr, "Subir Actividad "},
        {"cmdABajar", f.cmdABajar, nullptr, "Bajar Actividad"},
        {"Label22", f.Label22, "Ingrese la cadena a buscar ->"},
        {"txtBuscar", f.txtBuscar, nullptr, "Texto a buscar"},
        {"cmdIniBuscar", f.cmdIniBuscar, "&Iniciar Búsqueda"},
        {"cmdVolver", f.cmdVolver, "&Volver", "Para seleccionar por agrupación"},
        {"cmbBuscar", f.cmbBuscar, nullptr, "Actividades encontradas"},
        {"chkTrans", f.chkTrans, " &Transferencia"},
        {"lblJFecha", f.lblJFecha, "Fecha de Inicio"},
        {"Label21", f.Label21, "Opciones de Cese"},
        {"fraJLocal", f.fraJLocal, "(8.1) Contribuyente Local"},
        {"Label24", f.Label24, "Jurisdicción"},
        {"cmbJJur", f.cmbJJur, nullptr, "Seleccione la Jurisdicción Local"},
        {"Label27", f.Label27, "N° de Inscripción I.B."},
        {"mskJIngBrutos", f.mskJIngBrutos, nullptr, "Ingrese el Nº Inscripción Local"},
        {"Label28", f.Label28, "Fecha de Inicio Local"},
        {"mskJFecLocal", f.mskJFecLocal, nullptr, "dd/mm/aaaa"},
        {"cmdAnexo", f.cmdAnexo, "    A&nexo"},
        {"chkVeska", f.chkVeska, "Contribuyente controlado por el  &VESKA"},
        {"cmdAgregar", f.cmdAgregar, "     &Guardar", "Valida y Guarda los datos"},
        {"cmdCancelar", f.cmdCancelar, "    &Cancelar"},
        {"cmdCerrar", f.cmdCerrar, "C&errar"},
    });
    // The header button as the window is created, before the motive handling sets its mode.
    frmPadron nueva;
    // A second, fresh frmPadron is made next to the one from abrir(). Its button text therefore
    // shows the state at creation, which nothing done to the fixture's window has touched.
    EXPECT_EQ(Padron(nueva).cmdEditar->text(), "    E&ditar");
}

}  // namespace
}  // namespace padrontest
