// Rubro 8 of the register window: the row handling of the jurisdiction grid grdRubro8 under each
// motive, the two row editors (mskJDomicilio, mskJFecIni), the spreading of a total-cessation
// date, the jurisdictions' load and save, the total cessation (motive G) and its undo.
//
// Grid row r is jurisdiction 900 + r and shows the document's row r (legajo_.jurisdicciones): the
// handlers change the document's row and draw the grid row from it. Column 2 is the mark ("X"
// stored or chosen, "x" touched under the motive), 3 the domicile, 4 the start and 5 the
// cessation ("dd/mm/yyyy"), 6 the change code "1" set with every mark the editing writes (never
// stored).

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

// ---- The document's rows ------------------------------------------------------------------------------

padron::JurisdiccionLegajo* frmPadron::filaJurisdiccion(int r)
{
    return r >= 1 && r <= legajo_.jurisdicciones.size() && r < grdRubro8->rows() ? &legajo_.jurisdicciones[r - 1]
                                                                                 : nullptr;
}

void frmPadron::Mostrar_Jurisdiccion(int r)
{
    const padron::JurisdiccionLegajo* j = filaJurisdiccion(r);
    if (!j) return;
    grdRubro8->setTextMatrix(r, 0, j->codigo > 0 ? QString::number(j->codigo) : QString());
    grdRubro8->setTextMatrix(r, 1, j->nombre);
    grdRubro8->setTextMatrix(r, 2, padron::Texto_Marca(j->marca));
    grdRubro8->setTextMatrix(r, 3, j->domicilio);
    grdRubro8->setTextMatrix(r, 4, Texto_Fecha(j->inicio));
    grdRubro8->setTextMatrix(r, 5, Texto_Fecha(j->cese));
    grdRubro8->setTextMatrix(r, 6, j->cambiada ? QStringLiteral("1") : QString());
}

void frmPadron::Mostrar_Jurisdicciones()
{
    for (int r = 1; r <= legajo_.jurisdicciones.size(); ++r) Mostrar_Jurisdiccion(r);
}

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
    padron::JurisdiccionLegajo* j = filaJurisdiccion(r);
    if (!j) return;
    using Marca = padron::JurisdiccionLegajo::Marca;
    // The row's start and cessation as the editors show them.
    auto inicio = [&] { return Texto_Fecha(j->inicio); };
    auto cese = [&] { return Texto_Fecha(j->cese); };
    auto marcar = [&](Marca marca) {
        j->marca = marca;
        j->cambiada = true;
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
            if (j->marca != padron::JurisdiccionLegajo::Guardada) {
                marcar(padron::JurisdiccionLegajo::Guardada);
                j->domicilio = QStringLiteral("No Posee");
            } else {
                j->marca = padron::JurisdiccionLegajo::Ninguna;
                j->domicilio.clear();
                j->inicio = QDate();
            }
            Mostrar_Jurisdiccion(r);
        }
        mskJDomicilio->setText(j->domicilio.trimmed());
        mskJFecIni->setText(inicio());
        break;
    case MotivoC:
        mskJDomicilio->setText(j->domicilio.trimmed());
        mskJFecIni->setText(inicio());
        if (j->marca == padron::JurisdiccionLegajo::Guardada) {
            if (j->cese.isValid()) {
                SSTab1->setTab(2);
                if (!dobleClick) {
                    // A single click on a ceased stored row: nothing to edit until it is re-incorporated.
                    editores(false);
                } else if (ui::msgBox(QStringLiteral("¿Desea Reincorporarse a esta Jurisdicción?"),
                                      ui::Buttons::YesNo, ui::Icon::Question) == ui::Yes) {
                    j->cese = QDate();
                    marcar(padron::JurisdiccionLegajo::Tocada);
                    Mostrar_Jurisdiccion(r);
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
            if (j->marca == padron::JurisdiccionLegajo::Tocada && dobleClick) {
                // Emptying both editors clears the row through their change handling.
                mskJDomicilio->clear();
                mskJFecIni->clear();
            } else if (j->marca == padron::JurisdiccionLegajo::Ninguna && dobleClick) {
                marcar(padron::JurisdiccionLegajo::Tocada);
                j->domicilio = QStringLiteral("No Posee");
                Mostrar_Jurisdiccion(r);
                mskJDomicilio->setText(j->domicilio.trimmed());
            }
        }
        break;
    case MotivoD:
        mskJDomicilio->setText(j->domicilio);
        mskJFecIni->setText(inicio());
        mskJFecIni->setEnabled(!j->cese.isValid() && (j->marcada() || j->inicio.isValid()));
        break;
    case MotivoE:
        mskJDomicilio->setText(j->domicilio.trimmed());
        mskJFecIni->setText(inicio());
        // The seat's domicile follows rubro 4; other stored rows may change theirs.
        mskJDomicilio->setEnabled(r != sede && j->marca == padron::JurisdiccionLegajo::Guardada);
        break;
    case MotivoF: {
        mskJDomicilio->setText(j->domicilio.trimmed());
        mskJFecIni->setText(cese());
        const bool cesada = j->marca == padron::JurisdiccionLegajo::Guardada && j->cese.isValid();
        mskJFecIni->setEnabled(j->marcada() && !cesada && r != filaDeProvincia(cmbCProv[1]) && r != sede);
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
    padron::JurisdiccionLegajo* j = filaJurisdiccion(r);
    if (!j) return;
    const int m = motivo();
    if (!mskJDomicilio->rawText().trimmed().isEmpty()) {
        if (m == MotivoA || m == MotivoB) {
            j->marca = padron::JurisdiccionLegajo::Guardada;
            j->cambiada = true;
        } else if (m == MotivoC && j->marca == padron::JurisdiccionLegajo::Ninguna) {
            j->marca = padron::JurisdiccionLegajo::Tocada;
            j->cambiada = true;
        }
    } else if ((m == MotivoC && j->marca == padron::JurisdiccionLegajo::Tocada) ||
               ((m == MotivoA || m == MotivoB) && j->marca == padron::JurisdiccionLegajo::Guardada)) {
        // The row emptied: no mark, domicile or start.
        j->marca = padron::JurisdiccionLegajo::Ninguna;
        j->domicilio.clear();
        j->inicio = QDate();
    }
    Mostrar_Jurisdiccion(r);
}

void frmPadron::mskJDomicilio_KeyUp()
{
    const int r = grdRubro8->row();
    padron::JurisdiccionLegajo* j = filaJurisdiccion(r);
    if (!j) return;
    j->domicilio = mskJDomicilio->rawText().trimmed();
    Mostrar_Jurisdiccion(r);
}

void frmPadron::mskJFecIni_Change()
{
    const int r = grdRubro8->row();
    padron::JurisdiccionLegajo* j = filaJurisdiccion(r);
    if (!j) return;
    const int m = motivo();
    // The box is the row's start date, or its cessation date under F.
    QDate padron::JurisdiccionLegajo::*fecha = lblJFecha->text().trimmed() == QStringLiteral("Fecha de Cese")
                                                   ? &padron::JurisdiccionLegajo::cese
                                                   : &padron::JurisdiccionLegajo::inicio;
    const QString raw = mskJFecIni->rawText();
    if (!Valida_FechaDigitos(raw)) {
        (j->*fecha) = QDate();
        Mostrar_Jurisdiccion(r);
        if (m == MotivoG) Propagar_FechaCese();
        return;
    }
    if (m == MotivoG) Propagar_FechaCese();
    if (j->marca == padron::JurisdiccionLegajo::Ninguna) {
        j->marca = m == MotivoC ? padron::JurisdiccionLegajo::Tocada : padron::JurisdiccionLegajo::Guardada;
        j->domicilio = QStringLiteral("No posee");
        j->cambiada = true;
    }
    if (m == MotivoF && r != filaDeProvincia(cmbCProv[0]) && !j->cese.isValid()) {
        j->marca = padron::JurisdiccionLegajo::Tocada;
        j->cambiada = true;
    }
    // The typed day itself: the document keeps it as a date from here to the save and the form.
    (j->*fecha) = Fecha_DeDigitos(raw);
    Mostrar_Jurisdiccion(r);
}

void frmPadron::Propagar_FechaCese()
{
    const QString raw = mskJFecIni->rawText();
    const bool valida = Valida_FechaDigitos(raw);
    const QDate fecha = valida ? Fecha_DeDigitos(raw) : QDate();
    for (int r = 1; r <= 24; ++r) {
        padron::JurisdiccionLegajo* j = filaJurisdiccion(r);
        if (!j) break;
        // Open rows in use, and rows that took the previously spread date; rows ceased earlier
        // keep their own dates.
        const bool tomada = (j->marcada() && !j->cese.isValid()) ||
                            (j->marca == padron::JurisdiccionLegajo::Tocada && j->cese == fechaCese_);
        if (!tomada) continue;
        j->cese = fecha;
        j->marca = valida ? padron::JurisdiccionLegajo::Tocada : padron::JurisdiccionLegajo::Guardada;
        j->cambiada = true;
        Mostrar_Jurisdiccion(r);
    }
    fechaCese_ = Fecha_DeDigitos(raw);
    for (padron::ActividadLegajo& a : legajo_.actividades) a.baja = fecha;
    Mostrar_Actividades();
}

// ---- Load and save ------------------------------------------------------------------------------------

void frmPadron::Cargar_Jurisdicciones(const QList<padron::JurisdiccionLegajo>& cargadas)
{
    for (int r = 1; r <= cargadas.size(); ++r) {
        const padron::JurisdiccionLegajo& c = cargadas[r - 1];
        padron::JurisdiccionLegajo* j = filaJurisdiccion(r);
        if (!j || !c.marcada()) continue;
        j->marca = padron::JurisdiccionLegajo::Guardada;
        j->domicilio = c.domicilio;
        j->inicio = c.inicio;
        j->cese = c.cese;
        Mostrar_Jurisdiccion(r);
    }

    // The taxpayer is totally ceased when its seat row has a cessation date.
    const int sede = filaDeProvincia(cmbCProv[0]);
    padron::JurisdiccionLegajo* filaSede = filaJurisdiccion(sede);
    if (!filaSede || !filaSede->cese.isValid()) return;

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
    auto reabrirSede = [&] {
        filaSede->cese = QDate();
        Mostrar_Jurisdiccion(sede);
    };
    const int respuesta = ui::msgBox(QStringLiteral("Este Contribuyente tiene Cese Total en sus Actividades. "
                                                    "¿Desea deshacer el Cese Total?"),
                                     ui::Buttons::YesNoCancel, ui::Icon::Question, 3);
    if (respuesta == ui::Yes) {
        reabrirSede();
        if (!Guardar_CeseTotal()) Mostrar_Error();
        reiniciar();
        return;
    }
    if (respuesta == ui::No &&
        ui::msgBox(QStringLiteral("¿Eliminar a este Contribuyente de la Base de Datos?"), ui::Buttons::YesNo,
                   ui::Icon::Question, 2) == ui::Yes) {
        reabrirSede();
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
    const padron::JurisdiccionLegajo* j = filaJurisdiccion(padron::filaJurisdiccion(sede));
    const QDate cese = j ? j->cese : QDate();
    const qint64 cuit = padron::valorNumerico(mskCuit->rawText());
    try {
        if (cese.isValid()) {
            padron::cerrarJurisdicciones(Base(), cuit, cese);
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
    const padron::Legajo& l = Legajo_EnPantalla();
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
