#pragma once
// What the files of the database layer share and nobody else sees.

#include "platform/db/Database.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QString>

namespace db::detail {

// The one place where engine result codes become our error numbers and descriptions.
// `rc` is the (extended) result code, `message` the engine's text: only the names of tables and
// columns are taken from it, never SQL text or values.
Error engineError(int rc, const char* message);
Error engineError(sqlite3* db, int rc);
Error makeError(int number, const QString& description);

// Records a failure as the engine's error list (and, with current, as the current error).
void record(const Error& e, bool current = true);
[[noreturn]] void raise(const Error& e);

// Opens and keys a connection and checks the key with a real read. Registers the collation and
// functions. Returns null with the reason recorded. `mustExist`: refuse a missing or 0-byte file.
// `salvage`: for the repair, read what is readable of a damaged schema (writable_schema), so a
// file cut short still gives its schema up to the first missing page.
sqlite3* openKeyed(const QString& path, const QString& key, bool mustExist, Error* why, bool salvage = false);
// Attaches `path` under `alias` (a checked identifier) with the key bound as a value, so it is
// kept in no statement text or cache. Returns the engine's code; with `why`, a failure's error
// as the engine reported it.
int attachKeyed(sqlite3* db, const QString& path, const QString& alias, const QString& key, Error* why = nullptr);
// Registers ES, contiene, like, upper, lower on a connection.
void registerText(sqlite3* db);
// Runs PRAGMA quick_check/integrity_check. Returns 0 when clean, the engine's code when the check
// itself failed, or SQLITE_CORRUPT when it reported problems.
int runCheck(sqlite3* db, bool quick);

// Reads a whole-number PRAGMA (as "PRAGMA main.user_version") into `value`, left as it was when
// no row comes back. Returns the engine's code (SQLITE_OK on success).
int readPragmaInt(sqlite3* db, const char* pragma, int& value);

// Sets the in-use mark of the main file, so its next open reads the whole file.
void markInUse(sqlite3* db);

// Keeps the main file in write-ahead-log mode with a sync at every commit (see Database::open).
void useWriteAheadLog(sqlite3* db);

bool isIdentifier(const QString& name);
QString quoteIdentifier(const QString& name);
// The file starts with the plain (unencrypted) SQLite header.
bool hasPlainHeader(const QString& path);

// Binds one value. A QString or QByteArray is bound in place: `v` must outlive the step.
int bindValue(sqlite3_stmt* st, int index, const QVariant& v);
QVariant columnValue(sqlite3_stmt* st, int index);

}  // namespace db::detail
