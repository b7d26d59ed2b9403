// The print selection window: the taxpayer choice, the CUIT lookup, the period and jurisdiction
// filters of the monthly family and the loading of the two sides.

#include "core/busy.h"
#include "core/session.h"
#include "base/text.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "printing/frmImpForm.h"
#include "printing/mancha.h"

#include <QGroupBox>
#include <QLabel>

void frmImpForm::cmbContribuyentes_Click()
{
    // With no choice (-1) both sides are disabled and nothing loads.
    const int i = cmbContribuyentes->listIndex();
    if (i < 0) {
        DA_fraNI(false);
        Habilitar_fraI(false);
        return;
    }
    DA_fraNI(true);
    Habilitar_fraI(true);
    Habilitar_Botones(false);
    // Entry i is read from colDatos under the key i + 1, so the first entry is "1".
    const Datos_Cont d = colDatos.value(QString::number(i + 1));
    mskCuit->setText(d.Cuit);
    lblNumInsc->setText(printing::inscriptionText(d.Insc));
    // Copies depend on the family and on whether Veska is 1. Mode 34 loads the period filters
    // first; the other modes load the forms at once.
    VarCantCopias = Cant_Copias(tipoForm_, d.Veska == 1);
    if (tipoForm_ == 34) Cargar_Anticipos();
    else Cargar_Formularios();
}

void frmImpForm::cmbContribuyentes_GotFocus()
{
    // Focusing the taxpayer list empties the drop-downs and disables the actions before another
    // choice.
    Limpiar_Fechas();
}

void frmImpForm::mskCuit_GotFocus()
{
    Seleccionar_Control(mskCuit);
}

void frmImpForm::mskCuit_LostFocus()
{
    // buscarCuit weighs the typed digits against the current entry. Nada leaves everything as it
    // is; Elegir writes the CUIT found and picks its entry.
    const printing::BusquedaCuit b =
        printing::buscarCuit(colDatos, colCuit, cmbContribuyentes->listIndex(), mskCuit->rawText());
    switch (b.accion) {
    case printing::BusquedaCuit::Nada:
        return;
    case printing::BusquedaCuit::Elegir:
        mskCuit->setText(b.cuit);
        cmbContribuyentes->setListIndex(b.entrada);
        return;
    case printing::BusquedaCuit::Limpiar:
        break;
    }
    // A CUIT of no taxpayer: no choice, both sides disabled.
    cmbContribuyentes->setListIndex(-1);
    DA_fraNI(false);
    Habilitar_fraI(false);
    cmbFechaNI->clear();
    cmbFechaI->clear();
    // Records stay in mode 34 for the same reason as in Limpiar_Fechas: the check-box lists are
    // not cleared here.
    if (tipoForm_ != 34) {
        colFormNI.clear();
        colFormI.clear();
    }
}

// Focusing one side's period filter clears the other side's filter; with the flag true (printed
// side), cmbAnticipoNI is cleared.
void frmImpForm::cmbAnticipo_GotFocus(bool impresos)
{
    (impresos ? cmbAnticipoNI : cmbAnticipoI)->setListIndex(-1);
}

void frmImpForm::cmbAnticipo_Click(bool impresos)
{
    // A choice cleared by code is no choice: the other side keeps its lists.
    if ((impresos ? cmbAnticipoI : cmbAnticipoNI)->listIndex() < 0) return;
    // A period change reloads the jurisdictions and drops any earlier forms, so the actions wait
    // for new ticks.
    Cargar_Jurisdicciones();
    Habilitar_Botones(false);
}

// Focusing a jurisdiction filter clears both filters of the other side.
void frmImpForm::cmbJur_GotFocus(bool impresos)
{
    (impresos ? cmbAnticipoNI : cmbAnticipoI)->setListIndex(-1);
    (impresos ? cmbJurNI : cmbJurI)->setListIndex(-1);
}

void frmImpForm::cmbJur_Click(bool impresos)
{
    // Same guard as cmbAnticipo_Click: a jurisdiction cleared by code loads nothing.
    if ((impresos ? cmbJurI : cmbJurNI)->listIndex() < 0) return;
    Cargar_Formularios();
    Habilitar_Botones(false);
}

// The other side's choice is cleared. An empty list loads both sides; if the load fails or leaves
// this side empty, the list is cleared and nothing is chosen. For example, forms only on the
// not-printed side leave the printed list empty. Otherwise the first entry is chosen.
void frmImpForm::cmbFecha_GotFocus(bool impresos)
{
    ui::ComboBox* este = impresos ? cmbFechaI : cmbFechaNI;
    (impresos ? cmbFechaNI : cmbFechaI)->setListIndex(-1);
    if (este->listCount() == 0) {
        if (!Cargar_Formularios() || este->listCount() == 0) {
            este->clear();
            return;
        }
    }
    este->setListIndex(0);
}

void frmImpForm::cmbFecha_Click(bool impresos)
{
    // The actions follow whether this side has a choice.
    Habilitar_Botones((impresos ? cmbFechaI : cmbFechaNI)->listIndex() >= 0);
}

void frmImpForm::lstFecha_Click()
{
    // While an action runs, tick changes made by code leave the buttons alone.
    if (ocupado_) return;
    Habilitar_Botones(lstFechaNI->selCount() > 0 || lstFechaI->selCount() > 0);
}

void frmImpForm::Cargar_Anticipos()
{
    for (ui::ComboBox* c : {cmbAnticipoNI, cmbAnticipoI}) {
        c->clear();
        c->addItem(QStringLiteral("Todos"));
    }
    if (cmbContribuyentes->listIndex() < 0) return;
    QList<QPair<QString, bool>> periodos;
    try {
        periodos = printing::periods34(Base(), printing::cuitElegido(eleccion()));
    } catch (const db::Exception&) {
        Mostrar_Error();
        return;
    }
    for (const auto& p : periodos) (p.second ? cmbAnticipoI : cmbAnticipoNI)->addItem(p.first);
}

void frmImpForm::Cargar_Jurisdicciones()
{
    for (ui::ComboBox* c : {cmbJurNI, cmbJurI}) {
        c->clear();
        c->addItem(QStringLiteral("Todos"));
    }
    lstFechaNI->clear();
    lstFechaI->clear();
    colFormNI.clear();
    colFormI.clear();
    const auto consulta = printing::consultaJurisdicciones(eleccion());
    if (!consulta) return;
    QStringList jurisdicciones;
    try {
        jurisdicciones = printing::jurisdictions34(Base(), consulta->impreso, consulta->periodo, consulta->cuit);
    } catch (const db::Exception&) {
        Mostrar_Error();
        return;
    }
    const bool impresos = consulta->impreso;
    // Only the side named by the query gets its jurisdictions.
    ui::ComboBox* jur = impresos ? cmbJurI : cmbJurNI;
    for (const QString& j : jurisdicciones) jur->addItem(j);
}

bool frmImpForm::Cargar_Formularios()
{
    // Everything is cleared first, so records and entries start aligned at position 0.
    cmbFechaI->clear();
    cmbFechaNI->clear();
    lstFechaI->clear();
    lstFechaNI->clear();
    colFormI.clear();
    colFormNI.clear();

    printing::ListaFormas formas;
    try {
        // In mode 34, a Carga34 that does not ask for a load returns true with both sides empty.
        // One that asks but has no filter leaves formas empty and ends in the no-forms box. Modes
        // 12 and 5 list every form of the typed CUIT with VarCantCopias.
        if (tipoForm_ == 34) {
            const printing::Carga34 carga = printing::carga34(eleccion());
            if (!carga.cargar) return true;
            if (carga.filtro) formas = printing::forms34(Base(), *carga.filtro);
        } else {
            for (const printing::FormaListada& f :
                 printing::formsOfTaxpayer(Base(), tipoForm_, mskCuit->rawText().toLongLong(), VarCantCopias))
                formas.append(f);
        }
    } catch (const db::Exception&) {
        Mostrar_Error();
        // A database error returns false, so cmbFecha_GotFocus clears its list.
        return false;
    }
    if (formas.isEmpty()) {
        ui::beep();
        Quitar_Espera();
        ui::msgBox(QStringLiteral("No se encontraron Formularios"), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    agregarFormas(std::move(formas));
    return true;
}

void frmImpForm::agregarFormas(printing::ListaFormas formas)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbFechaNI, cmbFechaI, lstFechaNI, lstFechaI})
        w->setEnabled(true);
    // A load of one side only (the monthly lists) hands its forms over whole.
    const qsizetype antes[2] = {colFormNI.size(), colFormI.size()};
    // A batch that belongs wholly to one side, arriving while that side is empty, becomes that
    // side's list. Any other batch is split record by record.
    const std::optional<bool> lado = formas.side();
    if (lado && (*lado ? colFormI : colFormNI).isEmpty()) {
        (*lado ? colFormI : colFormNI) = std::move(formas);
    } else {
        for (qsizetype i = 0; i < formas.size(); ++i) {
            const printing::FormaListada f = formas.value(i);
            (f.impreso ? colFormI : colFormNI).append(f);
        }
    }
    // Each side's new entries go into its list in one step. A check-box list makes an entry's
    // text only when its view asks for it, from its own copy of the forms.
    const auto agregar = [this](const printing::ListaFormas& col, qsizetype desde, ui::ListBox* lista, ui::ComboBox* combo) {
        if (tipoForm_ == 34) {
            // For example, 5 records with desde 0 give 5 entries, and entry i shows col.text(i).
            lista->addItems(int(col.size() - desde), [col, desde](int i) { return col.text(desde + i); });
            return;
        }
        QStringList textos;
        // A drop-down gets all its new texts in one call.
        for (qsizetype i = desde; i < col.size(); ++i) textos << col.text(i);
        combo->addItems(textos);
    };
    agregar(colFormNI, antes[0], lstFechaNI, cmbFechaNI);
    agregar(colFormI, antes[1], lstFechaI, cmbFechaI);
}
