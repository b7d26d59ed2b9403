#pragma once
// A taxpayer's jurisdictions (CNV_ContJur) without the window: the save of the grid's rows, the
// load, and the total cessation with its undo.
//
// guardarJurisdicciones runs inside the caller's save transaction and raises db::Exception to it.
// cerrarJurisdicciones and deshacerCeseTotal each run in one transaction of their own: a failure
// leaves every row as it was and raises. Every value is bound; dates are stored "yyyy-mm-dd".

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Database;
}

namespace padron {

// One row of the jurisdiction grid, the cells the writer reads.
struct FilaJurisdiccion {
    QString codigo;     // column 0: the jurisdiction code
    QString domicilio;  // column 3: the domicile fixed there ("" when the row is not used)
    QString inicio;     // column 4: "dd/mm/yyyy" or blank
    QString cese;       // column 5: "dd/mm/yyyy" or blank
};

// A stored jurisdiction as the grid shows it.
struct JurisdiccionCargada {
    qint64 jurisdiccion = 0;
    QString domicilio;  // trimmed
    QString inicio;     // "dd/mm/yyyy" ("" for Null)
    QString cese;       // "dd/mm/yyyy" ("" for Null)
};

// Replaces the taxpayer's CNV_ContJur rows with the grid's under A to F (nothing under G, H, I or
// no motive): one row per grid row with a domicile, unless its start and cessation are equal (the
// grid's way of removing a jurisdiction). A blank cessation is stored Null.
void guardarJurisdicciones(db::Database& d, int motivo, qint64 cuit, const QList<FilaJurisdiccion>& filas);

// The taxpayer's jurisdictions ordered by code.
QList<JurisdiccionCargada> cargarJurisdicciones(db::Database& d, qint64 cuit);

// Total cessation: every open jurisdiction of the taxpayer is closed at `fecha`; jurisdictions
// ceased earlier keep their own dates.
void cerrarJurisdicciones(db::Database& d, qint64 cuit, const QDate& fecha);

// Undo of a total cessation: the jurisdictions ceased at the seat's stored cessation date reopen
// (those ceased earlier keep their dates), and the staged CM01/CM02 of the taxpayer whose motive
// begins with `letraMotivo` (the latest when there are several) is deleted from the four staging
// tables. Nothing is reopened when the seat has no stored cessation date.
void deshacerCeseTotal(db::Database& d, qint64 cuit, qint64 sede, QChar letraMotivo);

// The seat row's domicile text: street, number, floor and office when not blank, locality, each
// trimmed and separated by one blank, cut to 30 characters.
QString domicilioFilaSede(const QString& calle, const QString& numero, const QString& piso, const QString& oficina,
                          const QString& localidad);

}  // namespace padron
