#pragma once
// Putting restored database files in place. The archive is extracted into a private folder on
// the program folder's file system; the extracted "Vavazera.mdb" must open with the key and read
// clean; only then is each extracted file renamed over the program folder's file of the same name
// (matched without regard to case), each rename replacing the whole file at once. A failure
// before the renames leaves the program folder as it was.

#include <QString>

namespace exchange {

// The extracted copy of the database does not open with the key or does not read clean.
constexpr int kErrCopiaInvalida = 520;
QString descripcionCopiaInvalida();

// The private folder name's start, in the program folder, for the restore's extraction.
inline const QString kPrefijoRestauracion = QStringLiteral(".restaurar-");

// Checks the extracted database in `extraidos` (when there is one) and renames every file of
// `extraidos` over `programa`'s. Returns 0, kErrCopiaInvalida, or a zip layer file-system code.
int instalarRestauracion(const QString& extraidos, const QString& programa, const QString& clave);

}  // namespace exchange
