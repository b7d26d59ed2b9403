// The rules of Rubro 3 over documents, no window: the rows and the Total row the grid shows, the
// duplicate and full grid, amounts, moving activities out to the list of other activities and
// back; and the entries of that list. (Overflows shown to no one, and the text table beside the
// window's grid: tests/annual/actividades_test.cpp.)

#include "annual/model/actividades.h"
#include "annual/model/cells.h"
#include "annual/model/declaracion.h"
#include "annual/model/anual_datos.h"
#include "annual/model/registro.h"

#include <gtest/gtest.h>

using namespace annual;
using namespace anualdoc;

TEST(Actividades, TheFirstActivityMakesTheTotalRowAndDuplicatesAndOverflowAreRefused)
{
    // No activity: one blank row and no Total row.
    EXPECT_EQ(grilla(Declaracion{}).rows(), 2);
    EXPECT_EQ(grilla(Declaracion{}).row(1), QStringList(6, QString()));

    Declaracion g = conActividades(1);
    ASSERT_EQ(grilla(g).rows(), 3);
    EXPECT_EQ(grilla(g).row(1), QStringList({"02", "011111/0", "Actividad 1", "", "", ""}));
    EXPECT_EQ(grilla(g).row(2), QStringList({"Total", "", "", "0,00", "0,00", "0,00"}));
    // Same article and code: one row.
    EXPECT_EQ(Insertar_Actividad(g, actividad(2, 11111, 0, QStringLiteral("x"))), Insercion::Repetida);
    // Another article, or another treatment, of the same code is another activity.
    EXPECT_EQ(Insertar_Actividad(g, actividad(6, 11111, 0, QStringLiteral("x"))), Insercion::Insertada);
    EXPECT_EQ(Insertar_Actividad(g, actividad(2, 11111, 3, QStringLiteral("x"))), Insercion::Insertada);
    EXPECT_EQ(grilla(g).row(2).mid(0, 2), QStringList({"06", "011111/0"}));
    EXPECT_EQ(grilla(g).row(3).mid(0, 2), QStringList({"02", "011111/3"}));

    Declaracion llena = conActividades(10);
    EXPECT_EQ(grilla(llena).rows(), 12);
    EXPECT_EQ(Insertar_Actividad(llena, actividad(2, 99999, 0, QStringLiteral("x"))), Insercion::Llena);
    EXPECT_EQ(Insertar_Actividad(llena, actividad(2, 11111, 0, QStringLiteral("x"))), Insercion::Repetida);
    EXPECT_EQ(grilla(llena).text(10, colAct::Descripcion), QStringLiteral("Actividad 10"));
    EXPECT_EQ(grilla(llena).text(11, 0), QStringLiteral("Total"));
    // Beyond the tenth, the list of other activities takes each activity once.
    EXPECT_FALSE(En_Otras(llena, actividad(2, 99999, 0, QString())));
    llena.otras << actividad(2, 99999, 0, QStringLiteral("x"));
    EXPECT_TRUE(En_Otras(llena, actividad(2, 99999, 0, QString())));
    EXPECT_FALSE(En_Otras(llena, actividad(6, 99999, 0, QString())));

    // The register held nothing for the year.
    const Falla f = Validar_ActividadesPadron({});
    EXPECT_EQ(f.mensaje, QStringLiteral("No se encontraron Actividades declaradas para este año"));
    EXPECT_TRUE(f.beep);
    EXPECT_EQ(f.control, Falla::Ninguno);
    EXPECT_TRUE(Validar_ActividadesPadron({actividad(2, 1, 0, QString())}).ok());
}

TEST(Actividades, AmountsReplaceTheirOldContributionToTheTotal)
{
    Declaracion g = conActividades(3);
    EXPECT_TRUE(Cambiar_MontoActividad(g, 1, colAct::IBD, QStringLiteral("1234,5")));
    EXPECT_EQ(grilla(g).text(2, colAct::IBD), QStringLiteral("1.234,50"));
    EXPECT_EQ(grilla(g).text(4, colAct::IBD), QStringLiteral("1.234,50"));
    Cambiar_MontoActividad(g, 0, colAct::IBD, QStringLiteral("0,01"));
    Cambiar_MontoActividad(g, 1, colAct::IBD, QStringLiteral("1234,51"));
    EXPECT_EQ(grilla(g).text(4, colAct::IBD), QStringLiteral("1.234,52"));
    // Filling a box from its own cell changes nothing.
    Cambiar_MontoActividad(g, 1, colAct::IBD, QStringLiteral("1.234,51"));
    EXPECT_EQ(grilla(g).text(4, colAct::IBD), QStringLiteral("1.234,52"));
    // A cleared box empties the cell and takes its amount out; zero is an amount.
    Cambiar_MontoActividad(g, 1, colAct::IBD, QStringLiteral("  "));
    EXPECT_EQ(grilla(g).text(2, colAct::IBD), QString());
    EXPECT_FALSE(g.actividades[1].ibd.has_value());
    EXPECT_EQ(grilla(g).text(4, colAct::IBD), QStringLiteral("0,01"));
    Cambiar_MontoActividad(g, 2, colAct::ING, QStringLiteral("0"));
    EXPECT_EQ(grilla(g).text(3, colAct::ING), QStringLiteral("0,00"));
    EXPECT_EQ(g.actividades[2].ing, Importe(Decimal()));
    // The Total row is never written as an activity.
    EXPECT_FALSE(Cambiar_MontoActividad(g, 3, colAct::IBD, QStringLiteral("5")));
    EXPECT_FALSE(Cambiar_MontoActividad(g, -1, colAct::IBD, QStringLiteral("5")));
    EXPECT_EQ(grilla(g).text(4, colAct::IBD), QStringLiteral("0,01"));
}

TEST(Actividades, MovingRowsOutAndIn)
{
    Declaracion g = conActividades(10);
    Cambiar_MontoActividad(g, 3, colAct::IBD, QStringLiteral("1000"));
    Cambiar_MontoActividad(g, 3, colAct::ING, QStringLiteral("200"));
    Cambiar_MontoActividad(g, 3, colAct::BING, QStringLiteral("800"));
    Cambiar_MontoActividad(g, 4, colAct::IBD, QStringLiteral("0,5"));
    EXPECT_TRUE(Validar_Quitar(g, 3).ok());
    EXPECT_FALSE(Quitar_Actividad(g, 3));
    EXPECT_EQ(grilla(g).rows(), 11);
    EXPECT_EQ(grilla(g).row(10), QStringList({"Total", "", "", "0,50", "0,00", "0,00"}));
    // The list takes it without its amounts, as its entry shows it.
    ASSERT_EQ(g.otras.size(), 1);
    EXPECT_EQ(Entrada_Otra(g.otras[0]), QStringLiteral("02  011114/0  Actividad 4"));
    EXPECT_TRUE(Validar_Agregar(g, 0).ok());
    const Agregada a = Agregar_Actividad(g, 0);
    EXPECT_FALSE(a.blancoQuitado);
    EXPECT_EQ(a.indice, 8);
    EXPECT_TRUE(g.otras.isEmpty());
    // Directly above the last activity row, not above the Total row, its amounts blank.
    EXPECT_EQ(grilla(g).row(9), QStringList({"02", "011114/0", "Actividad 4", "", "", ""}));
    EXPECT_EQ(grilla(g).text(10, colAct::Descripcion), QStringLiteral("Actividad 10"));
    EXPECT_EQ(grilla(g).row(11), QStringList({"Total", "", "", "0,50", "0,00", "0,00"}));

    // An activity of treatment 3 goes out and comes back with its code and description.
    Declaracion tres;
    Insertar_Actividad(tres, actividad(6, 11112, 3, QStringLiteral("Alícuota Diferencial - Cultivo de trigo")));
    Insertar_Actividad(tres, actividad(2, 11111, 0, QStringLiteral("Cultivo de arroz")));
    Quitar_Actividad(tres, 0);
    EXPECT_EQ(Entrada_Otra(tres.otras[0]), QStringLiteral("06  011112/3  Alícuota Diferencial - Cultivo de trigo"));
    Agregar_Actividad(tres, 0);
    EXPECT_EQ(grilla(tres).row(1), QStringList({"06", "011112/3", "Alícuota Diferencial - Cultivo de trigo", "", "", ""}));

    // The only activity leaves a blank row; the next one in replaces it.
    Declaracion una = conActividades(1);
    Cambiar_MontoActividad(una, 0, colAct::BING, QStringLiteral("7"));
    EXPECT_TRUE(Quitar_Actividad(una, 0));
    EXPECT_EQ(grilla(una).rows(), 3);
    EXPECT_EQ(grilla(una).row(1), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(grilla(una).row(2), QStringList({"Total", "", "", "0,00", "0,00", "0,00"}));
    const Agregada b = Agregar_Actividad(una, 0);
    EXPECT_TRUE(b.blancoQuitado);
    EXPECT_EQ(b.indice, 0);
    EXPECT_EQ(grilla(una).rows(), 3);
    EXPECT_EQ(grilla(una).row(1), QStringList({"02", "011111/0", "Actividad 1", "", "", ""}));
    EXPECT_EQ(grilla(una).text(2, 0), QStringLiteral("Total"));
}

// Amounts typed on the blank row go with it when an activity moves in: the Total row is the sum of
// the rows the grid shows.
TEST(Actividades, TheBlankRowTakesItsAmountsWithIt)
{
    Declaracion una = conActividades(1);
    Quitar_Actividad(una, 0);
    EXPECT_TRUE(Cambiar_MontoActividad(una, 0, colAct::IBD, QStringLiteral("99")));
    EXPECT_EQ(grilla(una).row(1), QStringList({"", "", "", "99,00", "", ""}));
    EXPECT_EQ(grilla(una).text(2, colAct::IBD), QStringLiteral("99,00"));
    Agregar_Actividad(una, 0);
    EXPECT_EQ(grilla(una).row(1), QStringList({"02", "011111/0", "Actividad 1", "", "", ""}));
    EXPECT_EQ(grilla(una).row(2), QStringList({"Total", "", "", "0,00", "0,00", "0,00"}));
}

TEST(Actividades, WhatMayMoveOutAndIn)
{
    Declaracion g = conActividades(2);
    const QString quitar = QStringLiteral("Debe seleccionar una Actividad para poder quitarla de la grilla");
    const QString elegir = QStringLiteral("Debe seleccionar una Actividad para agregarla a la grilla");
    const QString llena = QStringLiteral("Debe quitar una de las Actividades de la grilla para poder agregar la Actividad");
    for (const auto& [indice, mensaje] : std::vector<std::pair<int, QString>>{{-1, quitar}, {0, ""}, {1, ""}, {2, quitar}}) {
        const Falla f = Validar_Quitar(g, indice);
        EXPECT_EQ(f.mensaje, mensaje) << indice;
        EXPECT_EQ(f.control, Falla::Ninguno) << indice;
        if (!f.ok()) EXPECT_TRUE(f.beep);
    }
    // Nothing chosen in the list, an entry that is not there, ten in the grid.
    EXPECT_EQ(Validar_Agregar(g, -1).mensaje, elegir);
    EXPECT_EQ(Validar_Agregar(g, 0).mensaje, elegir);
    g.otras << actividad(2, 5, 0, QStringLiteral("x"));
    EXPECT_TRUE(Validar_Agregar(g, 0).ok());
    Declaracion diez = conActividades(10);
    diez.otras << actividad(2, 5, 0, QStringLiteral("x"));
    EXPECT_EQ(Validar_Agregar(diez, 0).mensaje, llena);
    EXPECT_EQ(Validar_Agregar(diez, -1).mensaje, elegir);
    // The blank row is no activity to move out.
    Declaracion una = conActividades(1);
    Quitar_Actividad(una, 0);
    EXPECT_EQ(Validar_Quitar(una, 0).mensaje, quitar);
}

TEST(Actividades, OtherActivityEntriesGiveBackTheirThreeTexts)
{
    const QString e = Entrada_Otra(QStringLiteral("02"), QStringLiteral("011112/3"),
                                   QStringLiteral("Alícuota Diferencial - Cultivo de trigo"));
    EXPECT_EQ(e, QStringLiteral("02  011112/3  Alícuota Diferencial - Cultivo de trigo"));
    const ActividadDJ a = actividad(2, 11112, 3, QStringLiteral("Alícuota Diferencial - Cultivo de trigo"));
    EXPECT_EQ(Entrada_Otra(a), e);
    EXPECT_EQ(Texto_Articulo(a), QStringLiteral("02"));
    EXPECT_EQ(Texto_Codigo(a), QStringLiteral("011112/3"));
    EXPECT_EQ(Descripcion_Actividad(0, QStringLiteral("Sin Tratamiento"), QStringLiteral(" Cultivo ")),
              QStringLiteral("Cultivo"));
    EXPECT_EQ(Descripcion_Actividad(1, QStringLiteral("Exento"), QStringLiteral("Cultivo")),
              QStringLiteral("Exento - Cultivo"));
}
