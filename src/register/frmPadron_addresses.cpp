// The two address blocks of the register window (0 the fiscal address at the seat, 1 the address
// of the principal activities): input rules, the postal-code dictionary (look-up and learning),
// the copy of the fiscal address into the seat's jurisdiction row, the province lists with the
// seat rule of motive E and the inscription prefix that follows the seat, and the local-taxpayer
// jurisdiction list of rubro 8.1.

#include "register/frmPadron.h"

#include "base/cdp.h"
#include "core/keyfilter.h"
#include "core/session.h"
#include "base/text.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "register/model/jurisdicciones.h"
#include "register/model/persistence.h"

#include <QApplication>

namespace {

// Set while the seat rule puts the former seat back: that return is not itself checked.
bool g_devolviendoSede = false;

// The jurisdiction code chosen in a province list; 0 when none is chosen.
qint64 jurisdiccionElegida(const ui::ComboBox* provincia)
{
    // A province list's item data is the jurisdiction code. Because 0 stands for no choice,
    // callers test the result against 0.
    const int p = provincia->listIndex();
    return p < 0 ? 0 : provincia->itemData(p);
}

// Beeps, then shows an information box with only OK. The seat rule uses it for its refusals.
void aviso(const QString& texto)
{
    ui::beep();
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
}

}  // namespace

// ---- Postal codes ------------------------------------------------------------------------------------

bool frmPadron::Valida_LetraCP(QString& texto, int indice)
{
    // texto is normalized in place (trimmed and upper-cased) for the caller. The result is true
    // only when the chosen province has a postal letter and texto equals it.
    texto = texto.trimmed().toUpper();
    const QChar letra = core::letraCdp(jurisdiccionElegida(cmbCProv[indice]));
    return !letra.isNull() && texto == QString(letra);
}

bool frmPadron::Valida_Cdp(const QString& cp, int index)
{
    // Checks the code against the jurisdiction chosen in this block's province list.
    return core::validaCdp(cp, jurisdiccionElegida(cmbCProv[index]));
}

void frmPadron::Buscar_Cdp(const QString& cp, int index, ui::MaskedEdit* localidad, ui::ComboBox* provincia)
{
    try {
        // A known code fills in the locality and selects the province by its jurisdiction. An
        // unknown code leaves both boxes unchanged.
        if (const auto c = core::buscarCdp(Base(), cp)) {
            localidad->setText(c->localidad);
            provincia->setListIndex(Buscar_EnCombo(provincia, c->jurisdiccion));
        }
    } catch (const db::Exception&) {
        // The boxes keep what they held.
        Mostrar_Error();
    }
    // After the province's own handling, which raises the flag.
    CambioCdp[size_t(index)] = false;
    QApplication::processEvents();
}

void frmPadron::Guardar_Cdp(const QString& cp, qint64 jurisdiccion, int index, const QString& localidad)
{
    const size_t i = size_t(index);
    // Saves only when there is a code, a chosen province, a locality, and a change flagged since
    // the last look-up or save. Clearing the flag after a save stops a second focus loss from
    // saving again.
    if (!cp.trimmed().isEmpty() && cmbCProv[i]->listIndex() >= 0 && !mskCLocalidad[i]->rawText().trimmed().isEmpty() &&
        CambioCdp[i]) {
        try {
            core::guardarCdp(Base(), cp, localidad, jurisdiccion);
            CambioCdp[i] = false;
        } catch (const db::Exception&) {
            // The dictionary keeps the code's previous row.
            Mostrar_Error();
        }
    }
    QApplication::processEvents();
}

// Only block 0, the fiscal seat, feeds the jurisdiction grid. The seat's row is marked Guardada,
// given an address built from street, number, floor, office and locality, and redrawn. The grid's
// address box is then locked.
void frmPadron::Actualizar_FilaSede(int indice)
{
    if (indice != 0) return;
    const qint64 sede = jurisdiccionElegida(cmbCProv[0]);
    // With no province chosen, there is no seat row to copy into.
    if (sede == 0) return;
    const int r = padron::filaJurisdiccion(sede);
    padron::JurisdiccionLegajo* j = filaJurisdiccion(r);
    if (!j) return;
    j->marca = padron::JurisdiccionLegajo::Guardada;
    j->domicilio = padron::domicilioFilaSede(mskCCalle[0]->rawText(), mskCCallenum[0]->rawText(), mskCPiso[0]->rawText(),
                                             mskCOficina[0]->rawText(), mskCLocalidad[0]->rawText());
    Mostrar_Jurisdiccion(r);
    mskJDomicilio->setEnabled(false);
}

// ---- Address boxes -----------------------------------------------------------------------------------

void frmPadron::mskCCdp_KeyPress(int, int& keyAscii)
{
    // Upper-cases typed characters below 0x10000. Zero, negative and larger codes pass through
    // unchanged.
    if (keyAscii > 0 && keyAscii < 0x10000) keyAscii = QChar(keyAscii).toUpper().unicode();
}

void frmPadron::mskCCdp_Change(int index)
{
    ui::MaskedEdit* caja = mskCCdp[size_t(index)];
    const QString t = caja->rawText();
    if (t.trimmed().isEmpty()) return;
    // setText runs only when the case differs, so the change event it raises finds nothing more to
    // change.
    if (t != t.toUpper()) caja->setText(t.toUpper());
    CambioCdp[size_t(index)] = true;
}

void frmPadron::mskCCdp_LostFocus(int index)
{
    const size_t i = size_t(index);
    // The look-up runs first, so the locality and province are filled in before the seat row
    // copies them.
    Buscar_Cdp(mskCCdp[i]->rawText(), index, mskCLocalidad[i], cmbCProv[i]);
    Actualizar_FilaSede(index);
}

void frmPadron::mskCLocalidad_Change(int index)
{
    CambioCdp[size_t(index)] = true;
}

void frmPadron::mskCLocalidad_GotFocus(int index)
{
    // Clearing the flag on entry means only edits made during this visit count as a change to
    // learn.
    CambioCdp[size_t(index)] = false;
}

void frmPadron::mskCLocalidad_LostFocus(int index)
{
    // The learning step: a province chosen and a well-formed code.
    const size_t i = size_t(index);
    const qint64 jurisdiccion = jurisdiccionElegida(cmbCProv[i]);
    // Nothing is learned without a chosen province and a code valid for it.
    if (jurisdiccion == 0 || !Valida_Cdp(mskCCdp[i]->rawText(), index)) return;
    Guardar_Cdp(mskCCdp[i]->rawText(), jurisdiccion, index, mskCLocalidad[i]->rawText());
    Actualizar_FilaSede(index);
}

void frmPadron::mskCDomicilio_LostFocus(int index)
{
    Actualizar_FilaSede(index);
    QApplication::processEvents();
}

void frmPadron::mskCCodZona_LostFocus(int index)
{
    ui::MaskedEdit* caja = mskCCodZona[size_t(index)];
    const QString t = caja->rawText();
    // A zone code shorter than five characters is padded and wrapped, so "11" becomes "(   11)".
    // Text of five or more characters is left as it is.
    if (t.trimmed().isEmpty() || t.size() >= 5) return;
    caja->setText(QLatin1Char('(') + t.rightJustified(5, QLatin1Char(' ')) + QLatin1Char(')'));
}

void frmPadron::mskCTel_LostFocus(int index)
{
    ui::MaskedEdit* caja = mskCTel[size_t(index)];
    const QString t = caja->rawText();
    // For "43215" the padded form is "   43215", which is shown as "   4 - 3215".
    if (t.trimmed().isEmpty() || t.size() >= 8) return;
    const QString ocho = t.rightJustified(8, QLatin1Char(' '));
    // Given as shown ("#### - ####") so the leading blanks keep their places.
    caja->setText(ocho.left(4) + QStringLiteral(" - ") + ocho.mid(4, 4));
}

// ---- Province lists ----------------------------------------------------------------------------------

void frmPadron::cmbCProv_Click(int index)
{
    const size_t i = size_t(index);
    const int p = cmbCProv[i]->listIndex();
    // The seat rule applies only to block 0 under motive E with a province chosen, and not while
    // the former seat is being put back.
    if (index == 0 && motivo() == MotivoE && p >= 0 && !g_devolviendoSede) {
        // Under E the seat moves only to a stored, active jurisdiction.
        const padron::JurisdiccionLegajo* j = filaJurisdiccion(padron::filaJurisdiccion(cmbCProv[0]->itemData(p)));
        const bool guardada = j && j->marca == padron::JurisdiccionLegajo::Guardada;
        const bool cesada = j && j->cese.isValid();
        QString rechazo;
        // A row that is not stored is refused when the choice differs from a recorded former seat.
        // When provinciaAnterior is −1, that branch lets the choice through. A row with a valid
        // end date is refused in every case.
        if (!guardada && p != provinciaAnterior && provinciaAnterior != -1)
            rechazo = QStringLiteral("Para cambiar de Jurisdicción Sede:\n"
                                     "- Primero debe ingresar la Jurisdicción nueva desde\n"
                                     "'C - Incorporación de nueva Jurisdicción'\n"
                                     "- Luego desde 'E - Modificaciones'\n"
                                     "realice el cambio de Jurisdicción");
        else if (cesada)
            rechazo = QStringLiteral("No puede seleccionar esta jurisdicción debido a que esta dada de baja.");
        if (!rechazo.isEmpty()) {
            aviso(rechazo);
            // Putting the former seat back runs this handler again, unchecked.
            g_devolviendoSede = true;
            cmbCProv[0]->setListIndex(provinciaAnterior);
            g_devolviendoSede = false;
            return;
        }
    }
    // Any change of province flags the block so that its postal code is learned again.
    CambioCdp[i] = true;

    // The inscription number's first three digits follow the seat (0 and 22 are no number).
    const QString insc = mskNumInsc->rawText();
    const double n = leadingNumber(insc);
    // With seat code 902, an inscription number "901123456" becomes "902123456". A leading number
    // of 0 or 22 leaves the box unchanged.
    if (index == 0 && p >= 0 && n != 0 && n != 22)
        mskNumInsc->setText(QString::number(cmbCProv[0]->itemData(p)).left(3) + insc.mid(3));
}

void frmPadron::cmbCProv_Change(int index)
{
    CambioCdp[size_t(index)] = true;
}

void frmPadron::cmbCProv_GotFocus(int index)
{
    // Always reads list 0, whatever the block. The former seat is recorded only for block 0 under
    // E when its row is marked; otherwise provinciaAnterior stays −1.
    const int p = cmbCProv[0]->listIndex();
    if (p < 0) return;
    provinciaAnterior = -1;
    if (index == 0 && motivo() == MotivoE) {
        const padron::JurisdiccionLegajo* j = filaJurisdiccion(padron::filaJurisdiccion(cmbCProv[0]->itemData(p)));
        if (j && j->marcada()) provinciaAnterior = p;
    }
}

void frmPadron::cmbCProv_LostFocus(int index)
{
    const size_t i = size_t(index);
    const qint64 jurisdiccion = jurisdiccionElegida(cmbCProv[i]);
    // Same learning step as on leaving the locality box.
    if (jurisdiccion == 0 || !Valida_Cdp(mskCCdp[i]->rawText(), index)) return;
    Guardar_Cdp(mskCCdp[i]->rawText(), jurisdiccion, index, mskCLocalidad[i]->rawText());
    Actualizar_FilaSede(index);
    QApplication::processEvents();
}

// ---- Local-taxpayer jurisdiction ---------------------------------------------------------------------

void frmPadron::cmbJJur_Click()
{
    // Entry 0 counts as no jurisdiction, just like an empty choice, and locks the date and
    // gross-income boxes.
    const bool jurisdiccion = cmbJJur->listIndex() > 0;
    mskJFecLocal->setEnabled(jurisdiccion);
    mskJIngBrutos->setEnabled(jurisdiccion);
    if (!jurisdiccion) {
        mskJFecLocal->clear();
        mskJIngBrutos->clear();
    }
}

void frmPadron::cmbJJur_KeyDown(int& keyCode)
{
    // Backspace, Delete and Space clear the choice, and the key is swallowed by setting it to 0.
    if (keyCode == Qt::Key_Backspace || keyCode == Qt::Key_Delete || keyCode == Qt::Key_Space) {
        cmbJJur->setListIndex(-1);
        keyCode = 0;
    }
}

void frmPadron::cmbJJur_LostFocus()
{
    // Only entry 0 empties the two boxes. An empty choice (−1) leaves them as they are.
    if (cmbJJur->listIndex() != 0) return;
    mskJFecLocal->clear();
    mskJIngBrutos->clear();
}

void frmPadron::conectarDomicilios()
{
    // Both address blocks are wired in the same way, and each handler captures its block index.
    for (int i = 0; i < 2; ++i) {
        const size_t k = size_t(i);
        for (ui::MaskedEdit* m : {mskCCalle[k], mskCCallenum[k], mskCPiso[k], mskCOficina[k]}) {
            m->setSelectAllOnFocus(true);
            // Leaving any street part refreshes the seat's jurisdiction row.
            connect(m, &ui::MaskedEdit::lostFocus, this, [this, i] { mskCDomicilio_LostFocus(i); });
        }
        for (ui::MaskedEdit* m : {mskCCodZona[k], mskCTel[k], mskCCdp[k], mskCLocalidad[k]}) m->setSelectAllOnFocus(true);
        installNumericKeys(mskCCallenum[k], 5);
        connect(mskCCdp[k], &ui::MaskedEdit::keyPress, this, [this, i](int& c) { mskCCdp_KeyPress(i, c); });
        connect(mskCCdp[k], &ui::MaskedEdit::changed, this, [this, i] { mskCCdp_Change(i); });
        connect(mskCCdp[k], &ui::MaskedEdit::lostFocus, this, [this, i] { mskCCdp_LostFocus(i); });
        connect(mskCLocalidad[k], &ui::MaskedEdit::changed, this, [this, i] { mskCLocalidad_Change(i); });
        connect(mskCLocalidad[k], &ui::MaskedEdit::gotFocus, this, [this, i] { mskCLocalidad_GotFocus(i); });
        connect(mskCLocalidad[k], &ui::MaskedEdit::lostFocus, this, [this, i] { mskCLocalidad_LostFocus(i); });
        connect(mskCCodZona[k], &ui::MaskedEdit::lostFocus, this, [this, i] { mskCCodZona_LostFocus(i); });
        connect(mskCTel[k], &ui::MaskedEdit::lostFocus, this, [this, i] { mskCTel_LostFocus(i); });
        connect(cmbCProv[k], &ui::ComboBox::click, this, [this, i] { cmbCProv_Click(i); });
        connect(cmbCProv[k], &ui::ComboBox::change, this, [this, i] { cmbCProv_Change(i); });
        connect(cmbCProv[k], &ui::ComboBox::gotFocus, this, [this, i] { cmbCProv_GotFocus(i); });
        connect(cmbCProv[k], &ui::ComboBox::lostFocus, this, [this, i] { cmbCProv_LostFocus(i); });
    }
    connect(cmbJJur, &ui::ComboBox::click, this, [this] { cmbJJur_Click(); });
    connect(cmbJJur, &ui::ComboBox::keyDown, this, [this](int& k, Qt::KeyboardModifiers) { cmbJJur_KeyDown(k); });
    connect(cmbJJur, &ui::ComboBox::lostFocus, this, [this] { cmbJJur_LostFocus(); });
}
