#pragma once
// The print lock: "Mancha.lck" of the program folder, so that two copies of the program sharing
// the folder (and so the image file "Mancha.rv4") never print at the same time. The lock is an
// open-file-description lock on its first two bytes: it excludes other processes and other opens
// of the file in this process alike, and goes away with the file's last descriptor.

#include "platform/db/Database.h"

class FileMancha {
public:
    // Deletes "Mancha.lck", but only when its lock can be taken at once: while another running
    // copy holds it the file stays (deleting it would silently break that copy's lock). Errors are
    // ignored.
    void DestruirRecurso();
    // Unlocks and closes the file; errors are ignored.
    void LiberarRecurso();
    // Opens (creates) the file, locks its first record without waiting and writes 1 into it.
    // False when another holder has the lock; the file then stays open for the next try. False
    // too when the file cannot be created, opened or written (a read-only program folder): then
    // `fallo`, when given, receives the file error (3027 no write permission, 3044 cannot open,
    // 3051 disk full) and no lock is held; after a refusal by another holder its number is 0.
    bool TomarRecurso(db::Error* fallo = nullptr);
};

namespace printing {

// A failure (the system's error `codigo`) to make, open or write the file `nombre` of the program
// folder, as the error box names it: 3027 no write permission, 3044 cannot open, 3051 disk full.
db::Error errorDeArchivoDelPrograma(const QString& nombre, int codigo);

}  // namespace printing
