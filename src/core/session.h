#pragma once
// The session's boxes: the database opened, compacted and repaired as the user sees it (the
// questions, the failures, the restore offer, the program's end) over the session of the base
// (base/session.h), and the database error box.

#include "base/session.h"

// Opens the database. When it does not open: each error's box, then the repair of a file that
// needs it, or the offer of the restore window; when neither, the program ends.
void Abrir_Base();
// Asks, then compacts the database and opens it again, with the boxes of its end or its failure.
void Compactar_Base();
// Asks, then repairs the database and opens it again, with the boxes of its end or its failure
// (and the restore window after one).
void Reparar_Base();
// The database error box: the current error, then each error of the list.
void Mostrar_Error();
// The same box for an error met earlier: `actual` and `lista` as the engine held them then.
void Mostrar_Error(const db::Error& actual, const QList<db::Error>& lista);
