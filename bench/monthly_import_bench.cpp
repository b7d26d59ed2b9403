// The payments import through the hidden monthly editor.
//
// BM_BuscarCadaRegistro: a file of 1,000 records, each record found again by its key with a read
// from the first line; BM_BuscarConIndice: the same keys through the run's index; beside them the
// bare work of reading the file once.
//
// BM_ImportarPorElEditor: 10,000 payment records (1,000 taxpayers of the shared populated database,
// ten monthly periods each) driven through the real hidden editor exactly as the import window
// does it, record by record: the CUIT box and Importar_Buscar_Cont, the period and rectification
// boxes and Importar_Jur, the jurisdiction chosen by its item data and the due date,
// Valida_Rectifica, Importar_Importar, Importar_Guardar. Counters: each call's share in
// microseconds per record. Beside it BM_CommitDesnudo: one small row written and committed, the
// durable commit each imported record needs at least once.

#include "core/busy.h"
#include "core/controls.h"
#include "core/frmMain.h"
#include "core/menu.h"
#include "core/session.h"
#include "monthly/frmDeclaraciones.h"
#include "monthly/registro_pagos.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "pagos_import.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace benchpagos;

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

void BM_BuscarConIndice(benchmark::State& state)
{
    Archivo a;
    esperarQueEnvejezca(a.ruta);
    for (auto _ : state) {
        monthly::IndicePagos indice;  // one run
        for (int i = 0; i < kRegistros; ++i) {
            const monthly::ClavePagos clave{QByteArray::number(20000000000LL + i), "03200100", 901};
            benchmark::DoNotOptimize(indice.buscar(a.ruta, clave));
        }
        if (indice.construcciones() != 1) state.SkipWithError("the index was not kept for the run");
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

void BM_ImportarPorElEditor(benchmark::State& state)
{
    Import& x = preparar();
    Cajas cajas;
    ui::setHandler(&cajas);
    frmMain* principal = frmMain::Cargar();
    enum { Cont, Jur, Rect, Importar, Guardar, Ventana, kPasos };
    qint64 ns[kPasos] = {};
    int importados = 0, rondas = 0;
    const auto medir = [&](int paso, auto&& f) {
        QElapsedTimer t;
        t.start();
        f();
        ns[paso] += t.nsecsElapsed();
    };
    for (auto _ : state) {
        state.PauseTiming();
        borrarImportados(x);
        QFile::remove(QDir(x.carpeta).filePath(QStringLiteral("Logs/import.Log")));
        state.ResumeTiming();
        ++rondas;
        importados = 0;

        // The import window's part before the first record.
        std::unique_ptr<frmDeclaraciones> w;
        medir(Ventana, [&] {
            Mostrar_Espera();
            w = std::make_unique<frmDeclaraciones>();
            w->Ini_Combos();
            principal->Colocar(w.get(), 0, 0, false);
            w->VarImportacion = true;
            Habilitar_Menues(false);
            Quitar_Espera();
            w->VarLogFileName = QDir(x.carpeta).filePath(QStringLiteral("Logs/import.Log"));
            w->VarImportFileName34 = x.ruta;
        });
        for (int n = 0; n < x.lineas.size(); ++n) {
            const QByteArray& l = x.lineas.at(n);
            w->VarNumeroLinea = n + 1;
            bool ok = false;
            medir(Cont, [&] {
                w->mskCuit->setText(QString::fromLatin1(l.left(11)));
                ok = w->Importar_Buscar_Cont();
            });
            if (!ok) continue;
            medir(Jur, [&] {
                w->mskAAnio->setText(QString::fromLatin1(l.mid(11, 2) + "/" + l.mid(13, 4)));
                w->mskACod->setText(QString::fromLatin1(l.mid(17, 2)));
                ok = w->Importar_Jur();
            });
            if (!ok) continue;
            medir(Rect, [&] {
                w->cmbJur->setListIndex(Buscar_EnCombo(w->cmbJur, l.mid(19, 3).toLongLong()));
                const QByteArray v = l.mid(22, 8);
                w->mskFecVenc->setText(QString::fromLatin1(v.left(2) + "/" + v.mid(2, 2) + "/" + v.mid(4)));
                ok = w->Valida_Rectifica();
            });
            if (!ok) continue;
            medir(Importar, [&] { ok = w->Importar_Importar(); });
            if (!ok) continue;
            bool hubo = true, veska = false;
            qint32 numRep = 0;
            qint16 tipo = 0;
            medir(Guardar, [&] { w->Importar_Guardar(hubo, numRep, veska, tipo); });
            if (!hubo) ++importados;
        }
        medir(Ventana, [&] {
            w->Form_Unload();
            w.reset();
            Habilitar_Menues(true);
        });
        if (importados != x.lineas.size()) {
            QFile log(QDir(x.carpeta).filePath(QStringLiteral("Logs/import.Log")));
            log.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "%d of %d imported, %d boxes (last: %s)\n%s\n", importados, int(x.lineas.size()),
                         cajas.vistas, qPrintable(cajas.ultima), log.read(2000).constData());
            state.SkipWithError("not every record was imported");
            break;
        }
    }
    ui::setHandler(nullptr);
    const double registros = double(rondas) * double(x.lineas.size());
    state.SetItemsProcessed(qint64(registros));
    const char* nombres[kPasos] = {"us_Buscar_Cont", "us_Jur", "us_Valida_Rectifica", "us_Importar",
                                   "us_Guardar", "us_ventana"};
    for (int p = 0; p < kPasos; ++p) state.counters[nombres[p]] = double(ns[p]) / 1000.0 / registros;
    state.counters["cajas"] = cajas.vistas;
}

}  // namespace

BENCHMARK(BM_BuscarCadaRegistro)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscarConIndice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeerArchivoUnaVez)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportarPorElEditor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CommitDesnudo)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return benchpagos::correr(argc, argv);
}
