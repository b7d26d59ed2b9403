// The header of the register window: the motive and taxpayer choice kept in step with the CUIT
// box, the button that starts the edit, the two modes (header and edit), the loading of a stored
// taxpayer, cancel and close, the replacement CUIT check and the upper-case name box.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "core/busy.h"
#include "core/menu.h"
#include "core/session.h"
#include "core/shell.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Database.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "register/model/consultas.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// A CUIT text that holds a number above 0.
bool cuitPositiva(const QString& cuit)
{
    return isNumeric(cuit) && leadingNumber(cuit) > 0;
}

void aviso(const QString& texto)
{
    ui::beep();
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
}

// The motive/inscription rule for the stored taxpayer of `cuit` under motive `m`: when the rule
// refuses the motive, its notice is shown and the motive to put instead given.
std::optional<int> ajustarMotivo(const QString& cuit, int m)
{
    if (!cuitPositiva(cuit)) return std::nullopt;
    std::optional<qint64> insc;
    try {
        insc = padron::inscripcionGuardada(Base(), qint64(leadingNumber(cuit)));
    } catch (const db::Exception&) {
        Mostrar_Error();
    }
    if (!insc) return std::nullopt;
    const auto ajuste = padron::ajustePorInscripcion(m, *insc);
    if (!ajuste) return std::nullopt;
    aviso(ajuste->aviso);
    return ajuste->motivo;
}

}  // namespace

void frmPadron::cmbMotivo_Click()
{
    const int m = motivo();
    if (m >= 0) Asignar_Ayuda(m);
    help::setHelpFile(m == MotivoF ? QStringLiteral("RV42_ACT2014.HLP") : QStringLiteral("RV42.HLP"));

    if (const auto ajuste = ajustarMotivo(mskCuit->rawText(), m)) {
        cmbMotivo->setListIndex(*ajuste);
        return;
    }

    if (m == MotivoA || m == MotivoB) mskCuit->clear();
    if (m == MotivoA || m == MotivoB || m < 0) {
        cmbContribuyentes->setListIndex(-1);
        Boton_Ingresar(cmdEditar);
    } else if (m == MotivoI) {
        Boton_Eliminar(cmdEditar);
    } else {
        Boton_Editar(cmdEditar);
    }
}

void frmPadron::cmbContribuyentes_Click()
{
    const int i = cmbContribuyentes->listIndex();
    if (i < 0) return;
    const Datos_Cont d = colDatos.value(QString::number(i + 1));
    mskCuit->setText(d.Cuit);
    veska = d.Veska == 1;

    const int m = motivo();
    if (const auto ajuste = ajustarMotivo(d.Cuit, m)) {
        cmbMotivo->setListIndex(*ajuste);
        return;
    }
    // A taxpayer of the register is never inscribed again from the list.
    if (m == MotivoA || m == MotivoB || m < 0) cmbMotivo->setListIndex(MotivoE);
}

void frmPadron::cmbMotivo_LostFocus()
{
    const int m = motivo();
    if ((m == MotivoA || m == MotivoB) && cmbContribuyentes->listIndex() >= 0)
        cmbMotivo->setListIndex(MotivoE);
}

void frmPadron::mskCuit_LostFocus()
{
    if (!isNumeric(mskCuit->rawText())) mskCuit->setText(QStringLiteral("0"));
    const QString cuit = mskCuit->rawText();
    if (cuit == QStringLiteral("0")) {
        cmbContribuyentes->setListIndex(-1);
        return;
    }
    if (!colCuit.contains(cuit)) {
        // A new CUIT.
        if (motivo() < 0) cmbMotivo->setListIndex(MotivoA);
        cmbContribuyentes->setListIndex(-1);
        ui::setFocusIfUsable(cmdEditar);
        return;
    }
    const int elegido = cmbContribuyentes->listIndex();
    if (elegido >= 0 && colDatos.value(QString::number(elegido + 1)).Cuit == cuit) return;
    const int posicion = colCuit.value(cuit);
    mskCuit->setText(colDatos.value(QString::number(posicion)).Cuit);
    cmbContribuyentes->setListIndex(posicion - 1);
}

void frmPadron::cmdEditar_Click()
{
    continuar = true;
    const QString cuit = mskCuit->rawText();
    if (!cuitPositiva(cuit)) {
        aviso(QStringLiteral("Debe ingresar un Nº CUIT o seleccionar un Contribuyente"));
        return;
    }
    if (!Valida_Cuit(cuit)) {
        SSTab1->setTab(0);
        aviso(QStringLiteral("Ingrese un Nº de CUIT correcto !"));
        ui::setFocusIfUsable(mskCuit);
        return;
    }

    const int m = motivo();
    if (m == MotivoA || m == MotivoB) {
        // A new taxpayer: nothing to load.
        Habilitar_Edicion(true);
        Activa_Frames();
        cmbContribuyentes->setListIndex(-1);
        ui::setFocusIfUsable(mskCRSoc);
    } else {
        bool hay = false;
        try {
            hay = Cargar_Contrib();
        } catch (const db::Exception&) {
            Mostrar_Error();
            return;
        }
        if (!hay) {
            aviso(QStringLiteral("Contribuyente Inexistente !"));
            cmbMotivo->setListIndex(MotivoA);
            return;
        }
        Habilitar_Edicion(true);
        Ini_Grillas();
        Cargar_Datos();
        if (m == MotivoG && cmbCProv[0]->listIndex() >= 0) grdRubro8->setRow(cmbCProv[0]->listIndex() + 1);
        // The jurisdiction loader found a total cessation at the seat and ended the edit itself.
        if (!continuar) return;
        Activa_Frames();
    }
    SSTab1_Click(SSTab1->tab());
}

void frmPadron::cmdCancelar_Click()
{
    if (ui::msgBox(QStringLiteral("¿Desea perder las Modificaciones?"), ui::Buttons::YesNo,
                   ui::Icon::Question, 2) != ui::Yes)
        return;
    core::Espera espera;
    Inicializar_Padron();
    Habilitar_Edicion(false);
    AnexoPadron()->Preparar_Asistente(-1, true);
    Desactivar_Todo();
    cmbMotivo->setListIndex(MotivoA);
}

void frmPadron::cmdCerrar_Click()
{
    if (ui::msgBox(QStringLiteral("¿Desea Salir?"), ui::Buttons::YesNo, ui::Icon::Question, 2) != ui::Yes)
        return;
    core::Espera espera;
    help::setHelpFile(QStringLiteral("RV42_ACT2014.HLP"));
    // The register first, then its two annex windows.
    core::closeWindow(this);
    Form_Unload();
    delete representantes_;
    representantes_ = nullptr;
    delete anexoPadron_;
    anexoPadron_ = nullptr;
    espera.quitar();
    Habilitar_Menues(true);
}

void frmPadron::Habilitar_Encabezado(bool habilitar)
{
    DA_fraRubro1y2(habilitar);
}

void frmPadron::DA_fraRubro1y2(bool habilitar)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbMotivo, mskCuit, cmbContribuyentes, lblMotivo,
                                                      lblCuit, lblCont, fraRubro1y2})
        w->setEnabled(habilitar);
}

void frmPadron::Habilitar_Edicion(bool edicion)
{
    DA_fraRubro1y2(!edicion);
    cmdEditar->setEnabled(!edicion);
    for (QWidget* w : std::initializer_list<QWidget*>{SSTab1, cmdAnexo, chkVeska, cmdCancelar, cmdAgregar})
        w->setEnabled(edicion);
    chkTrans->hide();
    SSTab1->setTab(0);
}

void frmPadron::Cargar_Datos()
{
    core::Espera espera;
    // Read whole before anything is shown; what was read before a failure is shown all the same.
    padron::Lectura lectura;
    bool fallo = false;
    // The grids' rows stay the document's; the stored ones read go onto them as they are shown.
    const QList<padron::ActividadLegajo> actividades = legajo_.actividades;
    const QList<padron::JurisdiccionLegajo> filas = legajo_.jurisdicciones;
    try {
        padron::Completar_Legajo(Base(), legajo_, jurisdicciones_, lectura);
    } catch (const db::Exception&) {
        fallo = true;
    }
    const QList<padron::ActividadLegajo> actividadesCargadas = legajo_.actividades;
    const QList<padron::JurisdiccionLegajo> cargadas = legajo_.jurisdicciones;
    legajo_.actividades = actividades;
    legajo_.jurisdicciones = filas;
    // Each stored document number too long for its text (read as "0") is warned of, as it was read.
    if (lectura.partes >= 3) {
        for (const padron::Responsable& x : legajo_.representantes.responsables)
            if (x.documentoDesborda) core::avisarDesborde();
        if (legajo_.representantes.titular.documentoDesborda) core::avisarDesborde();
    }
    if (lectura.partes >= 1) Cargar_Domicilio(lectura.conDomicilio);
    if (lectura.partes >= 2) Cargar_Actividad(actividadesCargadas);
    if (lectura.partes >= 3) Cargar_Representantes();
    if (lectura.partes >= 4) Cargar_Jurisdicciones(cargadas);
    if (fallo) {
        // What was loaded stays in the window, which stays in edit mode.
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("Error. Error al Cargar Datos"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
    }
}

void frmPadron::mskCRSoc_KeyPress(int& keyAscii)
{
    if (keyAscii > 0 && keyAscii < 0x10000) keyAscii = QChar(keyAscii).toUpper().unicode();
}

void frmPadron::mskCRSoc_Change()
{
    const QString t = mskCRSoc->rawText();
    const QString mayusculas = t.toUpper();
    if (t != mayusculas) mskCRSoc->setText(mayusculas);
}
