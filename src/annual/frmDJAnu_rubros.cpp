// Rubros 3.1, 4 and 5: the six amount boxes with the Rubro 3.1 total, and the three exemption
// lines whose jurisdiction list enables the line's law, percentage and date boxes.

#include "annual/frmDJAnu.h"

#include "annual/model/registro.h"
#include "core/controls.h"
#include "core/keyfilter.h"
#include "base/numbers.h"
#include "core/session.h"
#include "base/text.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

using namespace annual;

// Connects the six amount boxes of Rubros 3.1 and 4 and the three Rubro 5 lines. The total is
// given 13 instead of 12 as the first numeric-key limit of its addends.
void frmDJAnu::conectarRubros()
{
    for (ui::MaskedEdit* b : {txtNAI, txtMontoDesgrab, txtAlicuota, txtTotalR3, txtMontoIva, txtMontoDeduc}) {
        installNumericKeys(b, b == txtTotalR3 ? 13 : 12, 2);
        connect(b, &ui::MaskedEdit::gotFocus, this, [this, b] {
            // On entry, every box except txtAlicuota has its raw text passed through Reemplazar
            // with "." and an empty string, so it is edited without those dots. Importe_LostFocus
            // formats it again on exit.
            if (b != txtAlicuota) b->setText(Reemplazar(b->rawText(), QStringLiteral("."), QString()));
            Seleccionar_Texto();
        });
        connect(b, &ui::MaskedEdit::lostFocus, this, [this, b] { Importe_LostFocus(b); });
    }
    // Only the three addends recompute the total. The total's own changes trigger nothing.
    for (ui::MaskedEdit* b : {txtNAI, txtMontoDesgrab, txtAlicuota})
        connect(b, &ui::MaskedEdit::changed, this, &frmDJAnu::Sumar_Rubro31);
    for (int i = 0; i < 3; ++i) {
        connect(cmbJurisdiccion[i], &ui::ComboBox::click, this, [this, i] { cmbJurisdiccion_Click(i); });
        installNumericKeys(txtPorc[i], 3, 2);
        txtPorc[i]->setSelectAllOnFocus(true);
        txtLey[i]->setSelectAllOnFocus(true);
        connect(txtPorc[i], &ui::MaskedEdit::lostFocus, this, [this, i] { txtPorc_LostFocus(i); });
    }
}

void frmDJAnu::Cargar_JurExenciones()
{
    const QList<JurisdiccionPadron> lista = Leer_Jurisdicciones(Base(), mskCuit->rawText().trimmed(), anio());
    // Each of the three lists is rebuilt with "000 - Ninguna" (data 0) at index 0, then one entry
    // per jurisdiction read for this taxpayer and year, and is left on index 0.
    for (ui::ComboBox* c : cmbJurisdiccion) {
        c->clear();
        c->addItem(QStringLiteral("000 - Ninguna"), 0);
        for (const JurisdiccionPadron& j : lista)
            c->addItem(QString::number(j.codigo) + QStringLiteral(" - ") + j.descripcion, j.codigo);
        c->setListIndex(0);
    }
}

void frmDJAnu::Sumar_Rubro31()
{
    // Adds the three amounts and shows the sum with two decimals.
    txtTotalR3->setText(Formato_Numero(Valor_Numero(txtNAI->rawText()) + Valor_Numero(txtMontoDesgrab->rawText()) +
                                           Valor_Numero(txtAlicuota->rawText()),
                                       2));
}

void frmDJAnu::Importe_LostFocus(ui::MaskedEdit* box)
{
    box->setText(Formato_Numero(box->rawText(), 2));
}

void frmDJAnu::cmbJurisdiccion_Click(int i)
{
    // Index 0 is the "Ninguna" entry, and -1 means no entry is chosen. In both cases the line's
    // four boxes are cleared and disabled. Any index above 0 enables them.
    const bool enUso = cmbJurisdiccion[i]->listIndex() > 0;
    if (!enUso) {
        txtPorc[i]->clear();
        txtLey[i]->clear();
        mskFechaExp[i]->clear();
        mskFechaIni[i]->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{txtPorc[i], txtLey[i], mskFechaExp[i], mskFechaIni[i]})
        w->setEnabled(enUso);
}

void frmDJAnu::txtPorc_LostFocus(int i)
{
    const QString t = txtPorc[i]->rawText();
    // An empty box is left as it is. Any value above 100, such as 150, is replaced with "100,00".
    if (!t.trimmed().isEmpty() && Valor_Numero(t) > Decimal(100)) txtPorc[i]->setText(QStringLiteral("100,00"));
}
