#pragma once
// The stored forms as the print selection window lists them, without the window: the queries of
// each family over the print staging tables, the entry texts, the copies question and the
// deletion of one form's staging rows. Every value is bound; database failures reach the caller
// as db::Exception.

#include "base/contribuyentes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

namespace db {
class Database;
}

namespace printing {

// One stored form of a side of the window: its record, its printed flag, the copies it prints in
// and the text of its list entry.
struct FormaListada {
    Datos_Form datos;
    bool impreso = false;
    int copias = 3;
    QString texto;
};

}  // namespace printing

// Plain values: the lists of tens of thousands of forms grow by moving their memory.
Q_DECLARE_TYPEINFO(printing::FormaListada, Q_RELOCATABLE_TYPE);

namespace printing {

// The forms of one side of the window, entry i at position i: each form's record and the text of
// its list entry. A monthly side may hold tens of thousands of forms of a few types, periods,
// jurisdictions and dates, so a form is kept as its report number and CUIT, the place of its date
// and the place of the part it shares with its like (its record but for the number); its record and
// its text are made when asked for. A copy shares the forms until one of the two changes.
class ListaFormas {
public:
    qsizetype size() const { return filas_.size(); }
    bool isEmpty() const { return filas_.isEmpty(); }
    // The record of entry i; an empty record out of range.
    FormaListada value(qsizetype i) const;
    // The text of entry i (listEntryText or comboEntryText).
    QString text(qsizetype i) const;
    QList<FormaListada> records() const;
    // The printed flag every entry shares; none when the list is empty or holds both sides.
    std::optional<bool> side() const;

    // A record of its own, with its text.
    void append(const FormaListada& f);
    // A shared part: a monthly record without its number. Returns its place for append.
    int addPart(FormaListada parte);
    // A date (ASCII) that entries show. Returns its place for append.
    int addDate(QLatin1StringView fecha);
    // A monthly form of the shared part `parte`: its report number, and the CUIT and the date
    // (its place from addDate) its entry text shows.
    void append(qint64 numero, int parte, qint64 cuit, int fecha);
    void removeAt(qsizetype i);
    void clear();

private:
    static constexpr qint64 kPropio = std::numeric_limits<qint64>::min();  // the part is the whole record
    // One entry in one place: the list grows by moving one block of memory.
    struct Fila {
        qint64 numero = kPropio;
        qint64 cuit = 0;
        int parte = 0;
        int fecha = 0;
    };
    struct Tramo {
        quint32 inicio = 0, largo = 0;
    };
    QList<Fila> filas_;
    QList<FormaListada> compartidas_;
    QList<Tramo> fechas_;  // each date's place in fechasTexto_
    QByteArray fechasTexto_;
};

// The register (12) or annual (5) forms of one taxpayer, newest first. A CM01/CM02 header without
// its CNV_PadronRpt3 row is left out. Each form gets `copias`.
QList<FormaListada> formsOfTaxpayer(db::Database& d, int tipoForm, qint64 cuit, int copias);

// The monthly forms of one side. An absent condition is no condition ("Todos").
struct Filtro34 {
    bool impreso = false;
    std::optional<QString> periodo;       // Prd_vc_AntAnioRec, "mm/yyyy-rr"
    std::optional<qint64> cuit;
    std::optional<QString> jurisdiccion;  // Prd_vc_Juris whole
};
// Newest first; each form prints in the copies of its own taxpayer (Prd_i_Veska).
ListaFormas forms34(db::Database& d, const Filtro34& filtro);

// The distinct periods of the monthly forms of each side (printed flag 0 or 1; all taxpayers when
// `cuit` is absent) with the side, the newest period first ("mm/yyyy-rr" by year, month and
// rectification; any other text after them).
QList<QPair<QString, bool>> periods34(db::Database& d, std::optional<qint64> cuit);
// The distinct jurisdiction texts of one side, ascending.
QStringList jurisdictions34(db::Database& d, bool impreso, const std::optional<QString>& periodo,
                            std::optional<qint64> cuit);

// Entry texts: the drop-down lists of the modes 12 and 5, and the check-box lists of mode 34.
QString comboEntryText(const Datos_Form& f, const QString& fecha);
QString listEntryText(const Datos_Form& f, const QString& cuit, const QString& fecha);

// The form family text of a record: "CM0" and the type digit, or "" for a type that is none.
QString familyText(const Datos_Form& f);

// The inscription number as the window shows it: blank for 0 and 22, else "###-######-#" filled
// from the right.
QString inscriptionText(const QString& insc);

// "¿Desea imprimir el formulario?", LF, and "Son N copias", or with several counts "Son 2 y 3
// copias" (distinct counts ascending, joined by " y ").
QString copiesQuestion(QList<int> copias);

// Deletes the staging rows of one report number of the family of `tipoForm` (12, 34, 5) in one
// transaction: all or nothing. Raises db::Exception on failure, after the rollback.
void deleteForm(db::Database& d, int tipoForm, qint64 numRep);

}  // namespace printing
