// Closing a monthly declaration in a populated database (10,000 taxpayers with their declarations
// and staged forms): the closing's database work for a declaration with ten activities, as the save
// button runs it once the questions are answered and printing is declined: the other
// jurisdictions' coefficients read for the closing check, the printable form staged under a new
// report number (its own transaction), then the declaration and its activities stored closed with
// that number (a second transaction). Beside it the bare durable commits of the same rows
// (commit_desnudo.h); VZ_BENCH_JOURNAL=delete runs both on the rollback journal.

#include "monthly/cierre.h"
#include "monthly/declaracion.h"
#include "monthly/staging.h"
#include "commit_desnudo.h"
#include "poblada.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchdb;

const qint64 kCuit = kPrimera + kContribuyentes / 2;

monthly::Declaracion declaracion(const QList<qint64>& act, qint64 numRep)
{
    monthly::Declaracion d;
    d.clave = {kCuit, 200103, 901, 3, 0};
    d.nroComp = 9010005000LL;
    d.cerrada = 1;
    d.vencimiento = QDate(2001, 4, 10);
    for (QString* s : {&d.anticipo04, &d.retYPers04, &d.bonosPNB, &d.compensaPNB, &d.otrosPNB, &d.adicionalOC,
                             &d.saldoOC, &d.otrosOC, &d.adicionalOD, &d.recargosOD, &d.otrosOD, &d.creditos,
                             &d.retenciones, &d.percepciones, &d.saldoFavor, &d.intereses})
        *s = QStringLiteral("0,00");
    d.totIngresos = QStringLiteral("1.000.000,00");
    d.coefUnificado = QStringLiteral("0,5000");
    d.numRep = int(numRep);
    for (int i = 0; i < 10; ++i)
        d.actividades << monthly::FilaActividad{QStringLiteral("02"), QStringLiteral("%1/%2").arg(act.at(i % act.size())).arg(i / act.size()),
                                                QStringLiteral("12.345,67"), QStringLiteral("3,50"), QStringLiteral("432,10")};
    return d;
}

monthly::FormularioCM0304 formulario(const monthly::Declaracion& d)
{
    monthly::FormularioCM0304 f;
    f.cuit = kCuit;
    f.tipo = 3;
    f.cabecera = {0, QStringLiteral("16/07/2001 09:05:07"), QStringLiteral("CONTRIBUYENTE 5000 SA"), 901,
                  QStringLiteral("03/2001-00"), QStringLiteral("10/04/2001"), QStringLiteral("901-000500-0"),
                  QStringLiteral("4.321,00")};
    for (int i = 0; i < 13; ++i) f.cabecera << QStringLiteral("0,00");
    f.cabecera << QStringLiteral("0,5000") << QStringLiteral("1.000.000,00")
               << QStringLiteral("901 - Ciudad de Buenos Aires (Capital Federal)") << 0 << 0
               << QStringLiteral("20-00000500-0");
    for (int i = 0; i < 9; ++i) f.cabecera << QStringLiteral("0,00");
    f.cabecera << QStringLiteral("1") << qint64(1) << 0;
    for (const monthly::FilaActividad& a : d.actividades)
        f.lineas << monthly::Linea_Actividad(a.articulo, a.codigo, QStringLiteral("Actividad"), a.base, a.alicuota,
                                             a.impuesto);
    return f;
}

void cerrar(Base& b)
{
    const auto otras = monthly::Coeficientes_Otras(*b.d, kCuit, 200103, 901);
    benchmark::DoNotOptimize(otras.filas);
    const monthly::Declaracion borrador = declaracion(b.actividades, 0);
    const qint64 numero = monthly::Guardar_Formulario(*b.d, formulario(borrador));
    monthly::Guardar_Declaracion(*b.d, declaracion(b.actividades, numero));
}

void BM_CerrarDeclaracion(benchmark::State& state)
{
    Base& b = base();
    benchdb::modoDelDiario(*b.d);
    for (auto _ : state) cerrar(b);
}

// The bare durable commits of the rows one closing writes; range 0: as often as it commits them,
// 1: all in one commit.
void BM_CerrarDeclaracion_Desnudo(benchmark::State& state)
{
    Base& b = base();
    benchdb::medirDesnudo(state, *b.d, [&] { cerrar(b); }, state.range(0) == 1);
}

}  // namespace

BENCHMARK(BM_CerrarDeclaracion)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CerrarDeclaracion_Desnudo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
