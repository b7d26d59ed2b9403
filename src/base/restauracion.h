#pragma once
// The names a restore works under in the program folder, and what the start makes of what a
// restore that stopped left there.

#include <QString>
#include <QStringList>

namespace core {

// The private folder name's start, in the program folder, for the restore's extraction.
inline const QString kPrefijoRestauracion = QStringLiteral(".restaurar-");

// Where a restore keeps the database it replaces, one generation: the folder "BackUp RV" of the
// program folder, under this name. It has the replaced file's mode (it is that file, or a copy of
// it); the next restore replaces it.
inline const QString kCarpetaGuardada = QStringLiteral("BackUp RV");
inline const QString kBaseGuardada = QStringLiteral("Vavazera antes de recuperar.mdb");
// The kept copy's working name, beside its place, until the restored database has taken the live
// one's: before that it is a second name (or a copy) of the live database.
inline const QString kSufijoGuardadaNueva = QStringLiteral(".nueva");

// What the engine may keep beside a database that holds part of it: its log and its journal.
inline const QStringList kPartesBase = {QStringLiteral("-wal"), QStringLiteral("-journal")};

// Removes the database file `archivo` with the log and journal beside it.
void quitarConPartes(const QString& archivo);

// Whether `a` and `b` are two names of one file.
bool mismoArchivo(const QString& a, const QString& b);

// The kept copy of the program folder `programa` (with its trailing "/") and its working name.
QString rutaGuardada(const QString& programa);
QString rutaGuardadaNueva(const QString& programa);

// Puts the kept copy's working file (with the log and journal kept beside it) under the kept
// copy's name, over the previous one. Only once the restored database is in place. False (errno
// set) when it stays under its working name.
bool nombrarGuardada(const QString& programa);

// At the start, before the database is opened, with "Vavazera.mdb" in `programa`: a kept copy
// that is a second name of the live database is dropped (saves would go into both); the working
// copy of a restore that stopped is named as the kept copy when the restored database had taken
// the live one's place, and dropped otherwise; the restore's extraction folders are removed.
void completarRestauracion(const QString& programa);

}  // namespace core
