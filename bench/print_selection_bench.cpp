// The print selection window's loading in a file of 10,000 taxpayers, each with one not-printed
// CM03 and one CM01: the monthly list under "Todos" (10,000 entries) and one taxpayer's register
// forms, each beside the bare query.

#include "core/princ.h"
#include "core/schema.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/ListControls.h"
#include "printing/frmImpForm.h"
#include "printing/selection.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTaxpayers = 10000;
constexpr qint64 kFirstCuit = 20000000000;

QTemporaryDir* g_folder = nullptr;

bool setUpFolder()
{
    g_folder = new QTemporaryDir;
    Set_Ruta_Aplicacion(g_folder->path());
    Armar_Clave(VarAccesoBase);
    auto d = db::Database::create(Ruta_Aplicacion() + QStringLiteral("Vavazera.mdb"), VarAccesoBase);
    if (!d) return false;
    d->executeScript(core::schemaScript());
    d->beginTrans();
    for (int i = 0; i < kTaxpayers; ++i) {
        const qint64 cuit = kFirstCuit + i;
        d->execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                  "con_i_veska) VALUES (?, 9011234563, ?, ?)"),
                   {cuit, QStringLiteral("CONTRIBUYENTE %1").arg(i, 5, 10, QLatin1Char('0')), i % 7 == 0 ? 1 : 0});
        d->execute(QStringLiteral("INSERT INTO CNV_PadronRptCM0304 (Prd_i_Cuit, Prd_i_Tipo, Prd_i_Impreso, Prd_vc_Fecha, "
                                  "Prd_vc_AntAnioRec, Prd_vc_Juris, Prd_i_Veska) VALUES (?, 3, 0, '15/04/2001 10:20:30', "
                                  "'05/2001-00', '901 - Ciudad de Buenos Aires (Capital Federal)', 0)"),
                   {cuit});
        const qint64 rep = d->lastInsertId();
        d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit) VALUES (?, ?)"), {rep, cuit});
        d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_i_Cuit, Prp_vc_Fecha, Prp_i_Tipo, Prp_i_Impreso, "
                                  "Prp_vc_Motivo) VALUES (?, '15/04/2001 10:20:30 a.m.', 11, 0, 'A - Inscripción')"),
                   {cuit});
        const qint64 reg = d->lastInsertId();
        d->execute(QStringLiteral("INSERT INTO CNV_PadronRpt3 (Prp_i_NumRep, Prp_i_Cuit) VALUES (?, ?)"), {reg, cuit});
    }
    d->commitTrans();
    dbVorudiva = std::move(d);
    return true;
}

void BM_Mode34TodosWindow(benchmark::State& state)
{
    frmImpForm w;
    w.tipoForm = 34;
    if (!w.Inicializar_Todo()) {
        state.SkipWithError("no taxpayers");
        return;
    }
    w.cmbAnticipoNI->setListIndex(0);
    for (auto _ : state) {
        w.cmbJurNI->chooseIndex(0);
        if (w.lstFechaNI->listCount() != kTaxpayers) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_Mode34TodosWindow)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Mode34TodosQueryOnly(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(printing::forms34(Base(), printing::Filtro34{}));
}
BENCHMARK(BM_Mode34TodosQueryOnly)->Unit(benchmark::kMillisecond);

void BM_Mode12OneTaxpayerWindow(benchmark::State& state)
{
    frmImpForm w;
    w.tipoForm = 12;
    if (!w.Inicializar_Todo()) {
        state.SkipWithError("no taxpayers");
        return;
    }
    w.cmbContribuyentes->setListIndex(kTaxpayers / 2);
    for (auto _ : state) {
        if (!w.Cargar_Formularios() || w.cmbFechaNI->listCount() != 1) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_Mode12OneTaxpayerWindow)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Mode12OneTaxpayerQueryOnly(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(printing::formsOfTaxpayer(Base(), 12, kFirstCuit + kTaxpayers / 2, 3));
}
BENCHMARK(BM_Mode12OneTaxpayerQueryOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!setUpFolder()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dbVorudiva.reset();
    delete g_folder;
    return 0;
}
