// The register's side of the annex windows: what a legal form sets up in the representatives
// window, the buttons that open both windows, the annex wizard per motive, and the representatives
// saved and loaded through the window.

#include "register/frmPadron.h"
#include "register/frmPadron_fixture.h"
#include "register/model/persistence_representatives.h"

#include "core/controls.h"
#include "register/model/legajo.h"
#include "platform/db/Database.h"
#include "platform/ui/Twips.h"

namespace {

using padrontest::Padron;
using testsupport::DialogScript;
using testsupport::internals;

// Enabled by its own flag (the register's tab strip is disabled outside edit mode).
bool habilitado(const QWidget* w)
{
    // Qt sets WA_ForceDisabled only when setEnabled(false) is called on the widget itself, not
    // through a disabled parent. A button inside the disabled tab strip can therefore still count
    // as enabled here.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Fixture for the annex and representatives windows. conNaturaleza fills the taxpayer's name and
// fiscal address in province 902 before choosing the legal form, so the handlers run by that
// choice read those fields. rep() and anexo() reach the two side windows held by the register.
class AnexosVentanaTest : public padrontest::VentanaTest {
protected:
    // The window under `motivo` with `cuit` typed and the legal form of `codigo` chosen.
    Padron& conNaturaleza(int motivo, const QString& cuit, qint64 codigo)
    {
        Padron& f = conMotivo(motivo, cuit);
        f.mskCRSoc->setText(QStringLiteral("PEREZ JUAN"));
        f.mskCCalle[0]->setText(QStringLiteral("AVENIDA DEL LIBERTADOR"));
        f.mskCCallenum[0]->setText(QStringLiteral("12345"));
        f.mskCLocalidad[0]->setText(QStringLiteral("VICENTE LOPEZ"));
        f.cmbCProv[0]->setListIndex(Buscar_EnCombo(f.cmbCProv[0], 902));
        elegir(codigo);
        return f;
    }

    // The legal form is chosen by its stored code, the same way provincia() does it in the address
    // tests.
    void elegir(qint64 codigo) { p->cmbNatJur->setListIndex(Buscar_EnCombo(p->cmbNatJur, codigo)); }

    vistas::Representantes& rep() { return *p->Representantes(); }
    vistas::Anexo& anexo() { return *p->AnexoPadron(); }
};

TEST_F(AnexosVentanaTest, TheOwnerIsPrefilledFromTheTaxpayer)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoA, QStringLiteral("20123456786"), 110);
    EXPECT_EQ(rep().mskUNombre->rawText(), QStringLiteral("PEREZ JUAN"));
    // The document comes from CUIT digits 3 to 10, "12345678", shown as "12.345.678". Only form
    // 110 enables rubro 10 here, not rubro 9.
    EXPECT_EQ(rep().mskUNdoc->rawText(), QStringLiteral("12.345.678"));
    // Street, number and locality joined by spaces and cut to 30 characters: "AVENIDA DEL
    // LIBERTADOR 12345 V" is exactly 30.
    EXPECT_EQ(rep().mskUDomi->rawText(), QStringLiteral("AVENIDA DEL LIBERTADOR 12345 V"));
    EXPECT_TRUE(rep().fraRubro10->isEnabled());
    EXPECT_FALSE(rep().fraRubro9->isEnabled());

    f.mskCuit->setText(QStringLiteral("20012345675"));
    f.mskCCalle[0]->setText(QStringLiteral("MITRE"));
    // Switching to 230 and back to 110 runs the prefill again with the new values. CUIT
    // 20012345675 gives digits "01234567", shown as "1.234.567".
    elegir(230);
    elegir(110);
    EXPECT_EQ(rep().mskUNdoc->rawText(), QStringLiteral("1.234.567"));
    EXPECT_EQ(rep().mskUDomi->rawText(), (QStringLiteral("MITRE 12345 VICENTE LOPEZ ") + f.cmbCProv[0]->text()).left(30));
}

TEST_F(AnexosVentanaTest, ALegalFormResetsRubroSixAndTheRepresentatives)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoA, QStringLiteral("30700000016"), 230);
    // Form 230 enables the representatives button.
    EXPECT_TRUE(habilitado(f.cmdCRep));
    EXPECT_EQ(f.cmdCRep->text(), QStringLiteral("&Representantes/Responsables"));
    f.mskC6NumInsc->setText(QStringLiteral("IGJ 1"));
    f.mskC6Anio->setText(QStringLiteral("99"));
    f.mskC6FecIns->setText(QStringLiteral("15032001"));
    f.mskC6FecCierre->setText(QStringLiteral("3006"));
    rep().mskRNombre[0]->setText(QStringLiteral("PEREZ"));
    rep().mskRCargo[0]->setText(QStringLiteral("PRESIDENTE"));
    rep().optRes[1]->setChecked(true);
    rep().mskRNombre[1]->setText(QStringLiteral("GOMEZ"));

    // Choosing 220 empties rubro 6 and all three representative rows, and it clears the
    // responsible option. The closing date is set back to "31/12", while the inscription date
    // shows only its mask.
    elegir(220);
    EXPECT_TRUE(f.mskC6NumInsc->rawText().isEmpty());
    EXPECT_TRUE(f.mskC6Anio->rawText().isEmpty());
    EXPECT_EQ(f.mskC6FecIns->formattedText(), QStringLiteral("  /  /    "));
    EXPECT_EQ(f.mskC6FecCierre->formattedText(), QStringLiteral("31/12"));
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(rep().mskRNombre[k]->rawText().isEmpty());
        EXPECT_TRUE(rep().mskRCargo[k]->rawText().isEmpty());
    }
    EXPECT_FALSE(rep().optRes[1]->isChecked());

    // With no legal form chosen, the representatives button is disabled.
    f.cmbNatJur->setListIndex(-1);
    EXPECT_FALSE(habilitado(f.cmdCRep));
}

TEST_F(AnexosVentanaTest, TheRepresentativesButton)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoA, QStringLiteral("30700000017"), 110);
    f.show();
    s.clear();
    // CUIT 30700000017 fails the window's check, so the click beeps, shows the message, returns to
    // tab 0 and leaves the representatives window hidden.
    internals(*f.w).cmdCRep_Click();
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:Ingrese un Nº de CUIT correcto")}));
    EXPECT_FALSE(rep().isVisible());

    f.mskCuit->setText(QStringLiteral("20123456786"));
    elegir(110);
    internals(*f.w).cmdCRep_Click();
    EXPECT_TRUE(rep().isVisible());
    // The window opens at the offset (780, 800) in twips from the register's origin, given in
    // screen coordinates.
    EXPECT_EQ(rep().w->pos(), f.w->mapToGlobal(QPoint(ui::twips(780), ui::twips(800))));
    EXPECT_EQ(rep().SSTab2->tab(), 1);
    EXPECT_TRUE(rep().r10->isEnabled());
    EXPECT_FALSE(rep().r9->isEnabled());
    // The click leaves no override cursor set on the application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Form 510 opens the window on tab 0 with rubro 9 enabled, where 110 used tab 1 with rubro 10.
    elegir(510);
    internals(*f.w).cmdCRep_Click();
    EXPECT_EQ(rep().SSTab2->tab(), 0);
    EXPECT_TRUE(rep().r9->isEnabled());
}

TEST_F(AnexosVentanaTest, CessationOptionsSwitchTheWizard)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoG, QStringLiteral("20123456786"), 110);
    // Activa_Frames is called directly to set up the frames for motive G before the cessation
    // options are tried.
    internals(*f.w).Activa_Frames();
    s.clear();
    // Form 110 is unipersonal, so "Escisión de Empresas" is refused. The option goes back to 0,
    // the register shows tab 2 and the annex tabs stay disabled.
    f.cmbCese->setListIndex(3);  // "Escisión de Empresas"
    EXPECT_EQ(f.SSTab1->tab(), 2);
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"),
                                      QStringLiteral("msg:No puede realizar la Escisión de Empresas debido a que su "
                                                     "Naturaleza Jurídica es Unipersonal")}));
    EXPECT_EQ(f.cmbCese->listIndex(), 0);
    EXPECT_FALSE(anexo().SSTab1->isEnabled());

    anexo().mskCRSoc[1]->setText(QStringLiteral("ANTERIOR"));
    // "Fusión por Absorción" enables the annex on tab 1 only and clears the name typed into its
    // box.
    f.cmbCese->setListIndex(2);  // "Fusión por Absorción"
    EXPECT_TRUE(anexo().SSTab1->isEnabled());
    EXPECT_EQ(anexo().SSTab1->tab(), 1);
    EXPECT_TRUE(anexo().SSTab1->tabAvailable(1));
    EXPECT_FALSE(anexo().SSTab1->tabAvailable(0));
    EXPECT_FALSE(anexo().SSTab1->tabAvailable(2));
    EXPECT_TRUE(anexo().mskCRSoc[1]->rawText().isEmpty());

    f.cmbCese->setListIndex(0);
    EXPECT_FALSE(anexo().SSTab1->isEnabled());
}

TEST_F(AnexosVentanaTest, TheAnnexButtonAndTheTransferBox)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoF, QStringLiteral("30700000016"), 230);
    // Under motive F with form 230, checking the transfer box enables the annex on tab 0.
    internals(*f.w).Activa_Frames();
    f.show();
    anexo().txtObs->setPlainText(QStringLiteral("NOTA"));
    f.chkTrans->setChecked(true);
    EXPECT_TRUE(anexo().SSTab1->isEnabled());
    EXPECT_EQ(anexo().SSTab1->tab(), 0);
    internals(*f.w).cmdAnexo_Click();
    EXPECT_TRUE(anexo().isVisible());
    // The annex opens at the offset (750, 600) in twips from the register's origin, with the focus
    // in the observations text.
    EXPECT_EQ(anexo().w->pos(), f.w->mapToGlobal(QPoint(ui::twips(750), ui::twips(600))));
    EXPECT_TRUE(anexo().SSTab1->isEnabled());
    EXPECT_TRUE(anexo().SSTab1->tabAvailable(0));
    EXPECT_TRUE(ui::usable(anexo().mskCRSoc[0]));
    EXPECT_EQ(anexo().focusWidget(), anexo().txtObs);
    EXPECT_EQ(anexo().txtObs->toPlainText(), QStringLiteral("NOTA"));  // opening empties nothing

    anexo().mskCRSoc[0]->setText(QStringLiteral("COMPRADOR"));
    // Unchecking the transfer disables the annex and empties the buyer's name.
    f.chkTrans->setChecked(false);
    EXPECT_FALSE(anexo().SSTab1->isEnabled());
    EXPECT_TRUE(anexo().mskCRSoc[0]->rawText().isEmpty());
}

TEST_F(AnexosVentanaTest, TheAnnexTextsReadBothWindows)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoF, QStringLiteral("30700000016"), 230);
    internals(*f.w).Activa_Frames();
    anexo().txtObs->setPlainText(QStringLiteral("UNO\nDOS"));
    f.chkTrans->setChecked(true);
    anexo().mskCRSoc[0]->setText(QStringLiteral("COMPRADOR SA"));
    anexo().mskCuit[0]->setText(QStringLiteral("30700000024"));
    const auto obs = padron::Observaciones(internals(*f.w).Legajo_EnPantalla());
    // The observations text's line breaks become "\r\n". The third text carries the buyer's name
    // and the CUIT formatted as "30-70000002-4".
    EXPECT_EQ(obs[0], QStringLiteral("UNO\r\nDOS"));
    EXPECT_TRUE(obs[2].contains(QStringLiteral(
        " - Apellido y Nombres o Razón Social del Comprador o Tomador : COMPRADOR SA\r\n - N° de CUIT : 30-70000002-4\r\n")));
}

TEST_F(AnexosVentanaTest, RepresentativesAreSavedAndLoadedBack)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoA, QStringLiteral("20123456786"), 110);
    // Index 1, "Libreta Cívica", is stored as document type 2. With this setup the owner is also
    // stored as sex 2.
    rep().cmbUTipoDoc->setListIndex(1);  // "Libreta Cívica"
    rep().mskUFechaNac->setText(QStringLiteral("01021960"));
    rep().mskULugar->setText(QStringLiteral("CORDOBA 1/1/2000"));
    ASSERT_TRUE(internals(*f.w).Guardar_Datos());
    const db::Recordset rs = base().query(
        QStringLiteral("select res_i_tipo, res_i_documento, res_i_tipodoc, res_i_sexo, res_vc_responsable "
                       "from CNV_Responsables order by res_i_tipo"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.integer(QStringLiteral("res_i_tipo")), 10);
    EXPECT_EQ(rs.integer(QStringLiteral("res_i_documento")), 12345678);
    EXPECT_EQ(rs.integer(QStringLiteral("res_i_tipodoc")), 2);
    EXPECT_EQ(rs.integer(QStringLiteral("res_i_sexo")), 2);
    db::Recordset r2 = rs;
    // r2 steps to the second row. Rows are ordered by res_i_tipo, so the owner (10) comes before
    // the row of type 12 holding the taxpayer's name.
    r2.moveNext();
    ASSERT_FALSE(r2.eof());
    EXPECT_EQ(r2.integer(QStringLiteral("res_i_tipo")), 12);
    EXPECT_EQ(r2.text(QStringLiteral("res_vc_responsable")), QStringLiteral("PEREZ JUAN"));

    // Stored type 2 with sex 1 loads as "Libreta Cívica" and "Femenino".
    base().execute(QStringLiteral("update CNV_Responsables set res_i_sexo = 1 where res_i_tipo = 10"));
    // The window is prepared and then shown the rows read back for this CUIT, so the fields below
    // come from the database.
    rep().w->Preparar(0);
    rep().w->Mostrar_Datos(padron::representantesCargados(base(), 20123456786LL));
    EXPECT_EQ(rep().cmbUTipoDoc->text(), QStringLiteral("Libreta Cívica"));
    EXPECT_EQ(rep().cmbUSexo->text(), QStringLiteral("Femenino"));
    EXPECT_EQ(rep().mskUNdoc->rawText(), QStringLiteral("12.345.678"));
    EXPECT_EQ(rep().mskUFechaNac->formattedText(), QStringLiteral("01/02/1960"));
    EXPECT_EQ(rep().mskULugar->rawText(), QStringLiteral("CORDOBA 1/1/2000"));
}

TEST_F(AnexosVentanaTest, AFailingRepresentativesWriterFailsTheWholeSave)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoA, QStringLiteral("20123456786"), 110);
    rep().mskULugar->setText(QStringLiteral("CORDOBA 1/1/2000"));
    // The estate, the last representatives writer, is refused.
    base().executeScript(QStringLiteral("create trigger falla before insert on CNV_Responsables when new.res_i_tipo = 12 "
                                        "begin select raise(abort, 'forzado'); end;"));
    // The trigger refuses only the type-12 row, so the earlier writes of the same save are also
    // tested for being undone.
    s.clear();
    EXPECT_FALSE(internals(*f.w).Guardar_Datos());
    // The save fails, the first message is the generic error, and none of the three tables keeps a
    // row.
    EXPECT_EQ(s.texts().value(0), QStringLiteral("Error. Error al guardar datos !"));
    for (const char* tabla : {"CNV_Contribuyentes", "CNV_Domicilio", "CNV_Responsables"})
        EXPECT_EQ(base().query(QStringLiteral("select count(*) from ") + QLatin1String(tabla)).value(0).toLongLong(), 0)
            << tabla;
    // Every value stays in the windows.
    EXPECT_EQ(rep().mskULugar->rawText(), QStringLiteral("CORDOBA 1/1/2000"));
}

TEST_F(AnexosVentanaTest, ResponsiblesLoadIntoTheirColumns)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoA, QStringLiteral("30700000016"), 230);
    rep().mskRNombre[0]->setText(QStringLiteral("PEREZ"));
    rep().mskRNdoc[0]->setText(QStringLiteral("12345678"));
    rep().optRes[1]->setChecked(true);
    rep().mskRNombre[1]->setText(QStringLiteral("GOMEZ"));
    rep().optRes[2]->setChecked(true);
    rep().mskRNombre[2]->setText(QStringLiteral("DIAZ"));
    // Option 1 is checked while row 2 is filled and unchecked afterwards. The saved state is then
    // row 2 not responsible and row 3 responsible.
    rep().optRes[1]->setChecked(false);
    ASSERT_TRUE(internals(*f.w).Guardar_Datos());

    // Choosing 220 empties the rows first, so everything checked afterwards comes from the load.
    elegir(220);
    rep().w->Mostrar_Datos(padron::representantesCargados(base(), 30700000016LL));
    EXPECT_EQ(rep().mskRNombre[0]->rawText(), QStringLiteral("PEREZ"));
    EXPECT_EQ(rep().mskRNdoc[0]->rawText(), QStringLiteral("12.345.678"));
    EXPECT_FALSE(rep().optRes[1]->isChecked());
    EXPECT_TRUE(rep().optRes[2]->isChecked());
    EXPECT_EQ(rep().mskRNombre[2]->rawText(), QStringLiteral("DIAZ"));
    // The domicile box of a row whose responsible option is checked is enabled.
    EXPECT_TRUE(rep().mskRDomicilio[2]->isEnabled());
}

// A stored document number too long for its text: the loader gives "0" and reports it, and the
// window warns of it (a beep and the overflow box) as it reads the taxpayer.
TEST_F(AnexosVentanaTest, ADocumentNumberTooLongForItsTextIsWarnedOfAsItLoads)
{
    DialogScript s;
    Padron& f = conNaturaleza(MotivoA, QStringLiteral("30700000016"), 230);
    rep().mskRNombre[0]->setText(QStringLiteral("PEREZ"));
    rep().mskRNdoc[0]->setText(QStringLiteral("12345678"));
    ASSERT_TRUE(internals(*f.w).Guardar_Datos());
    // The update stores a 15-digit document number in every row.
    base().execute(QStringLiteral("update CNV_Responsables set res_i_documento = 123456789012345"));
    s.clear();
    const auto cargados = padron::cargarResponsables(base(), 30700000016LL);
    ASSERT_TRUE(cargados[0].has_value());
    EXPECT_EQ(cargados[0]->documento, QStringLiteral("0"));
    EXPECT_TRUE(cargados[0]->documentoDesborda);
    // The loader shows nothing itself; the beep and message come later, from the window.
    EXPECT_TRUE(s.trace().isEmpty());

    // Cargar_Contrib and Ini_Grillas run before Cargar_Datos, which reads the loaded
    // representatives and warns of the overflow.
    ASSERT_TRUE(internals(*f.w).Cargar_Contrib());
    internals(*f.w).Ini_Grillas();
    s.clear();
    internals(*f.w).Cargar_Datos();
    EXPECT_EQ(s.trace(), QStringList({QStringLiteral("beep"), QStringLiteral("msg:Overflow. Verifique longitud de los campos !")}));
    EXPECT_EQ(rep().mskRNdoc[0]->rawText(), QStringLiteral("0"));
    EXPECT_EQ(rep().mskRNombre[0]->rawText(), QStringLiteral("PEREZ"));
}

}  // namespace
