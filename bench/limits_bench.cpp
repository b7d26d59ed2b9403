// Each speed goal beside the bare work it is held against, measured in one run. The two sides
// alternate round by round (which goes first alternates too), so a load spike on a shared machine
// hits both; the table gives the medians and their ratio.
//
//   open 10,000    Database::open + one read + close   | sqlite3_open_v2 + sqlite3_key + the read + close
//   open 50,000    the same on the 50,000-taxpayer file
//   CM05 to PDF    Imprimir_Formulario, one copy, the real record builder
//                  | one QPdfWriter A4 page with as many texts, lines and boxes as the template,
//                    in one font, and zint's encoding of the same record
//   list 50,000    Cargar_Contribuyentes                | the bare ordered SELECT of the same rows
//   start 10,000   Main, splash dismissed at once, main window shown
//                  | a QMainWindow with a QMdiArea and a menu bar that also opens the keyed file
//
// The taxpayer files are built here (10,000 and 50,000 taxpayers, each with its address, three
// activities, 24 jurisdictions, a year of monthly declarations, an annual one and staged forms).
// Run: cmake --build build --target limits_bench && build/bench/limits_bench [rounds]

#include "core/controls.h"
#include "core/frmMain.h"
#include "core/frmSplash.h"
#include "core/princ.h"
#include "core/schema.h"
#include "core/session.h"
#include "platform/barcode/Pdf417.h"
#include "platform/db/Database.h"
#include "platform/report/Template.h"
#include "platform/ui/ListControls.h"
#include "printing/mancha.h"
#include "printing/records_common.h"
#include "poblada.h"

#include "support/staging_rows.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString plantilla(const QString& nombre)
{
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../templates/") + nombre);
}

// A register of `n` taxpayers filled like the register benchmark's, in one transaction.
bool construir(const QString& path, const QString& key, int n)
{
    QString error;
    if (!core::createDatabaseFile(path, key, benchdb::nomenclatura(), error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    auto d = db::Database::open(path, key);
    if (!d) return false;
    QList<qint64> act;
    for (db::Recordset rs = d->query(QStringLiteral("select act_i_actividadesid from CNV_Actividades "
                                                    "where act_i_actividadesid > 9999 order by 1 limit 10"));
         !rs.eof(); rs.moveNext())
        act << rs.integer(QStringLiteral("act_i_actividadesid"));
    if (act.isEmpty()) act << 11111;
    db::Transaction t(*d);
    for (int i = 0; i < n; ++i) {
        const qint64 cuit = 20000000000LL + i;
        const qint64 a0 = act.at(i % act.size());
        d->execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                  "con_i_personeriaid, con_vc_feccierre, con_i_veska) values (?, ?, ?, 230, '31/12', 0)"),
                   {cuit, 9010000000LL + i, QStringLiteral("CONTRIBUYENTE %1 SA").arg((i * 7919) % n)});
        d->execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, dom_i_callenumero, "
                                  "Dom_i_Provincia, Dom_i_Provincia2) values (?, 'Rivadavia', ?, 901, 900)"),
                   {cuit, qint64(i % 9999)});
        for (int a = 0; a < 3; ++a)
            d->execute(QStringLiteral("insert into CNV_ContAct values (?, ?, ?, 2, 0, '2001-03-01')"),
                       {cuit, qint64(a + 1), act.at((i + a) % act.size())});
        for (int j = 0; j < 24; ++j)
            d->execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                      "coj_vc_domicilio) values (?, ?, '2001-03-01', 'No Posee')"),
                       {cuit, qint64(901 + j)});
        for (int m = 1; m <= 12; ++m) {
            d->execute(QStringLiteral("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, "
                                      "Dec_i_AnticipoAnio, Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, "
                                      "Dec_f_Impuesto) values (?, 901, ?, 3, 0, 1, 1234.5)"),
                       {cuit, qint64(202400 + m)});
            d->execute(QStringLiteral("insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                                      "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, "
                                      "Dac_i_CodArticulo, Dac_i_ComercializacionID, Dac_f_Alicuota, Dac_f_BaseImp) "
                                      "values (901, ?, ?, 3, 0, ?, 2, 0, 3.5, 10000)"),
                       {cuit, qint64(202400 + m), a0});
        }
        d->execute(QStringLiteral("insert into CNV_DecAnual (DecAn_i_Cuit, \"DecAn_i_Año\", DecAn_i_NroRectifica) "
                                  "values (?, 2024, 0)"),
                   {cuit});
        d->execute(QStringLiteral("insert into CNV_DecAnualAct (DecAnAct_i_Cuit, \"DecAnAct_i_Año\", "
                                  "DecAnAct_i_NroRectifica, DecAnAct_i_ActividadesID, DecAnAct_i_ComercializacionID) "
                                  "values (?, 2024, 0, ?, 0)"),
                   {cuit, a0});
        for (int j = 0; j < 3; ++j)
            d->execute(QStringLiteral("insert into CNV_DecAnualJur (DecAnJur_i_Cuit, \"DecAnJur_i_Año\", "
                                      "DecAnJur_i_NroRectifica, DecAnJur_i_Jurisdiccion) values (?, 2024, 0, ?)"),
                       {cuit, qint64(901 + j)});
        d->execute(QStringLiteral("insert into CNV_PadronRpt (Prp_i_Cuit, Prp_i_Tipo, Prp_i_Impreso) values (?, 11, 1)"),
                   {cuit});
        const qint64 rep = d->lastInsertId();
        for (const char* tabla : {"CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
            d->execute(QStringLiteral("insert into %1 (Prp_i_NumRep, Prp_i_Cuit) values (?, ?)").arg(QLatin1String(tabla)),
                       {rep, cuit});
        d->execute(QStringLiteral("insert into CNV_PadronRptCM0304 (Prd_i_Cuit, Prd_i_Tipo) values (?, 3)"), {cuit});
        d->execute(QStringLiteral("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit) values (?, ?)"),
                   {d->lastInsertId(), cuit});
        d->execute(QStringLiteral("insert into CNV_Padron1CM05 (Prd_i_Cuit, Prd_i_Tipo) values (?, 5)"), {cuit});
        const qint64 rep5 = d->lastInsertId();
        for (const char* tabla : {"CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
            d->execute(QStringLiteral("insert into %1 (Prd_i_NumRep, Prd_i_Cuit) values (?, ?)").arg(QLatin1String(tabla)),
                       {rep5, cuit});
    }
    t.commit();
    return true;
}

struct Fila {
    const char* nombre;
    double meta;
    std::function<void()> preparar;  // before the row's rounds
    std::function<void()> nuestro, desnudo;
    std::function<void()> despuesNuestro;  // untimed, after each round of our side
};

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

double medir(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The bare open of a keyed file: open, key, one read, close.
void abrirDesnudo(const QByteArray& path, const QByteArray& key)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(db, key.constData(), int(key.size()));
    if (sqlite3_exec(db, "SELECT count(*) FROM CNV_Jurisdiccion", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "bare open failed\n");
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vavazera"));
    const int rondas = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    // An optional second argument keeps only the rows whose name contains it ("CM05", "open").
    const QString solo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool conArchivos = solo.isEmpty() || !QStringLiteral("CM05 printed to PDF").contains(solo);

    QTemporaryDir dir10, dir50, dirPrint, dirLock;
    core::setInstanceLockPath(dirLock.filePath(QStringLiteral("vavazera.lock")));
    Set_Ruta_Aplicacion(dir10.path());
    QString key;
    Armar_Clave(key);
    VarAccesoBase = key;
    const QByteArray keyBytes = key.toUtf8();

    QElapsedTimer reloj;
    reloj.start();
    const QString base10 = dir10.filePath(QStringLiteral("Vavazera.mdb"));
    const QString base50 = dir50.filePath(QStringLiteral("Vavazera.mdb"));
    if (conArchivos && (!construir(base10, key, 10000) || !construir(base50, key, 50000))) return 1;
    std::printf("files built in %.1f s: 10,000 taxpayers %.1f MB, 50,000 taxpayers %.1f MB\n", reloj.elapsed() / 1000.0,
                QFileInfo(base10).size() / 1048576.0, QFileInfo(base50).size() / 1048576.0);

    // The print folder: schema, one staged CM05 with its address, the template.
    const QString basePrint = dirPrint.filePath(QStringLiteral("Vavazera.mdb"));
    {
        QString error;
        if (!core::createDatabaseFile(basePrint, key, benchdb::nomenclatura(), error)) return 1;
    }
    if (!QFile::copy(plantilla(QStringLiteral("CM05.rpt")), dirPrint.filePath(QStringLiteral("CM05.rpt")))) return 1;
    VarVersion = QStringLiteral("Versión 00201");
    qint64 numForm = 0;
    QString registroCM05;

    // The bare page: the template's item geometry, one font, fixed texts.
    report::Template tpl;
    if (!report::loadTemplate(plantilla(QStringLiteral("CM05.rpt")), tpl)) return 1;
    int textos = 0, lineas = 0, cajas = 0;
    for (const report::Item& it : tpl.pages.first().items) {
        textos += it.kind == report::Item::Text || it.kind == report::Item::Field || it.kind == report::Item::Formula;
        lineas += it.kind == report::Item::Line;
        cajas += it.kind == report::Item::Box;
    }
    std::printf("CM05 template page 1: %d texts, %d lines, %d boxes\n", textos, lineas, cajas);

    std::unique_ptr<ui::ComboBox> combo;
    ColDatos colDatos;
    ColCuit colCuit;

    std::vector<Fila> filas;
    const QByteArray path10 = base10.toUtf8(), path50 = base50.toUtf8();
    filas.push_back({"open, 10,000 taxpayers", 1.2, [] {},
                     [&] { auto d = db::Database::open(base10, key); d->query(QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion")); },
                     [&] { abrirDesnudo(path10, keyBytes); }, {}});
    filas.push_back({"open, 50,000 taxpayers", 1.2, [] {},
                     [&] { auto d = db::Database::open(base50, key); d->query(QStringLiteral("SELECT count(*) FROM CNV_Jurisdiccion")); },
                     [&] { abrirDesnudo(path50, keyBytes); }, {}});
    filas.push_back({"CM05 printed to PDF, one copy", 1.5,
                     [&] {
                         Set_Ruta_Aplicacion(dirPrint.path());
                         dbVorudiva = db::Database::open(basePrint, key);
                         staging::stageAddress(*dbVorudiva);
                         numForm = staging::stageCM05(*dbVorudiva);
                         core::printer().setOutputFormat(QPrinter::PdfFormat);
                         core::printer().setOutputFileName(dirPrint.filePath(QStringLiteral("cm05.pdf")));
                         // The record the real builder makes, for the bare side's encoding.
                         VarTipoForm = QStringLiteral("CM05");
                         VarNumForm = QString::number(numForm);
                         Armar_Mancha();
                         registroCM05 = VarMancha;
                         Limpiar_Texto(registroCM05);
                     },
                     [&] {
                         if (!Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"),
                                                  QString::number(numForm), false, 1))
                             std::fprintf(stderr, "print failed\n");
                     },
                     [&] {
                         zint_symbol* s = ZBarcode_Create();
                         s->symbology = BARCODE_PDF417;
                         s->option_1 = 5;
                         s->option_2 = barcode::ZintPdf417Encoder::kColumns;
                         s->input_mode = DATA_MODE;
                         const QByteArray data = registroCM05.toLatin1();
                         ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
                         ZBarcode_Delete(s);
                         QPdfWriter w(dirPrint.filePath(QStringLiteral("desnudo.pdf")));
                         w.setPageSize(QPageSize(QPageSize::A4));
                         w.setResolution(1200);
                         QPainter p(&w);
                         const double k = 1200 / 25.4;
                         QFont f(QStringLiteral("DejaVu Sans"));
                         f.setPointSizeF(7);
                         p.setFont(f);
                         for (const report::Item& it : tpl.pages.first().items) {
                             const QRectF r(it.rect.x() * k, it.rect.y() * k, it.rect.width() * k, it.rect.height() * k);
                             switch (it.kind) {
                             case report::Item::Text:
                             case report::Item::Field:
                             case report::Item::Formula:
                                 p.drawText(r, int(it.align), it.kind == report::Item::Text ? it.text : QStringLiteral("12.345,67"));
                                 break;
                             case report::Item::Line:
                                 p.drawLine(QLineF(it.line.p1() * k, it.line.p2() * k));
                                 break;
                             case report::Item::Box:
                                 p.drawRect(r);
                                 break;
                             default:
                                 break;
                             }
                         }
                         p.end();
                     },
                     {}});
    filas.push_back({"taxpayer list, 50,000 taxpayers", 1.5,
                     [&] {
                         Set_Ruta_Aplicacion(dir50.path());
                         dbVorudiva = db::Database::open(base50, key);
                         combo = std::make_unique<ui::ComboBox>();
                     },
                     [&] { Cargar_Contribuyentes(combo.get(), colDatos, colCuit, false); },
                     [&] {
                         sqlite3_stmt* st = nullptr;
                         sqlite3_prepare_v2(dbVorudiva->handle(),
                                            "SELECT con_i_cuit, con_i_inscripcionib, con_vc_RazonSoc, con_i_veska "
                                            "FROM cnv_contribuyentes ORDER BY con_vc_RazonSoc COLLATE ES",
                                            -1, &st, nullptr);
                         qint64 sum = 0;
                         while (sqlite3_step(st) == SQLITE_ROW) {
                             sum += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 3);
                             sum += sqlite3_column_bytes(st, 2) + (sqlite3_column_text(st, 2) ? 1 : 0);
                         }
                         sqlite3_finalize(st);
                         if (sum == 0) std::fprintf(stderr, "no rows\n");
                     },
                     [&] { combo->clear(); }});
    filas.push_back({"start to the main window, 10,000 taxpayers", 1.3,
                     [&] {
                         combo.reset();
                         dbVorudiva.reset();
                         Set_Ruta_Aplicacion(dir10.path());
                     },
                     [&] {
                         if (!Main()) std::fprintf(stderr, "start refused\n");
                         if (frmSplash* s = frmSplash::Actual()) s->Frame1_Click();
                         QApplication::processEvents();
                     },
                     [&] {
                         QMainWindow w;
                         auto* mdi = new QMdiArea(&w);
                         w.setCentralWidget(mdi);
                         for (const char* m : {"&Archivo", "&Formularios", "&Herramientas", "A&yuda"}) {
                             QMenu* menu = w.menuBar()->addMenu(QString::fromLatin1(m));
                             for (int i = 0; i < 6; ++i) menu->addAction(QStringLiteral("Opción %1").arg(i));
                         }
                         abrirDesnudo(path10, keyBytes);
                         w.show();
                         QApplication::processEvents();
                     },
                     [&] {
                         delete frmSplash::Actual();
                         frmMain::Descartar();
                         dbVorudiva.reset();
                         core::releaseInstance();
                         QApplication::processEvents();
                     }});

    std::printf("\n%-44s %12s %12s %8s %6s\n", "row", "ours (ms)", "bare (ms)", "ratio", "goal");
    for (Fila& f : filas) {
        if (!solo.isEmpty() && !QString::fromLatin1(f.nombre).contains(solo)) continue;
        f.preparar();
        // One warm-up round of each side, not counted.
        f.nuestro();
        if (f.despuesNuestro) f.despuesNuestro();
        f.desnudo();
        std::vector<double> a, b;
        for (int r = 0; r < rondas; ++r) {
            auto nuestro = [&] {
                a.push_back(medir(f.nuestro));
                if (f.despuesNuestro) f.despuesNuestro();
            };
            auto desnudo = [&] { b.push_back(medir(f.desnudo)); };
            if (r % 2) {
                desnudo();
                nuestro();
            } else {
                nuestro();
                desnudo();
            }
        }
        // VZ_BENCH_PDF=<file> keeps the last CM05 printed, to compare renderers' output.
        if (QString::fromLatin1(f.nombre).startsWith(QLatin1String("CM05")) && qEnvironmentVariableIsSet("VZ_BENCH_PDF")) {
            QFile::remove(qEnvironmentVariable("VZ_BENCH_PDF"));
            QFile::copy(dirPrint.filePath(QStringLiteral("cm05.pdf")), qEnvironmentVariable("VZ_BENCH_PDF"));
        }
        const double ma = mediana(a), mb = mediana(b);
        std::printf("%-44s %12.2f %12.2f %7.2fx %5.1fx %s\n", f.nombre, ma, mb, ma / mb, f.meta,
                    ma / mb <= f.meta ? "met" : "MISSED");
        if (QString::fromLatin1(f.nombre).startsWith(QLatin1String("CM05"))) {
            // Where the print's time goes: the record, its cleaning and the image file; the
            // printed flag (one committed write); the rest is the report: template, rows, image,
            // drawing and the PDF file with its three embedded font faces.
            std::vector<double> gen, flag;
            for (int r = 0; r < rondas; ++r) {
                gen.push_back(medir([&] {
                    VarTipoForm = QStringLiteral("CM05");
                    VarNumForm = QString::number(numForm);
                    Generar_Mancha();
                }));
                flag.push_back(medir([&] {
                    dbVorudiva->execute(QStringLiteral("UPDATE CNV_Padron1CM05 SET Prd_i_Impreso = ? WHERE Prd_i_NumRep = ?"),
                                        {r % 2, numForm});
                }));
            }
            const double g = mediana(gen), fl = mediana(flag);
            std::printf("    record, cleaning and image file %.2f ms; printed flag %.2f ms; report and PDF %.2f ms\n", g, fl,
                        ma - g - fl);
        }
        std::fflush(stdout);
    }
    dbVorudiva.reset();
    return 0;
}
