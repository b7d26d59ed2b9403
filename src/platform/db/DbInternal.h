#pragma once
// What the files of the database layer share and nobody else sees.

#include "platform/db/Database.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// The checks made before the engine sees a file: a key, and with `mustExist` a file that is there,
// not empty and not a plain (unencrypted) database. False with the reason.
bool openable(const QString& path, const QString& key, bool mustExist, Error* why);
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

// Sets the in-use and damage marks of the main file, so its next open reads the whole file.
void markInUse(sqlite3* db);

// Keeps the main file in write-ahead-log mode with a sync at every commit (see Database::open).
void useWriteAheadLog(sqlite3* db);

// ---- Whose log lies beside a file (LogBinding.cpp) -----------------------------------------

enum class LogOwner {
    None,     // no log, or one without a committed transaction: nothing for the engine to apply
    Own,      // its page 1 carries the file's binding number and cipher salt
    Other,    // written for another copy of the file, another installation or another key
    NotOurs,  // neither the file nor the log opens with the key
    Unknown,  // a log without a binding (an earlier version's), or one that cannot be read
};
// Reads the log beside `path` as the engine would recover it, without the engine, and says whose
// it is. Only the log and the first page of the file are read. `damaged` tells whether the engine
// would stop at a frame that frames of a later transaction follow (one begun after a commit at or
// past that frame): the commits from there on are lost to the recovery. A gap in the log's last
// transaction alone is what a power cut leaves of a commit whose sync never returned, not damage.
// `fromStart` tells, for the file's own log, whether the file still carries the binding the log
// began with (rather than the one it was renumbered to at its end).
LogOwner logOwner(const QString& path, const QString& key, bool* damaged = nullptr, bool* fromStart = nullptr);

// The first page `page` of a database file (or a copy of it from a log), opened with `key` on a
// private copy `pages` pages long (sparse): 1 when it opens, with its application_id; 0 when the
// key does not open it (or it is no database page); -1 when that could not be found out.
int firstPageHeader(const QByteArray& page, const QString& key, qint64 pages, int& applicationId);

// The file at `path` and its log kept aside as found: copies beside them with the same mode,
// synced, before the engine sees the log. keepAsFound fails (with the reason) when they cannot be
// made; putBackAsFound renames them over the file and the log (removing the log's index), so both
// are byte for byte what was found; dropAsFound removes them. putBackInterrupted puts back what a
// run stopped during its check kept aside; true when there was nothing or it was put back.
bool keepAsFound(const QString& path, Error& why, const Progress& progress = {});
bool putBackAsFound(const QString& path);
void dropAsFound(const QString& path);
bool putBackInterrupted(const QString& path);
// The copies keepAsFound made, kept for good under names of their own beside the file (a number
// added when earlier ones are there): the file's copy and the log's, or nothing when they could not
// be renamed.
QStringList keepForGood(const QString& path);

// Calls the maintenance hook (setMaintenanceHookForTesting) with `point`.
void reachForTesting(const char* point);

bool isIdentifier(const QString& name);
QString quoteIdentifier(const QString& name);
// The file starts with the plain (unencrypted) SQLite header.
bool hasPlainHeader(const QString& path);

// Binds one value. A QString or QByteArray is bound in place: `v` must outlive the step.
int bindValue(sqlite3_stmt* st, int index, const QVariant& v);
QVariant columnValue(sqlite3_stmt* st, int index);

}  // namespace db::detail
