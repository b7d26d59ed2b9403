// The payments file search: a file of 1,000 records, each record found again by its key with a
// read from the first line, as the editor does once per imported record; beside it the bare work
// of reading the file once.

#include "monthly/registro_pagos.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRegistros = 1000;

QByteArray registro(int i)
{
    QByteArray l(monthly::kLargoRegistroPagos, '0');
    l.replace(0, 11, QByteArray::number(20000000000LL + i));
    l.replace(11, 8, "03200100");
    l.replace(19, 3, "901");
    return l;
}

struct Archivo {
    QTemporaryDir dir;
    QString ruta = dir.filePath(QStringLiteral("pagos.txt"));
    Archivo()
    {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < kRegistros; ++i) f.write(registro(i) + "\r\n");
    }
};

void BM_BuscarCadaRegistro(benchmark::State& state)
{
    Archivo a;
    for (auto _ : state) {
        for (int i = 0; i < kRegistros; ++i) {
            const monthly::ClavePagos clave{QByteArray::number(20000000000LL + i), "03200100", 901};
            benchmark::DoNotOptimize(monthly::Buscar_Registro_Pagos(a.ruta, clave));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRegistros);
}

void BM_LeerArchivoUnaVez(benchmark::State& state)
{
    Archivo a;
    for (auto _ : state) {
        QFile f(a.ruta);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}

}  // namespace

BENCHMARK(BM_BuscarCadaRegistro)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerArchivoUnaVez)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
