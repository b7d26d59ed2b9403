// The register window keeps the rules stated by code whatever the order of the lists' entries (the
// rules themselves: tests/register/model/rules_test.cpp).

#include "register/model/consultas.h"
#include "register/frmPadron_fixture.h"
#include "register/model/persistence.h"
#include "register/model/legajo.h"

#include "core/session.h"
#include "platform/db/Database.h"

namespace {

using padrontest::Padron;
using padrontest::VentanaTest;
using testsupport::internals;
using testsupport::DialogScript;

constexpr qint64 kCuit = 30700000016LL;

class RulesWindowTest : public VentanaTest {};

// The legal forms and the provinces listed in reverse order: the window still enables, stores and
// loads by code.
TEST_F(RulesWindowTest, ReversedListsKeepTheRulesByCode)
{
    DialogScript s;
    Padron& f = conMotivo(MotivoA, QStringLiteral("30700000016"));

    QList<std::pair<QString, qint64>> formas;
    for (int i = f.cmbNatJur->listCount() - 1; i >= 0; --i)
        formas << std::pair{f.cmbNatJur->itemText(i), f.cmbNatJur->itemData(i)};
    f.cmbNatJur->clear();
    for (const auto& [t, c] : formas) f.cmbNatJur->addItem(t, c);
    QList<std::pair<QString, qint64>> provincias;
    for (int i = f.cmbCProv[0]->listCount() - 1; i >= 0; --i)
        provincias << std::pair{f.cmbCProv[0]->itemText(i), f.cmbCProv[0]->itemData(i)};
    for (auto* p : f.cmbCProv) {
        p->clear();
        for (const auto& [t, c] : provincias) p->addItem(t, c);
    }

    f.mskCRSoc->setText(QStringLiteral("ACME"));
    for (qint64 codigo : {110, 290, 230}) {
        padron::eliminarContrib(base(), 30700000016LL);
        f.cmbNatJur->setListIndex(Buscar_EnCombo(f.cmbNatJur, codigo));
        // Choosing a legal form empties the IGJ boxes: typed after it.
        f.mskC6NumInsc->setText(QStringLiteral("IGJ 1"));
        f.mskC6FecIns->setText(QStringLiteral("15/03/2001"));
        // Enabled by its own flag (the tab strip around it is disabled in header mode).
        EXPECT_EQ(!f.mskC6NumInsc->testAttribute(Qt::WA_ForceDisabled), codigo == 230) << codigo;
        ASSERT_NO_THROW(padron::Guardar_Legajo(base(), internals(*f.w).Legajo_EnPantalla()));
        const db::Recordset rs = base().query(QStringLiteral("select * from CNV_Contribuyentes"));
        EXPECT_EQ(rs.integer(QStringLiteral("con_i_personeriaid")), codigo);
        EXPECT_EQ(rs.isNull(QStringLiteral("con_vc_inscripcionper")), codigo != 230) << codigo;
    }

    f.cmbCProv[0]->setListIndex(Buscar_EnCombo(f.cmbCProv[0], 905));
    f.cmbCProv[1]->setListIndex(Buscar_EnCombo(f.cmbCProv[1], 924));
    padron::eliminarContrib(base(), 30700000016LL);
    ASSERT_NO_THROW(padron::Guardar_Legajo(base(), internals(*f.w).Legajo_EnPantalla()));
    const db::Recordset dom = base().query(QStringLiteral("select * from CNV_Domicilio"));
    EXPECT_EQ(dom.integer(QStringLiteral("Dom_i_Provincia")), 905);
    EXPECT_EQ(dom.integer(QStringLiteral("Dom_i_Provincia2")), 924);

    f.cmbCProv[0]->setListIndex(-1);
    f.cmbCProv[1]->setListIndex(-1);
    ASSERT_TRUE(internals(*f.w).Cargar_Contrib());
    internals(*f.w).Cargar_Datos();
    EXPECT_EQ(f.cmbCProv[0]->itemData(f.cmbCProv[0]->listIndex()), 905);
    EXPECT_EQ(f.cmbCProv[1]->itemData(f.cmbCProv[1]->listIndex()), 924);
}

}  // namespace
