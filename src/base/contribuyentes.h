#pragma once
// Taxpayers as the wings list them: the record of each entry of a taxpayer list, the stored-form
// record of the lists of forms, the two keyed collections of a taxpayer combo, and the test whether
// the taxpayer's seat jurisdiction ceased before a period. Plain values and one query: no window.

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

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
// exactly.
template <class T>
class KeyedList {
public:
    // Adds `value` under `key`; false (and nothing added) when the key is already there.
    bool add(const QString& key, const T& value)
    {
        // One lookup: a new key grows the index by one.
        const qsizetype before = index_.size();
        int& slot = index_[key];
        if (index_.size() == before) return false;
        slot = int(items_.size());
        items_.append(value);
        return true;
    }
    bool contains(const QString& key) const { return index_.contains(key); }
    // The value under `key` (a default value when there is none).
    T value(const QString& key) const
    {
        const auto it = index_.find(key);
        return it == index_.end() ? T() : items_.at(*it);
    }
    // The n-th value added, counted from 1.
    T item(int n) const { return items_.value(n - 1); }
    int count() const { return int(items_.size()); }
    void clear() { items_.clear(); index_.clear(); }
    void reserve(int n) { items_.reserve(n); index_.reserve(n); }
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
    const_iterator constFind(const QString& key) const { return const_iterator(index_.constFind(key), &items_); }
    const_iterator constEnd() const { return const_iterator(index_.constEnd(), &items_); }

private:
    QList<T> items_;
    QHash<QString, int> index_;
};

// The taxpayers of a combo box as Cargar_Contribuyentes lists them, row r at position r + 1: each
// one's CUIT, inscription number and control flag, kept as numbers. A combo's two collections
// share one, so tens of thousands of taxpayers cost three numbers each; a record is made when
// asked for, and the rows are indexed by CUIT at the first lookup.
class TaxpayerRows {
public:
    void append(qint64 cuit, qint64 insc, qint16 veska);
    int size() const { return int(cuit_.size()); }
    // The record of row r: the numbers written out (Cuit and Insc as decimal digits).
    Datos_Cont record(int r) const;
    // The first row of `cuit`; -1 when none.
    int rowOf(qint64 cuit) const;

private:
    QList<qint64> cuit_, insc_;
    QList<qint16> veska_;
    mutable QHash<qint64, int> byCuit_;  // empty until the first lookup
};

// The records of a taxpayer combo by 1-based position ("1", "2", ...): the rows of its
// TaxpayerRows, then any added one by one. Keys compare exactly.
class ColDatos {
public:
    ColDatos() = default;
    explicit ColDatos(std::shared_ptr<const TaxpayerRows> rows) : rows_(std::move(rows)) {}
    // Adds `value` under `key`; false (and nothing added) when the key is already there.
    bool add(const QString& key, const Datos_Cont& value);
    bool contains(const QString& key) const;
    // The record under `key` (an empty record when there is none).
    Datos_Cont value(const QString& key) const;
    // The n-th record, counted from 1.
    Datos_Cont item(int n) const;
    int count() const;
    void clear();

private:
    int rows() const { return rows_ ? rows_->size() : 0; }
    std::shared_ptr<const TaxpayerRows> rows_;
    KeyedList<Datos_Cont> added_;
};

// The positions of a taxpayer combo by CUIT (its decimal digits): those of its TaxpayerRows, then
// any added one by one. Positions are full integers: a register may list far more than 32,767
// taxpayers.
class ColCuit {
public:
    ColCuit() = default;
    explicit ColCuit(std::shared_ptr<const TaxpayerRows> rows) : rows_(std::move(rows)) {}
    bool add(const QString& key, int position);
    bool contains(const QString& key) const { return find(key).found; }
    // The position under `key` (0 when there is none).
    int value(const QString& key) const { return find(key).position; }
    int count() const;
    void clear();

    // Lookup in the manner of QHash (constFind / constEnd, it.value()).
    struct const_iterator {
        bool found = false;
        int position = 0;
        int value() const { return position; }
        bool operator==(const const_iterator& o) const { return found == o.found && (!found || position == o.position); }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }
    };
    const_iterator constFind(const QString& key) const { return find(key); }
    const_iterator constEnd() const { return {}; }

private:
    const_iterator find(const QString& key) const;
    std::shared_ptr<const TaxpayerRows> rows_;
    KeyedList<int> added_;
};

// True when the seat jurisdiction of `cuit` ceased in a year (periodo "yyyy") or month (periodo
// "mm/yyyy") before the period. `periodo` is trimmed in place. Database failures reach the
// caller as db::Exception.
bool Baja_Anterior(const QString& cuit, QString& periodo);
// The same for the month `mes` of the year `anio`.
bool Baja_Anterior(const QString& cuit, int anio, int mes);
