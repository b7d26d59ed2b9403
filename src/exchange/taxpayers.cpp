/*
 * Merges taxpayers from another installation's database copy into the local one. Cargar_Tablas
 * pairs each table of kOrden with its CUIT column. Vincular_Tablas attaches the copy and links
 * each table as a temporary view. Importar_Contribuyentes needs those views: it gathers the copy's
 * CUITs the local database lacks into temp.cuits_nuevos, takes one report-number base per form
 * family, then copies each table's rows for those CUITs. Eliminar_Vinculaciones drops the views
 * and the CUIT table and detaches the copy, and is run before and after a linking.
 */
#include "exchange/taxpayers.h"

#include "register/model/persistence.h"

#include <QHash>

#include <array>

namespace exchange {
namespace {

// The order in which the 22 per-taxpayer tables are linked and merged, by name; the CUIT columns
// come from the register's list of the same tables.
constexpr std::array<const char*, 22> kOrden = {
    "CNV_Contribuyentes", "CNV_ContAct",        "CNV_ContActBajas", "CNV_ContJur",          "CNV_Declaraciones",
    "CNV_DecAct",         "CNV_DecAnual",       "CNV_DecAnualAct",  "CNV_DecAnualJur",      "CNV_Domicilio",
    "CNV_Responsables",   "CNV_Padron1CM05",    "CNV_Padron2CM05",  "CNV_Padron3CM05",      "CNV_Padron4CM05",
    "CNV_Padron5CM05",    "CNV_PadronRpt",      "CNV_PadronRpt2",   "CNV_PadronRpt3",       "CNV_PadronRpt4",
    "CNV_PadronRptCM0304", "CNV_PadronRpt2CM0304",
};

// A form family: its staging tables (the header first) and the declaration column that names
// its forms ("" when none).
struct Familia {
    QStringList tablas;
    // The declaration table whose rows name this family's forms by report number; empty when none.
    QString declaraciones;
    QString columnaDeclaraciones;
};

const QList<Familia>& familias()
{
    static const QList<Familia> f = {
        {{QStringLiteral("CNV_Padron1CM05"), QStringLiteral("CNV_Padron2CM05"), QStringLiteral("CNV_Padron3CM05"),
          QStringLiteral("CNV_Padron4CM05"), QStringLiteral("CNV_Padron5CM05")},
         QStringLiteral("CNV_DecAnual"), QStringLiteral("DecAn_i_NumRep")},
        {{QStringLiteral("CNV_PadronRpt"), QStringLiteral("CNV_PadronRpt2"), QStringLiteral("CNV_PadronRpt3"),
          QStringLiteral("CNV_PadronRpt4")},
         QString(), QString()},
        {{QStringLiteral("CNV_PadronRptCM0304"), QStringLiteral("CNV_PadronRpt2CM0304")},
         QStringLiteral("CNV_Declaraciones"), QStringLiteral("Dec_i_NumRep")},
    };
    return f;
}

// Quotes an identifier for SQL, doubling any embedded quote: a"b becomes "a""b".
QString q(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// The temporary view's name: "CNV_ContJur" is linked as "CNV_ContJur1".
QString enlace(const QString& tabla) { return tabla + u'1'; }

// The report-number column of a staging table: its CUIT column up to the first "_", then "i_NumRep".
QString columnaNumRep(const QString& columnaCuit)
{
    // For "abc_i_cuit" this gives "abc_i_NumRep"; a name without "_" gives just "i_NumRep", since
    // indexOf returns -1 and left(0) is empty.
    return columnaCuit.left(columnaCuit.indexOf(u'_') + 1) + QStringLiteral("i_NumRep");
}

const QString kNuevos = QStringLiteral("temp.cuits_nuevos");

bool adjuntada(db::Database& d, const QString& alias)
{
    // Lists main, temp and every attached schema; the alias is matched ignoring case, so detach is
    // only asked for an attached copy.
    db::Recordset rs = d.query(QStringLiteral("PRAGMA database_list"));
    for (; !rs.eof(); rs.moveNext())
        if (rs.text(QStringLiteral("name")).compare(alias, Qt::CaseInsensitive) == 0) return true;
    return false;
}

[[noreturn]] void fallar(const QString& texto)
{
    // The error is recorded as the current one before it is thrown, so callers that read it see
    // the same text as the exception.
    const db::Error e{db::err::Syntax, texto};
    db::setCurrentError(e);
    throw db::Exception(e);
}

}  // namespace

QList<TablaImportada> Cargar_Tablas()
{
    QHash<QString, QString> cuit;
    // Keys are lowercased so kOrden names match the register's names regardless of case; a table
    // missing there gets an empty column from value().
    for (const auto& t : padron::tablasContribuyente())
        cuit.insert(QString::fromLatin1(t.tabla).toLower(), QString::fromLatin1(t.columna));
    QList<TablaImportada> tablas;
    for (const char* t : kOrden) {
        const QString nombre = QString::fromLatin1(t);
        tablas.push_back({nombre, cuit.value(nombre.toLower())});
    }
    return tablas;
}

QStringList columnasDe(db::Database& d, const QString& schema, const QString& tabla)
{
    QStringList cols;
    // table_info yields no rows for a missing table, which is how ConnectOutput detects one absent
    // from the copy.
    db::Recordset rs = d.query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(q(schema), q(tabla)));
    for (; !rs.eof(); rs.moveNext()) cols << rs.text(QStringLiteral("name"));
    return cols;
}

void ConnectOutput(db::Database& dbsTemp, const QString& /*strTable*/, const QString& strConnect,
                   const QString& strSourceTable)
{
    const QStringList locales = columnasDe(dbsTemp, QStringLiteral("main"), strSourceTable);
    const QStringList ajenas = columnasDe(dbsTemp, strConnect, strSourceTable);
    if (ajenas.isEmpty())
        fallar(QStringLiteral("La tabla %1 no se encuentra en la base de datos a importar.").arg(strSourceTable));
    // Both lists must match name by name and position by position, ignoring case; a copy with an
    // extra or reordered column is refused.
    bool iguales = locales.size() == ajenas.size();
    for (int i = 0; iguales && i < locales.size(); ++i)
        iguales = locales[i].compare(ajenas[i], Qt::CaseInsensitive) == 0;
    if (!iguales)
        fallar(QStringLiteral("La tabla %1 de la base de datos a importar no tiene la estructura de esta instalación.")
                   .arg(strSourceTable));
    QStringList cols;
    for (const QString& c : locales) cols << q(c);
    // The view selects the local column names in local order, so later inserts can name the same
    // columns on both sides.
    dbsTemp.execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT %2 FROM %3.%4")
                        .arg(q(enlace(strSourceTable)), cols.join(QStringLiteral(", ")), q(strConnect), q(strSourceTable)));
}

void ConnectX(db::Database& d, const QString& nombreTabla)
{
    ConnectOutput(d, QStringLiteral("JetTable"), kAliasCopia, nombreTabla);
}

void Eliminar_Vinculaciones(db::Database& d, const QList<TablaImportada>& tablas)
{
    for (const TablaImportada& t : tablas)
        d.execute(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(q(enlace(t.tabla))), {}, db::OnError::Ignore);
    d.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kNuevos), {}, db::OnError::Ignore);
    if (adjuntada(d, kAliasCopia)) d.detach(kAliasCopia);
}

void Vincular_Tablas(db::Database& d, const QString& copia, const QString& clave, const QList<TablaImportada>& tablas)
{
    Eliminar_Vinculaciones(d, tablas);
    try {
        d.attach(copia, kAliasCopia, clave);
        for (const TablaImportada& t : tablas) ConnectX(d, t.tabla);
    } catch (const db::Exception&) {
        // The cleanup's own failure is swallowed so the original exception is the one rethrown.
        try {
            Eliminar_Vinculaciones(d, tablas);
        } catch (const db::Exception&) {
        }
        throw;
    }
}

QString Armar_Campos(db::Database& d, const QString& tabla, const QString& numRep, qint64 base)
{
    QStringList campos;
    // With base 40 and report column X, X is written as 40 + "X"; every other column passes
    // through quoted.
    for (const QString& c : columnasDe(d, QStringLiteral("main"), tabla)) {
        if (c.compare(numRep, Qt::CaseInsensitive) == 0)
            campos << QStringLiteral("%1 + %2").arg(base).arg(q(c));
        else
            campos << q(c);
    }
    return campos.join(QStringLiteral(", "));
}

qint64 baseFamilia(db::Database& d, const QStringList& tablas, const QString& numRep, const QString& cabecera)
{
    qint64 mayor = 0;
    for (const QString& t : tablas) {
        // Each family table's largest report number; the base is kept above them all.
        const db::Recordset rs = d.query(QStringLiteral("SELECT Max(%1) AS m FROM main.%2").arg(q(numRep), q(t)));
        mayor = qMax(mayor, rs.integer(QStringLiteral("m")));
    }
    // The header table numbers its rows itself and never gives a number twice.
    const db::Recordset seq = d.query(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"), {cabecera});
    if (!seq.eof()) mayor = qMax(mayor, seq.integer(QStringLiteral("seq")));
    // With a largest stored number of 12 and a header counter of 15, the base is 16, so a copied
    // report number 3 becomes 19.
    return mayor + 1;
}

void Importar_Contribuyentes(db::Database& d, const QList<TablaImportada>& tablas)
{
    QHash<QString, QString> cuitDe;
    for (const TablaImportada& t : tablas) cuitDe.insert(t.tabla, t.columnaCuit);

    db::Transaction tr(d);
    // The taxpayers the local database lacks; the copy itself is never written.
    d.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kNuevos));
    d.execute(QStringLiteral("CREATE TEMP TABLE cuits_nuevos (cuit INTEGER PRIMARY KEY)"));
    // The primary key with OR IGNORE keeps a CUIT listed more than once in the copy to one row.
    d.execute(QStringLiteral("INSERT OR IGNORE INTO %1 (cuit) SELECT con_i_cuit FROM temp.%2 "
                             "WHERE con_i_cuit NOT IN (SELECT con_i_cuit FROM main.CNV_Contribuyentes)")
                  .arg(kNuevos, q(enlace(QStringLiteral("CNV_Contribuyentes")))));

    // One base per form family, taken before any row moves.
    QHash<QString, qint64> base;        // staging table -> its family's base
    QHash<QString, QString> numRepDe;   // declaration table -> its report-number column
    QHash<QString, qint64> baseDecl;    // declaration table -> the base of the forms it names
    // All bases are taken before any insert, so every table of a family shifts by the same amount
    // and copied rows cannot raise a later family table's maximum.
    for (const Familia& f : familias()) {
        // The family's first table is its header: its CUIT column names the report column, and its
        // counter is read from sqlite_sequence.
        const QString numRep = columnaNumRep(cuitDe.value(f.tablas.first()));
        const qint64 b = baseFamilia(d, f.tablas, numRep, f.tablas.first());
        for (const QString& t : f.tablas) base.insert(t, b);
        if (!f.declaraciones.isEmpty()) {
            numRepDe.insert(f.declaraciones, f.columnaDeclaraciones);
            baseDecl.insert(f.declaraciones, b);
        }
    }

    const QString nuevos = QStringLiteral("(SELECT cuit FROM %1)").arg(kNuevos);
    for (const TablaImportada& t : tablas) {
        const QStringList locales = columnasDe(d, QStringLiteral("main"), t.tabla);
        QStringList cols;
        for (const QString& c : locales) cols << q(c);
        QString seleccion;
        if (base.contains(t.tabla)) {
            seleccion = Armar_Campos(d, t.tabla, columnaNumRep(t.columnaCuit), base.value(t.tabla));
        } else if (numRepDe.contains(t.tabla)) {
            // A declaration names its form by report number: the number its form gets here.
            QStringList campos;
            for (const QString& c : locales) {
                if (c.compare(numRepDe.value(t.tabla), Qt::CaseInsensitive) == 0)
                    campos << QStringLiteral("CASE WHEN %1 > 0 THEN %1 + %2 ELSE %1 END").arg(q(c)).arg(baseDecl.value(t.tabla));
                else
                    campos << q(c);
            }
            seleccion = campos.join(QStringLiteral(", "));
        } else {
            seleccion = cols.join(QStringLiteral(", "));
        }
        // Rows whose keys already exist locally are skipped by OR IGNORE; only rows of the new
        // CUITs are read from the view.
        QString sql = QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM temp.%4 WHERE %5 IN %6")
                          .arg(q(t.tabla), cols.join(QStringLiteral(", ")), seleccion, q(enlace(t.tabla)),
                               q(t.columnaCuit), nuevos);
        // Taxpayers are added in ascending CUIT order.
        if (t.tabla == QLatin1String("CNV_Contribuyentes")) sql += QStringLiteral(" ORDER BY ") + q(t.columnaCuit);
        d.execute(sql);
    }
    // Dropped inside the transaction, so a committed merge leaves no CUIT table behind.
    d.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kNuevos));
    tr.commit();
}

}  // namespace exchange
