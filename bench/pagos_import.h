#pragma once
// The payments import the benchmarks share: 10,000 payment records (1,000 taxpayers of the shared
// populated database, ten monthly periods of 2025 each, CM03 with three activities) written to
// one payments file in the populated database's folder, with the session open on that database;
// the removal of what a run imported; a dialog handler that answers every box.

#include "commit_desnudo.h"
#include "support/main_window.h"
#include "core/session.h"
#include "monthly/model/registro_pagos.h"
#include "monthly/model/importacion.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "poblada.h"
#include "sentencias_desnudas.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <benchmark/benchmark.h>

namespace benchpagos {

inline const int kContribuyentesImport = benchdb::pequeno() ? 20 : 1000;
constexpr int kPeriodos = 10;
constexpr int kJurisdiccion = 902;
constexpr int kAnio = 2025;  // the populated database holds 2024's declarations

// Answers every box with its default button, counting them: a hidden run shows a few.
struct Cajas : ui::Handler {
    int vistas = 0;
    QString ultima;
    int message(const ui::Message& m) override
    {
        ++vistas;
        ultima = m.text;
        return m.buttons == ui::Buttons::YesNo ? (m.defaultButton == 1 ? ui::Yes : ui::No) : ui::Ok;
    }
    void beep() override {}
    QString input(const QString&, const QString&, const QString& v) override { return v; }
    int modal(QDialog*) override { return 0; }
    QString file(const ui::FileRequest&) override { return QString(); }
    bool printer(QPrinter*) override { return false; }
};

// Record of taxpayer `t` (0-based among the populated ones) for month `m` of kAnio: CM03 with a
// coefficient, its three activities with base and rate.
inline QByteArray registroImport(int t, int m, const QList<qint64>& act)
{
    QByteArray l(monthly::kLargoRegistroPagos, '0');
    const auto poner = [&](const monthly::CampoPagos& c, const QByteArray& v) { l.replace(c.posicion - 1, c.ancho, v); };
    poner(monthly::pagos::Cuit, QByteArray::number(benchdb::kPrimera + t));
    poner(monthly::pagos::Mes, QByteArray::number(m).rightJustified(2, '0'));
    poner(monthly::pagos::Anio, QByteArray::number(kAnio));
    poner(monthly::pagos::Rectifica, "00");
    poner(monthly::pagos::Jurisdiccion, QByteArray::number(kJurisdiccion));
    const QDate venc = QDate(kAnio, m, 15).addMonths(1);
    poner(monthly::pagos::Vencimiento, venc.toString(QStringLiteral("ddMMyyyy")).toLatin1());
    poner(monthly::pagos::Caracter, "01");
    poner(monthly::pagos::Paga, "1");
    poner(monthly::pagos::TotIngPais, "00000100000000");
    poner(monthly::pagos::CoefUni, "00400");
    poner(monthly::pagos::Rubro2(12), "0000000001500");
    for (int a = 0; a < 3; ++a) {
        const QByteArray bloque = QByteArray::number(act.at((t + a) % act.size())).rightJustified(6, '0') + "02" + "0" +
                                  QByteArray::number(a + 1).rightJustified(2, '0') + "0350" + "0" +
                                  QByteArray::number(100000 + 1000 * a).rightJustified(13, '0') + "0";
        l.replace(monthly::pagos::kPrimerBloque - 1 + monthly::pagos::kLargoBloque * a, monthly::pagos::kLargoBloque, bloque);
    }
    return l;
}

struct Import {
    QString carpeta;
    QString ruta;
    QList<QByteArray> lineas;
    qint64 primerFormulario = 0;
};

inline Import* preparado = nullptr;

inline Import& preparar()
{
    static Import* x = [] {
        auto* i = new Import;
        benchdb::Base& b = benchdb::base();
        i->carpeta = b.dir.path();
        // The session on the populated file: the editor reaches the database through Base().
        Set_Ruta_Aplicacion(i->carpeta);
        VarAccesoBase = benchdb::kKey;
        dbVorudiva = std::move(b.d);
        i->primerFormulario =
            Base().query(QStringLiteral("select coalesce(max(Prd_i_NumRep), 0) as n from CNV_PadronRptCM0304")).integer(QStringLiteral("n"));
        i->ruta = QDir(i->carpeta).filePath(QStringLiteral("pagos.txt"));
        QFile f(i->ruta);
        f.open(QIODevice::WriteOnly);
        for (int t = 0; t < kContribuyentesImport; ++t)
            for (int m = 1; m <= kPeriodos; ++m) {
                i->lineas << registroImport(t, m, b.actividades);
                f.write(i->lineas.last() + "\r\n");
            }
        f.close();
        QDir(i->carpeta).mkpath(QStringLiteral("Logs"));
        return i;
    }();
    preparado = x;
    return *x;
}

inline void borrarImportados(const Import& x)
{
    db::Database& d = Base();
    db::Transaction t(d);
    d.execute(QStringLiteral("delete from CNV_Declaraciones where Dec_i_AnticipoAnio between ? and ?"),
              {qint64(kAnio * 100 + 1), qint64(kAnio * 100 + 12)});
    d.execute(QStringLiteral("delete from CNV_DecAct where Dac_i_AnticipoAnio between ? and ?"),
              {qint64(kAnio * 100 + 1), qint64(kAnio * 100 + 12)});
    d.execute(QStringLiteral("delete from CNV_PadronRptCM0304 where Prd_i_NumRep > ?"), {x.primerFormulario});
    d.execute(QStringLiteral("delete from CNV_PadronRpt2CM0304 where Prd_i_NumRep > ?"), {x.primerFormulario});
    t.commit();
}

// The import through its plain functions, as the import window runs them: the run started, each
// line read and decoded, each record imported; with `cada`, `entre` runs after every `cada`
// records. Returns the records imported.
inline int importarFunciones(const Import& x, const QString& log, int cada = 0, const std::function<void()>& entre = {})
{
    monthly::Importacion run;
    monthly::Iniciar_Importacion(Base(), run, log);
    QFile archivo(x.ruta);
    archivo.open(QIODevice::ReadOnly);
    monthly::LineasPagos lineas(archivo);
    qint64 numero = 0, offset = 0;
    QByteArray linea;
    bool larga = false;
    int importados = 0;
    while (lineas.siguiente(numero, offset, linea, larga)) {
        importados += monthly::Importar_Registro(Base(), run, monthly::Decodificar_Registro(linea), qint32(numero)).importado;
        if (cada > 0 && numero % cada == 0) entre();
    }
    return importados;
}

// The floor of the import: every statement one run's checks and writes ran, traced once and
// replayed through the bare engine API, each text prepared once, one durable transaction per
// record as the run commits them (sentencias_desnudas.h). Counters: the statements and the reads
// of one record.
inline void BM_PisoDelImport(benchmark::State& state)
{
    Import& x = preparar();
    benchdb::modoDelDiario(Base());
    borrarImportados(x);
    const QString log = QDir(x.carpeta).filePath(QStringLiteral("Logs/piso.Log"));
    std::vector<benchdb::GrupoTrazado> grupos;
    {
        benchdb::Traza t(Base().handle());
        if (importarFunciones(x, log) != x.lineas.size()) state.SkipWithError("not every record was imported");
        grupos = t.grupos();
    }
    benchdb::Replay piso(Base().handle(), std::move(grupos));
    for (auto _ : state) {
        state.PauseTiming();
        borrarImportados(x);
        state.ResumeTiming();
        if (!piso.ejecutar()) state.SkipWithError("the bare statements failed");
    }
    borrarImportados(x);
    QFile::remove(log);
    state.SetItemsProcessed(state.iterations() * piso.grupos());
    state.counters["sentencias"] = double(piso.sentencias()) / piso.grupos();
    state.counters["lecturas"] = double(piso.lecturas()) / piso.grupos();
}

// The durable commit of one small row on the same file: the least work a saved record costs.
inline void BM_CommitDesnudo(benchmark::State& state)
{
    preparar();
    db::Database& d = Base();
    d.execute(QStringLiteral("create table if not exists BenchCommit (x integer)"));
    qint64 i = 0;
    for (auto _ : state) {
        db::Transaction t(d);
        d.execute(QStringLiteral("insert into BenchCommit (x) values (?)"), {++i});
        t.commit();
    }
    d.execute(QStringLiteral("drop table BenchCommit"));
    state.SetItemsProcessed(state.iterations());
}

// The bare commit of the rows one imported record writes, on the same file: its staged form (a CM03
// header and its three activity lines), its declaration's key cleared and its declaration row and
// three activity rows inserted, in one durable transaction; no reads, no checks.
inline void BM_CommitDeLasFilas(benchmark::State& state)
{
    preparar();
    db::Database& d = Base();
    constexpr qint64 kCuit = benchdb::kPrimera;
    qint64 i = 0;
    QStringList columnas{QStringLiteral("Prd_i_Cuit"), QStringLiteral("Prd_i_Tipo"), QStringLiteral("Prd_i_Impreso")};
    for (const char* c : {"Prd_vc_Fecha", "Prd_vc_RazSoc", "Prd_vc_JurSede", "Prd_vc_AntAnioRec", "Prd_vc_FecVto",
                          "Prd_vc_NroInsc", "Prd_vc_TotRubro1", "Prd_vc_SdoFav", "Prd_vc_Ret", "Prd_vc_Percep",
                          "Prd_vc_PagNB", "Prd_vc_OtrosCred", "Prd_vc_SubFDGR", "Prd_vc_SubFCon", "Prd_vc_OtrosDeb",
                          "Prd_vc_Intereses", "Prd_vc_SubTot2", "Prd_vc_Creditos", "Prd_vc_Monto", "Prd_vc_Total2",
                          "Prd_vc_CoefUni", "Prd_vc_TotPais", "Prd_vc_Juris", "Prd_i_Presentacion", "Prd_i_Motivo",
                          "Prd_vc_Cuitfmt", "Prd_vc_BonosPNB", "Prd_vc_CompenPNB", "Prd_vc_OtrosPNB", "Prd_vc_AdicOC",
                          "Prd_vc_SaldoOC", "Prd_vc_OtrosOC", "Prd_vc_AdicOD", "Prd_vc_RecOD", "Prd_vc_OtrosOD",
                          "Prd_vc_Pagado", "Prd_i_BinarioDeJur", "Prd_i_Veska"})
        columnas << QLatin1String(c);
    QStringList marcas;
    QList<QVariant> cabecera{kCuit, 3, 0};
    for (int c = 0; c < columnas.size(); ++c) marcas << QStringLiteral("?");
    while (cabecera.size() < columnas.size()) cabecera << QStringLiteral("1.234,50");
    const QString insertarCabecera = QStringLiteral("insert into CNV_PadronRptCM0304 (%1) values (%2)")
                                         .arg(columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    const QString linea(153, QLatin1Char('1'));
    for (auto _ : state) {
        const qint64 anticipo = 300001 + i++;
        db::Transaction t(d);
        d.execute(insertarCabecera, cabecera);
        const qint64 numero = d.lastInsertId();
        d.execute(QStringLiteral("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Act1, Prd_vc_Act2, "
                                 "Prd_vc_Act3) values (?, ?, ?, ?, ?)"),
                  {numero, kCuit, linea, linea, linea});
        d.execute(QStringLiteral("delete from CNV_Declaraciones where Dec_i_Cuit = ? and Dec_i_AnticipoAnio = ? and "
                                 "Dec_i_TipoDeclaracion = 3 and Dec_i_JurisdiccionID = 902 and Dec_i_NroRectifica = 0"),
                  {kCuit, anticipo});
        d.execute(QStringLiteral("delete from CNV_DecAct where Dac_i_Cuit = ? and Dac_i_AnticipoAnio = ? and "
                                 "Dac_i_TipoDeclaracion = 3 and Dac_i_JurisdiccionID = 902 and Dac_i_NroRectifica = 0"),
                  {kCuit, anticipo});
        d.execute(QStringLiteral("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_vc_NroComp, "
                                 "Dec_i_AnticipoAnio, Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, "
                                 "Dec_i_Caracter, Dec_i_Pago, Dec_f_Impuesto, Dec_f_TotIngresos, Dec_f_CoefUnificado, "
                                 "Dec_f_Intereses, Dec_i_NumRep) values (?, 902, '9011234563', ?, 3, 0, 1, 1, 1, 112.35, "
                                 "1000000, 0.04, 15, ?)"),
                  {kCuit, anticipo, numero});
        for (int a = 0; a < 3; ++a)
            d.execute(QStringLiteral("insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                                     "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, "
                                     "Dac_i_CodArticulo, Dac_i_ComercializacionID, Dac_f_Alicuota, Dac_f_BaseImp) "
                                     "values (902, ?, ?, 3, 0, ?, 2, 0, 3.5, 1000)"),
                      {kCuit, anticipo, qint64(100 + a)});
        t.commit();
    }
    db::Transaction t(d);
    d.execute(QStringLiteral("delete from CNV_Declaraciones where Dec_i_AnticipoAnio > 300000"));
    d.execute(QStringLiteral("delete from CNV_DecAct where Dac_i_AnticipoAnio > 300000"));
    d.execute(QStringLiteral("delete from CNV_PadronRpt2CM0304 where Prd_i_NumRep in (select Prd_i_NumRep from "
                             "CNV_PadronRptCM0304 where Prd_vc_Fecha = '1.234,50')"));
    d.execute(QStringLiteral("delete from CNV_PadronRptCM0304 where Prd_vc_Fecha = '1.234,50'"));
    t.commit();
    state.SetItemsProcessed(state.iterations());
}

// The benchmark program's main: an offscreen application, the benchmarks, then the main window
// and the populated database removed.
inline int correr(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vavazera"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frmMain::Descartar();
    if (preparado) {
        dbVorudiva.reset();
        QDir(preparado->carpeta).removeRecursively();
    }
    return 0;
}

}  // namespace benchpagos
