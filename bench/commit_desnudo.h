#pragma once
// The bare durable commits of the rows a step wrote: the least a save can cost on the same file in
// the same journal mode, the figure each save is held against.
//
// FilasEscritas notes, while it lives, every row a step inserts or changes in the main database
// (the engine's update hook: table and rowid) and closes one group at each commit (its commit
// hook). Reescritura then reads those rows' values once and, each time it runs, writes them again
// (INSERT OR REPLACE under their own rowids) through the bare engine API on the same connection,
// one transaction per group: the same rows of the same tables and indexes, committed durably as
// many times as the step committed, with none of the program's own work.

#include "platform/db/Database.h"
#include "valores_sql.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace benchdb {

// VZ_BENCH_JOURNAL=delete puts the file back on the rollback journal it kept before the log, so a
// run shows the program and the bare commits as they were then, on the same file, side by side.
inline void modoDelDiario(db::Database& d)
{
    if (qEnvironmentVariable("VZ_BENCH_JOURNAL") == QLatin1String("delete"))
        d.executeScript(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

struct FilaEscrita {
    QByteArray tabla;
    sqlite3_int64 rowid;
};

class FilasEscritas {
public:
    explicit FilasEscritas(sqlite3* db) : db_(db)
    {
        sqlite3_update_hook(db_, &FilasEscritas::fila, this);
        sqlite3_commit_hook(db_, &FilasEscritas::commit, this);
    }
    ~FilasEscritas()
    {
        sqlite3_update_hook(db_, nullptr, nullptr);
        sqlite3_commit_hook(db_, nullptr, nullptr);
    }
    FilasEscritas(const FilasEscritas&) = delete;
    FilasEscritas& operator=(const FilasEscritas&) = delete;

    // One group per commit that wrote rows of the main database.
    std::vector<std::vector<FilaEscrita>> grupos;
    int filas() const
    {
        int n = 0;
        for (const auto& g : grupos) n += int(g.size());
        return n;
    }

private:
    static void fila(void* self, int op, const char* base, const char* tabla, sqlite3_int64 rowid)
    {
        auto* f = static_cast<FilasEscritas*>(self);
        if (op == SQLITE_DELETE || qstrcmp(base, "main") != 0) return;
        f->abierto_.push_back({QByteArray(tabla), rowid});
    }
    static int commit(void* self)
    {
        auto* f = static_cast<FilasEscritas*>(self);
        if (!f->abierto_.empty()) f->grupos.push_back(std::move(f->abierto_));
        f->abierto_.clear();
        return 0;
    }
    sqlite3* db_;
    std::vector<FilaEscrita> abierto_;
};

class Reescritura {
public:
    // Reads the values of the noted rows (those still there) as they are now.
    Reescritura(sqlite3* db, const std::vector<std::vector<FilaEscrita>>& grupos) : db_(db)
    {
        for (const auto& g : grupos) {
            Grupo grupo;
            for (const FilaEscrita& f : g) {
                Tabla& t = tabla(f.tabla);
                if (!t.leer || !t.escribir) continue;
                sqlite3_bind_int64(t.leer, 1, f.rowid);
                if (sqlite3_step(t.leer) == SQLITE_ROW) {
                    Fila fila{&t, {}};
                    for (int c = 0; c < sqlite3_column_count(t.leer); ++c) fila.valores.push_back(valor(t.leer, c));
                    grupo.push_back(std::move(fila));
                }
                sqlite3_reset(t.leer);
            }
            if (!grupo.empty()) grupos_.push_back(std::move(grupo));
        }
    }
    ~Reescritura()
    {
        for (Tabla* t : tablas_) {
            sqlite3_finalize(t->leer);
            sqlite3_finalize(t->escribir);
            delete t;
        }
    }
    Reescritura(const Reescritura&) = delete;
    Reescritura& operator=(const Reescritura&) = delete;

    int filas() const
    {
        int n = 0;
        for (const auto& g : grupos_) n += int(g.size());
        return n;
    }
    int commits() const { return int(grupos_.size()); }

    // Writes every group again, one durable commit each. False when a statement fails.
    bool ejecutar()
    {
        for (const Grupo& g : grupos_) {
            if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
            for (const Fila& f : g) {
                sqlite3_stmt* st = f.tabla->escribir;
                enlazar(st, f.valores);
                const int rc = sqlite3_step(st);
                sqlite3_reset(st);
                if (rc != SQLITE_DONE) {
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                    return false;
                }
            }
            if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        }
        return true;
    }

private:
    using Valor = ValorSql;
    struct Tabla {
        sqlite3_stmt* leer = nullptr;
        sqlite3_stmt* escribir = nullptr;
    };
    struct Fila {
        Tabla* tabla;
        std::vector<Valor> valores;
    };
    using Grupo = std::vector<Fila>;

    static Valor valor(sqlite3_stmt* st, int c)
    {
        Valor v;
        v.tipo = sqlite3_column_type(st, c);
        if (v.tipo == SQLITE_INTEGER) v.entero = sqlite3_column_int64(st, c);
        else if (v.tipo == SQLITE_FLOAT) v.real = sqlite3_column_double(st, c);
        else if (v.tipo == SQLITE_TEXT || v.tipo == SQLITE_BLOB)
            v.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
        return v;
    }

    // The statements of one table: its columns by name, the rowid first unless a column is the rowid.
    Tabla& tabla(const QByteArray& nombre)
    {
        if (Tabla* t = porNombre_.value(nombre)) return *t;
        auto* t = new Tabla;
        tablas_.push_back(t);
        porNombre_.insert(nombre, t);
        const QString q = QLatin1Char('"') + QString::fromUtf8(nombre).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        QStringList columnas;
        int claves = 0;
        bool enteraClave = false;
        sqlite3_stmt* info = nullptr;
        sqlite3_prepare_v2(db_, ("PRAGMA main.table_info(" + q + ")").toUtf8().constData(), -1, &info, nullptr);
        while (info && sqlite3_step(info) == SQLITE_ROW) {
            const QString col = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
            columnas << QLatin1Char('"') + QString(col).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            if (sqlite3_column_int(info, 5) > 0) {
                ++claves;
                enteraClave = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2)))
                                  .compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
        sqlite3_finalize(info);
        if (!(claves == 1 && enteraClave)) columnas.prepend(QStringLiteral("_rowid_"));
        const QString lista = columnas.join(QStringLiteral(", "));
        QStringList marcas;
        for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
        sqlite3_prepare_v2(db_, ("SELECT " + lista + " FROM main." + q + " WHERE _rowid_ = ?").toUtf8().constData(), -1,
                           &t->leer, nullptr);
        sqlite3_prepare_v2(db_,
                           ("INSERT OR REPLACE INTO main." + q + " (" + lista + ") VALUES (" + marcas.join(QStringLiteral(", ")) + ")")
                               .toUtf8()
                               .constData(),
                           -1, &t->escribir, nullptr);
        return *t;
    }

    sqlite3* db_;
    std::vector<Grupo> grupos_;
    std::vector<Tabla*> tablas_;
    QHash<QByteArray, Tabla*> porNombre_;
};

// Runs `paso` once, untimed, noting the rows it writes, then times their bare durable commits in
// the benchmark's loop: the least the step's saving can cost on this file in this journal mode,
// committed as often as the step commits or, with `unCommit`, all in one commit. Counters: the
// rows and the commits. Returns the commits of one round.
inline int medirDesnudo(benchmark::State& state, db::Database& d, const std::function<void()>& paso, bool unCommit = false)
{
    modoDelDiario(d);
    std::vector<std::vector<FilaEscrita>> grupos;
    {
        FilasEscritas f(d.handle());
        paso();
        grupos = f.grupos;
    }
    if (unCommit && grupos.size() > 1) {
        for (size_t g = 1; g < grupos.size(); ++g) grupos[0].insert(grupos[0].end(), grupos[g].begin(), grupos[g].end());
        grupos.resize(1);
    }
    Reescritura r(d.handle(), grupos);
    for (auto _ : state)
        if (!r.ejecutar()) state.SkipWithError("the bare rewrite failed");
    state.counters["filas"] = r.filas();
    state.counters["commits"] = r.commits();
    return r.commits();
}

}  // namespace benchdb
