// The declaration's rows as the save stores them, from the document without a window: each
// amount as the value its cell shows, the dates a date box takes, the blank activity row refused;
// and the number the header proposes.

#include "annual/model/declaracion.h"
#include "annual/model/guardado.h"

#include "platform/db/Database.h"
#include "support/fixture_base.h"

#include <gtest/gtest.h>

namespace {

using GuardadoTest = testsupport::PlainFolderTest;

// The key that every save in this file writes under.
const annual::ClaveDJ kClave{20123456786, 2001, 0};

Decimal D(const char* texto)
{
    // Only for literals that parse; the parse result is taken without a check.
    return *Decimal::parse(QString::fromLatin1(texto));
}

// Rounding goes half away from zero to the given number of places: 1234.565 shows 1234.57 and
// -1234.565 shows -1234.57, while -0.004 shows 0, not -0. A result that needs more than 13 integer
// digits shows 0: 9999999999999.995 rounds to 10000000000000.00 and 12345678901234 already has 14
// digits, so both show 0.
TEST(ValorMostrado, TheValueOfTheTextAnAmountShows)
{
    struct Caso {
        const char* valor;
        int decimales;
        const char* mostrado;
    } casos[] = {
        {"1234.565", 2, "1234.57"},           {"-1234.565", 2, "-1234.57"},        {"0.005", 2, "0.01"},
        {"-0.004", 2, "0"},                   {"0.12345", 4, "0.1235"},            {"-0.00005", 4, "-0.0001"},
        {"9999999999999.994", 2, "9999999999999.99"},                             {"9999999999999.995", 2, "0"},
        {"-9999999999999.995", 2, "0"},       {"12345678901234", 2, "0"},          {"7", 2, "7"},
    };
    // The streamed value names the failing case.
    for (const Caso& c : casos)
        EXPECT_EQ(Valor_Mostrado(D(c.valor), c.decimales), D(c.mostrado)) << c.valor;
}

// Each amount is stored as the double of the value its cell shows, a blank one as 0.
TEST_F(GuardadoTest, ActivityAmountsAreStoredAsTheirCellsShowThem)
{
    annual::ActividadDJ a;
    a.articulo = 6;
    a.codigo = 11112;
    a.tratamiento = 2;
    // This value is stored rounded, as 1234.57, not as the value it was given.
    a.ibd = D("1234.565");
    // This value has 14 integer digits, so it shows 0 and is stored as 0.
    a.bing = D("12345678901234.5");
    annual::Guardar_ActividadesDJ(base(), kClave, {a});
    // The columns map as follows: ActividadesID is codigo, CodArticulo is articulo and
    // ComercializacionID is tratamiento. Calling typeof checks that each amount is stored as a
    // real and not as Null.
    const db::Recordset rs = base().query(QStringLiteral(
        "select DecAnAct_i_ActividadesID, DecAnAct_i_CodArticulo, DecAnAct_i_ComercializacionID, typeof(DecAnAct_f_IBD), "
        "DecAnAct_f_IBD, typeof(DecAnAct_f_ING), DecAnAct_f_ING, DecAnAct_f_BING from CNV_DecAnualAct"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value(0).toLongLong(), 11112);
    EXPECT_EQ(rs.value(1).toLongLong(), 6);
    EXPECT_EQ(rs.value(2).toLongLong(), 2);
    EXPECT_EQ(rs.value(3).toString(), QStringLiteral("real"));
    // The exact comparison holds because the stored double is the conversion of the shown 1234.57.
    EXPECT_EQ(rs.value(4).toDouble(), 1234.57);
    EXPECT_EQ(rs.value(5).toString(), QStringLiteral("real"));
    // ING was never set on the activity, yet it is stored as a real 0 and not as Null.
    EXPECT_EQ(rs.value(6).toDouble(), 0.0);
    EXPECT_EQ(rs.value(7).toDouble(), 0.0);
}

// The blank row moving out the only activity leaves has no activity to store: the save raises
// and the caller rolls back.
TEST_F(GuardadoTest, TheBlankActivityRowRaises)
{
    annual::ActividadDJ blanco;
    blanco.enBlanco = true;
    // The transaction is open around the save, as the caller's would be; the save is expected to
    // throw db::Exception and not to return.
    db::Transaction t(base());
    EXPECT_THROW(annual::Guardar_ActividadesDJ(base(), kClave, {blanco}), db::Exception);
}

// A jurisdiction's dates are stored when a date box would take them; none and any other date
// store Null.
TEST_F(GuardadoTest, JurisdictionDatesAreStoredWhenADateBoxTakesThem)
{
    // Years 1753 through 2200 are taken, both limits included. Dates one day beyond either limit,
    // years 999 and 10000, and the invalid QDate all store Null.
    const QDate casos[] = {QDate(2000, 3, 1), QDate(2024, 2, 29), QDate(1753, 1, 1), QDate(2200, 12, 31),
                           QDate(1752, 12, 31), QDate(2201, 1, 1), QDate(999, 12, 31), QDate(10000, 1, 1), QDate()};
    QList<annual::JurisdiccionDJ> jur;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        annual::JurisdiccionDJ j;
        // Each case gets its own jurisdiction code, so its row can be queried back alone.
        j.codigo = 901 + i;
        j.inicio = casos[i];
        // The start and the end get the same date, so both columns are checked against one rule.
        j.cese = casos[i];
        jur << j;
    }
    annual::Guardar_JurisdiccionesDJ(base(), kClave, jur);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const QDate& f = casos[i];
        // This mirrors the date box's range, and the asserts below are checked against it.
        const bool guardada = f.isValid() && f.year() >= 1753 && f.year() <= 2200;
        const db::Recordset r = base().query(QStringLiteral("select DecAnJur_i_Fecha_Inic, DecAnJur_i_Fecha_Cese from "
                                                            "CNV_DecAnualJur where DecAnJur_i_Jurisdiccion = ?"),
                                             {901 + i});
        ASSERT_FALSE(r.eof()) << i;
        EXPECT_EQ(r.date(QStringLiteral("DecAnJur_i_Fecha_Inic")), guardada ? f : QDate()) << i;
        EXPECT_EQ(r.isNull(QStringLiteral("DecAnJur_i_Fecha_Cese")), !guardada) << i;
    }
}

// Asignar_Numero reads the stored numbers and the typed box. With no rows, it proposes "00" with
// the box disabled, whatever was typed. With every row closed, a blank box gets the next number, a
// new typed number is kept for Ingresar, and an existing one switches to Eliminar. An open row
// wins over anything typed: typing "03" while 01 is open goes back to "01" with a warning. The
// open row is proposed even when a higher closed number exists, as 03 is beside 7. Once 99 is
// reached, it stays on 99 in Eliminar mode with a warning.
TEST(Numeracion, WhatTheHeaderProposes)
{
    using annual::Modo;
    using annual::NumeroDJ;
    auto filas = [](std::initializer_list<std::pair<int, bool>> l) {
        QList<NumeroDJ> out;
        for (const auto& [n, cerrada] : l) out << NumeroDJ{n, cerrada, 0};
        return out;
    };
    const QString enProceso =
        QStringLiteral("No se puede ingresar una nueva Rectificativa hasta que no cierre la que está en proceso");
    const struct {
        QList<NumeroDJ> filas;
        QString caja;
        QString numero;
        bool deshabilitar;
        Modo modo;
        QString aviso;
    } casos[] = {
        {{}, "", "00", true, Modo::Ingresar, ""},
        {{}, "05", "00", true, Modo::Ingresar, ""},
        {filas({{0, true}, {1, true}}), "", "02", false, Modo::Ingresar, ""},
        {filas({{0, true}, {1, true}}), "07", "07", false, Modo::Ingresar, ""},
        {filas({{0, true}, {1, true}}), "00", "00", false, Modo::Eliminar, ""},
        {filas({{0, true}, {1, true}}), "01", "01", false, Modo::Eliminar, ""},
        {filas({{0, true}, {1, false}}), "", "01", false, Modo::Editar, ""},
        {filas({{0, true}, {1, false}}), "03", "01", false, Modo::Editar, enProceso},
        {filas({{0, true}, {1, true}, {3, false}, {7, true}}), "", "03", false, Modo::Editar, ""},
        {filas({{0, true}, {99, true}}), "", "99", false, Modo::Eliminar,
         "No se pueden ingresar más Rectificativas para este año"},
    };
    for (const auto& c : casos) {
        const annual::Propuesta p = annual::Asignar_Numero(c.filas, c.caja);
        // The box and the row count identify the failing case.
        EXPECT_EQ(p.numero, c.numero) << c.caja.toStdString() << " " << c.filas.size();
        EXPECT_EQ(p.deshabilitar, c.deshabilitar) << c.caja.toStdString();
        EXPECT_EQ(p.modo, c.modo) << c.caja.toStdString() << " " << c.filas.size();
        EXPECT_EQ(p.aviso, c.aviso) << c.caja.toStdString();
    }
}

}  // namespace
