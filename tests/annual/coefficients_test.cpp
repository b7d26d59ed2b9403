// The jurisdiction grid's totals and coefficients over plain cell texts.

#include "annual/cells.h"
#include "annual/coefficients.h"
#include "platform/ui/FlexGrid.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

#include <vector>

using namespace annual;

namespace {

// A grid of jurisdiction rows with the given expenses and income, zero elsewhere, and a Total row.
TablaTexto grilla(const std::vector<QString>& gastos, const std::vector<QString>& ingresos = {})
{
    TablaTexto g(colJur::Cantidad);
    for (size_t i = 0; i < gastos.size(); ++i) {
        QStringList fila = {QString::number(901 + int(i)), QStringLiteral("J"), QStringLiteral("0,0000")};
        for (int c = 3; c <= 7; ++c) fila << QStringLiteral("0,00");
        fila << QStringLiteral("01/01/2000") << QString();
        fila << gastos[i] << QStringLiteral("0,0000") << (i < ingresos.size() ? ingresos[i] : QStringLiteral("0,00"))
             << QStringLiteral("0,0000") << QStringLiteral("0,0000");
        g.insertRow(fila);
    }
    g.insertRow({QStringLiteral("Total")});
    return g;
}

QStringList columna(const Celdas& g, int c)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r) out << g.text(r, c);
    return out;
}

struct CasoCoef {
    std::vector<QString> gastos, ingresos;
    QStringList col11, col13, col14;
};

}  // namespace

TEST(Coeficientes, RecalcularGrillaGivesTheGridsTexts)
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
    };
    for (const CasoCoef& k : casos) {
        TablaTexto g = grilla(k.gastos, k.ingresos);
        Recalcular_Grilla(g);
        EXPECT_EQ(columna(g, colJur::CoefGastos), k.col11) << k.gastos[0].toStdString();
        EXPECT_EQ(columna(g, colJur::CoefIngresos), k.col13) << k.gastos[0].toStdString();
        EXPECT_EQ(columna(g, colJur::CoefUnificado), k.col14) << k.gastos[0].toStdString();
    }
}

TEST(Coeficientes, TotalsAreExactSumsAndTheTypedCoefficientIsNeverReplaced)
{
    TablaTexto g = grilla({"0,10", "0,20", "1.234.567.890,99"});
    g.setText(1, colJur::CoefUnico, QStringLiteral("0,3333"));
    g.setText(2, colJur::CoefUnico, QStringLiteral("0,3333"));
    g.setText(3, colJur::CoefUnico, QStringLiteral("0,3333"));
    g.setText(2, colJur::BaseImponible, QStringLiteral("-5,05"));
    Recalcular_Grilla(g);
    EXPECT_EQ(g.text(4, colJur::Gastos), QStringLiteral("1.234.567.891,29"));
    EXPECT_EQ(g.text(4, colJur::CoefUnico), QStringLiteral("0,9999"));
    EXPECT_EQ(g.text(4, colJur::BaseImponible), QStringLiteral("-5,05"));
    g.setText(3, colJur::CoefUnico, QStringLiteral("0,3334"));
    Totalizar_Columna(g, colJur::CoefUnico, 4);
    EXPECT_EQ(g.text(4, colJur::CoefUnico), QStringLiteral("1,0000"));
}

TEST(Coeficientes, AnExpenseEditLeavesTheIncomeCoefficientsAlone)
{
    TablaTexto g = grilla({"1,00", "3,00"}, {"1,00", "1,00"});
    Recalcular_Grilla(g);
    g.setText(1, colJur::CoefIngresos, QStringLiteral("0,9999"));  // written by the test
    g.setText(1, colJur::Gastos, QStringLiteral("3,00"));
    Totalizar_Columna(g, colJur::Gastos, 2);
    Recalcular_Gastos(g);
    EXPECT_EQ(g.text(1, colJur::CoefGastos), QStringLiteral("0,5000"));
    EXPECT_EQ(g.text(1, colJur::CoefIngresos), QStringLiteral("0,9999"));
    // Column 14 is computed from what the grid shows in 11 and 13.
    EXPECT_EQ(g.text(1, colJur::CoefUnificado), QStringLiteral("0,7499"));

    g.setText(2, colJur::CoefGastos, QStringLiteral("0,1234"));
    g.setText(2, colJur::Ingresos, QStringLiteral("3,00"));
    Totalizar_Columna(g, colJur::Ingresos, 2);
    Recalcular_Ingresos(g);
    EXPECT_EQ(g.text(1, colJur::CoefIngresos), QStringLiteral("0,2500"));
    EXPECT_EQ(g.text(2, colJur::CoefIngresos), QStringLiteral("0,7500"));
    EXPECT_EQ(g.text(2, colJur::CoefGastos), QStringLiteral("0,1234"));
}

TEST(Coeficientes, UnroundedCoefficientsAreCutAfterSixDecimals)
{
    TablaTexto g = grilla({"2,00", "1,00"});
    Recalcular_Grilla(g);
    EXPECT_DOUBLE_EQ(CoefGastos_SinRedondeo(g, 1), 0.666666);
    EXPECT_EQ(CoefIngresos_SinRedondeo(g, 1), 0.0);
    EXPECT_EQ(Tooltip_Coeficientes(g, 1),
              QStringLiteral("Coeficiente de Gastos sin redondeo ( Jurisdicc. 901) : 0,666666   "
                             "Coeficiente de Ingresos sin redondeo ( Jurisdicc. 901) : 0"));
    for (const auto& [v, t] : std::vector<std::pair<double, QString>>{
             {0.5, "0,5"}, {0.0, "0"}, {1.0, "1"}, {0.000001, "0,000001"}, {0.333333, "0,333333"}})
        EXPECT_EQ(Texto_Plano(v), t);
}

// A total too long for its text (two amounts of 13 integer digits) is written as the zero text and
// reported to the cells: a plain table counts it and nothing shows; the window's grid beeps and
// shows the overflow warning once, as it writes the total.
TEST(Coeficientes, ATotalTooLongForItsTextIsReportedToTheCells)
{
    testsupport::DialogScript script;
    TablaTexto tabla = grilla({"9.000.000.000.000,00", "9.000.000.000.000,00"});
    Totalizar_Columna(tabla, colJur::Gastos, 2);
    EXPECT_EQ(tabla.text(tabla.rows() - 1, colJur::Gastos), "0,00");
    EXPECT_EQ(tabla.desbordes(), 1);
    EXPECT_EQ(script.beeps(), 0);
    EXPECT_TRUE(script.messages().empty());

    ui::FlexGrid grid;
    grid.setCols(colJur::Cantidad);
    CeldasGrilla celdas(&grid);
    celdas.setRows(1);
    for (int r = 1; r < tabla.rows(); ++r) celdas.insertRow(tabla.row(r));
    Totalizar_Columna(celdas, colJur::Gastos, 2);
    EXPECT_EQ(celdas.text(celdas.rows() - 1, colJur::Gastos), "0,00");
    EXPECT_EQ(script.trace(), QStringList({"beep", "msg:Overflow. Verifique longitud de los campos !"}));
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages().front().icon, ui::Icon::Warning);
}
