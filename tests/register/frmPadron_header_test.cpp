// The register window's header: motive and taxpayer choice, the CUIT box, the header button's
// refusals, the replacement CUIT check and the upper-case name box.

#include "register/frmPadron_fixture.h"

#include "register/model/chequeos.h"

namespace padrontest {
namespace {

// ---- Motive and taxpayer choice ------------------------------------------------------------------

TEST_F(frmPadronTest, TheStoredInscriptionNumberAdjustsTheMotive)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    ASSERT_EQ(f.cmbContribuyentes->list(0), QStringLiteral("ACME SRL"));

    // Number 0 chosen under E: only H (assignment) is allowed.
    f.cmbMotivo->setListIndex(MotivoE);
    ASSERT_TRUE(s.messages().empty());
    elegir(kSinInsc);
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:") + kSinNumero}));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(f.motivo(), int(MotivoH));
    EXPECT_EQ(f.mskCuit->rawText(), kSinInsc);
    EXPECT_EQ(f.cmdEditar->text(), QStringLiteral("  &Editar"));

    // Deletion is accepted for it.
    s.clear();
    f.cmbMotivo->setListIndex(MotivoI);
    EXPECT_TRUE(s.messages().empty());
    EXPECT_EQ(f.motivo(), int(MotivoI));
    EXPECT_EQ(f.cmdEditar->text(), QStringLiteral("  &Eliminar"));

    // The placeholder 22 counts as a number: H is refused.
    f.cmbMotivo->setListIndex(MotivoH);
    s.clear();
    elegir(kPlace);
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:") + kConNumero}));
    EXPECT_EQ(f.motivo(), int(MotivoE));

    // Choosing A or B empties the CUIT box and the selection.
    for (int m : {MotivoA, MotivoB}) {
        elegir(kAcme);
        ASSERT_EQ(f.mskCuit->rawText(), kAcme);
        f.cmbMotivo->setListIndex(m);
        EXPECT_TRUE(f.mskCuit->rawText().isEmpty());
        EXPECT_EQ(f.cmbContribuyentes->listIndex(), -1);
        EXPECT_EQ(f.cmdEditar->text(), QStringLiteral("  &Ingresar"));
    }
}

TEST_F(frmPadronTest, ChoosingATaxpayerUnderAOrBGivesEOrH)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    struct Caso {
        int motivo;
        QString cuit;
        int esperado;
        bool aviso;
    };
    const Caso casos[] = {
        {MotivoA, kAcme, MotivoE, false},   {MotivoB, kAcme, MotivoE, false},
        {MotivoA, kPlace, MotivoE, false},  {MotivoB, kPlace, MotivoE, false},
        {MotivoA, kSinInsc, MotivoH, true}, {MotivoB, kSinInsc, MotivoH, true},
    };
    for (const Caso& c : casos) {
        // From a clean header: a CUIT left in the box would make the motive handler decide.
        f.cmbContribuyentes->setListIndex(-1);
        f.mskCuit->clear();
        f.cmbMotivo->setListIndex(c.motivo);
        ASSERT_EQ(f.motivo(), c.motivo);
        s.clear();
        elegir(c.cuit);
        EXPECT_EQ(f.motivo(), c.esperado) << c.cuit.toStdString();
        EXPECT_EQ(f.mskCuit->rawText(), c.cuit);
        if (c.aviso)
            EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:") + kSinNumero}));
        else
            EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    }
    // Leaving the motive list with A and a chosen taxpayer makes it E.
    elegir(kAcme);
    f.cmbMotivo->setListIndex(MotivoA);
    f.cmbContribuyentes->setListIndex(-1);
    dejar(f.cmbMotivo);
    EXPECT_EQ(f.motivo(), int(MotivoA));
}

TEST_F(frmPadronTest, VeskaFlagFollowsTheChosenTaxpayer)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    elegir(kAcme);
    EXPECT_TRUE(internals(*f.w).veska);
    elegir(kPlace);
    EXPECT_FALSE(internals(*f.w).veska);
}

// ---- The CUIT box ---------------------------------------------------------------------------------

TEST_F(frmPadronTest, LeavingTheCuitBoxKeepsItInStepWithTheList)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();

    // Blank, or with a gap that makes it no number: "0" and no taxpayer.
    elegir(kAcme);
    f.mskCuit->clear();
    dejar(f.mskCuit);
    EXPECT_EQ(f.mskCuit->rawText(), QStringLiteral("0"));
    EXPECT_EQ(f.cmbContribuyentes->listIndex(), -1);
    f.mskCuit->setText(QStringLiteral("1  - 2        -  "));
    ASSERT_EQ(f.mskCuit->rawText(), QStringLiteral("1 2"));
    dejar(f.mskCuit);
    EXPECT_EQ(f.mskCuit->rawText(), QStringLiteral("0"));
    EXPECT_EQ(f.cmbContribuyentes->listIndex(), -1);

    // A stored CUIT chooses its taxpayer, and the motive follows it.
    f.cmbMotivo->setListIndex(MotivoA);
    f.mskCuit->setText(kPlace);
    dejar(f.mskCuit);
    EXPECT_EQ(f.cmbContribuyentes->text(), QStringLiteral("PLACEHOLDER SA"));
    EXPECT_EQ(f.motivo(), int(MotivoE));

    // The same CUIT again runs no taxpayer choice.
    s.clear();
    f.cmbMotivo->setListIndex(MotivoH);
    s.clear();
    f.mskCuit->setText(kPlace);
    dejar(f.mskCuit);
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(f.motivo(), int(MotivoE));  // set by the motive handler when H was chosen
}

TEST_F(frmPadronTest, AnUnknownCuitMovesTheFocusToTheButton)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    f.cmbMotivo->setListIndex(MotivoC);
    f.mskCuit->setFocus();
    QTest::keyClicks(f.mskCuit, kNueva);
    ASSERT_EQ(f.mskCuit->rawText(), kNueva);
    dejar(f.mskCuit);
    EXPECT_EQ(f.cmbContribuyentes->listIndex(), -1);
    EXPECT_EQ(f.motivo(), int(MotivoC));
    EXPECT_EQ(f.focusWidget(), f.cmdEditar);
}

TEST_F(frmPadronTest, FocusLeavingTheCuitBoxRunsItsHandler)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    f.mskCuit->setFocus();
    QTest::keyClicks(f.mskCuit, kAcme);
    f.cmbContribuyentes->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.cmbContribuyentes->text(), QStringLiteral("ACME SRL"));
}

TEST_F(frmPadronTest, EditRefusesAMissingOrWrongCuit)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();

    f.cmdEditar->click();
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"),
                                      QStringLiteral("msg:Debe ingresar un Nº CUIT o seleccionar un Contribuyente")}));

    s.clear();
    f.SSTab1->setTab(2);
    f.mskCuit->setText(QStringLiteral("30500010913"));
    f.cmdEditar->click();
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:Ingrese un Nº de CUIT correcto !")}));
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(f.focusWidget(), f.mskCuit);
    EXPECT_TRUE(f.cmbMotivo->isEnabled());

    s.clear();
    f.cmbMotivo->setListIndex(MotivoE);
    f.mskCuit->setText(kNueva);
    f.cmdEditar->click();
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:Contribuyente Inexistente !")}));
    EXPECT_EQ(f.motivo(), int(MotivoA));
    EXPECT_TRUE(f.mskCuit->rawText().isEmpty());
    EXPECT_TRUE(f.cmbMotivo->isEnabled());
    EXPECT_FALSE(f.SSTab1->isEnabled());
}

// ---- New CUIT and name box -----------------------------------------------------------------------

TEST_F(frmPadronTest, ANewCuitMustBeValidAndFree)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    elegir(kPlace);
    f.cmdEditar->click();
    s.clear();
    const auto nuevaCuit = [&] {
        return internals(*f.w).Validar(
            [](const padron::Legajo& l) { return padron::Validar_NuevaCuit(Base(), l); });
    };

    EXPECT_TRUE(nuevaCuit());
    EXPECT_TRUE(s.trace().isEmpty());

    f.SSTab1->setTab(2);
    f.mskNuevaCuit->setText(QStringLiteral("20123456785"));
    EXPECT_FALSE(nuevaCuit());
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:Ingrese un Nº de CUIT correcto !")}));
    EXPECT_EQ(f.focusWidget(), f.mskNuevaCuit);

    s.clear();
    f.SSTab1->setTab(2);
    f.mskNuevaCuit->setText(kAcme);
    EXPECT_FALSE(nuevaCuit());
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text,
              QStringLiteral("La nueva CUIT que ha ingresado pertenece al Contribuyente: \n' ACME SRL '"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(f.SSTab1->tab(), 2);  // this refusal leaves the tab alone

    // The edited taxpayer's own CUIT is refused too.
    s.clear();
    f.mskNuevaCuit->setText(kPlace);
    EXPECT_FALSE(nuevaCuit());

    f.mskNuevaCuit->setText(kNueva);
    EXPECT_TRUE(nuevaCuit());
}

TEST_F(frmPadronTest, TheNameBoxKeepsUpperCase)
{
    DialogScript s;
    Padron& f = abrir();
    f.mskCuit->setText(kNueva);
    f.cmdEditar->click();
    ASSERT_TRUE(f.mskCRSoc->isEnabled());
    QTest::keyClicks(f.mskCRSoc, QStringLiteral("acme"));
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("ACME"));
    f.mskCRSoc->clear();
    f.mskCRSoc->insert(QStringLiteral("Mixed Case"));  // as a paste does
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("MIXED CASE"));
    f.mskCRSoc->setText(QStringLiteral("Señor Núñez"));
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("SEÑOR NÚÑEZ"));
}

}  // namespace
}  // namespace padrontest
