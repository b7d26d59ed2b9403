// Loading and unloading the register window, its fixed and stored lists, and its reset.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "core/busy.h"
#include "core/menu.h"
#include "core/princ.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "register/model/consultas.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Becomes null by itself once the window is deleted, so the next call to frmPadron_Ventana builds
// and loads a fresh window.
QPointer<frmPadron> g_ventana;

}  // namespace

QWidget* frmPadron_Ventana()
{
    if (!g_ventana) {
        g_ventana = new frmPadron;
        // Closing deletes the window, and g_ventana then clears, so Form_Load runs again for each
        // new window rather than reusing stale state.
        g_ventana->setAttribute(Qt::WA_DeleteOnClose);
        g_ventana->Form_Load();
    }
    return g_ventana;
}

int frmPadron::motivo() const
{
    // Gives -1 while no motive is chosen, and callers test for that.
    return cmbMotivo->listIndex();
}

void frmPadron::Form_Load()
{
    // The lists must be filled first: Inicializar_Padron then chooses MotivoA in cmbMotivo and
    // clears the choices of the other lists.
    Cargar_Listas();
    Inicializar_Padron();
    Desactivar_Todo();
}

void frmPadron::Form_Unload()
{
    // Only the first call re-enables the menus; any later call returns at once.
    if (unloaded_) return;
    unloaded_ = true;
    Habilitar_Menues(true);
}

void frmPadron::Cargar_Listas()
{
    try {
        cmbMotivo->clear();
        for (const QString& m : padron::textosMotivo()) cmbMotivo->addItem(m);

        cmbNatJur->clear();
        for (const padron::NaturalezaJuridica& n : padron::naturalezasJuridicas()) cmbNatJur->addItem(n.texto, n.codigo);

        // Item data: the tab of the annex wizard (3 = no annex).
        cmbCese->clear();
        cmbCese->addItem(QStringLiteral("Cese Normal"), 3);
        cmbCese->addItem(QStringLiteral("Transf. Fdo. Com. y Toma de Pos."), 0);
        cmbCese->addItem(QStringLiteral("Fusión por Absorción"), 1);
        cmbCese->addItem(QStringLiteral("Escisión de Empresas"), 2);

        cmbARegimen->clear();
        // Each entry carries its article number as item data, e.g. "Artículo Nº 6" with data 6.
        for (int art : {2, 6, 7, 8, 9, 10, 11, 12, 13})
            cmbARegimen->addItem(QStringLiteral("Artículo Nº %1").arg(art), art);

        cmbComerc->clear();
        for (const padron::Referencia& t : padron::tratamientos(Base()))
            cmbComerc->addItem(QString::number(t.codigo) + QStringLiteral(" - ") + t.descripcion, t.codigo);

        const QList<padron::Referencia> jurisdicciones = padron::jurisdicciones(Base());
        cmbJJur->clear();
        for (auto* prov : cmbCProv) prov->clear();
        // With no jurisdictions, all three lists stay empty (cmbJJur gets no blank entry either)
        // and loading ends here.
        if (jurisdicciones.isEmpty()) {
            ui::beep();
            ui::msgBox(QStringLiteral("No se encontraron Jurisdicciones"), ui::Buttons::Ok, ui::Icon::Critical);
            return;
        }
        // The local list starts with a blank entry (no local jurisdiction).
        cmbJJur->addItem(QStringLiteral(" "));
        for (const padron::Referencia& j : jurisdicciones) {
            // The province lists and the local list get the same entries, but the local one is
            // shifted by its blank entry: position k in cmbCProv is position k+1 in cmbJJur.
            for (auto* prov : cmbCProv) prov->addItem(j.descripcion, j.codigo);
            cmbJJur->addItem(j.descripcion, j.codigo);
        }
    } catch (const db::Exception&) {
        // Lists filled before the failure keep their entries; the busy state is ended so the error
        // box can be used.
        Quitar_Espera();
        Mostrar_Error();
    }
}

void frmPadron::Inicializar_Padron()
{
    core::Espera espera;
    Asignar_Ayuda(-1);
    Cargar_Imagen(this, QStringLiteral("Padron.ico"));
    chkVeska->setChecked(false);
    CambioCdp = {false, false};
    AnexoPadron()->Inicializar_Todo();
    provinciaAnterior = -1;

    bool hayContribuyentes = false;
    bool fallo = false;
    try {
        // Returns whether any taxpayer was found; an exception leaves it false and sets fallo
        // instead.
        hayContribuyentes = Cargar_Contribuyentes(cmbContribuyentes, colDatos, colCuit, false);
    } catch (const db::Exception&) {
        fallo = true;
        // Busy state is dropped for the error box and restored afterwards, because the reset goes
        // on.
        Quitar_Espera();
        Mostrar_Error();
        Mostrar_Espera();
    }
    if (fallo) {
        // The error box said why: the register is not empty, only unread.
        cmbContribuyentes->setEnabled(false);
    } else if (!hayContribuyentes) {
        Quitar_Espera();
        ui::beep();
        ui::msgBox(QStringLiteral("No se encontraron Contribuyentes Activos"), ui::Buttons::Ok,
                   ui::Icon::Information);
        cmbContribuyentes->setEnabled(false);
    } else {
        cmbContribuyentes->setListIndex(-1);
        mskCuit->clear();
    }

    chkTrans->setChecked(false);
    // A re-choice: the motive handler sets help context and button look also when A was chosen.
    cmbMotivo->chooseIndex(MotivoA);

    mskCuit->clear();
    mskNuevaCuit->clear();
    mskNumInsc->clear();
    mskCRSoc->clear();
    // A new taxpayer: inscription number 0 and no name as loaded.
    Nuevo_Legajo(padron::Legajo{});

    vaciarDomicilios();

    mskC6Anio->clear();
    mskC6NumInsc->clear();
    // Blank mask texts keep the separators of the date boxes in place.
    mskC6FecIns->setText(QStringLiteral("  /  /    "));
    mskC6FecCierre->setText(QStringLiteral("  /  "));

    cmbNatJur->setListIndex(-1);
    cmdCRep->setEnabled(false);

    mskJFecLocal->setText(QStringLiteral("  /  /    "));
    mskJIngBrutos->clear();
    cmbJJur->setListIndex(-1);
    cmbCProv[0]->setListIndex(-1);
    cmbCProv[1]->setListIndex(-1);

    Ini_Grillas();
    Representantes()->Preparar(0);
    cmbCese->setListIndex(-1);
}

void frmPadron::vaciarDomicilios()
{
    // Two addresses, indexes 0 and 1, which pair with cmbCProv[0] and cmbCProv[1].
    for (int i = 0; i < 2; ++i) {
        mskCCdp[i]->clear();
        mskCCalle[i]->clear();
        mskCCallenum[i]->clear();
        mskCCodZona[i]->clear();
        mskCTel[i]->clear();
        mskCOficina[i]->clear();
        mskCPiso[i]->clear();
        mskCLocalidad[i]->clear();
    }
}
