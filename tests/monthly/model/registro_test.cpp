// The register read for one period: jurisdictions active in it and the kind of declaration.

#include "monthly/model/registro.h"
#include "monthly/model/staging.h"

#include "monthly/model/monthly_datos.h"
#include "support/fixture_base.h"

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

using monthly::Periodo;

// RegistroTest adds ids, which lists the ids that Jurisdicciones_DelPeriodo returns for kCuit in a
// period, in the order they are returned; the CUIT text is passed as its number.
class RegistroTest : public DatosMensuales<testsupport::PlainFolderTest> {
protected:
    QList<int> ids(const Periodo& p)
    {
        QList<int> l;
        for (const auto& j : monthly::Jurisdicciones_DelPeriodo(base(), kCuit.toLongLong(), p)) l << j.id;
        return l;
    }
};

TEST(PeriodoTest, ReadsMonthAndYearOfACompletePeriodOnly)
{
    auto p = monthly::Leer_Periodo("03/2001");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mes, 3);
    EXPECT_EQ(p->anio, 2001);
    // The key is year times 100 plus month: 2001 * 100 + 3 = 200103.
    EXPECT_EQ(p->clave(), 200103);
    EXPECT_EQ(p->mesIso(), "2001-03");
    // A one-digit month followed by a blank is read. A year with blanks or fewer than four digits
    // is not, and neither is an empty box.
    EXPECT_TRUE(monthly::Leer_Periodo("3 /2001"));
    EXPECT_EQ(monthly::Leer_Periodo("3 /2001")->mes, 3);
    EXPECT_FALSE(monthly::Leer_Periodo("03/20  "));
    EXPECT_FALSE(monthly::Leer_Periodo("03/200 "));
    EXPECT_FALSE(monthly::Leer_Periodo("  /    "));
    // The one period from the box to the key, the staged text and back.
    EXPECT_EQ(p->texto(), "03/2001");
    // deClave undoes clave: 200012 gives month 12 of 2000.
    EXPECT_EQ(Periodo::deClave(200103), *p);
    EXPECT_EQ(Periodo::deClave(200012).texto(), "12/2000");
    // January goes back to December of the year before, and any other month goes back one month in
    // the same year.
    EXPECT_EQ((Periodo{1, 2001}.anterior()), (Periodo{12, 2000}));
    EXPECT_EQ((Periodo{3, 2001}.anterior()), (Periodo{2, 2001}));
    // 2000 was a leap year, so its February ends on the 29th.
    EXPECT_EQ((Periodo{2, 2000}.ultimoDia()), QDate(2000, 2, 29));
    EXPECT_FALSE((Periodo{13, 2001}.valido()));
    EXPECT_FALSE((Periodo{0, 2001}.valido()));
    // A one-digit month completed as the box is left.
    EXPECT_EQ(monthly::Completar_Periodo("3 /2001"), "03/2001");
    EXPECT_EQ(monthly::Completar_Periodo(" 3/2001"), "03/2001");
    EXPECT_FALSE(monthly::Completar_Periodo("03/2001"));
    EXPECT_FALSE(monthly::Completar_Periodo("3 /20  "));
    // The texts of any month and year, padded with "0", as their numbers' texts are.
    for (const Periodo q : {Periodo{0, 0}, Periodo{1, 5}, Periodo{9, 999}, Periodo{12, 9999}, Periodo{99, 2025},
                            Periodo{100, 2025}, Periodo{3, 10000}, Periodo{-1, 2025}, Periodo{3, -7}}) {
        // texto and mesIso are expected to match QString's own zero padding for any numbers,
        // including those out of range; for example, {9, 999} gives "09/0999" and "0999-09".
        EXPECT_EQ(q.texto(), QStringLiteral("%1/%2").arg(q.mes, 2, 10, QLatin1Char('0')).arg(q.anio, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(q.mesIso(), QStringLiteral("%1-%2").arg(q.anio, 4, 10, QLatin1Char('0')).arg(q.mes, 2, 10, QLatin1Char('0')));
    }
    // The rectification number, the last member of the key, is padded to two digits, and wider
    // numbers are kept whole: 7 gives "-07" and 123 gives "-123".
    EXPECT_EQ(monthly::Texto_AntAnioRec({1, {3, 2001}, 901, 3, 7}), "03/2001-07");
    EXPECT_EQ(monthly::Texto_AntAnioRec({1, {3, 2001}, 901, 3, 123}), "03/2001-123");
}

TEST_F(RegistroTest, JurisdictionsActiveInTheMonthInIdOrder)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    const QDate antes(2000, 6, 1);
    jurisdiccion(kCuit, 905, QDate(2001, 4, 2));
    jurisdiccion(kCuit, 904, QDate(2001, 3, 5));
    jurisdiccion(kCuit, 903, antes, QDate(2001, 2, 28));
    jurisdiccion(kCuit, 902, antes, QDate(2001, 3, 20));
    jurisdiccion(kCuit, 901, antes);
    // Trace for March 2001: 905 starts in April and 903 ends in February, so both are left out.
    // 904 starts and 902 ends within March, so both count, and 901 has no end. The result comes
    // back in id order even though the rows were added in reverse.
    EXPECT_EQ(ids({3, 2001}), (QList<int>{901, 902, 904}));
    const auto lista = monthly::Jurisdicciones_DelPeriodo(base(), kCuit.toLongLong(), {3, 2001});
    EXPECT_EQ(lista.at(2).texto(), "904 - Córdoba");
    // A description changed in the reference table is read as it is now.
    base().execute("update cnv_jurisdiccion set jur_vc_descripcion = ' Córdoba Sur ' where jur_i_jurisdiccionid = 904");
    // The spaces around the new description are trimmed in the text.
    EXPECT_EQ(monthly::Jurisdicciones_DelPeriodo(base(), kCuit.toLongLong(), {3, 2001}).at(2).texto(), "904 - Córdoba Sur");
    // Another taxpayer's rows are not read.
    contribuyente(kOtro, "OTRO", 0);
    jurisdiccion(kOtro, 906, antes);
    EXPECT_EQ(ids({3, 2001}), (QList<int>{901, 902, 904}));
}

TEST_F(RegistroTest, JurisdictionsAcrossTheYearBoundary)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1), QDate(2001, 12, 31));
    jurisdiccion(kCuit, 902, QDate(2000, 1, 1), QDate(2002, 1, 10));
    jurisdiccion(kCuit, 903, QDate(2000, 1, 1), QDate(2003, 5, 1));
    jurisdiccion(kCuit, 904, QDate(2001, 11, 1));
    jurisdiccion(kCuit, 905, QDate(2002, 2, 1));
    // January 2002: 901 ended on December 31 and 905 starts in February, so both are out. 902 ends
    // on January 10 and still counts, as do 903 and 904.
    EXPECT_EQ(ids({1, 2002}), (QList<int>{902, 903, 904}));
}

TEST_F(RegistroTest, KindFromEveryActivityOfThePeriod)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    const Periodo marzo{3, 2001};
    const qint64 cuit = kCuit.toLongLong();
    // Without any activity the kind is 0.
    EXPECT_EQ(monthly::Tipo_DelPeriodo(base(), cuit, marzo), 0);

    actividad(kCuit, 1, 2, QDate(2000, 6, 10));
    actividadBaja(kCuit, 1, 8, QDate(2000, 1, 1), QDate(2001, 2, 28));
    EXPECT_EQ(monthly::Tipo_DelPeriodo(base(), cuit, marzo), 3);  // ceased before March
    actividadBaja(kCuit, 2, 8, QDate(2000, 1, 1), QDate(2001, 3, 20));
    // Together with the lines below, the expectations read as: kind 4 while an article 8 activity
    // covers the month, and 3 when only the article 2 one does. The ceased one ends on March 20,
    // so April gives 3.
    EXPECT_EQ(monthly::Tipo_DelPeriodo(base(), cuit, marzo), 4);
    EXPECT_EQ(monthly::Tipo_DelPeriodo(base(), cuit, {4, 2001}), 3);
}

TEST_F(RegistroTest, KindCountsActivitiesBeyondTheTenthAndIgnoresLaterStarts)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    const qint64 cuit = kCuit.toLongLong();
    // Eleven article 2 activities, with codes 11113 to 11123, give more than ten rows to look
    // through.
    for (int t = 1; t <= 11; ++t) actividad(kCuit, t, 2, QDate(2000, 1, 1), 11112 + t);
    actividad(kCuit, 13, 8, QDate(2001, 4, 1), 11140);  // starts after March
    EXPECT_EQ(monthly::Tipo_DelPeriodo(base(), cuit, {3, 2001}), 3);
    // An article 8 activity that starts on the last day of March counts for March, even after
    // eleven others.
    actividad(kCuit, 12, 8, QDate(2001, 3, 31), 11130);
    EXPECT_EQ(monthly::Tipo_DelPeriodo(base(), cuit, {3, 2001}), 4);
    // Nothing started by the period.
    EXPECT_EQ(monthly::Tipo_DelPeriodo(base(), cuit, {12, 1999}), 0);
}

}  // namespace
}  // namespace monthlytest
