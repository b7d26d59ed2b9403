// Closing a monthly declaration in a populated database (10,000 taxpayers with their declarations
// and staged forms): the closing's database work for a declaration with ten activities, as the save
// button runs it once the questions are answered and printing is declined: the other
// jurisdictions' coefficients read for the closing check, then the printable form staged under a
// new report number and the declaration and its activities stored closed with that number, in
// one transaction. Beside it the bare durable commits of the same rows (commit_desnudo.h);
// VZ_BENCH_JOURNAL=delete runs both on the rollback journal.

#include "monthly/model/cierre.h"
#include "monthly/model/declaracion.h"
#include "monthly/model/liquidacion.h"
#include "monthly/model/staging.h"
#include "commit_desnudo.h"
#include "poblada.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchdb;

const qint64 kCuit = kPrimera + kContribuyentes / 2;

monthly::Declaracion declaracion(const QList<qint64>& act)
{
    monthly::Declaracion d;
    d.clave = {kCuit, {3, 2001}, 901, 3, 0};
    d.nroComp = 9010005000LL;
    d.cerrada = true;
    d.caracter = monthly::Caracter::Original;
    d.vencimiento = QDate(2001, 4, 10);
    for (monthly::Importe* i : {&d.anticipo04, &d.retYPers04, &d.bonosPNB, &d.compensaPNB, &d.otrosPNB,
                                &d.adicionalOC, &d.saldoOC, &d.otrosOC, &d.adicionalOD, &d.recargosOD, &d.otrosOD,
                                &d.creditos, &d.retenciones, &d.percepciones, &d.saldoFavor, &d.intereses})
        *i = Decimal();
    d.totIngPais = Decimal(1000000);
    d.coefUnificado = Decimal::parse(QStringLiteral("0.5"));
    for (int i = 0; i < 10; ++i) {
        monthly::FilaRubro1 f;
        f.actividad = {QStringLiteral("02"), QStringLiteral("%1/%2").arg(act.at(i % act.size())).arg(i / act.size()),
                       QStringLiteral("Actividad")};
        f.base = Decimal::parse(QStringLiteral("12345.67"));
        f.alicuota = Decimal::parse(QStringLiteral("3.5"));
        f.impuesto = Decimal::parse(QStringLiteral("432.10"));
        d.actividades << f;
    }
    return d;
}

monthly::DatosFormulario datos()
{
    monthly::DatosFormulario x;
    x.razonSocial = QStringLiteral("CONTRIBUYENTE 5000 SA");
    x.inscripcion = QStringLiteral("9010005000");
    x.jurSede = 901;
    x.jurisdiccion = QStringLiteral("901 - Ciudad de Buenos Aires (Capital Federal)");
    x.jurisdicciones = {901};
    x.momento = QDateTime(QDate(2001, 7, 16), QTime(9, 5, 7));
    return x;
}

void cerrar(Base& b)
{
    const auto otras = monthly::Coeficientes_Otras(*b.d, kCuit, 200103, 901);
    benchmark::DoNotOptimize(otras.filas);
    const monthly::Declaracion d = declaracion(b.actividades);
    monthly::Etapa etapa;
    benchmark::DoNotOptimize(
        monthly::Guardar_Cerrada(*b.d, d, monthly::Armar_Formulario(d, monthly::liquidar(d), datos()), etapa));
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
