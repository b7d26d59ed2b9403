// The backup and the restore of a 50 MB database, each beside libzip alone doing the same work:
// making the level-9 archive of the file, and extracting it.
//
// Measured: the backup as the window runs it (the archive built in a private folder, then written
// to the medium under a temporary name and renamed), the restore (extraction beside the program
// folder, the copy opened with the key and checked in full, the rename over the live file), and
// libzip making and reading the same archive with nothing else.

#include "core/schema.h"
#include "exchange/restore.h"
#include "platform/db/Database.h"
#include "platform/zip/Archiver.h"
#include "poblada.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zip.h>

#include <stdexcept>

namespace {

const QString kKey = QStringLiteral("clave-de-prueba");
const qint64 kTamano = benchdb::pequeno() ? 2LL << 20 : 50LL << 20;

// A program folder with a 50 MB database of register rows, a medium folder and a work folder.
struct Carpetas {
    QTemporaryDir raiz;
    QString programa, medio, archivo;
    Carpetas()
    {
        programa = raiz.filePath(QStringLiteral("programa"));
        medio = raiz.filePath(QStringLiteral("medio"));
        QDir().mkpath(programa);
        QDir().mkpath(medio);
        archivo = medio + QStringLiteral("/BackupVorudiva.zip");
        const QString base = programa + QStringLiteral("/Vavazera.mdb");
        QString error;
        if (!core::createDatabaseFile(base, kKey, benchdb::nomenclatura(), error)) throw std::runtime_error(error.toStdString());
        auto d = db::Database::open(base, kKey);
        qint64 cuit = 20000000000LL;
        while (QFileInfo(base).size() < kTamano) {
            db::Transaction t(*d);
            for (int i = 0; i < 500; ++i, ++cuit) {
                d->execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                          "con_i_personeriaid, con_i_veska) values (?, ?, ?, 1, 0)"),
                           {cuit, cuit % 1000000, QStringLiteral("Contribuyente número %1 Sociedad Anónima").arg(cuit)});
                for (int j = 0; j < 24; ++j)
                    d->execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                              "coj_vc_domicilio) values (?, ?, '2001-03-01', 'San Martín 742, piso 3')"),
                               {cuit, qint64(901 + j)});
            }
            t.commit();
        }
    }
};

Carpetas& carpetas()
{
    static Carpetas c;
    return c;
}

void BM_Respaldo(benchmark::State& state)
{
    Carpetas& c = carpetas();
    archive::setCapacityProbe([](const QString&) { return qint64(1) << 40; });
    for (auto _ : state) {
        archive::Archiver a;
        a.archivePath = c.archivo;
        a.baseFolder = c.programa;
        a.filesToProcess = QStringLiteral("*.mdb");
        a.spanning = true;
        if (a.zip() != 0) state.SkipWithError("zip");
    }
    archive::setCapacityProbe({});
}

void BM_LibzipArchivo(benchmark::State& state)
{
    Carpetas& c = carpetas();
    const QByteArray destino = QFile::encodeName(c.raiz.filePath(QStringLiteral("solo.zip")));
    const QByteArray origen = QFile::encodeName(c.programa + QStringLiteral("/Vavazera.mdb"));
    for (auto _ : state) {
        int e = 0;
        zip_t* za = zip_open(destino.constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        zip_source_t* s = zip_source_file(za, origen.constData(), 0, -1);
        const zip_int64_t i = zip_file_add(za, "Vavazera.mdb", s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
        if (zip_close(za) != 0) state.SkipWithError("zip_close");
    }
}

void BM_Restauracion(benchmark::State& state)
{
    Carpetas& c = carpetas();
    {
        archive::Archiver a;
        a.archivePath = c.archivo;
        a.baseFolder = c.programa;
        a.filesToProcess = QStringLiteral("*.mdb");
        if (a.zip() != 0) state.SkipWithError("zip");
    }
    for (auto _ : state) {
        QTemporaryDir extraidos(c.programa + QStringLiteral("/") + exchange::kPrefijoRestauracion + QStringLiteral("XXXXXX"));
        archive::Archiver a;
        a.archivePath = c.archivo;
        a.extractFolder = extraidos.path();
        a.filesToProcess = QStringLiteral("*.mdb");
        a.filesToExclude = QStringLiteral("*.RPT");
        a.spanning = true;
        if (a.unzip() != 0 || exchange::instalarRestauracion(extraidos.path(), c.programa, kKey) != 0)
            state.SkipWithError("restore");
    }
}

void BM_LibzipExtraccion(benchmark::State& state)
{
    Carpetas& c = carpetas();
    const QByteArray origen = QFile::encodeName(c.archivo);
    const QString destino = c.raiz.filePath(QStringLiteral("extraido.mdb"));
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (auto _ : state) {
        int e = 0;
        zip_t* za = zip_open(origen.constData(), ZIP_RDONLY, &e);
        zip_file_t* zf = zip_fopen_index(za, 0, 0);
        QFile out(destino);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        zip_int64_t n;
        while ((n = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()))) > 0) out.write(buf.constData(), n);
        out.close();
        zip_fclose(zf);
        zip_discard(za);
    }
}

}  // namespace

BENCHMARK(BM_Respaldo)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibzipArchivo)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Restauracion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibzipExtraccion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
