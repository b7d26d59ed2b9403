// The engine's error list, the current error, and the mapping of engine codes to our numbers.

#include "platform/db/DbInternal.h"

#include <QRegularExpression>

namespace db {

namespace {

// The engine's error list lives in one function-local static shared by every caller in the
// process; record replaces its contents instead of appending, so it holds at most one entry and a
// second failure drops the first from errors().
QList<Error>& errorList()
{
    static QList<Error> list;
    return list;
}

// The current error starts as a default Error and stays as last set by record, setCurrentError or
// clearErrors, so it can differ from the list when record is called with makeCurrent false.
Error& current()
{
    static Error e;
    return e;
}

// Gives the what() text of Exception, the number and description joined by a dash: number 5 with
// description D gives "5 - D".
QString exceptionText(const Error& e)
{
    return QString::number(e.number) + QStringLiteral(" - ") + e.description;
}

// The names after "constraint failed: " or "no such table: ", when they are plain names.
QString namesIn(const char* message, const char* after)
{
    // A null message counts as empty, which finds no marker and so gives no names.
    const QString m = QString::fromUtf8(message ? message : "");
    const int at = m.indexOf(QLatin1String(after));
    if (at < 0) return {};
    const QString names = m.mid(at + int(qstrlen(after))).trimmed();
    // Only bare identifiers, optionally dotted and separated by a comma and a space, pass;
    // anything else, such as quoted text or a value, gives an empty string. "UNIQUE constraint
    // failed: t.a, t.b" gives "t.a, t.b".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*(, [A-Za-z_][A-Za-z0-9_.]*)*$"));
    return plain.match(names).hasMatch() ? names : QString();
}

// Appends the names in parentheses, or leaves the text alone when there are none: "No existe la
// tabla" with "t" gives "No existe la tabla (t)".
QString withNames(const QString& text, const QString& names)
{
    return names.isEmpty() ? text : text + QStringLiteral(" (") + names + QStringLiteral(")");
}

}  // namespace

// The what() text is built from e before e is moved into error_, so both carry the same number and
// description.
Exception::Exception(Error e) : std::runtime_error(exceptionText(e).toStdString()), error_(std::move(e)) {}

const QList<Error>& errors() { return errorList(); }
Error currentError() { return current(); }
void setCurrentError(const Error& e) { current() = e; }

void recordError(const Error& e) { detail::record(e, true); }

void clearErrors()
{
    errorList().clear();
    current() = Error{};
}

namespace detail {

Error makeError(int number, const QString& description) { return Error{number, description}; }

void record(const Error& e, bool makeCurrent)
{
    errorList() = {e};
    if (makeCurrent) current() = e;
}

// Recording before throwing lets a caller that catches the Exception read the same error through
// errors() and currentError() too.
void raise(const Error& e)
{
    record(e, true);
    throw Exception(e);
}

// Without a connection there is no engine text, so the code alone decides the error.
Error engineError(sqlite3* db, int rc) { return engineError(rc, db ? sqlite3_errmsg(db) : nullptr); }

Error engineError(int rc, const char* message)
{
    const QString code = QStringLiteral(" (código %1)").arg(rc);
    const QString msg = QString::fromUtf8(message ? message : "");
    // Extended codes are matched whole first, because they tell a duplicate key and a missing
    // value apart; every other constraint kind falls to the primary code below.
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_ROWID:
        return {err::DuplicateKey,
                withNames(QStringLiteral("Clave duplicada: ya existe un registro con la misma clave"),
                          namesIn(message, "constraint failed: "))};
    case SQLITE_CONSTRAINT_NOTNULL:
        return {err::RequiredValue, withNames(QStringLiteral("Falta un valor obligatorio"),
                                              namesIn(message, "constraint failed: "))};
    }
    // The low byte is the primary code, so an extended code such as SQLITE_IOERR_READ lands on
    // SQLITE_IOERR, where the full extended number is kept in the text.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        return {err::Constraint, QStringLiteral("El valor no cumple una regla de validación de la tabla")};
    case SQLITE_CORRUPT:
        return {err::NeedsRepair, QStringLiteral("La base de datos está dañada y debe repararse")};
    case SQLITE_NOTADB:
        return {err::NotADatabase,
                QStringLiteral("La contraseña no es válida o el archivo no es una base de datos")};
    case SQLITE_CANTOPEN:
        return {err::CannotOpen, QStringLiteral("No se puede abrir el archivo de la base de datos")};
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return {err::ReadOnly, QStringLiteral("La base de datos o su carpeta no se pueden modificar")};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {err::Busy, QStringLiteral("La base de datos está bloqueada por otro usuario o proceso")};
    // A full disk is named without the code, unlike the other I/O failures below.
    case SQLITE_FULL:
        return {err::Io, QStringLiteral("El disco está lleno")};
    case SQLITE_IOERR:
    case SQLITE_NOLFS:
        return {err::Io, QStringLiteral("Error de lectura o escritura en el disco") + code};
    case SQLITE_MISMATCH:
        return {err::TypeMismatch, QStringLiteral("Un valor no es del tipo que espera la columna")};
    case SQLITE_TOOBIG:
        return {err::Other, QStringLiteral("Un valor es demasiado grande")};
    case SQLITE_NOMEM:
        return {err::Other, QStringLiteral("Memoria insuficiente")};
    case SQLITE_RANGE:
        return {err::Syntax, QStringLiteral("La cantidad de valores no coincide con la instrucción SQL")};
    case SQLITE_ERROR:
        // A failure passed on by a function of the engine (sqlcipher_export) keeps only the text
        // of its real cause: a full disk, an I/O error or damage must still be called by its name.
        if (msg == QLatin1String(sqlite3_errstr(SQLITE_FULL))) return engineError(SQLITE_FULL, nullptr);
        if (msg == QLatin1String(sqlite3_errstr(SQLITE_IOERR))) return engineError(SQLITE_IOERR, nullptr);
        if (msg == QLatin1String(sqlite3_errstr(SQLITE_CORRUPT))) return engineError(SQLITE_CORRUPT, nullptr);
        // The table names are added only when namesIn finds plain identifiers after the marker.
        if (msg.startsWith(QLatin1String("no such table")))
            return {err::Syntax, withNames(QStringLiteral("No existe la tabla"), namesIn(message, "no such table: "))};
        if (msg.startsWith(QLatin1String("no such column")))
            return {err::Syntax, withNames(QStringLiteral("No existe la columna"), namesIn(message, "no such column: "))};
        if (msg.startsWith(QLatin1String("no such function")))
            return {err::Syntax, QStringLiteral("La instrucción SQL usa una función desconocida")};
        if (msg.startsWith(QLatin1String("no such collation")))
            return {err::Syntax, QStringLiteral("La instrucción SQL usa un orden de texto desconocido")};
        // These engine texts all describe a fault in the wording of the statement, so they share
        // one description and carry nothing from the engine's text.
        if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("near "))
            || msg.startsWith(QLatin1String("incomplete input")) || msg.startsWith(QLatin1String("ambiguous column"))
            || msg.startsWith(QLatin1String("wrong number of arguments")))
            return {err::Syntax, QStringLiteral("Error de sintaxis en la instrucción SQL")};
        if (msg.contains(QLatin1String("already exists")))
            return {err::Other, QStringLiteral("El objeto ya existe en la base de datos")};
        // Any other SQLITE_ERROR keeps only its code, never the engine's text, which could hold
        // SQL or values.
        return {err::Other, QStringLiteral("Error en la instrucción SQL") + code};
    }
    // Primary codes not listed above, such as SQLITE_ABORT or SQLITE_INTERRUPT, end here with the
    // code appended.
    return {err::Other, QStringLiteral("Error del motor de base de datos") + code};
}

}  // namespace detail
}  // namespace db
