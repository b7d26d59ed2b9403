// Rubro 8 of the register window: the row handling of the jurisdiction grid grdRubro8 under each
// motive, the two row editors (mskJDomicilio, mskJFecIni), the spreading of a total-cessation
// date, the jurisdictions' load and save, the total cessation (motive G) and its undo.
//
// Grid row r is jurisdiction 900 + r. Column 2 is the mark ("X" stored or chosen, "x" touched
// under the motive), 3 the domicile, 4 the start and 5 the cessation ("dd/mm/yyyy"), 6 the change
// code "1" set with every mark the editing writes (never stored).

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "core/busy.h"
#include "base/dates.h"
#include "core/session.h"
#include "base/validators.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "register/model/jurisdicciones.h"
#include "register/model/persistence.h"
#include "register/model/chequeos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kMarca = QStringLiteral("X");
const QString kTocada = QStringLiteral("x");

// The grid row of the jurisdiction chosen in a province list; -1 when none is chosen.
int filaDeProvincia(const ui::ComboBox* provincia)
{
    const int p = provincia->listIndex();
    return p < 0 ? -1 : padron::filaJurisdiccion(provincia->itemData(p));
}

void aviso(const QString& texto)
{
    ui::beep();
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
}

}  // namespace

// ---- Row handling ----------------------------------------------------------------------------------

void frmPadron::grdRubro8_RowColChange()
{
    // The double-click flag lasts for one row handling, however it ends.
    struct FinDobleClick {
        ui::FlexGrid* g;
        ~FinDobleClick() { g->setTag(QString()); }
    } fin{grdRubro8};
    const bool dobleClick = grdRubro8->tag() == kTocada;
    const int r = grdRubro8->row();
    if (r < 1) return;
    auto celda = [&](int c) { return grdRubro8->textMatrix(r, c); };
    auto poner = [&](int c, const QString& t) { grdRubro8->setTextMatrix(r, c, t); };
    auto marcar = [&](const QString& marca) {
        poner(2, marca);
        poner(6, QStringLiteral("1"));
    };
    auto editores = [&](bool habilitar) {
        mskJDomicilio->setEnabled(habilitar);
        mskJFecIni->setEnabled(habilitar);
    };
    const int sede = filaDeProvincia(cmbCProv[0]);

    switch (motivo()) {
    case MotivoA:
    case MotivoB:
        editores(true);
        if (r == sede) {
            mskJDomicilio->setText(padron::domicilioFilaSede(mskCCalle[0]->rawText(), mskCCallenum[0]->rawText(),
                                                             mskCPiso[0]->rawText(), mskCOficina[0]->rawText(),
                                                             mskCLocalidad[0]->rawText()));
            mskJDomicilio->setEnabled(false);
        } else if (dobleClick) {
            if (celda(2) != kMarca) {
                marcar(kMarca);
                poner(3, QStringLiteral("No Posee"));
            } else {
                for (int c = 2; c <= 4; ++c) poner(c, QString());
            }
        }
        mskJDomicilio->setText(celda(3).trimmed());
        mskJFecIni->setText(celda(4).trimmed());
        break;
    case MotivoC:
        mskJDomicilio->setText(celda(3).trimmed());
        mskJFecIni->setText(celda(4).trimmed());
        if (celda(2).trimmed() == kMarca) {
            if (!celda(5).trimmed().isEmpty()) {
                SSTab1->setTab(2);
                if (!dobleClick) {
                    // A single click on a ceased stored row: nothing to edit until it is re-incorporated.
                    editores(false);
                } else if (ui::msgBox(QStringLiteral("¿Desea Reincorporarse a esta Jurisdicción?"),
                                      ui::Buttons::YesNo, ui::Icon::Question) == ui::Yes) {
                    poner(5, QString());
                    marcar(kTocada);
                    editores(true);
                } else {
                    editores(false);
                }
            } else {
                // A stored jurisdiction is not edited under C.
                editores(false);
            }
        } else {
            editores(true);
            if (celda(2).trimmed() == kTocada && dobleClick) {
                // Emptying both editors clears the row through their change handling.
                mskJDomicilio->clear();
                mskJFecIni->clear();
            } else if (celda(2).trimmed().isEmpty() && dobleClick) {
                marcar(kTocada);
                poner(3, QStringLiteral("No Posee"));
                mskJDomicilio->setText(celda(3).trimmed());
            }
        }
        break;
    case MotivoD:
        mskJDomicilio->setText(celda(3));
        mskJFecIni->setText(celda(4));
        mskJFecIni->setEnabled(celda(5).trimmed().isEmpty() &&
                               (!celda(2).trimmed().isEmpty() || !celda(4).trimmed().isEmpty()));
        break;
    case MotivoE:
        mskJDomicilio->setText(celda(3).trimmed());
        mskJFecIni->setText(celda(4).trimmed());
        // The seat's domicile follows rubro 4; other stored rows may change theirs.
        mskJDomicilio->setEnabled(r != sede && celda(2).trimmed() == kMarca);
        break;
    case MotivoF: {
        mskJDomicilio->setText(celda(3).trimmed());
        mskJFecIni->setText(celda(5));
        const QString marca = celda(2).trimmed();
        const bool cesada = marca == kMarca && !celda(5).trimmed().isEmpty();
        mskJFecIni->setEnabled(!marca.isEmpty() && !cesada && r != filaDeProvincia(cmbCProv[1]) && r != sede);
        break;
    }
    case MotivoG:
        Propagar_FechaCese();
        break;
    default:
        break;
    }
}

void frmPadron::grdRubro8_DblClick()
{
    grdRubro8->setTag(kTocada);
    grdRubro8_RowColChange();
}

void frmPadron::grdRubro8_KeyPress(int& keyAscii)
{
    ui::MaskedEdit* caja = mskJDomicilio->isEnabled() ? mskJDomicilio : mskJFecIni->isEnabled() ? mskJFecIni : nullptr;
    if (!caja || keyAscii <= 0) return;
    caja->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // The box's whole text is selected on focus, so the character replaces it.
    caja->selectAllText();
    const QChar ch(keyAscii);
    const int tecla = ch.toUpper().unicode();
    QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(caja, &pulsada);
    QKeyEvent soltada(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(caja, &soltada);
    keyAscii = 0;
}

// ---- Row editors -------------------------------------------------------------------------------------

void frmPadron::mskJDomicilio_Change()
{
    const int r = grdRubro8->row();
    if (r < 1) return;
    const int m = motivo();
    const QString marca = grdRubro8->textMatrix(r, 2);
    auto vaciarFila = [&] {
        for (int c = 2; c <= 4; ++c) grdRubro8->setTextMatrix(r, c, QString());
    };
    if (!mskJDomicilio->rawText().trimmed().isEmpty()) {
        if (m == MotivoA || m == MotivoB) {
            grdRubro8->setTextMatrix(r, 2, kMarca);
            grdRubro8->setTextMatrix(r, 6, QStringLiteral("1"));
        } else if (m == MotivoC && marca.trimmed().isEmpty()) {
            grdRubro8->setTextMatrix(r, 2, kTocada);
            grdRubro8->setTextMatrix(r, 6, QStringLiteral("1"));
        }
    } else if ((m == MotivoC && marca == kTocada) || ((m == MotivoA || m == MotivoB) && marca == kMarca)) {
        vaciarFila();
    }
}

void frmPadron::mskJDomicilio_KeyUp()
{
    const int r = grdRubro8->row();
    if (r >= 1) grdRubro8->setTextMatrix(r, 3, mskJDomicilio->rawText().trimmed());
}

void frmPadron::mskJFecIni_Change()
{
    const int r = grdRubro8->row();
    if (r < 1) return;
    const int m = motivo();
    const int columna = lblJFecha->text().trimmed() == QStringLiteral("Fecha de Cese") ? 5 : 4;
    const QString raw = mskJFecIni->rawText();
    if (!Valida_FechaDigitos(raw)) {
        grdRubro8->setTextMatrix(r, columna, QString());
        if (m == MotivoG) Propagar_FechaCese();
        return;
    }
    if (m == MotivoG) Propagar_FechaCese();
    if (grdRubro8->textMatrix(r, 2).trimmed().isEmpty()) {
        grdRubro8->setTextMatrix(r, 2, m == MotivoC ? kTocada : kMarca);
        grdRubro8->setTextMatrix(r, 3, QStringLiteral("No posee"));
        grdRubro8->setTextMatrix(r, 6, QStringLiteral("1"));
    }
    if (m == MotivoF && r != filaDeProvincia(cmbCProv[0]) && grdRubro8->textMatrix(r, 5).trimmed().isEmpty()) {
        grdRubro8->setTextMatrix(r, 2, kTocada);
        grdRubro8->setTextMatrix(r, 6, QStringLiteral("1"));
    }
    grdRubro8->setTextMatrix(r, columna, Texto_Fecha(Fecha_DeDigitos(raw)));
}

void frmPadron::Propagar_FechaCese()
{
    const QString raw = mskJFecIni->rawText();
    const bool valida = Valida_FechaDigitos(raw);
    const QString fecha = valida ? mskJFecIni->formattedText() : QString();
    for (int r = 1; r <= 24 && r < grdRubro8->rows(); ++r) {
        const QString marca = grdRubro8->textMatrix(r, 2);
        const QString cese = grdRubro8->textMatrix(r, 5);
        // Open rows in use, and rows that took the previously spread date; rows ceased earlier
        // keep their own dates.
        const bool tomada = (!marca.trimmed().isEmpty() && cese.isEmpty()) || (marca == kTocada && cese == VarFechaCese);
        if (!tomada) continue;
        grdRubro8->setTextMatrix(r, 5, fecha);
        grdRubro8->setTextMatrix(r, 2, valida ? kTocada : kMarca);
        grdRubro8->setTextMatrix(r, 6, QStringLiteral("1"));
    }
    VarFechaCese = Texto_Fecha(Fecha_DeDigitos(raw));
    for (int r = 1; r < grdRubro7->rows(); ++r) grdRubro7->setTextMatrix(r, 6, fecha);
}

// ---- Load and save ------------------------------------------------------------------------------------

void frmPadron::Cargar_Jurisdicciones()
{
    for (int r = 1; r <= cargado_.jurisdicciones.size() && r < grdRubro8->rows(); ++r) {
        const padron::JurisdiccionLegajo& j = cargado_.jurisdicciones[r - 1];
        if (!j.marcada()) continue;
        grdRubro8->setTextMatrix(r, 2, kMarca);
        grdRubro8->setTextMatrix(r, 3, j.domicilio);
        grdRubro8->setTextMatrix(r, 4, Texto_Fecha(j.inicio));
        grdRubro8->setTextMatrix(r, 5, Texto_Fecha(j.cese));
    }

    // The taxpayer is totally ceased when its seat row has a cessation date.
    const int sede = filaDeProvincia(cmbCProv[0]);
    if (sede < 1 || sede >= grdRubro8->rows() || grdRubro8->textMatrix(sede, 5).trimmed().isEmpty()) return;

    if (motivo() != MotivoG) {
        cmbMotivo->setListIndex(MotivoG);
        Activa_Frames();
    }
    Quitar_Espera();
    auto reiniciar = [this] {
        Inicializar_Padron();
        Desactivar_Todo();
        Habilitar_Edicion(false);
        continuar = false;
    };
    const int respuesta = ui::msgBox(QStringLiteral("Este Contribuyente tiene Cese Total en sus Actividades. "
                                                    "¿Desea deshacer el Cese Total?"),
                                     ui::Buttons::YesNoCancel, ui::Icon::Question, 3);
    if (respuesta == ui::Yes) {
        grdRubro8->setTextMatrix(sede, 5, QString());
        if (!Guardar_CeseTotal()) Mostrar_Error();
        reiniciar();
        return;
    }
    if (respuesta == ui::No &&
        ui::msgBox(QStringLiteral("¿Eliminar a este Contribuyente de la Base de Datos?"), ui::Buttons::YesNo,
                   ui::Icon::Question, 2) == ui::Yes) {
        grdRubro8->setTextMatrix(sede, 5, QString());
        if (Eliminar_Contrib()) {
            ui::msgBox(QStringLiteral("El Contribuyente ha sido eliminado de la Base de Datos"), ui::Buttons::Ok,
                       ui::Icon::Information);
            reiniciar();
        } else {
            // The deletion reported its error; the edit goes on under G.
            aviso(QStringLiteral("El Contribuyente NO ha sido eliminado de la Base de Datos"));
        }
        return;
    }
    reiniciar();
}

bool frmPadron::Guardar_CeseTotal()
{
    const int p = cmbCProv[0]->listIndex();
    if (p < 0) return false;
    const qint64 sede = cmbCProv[0]->itemData(p);
    const int r = padron::filaJurisdiccion(sede);
    const QString cese = r >= 1 && r < grdRubro8->rows() ? grdRubro8->textMatrix(r, 5).trimmed() : QString();
    const qint64 cuit = padron::valorNumerico(mskCuit->rawText());
    try {
        if (!cese.isEmpty()) {
            padron::cerrarJurisdicciones(Base(), cuit, Fecha_DeTexto(cese));
        } else {
            // The staged form to drop is the one of the motive now chosen (G).
            const QString texto = cmbMotivo->listIndex() >= 0 ? cmbMotivo->itemText(cmbMotivo->listIndex()) : QString();
            padron::deshacerCeseTotal(Base(), cuit, sede, texto.isEmpty() ? QLatin1Char('G') : texto.at(0));
        }
        return true;
    } catch (const db::Exception&) {
        return false;
    }
}

// ---- Save button ---------------------------------------------------------------------------------------

void frmPadron::cmdAgregar_Click()
{
    if (motivo() == MotivoG) cmdAgregar_CeseTotal();
    else cmdAgregar_Guardar();
}

void frmPadron::cmdAgregar_CeseTotal()
{
    // The cessation dates against the seat and every jurisdiction, then the annex.
    const padron::Legajo l = Legajo_EnPantalla();
    const padron::Falla f = padron::Validar_CeseTotal(l, Fecha_DeDigitos(mskJFecIni->rawText()));
    Mostrar_Falla(f);
    if (!f.ok()) return;
    if (ui::msgBox(QStringLiteral("¿Esta seguro que desea dar de baja al Contribuyente?") + QLatin1Char('\n') +
                       QStringLiteral("' ") + l.razonSocial.trimmed() + QStringLiteral(" ' ?"),
                   ui::Buttons::YesNo, ui::Icon::Question) != ui::Yes)
        return;
    if (!Guardar_CeseTotal()) {
        Mostrar_Error();
        return;
    }
    // The CM02 of the cessation; a failed staging has shown its error and offers nothing.
    if (Guardar_ReportePadron(l)) Imprimir_Padron(l);
    Inicializar_Padron();
    Desactivar_Todo();
    Habilitar_Edicion(false);
}

void frmPadron::conectarJurisdicciones()
{
    connect(grdRubro8, &ui::FlexGrid::rowColChange, this, [this] { grdRubro8_RowColChange(); });
    connect(grdRubro8, &ui::FlexGrid::doubleClick, this, [this] { grdRubro8_DblClick(); });
    connect(grdRubro8, &ui::FlexGrid::keyPress, this, [this](int& k) { grdRubro8_KeyPress(k); });
    connect(mskJDomicilio, &ui::MaskedEdit::changed, this, [this] { mskJDomicilio_Change(); });
    connect(mskJDomicilio, &ui::MaskedEdit::keyUp, this, [this](int, Qt::KeyboardModifiers) { mskJDomicilio_KeyUp(); });
    connect(mskJFecIni, &ui::MaskedEdit::changed, this, [this] { mskJFecIni_Change(); });
    connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    for (auto* m : {mskJDomicilio, mskJFecIni, mskJIngBrutos, mskJFecLocal}) m->setSelectAllOnFocus(true);
}
