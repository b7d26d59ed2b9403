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
        if (combo->itemData(i) == itemData) {
            found = i;
            break;
        }
    }
    if (found < 0) return -1;
    const QString wanted = texto.trimmed();
    if (wanted.isEmpty()) return found;
    for (int i = found; i < combo->listCount(); ++i)
        if (combo->list(i).trimmed() == wanted) return i;
    return -1;
}

bool Cargar_Contribuyentes(ui::ComboBox* combo, ColDatos& colDatos, ColCuit& colCuit, bool incluirTodos)
{
    combo->clear();
    combo->setEnabled(false);
    colDatos = ColDatos();
    colCuit = ColCuit();

    if (incluirTodos) {
        combo->addItem(QStringLiteral("Todos"));
        colDatos.add(QStringLiteral("1"), Datos_Cont{QStringLiteral("0"), QStringLiteral("0"), 0});
        colCuit.add(QStringLiteral("0"), 1);
    }

    // ES: the database layer's Spanish, case-insensitive order. The rows are read as the engine
    // steps through them, each column by its place in the query, and go into the combo in one step
    // at the end.
    const int first = combo->listCount() + 1;  // 1-based position of the first taxpayer
    QStringList names;
    int position = first;
    db::scan(Base(),
             QStringLiteral("SELECT con_i_cuit, con_i_inscripcionib, con_vc_RazonSoc, con_i_veska "
                            "FROM cnv_contribuyentes ORDER BY con_vc_RazonSoc COLLATE ES"),
             {}, [&](const db::RowView& r) {
                 names.append(r.text(2).trimmed());
                 Datos_Cont d;
                 d.Cuit = QString::number(r.integer(0));
                 d.Insc = QString::number(r.integer(1));
                 d.Veska = qint16(r.integer(3));
                 // A CUIT is the table's key and a position is new: no lookup while filling.
                 colCuit.append(d.Cuit, position);
                 colDatos.append(QString::number(position), d);
                 ++position;
                 return true;
             });
    if (names.isEmpty()) return false;

    combo->setEnabled(true);
    combo->addItems(names);
    combo->setListIndex(-1);
    return true;
}

bool Baja_Anterior(const QString& cuit, QString& periodo)
{
    periodo = periodo.trimmed();
    db::Recordset rs = Base().query(
        QStringLiteral("SELECT Coj_dt_FecBaja FROM cnv_Domicilio INNER JOIN cnv_ContJur "
                       "ON Dom_i_Provincia = Coj_i_JurisdiccionID "
                       "WHERE Dom_i_Cuit = ? AND Coj_i_Cuit = ?"),
        {cuit.trimmed().toLongLong(), cuit.trimmed().toLongLong()});
    if (rs.eof() || rs.isNull(QStringLiteral("Coj_dt_FecBaja"))) return false;
    const QDate baja = rs.date(QStringLiteral("Coj_dt_FecBaja"));
    if (!baja.isValid()) return false;

    if (periodo.size() == 4) return baja.year() < periodo.toInt();
    if (periodo.size() == 7) {
        const int mes = periodo.left(2).toInt();
        const int anio = periodo.mid(3).toInt();
        return baja.year() < anio || (baja.year() == anio && baja.month() < mes);
    }
    return false;
}

bool Cargar_Contribuyentes_Editor(ui::ComboBox* combo, ColDatos& colDatos, ColCuit& colCuit,
                                  const QString& sinContribuyentes)
{
    bool hay = false;
    try {
        hay = Cargar_Contribuyentes(combo, colDatos, colCuit, false);
    } catch (const db::Exception&) {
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
