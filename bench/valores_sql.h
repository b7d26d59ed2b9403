#pragma once
// A value as the engine holds it, kept to be bound again: the bare replays bind what they read or
// traced without the program's own value types.

#include <sqlcipher/sqlite3.h>

#include <QByteArray>

#include <vector>

namespace benchdb {

struct ValorSql {
    int tipo = SQLITE_NULL;
    sqlite3_int64 entero = 0;
    double real = 0;
    QByteArray bytes;  // text or blob
};

// Binds `valores` to `st` in order, texts and blobs in place (they must outlive the step).
inline void enlazar(sqlite3_stmt* st, const std::vector<ValorSql>& valores)
{
    for (int i = 0; i < int(valores.size()); ++i) {
        const ValorSql& v = valores[size_t(i)];
        switch (v.tipo) {
        case SQLITE_INTEGER: sqlite3_bind_int64(st, i + 1, v.entero); break;
        case SQLITE_FLOAT: sqlite3_bind_double(st, i + 1, v.real); break;
        case SQLITE_TEXT: sqlite3_bind_text(st, i + 1, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC); break;
        case SQLITE_BLOB: sqlite3_bind_blob(st, i + 1, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC); break;
        default: sqlite3_bind_null(st, i + 1); break;
        }
    }
}

}  // namespace benchdb
