// The jurisdictions of Rubros 6 and 8 over documents, no window: what a box writes, the rule that
// closes expenses and income, the totals and the coefficients the grid shows, and the tooltip.
// (Overflows shown to no one: tests/annual/coefficients_test.cpp.)

#include "annual/model/coefficients.h"
#include "annual/model/declaracion.h"
#include "annual/model/anual_datos.h"

#include <gtest/gtest.h>

#include <vector>

using namespace annual;
using namespace anualdoc;

namespace {

// A column of the grid's texts: every jurisdiction's and the Total row's.
QStringList columna(const QList<JurisdiccionDJ>& j, int c)
{
    QStringList out;
    for (const QStringList& f : Celdas_Jurisdicciones(j)) out << f[c];
    return out;
}

struct CasoCoef {
    std::vector<QString> gastos, ingresos;
    QStringList col11, col13, col14;
};

}  // namespace

TEST(Coeficientes, TheGridShowsTheCoefficientsOfTheAmounts)
{
    const std::vector<CasoCoef> casos = {
        // Expenses only: the unified coefficient is the expense coefficient.
        {{"1,00", "2,00", "3,00"}, {}, {"0,1667", "0,3333", "0,5000", "1,0000"},
         {"0,0000", "0,0000", "0,0000", "0,0000"}, {"0,1667", "0,3333", "0,5000", "1,0000"}},
        {{"1,00", "1,00", "1,00"}, {}, {"0,3333", "0,3333", "0,3333", "1,0000"},
         {"0,0000", "0,0000", "0,0000", "0,0000"}, {"0,3333", "0,3333", "0,3333", "1,0000"}},
        // Nothing typed.
        {{"0,00", "0,00"}, {}, {"0,0000", "0,0000", "0,0000"}, {"0,0000", "0,0000", "0,0000"},
         {"0,0000", "0,0000", "0,0000"}},
        // The half-sum is cut after four decimals, not rounded.
        {{"1,00", "2,00"}, {"3.334,00", "6.666,00"}, {"0,3333", "0,6667", "1,0000"}, {"0,3334", "0,6666", "1,0000"},
         {"0,3333", "0,6666", "1,0000"}},
        {{"1,00", "2,00"}, {"1,00", "1,00"}, {"0,3333", "0,6667", "1,0000"}, {"0,5000", "0,5000", "1,0000"},
         {"0,4166", "0,5833", "1,0000"}},
        {{"1,00", "1,00"}, {"1,00", "3,00"}, {"0,5000", "0,5000", "1,0000"}, {"0,2500", "0,7500", "1,0000"},
         {"0,3750", "0,6250", "1,0000"}},
        // Half-way quotients follow their single-precision values.
        {{"1,00", "799,00"}, {}, {"0,0012", "0,9987", "1,0000"}, {"0,0000", "0,0000", "0,0000"},
         {"0,0012", "0,9987", "1,0000"}},
        {{"3,00", "797,00"}, {}, {"0,0037", "0,9962", "1,0000"}, {"0,0000", "0,0000", "0,0000"},
         {"0,0037", "0,9962", "1,0000"}},
        // Column 14 comes from what the grid shows in 11 and 13: 0,1667 twice, not 1/6 twice
        // (which would show 0,1666).
        {{"1,00", "5,00"}, {"1,00", "5,00"}, {"0,1667", "0,8333", "1,0000"}, {"0,1667", "0,8333", "1,0000"},
         {"0,1667", "0,8333", "1,0000"}},
    };
    for (const CasoCoef& k : casos) {
        const QList<JurisdiccionDJ> g = grilla(k.gastos, k.ingresos);
        EXPECT_EQ(columna(g, colJur::CoefGastos), k.col11) << k.gastos[0].toStdString();
        EXPECT_EQ(columna(g, colJur::CoefIngresos), k.col13) << k.gastos[0].toStdString();
        EXPECT_EQ(columna(g, colJur::CoefUnificado), k.col14) << k.gastos[0].toStdString();
    }
}

TEST(Coeficientes, TotalsAreExactSumsAndTheTypedCoefficientIsNeverReplaced)
{
    Declaracion d;
    d.jurisdicciones = grilla({"0,10", "0,20", "1.234.567.890,99"});
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(Cambiar_Jurisdiccion(d, r, colJur::CoefUnico, QStringLiteral("0,3333"), 4));
    Cambiar_Jurisdiccion(d, 1, colJur::BaseImponible, QStringLiteral("-5,05"), 2);
    const QStringList total = Celdas_Jurisdicciones(d.jurisdicciones).last();
    EXPECT_EQ(total[colJur::Gastos], QStringLiteral("1.234.567.891,29"));
    EXPECT_EQ(total[colJur::CoefUnico], QStringLiteral("0,9999"));
    EXPECT_EQ(total[colJur::BaseImponible], QStringLiteral("-5,05"));
    EXPECT_EQ(columna(d.jurisdicciones, colJur::CoefUnico).first(), QStringLiteral("0,3333"));
    Cambiar_Jurisdiccion(d, 2, colJur::CoefUnico, QStringLiteral("0,3334"), 4);
    EXPECT_EQ(columna(d.jurisdicciones, colJur::CoefUnico).last(), QStringLiteral("1,0000"));
    // The Total row's texts: the name, no description or dates.
    EXPECT_EQ(total.mid(0, 2), QStringList({"Total", ""}));
    EXPECT_EQ(total.mid(colJur::FecInicio, 2), QStringList({"", ""}));
    // No jurisdiction: one blank row, no Total row.
    EXPECT_EQ(Celdas_Jurisdicciones({}), QList<QStringList>{QStringList(colJur::Cantidad, QString())});
}

TEST(Coeficientes, AnExpenseEditLeavesTheIncomeCoefficientsAlone)
{
    Declaracion d;
    d.jurisdicciones = grilla({"1,00", "5,00"}, {"1,00", "5,00"});
    Cambiar_Jurisdiccion(d, 0, colJur::Gastos, QStringLiteral("3"), 2);
    EXPECT_EQ(columna(d.jurisdicciones, colJur::CoefGastos), QStringList({"0,3750", "0,6250", "1,0000"}));
    EXPECT_EQ(columna(d.jurisdicciones, colJur::CoefIngresos), QStringList({"0,1667", "0,8333", "1,0000"}));
    EXPECT_EQ(columna(d.jurisdicciones, colJur::CoefUnificado), QStringList({"0,2708", "0,7291", "1,0000"}));
    Cambiar_Jurisdiccion(d, 1, colJur::Ingresos, QStringLiteral("3"), 2);
    EXPECT_EQ(columna(d.jurisdicciones, colJur::CoefIngresos), QStringList({"0,2500", "0,7500", "1,0000"}));
    EXPECT_EQ(columna(d.jurisdicciones, colJur::CoefGastos), QStringList({"0,3750", "0,6250", "1,0000"}));
}

// What each of the eight boxes writes into its jurisdiction: the value its cell shows.
TEST(Coeficientes, TheBoxesWriteTheValueTheirCellShows)
{
    const struct {
        int columna, decimales;
        const char* texto;
        const char* celda;
    } casos[] = {
        {colJur::BaseImponible, 2, "1234,5", "1.234,50"},
        {colJur::BaseImponible, 2, "1.234,50", "1.234,50"},
        {colJur::SaldoFinal, 2, "-5", "-5,00"},
        {colJur::Depositado, 2, "", "0,00"},
        {colJur::Retenciones, 2, "0,005", "0,01"},
        {colJur::CoefUnico, 4, "1,2345", "1,2345"},
        {colJur::CoefUnico, 4, "0,5", "0,5000"},
        {colJur::Gastos, 2, "7", "7,00"},
        // A zero typed with its sign is zero: the cell shows no "-0,00".
        {colJur::Percepciones, 2, "-0", "0,00"},
        {colJur::Ingresos, 2, "-0,001", "0,00"},
    };
    for (const auto& c : casos) {
        Declaracion d;
        d.jurisdicciones = grilla({"0,00"});
        ASSERT_TRUE(Cambiar_Jurisdiccion(d, 0, c.columna, QString::fromLatin1(c.texto), c.decimales)) << c.texto;
        EXPECT_EQ(Celdas_Jurisdicciones(d.jurisdicciones)[0][c.columna], QString::fromLatin1(c.celda)) << c.texto;
        EXPECT_EQ(Celdas_Jurisdicciones(d.jurisdicciones)[1][c.columna], QString::fromLatin1(c.celda)) << c.texto;
    }
    Declaracion d;
    d.jurisdicciones = grilla({"0,00"});
    EXPECT_FALSE(Cambiar_Jurisdiccion(d, 1, colJur::Gastos, QStringLiteral("5"), 2));
    EXPECT_FALSE(Cambiar_Jurisdiccion(d, -1, colJur::Gastos, QStringLiteral("5"), 2));
}

// Expenses and income close for a jurisdiction that ceased in the declared year.
TEST(Coeficientes, ExpensesCloseForAJurisdictionCeasedInTheYear)
{
    JurisdiccionDJ j;
    EXPECT_TRUE(Gastos_Abiertos(j, 2001));
    j.cese = QDate(2001, 10, 15);
    EXPECT_FALSE(Gastos_Abiertos(j, 2001));
    EXPECT_TRUE(Gastos_Abiertos(j, 2000));
    EXPECT_TRUE(Gastos_Abiertos(j, 2002));
    j.cese = QDate(2001, 12, 31);
    EXPECT_FALSE(Gastos_Abiertos(j, 2001));
}

TEST(Coeficientes, UnroundedCoefficientsAreCutAfterSixDecimals)
{
    const QList<JurisdiccionDJ> g = grilla({"2,00", "1,00"});
    EXPECT_DOUBLE_EQ(CoefGastos_SinRedondeo(g, 0), 0.666666);
    EXPECT_EQ(CoefIngresos_SinRedondeo(g, 0), 0.0);
    EXPECT_EQ(Tooltip_Coeficientes(g, 0),
              QStringLiteral("Coeficiente de Gastos sin redondeo ( Jurisdicc. 901) : 0,666666   "
                             "Coeficiente de Ingresos sin redondeo ( Jurisdicc. 901) : 0"));
    // The Total row names itself; its coefficients are its own, 1, or 0 when its total is zero.
    EXPECT_EQ(Tooltip_Coeficientes(g, 2),
              QStringLiteral("Coeficiente de Gastos sin redondeo ( Jurisdicc. Total) : 1   "
                             "Coeficiente de Ingresos sin redondeo ( Jurisdicc. Total) : 0"));
    // No jurisdiction: no name, nothing.
    EXPECT_EQ(Tooltip_Coeficientes({}, 0),
              QStringLiteral("Coeficiente de Gastos sin redondeo ( Jurisdicc. ) : 0   "
                             "Coeficiente de Ingresos sin redondeo ( Jurisdicc. ) : 0"));
    for (const auto& [v, t] : std::vector<std::pair<double, QString>>{
             {0.5, "0,5"}, {0.0, "0"}, {1.0, "1"}, {0.000001, "0,000001"}, {0.333333, "0,333333"}})
        EXPECT_EQ(Texto_Plano(v), t);
}

// The unified coefficient is the value its text reads, whatever the amounts: the half-sum (or the
// sum) of the shown coefficients in single precision, five decimals rounded, the fifth cut. Spread
// over many grids, with negative amounts and totals near zero that make large quotients.
TEST(Coeficientes, TheUnifiedCoefficientIsTheValueOfItsText)
{
    quint32 semilla = 12345;
    const auto azar = [&semilla](int tope) {
        semilla = semilla * 1103515245u + 12345u;
        return int((semilla >> 8) % quint32(tope));
    };
    int vistas = 0;
    for (int g = 0; g < 400; ++g) {
        QList<JurisdiccionDJ> j;
        const int n = 1 + azar(24);
        for (int i = 0; i < n; ++i) {
            JurisdiccionDJ r;
            r.codigo = 901 + i;
            r.gastos = Decimal(azar(2000000) - (g % 3 == 0 ? 900000 : 0)).movePoint(-2);
            r.ingresos = g % 5 == 0 ? Decimal() : Decimal(azar(90000000) - (g % 4 == 0 ? 40000000 : 0)).movePoint(-azar(4));
            j << r;
        }
        const Coeficientes c = Calcular_Coeficientes(j);
        const bool suma = Total_Jurisdicciones(j, colJur::Gastos).isZero() || Total_Jurisdicciones(j, colJur::Ingresos).isZero();
        for (const Coeficiente& k : c.filas) {
            const Decimal ambos = k.gastos + k.ingresos;
            const float u = suma ? float(ambos.toDouble()) : float((ambos / Decimal(2)).toDouble());
            ASSERT_EQ(k.unificado, Valor_Numero(Texto_Unificado(u).texto)) << Texto_Unificado(u).texto.toStdString();
            ++vistas;
        }
    }
    EXPECT_GT(vistas, 400);
}
