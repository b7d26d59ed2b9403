#pragma once
// Putting restored database files in place. The archive is extracted into a private folder on
// the program folder's file system; the extracted "Vavazera.mdb" must be there, open with the key
// and read clean; each extracted file takes the mode and owner of the program folder's file it
// replaces; only then is each one renamed over the program folder's file of the same name
// (matched without regard to case), each rename replacing the whole file at once. A failure
// before the renames leaves the program folder as it was.

#include <QString>

#include <functional>

namespace exchange {

// The extracted copy of the database does not open with the key or does not read clean.
constexpr int kErrCopiaInvalida = 520;
QString descripcionCopiaInvalida();
// The archive holds no "Vavazera.mdb".
constexpr int kErrSinBase = 521;
// The description of a code of the zip error box: the two above, else the zip layer's.
QString descripcionError(int code);

// The extraction's check of an entry's start: for the database (`nombre` "Vavazera.mdb", case
// aside) whose first page, at `ruta`, shows that `clave` does not open it, kErrCopiaInvalida;
// else 0.
int revisarInicio(const QString& nombre, const QString& ruta, const QString& clave);
// The extracted "Vavazera.mdb" of `carpeta` (name matched without regard to case); "" when the
// archive held none.
QString baseExtraida(const QString& carpeta);

// The private folder name's start, in the program folder, for the restore's extraction.
inline const QString kPrefijoRestauracion = QStringLiteral(".restaurar-");

// Where a restore keeps the database it replaces, one generation: the folder "BackUp RV" of the
// program folder, under this name. It has the replaced file's mode (it is that file, or a copy of
// it); the next restore replaces it.
inline const QString kCarpetaGuardada = QStringLiteral("BackUp RV");
inline const QString kBaseGuardada = QStringLiteral("Vavazera antes de recuperar.mdb");

// Checks the extracted database in `extraidos`, gives each extracted file the mode and owner of
// the file of `programa` it replaces (a file without one keeps the mode it was extracted with) and
// renames every file of `extraidos` over `programa`'s, the database last, keeping the database it
// replaces as kBaseGuardada in kCarpetaGuardada (made with the database's access) right before, and
// syncs the folder. Returns 0, kErrSinBase, kErrCopiaInvalida, or a zip layer file-system code.
// `avance` hears how far the check of the database has gone, in percent, now and then while it
// reads the file.
int instalarRestauracion(const QString& extraidos, const QString& programa, const QString& clave,
                         const std::function<void(int porcentaje)>& avance = {});

}  // namespace exchange
