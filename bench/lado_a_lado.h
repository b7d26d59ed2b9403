#pragma once
// Our work beside the bare work it is held against, measured in one run. The two sides alternate
// round by round (which goes first alternates too), or slice by slice inside each round for a
// row that has slices, so a load spike on a shared machine hits both; each row prints the
// medians and their ratio against its goal.
//
// A failed check inside a row (a list that came out short, a print that failed) ends the program
// with a non-zero status, so a benchmark that no longer does its work fails where it runs.

#include "platform/db/Database.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace ladoalado {

struct Fila {
    std::string nombre;
    double meta;
    std::function<void()> preparar;  // before the row's rounds
    std::function<void()> nuestro, desnudo;
    std::function<void()> despuesNuestro = {};          // untimed, after each round of our side
    std::function<void(double nuestro)> despues = {};  // after the row's line, given our median
    std::function<void()> despuesDesnudo = {};          // untimed, after each round of the bare side
    bool cpu = false;  // also the processor time of each side (user and system), on a line of its own
    // A row whose two sides also alternate inside each round, slice by slice, so that a swing of
    // the machine's speed or the disk's that outlasts a slice falls on both. `nuestroEntrelazado`
    // runs our side's round and calls `entre` after each of its `tramos` slices; `desnudoTramo(t)`
    // runs slice t of the bare side; `limpiarTramo` (untimed) removes what a slice of either side
    // wrote. A round's time of each side is the sum of its slices. `nuestro` and `desnudo` run
    // whole for the uncounted first round.
    int tramos = 0;
    std::function<void(const std::function<void()>& entre)> nuestroEntrelazado = {};
    std::function<void(int)> desnudoTramo = {};
    std::function<void()> limpiarTramo = {};
};

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// Milliseconds `f` takes.
inline double medir(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Milliseconds of processor time the process has used so far (every thread, user and system).
inline double procesador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The part of it spent outside the system's calls (the program, its libraries and the engine): the
// system's part of a durable commit moves with the disk.
inline double usuario()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec) * 1e3 + double(r.ru_utime.tv_usec) / 1e3;
}

// Ends the program when a row's work went wrong: its numbers would mean nothing.
inline void exigir(bool ok, const char* que)
{
    if (ok) return;
    std::fprintf(stderr, "benchmark failed: %s\n", que);
    std::fflush(stdout);
    std::exit(1);
}

inline void encabezado()
{
    std::printf("\n%-52s %12s %12s %8s %6s\n", "row", "ours (ms)", "bare (ms)", "ratio", "goal");
}

struct Medianas {
    double nuestro = 0, desnudo = 0;
};

// The wall, processor and outside-the-system milliseconds a step took.
struct Gasto {
    double pared = 0, cpu = 0, usuario = 0;
    Gasto& operator+=(const Gasto& o)
    {
        pared += o.pared;
        cpu += o.cpu;
        usuario += o.usuario;
        return *this;
    }
    Gasto operator+(const Gasto& o) const { return {pared + o.pared, cpu + o.cpu, usuario + o.usuario}; }
    Gasto operator-(const Gasto& o) const { return {pared - o.pared, cpu - o.cpu, usuario - o.usuario}; }
};

inline Gasto gastar(const std::function<void()>& f)
{
    const double c = procesador(), u = usuario();
    const double p = medir(f);
    return {p, procesador() - c, usuario() - u};
}

// One round of an interleaved row: our side's round with the bare slices run between its own,
// which goes first given by `desnudoPrimero`. Returns our side's and the bare side's spending.
inline std::pair<Gasto, Gasto> rondaEntrelazada(Fila& f, bool desnudoPrimero)
{
    int siguiente = 0;
    Gasto dentro, desnudo;  // what ran inside our side's round, not ours; the bare slices
    // The next bare slice and the removal of what it wrote; returns what both spent.
    const auto tramoDesnudo = [&] {
        const Gasto g = gastar([&] { f.desnudoTramo(siguiente++); });
        desnudo += g;
        return g + gastar(f.limpiarTramo);
    };
    if (desnudoPrimero) tramoDesnudo();
    const Gasto todo = gastar([&] {
        f.nuestroEntrelazado([&] {
            dentro += gastar(f.limpiarTramo);
            if (siguiente < f.tramos) dentro += tramoDesnudo();
        });
    });
    exigir(siguiente == f.tramos, "every bare slice ran");
    return {todo - dentro, desnudo};
}

// Prepares the row, runs one uncounted round of each side, then `rondas` alternating rounds, and
// prints the row's line.
inline Medianas correr(Fila& f, int rondas)
{
    if (f.preparar) f.preparar();
    f.nuestro();
    if (f.despuesNuestro) f.despuesNuestro();
    f.desnudo();
    if (f.despuesDesnudo) f.despuesDesnudo();
    std::vector<double> a, b, ca, cb, ua, ub;
    const auto nuestro = [&](const Gasto& g) {
        a.push_back(g.pared);
        ca.push_back(g.cpu);
        ua.push_back(g.usuario);
    };
    const auto desnudo = [&](const Gasto& g) {
        b.push_back(g.pared);
        cb.push_back(g.cpu);
        ub.push_back(g.usuario);
    };
    for (int r = 0; r < rondas; ++r) {
        if (f.tramos > 0) {
            const auto [x, y] = rondaEntrelazada(f, r % 2);
            nuestro(x);
            desnudo(y);
            if (f.despuesNuestro) f.despuesNuestro();
            if (f.despuesDesnudo) f.despuesDesnudo();
            continue;
        }
        const auto ladoNuestro = [&] {
            nuestro(gastar(f.nuestro));
            if (f.despuesNuestro) f.despuesNuestro();
        };
        const auto ladoDesnudo = [&] {
            desnudo(gastar(f.desnudo));
            if (f.despuesDesnudo) f.despuesDesnudo();
        };
        if (r % 2) {
            ladoDesnudo();
            ladoNuestro();
        } else {
            ladoNuestro();
            ladoDesnudo();
        }
    }
    const Medianas m{mediana(a), mediana(b)};
    std::printf("%-52s %12.2f %12.2f %7.2fx %5.2fx %s\n", f.nombre.c_str(), m.nuestro, m.desnudo, m.nuestro / m.desnudo,
                f.meta, m.nuestro / m.desnudo <= f.meta ? "met" : "MISSED");
    if (f.cpu) {
        const double x = mediana(ca), y = mediana(cb), ux = mediana(ua), uy = mediana(ub);
        std::printf("    processor time: ours %.2f ms, bare %.2f ms, %.2fx; outside the system: ours %.2f ms, bare %.2f ms, %.2fx\n",
                    x, y, x / y, ux, uy, ux / uy);
        // Each round's own ratio, its two sides run one right after the other (or slice by
        // slice): a swing of the machine's speed that outlasts a round falls on both sides of it.
        std::vector<double> r;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
        if (!r.empty())
            std::printf("    round by round%s: median ratio %.2fx, from %.2fx to %.2fx\n",
                        f.tramos > 0 ? (" (" + std::to_string(f.tramos) + " slices a side, alternating)").c_str() : "",
                        mediana(r), *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
    }
    std::fflush(stdout);
    if (f.despues) f.despues(m.nuestro);
    return m;
}

// A statement prepared on the bare engine with its values bound in order (texts as text, anything
// else as a whole number).
inline sqlite3_stmt* preparar(sqlite3* db, const QString& sql, const QList<QVariant>& valores)
{
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    exigir(sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &st, nullptr) == SQLITE_OK, "bare prepare");
    for (int i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores.at(i);
        if (v.typeId() == QMetaType::QString) {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        }
    }
    return st;
}

// The bare read of a query: prepared, values bound, every row stepped and every column read as
// the engine holds it (a number, or the text's bytes). Returns the rows read.
inline qint64 recorrer(sqlite3* db, const QString& sql, const QList<QVariant>& valores = {})
{
    sqlite3_stmt* st = preparar(db, sql, valores);
    qint64 filas = 0, suma = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++filas;
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_INTEGER) {
                suma += sqlite3_column_int64(st, c);
            } else {
                const unsigned char* t = sqlite3_column_text(st, c);
                suma += sqlite3_column_bytes(st, c) + (t ? t[0] : 0);
            }
        }
    }
    sqlite3_finalize(st);
    if (suma == 42) std::printf(" ");  // the reads are used
    return filas;
}

}  // namespace ladoalado
