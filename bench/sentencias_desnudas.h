#pragma once
// The bare statements of a step: the least a step that reads and writes can cost on the same file
// in the same journal mode, the floor each save and the payments import are held against.
//
// Traza notes, while it lives, every statement the connection runs (its text and the values bound
// to it, read back from the engine's expanded text) and closes one group at each commit that wrote
// to the file. Transaction control and pragmas are left out: the replay brings its own. Replay
// then prepares each distinct text once and, each time it runs, runs every group through the bare
// engine API as one durable transaction: BEGIN, each statement bound and stepped to its end (every
// column of every row of a read read as the engine holds it), COMMIT. The same statements with the
// same values, in the same order, with none of the program's own work.

#include "valores_sql.h"

#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QHash>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace benchdb {

struct SentenciaTrazada {
    QByteArray sql;
    std::vector<ValorSql> valores;
    bool lectura = false;
};

using GrupoTrazado = std::vector<SentenciaTrazada>;

namespace detalle {

// The literal the engine's expanded text puts where a parameter was, read from `e` at `i`.
inline bool leerLiteral(const char* e, size_t n, size_t& i, ValorSql& v)
{
    if (i >= n) return false;
    if (e[i] == '\'') {
        QByteArray t;
        for (++i; i < n; ++i) {
            if (e[i] == '\'') {
                if (i + 1 < n && e[i + 1] == '\'') {
                    t += '\'';
                    ++i;
                    continue;
                }
                ++i;
                v.tipo = SQLITE_TEXT;
                v.bytes = t;
                return true;
            }
            t += e[i];
        }
        return false;
    }
    if ((e[i] == 'x' || e[i] == 'X') && i + 1 < n && e[i + 1] == '\'') {
        const size_t fin = size_t(static_cast<const char*>(std::memchr(e + i + 2, '\'', n - i - 2)) - e);
        v.tipo = SQLITE_BLOB;
        v.bytes = QByteArray::fromHex(QByteArray(e + i + 2, int(fin - i - 2)));
        i = fin + 1;
        return true;
    }
    if (n - i >= 4 && std::strncmp(e + i, "NULL", 4) == 0) {
        v.tipo = SQLITE_NULL;
        i += 4;
        return true;
    }
    const size_t desde = i;
    bool real = false;
    while (i < n && (std::strchr("0123456789+-", e[i]) || std::strchr(".eEInf", e[i]))) {
        real = real || std::strchr(".eEInf", e[i]);
        ++i;
    }
    if (i == desde) return false;
    const QByteArray numero(e + desde, int(i - desde));
    if (real) {
        v.tipo = SQLITE_FLOAT;
        v.real = numero.toDouble();
    } else {
        v.tipo = SQLITE_INTEGER;
        v.entero = numero.toLongLong();
    }
    return true;
}

// The values bound to a statement: its text `s` walked beside its expanded text `e`; they match
// but where each "?" stands (quoted names and literals are copied whole).
inline bool leerValores(const char* s, const char* e, std::vector<ValorSql>& valores)
{
    const size_t ns = std::strlen(s), ne = std::strlen(e);
    size_t i = 0, j = 0;
    while (i < ns) {
        const char c = s[i];
        if (c == '?') {
            ValorSql v;
            if (!leerLiteral(e, ne, j, v)) return false;
            valores.push_back(std::move(v));
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            // A quoted literal or name: copied as it is, up to its closing quote.
            size_t k = i + 1;
            while (k < ns && !(s[k] == c && !(k + 1 < ns && s[k + 1] == c))) k += s[k] == c ? 2 : 1;
            const size_t largo = k + 1 - i;
            if (j + largo > ne || std::strncmp(s + i, e + j, largo) != 0) return false;
            i += largo;
            j += largo;
            continue;
        }
        if (j >= ne || e[j] != c) return false;
        ++i;
        ++j;
    }
    return j == ne;
}

inline bool esControl(const char* s)
{
    while (*s == ' ' || *s == '\n' || *s == '\t') ++s;
    for (const char* p : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE", "PRAGMA", "--"})
        if (qstrnicmp(s, p, uint(std::strlen(p))) == 0) return true;
    return false;
}

}  // namespace detalle

class Traza {
public:
    explicit Traza(sqlite3* db) : db_(db)
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Traza::sentencia, this);
        sqlite3_commit_hook(db_, &Traza::commit, this);
    }
    ~Traza()
    {
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        sqlite3_commit_hook(db_, nullptr, nullptr);
    }
    Traza(const Traza&) = delete;
    Traza& operator=(const Traza&) = delete;

    // The groups, each closed by a commit that wrote; statements run after the last such commit
    // make a last group of their own.
    std::vector<GrupoTrazado> grupos() const
    {
        std::vector<GrupoTrazado> g = grupos_;
        if (!abierto_.empty()) g.push_back(abierto_);
        return g;
    }
    bool fallo() const { return fallo_; }

private:
    static int sentencia(unsigned, void* self, void* p, void* x)
    {
        auto* t = static_cast<Traza*>(self);
        auto* st = static_cast<sqlite3_stmt*>(p);
        const char* texto = static_cast<const char*>(x);
        if (!st || !texto || detalle::esControl(texto)) return 0;
        SentenciaTrazada s;
        s.sql = sqlite3_sql(st);
        s.lectura = sqlite3_stmt_readonly(st) != 0;
        if (sqlite3_bind_parameter_count(st) > 0) {
            char* expandido = sqlite3_expanded_sql(st);
            if (!expandido || !detalle::leerValores(s.sql.constData(), expandido, s.valores) ||
                int(s.valores.size()) != sqlite3_bind_parameter_count(st)) {
                std::fprintf(stderr, "trace: values not read back: %s\n", s.sql.constData());
                t->fallo_ = true;
            }
            sqlite3_free(expandido);
        }
        t->abierto_.push_back(std::move(s));
        return 0;
    }
    static int commit(void* self)
    {
        // A commit that wrote none of the traced statements (the file's in-use mark, set by a
        // pragma in a transaction of its own) leaves the group open.
        auto* t = static_cast<Traza*>(self);
        bool escribe = false;
        for (const SentenciaTrazada& s : t->abierto_) escribe = escribe || !s.lectura;
        if (!escribe) return 0;
        t->grupos_.push_back(std::move(t->abierto_));
        t->abierto_.clear();
        return 0;
    }
    sqlite3* db_;
    std::vector<GrupoTrazado> grupos_;
    GrupoTrazado abierto_;
    bool fallo_ = false;
};

class Replay {
public:
    // Prepares each distinct text of the groups once; with `unaTransaccion`, all the groups run as
    // one transaction.
    Replay(sqlite3* db, std::vector<GrupoTrazado> grupos, bool unaTransaccion = false) : db_(db)
    {
        if (unaTransaccion && grupos.size() > 1) {
            for (size_t g = 1; g < grupos.size(); ++g)
                grupos[0].insert(grupos[0].end(), grupos[g].begin(), grupos[g].end());
            grupos.resize(1);
        }
        grupos_ = std::move(grupos);
        begin_ = preparar("BEGIN");
        commit_ = preparar("COMMIT");
        for (GrupoTrazado& g : grupos_)
            for (SentenciaTrazada& s : g) {
                sqlite3_stmt*& st = porTexto_[s.sql];
                if (!st) st = preparar(s.sql.constData());
                sentencias_.push_back(st);
            }
    }
    ~Replay()
    {
        for (sqlite3_stmt* st : porTexto_) sqlite3_finalize(st);
        sqlite3_finalize(begin_);
        sqlite3_finalize(commit_);
    }
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    int grupos() const { return int(grupos_.size()); }
    int sentencias() const { return int(sentencias_.size()); }
    int lecturas() const
    {
        int n = 0;
        for (const GrupoTrazado& g : grupos_)
            for (const SentenciaTrazada& s : g) n += s.lectura;
        return n;
    }
    int preparadas() const { return int(porTexto_.size()); }

    // Runs every group, one durable transaction each. False when a statement fails.
    bool ejecutar() { return ejecutar(0, grupos()); }
    // Runs the groups from `desde` up to (not including) `hasta`.
    bool ejecutar(int desde, int hasta)
    {
        size_t k = 0;
        for (int i = 0; i < desde; ++i) k += grupos_[i].size();
        qint64 suma = 0;
        for (int i = desde; i < hasta; ++i) {
            const GrupoTrazado& g = grupos_[i];
            if (!paso(begin_)) return false;
            for (const SentenciaTrazada& s : g) {
                sqlite3_stmt* st = sentencias_[k++];
                enlazar(st, s.valores);
                int rc;
                const int n = sqlite3_column_count(st);
                while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                    for (int c = 0; c < n; ++c) {
                        if (sqlite3_column_type(st, c) == SQLITE_INTEGER) {
                            suma += sqlite3_column_int64(st, c);
                        } else {
                            const unsigned char* t = sqlite3_column_text(st, c);
                            suma += sqlite3_column_bytes(st, c) + (t ? t[0] : 0);
                        }
                    }
                sqlite3_reset(st);
                if (rc != SQLITE_DONE) {
                    std::fprintf(stderr, "bare statement failed: %s: %s\n", sqlite3_errmsg(db_), s.sql.constData());
                    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                    return false;
                }
            }
            if (!paso(commit_)) return false;
        }
        if (suma == 42) std::printf(" ");  // the reads are used
        return true;
    }

private:
    sqlite3_stmt* preparar(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare prepare failed: %s: %s\n", sqlite3_errmsg(db_), sql);
            std::exit(1);
        }
        return st;
    }
    bool paso(sqlite3_stmt* st)
    {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }
    sqlite3* db_;
    std::vector<GrupoTrazado> grupos_;
    std::vector<sqlite3_stmt*> sentencias_;  // each statement's prepared one, in run order
    QHash<QByteArray, sqlite3_stmt*> porTexto_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

// What a traced step ran, for a benchmark's report: "19 statements (10 reads, 9 writes)" a group.
inline void describir(const Replay& r, const char* que)
{
    const int g = std::max(1, r.grupos());
    std::printf("    %s: %d commits, %.1f statements a commit (%.1f reads, %.1f writes), %d texts prepared once\n",
                que, r.grupos(), double(r.sentencias()) / g, double(r.lecturas()) / g,
                double(r.sentencias() - r.lecturas()) / g, r.preparadas());
}

}  // namespace benchdb
