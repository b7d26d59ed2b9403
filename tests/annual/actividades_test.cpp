// The activity grid's rows and Totals over plain cell texts, and the entries of the list of
// other activities.

#include "annual/actividades.h"
#include "annual/cells.h"
#include "annual/registro.h"
#include "platform/ui/FlexGrid.h"

#include <gtest/gtest.h>

using namespace annual;

namespace {

TablaTexto conActividades(int n)
{
    TablaTexto g(colAct::Cantidad, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(Insertar_FilaActividad(g, QStringLiteral("%1/0").arg(11111 + i, 6, 10, QLatin1Char('0')),
                                         QStringLiteral("02"), QStringLiteral("Actividad %1").arg(i + 1)),
                  Insercion::Insertada);
    return g;
}

}  // namespace

TEST(Actividades, TheFirstActivityMakesTheTotalRowAndDuplicatesAndOverflowAreRefused)
{
    TablaTexto g = conActividades(1);
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(g.row(2), QStringList({"Total", "", "", "0,00", "0,00", "0,00"}));
    EXPECT_EQ(g.totales(), QList<int>{2});
    // Same article as a number and same trimmed code: one row.
    EXPECT_EQ(Insertar_FilaActividad(g, QStringLiteral(" 011111/0 "), QStringLiteral("2"), QStringLiteral("x")),
              Insercion::Repetida);
    // Another article of the same code is another activity.
    EXPECT_EQ(Insertar_FilaActividad(g, QStringLiteral("011111/0"), QStringLiteral("06"), QStringLiteral("x")),
              Insercion::Insertada);

    TablaTexto llena = conActividades(10);
    EXPECT_EQ(llena.rows(), 12);
    EXPECT_EQ(Insertar_FilaActividad(llena, QStringLiteral("099999/0"), QStringLiteral("02"), QStringLiteral("x")),
              Insercion::Llena);
    EXPECT_EQ(Insertar_FilaActividad(llena, QStringLiteral("011111/0"), QStringLiteral("02"), QStringLiteral("x")),
              Insercion::Repetida);
    EXPECT_EQ(llena.text(10, colAct::Descripcion), QStringLiteral("Actividad 10"));
    EXPECT_EQ(llena.text(11, 0), QStringLiteral("Total"));
}

TEST(Actividades, AmountsReplaceTheirOldContributionToTheTotal)
{
    TablaTexto g = conActividades(3);
    Cambiar_MontoActividad(g, 2, colAct::IBD, QStringLiteral("1234,5"));
    EXPECT_EQ(g.text(2, colAct::IBD), QStringLiteral("1.234,50"));
    EXPECT_EQ(g.text(4, colAct::IBD), QStringLiteral("1.234,50"));
    Cambiar_MontoActividad(g, 1, colAct::IBD, QStringLiteral("0,01"));
    Cambiar_MontoActividad(g, 2, colAct::IBD, QStringLiteral("1234,51"));
    EXPECT_EQ(g.text(4, colAct::IBD), QStringLiteral("1.234,52"));
    // Filling a box from its own cell changes nothing.
    Cambiar_MontoActividad(g, 2, colAct::IBD, QStringLiteral("1.234,51"));
    EXPECT_EQ(g.text(4, colAct::IBD), QStringLiteral("1.234,52"));
    // A cleared box empties the cell and takes its amount out.
    Cambiar_MontoActividad(g, 2, colAct::IBD, QStringLiteral("  "));
    EXPECT_EQ(g.text(2, colAct::IBD), QString());
    EXPECT_EQ(g.text(4, colAct::IBD), QStringLiteral("0,01"));
    // The Total row is never written as an activity.
    Cambiar_MontoActividad(g, 4, colAct::IBD, QStringLiteral("5"));
    EXPECT_EQ(g.text(4, colAct::IBD), QStringLiteral("0,01"));
}

TEST(Actividades, MovingRowsOutAndIn)
{
    TablaTexto g = conActividades(10);
    Cambiar_MontoActividad(g, 4, colAct::IBD, QStringLiteral("1000"));
    Cambiar_MontoActividad(g, 4, colAct::ING, QStringLiteral("200"));
    Cambiar_MontoActividad(g, 4, colAct::BING, QStringLiteral("800"));
    Cambiar_MontoActividad(g, 5, colAct::IBD, QStringLiteral("0,5"));
    Quitar_FilaActividad(g, 4);
    EXPECT_EQ(g.rows(), 11);
    EXPECT_EQ(g.row(10), QStringList({"Total", "", "", "0,50", "0,00", "0,00"}));
    Agregar_FilaActividad(g, QStringLiteral("02"), QStringLiteral("011114/3"), QStringLiteral("Cuatro"));
    // Directly above the last activity row, not above the Total row.
    EXPECT_EQ(g.row(9), QStringList({"02", "011114/3", "Cuatro", "", "", ""}));
    EXPECT_EQ(g.text(10, colAct::Descripcion), QStringLiteral("Actividad 10"));
    EXPECT_EQ(g.row(11), QStringList({"Total", "", "", "0,50", "0,00", "0,00"}));

    // The only activity leaves a blank row; the next one in replaces it.
    TablaTexto una = conActividades(1);
    Cambiar_MontoActividad(una, 1, colAct::BING, QStringLiteral("7"));
    Quitar_FilaActividad(una, 1);
    EXPECT_EQ(una.rows(), 3);
    EXPECT_EQ(una.row(1), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(una.row(2), QStringList({"Total", "", "", "0,00", "0,00", "0,00"}));
    Agregar_FilaActividad(una, QStringLiteral("02"), QStringLiteral("011111/0"), QStringLiteral("Uno"));
    EXPECT_EQ(una.rows(), 3);
    EXPECT_EQ(una.row(1), QStringList({"02", "011111/0", "Uno", "", "", ""}));
    EXPECT_EQ(una.text(2, 0), QStringLiteral("Total"));
}

// A plain table of texts removes rows as the window's grid does: one of two rows leaves the other
// (with its Total mark), the only row under the headings stays, and a row that is not there, or
// the headings, are never removed.
TEST(Actividades, ATextTableRemovesRowsAsTheGridDoes)
{
    struct Caso {
        QStringList filas;  // under the headings
        int quitar;
        QStringList quedan;
    };
    const QList<Caso> casos{
        {{"A", "B"}, 1, {"B"}},
        {{"A", "B"}, 2, {"A"}},
        {{"A", "Total"}, 1, {"Total"}},
        {{"A"}, 1, {"A"}},
        {{"A", "B"}, 0, {"A", "B"}},
        {{"A", "B"}, 3, {"A", "B"}},
    };
    for (const Caso& c : casos) {
        TablaTexto tabla(1);
        ui::FlexGrid grilla;
        grilla.setCols(1);
        CeldasGrilla celdas(&grilla);
        for (Celdas* t : {static_cast<Celdas*>(&tabla), static_cast<Celdas*>(&celdas)}) {
            t->setRows(1);
            t->setText(0, 0, QStringLiteral("Encabezado"));
            for (const QString& f : c.filas) t->insertRow({f});
            if (c.filas.back() == QLatin1String("Total")) t->marcarTotal(t->rows() - 1, 0);
            t->removeRow(c.quitar);
            QStringList quedan;
            for (int r = 1; r < t->rows(); ++r) quedan << t->text(r, 0);
            EXPECT_EQ(quedan, c.quedan) << c.filas.join(',').toStdString() << " - " << c.quitar;
            EXPECT_EQ(t->text(0, 0), QStringLiteral("Encabezado"));
        }
        const int total = int(c.quedan.indexOf(QStringLiteral("Total")));
        EXPECT_EQ(tabla.totales(), total < 0 ? QList<int>{} : QList<int>{total + 1}) << c.filas.join(',').toStdString();
    }
}

TEST(Actividades, OtherActivityEntriesGiveBackTheirThreeTexts)
{
    const QString e = Entrada_Otra(QStringLiteral("02"), QStringLiteral("011112/3"),
                                   QStringLiteral("Alícuota Diferencial - Cultivo de trigo"));
    EXPECT_EQ(e, QStringLiteral("02  011112/3  Alícuota Diferencial - Cultivo de trigo"));
    const ActividadPadron a = Partes_Otra(e);
    EXPECT_EQ(a.articulo, QStringLiteral("02"));
    EXPECT_EQ(a.codigo, QStringLiteral("011112/3"));
    EXPECT_EQ(a.descripcion, QStringLiteral("Alícuota Diferencial - Cultivo de trigo"));
    EXPECT_EQ(Descripcion_Actividad(0, QStringLiteral("Sin Tratamiento"), QStringLiteral(" Cultivo ")),
              QStringLiteral("Cultivo"));
    EXPECT_EQ(Descripcion_Actividad(1, QStringLiteral("Exento"), QStringLiteral("Cultivo")),
              QStringLiteral("Exento - Cultivo"));
    EXPECT_EQ(Anio_DeCelda(QStringLiteral("15/10/2001")), 2001);
    EXPECT_EQ(Anio_DeCelda(QString()), 0);
}
