// The rules of Rubro 3 where the window's side shows: overflows counted and never shown or beeped,
// and the plain text table removing rows as the window's grid does (the rest of the rules:
// tests/annual/model/actividades_test.cpp).

#include "annual/model/actividades.h"
#include "annual/model/cells.h"
#include "annual/celdas_grilla.h"
#include "annual/model/declaracion.h"
#include "annual/model/anual_datos.h"
#include "platform/ui/FlexGrid.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

using namespace annual;
using namespace anualdoc;

// Amounts too long for their texts are zero texts, counted for the caller and never shown: a typed
// text of 14 integer digits (an amount of zero), and the Total of two amounts of 13.
TEST(Actividades, AmountsTooLongForTheirTextsAreCountedNotShown)
{
    testsupport::DialogScript script;
    Declaracion d = conActividades(2);
    int desbordes = 0;
    ASSERT_TRUE(Cambiar_MontoActividad(d, 0, colAct::IBD, QStringLiteral("12345678901234"), &desbordes));
    EXPECT_EQ(desbordes, 1);
    EXPECT_EQ(d.actividades[0].ibd, Importe(Decimal()));
    for (int i = 0; i < 2; ++i) Cambiar_MontoActividad(d, i, colAct::ING, QStringLiteral("9000000000000"));
    desbordes = 0;
    const QList<QStringList> filas = Celdas_Actividades(d, &desbordes);
    EXPECT_EQ(filas[0][colAct::ING], QStringLiteral("9.000.000.000.000,00"));
    EXPECT_EQ(filas[2][colAct::ING], QStringLiteral("0,00"));
    EXPECT_EQ(desbordes, 1);
    EXPECT_EQ(grilla(d).desbordes(), 1);
    EXPECT_EQ(grilla(conActividades(1)).desbordes(), 0);
    EXPECT_EQ(script.beeps(), 0);
    EXPECT_TRUE(script.messages().empty());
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
