// The annex windows as the register resets, enables and reads them.

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "annexes/vistas.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"
#include "support/register_internals.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using testsupport::DialogScript;
using testsupport::internals;

class AnexosTest : public testsupport::ProgramFolderTest {};

TEST_F(AnexosTest, TheAnnexWizardSwitchesAndKeepsItsTab)
{
    // The script is created before the window, so any message box raised while the window and its
    // lists are built is recorded; the first expectation checks that none was.
    DialogScript s;
    frmAnexoPadron ventana;
    vistas::Anexo a(ventana);
    EXPECT_TRUE(s.messages().empty());
    // ASSERT stops the test here if the province list did not load, because the checks that follow
    // read its entries.
    ASSERT_EQ(a.cmbCProv[0]->listCount(), 24);
    EXPECT_EQ(a.cmbCProv[1]->itemData(0), 901);
    // A freshly built window has no province chosen: the index is -1, not the first entry.
    EXPECT_EQ(a.cmbCProv[0]->listIndex(), -1);

    // Turning the wizard on enables the tab strip and the boxes of the tabs, sampled here by the
    // second CUIT box and the ninth new-company box, and sets the observation limit.
    internals(ventana).DA_Asistente(true);
    EXPECT_TRUE(a.SSTab1->isEnabled());
    EXPECT_TRUE(a.mskCuit[1]->isEnabled());
    EXPECT_TRUE(a.mskEE[8]->isEnabled());
    EXPECT_EQ(internals(ventana).maxObs, 460);
    // Setting 500 characters leaves 460, so the limit also applies to text set from code, not only
    // to typing.
    a.txtObs->setPlainText(QString(500, QLatin1Char('x')));
    EXPECT_EQ(a.txtObs->toPlainText().size(), 460);

    // Only the shown tab available, or none; the shown tab stays what the register set.
    a.SSTab1->setTab(2);
    internals(ventana).DA_Solapas(true);
    EXPECT_EQ(a.SSTab1->tab(), 2);
    EXPECT_TRUE(a.SSTab1->tabAvailable(2));
    EXPECT_FALSE(a.SSTab1->tabAvailable(0));
    EXPECT_FALSE(a.SSTab1->tabAvailable(1));
    // The click handler enables the frame of the shown tab, fraEE on tab 2, and leaves the frames
    // of the other two pages disabled. isEnabledTo checks each frame against its own page, so the
    // result does not depend on whether the page itself is enabled.
    internals(ventana).SSTab1_Click();
    EXPECT_TRUE(a.fraEE->isEnabled());
    EXPECT_FALSE(a.SSFrame5->isEnabledTo(a.SSTab1->page(0)));
    EXPECT_FALSE(a.fraFA1->isEnabledTo(a.SSTab1->page(1)));
    // Turning the tabs off makes even the shown tab unavailable, while it stays selected.
    internals(ventana).DA_Solapas(false);
    EXPECT_EQ(a.SSTab1->tab(), 2);
    EXPECT_FALSE(a.SSTab1->tabAvailable(2));

    a.mskCRSoc[0]->setText(QStringLiteral("COMPRADOR SA"));
    a.cmbCProv[1]->setListIndex(3);
    a.mskEE[4]->setText(QStringLiteral("901"));
    // The values set just before are samples of each kind of control: a first-column name, a
    // second-column province and a new-company box. Ini_SStab empties the boxes and puts the
    // province lists back to no choice.
    internals(ventana).Ini_SStab();
    EXPECT_TRUE(a.mskCRSoc[0]->rawText().isEmpty());
    EXPECT_EQ(a.cmbCProv[1]->listIndex(), -1);
    EXPECT_TRUE(a.mskEE[4]->rawText().isEmpty());
    EXPECT_EQ(a.txtObs->toPlainText().size(), 460);  // the observations stay

    // Inicializar_Todo goes further than Ini_SStab: it disables the strip and the boxes, returns
    // to the first tab and also clears the observations.
    ventana.Inicializar_Todo();
    EXPECT_FALSE(a.SSTab1->isEnabled());
    EXPECT_FALSE(a.mskCuit[0]->isEnabled());
    EXPECT_EQ(a.SSTab1->tab(), 0);
    EXPECT_TRUE(a.txtObs->toPlainText().isEmpty());
}

TEST_F(AnexosTest, TheCaptionsTheRegisterPrints)
{
    DialogScript s;
    frmAnexoPadron ventana;
    vistas::Anexo a(ventana);
    // The two columns carry different name captions, for the buyer and for the absorbing company.
    // The text is compared exactly, accented letters and the ° sign included.
    EXPECT_EQ(a.Label0[0]->text(), QStringLiteral("Apellido y Nombres o Razón Social del Comprador o Tomador"));
    EXPECT_EQ(a.Label0[1]->text(), QStringLiteral("Apellido y Nombres o Razón Social de la Absorbente"));
    EXPECT_EQ(a.Label1[1]->text(), QStringLiteral("N° de CUIT"));
    EXPECT_EQ(a.Label9[0]->text(), QStringLiteral("Of./Dpto."));
    EXPECT_EQ(a.lblEE[1]->text(), QStringLiteral("N° de Inscripción I.B."));
}

TEST_F(AnexosTest, RepresentativesRubrosFollowTheLegalForm)
{
    DialogScript s;
    frmRepresentantes ventana;
    vistas::Representantes r(ventana);
    // Each responsible's document-type list has six entries, the civil-status list stores 6 as the
    // data of its sixth entry, and the sex list starts on Masculino.
    EXPECT_EQ(r.cmbRTipoDoc[2]->listCount(), 6);
    EXPECT_EQ(r.cmbUEstCivil->itemData(5), 6);
    EXPECT_EQ(r.cmbUSexo->text(), QStringLiteral("Masculino"));

    // Preparar(110) is expected to enable rubros 10 and 12, including the birth-date box, and to
    // leave rubros 9 and 11 disabled.
    ventana.Preparar(110);
    EXPECT_TRUE(r.fraRubro10->isEnabled());
    EXPECT_TRUE(r.fraRubro12->isEnabled());
    EXPECT_TRUE(r.mskUFechaNac->isEnabled());
    EXPECT_FALSE(r.fraRubro9->isEnabled());
    EXPECT_FALSE(r.fraRubro11->isEnabled());

    // Rubro 9: only the first name box usable, no toggle operable.
    ventana.Preparar(230);
    // Under 230 rubro 9 alone is enabled, and the first toggle starts ticked even though it cannot
    // be operated.
    EXPECT_TRUE(r.fraRubro9->isEnabled());
    EXPECT_FALSE(r.fraRubro10->isEnabled());
    EXPECT_TRUE(r.mskRNombre[0]->isEnabled());
    EXPECT_FALSE(r.mskRDomicilio[0]->isEnabled());
    EXPECT_FALSE(r.mskRNombre[1]->isEnabled());
    EXPECT_FALSE(r.optRes[1]->isEnabled());
    EXPECT_TRUE(r.optRes[0]->isChecked());

    // 510 enables rubros 9 and 11 together; in the union only the administrator's name box starts
    // usable, and its CUIT box and the third column wait.
    ventana.Preparar(510);
    EXPECT_TRUE(r.fraRubro9->isEnabled());
    EXPECT_TRUE(r.fraRubro11->isEnabled());
    EXPECT_TRUE(r.mskUteNombre[0]->isEnabled());
    EXPECT_FALSE(r.mskUteCuit[0]->isEnabled());
    EXPECT_FALSE(r.mskUteNombre[2]->isEnabled());

    r.SSTab2->setTab(1);
    // The click handler is run by hand after setTab(1); on that page r10 and r12 end enabled, and
    // r9 and r11 end disabled.
    internals(ventana).SSTab2_Click();
    EXPECT_TRUE(r.r10->isEnabled());
    EXPECT_TRUE(r.r12->isEnabled());
    EXPECT_FALSE(r.r9->isEnabled());
    EXPECT_FALSE(r.r11->isEnabled());
}

TEST_F(AnexosTest, TheRepresentativesResetEmptiesEverything)
{
    DialogScript s;
    frmRepresentantes ventana;
    vistas::Representantes r(ventana);
    ventana.Preparar(230);
    // Rubro 9, the union columns and both document lists get values first, so the reset below has
    // each kind of control to clear.
    r.optRes[1]->setChecked(true);
    r.mskRNombre[1]->setText(QStringLiteral("GOMEZ"));
    r.mskUteCuit[2]->setText(QStringLiteral("30700000016"));
    r.cmbRTipoDoc[0]->setListIndex(4);
    r.cmbUTipoDoc->setListIndex(2);  // "Libreta de Enrolamiento": masculine
    // Choosing Femenino is overridden at once: with this document type the sex list is expected to
    // read Masculino.
    r.cmbUSexo->setListIndex(1);
    EXPECT_EQ(r.cmbUSexo->text(), QStringLiteral("Masculino"));
    r.cmbUTipoDoc->setListIndex(1);  // "Libreta Cívica": feminine
    EXPECT_EQ(r.cmbUSexo->text(), QStringLiteral("Femenino"));

    // Preparar(0) resets every control: the lists go back to index 0, and the date goes back to
    // its empty mask, where the slashes stay and the digits become spaces.
    ventana.Preparar(0);
    EXPECT_FALSE(r.optRes[1]->isChecked());
    EXPECT_TRUE(r.mskRNombre[1]->rawText().isEmpty());
    EXPECT_TRUE(r.mskUteCuit[2]->rawText().isEmpty());
    EXPECT_EQ(r.cmbRTipoDoc[0]->listIndex(), 0);
    EXPECT_EQ(r.cmbUTipoDoc->text(), QStringLiteral("D.N.I."));
    EXPECT_EQ(r.cmbUSexo->text(), QStringLiteral("Masculino"));
    EXPECT_EQ(r.mskUFechaNac->formattedText(), QStringLiteral("  /  /    "));
    EXPECT_TRUE(r.fraRubro9->isEnabled());  // the reset leaves the rubros' enabling alone
}

}  // namespace
