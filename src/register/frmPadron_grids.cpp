// The activity grid grdRubro7 (row 1 the principal activity, light yellow) and the jurisdiction
// grid grdRubro8 (row r is jurisdiction 900 + r, drawn from the document's row r), and the letter
// list of the activity pickers.

#include "register/frmPadron.h"

#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "register/model/consultas.h"

#include <QGroupBox>
#include <QLabel>

void frmPadron::Ini_Grillas()
{
    // The window starts on tab 0, so SSTab1_Click enables only fraCont.
    SSTab1->setTab(0);

    // Activity side.
    mskAFecBaja->setText(QStringLiteral("  /  /    "));
    cmbAACtividad->clear();
    lblAFecha->setText(QStringLiteral("Fecha de Alta"));
    lblAObs->clear();
    // An index of -1 leaves no entry chosen in each picker.
    for (auto* c : {cmbATabulacion, cmbAACtividad, cmbAGrupo, cmbARegimen, cmbComerc}) c->setListIndex(-1);
    fraBusqueda->setEnabled(false);
    Mostrar_Busqueda(false);

    grdRubro7->setSelectionByRow(true);
    grdRubro7->setCols(9);
    grdRubro7->setRows(2);
    grdRubro7->setRow(1);
    // Row 1 holds the principal activity and gets the color across all 9 columns.
    for (int c = 0; c < 9; ++c) grdRubro7->setCellBackColor(1, c, ui::vbColor(0x0080FFFF));
    grdRubro7->setFixedAlignment(3, Qt::AlignCenter);
    grdRubro7->setFormatString(QStringLiteral(
        "^ Art.|^CUAVZ|^Cód. Sede|< Descripción de la Actividad|^Alicuota|^Fecha Alta|^Fecha Baja "));
    // Columns 0 to 7 are emptied. Column 8 is the added-row marker and is not cleared here.
    for (int c = 0; c < 8; ++c) grdRubro7->setTextMatrix(1, c, QString());
    // The document's one blank row an empty grid keeps (column 8: "1" marks a row added during
    // this edit).
    padron::ActividadLegajo blanco;
    blanco.enBlanco = true;
    // The document is replaced by one blank activity, so row 1 always has a record to draw.
    legajo_.actividades = {blanco};
    Mostrar_Actividad(1);
    grdRubro7->setToolTip(QStringLiteral("Seleccione una Actividad"));
    // One width fraction per column. Columns 2, 4, 7 and 8 get no width.
    anchosRubro7_ = {0.047, 0.12, 0, 0.55, 0, 0.12, 0.16, 0, 0};
    grdRubro7->setColWidthFractions(anchosRubro7_);

    // Jurisdiction side.
    mskJDomicilio->clear();
    mskJFecIni->clear();
    cmbCProv[0]->setListIndex(-1);
    // Under motive F the row date is the cessation date, matching Activar_fraRubro8.
    lblJFecha->setText(motivo() == MotivoF ? QStringLiteral("Fecha de Cese") : QStringLiteral("Fecha de Inicio"));

    // No jurisdiction rows, or no table to read them from: the grid keeps its previous state.
    QList<padron::Referencia> jurisdicciones;
    // A database error counts as an empty list, so both cases end in the same message.
    try {
        jurisdicciones = padron::jurisdicciones(Base());
    } catch (const db::Exception&) {
        jurisdicciones.clear();
    }
    // The list is kept even when empty. grdRubro8 is rebuilt only past the check below.
    jurisdicciones_ = jurisdicciones;
    if (jurisdicciones.isEmpty()) {
        ui::beep();
        ui::msgBox(QStringLiteral("No se encontraron Jurisdicciones"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    grdRubro8->setCols(7);
    grdRubro8->setRows(2);
    grdRubro8->setRow(1);
    grdRubro8->setFixedAlignment(1, Qt::AlignCenter);
    grdRubro8->setFixedAlignment(3, Qt::AlignCenter);
    grdRubro8->setFormatString(QStringLiteral(
        "^ Código | Jurisdicción |^ X |<Domicilio fijado en cada Jurisdicción |^ Fecha Inicio|^Fecha Cese"));
    anchosRubro8_ = {0.1, 0.16, 0.05, 0.38, 0.15, 0.15, 0};
    grdRubro8->setColWidthFractions(anchosRubro8_);
    // 25 rows: the fixed header row 0 plus 24 data rows, one for each document row.
    grdRubro8->setRows(25);
    // The document's 24 rows: the table's jurisdictions, none declared yet.
    legajo_.jurisdicciones.clear();
    for (int fila = 1; fila < 25; ++fila) {
        padron::JurisdiccionLegajo j;
        // With fewer table rows, the extra rows keep code 0 and no name. Mostrar_Jurisdiccion
        // shows a code only when it is above 0, so with 20 jurisdictions rows 21–24 stay blank.
        // Table rows past the 24th are not shown.
        if (fila <= jurisdicciones.size()) {
            j.codigo = jurisdicciones.at(fila - 1).codigo;
            j.nombre = jurisdicciones.at(fila - 1).descripcion;
        }
        legajo_.jurisdicciones << j;
    }
    Mostrar_Jurisdicciones();
    grdRubro8->setRow(1);
}

void frmPadron::Cargar_ComboTabulacion()
{
    cmbATabulacion->clear();
    try {
        db::Recordset rs = Base().query(QStringLiteral(
            "select act_vc_letra, ACT_vc_Descripcion from CNV_Actividades where act_i_actividadesid = 0 "
            "order by act_vc_letra"));
        // An empty result shows the error and leaves the list empty.
        if (rs.eof()) {
            ui::msgBox(QStringLiteral("Error. No se encontraron Actividades !"), ui::Buttons::Ok,
                       ui::Icon::Critical);
            return;
        }
        for (; !rs.eof(); rs.moveNext()) {
            // The item data is the Unicode value of the letter's first character, for example 66
            // for "B", or 0 when the letter is blank.
            const QString letra = rs.text(QStringLiteral("act_vc_letra")).trimmed();
            cmbATabulacion->addItem(rs.text(QStringLiteral("ACT_vc_Descripcion")).trimmed(),
                                    letra.isEmpty() ? 0 : letra.at(0).unicode());
        }
    } catch (const db::Exception&) {
        // Entries added before the exception stay in the list.
        ui::msgBox(QStringLiteral("Error al Cargar Aactividades"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
    }
}
