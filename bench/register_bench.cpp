// The register's save and deletion in a populated database: 10,000 taxpayers, each with its
// address, three activities, 24 jurisdictions, a year of monthly declarations with their
// activities, an annual declaration and staged forms of the three families.
//
// Measured: saving a taxpayer with ten activities (the taxpayer row, the address row and the
// activities in one transaction, as an inscription and as a change), the same change moving the
// taxpayer to a new CUIT, and deleting a taxpayer from the 22 tables.

#include "populated_db.h"
#include "register/persistence.h"

#include <benchmark/benchmark.h>

namespace {

padron::Contribuyente contribuyente(qint64 cuit)
{
    padron::Contribuyente c;
    c.cuit = cuit;
    c.inscripcion = QStringLiteral("9010000011");
    c.razonSocial = QStringLiteral("MEDIDO SA");
    c.personeriaPos = 1;
    c.personeria = 230;
    c.igjNumero = QStringLiteral("IGJ 1");
    c.igjFecha = QStringLiteral("15032001");
    c.duracion = QStringLiteral("99");
    c.cierre = QStringLiteral("31/12");
    c.jurLocalPos = 3;
    c.ingBrutos = QStringLiteral("123456");
    c.fecLocal = QStringLiteral("01032001");
    return c;
}

padron::Domicilios domicilios()
{
    padron::Domicilios d;
    d[0] = {QStringLiteral("Florida"), QStringLiteral("100"), QStringLiteral("C1005AAB"), QStringLiteral("CABA"), 0,
            QStringLiteral("3"), QStringLiteral("B"), QStringLiteral("11"), QStringLiteral("43210000")};
    d[1] = d[0];
    return d;
}

QList<padron::FilaActividad> diezActividades(const QList<qint64>& act)
{
    QList<padron::FilaActividad> filas;
    for (int i = 0; i < 10; ++i)
        filas << padron::FilaActividad{QStringLiteral("02"), QStringLiteral("%1/0").arg(act.at(i % act.size())),
                                       QStringLiteral("01/03/2001"), QString()};
    return filas;
}

// The save as the register runs it: every writer in one transaction, the CUIT change last.
void guardar(db::Database& d, int motivo, qint64 cuit, qint64 nueva, const QList<padron::FilaActividad>& filas)
{
    db::Transaction t(d);
    padron::guardarContrib(d, motivo, contribuyente(cuit));
    padron::guardarDomicilio(d, motivo, cuit, domicilios());
    padron::guardarActividades(d, motivo, cuit, filas);
    padron::cambiarCuit(d, cuit, nueva);
    t.commit();
}

void BM_GuardarInscripcion(benchmark::State& state)
{
    Base& b = base();
    const auto filas = diezActividades(b.actividades);
    for (auto _ : state) {
        state.PauseTiming();
        padron::eliminarContrib(*b.d, kMedido);
        state.ResumeTiming();
        guardar(*b.d, 0, kMedido, 0, filas);
    }
}

void BM_GuardarModificacion(benchmark::State& state)
{
    Base& b = base();
    const auto filas = diezActividades(b.actividades);
    padron::eliminarContrib(*b.d, kMedido);
    guardar(*b.d, 0, kMedido, 0, filas);
    for (auto _ : state) guardar(*b.d, 4, kMedido, 0, filas);
}

// A change that also moves the taxpayer (and its stored rows) to a new CUIT and back.
void BM_GuardarConNuevaCuit(benchmark::State& state)
{
    Base& b = base();
    const auto filas = diezActividades(b.actividades);
    const qint64 cuit = kPrimera + kContribuyentes / 2, otra = kMedido - 1;
    static bool ida = true;  // where the taxpayer is survives the library's repeated runs
    for (auto _ : state) {
        guardar(*b.d, 4, ida ? cuit : otra, ida ? otra : cuit, filas);
        ida = !ida;
    }
}

// Deleting a taxpayer with all its rows (recreated, untimed, before each deletion).
void BM_EliminarContribuyente(benchmark::State& state)
{
    Base& b = base();
    const auto filas = diezActividades(b.actividades);
    for (auto _ : state) {
        state.PauseTiming();
        padron::eliminarContrib(*b.d, kMedido);
        guardar(*b.d, 0, kMedido, 0, filas);
        {
            db::Transaction t(*b.d);
            filasDelContribuyente(*b.d, kMedido, b.actividades.first());
            t.commit();
        }
        state.ResumeTiming();
        padron::eliminarContrib(*b.d, kMedido);
    }
}

}  // namespace

BENCHMARK(BM_GuardarInscripcion)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GuardarModificacion)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GuardarConNuevaCuit)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EliminarContribuyente)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
