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
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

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

// The number a key writes exactly (decimal digits as QString::number gives them); none for any
// other text, which no row of a TaxpayerRows is under.
std::optional<qint64> exactNumber(const QString& key)
{
    bool ok = false;
    const qint64 n = key.toLongLong(&ok);
    if (!ok || QString::number(n) != key) return std::nullopt;
    return n;
}

}  // namespace

void TaxpayerRows::append(qint64 cuit, qint64 insc, qint16 veska)
{
    cuit_.append(cuit);
    insc_.append(insc);
    veska_.append(veska);
    byCuit_.clear();
}

Datos_Cont TaxpayerRows::record(int r) const
{
    return Datos_Cont{QString::number(cuit_.at(r)), QString::number(insc_.at(r)), veska_.at(r)};
}

int TaxpayerRows::rowOf(qint64 cuit) const
{
    if (byCuit_.isEmpty() && !cuit_.isEmpty()) {
        byCuit_.reserve(cuit_.size());
        for (int r = int(cuit_.size()) - 1; r >= 0; --r) byCuit_.insert(cuit_.at(r), r);  // the first row wins
    }
    return byCuit_.value(cuit, -1);
}

bool ColDatos::add(const QString& key, const Datos_Cont& value)
{
    return !contains(key) && added_.add(key, value);
}

bool ColDatos::contains(const QString& key) const
{
    const std::optional<qint64> n = exactNumber(key);
    return (n && *n >= 1 && *n <= rows()) || added_.contains(key);
}

Datos_Cont ColDatos::value(const QString& key) const
{
    const std::optional<qint64> n = exactNumber(key);
    if (n && *n >= 1 && *n <= rows()) return rows_->record(int(*n - 1));
    return added_.value(key);
}

Datos_Cont ColDatos::item(int n) const
{
    if (n >= 1 && n <= rows()) return rows_->record(n - 1);
    return added_.item(n - rows());
}

int ColDatos::count() const
{
    return rows() + added_.count();
}

void ColDatos::clear()
{
    rows_.reset();
    added_.clear();
}

bool ColCuit::add(const QString& key, int position)
{
    return !contains(key) && added_.add(key, position);
}

ColCuit::const_iterator ColCuit::find(const QString& key) const
{
    if (rows_) {
        if (const std::optional<qint64> cuit = exactNumber(key)) {
            const int r = rows_->rowOf(*cuit);
            if (r >= 0) return {true, r + 1};
        }
    }
    const auto it = added_.constFind(key);
    if (it == added_.constEnd()) return {};
    return {true, it.value()};
}

int ColCuit::count() const
{
    return (rows_ ? rows_->size() : 0) + added_.count();
}

void ColCuit::clear()
{
    rows_.reset();
    added_.clear();
}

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
                 rows->append(r.integer(0), r.integer(1), qint16(r.integer(3)));
                 return true;
             });
    colDatos = ColDatos(rows);
    colCuit = ColCuit(rows);
    combo->addItems(names);
    if (names.size() == todos) return false;

    combo->setEnabled(true);
    combo->setListIndex(-1);
    return true;
}

namespace {

// The end date of the taxpayer's seat jurisdiction; nothing when it has none.
std::optional<QDate> bajaSede(const QString& cuit)
{
    db::Recordset rs = Base().query(
        QStringLiteral("SELECT Coj_dt_FecBaja FROM cnv_Domicilio INNER JOIN cnv_ContJur "
                       "ON Dom_i_Provincia = Coj_i_JurisdiccionID "
                       "WHERE Dom_i_Cuit = ? AND Coj_i_Cuit = ?"),
        {cuit.trimmed().toLongLong(), cuit.trimmed().toLongLong()});
    if (rs.eof() || rs.isNull(QStringLiteral("Coj_dt_FecBaja"))) return std::nullopt;
    const QDate baja = rs.date(QStringLiteral("Coj_dt_FecBaja"));
    if (!baja.isValid()) return std::nullopt;
    return baja;
}

}  // namespace

bool Baja_Anterior(const QString& cuit, QString& periodo)
{
    periodo = periodo.trimmed();
    if (periodo.size() == 4) {
        const auto baja = bajaSede(cuit);
        return baja && baja->year() < periodo.toInt();
    }
    if (periodo.size() == 7) return Baja_Anterior(cuit, periodo.mid(3).toInt(), periodo.left(2).toInt());
    return false;
}

bool Baja_Anterior(const QString& cuit, int anio, int mes)
{
    const auto baja = bajaSede(cuit);
    return baja && (baja->year() < anio || (baja->year() == anio && baja->month() < mes));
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
