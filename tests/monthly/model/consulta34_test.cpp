// The monthly forms query's plain rules: the year it takes and the template of each form.

#include "monthly/model/consulta34.h"

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

TEST(Consulta34Plain, YearAndTemplate)
{
    EXPECT_TRUE(monthly::Anio_Valido("2001"));
    for (const QString t : {"200", "20 1", "", "2001x", "ab01"}) EXPECT_FALSE(monthly::Anio_Valido(t)) << t.toStdString();
    EXPECT_EQ(monthly::Plantilla_Formulario(3), "CM03.rpt");
    EXPECT_EQ(monthly::Plantilla_Formulario(4), "CM04.rpt");
    EXPECT_EQ(monthly::Plantilla_Formulario(5), "");
}

}  // namespace
}  // namespace monthlytest
