// The print selection's listing read without the window: each side's periods and jurisdictions,
// the monthly entries' texts and records, the indexes every listing reads through, and the
// deletion of a form from every table of its family.

#include "printing/model/selection.h"

#include "support/fixture_base.h"
#include "support/staging_rows.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

constexpr qint64 kCuitA = 20123456786;
constexpr qint64 kCuitB = 30712345671;

// The listing's reading and the deletion of a form without the window.
class SelectionQueries : public testsupport::PlainFolderTest {
protected:
    qint64 count(const QString& table, const QString& column, qint64 n)
    {
        db::Recordset r = Base().query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 = ?").arg(table, column), {n});
        return r.integer(QStringLiteral("n"));
    }
    qint64 cm03(qint64 cuit, const QVariant& impreso, const QVariant& periodo, const QVariant& juris)
    {
        return staging::stageCM0304(Base(), false,
                                    {{"Prd_i_Cuit", cuit}, {"Prd_i_Impreso", impreso}, {"Prd_vc_AntAnioRec", periodo},
                                     {"Prd_vc_Juris", juris}});
    }
};

const QString kCaba = QStringLiteral("901 - Ciudad de Buenos Aires (Capital Federal)");
const QString kBsAs = QStringLiteral("902 - Buenos Aires");
const QString kMza = QStringLiteral("913 - Mendoza");

// The statements a call runs on the session's connection, as written (values as "?").
QStringList statementsOf(const std::function<void()>& call)
{
    QStringList out;
    sqlite3* h = Base().handle();
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT,
                     [](unsigned, void* ctx, void*, void* x) {
                         static_cast<QStringList*>(ctx)->append(QString::fromUtf8(static_cast<const char*>(x)));
                         return 0;
                     },
                     &out);
    call();
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    return out;
}

// The engine's plan of a statement, one line per step.
QStringList planOf(const QString& sql)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(Base().handle(), text.constData(), -1, &st, nullptr) != SQLITE_OK) return {QStringLiteral("?")};
    while (sqlite3_step(st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return out;
}

}  // namespace

// Deleting a form empties every staging table of its family.
TEST_F(SelectionQueries, DeleteFormCoversEveryTableOfTheFamily)
{
    const qint64 m = staging::stageCM0304(Base());
    const qint64 a = staging::stageCM05(Base());
    printing::deleteForm(Base(), 34, m);
    printing::deleteForm(Base(), 5, a);
    for (const char* t : {"CNV_PadronRptCM0304", "CNV_PadronRpt2CM0304"}) EXPECT_EQ(count(t, "Prd_i_NumRep", m), 0) << t;
    for (const char* t : {"CNV_Padron1CM05", "CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
        EXPECT_EQ(count(t, "Prd_i_NumRep", a), 0) << t;
}

// Each side's periods newest first and its jurisdictions ascending, Null read as "" and first,
// each value once; forms of neither side (a printed flag that is neither 0 nor 1) give none.
TEST_F(SelectionQueries, PeriodsAndJurisdictionsOfEachSide)
{
    cm03(kCuitA, 0, "05/2001-00", kMza);
    cm03(kCuitA, 0, "12/2000-01", kCaba);
    cm03(kCuitA, 0, "05/2001-00", kMza);
    cm03(kCuitB, 0, "05/2001-00", QVariant());
    cm03(kCuitB, 1, "01/2002-00", kBsAs);
    cm03(kCuitB, 1, "12/2000-01", kCaba);
    cm03(kCuitA, QVariant(), "07/2003-00", QStringLiteral("905 - Corrientes"));

    using P = QList<QPair<QString, bool>>;
    EXPECT_EQ(printing::periods34(Base(), std::nullopt),
              P({{"01/2002-00", true}, {"05/2001-00", false}, {"12/2000-01", false}, {"12/2000-01", true}}));
    EXPECT_EQ(printing::periods34(Base(), kCuitA), P({{"05/2001-00", false}, {"12/2000-01", false}}));

    const struct {
        bool impreso;
        std::optional<QString> periodo;
        std::optional<qint64> cuit;
        QStringList expected;
    } cases[] = {
        {false, std::nullopt, std::nullopt, {"", kCaba, kMza}},
        {false, QStringLiteral("05/2001-00"), std::nullopt, {"", kMza}},
        {false, QStringLiteral("05/2001-00"), kCuitA, {kMza}},
        {false, std::nullopt, kCuitB, {""}},
        {true, std::nullopt, std::nullopt, {kCaba, kBsAs}},
        {true, QStringLiteral("03/1999-00"), std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.join(u'|').toStdString());
        EXPECT_EQ(printing::jurisdictions34(Base(), c.impreso, c.periodo, c.cuit), c.expected);
    }
}

// Each monthly entry shows its own CUIT, date, type, jurisdiction and period, whichever of them it
// shares with the entries around it or with entries further away; its record carries its own
// number, and removing an entry leaves every other entry's text and record as they were.
TEST_F(SelectionQueries, EveryMonthlyEntryShowsItsOwnValues)
{
    const QString d1 = QStringLiteral("15/04/2001 10:20:30"), d2 = QStringLiteral("16/04/2001 08:00:00");
    struct Forma {
        qint64 cuit;
        QString fecha, periodo, juris;
        qint64 numero = 0;
    };
    QList<Forma> formas = {{kCuitA, d1, "05/2001-00", kCaba}, {kCuitB, d2, "05/2001-00", kMza},
                           {kCuitA, d1, "06/2001-01", kCaba}, {kCuitB, d2, "05/2001-00", kCaba},
                           {kCuitA, d2, "06/2001-01", kMza}};
    for (Forma& f : formas)
        f.numero = staging::stageCM0304(Base(), false,
                                        {{"Prd_i_Cuit", f.cuit}, {"Prd_i_Impreso", 0}, {"Prd_vc_Fecha", f.fecha},
                                         {"Prd_vc_AntAnioRec", f.periodo}, {"Prd_vc_Juris", f.juris}});
    std::reverse(formas.begin(), formas.end());  // newest first
    const auto texto = [](const Forma& f) {
        return QStringLiteral("%1   %2   CM03      %3   %4").arg(f.cuit).arg(f.fecha, f.juris.left(3), f.periodo);
    };
    printing::ListaFormas lista = printing::forms34(Base(), {false, std::nullopt, std::nullopt, std::nullopt});
    const auto igual = [&](const char* paso) {
        SCOPED_TRACE(paso);
        ASSERT_EQ(lista.size(), formas.size());
        for (qsizetype i = 0; i < formas.size(); ++i) {
            EXPECT_EQ(lista.text(i), texto(formas[i])) << i;
            const printing::FormaListada f = lista.value(i);
            EXPECT_EQ(f.datos.NumForm, QString::number(formas[i].numero)) << i;
            EXPECT_EQ(f.datos.Jurisdiccion, formas[i].juris) << i;
            EXPECT_EQ(f.texto, texto(formas[i])) << i;
        }
    };
    igual("listed");
    lista.removeAt(1);
    formas.removeAt(1);
    igual("one removed");
}

// Every reading of the monthly lists goes through its index of the schema (or a longer one that
// begins with the same columns): no statement walks the staged forms, and a side's forms come in
// report-number order without a sort. A taxpayer's forms are read through the CUIT.
TEST_F(SelectionQueries, EveryListingReadsThroughItsIndex)
{
    cm03(kCuitA, 0, "05/2001-00", kMza);
    const std::optional<QString> periodo = QStringLiteral("05/2001-00");
    const std::optional<QString> juris = kMza;
    const struct {
        const char* name;
        std::function<void()> call;
        const char* index;
        bool sorts;
    } cases[] = {
        {"a side", [] { printing::forms34(Base(), {true, std::nullopt, std::nullopt, std::nullopt}); }, "CNV_PadronRptCM0304_Impreso", false},
        {"a side's period", [&] { printing::forms34(Base(), {false, periodo, std::nullopt, std::nullopt}); }, "CNV_PadronRptCM0304_Periodo", false},
        {"a side's jurisdiction", [&] { printing::forms34(Base(), {false, std::nullopt, std::nullopt, juris}); }, "CNV_PadronRptCM0304_Juris", false},
        {"period and jurisdiction", [&] { printing::forms34(Base(), {false, periodo, std::nullopt, juris}); }, "CNV_PadronRptCM0304_PeriodoJuris", false},
        {"one taxpayer", [&] { printing::forms34(Base(), {false, periodo, kCuitA, juris}); }, "CNV_PadronRptCM0304_Cuit", false},
        {"periods", [] { printing::periods34(Base(), std::nullopt); }, "CNV_PadronRptCM0304_Periodo", false},
        {"one taxpayer's periods", [] { printing::periods34(Base(), kCuitA); }, "CNV_PadronRptCM0304_Cuit", true},
        {"jurisdictions", [] { printing::jurisdictions34(Base(), false, std::nullopt, std::nullopt); }, "CNV_PadronRptCM0304_Juris", false},
        {"a period's jurisdictions", [&] { printing::jurisdictions34(Base(), true, periodo, std::nullopt); }, "CNV_PadronRptCM0304_PeriodoJuris", false},
        {"one taxpayer's jurisdictions", [&] { printing::jurisdictions34(Base(), false, periodo, kCuitA); }, "CNV_PadronRptCM0304_Cuit", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList statements = statementsOf(c.call);
        ASSERT_FALSE(statements.isEmpty());
        for (const QString& sql : statements) {
            const QString plan = planOf(sql).join(QStringLiteral(" | "));
            SCOPED_TRACE((sql + QStringLiteral("\n  ") + plan).toStdString());
            EXPECT_TRUE(plan.contains(QStringLiteral("INDEX ") + QLatin1String(c.index)));
            EXPECT_FALSE(plan.contains(QStringLiteral("SCAN TABLE")));
            if (!c.sorts) {
                EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE")));
            }
        }
    }
}
