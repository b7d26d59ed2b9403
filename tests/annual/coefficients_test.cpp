// The jurisdictions of Rubros 6 and 8 where the window's side shows: overflows counted and never
// shown or beeped (the rest of the rules: tests/annual/model/coefficients_test.cpp).

#include "annual/model/coefficients.h"
#include "annual/model/declaracion.h"
#include "annual/model/anual_datos.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

using namespace annual;
using namespace anualdoc;

// Amounts too long for their texts are zero texts, counted for the caller and never shown: a typed
// text of 14 integer digits (the value zero), and a total of two amounts of 13.
TEST(Coeficientes, AmountsTooLongForTheirTextsAreCountedNotShown)
{
    testsupport::DialogScript script;
    Declaracion d;
    d.jurisdicciones = grilla({"0,00", "0,00"});
    int desbordes = 0;
    ASSERT_TRUE(Cambiar_Jurisdiccion(d, 0, colJur::BaseImponible, QStringLiteral("12345678901234"), 2, &desbordes));
    EXPECT_EQ(desbordes, 1);
    EXPECT_TRUE(d.jurisdicciones[0].baseImponible.isZero());

    d.jurisdicciones[0].gastos = Valor_DeTexto(QStringLiteral("9.000.000.000.000,00"));
    d.jurisdicciones[1].gastos = Valor_DeTexto(QStringLiteral("9.000.000.000.000,00"));
    desbordes = 0;
    const QList<QStringList> filas = Celdas_Jurisdicciones(d.jurisdicciones, &desbordes);
    EXPECT_EQ(filas[0][colJur::Gastos], QStringLiteral("9.000.000.000.000,00"));
    EXPECT_EQ(filas[2][colJur::Gastos], QStringLiteral("0,00"));
    EXPECT_EQ(filas[0][colJur::CoefGastos], QStringLiteral("0,5000"));
    EXPECT_EQ(desbordes, 1);
    EXPECT_EQ(Tabla_Jurisdicciones(d).desbordes(), 1);
    EXPECT_EQ(Celdas_Jurisdicciones(grilla({"1,00"}), &desbordes).size(), 2);
    EXPECT_EQ(desbordes, 1);
    EXPECT_EQ(script.beeps(), 0);
    EXPECT_TRUE(script.messages().empty());
}
