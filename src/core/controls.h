#pragma once
// Helpers every window uses on its controls: the mode button family, whole-text and list
// selection, the combo search by item data, the taxpayer list with its two keyed collections, and
// the test whether the taxpayer's seat jurisdiction ceased before a period.

#include <QHash>
#include <QList>
#include <QString>

class QAbstractButton;
class QWidget;

namespace ui {
class ComboBox;
class ListBox;
}  // namespace ui

// One entry of a taxpayer combo box. It and Datos_Form are plain values: a list of them grows by
// moving its memory.
struct Datos_Cont {
    QString Cuit;      // eleven digits; "0" for the "Todos" entry
    QString Insc;      // inscription number as digits without leading zeros; "0" when none
    qint16 Veska = 0;  // 1 when under the control body's control
};
Q_DECLARE_TYPEINFO(Datos_Cont, Q_RELOCATABLE_TYPE);

// One stored form or declaration of a list; each window fills the fields with its own content.
struct Datos_Form {
    QString NumForm;
    QString Motivo;
    qint16 Tipo = 0;
    bool Anexo = false;
    QString Jurisdiccion;
    QString Anticipo;
    QString Rectificativa;
    QString Año;
};
Q_DECLARE_TYPEINFO(Datos_Form, Q_RELOCATABLE_TYPE);

// A collection of values under text keys, kept in the order they were added. Keys compare
// exactly. The index by key is built at the first lookup, so a list filled once and looked up
// seldom (tens of thousands of taxpayers) costs its values and keys only; a key that is the
// decimal position of its own entry ("1" for the first) is found without the index.
template <class T>
class KeyedList {
public:
    // Adds `value` under `key`; false (and nothing added) when the key is already there.
    bool add(const QString& key, const T& value)
    {
        indexAll();
        // One lookup: a new key grows the index by one.
        const qsizetype before = index_.size();
        int& slot = index_[key];
        if (index_.size() == before) return false;
        slot = int(items_.size());
        keys_.append(key);
        items_.append(value);
        indexed_ = keys_.size();
        return true;
    }
    // Adds `value` under `key`, which the caller knows is not in the list (keys read from a
    // unique column, or positions): no lookup.
    void append(const QString& key, const T& value)
    {
        keys_.append(key);
        items_.append(value);
    }
    bool contains(const QString& key) const { return find(key) >= 0; }
    // The value under `key` (a default value when there is none).
    T value(const QString& key) const
    {
        const int i = find(key);
        return i < 0 ? T() : items_.at(i);
    }
    // The n-th value added, counted from 1.
    T item(int n) const { return items_.value(n - 1); }
    int count() const { return int(items_.size()); }
    void clear()
    {
        keys_.clear();
        items_.clear();
        index_.clear();
        indexed_ = 0;
    }
    void reserve(int n)
    {
        keys_.reserve(n);
        items_.reserve(n);
    }
    const QList<T>& values() const { return items_; }

    // Lookup in the manner of QHash (constFind / constEnd, it.key(), it.value()).
    class const_iterator {
    public:
        const_iterator(typename QHash<QString, int>::const_iterator it, const QList<T>* items)
            : it_(it), items_(items) {}
        const QString& key() const { return it_.key(); }
        const T& value() const { return items_->at(*it_); }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }
    private:
        typename QHash<QString, int>::const_iterator it_;
        const QList<T>* items_;
    };
    const_iterator constFind(const QString& key) const
    {
        indexAll();
        return const_iterator(index_.constFind(key), &items_);
    }
    const_iterator constEnd() const
    {
        indexAll();
        return const_iterator(index_.constEnd(), &items_);
    }

private:
    // The position (from 0) of the entry under `key`; -1 when none. Keys are unique, so an entry
    // whose key is its own position needs no index.
    int find(const QString& key) const
    {
        bool ok = false;
        const qsizetype n = key.toLongLong(&ok);
        if (ok && n >= 1 && n <= keys_.size() && keys_.at(n - 1) == key) return int(n - 1);
        indexAll();
        return index_.value(key, -1);
    }
    // Indexes the keys appended since the last lookup; the first of equal keys wins.
    void indexAll() const
    {
        if (indexed_ == keys_.size()) return;
        index_.reserve(keys_.size());
        for (; indexed_ < keys_.size(); ++indexed_) {
            const qsizetype before = index_.size();
            int& slot = index_[keys_.at(indexed_)];
            if (index_.size() != before) slot = int(indexed_);
        }
    }

    QList<QString> keys_;
    QList<T> items_;
    mutable QHash<QString, int> index_;
    mutable qsizetype indexed_ = 0;
};

// The records of a taxpayer combo by 1-based position ("1", "2", ...) and the positions by CUIT.
// Positions are full integers: a register may list far more than 32,767 taxpayers.
using ColDatos = KeyedList<Datos_Cont>;
using ColCuit = KeyedList<int>;

// The mode button: caption "  &Ingresar" / "  &Editar" / "  &Eliminar" and the picture alta.bmp /
// modif.bmp / quitar.bmp of the program folder (none when the file is missing). Nothing happens
// when the button already has the caption.
void Boton_Ingresar(QAbstractButton* boton);
void Boton_Editar(QAbstractButton* boton);
void Boton_Eliminar(QAbstractButton* boton);

// Runs pending events, then selects the whole text of the control that has the focus.
void Seleccionar_Texto();
// The same for `control`; a masked box by the length of its formatted text. Anything that is not
// a text box is left alone.
void Seleccionar_Control(QWidget* control);
// modo 1 selects every entry, 2 inverts each entry's selection, any other value clears them;
// then a non-empty list makes its first entry current.
void Seleccionar_Lista(ui::ListBox* lista, int modo);

// The index of the first entry whose item data is `itemData` (-1 when none); with a non-blank
// `texto`, the first entry from there on whose trimmed text equals it trimmed (-1 when none).
int Buscar_EnCombo(ui::ComboBox* combo, qint64 itemData, const QString& texto = QString());

// Fills `combo` with every taxpayer by business name (Spanish order, case-insensitive) and
// replaces the two collections; "Todos" first when asked. True when at least one taxpayer was
// listed (the combo is then enabled, with no entry chosen); false leaves it disabled. Database
// failures reach the caller as db::Exception.
bool Cargar_Contribuyentes(ui::ComboBox* combo, ColDatos& colDatos, ColCuit& colCuit,
                           bool incluirTodos = false);
// The editors' first loading step: Cargar_Contribuyentes without "Todos"; false, with the busy
// state ended, after the error box (a database failure) or after a beep and the information box
// `sinContribuyentes` (no taxpayer).
bool Cargar_Contribuyentes_Editor(ui::ComboBox* combo, ColDatos& colDatos, ColCuit& colCuit,
                                  const QString& sinContribuyentes);

// True when the seat jurisdiction of `cuit` ceased in a year (periodo "yyyy") or month (periodo
// "mm/yyyy") before the period. `periodo` is trimmed in place. Database failures reach the
// caller as db::Exception.
bool Baja_Anterior(const QString& cuit, QString& periodo);
