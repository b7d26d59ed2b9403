#pragma once
// Moving taxpayers between installations: the other installation's database copy is attached
// under the alias "copia" (its key handed to the engine as a bound value) and each of the 22
// per-taxpayer tables T is linked as the temporary view T1 over the copy's T, naming the local
// table's columns in the local order. The merge then adds, in one transaction, every taxpayer the
// local database lacks with all of its rows; the print staging rows of its forms, and the
// declarations that name them, get new report numbers.
//
// The copy is only read. Every statement names its columns; the key never appears in any text.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

struct TablaImportada {
    QString tabla;
    QString columnaCuit;
};

// The 22 tables in the order they are linked, moved and unlinked.
QList<TablaImportada> Cargar_Tablas();

// The alias of the attached copy.
inline const QString kAliasCopia = QStringLiteral("copia");

// The column names of a table of `schema` ("main" or the copy's alias), in field order; empty when
// the table is not there.
QStringList columnasDe(db::Database& d, const QString& schema, const QString& tabla);

// Links `strSourceTable` of the attached copy `strConnect` as the temporary view
// `strSourceTable` + "1". The copy's table must hold the local table's columns in the same order;
// otherwise, or when it is missing, a db::Exception is raised. `strTable` is not used.
void ConnectOutput(db::Database& dbsTemp, const QString& strTable, const QString& strConnect,
                   const QString& strSourceTable);
// ConnectOutput over the copy attached as kAliasCopia.
void ConnectX(db::Database& d, const QString& nombreTabla);

// Attaches the copy and links every table in list order. A failure removes what was made and
// raises the db::Exception. Links left by an earlier attempt are removed first.
void Vincular_Tablas(db::Database& d, const QString& copia, const QString& clave, const QList<TablaImportada>& tablas);
// Drops every link and detaches the copy; whatever is not there is skipped.
void Eliminar_Vinculaciones(db::Database& d, const QList<TablaImportada>& tablas);

// The select list of local table `tabla` with the report-number column written as
// "<base> + <column>" (the column names quoted).
QString Armar_Campos(db::Database& d, const QString& tabla, const QString& numRep, qint64 base);

// The base of a form family: one more than the larger of the largest report number over the
// family's local tables and the header table's counter.
qint64 baseFamilia(db::Database& d, const QStringList& tablas, const QString& numRep, const QString& cabecera);

// The merge over the links, in one transaction; raises db::Exception (rolled back) on failure.
void Importar_Contribuyentes(db::Database& d, const QList<TablaImportada>& tablas);

}  // namespace exchange
