/*
 * Derives the access given to data copies and their folders from the program folder's Vavazera.mdb
 * mode.
 */
#include "base/datafiles.h"

#include "base/session.h"

namespace core {

db::FileMode permisosBase() { return db::FileMode::of(Ruta_Aplicacion() + QStringLiteral("Vavazera.mdb")); }

bool crearCarpetaDatos(const QString& carpeta) { return db::makeDataFolder(carpeta, permisosBase()); }

}  // namespace core
