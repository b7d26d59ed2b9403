// The annual declaration's save in the populated database of poblada.h: a declaration with ten
// activities and 24 jurisdictions saved open (its three tables by key replacement in one
// transaction), and saved closed with its CM05 form staged in the same transaction (printing
// declined, so nothing is printed), beside the bare durable commit of the rows the closed save writes
// (commit_desnudo.h); VZ_BENCH_JOURNAL=delete runs them on the rollback journal.

#include "annual/actividades.h"
#include "annual/cells.h"
#include "annual/coefficients.h"
#include "annual/declaracion.h"
#include "annual/guardado.h"
#include "annual/staging.h"
#include "commit_desnudo.h"
#include "poblada.h"

#include <benchmark/benchmark.h>

namespace {

using benchdb::base;

const qint64 kCuit = benchdb::kPrimera + benchdb::kContribuyentes / 2;

struct Declaracion {
    annual::TablaTexto act{annual::colAct::Cantidad};
    annual::TablaTexto jur{annual::colJur::Cantidad};
    annual::EncabezadoGuardar encabezado;
    annual::FormularioCM05 formulario;

    Declaracion()
    {
        // The document as the window builds it: ten activities with their amounts typed, 24
        // jurisdictions; the grids' texts are its tables.
        annual::Declaracion dj;
        const QList<qint64>& codigos = base().actividades;
        for (int i = 0; i < 10; ++i) {
            annual::ActividadDJ a;
            a.articulo = 2;
            a.codigo = codigos.at(i % codigos.size());
            a.tratamiento = i % 6;
            a.descripcion = QStringLiteral("Actividad %1").arg(i);
            annual::Insertar_Actividad(dj, a);
        }
        for (int r = 0; r < 10; ++r)
            for (int c = annual::colAct::IBD; c <= annual::colAct::BING; ++c)
                annual::Cambiar_MontoActividad(dj, r, c, QStringLiteral("1234,5"));
        for (int j = 0; j < 24; ++j) {
            annual::JurisdiccionDJ r;
            r.codigo = 901 + j;
            r.descripcion = QStringLiteral("J");
            r.coefUnico = annual::Valor_DeTexto(QStringLiteral("0,0417"), 4);
            r.baseImponible = 1000;
            r.depositado = 35;
            r.percepciones = 1;
            r.saldoFinal = -2;
            r.inicio = QDate(2001, 3, 1);
            r.gastos = j + 1;
            r.ingresos = annual::Valor_DeTexto(QStringLiteral("%1,50").arg(j * 2 + 1));
            dj.jurisdicciones << r;
        }
        act = annual::Tabla_Actividades(dj);
        jur = annual::Tabla_Jurisdicciones(dj);
        encabezado = {QStringLiteral("1.000,00"), QStringLiteral("234,50"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                      QStringLiteral("1.234,50"), QStringLiteral("0,00"), {}, 0, QStringLiteral("31/12/2025"), false};
        formulario.cuit = QString::number(kCuit);
        formulario.cuitMostrado = QStringLiteral("20 - 00005000 - 0");
        formulario.anio = QStringLiteral("2025");
        formulario.numero = QStringLiteral("00");
        formulario.inscripcion = QStringLiteral("901 - 000500 - 0");
        formulario.nai = encabezado.nai;
        formulario.montoDesgrab = encabezado.montoDesgrab;
        formulario.alicuota = encabezado.alicuota;
        formulario.totalR3 = encabezado.totalR3;
        formulario.montoDeduc = encabezado.montoDeduc;
        formulario.montoIva = encabezado.montoIva;
        formulario.fecUltBalance = encabezado.fecUltBalance;
        formulario.actividades = &act;
        formulario.jurisdicciones = &jur;
    }
};

void guardar(Declaracion& dj, bool cerrada)
{
    db::Database& d = *base().d;
    const annual::ClaveDJ k{kCuit, 2025, 0};
    db::Transaction t(d);
    if (cerrada) {
        const qint64 rep = annual::Guardar_ReporteCM05(d, dj.formulario, QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        if (rep < 0) throw std::runtime_error("sin formulario");
        dj.encabezado.numRep = rep;
    }
    dj.encabezado.cerrada = cerrada;
    annual::Guardar_ActividadesDJ(d, k, dj.act);
    annual::Guardar_Encabezado(d, k, dj.encabezado);
    annual::Guardar_JurisdiccionesDJ(d, k, dj.jur);
    t.commit();
}

void BM_GuardarAbierta(benchmark::State& state)
{
    Declaracion dj;
    for (auto _ : state) guardar(dj, false);
}

void BM_GuardarCerrada(benchmark::State& state)
{
    benchdb::modoDelDiario(*base().d);
    Declaracion dj;
    for (auto _ : state) guardar(dj, true);
}

// The bare durable commit of the rows one closed save with its CM05 form writes.
void BM_GuardarCerrada_Desnudo(benchmark::State& state)
{
    Declaracion dj;
    benchdb::medirDesnudo(state, *base().d, [&] { guardar(dj, true); });
}

}  // namespace

BENCHMARK(BM_GuardarAbierta)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GuardarCerrada)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GuardarCerrada_Desnudo)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
