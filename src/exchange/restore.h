#pragma once
// Putting restored database files in place. The archive is extracted into a private folder on
// the program folder's file system; the extracted "Vavazera.mdb" must be there, open with the key
// and read clean; each extracted file takes the mode and owner of the program folder's file it
// replaces; only then is each one renamed over the program folder's file of the same name
// (matched without regard to case), each rename replacing the whole file at once. A failure
// before the renames leaves the program folder as it was.

#include "base/restauracion.h"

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

// The restore's working folder and its kept copy of the database it replaces.
using core::kBaseGuardada;
using core::kCarpetaGuardada;
using core::kPrefijoRestauracion;

// Checks the extracted database in `extraidos`, gives each extracted file the mode and owner of
// the file of `programa` it replaces (a file without one keeps the mode it was extracted with) and
// renames every file of `extraidos` over `programa`'s, the database last, and syncs the folder.
// The database it replaces is kept (core::rutaGuardada, its folder made with the database's
// access): under the kept copy's working name before the first rename, and under the kept copy's
// name once the restored database is in its place, never earlier, so the kept copy is never a
// second name of the live database; until then the previous kept copy stays. Returns 0,
// kErrSinBase, kErrCopiaInvalida, or a zip layer file-system code.
// `avance` hears how far the check of the database has gone, in percent, now and then while it
// reads the file.
int instalarRestauracion(const QString& extraidos, const QString& programa, const QString& clave,
                         const std::function<void(int porcentaje)>& avance = {});

// Test seam for a restore stopped at a step: `hook` is called with the name of each point
// instalarRestauracion reaches, so a test can kill the process there: "revisada" (the extracted
// database checked, nothing renamed), "apartada" (the live database under the kept copy's working
// name too), "reemplazada" (the restored database in place, the kept copy not yet named),
// "guardada" (the kept copy named). An empty hook removes it.
void setRestoreHookForTesting(std::function<void(const char* point)> hook);

}  // namespace exchange
