#pragma once
// The tables of "Vavazera.mdb" and the creation of a new database file with its reference rows.
// The program itself creates no table: the database builder (vavazera-mkdb) and the tests do.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// The whole schema as one SQL script (SQLite 3.15 dialect). Text (vc) columns compare and sort
// with the database layer's Spanish case-insensitive collation; dates are ISO "yyyy-mm-dd" text.
QString schemaScript();
// Every table of the schema, in creation order.
QStringList schemaTables();

// One row of the activity nomenclature: code 0 is the heading of a letter, 1..999 a group,
// group * 1000 + n an activity.
struct NomenclatureRow {
    QString letter;
    qint64 code = 0;
    QString description;
    QString note;
};

// Reads a nomenclature file: UTF-8 CSV of letter,code,description[,note], with or without a
// header line, standard double-quote quoting. Returns false with `error` (Spanish, naming the
// line) when a line does not read.
bool readNomenclature(const QString& csvPath, QList<NomenclatureRow>& rows, QString& error);

// The reference rows that ship in the file.
struct Jurisdiction {
    int code;
    const char* name;          // UTF-8
    const char* abbreviation;  // CNV_AbreviaturaFiscal
};
const QList<Jurisdiction>& jurisdictions();
struct Treatment {
    int code;
    const char* description;  // UTF-8
};
const QList<Treatment>& treatments();

// Creates the tables and inserts the reference rows into an open, empty database, in one
// transaction. Throws db::Exception.
void populateDatabase(db::Database& d, const QList<NomenclatureRow>& nomenclature);

// What the repair rebuilds a damaged database from: every table and index of the schema with the
// jurisdictions, fiscal abbreviations and treatments; with the activity nomenclature too when
// `nomenclatureCsv` names a file that reads (without it the nomenclature is what the damaged file
// still yields). Every table of the schema is one the program needs.
db::Database::RepairSchema repairSchema(const QString& nomenclatureCsv = QString());

// Adds to an open file, in one transaction, the plain (not unique) indexes of the schema that
// files written before them lack: the nomenclature's index on the activity code, the print
// selection's indexes of the monthly staged forms. A file that cannot be written (read-only) is
// left as it is: these indexes only make reads faster.
void addMissingIndexes(db::Database& d);
// The statements that create the indexes addMissingIndexes would add; empty when none is missing.
QStringList missingIndexes(db::Database& d);

// Creates a new keyed database file at `path` (which must not exist) with the schema and the
// reference rows. It is written beside the target and renamed into place, so a failure never
// leaves a half-built file. Returns false with `error` (Spanish) on failure.
bool createDatabaseFile(const QString& path, const QString& key, const QString& nomenclatureCsv,
                        QString& error);

}  // namespace core
