// The register's rules stated by code: they hold whatever the order of the lists' entries.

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
namespace Motivo = padron::Motivo;

constexpr qint64 kCuit = 30700000016LL;

TEST(RulesByCode, NoCompanyRegisterDataOnlyForOnePersonAndDeFacto)
{
    for (qint64 codigo : {110, 230, 220, 250, 210, 260, 240, 290, 330, 280, 270, 410, 300, 510, 0})
        EXPECT_EQ(padron::sinDatosIgj(codigo), codigo == 110 || codigo == 290) << codigo;
}

TEST(RulesByCode, LocalJurisdictionIsStoredAsItsCodePlusOne)
{
    EXPECT_EQ(padron::jurLocalGuardada(901), QVariant(qint64(902)));
    EXPECT_EQ(padron::jurLocalGuardada(924), QVariant(qint64(925)));
    EXPECT_TRUE(padron::jurLocalGuardada(0).isNull());
    EXPECT_EQ(padron::jurLocalDeGuardada(QVariant(qint64(902))), 901);
    EXPECT_EQ(padron::jurLocalDeGuardada(QVariant(qint64(925))), 924);
    EXPECT_EQ(padron::jurLocalDeGuardada(QVariant()), 0);
}

TEST(RulesByCode, MotiveFollowsTheStoredInscriptionNumber)
{
    struct Caso {
        int motivo;
        qint64 inscripcion;
        int nuevo;  // -2: no change
    };
    const Caso casos[] = {
        {Motivo::E, 0, Motivo::H},          {Motivo::A, 0, Motivo::H},          {Motivo::G, 0, Motivo::H},
        {Motivo::H, 0, -2},                 {Motivo::I, 0, -2},                 {Motivo::H, 9010000011LL, Motivo::E},
        {Motivo::H, 22, Motivo::E},         {Motivo::E, 9010000011LL, -2},      {Motivo::I, 22, -2},
    };
    for (const Caso& k : casos) {
        const auto a = padron::ajustePorInscripcion(k.motivo, k.inscripcion);
        EXPECT_EQ(a ? a->motivo : -2, k.nuevo) << k.motivo << " " << k.inscripcion;
        if (a)
            EXPECT_EQ(a->aviso, k.nuevo == Motivo::H ? padrontest::kSinNumero : padrontest::kConNumero);
    }
}

TEST(RulesByCode, WhatEachMotiveWrites)
{
    // A..I: taxpayer, address, activities, jurisdictions.
    const char* esperado[] = {"1111", "1111", "0001", "0011", "1111", "0011", "0000", "1000", "0000"};
    for (int m = Motivo::A; m <= Motivo::I; ++m) {
        const QString s = QStringLiteral("%1%2%3%4")
                              .arg(int(padron::guardaContribuyente(m)))
                              .arg(int(padron::guardaDomicilio(m)))
                              .arg(int(padron::guardaActividades(m)))
                              .arg(int(padron::guardaJurisdicciones(m)));
        EXPECT_EQ(s, QLatin1String(esperado[m])) << m;
    }
    EXPECT_FALSE(padron::guardaJurisdicciones(Motivo::Ninguno));
}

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
