// The closing's coefficient warning over plain values, no window (the closing checks on the
// window: tests/monthly/closing_checks_test.cpp).

#include "monthly/model/cierre.h"

#include "base/numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(CoeficientesTest, ExactSumOfTheOthers)
{
    monthly::CoeficientesOtras o;
    o.suma = Decimal::fromDouble(0.7) + Decimal::fromDouble(0.2);
    o.filas = 2;
    EXPECT_FALSE(monthly::Aviso_Coeficiente(o, Decimal::fromDouble(0.1), 3));
}

}  // namespace
