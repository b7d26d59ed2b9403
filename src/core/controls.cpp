/*
 * Gathers control helpers for the windows: mode-button captions, text and list selection, combo
 * lookup, number formatting that warns on overflow, and loading the taxpayer list from the
 * database. Every Formato_Numero overload passes through core::textoAvisado, which shows the
 * overflow box and still returns the text. Cargar_Contribuyentes reads the rows into one row list
 * given to both collections. Cargar_Contribuyentes_Editor wraps it for editor windows, turning a
 * database error or an empty table into a box and a false result.
 */
#include "core/controls.h"

#include "core/busy.h"
#include "core/princ.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/db/Scan.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Sets the mode button's caption and picture unless it already shows that caption. The old
// picture goes first, so a missing file leaves the button without one.
void modeButton(QAbstractButton* boton, const QString& caption, const QString& picture)
{
    // A null button is ignored, and an equal caption returns at once, so setting the same mode
    // again does not reload the picture.
    if (!boton || boton->text() == caption) return;
    boton->setText(caption);
    boton->setIcon(QIcon());
    Cargar_Imagen(boton, picture);
}

// Selects the whole text of a text control; `shownLength` uses a masked box's formatted text.
void selectWhole(QWidget* w)
{
    if (auto* m = qobject_cast<ui::MaskedEdit*>(w)) {
        m->selectAllText();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setSelection(0, int(e->text().size()));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->lineEdit()) c->lineEdit()->selectAll();
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->selectAll();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->selectAll();
    }
}

}  // namespace

namespace core {

void avisarDesborde(int veces)
{
    // Each overflow gets one beep and one box; zero or a negative count shows nothing.
    for (int i = 0; i < veces; ++i) {
        ui::beep();
        ui::msgBox(QStringLiteral("Overflow. Verifique longitud de los campos !"), ui::Buttons::Ok, ui::Icon::Warning);
    }
}

QString textoAvisado(const TextoNumero& numero)
{
    // The text comes back even after the warning, so callers still get a value.
    if (numero.desborde) avisarDesborde();
    return numero.texto;
}

}  // namespace core

QString Formato_Numero(const QVariant& valor, int decimales) { return core::textoAvisado(Formatear_Numero(valor, decimales)); }
QString Formato_Numero(const QString& valor, int decimales) { return core::textoAvisado(Formatear_Numero(valor, decimales)); }
QString Formato_Numero(const char* valor, int decimales) { return core::textoAvisado(Formatear_Numero(valor, decimales)); }
QString Formato_Numero(const Decimal& valor, int decimales) { return core::textoAvisado(Formatear_Numero(valor, decimales)); }
QString Formato_Numero(double valor, int decimales) { return core::textoAvisado(Formatear_Numero(valor, decimales)); }
QString Formato_Numero(int valor, int decimales) { return core::textoAvisado(Formatear_Numero(valor, decimales)); }
QString Formato_Numero(long long valor, int decimales) { return core::textoAvisado(Formatear_Numero(valor, decimales)); }
QString Formato_Numero(long valor, int decimales) { return core::textoAvisado(Formatear_Numero(valor, decimales)); }

void Boton_Ingresar(QAbstractButton* boton)
{
    modeButton(boton, QStringLiteral("  &Ingresar"), QStringLiteral("alta.bmp"));
}

void Boton_Editar(QAbstractButton* boton)
{
    modeButton(boton, QStringLiteral("  &Editar"), QStringLiteral("modif.bmp"));
}

void Boton_Eliminar(QAbstractButton* boton)
{
    modeButton(boton, QStringLiteral("  &Eliminar"), QStringLiteral("quitar.bmp"));
}

void Seleccionar_Texto()
{
    // Pending events are handled first, so the focus widget and its text are current when the
    // selection is made.
    QApplication::processEvents();
    selectWhole(QApplication::focusWidget());
}

void Seleccionar_Control(QWidget* control)
{
    QApplication::processEvents();
    selectWhole(control);
}

void Seleccionar_Lista(ui::ListBox* lista, int modo)
{
    if (!lista) return;
    // modo 1 selects every item, 2 inverts each one, and any other value clears them; the first
    // item then becomes the current one.
    for (int i = 0; i < lista->listCount(); ++i) {
        if (modo == 1) lista->setSelected(i, true);
        else if (modo == 2) lista->setSelected(i, !lista->selected(i));
        else lista->setSelected(i, false);
    }
    if (lista->listCount() > 0) lista->setListIndex(0);
}

int Buscar_EnCombo(ui::ComboBox* combo, qint64 itemData, const QString& texto)
{
    if (!combo || combo->listCount() == 0) return -1;
    int found = -1;
    for (int i = 0; i < combo->listCount(); ++i) {
        // The first item carrying that data anchors the search; with no text given, it is the
        // result.
        if (combo->itemData(i) == itemData) {
            found = i;
            break;
        }
    }
    if (found < 0) return -1;
    const QString wanted = texto.trimmed();
    if (wanted.isEmpty()) return found;
    // The text search runs from that anchor to the end: data [3,5,5], texts ["X","A","B"], data 5,
    // text "B" gives index 2.
    for (int i = found; i < combo->listCount(); ++i)
        if (combo->list(i).trimmed() == wanted) return i;
    return -1;
}

bool Cargar_Contribuyentes(ui::ComboBox* combo, ColDatos& colDatos, ColCuit& colCuit, bool incluirTodos)
{
    // Everything is cleared and the combo disabled before the query, so a scan that throws leaves
    // the combo and both collections empty.
    combo->clear();
    combo->setEnabled(false);
    colDatos.clear();
    colCuit.clear();

    // ES: the database layer's Spanish, case-insensitive order. The rows are read as the engine
    // steps through them, each column by its place in the query; the combo and the collections get
    // them in one step at the end ("Todos" first, under the CUIT 0).
    auto rows = std::make_shared<TaxpayerRows>();
    QStringList names;
    if (incluirTodos) {
        names.append(QStringLiteral("Todos"));
        rows->append(0, 0, 0);
    }
    const qsizetype todos = names.size();
    db::scan(Base(),
             QStringLiteral("SELECT con_i_cuit, con_i_inscripcionib, con_vc_RazonSoc, con_i_veska "
                            "FROM cnv_contribuyentes ORDER BY con_vc_RazonSoc COLLATE ES"),
             {}, [&](const db::RowView& r) {
                 names.append(r.text(2).trimmed());
                 // Columns are read by their place in the SELECT: 0 CUIT, 1 inscription number, 2
                 // name, 3 con_i_veska narrowed to 16 bits.
                 rows->append(r.integer(0), r.integer(1), qint16(r.integer(3)));
                 return true;
             });
    colDatos = ColDatos(rows);
    colCuit = ColCuit(rows);
    combo->addItems(names);
    if (names.size() == todos) return false;

    combo->setEnabled(true);
    // Index -1 leaves nothing chosen, so the user has to pick a taxpayer.
    combo->setListIndex(-1);
    return true;
}

bool Cargar_Contribuyentes_Editor(ui::ComboBox* combo, ColDatos& colDatos, ColCuit& colCuit,
                                  const QString& sinContribuyentes)
{
    bool hay = false;
    try {
        hay = Cargar_Contribuyentes(combo, colDatos, colCuit, false);
    } catch (const db::Exception&) {
        // The busy state is cleared before any box, so the wait cursor does not stay over it; the
        // same holds for the empty-table box below.
        Quitar_Espera();
        Mostrar_Error();
        return false;
    }
    if (!hay) {
        Quitar_Espera();
        ui::beep();
        ui::msgBox(sinContribuyentes, ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    return true;
}
