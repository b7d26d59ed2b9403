// Rubro 1 without the window: the activities of a period, the cells' texts and the credits of
// earlier versions of a CM04 (the grid, its boxes and its totals: tests/monthly/rubro1_test.cpp).

#include "monthly/model/rubro1.h"

#include "monthly/model/consulta34.h"

#include "base/numbers.h"
#include "monthly/model/monthly_datos.h"
#include "support/fixture_base.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace monthlytest {
namespace {

using monthly::kExentoAlicuota;
using monthly::kExentoImpuesto;

class Rubro1Test : public DatosMensuales<testsupport::PlainFolderTest> {
protected:
    // guardada forwards to the shared Declaracion_Guardada helper on the fixture's base, with
    // period 200103 and kind 3 unless they are given.
    void guardada(int numero, bool cerrada, int pago, double impuesto, std::initializer_list<std::pair<const char*, double>> otros,
                  int anticipo = 200103, int tipo = 3)
    {
        Declaracion_Guardada(base(), numero, cerrada, pago, impuesto, otros, anticipo, tipo);
    }
};

TEST_F(Rubro1Test, ActivitiesActiveInThePeriod)
{
    contribuyente(kCuit, "PEREZ", 9011234563LL);
    const qint64 cuit = kCuit.toLongLong();
    actividad(kCuit, 1, 2, QDate(2000, 6, 10), 11112, 0);
    actividad(kCuit, 2, 2, QDate(2001, 3, 31), 11112, 1);
    actividad(kCuit, 3, 2, QDate(2001, 4, 1), 11112, 2);
    actividad(kCuit, 4, 2, QDate(2000, 1, 1), 11112, 9);  // a treatment with no reference row
    actividadBaja(kCuit, 1, 8, QDate(2000, 1, 1), QDate(2001, 3, 15), 110211, 0);
    actividadBaja(kCuit, 2, 8, QDate(2000, 1, 1), QDate(), 110211, 1);
    actividadBaja(kCuit, 3, 8, QDate(2000, 1, 1), QDate(2001, 2, 28), 110211, 2);
    // Trace for March 2001: activity 3 starts April 1 and is out; the ceased 3 ended in February
    // and is out; activity 4 has no reference row for its treatment and is out; the ceased 4
    // repeats current 011112/0 and appears once. The ceased 1, which ended March 15, and the
    // ceased 2, which has no end, stay.
    actividadBaja(kCuit, 4, 2, QDate(2000, 1, 1), QDate(2001, 3, 15), 11112, 0);  // also current: once
    QStringList codigos;
    for (const auto& a : monthly::Actividades_DelPeriodo(base(), cuit, {3, 2001})) codigos << a.articulo + " " + a.codigo;
    EXPECT_EQ(codigos, (QStringList{"02 011112/0", "02 011112/1", "08 110211/0", "08 110211/1"}));

    // Twelve active: the first ten, current ones first.
    base().execute("delete from CNV_ContAct");
    base().execute("delete from CNV_ContActBajas");
    for (int t = 0; t < 6; ++t) actividad(kCuit, t + 1, 2, QDate(2000, 1, 1), 11112, t);
    for (int t = 0; t < 6; ++t) actividadBaja(kCuit, t + 1, 2, QDate(2000, 1, 1), QDate(), 110211, t);
    const auto diez = monthly::Actividades_DelPeriodo(base(), cuit, {3, 2001});
    // Only ten are returned: the six current ones at indexes 0 to 5, then the ceased 110211/0 to
    // /3.
    ASSERT_EQ(diez.size(), 10);
    EXPECT_EQ(diez.at(5).codigo, "011112/5");
    EXPECT_EQ(diez.at(6).codigo, "110211/0");
    EXPECT_EQ(diez.at(9).codigo, "110211/3");
}

TEST_F(Rubro1Test, CellTexts)
{
    // The article is padded to two digits and the code to six, followed by "/" and the treatment,
    // and the activity description is trimmed.
    const auto a = monthly::Celdas_Actividad(2, 11112, 0, "Cultivo de trigo ", "Sin Tratamiento Fiscal Particular");
    EXPECT_EQ(a.articulo, "02");
    EXPECT_EQ(a.codigo, "011112/0");
    EXPECT_EQ(a.descripcion, "Cultivo de trigo");
    const auto b = monthly::Celdas_Actividad(13, 110211, 2, "Elaboración de mosto", " Alícuota Reducida");
    EXPECT_EQ(b.articulo, "13");
    EXPECT_EQ(b.codigo, "110211/2");
    // With this treatment text, the trimmed text comes before the description, joined by " - ";
    // with the text in a, nothing comes before it.
    EXPECT_EQ(b.descripcion, "Alícuota Reducida - Elaboración de mosto");
    // Texts longer than their cells are cut, as the grid's cells cut them.
    const auto c = monthly::Celdas_Actividad(123, 1234567, 8, "\tVenta ", "");
    EXPECT_EQ(c.articulo, "12");
    EXPECT_EQ(c.codigo, "1234567/");
    EXPECT_EQ(c.descripcion, " - Venta");
    const auto d = monthly::Celdas_Actividad(0, 0, 0, "", "x");
    EXPECT_EQ(d.articulo, "00");
    EXPECT_EQ(d.codigo, "000000/0");
    EXPECT_EQ(d.descripcion, "");
    // The tax is the base times the rate as a percentage, rounded to two decimals: 1,15 × 50 / 100
    // = 0,575 gives "0,58", and 1234,5 × 3,50 / 100 = 43,2075 gives "43,21".
    EXPECT_EQ(monthly::Formatear_Impuesto("1,15", "50").texto, "0,58");
    EXPECT_EQ(monthly::Formatear_Impuesto("1234,5", "3,50").texto, "43,21");
    EXPECT_EQ(kExentoAlicuota.size(), 8);
    EXPECT_EQ(kExentoImpuesto.size(), 19);
}

TEST_F(Rubro1Test, CreditsOfACM04StartFromTheTax)
{
    contribuyenteBasico(8);
    guardada(0, true, 1, 800, {{"Dec_f_Anticipo04", 300}}, 200103, 4);
    // A closed CM04 original with tax 800 gives credits of 800; its own Dec_f_Anticipo04 of 300 is
    // not taken off.
    EXPECT_EQ(monthly::Creditos_Anteriores(base(), kCuit.toLongLong(), 200103, 901, 4).value(), Decimal(800));
    // An earlier rectification's own credits come off its balance.
    guardada(1, true, 1, 500, {{"Dec_f_Creditos", 120.25}}, 200103, 4);
    // Trace: 800 + (500 − 120,25) = 1179,75.
    EXPECT_EQ(monthly::Creditos_Anteriores(base(), kCuit.toLongLong(), 200103, 901, 4).value(), Decimal::parse("1179.75").value());
}

}  // namespace
}  // namespace monthlytest

TEST(InscripcionMostrada, TheNumberInItsThreeGroups)
{
    // Each pair is the raw text and the text shown. Ten digits are split 3-6-1. Shorter texts are
    // padded with zeros on the left, as "12345" becomes "000-001234-5". Of a longer one,
    // "123456789012", the first ten digits are kept. Inner spaces stay in place. Blank text, "0"
    // and " 22 " show nothing.
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {"   ", ""},
        {"0", ""},
        {" 22 ", ""},
        {"9011234563", "901-123456-3"},
        {" 9011234563\t", "901-123456-3"},
        {"12345", "000-001234-5"},
        {"123456789012", "123-456789-0"},
        {"9", "000-000000-9"},
        {"901 12", "000-0901 1-2"},
    };
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(monthly::Inscripcion_Mostrada(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
}
