/*
 * Two fixtures built on core::createDatabaseFile and db::Database. base() makes one file in a
 * temporary folder on its first call, fills it through Database::execute inside one
 * db::Transaction, and keeps it open for the rest of the process. oficina() names a file after its
 * size and a SHA-1 of the schema. When that file is missing, it builds it under a temporary name,
 * fills it through the bare sqlite3 handle with Sentencia statements, then renames it into place.
 * crear() is the step both share: it makes the schema, opens the file and collects the activity
 * codes that every row builder indexes modulo their count. Failures throw std::runtime_error.
 */
#pragma once
// The populated database the benchmarks share: 10,000 taxpayers, each with its address, three
// activities, 24 jurisdictions, a year of monthly declarations with their activities, an annual
// declaration and staged forms of the three families. Built once per benchmark program.
//
// And the office file (oficina()): an accounting office's years, 50,000 taxpayers with 20 months
// of monthly declarations each, built once and kept in the build's bench folder.
//
// VZ_BENCH_SMALL set (to anything) makes both small, for a run that only checks the benchmarks
// still work.

#include "base/schema.h"
#include "platform/db/Database.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace benchdb {

// True when VZ_BENCH_SMALL is set: every benchmark runs on small files, in seconds.
inline bool pequeno()
{
    // Only presence is tested, so an empty value also counts as set.
    return qEnvironmentVariableIsSet("VZ_BENCH_SMALL");
}

// The same key opens the shared base and the office file, so an office file left by an earlier run
// opens again in the next.
inline const QString kKey = QStringLiteral("clave-de-prueba");
// Computed during static initialization, so VZ_BENCH_SMALL must already be in the environment when
// the program starts; setting it from main comes too late.
inline const int kContribuyentes = pequeno() ? 1000 : 10000;
// Taxpayer i gets kPrimera + i, so the CUITs are contiguous: 20000000000 to 20000009999 for 10,000
// taxpayers.
inline constexpr qint64 kPrimera = 20000000000LL;
inline constexpr qint64 kMedido = 33999999999LL;  // the taxpayer saved and deleted, not among the 10,000

// Prefers the shared nomenclature two folders above the source folder. Otherwise it returns the
// bench's own CSV path without checking that it exists, which leaves any failure to
// createDatabaseFile.
inline QString nomenclatura()
{
    const QDir fuente(QStringLiteral(VZ_BENCH_SOURCE_DIR));
    const QString compartida =
        fuente.absoluteFilePath(QStringLiteral("../../shared/data/activity-nomenclature/activity-nomenclature.csv"));
    if (QFileInfo::exists(compartida)) return compartida;
    return fuente.absoluteFilePath(QStringLiteral("../data/nomenclatura.csv"));
}

// base() allocates this once and never deletes it, so the file in dir stays open until the process
// exits.
struct Base {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> d;
    QList<qint64> actividades;
};

// The rows of one taxpayer besides its taxpayer, address and activity rows: 24 jurisdictions, a
// year of monthly declarations with their activities, an annual declaration, staged forms.
inline void filasDelContribuyente(db::Database& d, qint64 cuit, qint64 actividad)
{
    // Jurisdictions 901 to 924, the same 24 for every taxpayer.
    for (int j = 0; j < 24; ++j)
        d.execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                 "coj_vc_domicilio) values (?, ?, '2001-03-01', 'No Posee')"),
                  {cuit, qint64(901 + j)});
    // Months 202401 to 202412: 202400 + m gives yyyymm directly because m stays within 1..12.
    for (int m = 1; m <= 12; ++m) {
        d.execute(QStringLiteral("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, "
                                 "Dec_i_AnticipoAnio, Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, "
                                 "Dec_f_Impuesto) values (?, 901, ?, 3, 0, 1, 1234.5)"),
                  {cuit, qint64(202400 + m)});
        // Same CUIT, jurisdiction 901, period, type 3 and rectification 0 as the declaration just
        // inserted, which ties this activity row to it.
        d.execute(QStringLiteral("insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                                 "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, "
                                 "Dac_i_CodArticulo, Dac_i_ComercializacionID, Dac_f_Alicuota, Dac_f_BaseImp) "
                                 "values (901, ?, ?, 3, 0, ?, 2, 0, 3.5, 10000)"),
                  {cuit, qint64(202400 + m), actividad});
    }
    d.execute(QStringLiteral("insert into CNV_DecAnual (DecAn_i_Cuit, \"DecAn_i_Año\", DecAn_i_NroRectifica) "
                             "values (?, 2024, 0)"),
              {cuit});
    d.execute(QStringLiteral("insert into CNV_DecAnualAct (DecAnAct_i_Cuit, \"DecAnAct_i_Año\", "
                             "DecAnAct_i_NroRectifica, DecAnAct_i_ActividadesID, DecAnAct_i_CodArticulo, "
                             "DecAnAct_i_ComercializacionID) values (?, 2024, 0, ?, 2, 0)"),
              {cuit, actividad});
    // Only jurisdictions 901 to 903 get an annual row, all under the 2024 declaration with
    // rectification 0 inserted above.
    for (int j = 0; j < 3; ++j)
        d.execute(QStringLiteral("insert into CNV_DecAnualJur (DecAnJur_i_Cuit, \"DecAnJur_i_Año\", "
                                 "DecAnJur_i_NroRectifica, DecAnJur_i_Jurisdiccion) values (?, 2024, 0, ?)"),
                  {cuit, qint64(901 + j)});
    // One staged form of each family.
    d.execute(QStringLiteral("insert into CNV_PadronRpt (Prp_i_Cuit, Prp_i_Tipo, Prp_i_Impreso) values (?, 11, 1)"),
              {cuit});
    // Read right after the parent insert and before any other insert can move it, so the three
    // detail rows carry the parent's row id as Prp_i_NumRep.
    const qint64 rep = d.lastInsertId();
    for (const char* tabla : {"CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
        d.execute(QStringLiteral("insert into %1 (Prp_i_NumRep, Prp_i_Cuit) values (?, ?)").arg(QLatin1String(tabla)),
                  {rep, cuit});
    d.execute(QStringLiteral("insert into CNV_PadronRptCM0304 (Prd_i_Cuit, Prd_i_Tipo) values (?, 3)"), {cuit});
    // lastInsertId is evaluated before this insert runs, so it is still the CM0304 header's row
    // id.
    d.execute(QStringLiteral("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit) values (?, ?)"),
              {d.lastInsertId(), cuit});
    d.execute(QStringLiteral("insert into CNV_Padron1CM05 (Prd_i_Cuit, Prd_i_Tipo) values (?, 5)"), {cuit});
    // Kept in a variable because each of the four detail inserts below changes lastInsertId.
    const qint64 rep5 = d.lastInsertId();
    for (const char* tabla : {"CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
        d.execute(QStringLiteral("insert into %1 (Prd_i_NumRep, Prd_i_Cuit) values (?, ?)").arg(QLatin1String(tabla)),
                  {rep5, cuit});
}

// `n` taxpayers with their rows, in one transaction. The names are numbered out of CUIT order, so
// a list by name has to sort them.
inline void poblar(db::Database& d, const QList<qint64>& act, int n = kContribuyentes)
{
    // All n taxpayers go in one transaction, so the file gets one commit rather than one per
    // insert.
    db::Transaction t(d);
    for (int i = 0; i < n; ++i) {
        const qint64 cuit = kPrimera + i;
        // The name is (i * 7919) % n. Because 7919 is prime and shares no factor with 500, 1000,
        // 10000 or 50000, this maps 0..n-1 onto itself one to one, so names stay unique. For n =
        // 10000: i = 1 gives 7919, i = 2 gives 5838.
        d.execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                 "con_i_personeriaid, con_vc_feccierre, con_i_veska) values (?, ?, ?, 230, '31/12', 0)"),
                  {cuit, 9010000000LL + i, QStringLiteral("CONTRIBUYENTE %1 SA").arg((qint64(i) * 7919) % n)});
        d.execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, dom_i_callenumero, "
                                 "Dom_i_Provincia, Dom_i_Provincia2) values (?, 'Rivadavia', ?, 901, 900)"),
                  {cuit, qint64(i % 9999)});
        // Three activities, numbered 1 to 3, taken from consecutive codes. With ten codes,
        // taxpayer 9 gets the codes at positions 9, 0 and 1.
        for (int a = 0; a < 3; ++a)
            d.execute(QStringLiteral("insert into CNV_ContAct values (?, ?, ?, 2, 0, '2001-03-01')"),
                      {cuit, qint64(a + 1), act.at((i + a) % act.size())});
        // The declarations use the code at i % size, the same one as the taxpayer's first activity
        // row.
        filasDelContribuyente(d, cuit, act.at(i % act.size()));
    }
    t.commit();
}

// A new file at `path` (which must not exist) with the schema and the reference rows, open under
// `key`; `actividades` gets the first ten activity codes of the nomenclature.
inline std::unique_ptr<db::Database> crear(const QString& path, const QString& key, QList<qint64>& actividades)
{
    QString error;
    // The error text from createDatabaseFile becomes the exception message, so the caller never
    // gets a file whose schema failed.
    if (!core::createDatabaseFile(path, key, nomenclatura(), error)) throw std::runtime_error(error.toStdString());
    auto d = db::Database::open(path, key);
    if (!d) throw std::runtime_error("no se pudo abrir la base de prueba");
    // At most ten codes above 9999, in ascending order. Callers index them modulo their count.
    for (db::Recordset rs = d->query(QStringLiteral("select act_i_actividadesid from CNV_Actividades "
                                                    "where act_i_actividadesid > 9999 order by act_i_actividadesid limit 10"));
         !rs.eof(); rs.moveNext())
        actividades << rs.integer(QStringLiteral("act_i_actividadesid"));
    return d;
}

inline Base& base()
{
    // A function-local static is initialized once, even with concurrent callers. If the lambda
    // throws, it stays uninitialized and the next call tries again.
    static Base* b = [] {
        auto* x = new Base;
        x->d = crear(x->dir.filePath(QStringLiteral("Vavazera.mdb")), kKey, x->actividades);
        poblar(*x->d, x->actividades);
        return x;
    }();
    return *b;
}


// ---- The office file ---------------------------------------------------------------------------

inline constexpr int kMesesOficina = 20;       // months of monthly declarations per taxpayer
inline constexpr qint64 kPrimerAnticipo = 202301;  // the first of them, yyyymm

inline int contribuyentesOficina()
{
    return pequeno() ? 500 : 50000;
}

// The period of month m (0-based) of the office file: yyyymm and "mm/yyyy-00".
inline qint64 anticipoOficina(int m)
{
    // Counts months from year zero and converts back. For m = 11: 2023*12 + 1 - 1 + 11 = 24287,
    // which gives 2023 and 11 + 1, so 202312. For m = 12: 24288 gives 202401. The 20 months run
    // from 202301 to 202408.
    const int meses = int(kPrimerAnticipo / 100) * 12 + int(kPrimerAnticipo % 100) - 1 + m;
    return qint64(meses / 12) * 100 + meses % 12 + 1;
}
inline QByteArray periodoOficina(int m)
{
    const qint64 a = anticipoOficina(m);
    // For m = 12, 202401 becomes "01/2024-00". The month is zero-padded to two digits.
    return QByteArray::number(a % 100).rightJustified(2, '0') + '/' + QByteArray::number(a / 100) + "-00";
}

// A prepared statement of the bulk build: values bound by position, run, reset.
class Sentencia {
public:
    // If prepare fails, the constructor throws, so no half-built object is ever finalized.
    Sentencia(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Sentencia() { sqlite3_finalize(st_); }
    // A copy would finalize the same statement twice.
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    // The comma fold runs left to right, so ++i binds the arguments to parameters 1, 2, 3... in
    // the order they are passed. Any result other than SQLITE_DONE throws. The reset lets the same
    // statement run again for the next row.
    template <class... V>
    void operator()(const V&... v)
    {
        int i = 0;
        (ligar(++i, v), ...);
        if (sqlite3_step(st_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(st_);
    }

private:
    // Ints are widened and stored as 64-bit integers, like qint64.
    void ligar(int i, int v) { sqlite3_bind_int64(st_, i, v); }
    void ligar(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
    void ligar(int i, double v) { sqlite3_bind_double(st_, i, v); }
    void ligar(int i, std::nullptr_t) { sqlite3_bind_null(st_, i); }
    // SQLITE_STATIC means sqlite keeps the pointer without copying, so the text must outlive the
    // step. String literals do.
    void ligar(int i, const char* v) { sqlite3_bind_text(st_, i, v, -1, SQLITE_STATIC); }
    // SQLITE_TRANSIENT makes sqlite copy the bytes, so QByteArrays built inside the call
    // expression can be bound.
    void ligar(int i, const QByteArray& v) { sqlite3_bind_text(st_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// For statements whose result rows are not needed; any error becomes an exception carrying the
// engine's message.
inline void ejecutar(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

// Fills a new file with the office's rows through the bare engine: prepared statements, one
// transaction per phase, no journal.
inline void poblarOficina(db::Database& d, const QList<qint64>& act, int n)
{
    sqlite3* h = d.handle();
    // The journal mode the file was given, restored at the end.
    QByteArray modo = "DELETE";
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            modo = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    // With no journal and no syncs, a crash mid-build can leave the file unusable. oficina()
    // renames it into place only after this returns.
    ejecutar(h, "PRAGMA journal_mode = OFF");
    ejecutar(h, "PRAGMA synchronous = OFF");
    // A negative cache_size is in KiB: 262144 KiB is a 256 MiB page cache.
    ejecutar(h, "PRAGMA cache_size = -262144");
    // Looked up below by seat code minus 901.
    QList<QByteArray> jurisdicciones;  // "901 - Ciudad de Buenos Aires (Capital Federal)"
    for (const core::Jurisdiction& j : core::jurisdictions())
        jurisdicciones << QByteArray::number(j.code) + " - " + QByteArray(j.name);
    // The amount text bound to every zero field of the CM0304 header.
    const QByteArray cero = "0,00";

    // The register: taxpayer, address, activities, jurisdictions, the annual declaration, and the
    // staged register and CM05 forms of each.
    ejecutar(h, "BEGIN");
    {
        // Every statement is prepared once before the loop and finalized when this block ends,
        // before COMMIT runs.
        Sentencia contribuyente(h, "insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                   "con_i_personeriaid, con_vc_feccierre, con_i_veska) values (?, ?, ?, 230, '31/12', ?)");
        Sentencia domicilio(h, "insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, dom_i_callenumero, dom_vc_cdp, "
                               "dom_vc_localidad, Dom_i_Provincia, Dom_i_Provincia2) values (?, 'Rivadavia', ?, 'C1043AAZ', "
                               "'Buenos Aires', ?, 900)");
        Sentencia actividad(h, "insert into CNV_ContAct values (?, ?, ?, 2, 0, '2001-03-01')");
        Sentencia jurisdiccion(h, "insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                  "coj_vc_domicilio) values (?, ?, '2001-03-01', 'No Posee')");
        Sentencia anual(h, "insert into CNV_DecAnual (DecAn_i_Cuit, \"DecAn_i_Año\", DecAn_i_NroRectifica, DecAn_f_NAI, "
                           "DecAn_f_TotalR3, DecAn_i_cerrada) values (?, 2023, 0, 0, 1234567.5, 1)");
        Sentencia anualAct(h, "insert into CNV_DecAnualAct (DecAnAct_i_Cuit, \"DecAnAct_i_Año\", DecAnAct_i_NroRectifica, "
                              "DecAnAct_i_ActividadesID, DecAnAct_i_CodArticulo, DecAnAct_i_ComercializacionID, "
                              "DecAnAct_f_IBD, DecAnAct_f_ING, DecAnAct_f_BING) values (?, 2023, 0, ?, 2, 0, 0, 411522.5, 411522.5)");
        Sentencia anualJur(h, "insert into CNV_DecAnualJur (DecAnJur_i_Cuit, \"DecAnJur_i_Año\", DecAnJur_i_NroRectifica, "
                              "DecAnJur_i_Jurisdiccion, DecAnJur_i_CoefUnico, DecAnJur_i_BaseImponible) "
                              "values (?, 2023, 0, ?, 0.3333, 411522.5)");
        Sentencia padron(h, "insert into CNV_PadronRpt (Prp_i_Cuit, Prp_vc_Fecha, Prp_i_Tipo, Prp_i_Impreso, Prp_vc_Motivo, "
                            "Prp_i_InscripcionIB, Prp_vc_RazonSoc, Prp_vc_Calle, Prp_i_CalleNumero, Prp_vc_Cdp, "
                            "Prp_vc_Localidad, Prp_i_Provincia, Prp_vc_Act0, Prp_vc_Act1, Prp_vc_Act2) "
                            "values (?, '15/01/2023 01:00:30 PM', 11, 1, 'A - Inscripción', ?, ?, 'Rivadavia', ?, "
                            "'C1043AAZ', 'Buenos Aires', ?, ?, ?, ?)");
        Sentencia padron2(h, "insert into CNV_PadronRpt2 (Prp_i_NumRep, Prp_i_Cuit, Prp_vc_Jur0) values (?, ?, ?)");
        Sentencia padron3(h, "insert into CNV_PadronRpt3 (Prp_i_NumRep, Prp_i_Cuit, Prp_vc_Resp0) values (?, ?, ?)");
        Sentencia padron4(h, "insert into CNV_PadronRpt4 (Prp_i_NumRep, Prp_i_Cuit) values (?, ?)");
        Sentencia cm05(h, "insert into CNV_Padron1CM05 (Prd_i_Cuit, Prd_i_Tipo, Prd_i_Impreso, Prd_vc_Fecha, Prd_vc_ApeNom, "
                          "Prd_vc_Domicilio, Prd_vc_NroIns, Prd_vc_Cuit, \"Prd_vc_AñoRec\", Prd_vc_LinDIBNG, Prd_vc_LinTot, "
                          "Prd_vc_FecUltBalance, Prd_i_Veska) values (?, 5, 1, '20/05/2024 09:30:00', ?, "
                          "'Rivadavia 1234 (C1043AAZ) Buenos Aires CABA', ?, ?, '2023/00', ?, ?, '31/12/2023', ?)");
        Sentencia cm05Jur(h, "insert into CNV_Padron2CM05 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_LinJur1, Prd_vc_LinJur2, "
                             "Prd_vc_LinJur3) values (?, ?, ?, ?, ?)");
        Sentencia cm05Det3(h, "insert into CNV_Padron3CM05 (Prd_i_NumRep, Prd_i_Cuit) values (?, ?)");
        Sentencia cm05Det4(h, "insert into CNV_Padron4CM05 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_TotJur) values (?, ?, ?)");
        Sentencia cm05Act(h, "insert into CNV_Padron5CM05 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_LinAct1, Prd_vc_LinAct2, "
                             "Prd_vc_LinAct3) values (?, ?, ?, ?, ?)");
        const QByteArray lineaJur = "901  0,3333    411.522,50     14.403,29     0,00     0,00     14.403,29  01/03/2001";
        const QByteArray lineaAct = "02  0011111  Venta al por mayor         411.522,50         0,00     411.522,50";
        for (int i = 0; i < n; ++i) {
            const qint64 cuit = kPrimera + i;
            const qint64 insc = 9010000000LL + i;
            // The seat rotates over 901 to 924. Taxpayer 25 gets 902.
            const int sede = 901 + i % 24;
            const QByteArray nombre = "CONTRIBUYENTE " + QByteArray::number((qint64(i) * 7919) % n) + " SA";
            // Every seventh taxpayer (i = 0, 7, 14, ...) gets 1. The CM05 form reuses the same
            // value.
            const qint64 veska = i % 7 == 0 ? 1 : 0;
            contribuyente(cuit, insc, nombre, veska);
            domicilio(cuit, qint64(i % 9999), qint64(sede));
            QByteArray lineasAct[3];
            for (int a = 0; a < 3; ++a) {
                const qint64 codigo = act.at((i + a) % act.size());
                actividad(cuit, qint64(a + 1), codigo);
                anualAct(cuit, codigo);
                // For code 12345 and a = 0: "0012345 Actividad 1  02  01/03/2001".
                lineasAct[a] = QByteArray::number(codigo).rightJustified(7, '0') + " Actividad " + QByteArray::number(a + 1) +
                               "  02  01/03/2001";
            }
            for (int j = 0; j < 24; ++j) jurisdiccion(cuit, qint64(901 + j));
            anual(cuit);
            for (int j = 0; j < 3; ++j) anualJur(cuit, qint64(901 + j));
            padron(cuit, insc, nombre, qint64(i % 9999), qint64(sede), lineasAct[0], lineasAct[1], lineasAct[2]);
            // The padron row's id, read before any other insert. The three detail rows below link
            // to it.
            const qint64 rep = sqlite3_last_insert_rowid(h);
            padron2(rep, cuit, jurisdicciones.at(sede - 901) + "  No Posee  01/03/2001");
            padron3(rep, cuit, "PEREZ JUAN  DNI 12345678  Presidente");
            padron4(rep, cuit);
            const QByteArray cuitTexto = QByteArray::number(cuit);
            // For i = 5, 9010000005 % 1000000 gives "901 - 000005 - 3". The CUIT 20000000005 is
            // split as "20 - 00000000 - 5".
            cm05(cuit, nombre, "901 - " + QByteArray::number(insc % 1000000).rightJustified(6, '0') + " - 3",
                 cuitTexto.left(2) + " - " + cuitTexto.mid(2, 8) + " - " + cuitTexto.right(1),
                 "            12.500,00              3.000,00              1.234,56             16.734,56",
                 "            45.000,00            210.000,00", veska);
            // The CM05 header's row id links its four detail rows.
            const qint64 rep5 = sqlite3_last_insert_rowid(h);
            cm05Jur(rep5, cuit, lineaJur, lineaJur, lineaJur);
            cm05Det3(rep5, cuit);
            cm05Det4(rep5, cuit, lineaJur);
            cm05Act(rep5, cuit, lineaAct, lineaAct, lineaAct);
        }
    }
    ejecutar(h, "COMMIT");

    // The months: each taxpayer's CM03 of its seat jurisdiction, closed, with its activity row
    // and its staged form; every month printed but the last. Month after month, as an office
    // stages them.
    ejecutar(h, "BEGIN");
    {
        Sentencia declaracion(h, "insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_vc_NroComp, "
                                 "Dec_i_AnticipoAnio, Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, "
                                 "Dec_dt_FecVenc, Dec_i_Caracter, Dec_i_Pago, Dec_f_Anticipo04, Dec_f_RetYPers04, "
                                 "Dec_f_BonosPNB, Dec_f_CompensaPNB, Dec_f_OtrosPNB, Dec_f_AdicionalOC, Dec_f_SaldoOC, "
                                 "Dec_f_OtrosOC, Dec_f_AdicionalOD, Dec_f_RecargosOD, Dec_f_OtrosOD, Dec_f_Creditos, "
                                 "Dec_f_Impuesto, Dec_f_TotIngresos, Dec_f_CoefUnificado, Dec_i_NumRep) "
                                 "values (?, ?, '0001', ?, 3, 0, 1, ?, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                 "4321, 1000000, 0.5, ?)");
        Sentencia decAct(h, "insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                            "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, Dac_i_CodArticulo, "
                            "Dac_i_ComercializacionID, Dac_f_Alicuota, Dac_f_BaseImp) values (?, ?, ?, 3, 0, ?, 2, 0, 3.5, 123456.78)");
        Sentencia cabecera(h, "insert into CNV_PadronRptCM0304 (Prd_i_Cuit, Prd_i_Tipo, Prd_i_Impreso, Prd_vc_Fecha, "
                              "Prd_vc_RazSoc, Prd_vc_JurSede, Prd_vc_AntAnioRec, Prd_vc_FecVto, Prd_vc_NroInsc, "
                              "Prd_vc_TotRubro1, Prd_vc_SdoFav, Prd_vc_Ret, Prd_vc_Percep, Prd_vc_PagNB, Prd_vc_OtrosCred, "
                              "Prd_vc_SubFDGR, Prd_vc_SubFCon, Prd_vc_OtrosDeb, Prd_vc_Intereses, Prd_vc_SubTot2, "
                              "Prd_vc_Creditos, Prd_vc_Monto, Prd_vc_Total2, Prd_vc_CoefUni, Prd_vc_TotPais, Prd_vc_Juris, "
                              "Prd_i_Presentacion, Prd_i_Motivo, Prd_vc_Cuitfmt, Prd_vc_BonosPNB, Prd_vc_CompenPNB, "
                              "Prd_vc_OtrosPNB, Prd_vc_AdicOC, Prd_vc_SaldoOC, Prd_vc_OtrosOC, Prd_vc_AdicOD, "
                              "Prd_vc_RecOD, Prd_vc_OtrosOD, Prd_vc_Pagado, Prd_i_BinarioDeJur, Prd_i_Veska) "
                              "values (?, 3, ?, ?, ?, ?, ?, ?, ?, '4.321,00', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '4.321,00', "
                              "'4.321,00', '0,5000', '1.000.000,00', ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?, ?)");
        Sentencia detalle(h, "insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Act1, Prd_vc_Act2, "
                             "Prd_vc_Act3) values (?, ?, ?, ?, ?)");
        // Months form the outer loop and taxpayers the inner one, so each period's rows are
        // inserted together, in period order.
        for (int m = 0; m < kMesesOficina; ++m) {
            const qint64 anticipo = anticipoOficina(m);
            const QByteArray periodo = periodoOficina(m);
            // Every month is marked printed except the last (m = 19).
            const qint64 impreso = m + 1 < kMesesOficina ? 1 : 0;
            // The next month's yyyymm. December jumps a year: 202312 + 89 = 202401.
            const qint64 siguiente = anticipo % 100 == 12 ? anticipo + 89 : anticipo + 1;
            // The due date is the 15th of the next month. For 202312 it is "2024-01-15".
            const QByteArray vence = QByteArray::number(siguiente / 100) + '-' +
                                     QByteArray::number(siguiente % 100).rightJustified(2, '0') + "-15";
            // periodo.left(7) drops "-00": for 202312 the date is "10/12/2023 09:05:07".
            const QByteArray fecha = "10/" + periodo.left(7) + " 09:05:07";
            for (int i = 0; i < n; ++i) {
                const qint64 cuit = kPrimera + i;
                const int sede = 901 + i % 24;
                const QByteArray cuitTexto = QByteArray::number(cuit);
                const QByteArray nombre = "CONTRIBUYENTE " + QByteArray::number((qint64(i) * 7919) % n) + " SA";
                // The 37 values fill the header's placeholders in order. The next-to-last value is
                // one bit for the seat jurisdiction, 1 << (sede - 901): seat 903 gives 4.
                cabecera(cuit, impreso, fecha, nombre, qint64(sede), periodo, vence, QByteArray::number(9010000000LL + i),
                         cero, cero, cero, cero, cero, cero, cero, cero, cero, cero, cero, jurisdicciones.at(sede - 901),
                         cuitTexto.left(2) + "-" + cuitTexto.mid(2, 8) + "-" + cuitTexto.right(1), cero, cero, cero, cero,
                         cero, cero, cero, cero, cero, qint64(1) << (sede - 901), qint64(i % 7 == 0 ? 1 : 0));
                // The header's row id is shared by its detail row and by the declaration's
                // Dec_i_NumRep.
                const qint64 rep = sqlite3_last_insert_rowid(h);
                QByteArray lineas[3];
                for (int a = 0; a < 3; ++a)
                    lineas[a] = "02  " + QByteArray::number(act.at((i + a) % act.size())).rightJustified(7, '0') +
                                " Actividad " + QByteArray::number(a + 1) + QByteArray(82, ' ') +
                                "           123.456,78  3,50               4.320,99";
                detalle(rep, cuit, lineas[0], lineas[1], lineas[2]);
                declaracion(cuit, qint64(sede), anticipo, vence, rep);
                // The activity row uses the seat jurisdiction and the taxpayer's first activity
                // code, matching the declaration just inserted.
                decAct(qint64(sede), cuit, anticipo, act.at(i % act.size()));
            }
        }
    }
    ejecutar(h, "COMMIT");
    // Restored after COMMIT, because sqlite cannot switch to or from WAL inside a transaction.
    ejecutar(h, ("PRAGMA journal_mode = " + modo).constData());
}

// The office file's path, in the build's bench folder: built when missing. Its name carries the
// size and a digest of the schema and of this builder, so a change of either builds a new one
// (and removes the old).
inline QString oficina()
{
    const int n = contribuyentesOficina();
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(core::schemaScript().toUtf8());
    h.addData(QByteArrayView("oficina 1"));  // bumped when the rows built here change
    const QString prefijo = QStringLiteral("oficina-%1-").arg(n);
    // For example "oficina-50000-" followed by the first 12 hex digits of the digest and ".mdb".
    const QString nombre = prefijo + QString::fromLatin1(h.result().toHex().left(12)) + QStringLiteral(".mdb");
    const QDir carpeta(QStringLiteral(VZ_BENCH_DATA_DIR));
    const QString ruta = carpeta.filePath(nombre);
    // An existing file is reused as it is; its contents are not checked.
    if (QFileInfo::exists(ruta)) return ruta;
    // Removes only files with the same size prefix, including leftover ".nueva" files.
    // "oficina-500-" does not match "oficina-50000-", so the small and full files can live side by
    // side.
    for (const QString& viejo : carpeta.entryList({prefijo + QStringLiteral("*")}, QDir::Files))
        QFile::remove(carpeta.filePath(viejo));

    std::fprintf(stderr, "building the office file (%d taxpayers) in %s ...\n", n, qPrintable(carpeta.path()));
    // Built under a temporary name so that an interrupted build never takes the final name.
    const QString nueva = ruta + QStringLiteral(".nueva");
    QFile::remove(nueva);
    {
        // This block closes the database before the file is renamed.
        QList<qint64> act;
        auto d = crear(nueva, kKey, act);
        poblarOficina(*d, act, n);
    }
    if (!QFile::rename(nueva, ruta)) throw std::runtime_error("no se pudo guardar el archivo de la oficina");
    return ruta;
}

}  // namespace benchdb
