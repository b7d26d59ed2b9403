#pragma once
// The program-wide database session: the one connection every window uses, the password, the
// program folder, and the open / compact / repair routines. They show nothing: each returns its
// outcome, and the shell (core/session.h) shows the boxes.

#include "platform/db/Database.h"

#include <QString>

#include <functional>
#include <memory>

// The open connection to "Vavazera.mdb"; empty between a close and the next successful open.
extern std::unique_ptr<db::Database> dbVorudiva;
// The database password: held only in memory, never shown, logged or written.
extern QString VarAccesoBase;

// Fills `clave` with the installation's database password: the key Clave of section [Base] of
// "instalacion.ini" in the program folder when present, else the default built into the program.
void Armar_Clave(QString& clave);

// The program folder with exactly one trailing separator.
QString Ruta_Aplicacion();
// Tests (and the database builder) point the program folder elsewhere.
void Set_Ruta_Aplicacion(const QString& folder);

// What the start shows while the database opens: the name of a step that takes long ("" once it
// is over) and how far it has gone (percent; -1 when that cannot be measured). Both are called on
// the calling thread, now and then while the step runs, so the window that shows them can keep
// itself painted; they must not use the database.
struct AvisoApertura {
    std::function<void(const QString& paso)> paso;
    std::function<void(int porcentaje)> avance;
};
// The open (core::abrirBase, Abrir_Base) tells `aviso` its long steps while it is set (nullptr:
// nobody); the start sets it for its own open. The texts of the steps:
void Set_AvisoApertura(const AvisoApertura* aviso);
inline const QString kPasoVerificando = QStringLiteral("Verificando la base de datos…");
inline const QString kPasoIndices = QStringLiteral("Actualizando los índices de la base de datos…");

// Brings every committed row of "Vavazera.mdb" into the file itself while the connection is
// closed (the log the engine keeps beside it folded in), so that a copy of the file alone holds
// them all. False only when another program holds part of the log back: a copy would miss rows.
bool Asentar_Base();
// At the start, before the database is opened: completes a repair that was stopped once it had
// begun to put the repaired file in place, and removes what a stopped compaction or repair left
// (the copy "ViverevaDar.mdb", a repaired file not yet chosen, their journals), a journal of the
// database that holds nothing to roll back, and what a stopped restore left
// (core::completarRestauracion).
void Completar_Mantenimiento();

// The connection, or a db::Exception (NotConnected) when it is closed: windows call this
// instead of dereferencing dbVorudiva, so a closed database is reported, never a crash.
db::Database& Base();

namespace core {

// Opens "Vavazera.mdb" of the program folder with the password (read first when none is held) and
// adds the indexes a file of an older version lacks. The errors of an open that failed, at least
// one; none when the database is open.
QList<db::Error> abrirBase();

// Compacts the database with the connection closed: a copy written beside it ("ViverevaDar.mdb"),
// checked, and renamed over it, so a failure at any step leaves the file as it was (and no copy).
// The errors of a compaction that failed; none when it was done. The connection stays closed.
QList<db::Error> compactarBase();

// What a repair did.
struct Reparacion {
    bool hecha = false;                  // the repaired file is in place
    db::Database::RepairLoss perdida;    // what it could not bring into the new file (when hecha)
    QList<db::Error> errores;            // why it failed (when not hecha), at least one
};
// Repairs the database with the connection closed: the new file is built from the program's own
// schema and the activity nomenclature `nomenclatura` ("" for none), with the rows the damaged
// file still yields. The connection stays closed.
Reparacion repararBase(const QString& nomenclatura);

}  // namespace core
