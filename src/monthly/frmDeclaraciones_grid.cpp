// The Rubro 1 grid of the activities and the kind of declaration (CM03 or CM04) of the period.

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "core/session.h"
#include "base/numbers.h"
#include "base/text.h"
#include "monthly/mensajes.h"
#include "monthly/pantalla.h"
#include "monthly/model/registro.h"
#include "monthly/model/rubro1.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

#include <QCheckBox>

namespace {

// The grid's width in the window and each column's share of it.
constexpr int kAnchoGrilla = 11385;
// The six shares add up to 0,992 of the width. For example, the description column gets
// qRound(11385 × 0,4) = 4554 and the article column gets qRound(569,25) = 569.
constexpr double kFracciones[6] = {0.05, 0.07, 0.4, 0.217, 0.07, 0.185};

}  // namespace

void frmDeclaraciones::Ini_Grillas()
{
    // Row 0 holds the headers and row 1 is a blank data row, so the edit row always has a row to
    // point at.
    grdRubro1->setCols(6);
    grdRubro1->setRows(2);
    grdRubro1->setRow(1);
    grdRubro1->setFormatString(QStringLiteral(
        "^Art.|^CUAVZ|<Descripción de Actividades|>Base Imponible|>Alícuota|>Impuesto"));
    // Columns 2 to 5 centre their headers, while their data keeps the left or right alignment from
    // the format string.
    for (int c = 2; c < 6; ++c) grdRubro1->setFixedAlignment(c, Qt::AlignCenter);
    for (int c = 0; c < 6; ++c) grdRubro1->setTextMatrix(1, c, QString());
    grdRubro1->setToolTip(QStringLiteral("Seleccione una Actividad"));
    grdRubro1->setSelectionByRow(true);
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
    // No kind for the period shows Sin_Actividades. VarTipoDeclaracion changes only for a non-zero
    // kind, so a failed or empty lookup keeps the previous kind.
    if (tipo == 0) {
        monthly::Sin_Actividades();
        return;
    }
    VarTipoDeclaracion = qint16(tipo);
    Quitar_Espera();
}

namespace {

bool exento(const QString& celda)
{
    // A row is exempt when its tax cell reads "Exento" after trimming.
    return celda.trimmed() == QStringLiteral("Exento");
}

}  // namespace

bool frmDeclaraciones::Cargar_Actividades()
{
    const auto periodo = monthly::Leer_Periodo(mskAAnio->rawText());
    if (!periodo) return false;
    Mostrar_Espera();
    QList<monthly::ActividadGrilla> lista;
    try {
        lista = monthly::Actividades_DelPeriodo(Base(), mskCuit->rawText().toLongLong(), *periodo);
    } catch (const db::Exception&) {
        monthly::Error_Actividades();
        return false;
    }
    if (lista.isEmpty()) {
        monthly::Sin_Actividades();
        return false;
    }
    // The grid is cut back to its header row before the period's activities are added, so no rows
    // from an earlier load remain.
    grdRubro1->setRows(1);
    for (const auto& a : lista) Agregar_Fila(a.articulo, a.codigo, a.descripcion);
    // The first activity becomes current, and the edit row is filled from it.
    grdRubro1->setRowCol(1, 0);
    grdRubro1_Seleccion();
    Quitar_Espera();
    return true;
}

void frmDeclaraciones::Agregar_Fila(const QString& articulo, const QString& codigo, const QString& descripcion)
{
    // An activity is a duplicate when both its trimmed article and its trimmed code match an
    // existing row. For example, a second "2"/"123" is ignored.
    for (int r = 1; r < grdRubro1->rows(); ++r)
        if (grdRubro1->textMatrix(r, 0).trimmed() == articulo.trimmed() &&
            grdRubro1->textMatrix(r, 1).trimmed() == codigo.trimmed())
            return;
    const int r = grdRubro1->rows();
    grdRubro1->setRows(r + 1);
    grdRubro1->setTextMatrix(r, 0, articulo);
    grdRubro1->setTextMatrix(r, 1, codigo);
    grdRubro1->setTextMatrix(r, 2, descripcion);
    // A new row starts with empty base, rate and tax cells, to be filled from the edit row.
    for (int c = 3; c < 6; ++c) grdRubro1->setTextMatrix(r, c, QString());
}

bool frmDeclaraciones::Cargar_ActDec(monthly::Declaracion& d)
{
    Mostrar_Espera();
    bool fallo = false;
    try {
        d.actividades = monthly::Actividades_Guardadas(Base(), d.clave);
    } catch (const db::Exception&) {
        // A failed read leaves no partial rows. A read with no rows counts as a failure too, but
        // only a failed read shows the database error as well.
        d.actividades.clear();
        fallo = true;
    }
    Quitar_Espera();
    if (fallo || d.actividades.isEmpty()) {
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error al cargar datos del contribuyente (Cargar_ActDec)"), ui::Buttons::Ok,
                   ui::Icon::None);
        // Only a failed read has an error of its own to show.
        if (fallo) Mostrar_Error();
        return false;
    }
    return true;
}

void frmDeclaraciones::Mostrar_Actividades(const QList<monthly::FilaRubro1>& filas)
{
    Mostrar_Espera();
    grdRubro1->setRows(1);
    for (const monthly::FilaRubro1& f : filas) {
        // rows() includes the header row, so the loop stops once 11 rows (ten activities) exist.
        // Given 12 rows, the last two are dropped.
        if (grdRubro1->rows() > 10) break;
        const int r = grdRubro1->rows();
        grdRubro1->setRows(r + 1);
        int desbordes = 0;
        // Each row is turned into its six cell texts, and any overflowing values are reported row
        // by row.
        const QStringList celdas = monthly::Celdas_DeFila(f, &desbordes);
        core::avisarDesborde(desbordes);
        for (int c = 0; c < 6; ++c) grdRubro1->setTextMatrix(r, c, celdas[c]);
    }
    grdRubro1->setRowCol(1, 0);
    grdRubro1_Seleccion();
    Calcular_Totales();
    Quitar_Espera();
}

void frmDeclaraciones::grdRubro1_Seleccion()
{
    const int r = grdRubro1->row();
    if (r < 1) return;
    // Checking the box on an exempt row rewrites its cells through chkExento_Click and leaves the
    // rate box untouched. A taxed row copies its rate into the box.
    if (exento(grdRubro1->textMatrix(r, 5))) {
        chkExento->setChecked(true);
    } else {
        chkExento->setChecked(false);
        txtAlicuota->setText(grdRubro1->textMatrix(r, 4));
    }
    // The base is shown without thousands dots, so "12.345,00" is edited as "12345,00".
    txtBase->setText(QString(grdRubro1->textMatrix(r, 3)).remove(QLatin1Char('.')));
    if (txtBase->isEnabled()) ui::setFocusIfUsable(txtBase);
}

void frmDeclaraciones::chkExento_Click()
{
    const int r = grdRubro1->row();
    if (r >= 1) {
        // Checking the box clears the rate and writes the exempt markers into the rate and tax
        // cells. Unchecking it clears those cells only on a row that was exempt, so a taxed row
        // keeps its values.
        if (chkExento->isChecked()) {
            txtAlicuota->setText(QString());
            grdRubro1->setTextMatrix(r, 4, monthly::kExentoAlicuota);
            grdRubro1->setTextMatrix(r, 5, monthly::kExentoImpuesto);
        } else if (exento(grdRubro1->textMatrix(r, 5))) {
            grdRubro1->setTextMatrix(r, 4, QString());
            grdRubro1->setTextMatrix(r, 5, QString());
        }
    }
    Calcular_Totales();
}

void frmDeclaraciones::txtAlicuota_Change()
{
    const Decimal valor = Valor_Numero(txtAlicuota->text());
    // A rate above 100 is rewritten with a decimal comma, and nothing else is done on this pass.
    // For example, 350 becomes "3,5".
    if (valor > Decimal(100)) {
        // A rate above 100 is taken as given in hundredths: 350 is 3,5.
        txtAlicuota->setText((valor / Decimal(100)).toString().replace(QLatin1Char('.'), QLatin1Char(',')));
        return;
    }
    const int r = grdRubro1->row();
    if (r >= 1) {
        // An empty rate clears the tax, and clears the rate cell only when the row is not exempt,
        // so the exempt marker stays.
        if (txtAlicuota->text().trimmed().isEmpty()) {
            if (!chkExento->isChecked()) grdRubro1->setTextMatrix(r, 4, QString());
            grdRubro1->setTextMatrix(r, 5, QString());
        } else {
            // Typing a rate makes the row taxed. The tax is computed only once the row has a base.
            chkExento->setChecked(false);
            grdRubro1->setTextMatrix(r, 4, Formato_Numero(txtAlicuota->text(), 2));
            const QString base = grdRubro1->textMatrix(r, 3);
            grdRubro1->setTextMatrix(r, 5, base.trimmed().isEmpty()
                                               ? QString()
                                               : monthly::Texto_Impuesto(base, txtAlicuota->text()));
        }
    }
    Calcular_Totales();
}

void frmDeclaraciones::txtAlicuota_LostFocus()
{
    if (txtAlicuota->text().trimmed().isEmpty()) return;
    // On leaving, a typed rate is rewritten with two decimals. An empty one stays empty.
    txtAlicuota->setText(Formato_Numero(txtAlicuota->text(), 2));
}

void frmDeclaraciones::txtBase_Change()
{
    const int r = grdRubro1->row();
    if (r < 1) return;
    const QString texto = txtBase->text();
    // The base cell always follows the box, formatted with two decimals, or empty when the box is
    // blank.
    grdRubro1->setTextMatrix(r, 3, texto.trimmed().isEmpty() ? QString() : Formato_Numero(texto, 2));
    const QString alicuota = grdRubro1->textMatrix(r, 4);
    // An exempt row, or one without a rate, keeps its tax cell and returns before the totals are
    // recomputed.
    if (chkExento->isChecked() || alicuota.trimmed().isEmpty()) return;
    grdRubro1->setTextMatrix(r, 5, monthly::Texto_Impuesto(texto, alicuota));
    Calcular_Totales();
}

void frmDeclaraciones::txtBase_GotFocus()
{
    // Stripping the thousands dots and selecting the whole text lets the next typing replace the
    // base outright.
    txtBase->setText(QString(txtBase->text()).remove(QLatin1Char('.')));
    txtBase->selectAllText();
}
