// The captions, tool tips and pictures of the monthly editor and the query screen, as each window
// is built.

#include "monthly/frmConsulta34.h"
#include "monthly/frmDeclaraciones.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/captions.h"
#include "support/controls.h"
#include "support/monthly_internals.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

using testsupport::control;
using testsupport::internals;

using testsupport::tabPage;

// Tests that build the monthly editor and the query screen and check their shown texts against
// expected tables with testsupport::expectCaptions. The fixture adds nothing to ProgramFolderTest,
// so each test relies only on that base's setup. Each test checks the shared kComunes table first
// and then a table kept for that window. The editor test calls Ini_Grillas before any check, while
// the query screen is checked straight after it is constructed. The two windows use different
// spacing in many captions, so each table keeps its own window's strings and the shared table
// holds only texts that match in both.
class CaptionsTest : public testsupport::ProgramFolderTest {};

// What both windows show alike: the taxpayer header's list and CUIT, the Rubro 2 column, the detail
// frames, the CM03 and CM04 panels and the character of the presentation.
const std::initializer_list<testsupport::Caption> kComunes = {
    {nullptr, nullptr, "Total Rubro 1"},
    {nullptr, nullptr, "  Saldo a Favor"},
    {nullptr, nullptr, "  Retenciones"},
    {nullptr, nullptr, "  Percepciones"},
    {nullptr, nullptr, "  Pagos No Bancarios"},
    {nullptr, nullptr, "  Otros Créditos"},
    {nullptr, nullptr, "Sub-Total a Favor DGR"},
    {nullptr, nullptr, "Sub-Total a Favor Contribuyente"},
    {nullptr, nullptr, "  Otros Débitos"},
    {nullptr, nullptr, "  Intereses"},
    {nullptr, nullptr, "Total Rubro 2"},
    {nullptr, nullptr, "  Créditos de este Anticipo"},
    {nullptr, nullptr, "Monto a Pagar"},
    {nullptr, nullptr, "Total a Favor del Contribuyente"},
    {nullptr, nullptr, "Concepto"},
    {nullptr, nullptr, "Importe"},
    {nullptr, nullptr, "1"},
    {nullptr, nullptr, "2"},
    {nullptr, nullptr, "3"},
    {nullptr, nullptr, "Total"},
    {nullptr, nullptr, " Bonos / Certificados"},
    {nullptr, nullptr, " Compensaciones"},
    {nullptr, nullptr, " Otros"},
    {nullptr, nullptr, " Crédito por Adicional"},
    {nullptr, nullptr, " Anticipos Especiales"},
    {nullptr, nullptr, " Adicional"},
    {nullptr, nullptr, " Total de Ingresos de todo el País para el Mes"},
    {nullptr, nullptr, " Coeficiente Unificado de la Jurisdicción"},
    {nullptr, nullptr, "Jurisd."},
    {nullptr, nullptr, "Sumatoria"},
    {nullptr, nullptr, "Base Imponible"},
    {nullptr, nullptr, "Impuesto"},
    {nullptr, nullptr, " Todas"},
    {"fraCaracter", nullptr, "Caracter de la Presentación"},
    {"optCaracter0", nullptr, "&Anticipo Original"},
    {"optCaracter1", nullptr, "&Rectificativa"},
    {"optMotivo0", nullptr, "&Por Autodeterminación"},
    {"optMotivo1", nullptr, "Aj&uste Inspección"},
    {"cmbCont", nullptr, nullptr, "Seleccione un Contribuyente"},
    {"mskCuit", nullptr, nullptr, "##-########-#"},
    {"lblRazon", nullptr, "Apellido y Nombres o Razón Social"},
    {"grdRubro1", nullptr, nullptr, "Seleccione una Actividad"},
    {"lblComprobante", nullptr, "Nº Inscripción"},
};

// Checks the editor window, frmDeclaraciones, which is built on the stack and destroyed when the
// test ends.
TEST_F(CaptionsTest, TheMonthlyEditor)
{
    frmDeclaraciones f;
    // Ini_Grillas is reached through the internals accessor and runs before both checks. Any text
    // that call sets is therefore in place when kComunes and the editor's own table are compared.
    internals(f).Ini_Grillas();
    // Shared entries with a null name and a null widget give only an expected text and tie it to
    // no named control. Entries such as cmbCont or mskCuit name a control but pass a null widget
    // and a null caption, leaving only the fourth field to check.
    testsupport::expectCaptions(&f, kComunes);
    // Named entries look up their widget with control<T> using the type the control is expected to
    // have, such as QLabel, QPushButton, QCheckBox or QGroupBox. Tab captions come from tabPage
    // with an index, so SSTab1(1) is page 1 of SSTab1 and sstDetalles(2) is page 2 of sstDetalles.
    // Here the tab captions carry no padding, for example "Pagos No &Bancarios". An ampersand
    // stays in the string as written, since Qt reads it as the marker for the following letter's
    // shortcut. chkPaga is the only entry in this table that gives both a caption and a second
    // text. The trailing booleans appear only on some entries, and their meaning is left to
    // expectCaptions.
    testsupport::expectCaptions(
        &f, {
                {"frmDeclaraciones", &f, " Declaración Jurada Mensual"},
                {"lblCUIT", control<QLabel>(f, "lblCUIT"), "Nº de CUIT"},
                {"lblAnticipo", control<QLabel>(f, "lblAnticipo"), "Ant/Año-Orig/Rect"},
                {"mskAAnio", nullptr, nullptr, "mm/aaaa"},
                {"mskACod", nullptr, nullptr, "Ingrese el Nº de Rectificativa"},
                {"lblJur", control<QLabel>(f, "lblJur"), "Jurisdicción"},
                {"cmbJur", nullptr, nullptr, "Seleccione la Jurisdicción a declarar"},
                {"lblVencimiento", control<QLabel>(f, "lblVencimiento"), "Vencimiento"},
                {"mskFecVenc", nullptr, nullptr, "dd/mm/aaaa"},
                {"cmdCargar", control<QPushButton>(f, "cmdCargar"), "     &Ingresar"},
                {"SSTab1(0)", tabPage(control<ui::TabStrip>(f, "SSTab1"), 0),
                 "Rubro 1 - Base Imponible e Impuesto del Mes a &Liquidar", nullptr, false, true},
                {"SSTab1(1)", tabPage(control<ui::TabStrip>(f, "SSTab1"), 1), "&Rubro 2 - Liquidación Mensual - Final",
                 nullptr, false, true},
                {"Label9", control<QLabel>(f, "Label9"), "Base Imponible"},
                {"Label10", control<QLabel>(f, "Label10"), "Alícuota %"},
                {"chkExento", control<QCheckBox>(f, "chkExento"), "  &Exento"},
                {nullptr, nullptr, "TOTAL RUBRO 1"},
                {nullptr, nullptr, " Anticipos"},
                {nullptr, nullptr, " Retenciones y Percepciones"},
                {nullptr, nullptr, " Otros Pagos"},
                {nullptr, nullptr, " TOTAL RUBRO 1"},
                {"sstDetalles(0)", tabPage(control<ui::TabStrip>(f, "sstDetalles"), 0), "Pagos No &Bancarios", nullptr,
                 false, true},
                {"sstDetalles(1)", tabPage(control<ui::TabStrip>(f, "sstDetalles"), 1), "Otros C&réditos", nullptr,
                 false, true},
                {"sstDetalles(2)", tabPage(control<ui::TabStrip>(f, "sstDetalles"), 2), "Otros &Débitos", nullptr,
                 false, true},
                {"fraDetallePNB", control<QGroupBox>(f, "fraDetallePNB"), "Detalle"},
                {"fraDetalleOC", control<QGroupBox>(f, "fraDetalleOC"), "Detalle"},
                {"fraDetalleOD", control<QGroupBox>(f, "fraDetalleOD"), "Detalle"},
                {nullptr, nullptr, " Recargos / Multas"},
                {"chkPaga", control<QCheckBox>(f, "chkPaga"), "No &deposita Importe",
                 "Marcar en caso de NO DEPOSITAR IMPORTE en el Banco"},
                {"sstCM(0)", tabPage(control<ui::TabStrip>(f, "sstCM"), 0), "Total de I&ngresos  País", nullptr, false,
                 true},
                {"sstCM(1)", tabPage(control<ui::TabStrip>(f, "sstCM"), 1), "Discriminación de A&tribuciones", nullptr,
                 false, true},
                {"optCierre0", nullptr, "D&eclaración Jurada en Proceso"},
                {"optCierre1", nullptr, "C&ierre de Declaración Jurada"},
                {"cmdConsulta", control<QPushButton>(f, "cmdConsulta"), "      C&onsultas", nullptr, true},
                {"cmdGuardar", control<QPushButton>(f, "cmdGuardar"), "    &Guardar"},
                {"cmdCancelar", control<QPushButton>(f, "cmdCancelar"), "    &Cancelar"},
                {"cmdCerrar", control<QPushButton>(f, "cmdCerrar"), "C&errar"},
            });
}

// Checks the query screen, frmConsulta34, with the same shared table followed by that screen's own
// captions.
TEST_F(CaptionsTest, TheQueryScreen)
{
    // The window is held by a unique_ptr, so it lives on the heap and is freed when the test ends.
    // No initialisation call comes before the checks, unlike the editor test.
    auto f = std::make_unique<frmConsulta34>();
    // The same shared table is passed, so every text in kComunes must appear in this window
    // exactly as it does in the editor.
    testsupport::expectCaptions(f.get(), kComunes);
    // Several captions match the editor's apart from padding. For example, sstCM(0) is "
    // Total de I&ngresos  País               " here but "Total de I&ngresos  País" in the editor,
    // so these strings stay in the per-window tables. Label74 is named but given a null widget, so
    // only its text is checked. cmd2 and cmd pass a literal where other button entries pass
    // nullptr, and each gives a second text about moving to the previous or next declaration.
    // lblJurisdiccion is expected to show a single space, and lblRectificativa "00". chkPaga here
    // checks only its caption, without the second text the editor expects.
    testsupport::expectCaptions(
        f.get(),
        {
            {"frmConsulta34", f.get(), " Consultas de Declaraciones Juradas por Anticipo"},
            {"Label1", control<QLabel>(*f, "Label1"), "Año"},
            {"mskAnio", nullptr, nullptr, "aaaa"},
            {"cmd2", control<QPushButton>(*f, "cmd2"), "", "Ir a Declaración Jurada Anterior", true},
            {"cmd", control<QPushButton>(*f, "cmd"), "", "Ir a Declaración Jurada Posterior", true},
            {"Label3", control<QLabel>(*f, "Label3"), "Declaraciones Juradas"},
            {"cmbFormularios", nullptr, nullptr, "Seleccione una Declaración Jurada"},
            {"lblTipo", control<QLabel>(*f, "lblTipo"), "Tipo"},
            {"lblMes", control<QLabel>(*f, "lblMes"), "Mes"},
            {"lblJur", control<QLabel>(*f, "lblJur"), "Jurisdicción"},
            {"lblRectificativa", control<QLabel>(*f, "lblRectificativa"), "00"},
            {"lblFecVenc", control<QLabel>(*f, "lblFecVenc"),
             "  /  /    "},  // as the screen's reset at opening leaves it
            {"SSTab1(0)", tabPage(control<ui::TabStrip>(*f, "SSTab1"), 0),
             "       Rubro 1 - Base Imponible e Impuesto del Mes a &Liquidar       "},
            {"SSTab1(1)", tabPage(control<ui::TabStrip>(*f, "SSTab1"), 1),
             "              &Rubro 2 - Liquidación Mensual - Final             "},
            {"Label74", nullptr, "Total Rubro 1"},
            {nullptr, nullptr, " Anticipos"},
            {nullptr, nullptr, " Retenciones y Percep."},
            {nullptr, nullptr, " Otros Pagos"},
            {nullptr, nullptr, " Total Rubro 1"},
            {nullptr, nullptr, " - "},
            {nullptr, nullptr, " + "},
            {"chkPaga", control<QCheckBox>(*f, "chkPaga"), "No &deposita Importe"},
            {"sstDetalles(0)", tabPage(control<ui::TabStrip>(*f, "sstDetalles"), 0), "     Pagos No &Bancarios    "},
            {"sstDetalles(1)", tabPage(control<ui::TabStrip>(*f, "sstDetalles"), 1), "    Otros C&réditos    "},
            {"sstDetalles(2)", tabPage(control<ui::TabStrip>(*f, "sstDetalles"), 2), "        Otros &Débitos        "},
            {"fraDetallePNB", control<QGroupBox>(*f, "fraDetallePNB"), "Detalle"},
            {"fraDetalleOC", control<QGroupBox>(*f, "fraDetalleOC"), "Detalle"},
            {"fraDetalleOD", control<QGroupBox>(*f, "fraDetalleOD"), "Detalle"},
            {nullptr, nullptr, " Recargos/Multas"},
            {"sstCM(0)", tabPage(control<ui::TabStrip>(*f, "sstCM"), 0),
             "             Total de I&ngresos  País               "},
            {"sstCM(1)", tabPage(control<ui::TabStrip>(*f, "sstCM"), 1),
             "         Discriminación de A&tribuciones          "},
            {"lblJurisdiccion", control<QLabel>(*f, "lblJurisdiccion"), " "},
            {"cmdImprimir", control<QPushButton>(*f, "cmdImprimir"), "    &Imprimir", nullptr, true},
            {"cmdCerrar", control<QPushButton>(*f, "cmdCerrar"), "C&errar", nullptr, true},
        });
}

}  // namespace
