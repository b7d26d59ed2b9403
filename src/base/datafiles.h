#pragma once
// The access every copy of the database's data gets: the permission bits of the program folder's
// "Vavazera.mdb" (see db::FileMode), for the archives, data sheets, import logs and working copies,
// and for the folders the program makes for them.

#include "platform/db/FileMode.h"

#include <QString>

namespace core {

// The permissions of the program folder's database file (unknown when there is none).
db::FileMode permisosBase();
// Makes the folder `carpeta` for copies of the data, or narrows one of the program's that grants
// more than the database does (db::makeDataFolder). False (errno set) when it cannot be made.
bool crearCarpetaDatos(const QString& carpeta);

}  // namespace core
