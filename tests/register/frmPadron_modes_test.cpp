// The register window's modes: edit mode per motive, the loading of a stored taxpayer and its
// failure, the enabling of the rubros, the motive I question, cancel and close.

#include "register/frmPadron_fixture.h"

namespace padrontest {
namespace {

// With the motive the window opens with and a CUIT no stored taxpayer has, the header button
// enters edit mode without a beep or message: the header controls lock, the tabs and bottom
// buttons unlock, and the focus lands on the name box of tab 0.
TEST_F(frmPadronTest, MotiveAWithANewCuitEntersEditMode)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    f.mskCuit->setText(kNueva);
    f.cmdEditar->click();
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    // Each failing control is named through its objectName, so one run reports every control in
    // the wrong state rather than stopping at the first.
    for (QWidget* c : std::initializer_list<QWidget*>{f.SSTab1, f.cmdAnexo, f.chkVeska, f.cmdCancelar, f.cmdAgregar})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{f.cmbMotivo, f.mskCuit, f.cmbContribuyentes, f.cmdEditar})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(f.chkTrans->isHidden());
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(f.focusWidget(), f.mskCRSoc);
    // A and B: everything but the inscription number and a new CUIT.
    EXPECT_FALSE(f.mskNumInsc->isEnabled());
    EXPECT_FALSE(f.mskNuevaCuit->isEnabled());
    EXPECT_TRUE(f.mskCRSoc->isEnabled());
    EXPECT_TRUE(f.mskCCalle[1]->isEnabled());
    EXPECT_TRUE(f.cmbNatJur->isEnabled());
    EXPECT_FALSE(f.mskC6FecCierre->isEnabled());  // no legal form chosen yet
    // A new taxpayer starts at list position 0 of the local-taxpayer jurisdiction list; a stored
    // seat of 902 loads position 1 instead (see the loading test).
    EXPECT_EQ(f.cmbJJur->listIndex(), 0);
    EXPECT_GT(f.cmbATabulacion->listCount(), 0);
    EXPECT_EQ(f.w->windowTitle(), QStringLiteral(" Inscripción y Comunicación de Novedades"));

    // Only the shown tab's containers are usable.
    EXPECT_TRUE(f.fraCont->isEnabled());
    EXPECT_FALSE(f.fraRubro7->isEnabled());
    // Switching tabs disables the containers of the tab that was shown: the name box on tab 0 goes
    // off once tab 1 is current, and the tab 2 grid stays off until tab 2 is shown.
    f.SSTab1->setTab(1);
    EXPECT_FALSE(f.mskCRSoc->isEnabled());
    EXPECT_TRUE(f.cmbARegimen->isEnabled());
    EXPECT_FALSE(f.grdRubro8->isEnabled());
    f.SSTab1->setTab(2);
    EXPECT_TRUE(f.grdRubro8->isEnabled());
    EXPECT_TRUE(f.cmbJJur->isEnabled());
    EXPECT_FALSE(f.cmbARegimen->isEnabled());
}

// ACME is stored by the fixture with inscription 9010000011, Veska 1, legal form 230, closing date
// '31/12', seat 902, and an address of Rivadavia 1234 with phone 1234567 and provinces 902 and
// 900; the edit button reads all of it back into the controls.
TEST_F(frmPadronTest, EditingAStoredTaxpayerLoadsItsRows)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    elegir(kAcme);
    ASSERT_EQ(f.motivo(), int(MotivoE));
    f.cmdEditar->click();
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(ocupado());
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("ACME SRL"));
    EXPECT_EQ(internals(*f.w).documento.razonSocialCargada, QStringLiteral("ACME SRL"));
    // The number's prefix follows the stored seat (902); the number as loaded stays in the tag.
    EXPECT_EQ(f.mskNumInsc->rawText(), QStringLiteral("9020000011"));
    EXPECT_EQ(f.mskNumInsc->tag(), QStringLiteral("9010000011"));
    // The document keeps the inscription as read from the base, the same value as the tag, not the
    // adjusted prefix shown in the box.
    EXPECT_EQ(internals(*f.w).documento.inscripcionCargada, 9010000011LL);
    EXPECT_EQ(f.cmbNatJur->itemData(f.cmbNatJur->listIndex()), 230);
    EXPECT_EQ(f.mskC6FecCierre->formattedText(), QStringLiteral("31/12"));
    EXPECT_EQ(f.cmbJJur->listIndex(), 1);  // stored 902: the first jurisdiction
    EXPECT_TRUE(f.chkVeska->isChecked());
    EXPECT_EQ(f.mskCCalle[0]->rawText(), QStringLiteral("Rivadavia"));
    // The stored seven digits 1234567 come out through the phone mask as " 123 - 4567": three
    // digits, a dash, then four.
    EXPECT_EQ(f.mskCTel[0]->formattedText(), QStringLiteral(" 123 - 4567"));
    // Province 902 is list position 1 of the first address, and that position is also recorded as
    // the previous province, while the second address's province list is left with no choice.
    EXPECT_EQ(f.cmbCProv[0]->listIndex(), 1);
    EXPECT_EQ(internals(*f.w).provinciaAnterior, 1);
    EXPECT_EQ(f.cmbCProv[1]->listIndex(), -1);
}

// Each motive from C to H is entered in turn on a stored taxpayer, and the tab it opens on and the
// controls it unlocks are checked.
TEST_F(frmPadronTest, EachMotiveOpensItsRubros)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    // Choosing a taxpayer can itself reset the motive to E or H (see the header tests), so the
    // taxpayer is chosen first and the motive afterwards. A window still in edit mode is first
    // cancelled, with Yes to the discard question, so the header is usable again. The ASSERTs here
    // only leave the lambda, not the test.
    auto editar = [&](int m, const QString& cuit = kAcme) {
        if (f.cmdCancelar->isEnabled()) {
            s.answer(ui::Yes);
            f.cmdCancelar->click();
        }
        elegir(cuit);
        f.cmbMotivo->setListIndex(m);
        ASSERT_EQ(f.motivo(), m);
        s.clear();
        f.cmdEditar->click();
        // On failure the joined message texts show which refusal the button gave for this motive.
        ASSERT_TRUE(s.messages().empty()) << s.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(f.cmdCancelar->isEnabled());
    };

    // C: only the jurisdiction grid (its row editor follows the chosen row).
    editar(MotivoC);
    EXPECT_EQ(f.SSTab1->tab(), 2);
    EXPECT_TRUE(f.grdRubro8->isEnabled());
    EXPECT_FALSE(f.cmbJJur->isEnabled());
    EXPECT_FALSE(f.mskJIngBrutos->isEnabled());
    // Row 1 is not one of the taxpayer's jurisdictions: a new one may be typed there.
    EXPECT_TRUE(f.mskJFecIni->isEnabled());
    EXPECT_TRUE(f.cmbCese->isHidden());
    f.SSTab1->setTab(0);
    EXPECT_FALSE(f.mskCRSoc->isEnabled());
    f.SSTab1->setTab(1);
    EXPECT_FALSE(f.grdRubro7->isEnabled());

    // D: activity dates captioned "Fecha de Alta"; nothing added, removed or moved.
    editar(MotivoD);
    EXPECT_EQ(f.SSTab1->tab(), 1);
    EXPECT_EQ(f.lblAFecha->text(), QStringLiteral("Fecha de Alta"));
    EXPECT_TRUE(f.mskAFecBaja->isEnabled());
    EXPECT_TRUE(f.grdRubro7->isEnabled());
    for (QWidget* c : std::initializer_list<QWidget*>{f.cmdAAgregar, f.cmdAQuitar, f.cmdASubir, f.cmdABajar,
                                                      f.cmbATabulacion, f.cmbARegimen})
        EXPECT_FALSE(c->isEnabled());
    f.SSTab1->setTab(2);
    EXPECT_TRUE(f.grdRubro8->isEnabled());

    // E: a new CUIT instead of the inscription number.
    editar(MotivoE);
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_FALSE(f.mskNumInsc->isEnabled());
    EXPECT_TRUE(f.mskNuevaCuit->isEnabled());
    EXPECT_TRUE(f.chkVeska->isEnabled());
    EXPECT_TRUE(f.mskCRSoc->isEnabled());

    // F: cessation dates, the transfer box, no local-taxpayer rubro.
    editar(MotivoF);
    EXPECT_EQ(f.SSTab1->tab(), 2);
    EXPECT_FALSE(f.chkTrans->isHidden());
    EXPECT_EQ(f.lblJFecha->text(), QStringLiteral("Fecha de Cese"));
    EXPECT_EQ(f.lblAFecha->text(), QStringLiteral("Fecha de Baja"));
    EXPECT_FALSE(f.cmbJJur->isEnabled());
    EXPECT_TRUE(f.grdRubro8->isEnabled());

    // G: the cessation options at "Cese Normal", the date box empty and focused.
    editar(MotivoG);
    EXPECT_EQ(f.SSTab1->tab(), 2);
    EXPECT_FALSE(f.cmbCese->isHidden());
    EXPECT_FALSE(f.Label21->isHidden());
    EXPECT_EQ(f.cmbCese->text(), QStringLiteral("Cese Normal"));
    EXPECT_TRUE(f.mskJFecIni->rawText().isEmpty());
    EXPECT_TRUE(f.mskJFecIni->isEnabled());
    EXPECT_EQ(f.focusWidget(), f.mskJFecIni);
    EXPECT_EQ(f.lblJFecha->text(), QStringLiteral("Fecha de Cese"));
    EXPECT_EQ(f.grdRubro8->row(), 2);  // the seat's row: jurisdiction 902

    // H: the inscription number only.
    editar(MotivoH, kSinInsc);
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_TRUE(f.mskNumInsc->isEnabled());
    EXPECT_EQ(f.focusWidget(), f.mskNumInsc);
    EXPECT_FALSE(f.chkTrans->isHidden());
    for (QWidget* c : std::initializer_list<QWidget*>{f.mskCRSoc, f.mskCCalle[0], f.cmbNatJur, f.mskNuevaCuit,
                                                      f.cmdAnexo, f.chkVeska})
        EXPECT_FALSE(c->isEnabled());
    f.SSTab1->setTab(1);
    EXPECT_FALSE(f.grdRubro7->isEnabled());
    f.SSTab1->setTab(2);
    EXPECT_FALSE(f.grdRubro8->isEnabled());
    EXPECT_FALSE(f.cmbJJur->isEnabled());
}

// A new taxpayer is entered, then three legal-form codes are chosen by their item data; only 230
// unlocks the rubro 6 registration number, date and years, while the closing date and the
// representatives button stay usable for all three.
TEST_F(frmPadronTest, LegalFormsWithoutCompanyRegisterKeepOnlyTheClosingDate)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    f.mskCuit->setText(kNueva);
    f.cmdEditar->click();
    for (qint64 codigo : {110, 290, 230}) {
        // Buscar_EnCombo turns the legal-form code into its list position before it is chosen.
        f.cmbNatJur->setListIndex(Buscar_EnCombo(f.cmbNatJur, codigo));
        const bool igj = codigo == 230;
        EXPECT_EQ(f.mskC6NumInsc->isEnabled(), igj) << codigo;
        EXPECT_EQ(f.mskC6Anio->isEnabled(), igj) << codigo;
        EXPECT_EQ(f.mskC6FecIns->isEnabled(), igj) << codigo;
        EXPECT_TRUE(f.mskC6FecCierre->isEnabled()) << codigo;
        EXPECT_TRUE(f.cmdCRep->isEnabled()) << codigo;
    }
}

TEST_F(frmPadronTest, MotiveIAsksAndResets)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    // No comes first so the taxpayer is still stored, and can be chosen again, when the Yes pass
    // runs.
    for (int respuesta : {ui::No, ui::Yes}) {
        elegir(kAcme);
        f.cmbMotivo->setListIndex(MotivoI);
        s.clear();
        s.answer(respuesta);
        f.cmdEditar->click();
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages()[0].text,
                  QStringLiteral("Está seguro que desea eliminar de la Base de Datos al Contribuyente\r"
                                 "No podrá volver a recuperar este Contribuyente."));
        EXPECT_EQ(s.messages()[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(f.motivo(), int(MotivoA));
        EXPECT_TRUE(f.cmbMotivo->isEnabled());
        EXPECT_FALSE(f.SSTab1->isEnabled());
        EXPECT_FALSE(f.cmdCancelar->isEnabled());
        EXPECT_FALSE(f.mskCRSoc->isEnabled());
        EXPECT_TRUE(f.mskCuit->rawText().isEmpty());
        // Only the No pass checks the base: the taxpayer's row must still be there.
        if (respuesta == ui::No) {
            EXPECT_EQ(base().query(QStringLiteral("select count(*) from CNV_Contribuyentes where con_i_cuit = ?"),
                                   {kAcme.toLongLong()})
                          .value(0)
                          .toInt(),
                      1);
        }
    }
}

// ---- Loading failure, cancel, close ----------------------------------------------------------------

TEST_F(frmPadronTest, ALoaderFailureKeepsTheWindowInEditMode)
{
    // The address table is dropped after the taxpayer is chosen, so the edit button's load meets a
    // missing table. It reports a beep, its own critical box and then the database's, and leaves
    // the window in edit mode with what it had loaded and no busy cursor.
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    elegir(kAcme);
    base().execute(QStringLiteral("drop table CNV_Domicilio"));
    s.clear();
    f.cmdEditar->click();
    const auto m = s.messages();
    ASSERT_GE(m.size(), 2u) << s.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.trace().first(), QStringLiteral("beep"));
    EXPECT_EQ(m[0].text, QStringLiteral("Error. Error al Cargar Datos"));
    EXPECT_EQ(m[0].icon, ui::Icon::Critical);
    EXPECT_EQ(m[1].icon, ui::Icon::Critical);  // the database error box
    EXPECT_FALSE(ocupado());
    EXPECT_TRUE(f.SSTab1->isEnabled());
    EXPECT_TRUE(f.cmdCancelar->isEnabled());
    EXPECT_FALSE(f.cmbMotivo->isEnabled());
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("ACME SRL"));  // what was loaded stays
    EXPECT_TRUE(f.mskCRSoc->isEnabled());                         // rubros enabled for E as usual
}

TEST_F(frmPadronTest, AMissingAddressRowIsReportedAndLoadingGoesOn)
{
    // The taxpayer is stored with no address row (the last argument), so only the address lookup
    // finds nothing.
    contribuyente(kAcme, QStringLiteral("ACME SRL"), 9010000011LL, 0, 230, false);
    DialogScript s;
    Padron& f = abrir();
    elegir(kAcme);
    s.clear();
    f.cmdEditar->click();
    // A missing row gives one beep and one message, without the critical database box of the
    // dropped-table case, and edit mode is still entered.
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:Error. Cotribuyente no encontrado")}));
    EXPECT_TRUE(f.cmdCancelar->isEnabled());
    EXPECT_FALSE(ocupado());
}

// Return and the keypad Enter on a focused button click it, each shown by the question or mode
// change the click brings. Return in the name box presses no button.
TEST_F(frmPadronTest, EnterPressesTheButtonThatHasTheFocus)
{
    // Real key events, as the program's start-up leaves the application (Enter on buttons).
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    elegir(kAcme);
    f.cmdEditar->setFocus();
    QTest::keyClick(f.cmdEditar, Qt::Key_Return);
    ASSERT_TRUE(f.cmdCancelar->isEnabled()) << "Ingresar took no Enter";
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("ACME SRL"));

    s.clear();
    s.answer(ui::No);
    f.cmdCancelar->setFocus();
    // The KeypadModifier makes Key_Enter the keypad's Enter key rather than the main Return key.
    QTest::keyClick(f.cmdCancelar, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("¿Desea perder las Modificaciones?")});

    s.clear();
    s.answer(ui::No);
    f.cmdCerrar->setFocus();
    QTest::keyClick(f.cmdCerrar, Qt::Key_Return);
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("¿Desea Salir?")});

    // Enter in a text box keeps its own handling: no button is pressed.
    s.clear();
    QTest::keyClick(f.mskCRSoc, Qt::Key_Return);
    EXPECT_FALSE(s.trace().contains(QStringLiteral("msg:¿Desea Salir?")));
    EXPECT_TRUE(f.cmdCancelar->isEnabled());
}

// The discard question is a Yes/No question box whose default button index is 2. No keeps every
// edit and the edit mode. Yes clears the name, the taxpayer choice and the loaded inscription, and
// returns to header mode with motive A.
TEST_F(frmPadronTest, CancelAsksAndReturnsToHeaderMode)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    elegir(kAcme);
    f.cmdEditar->click();
    s.clear();

    s.answer(ui::No);
    f.cmdCancelar->click();
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("¿Desea perder las Modificaciones?"));
    EXPECT_EQ(s.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Question);
    EXPECT_EQ(s.messages()[0].defaultButton, 2);
    EXPECT_TRUE(f.cmdCancelar->isEnabled());
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("ACME SRL"));

    s.answer(ui::Yes);
    f.cmdCancelar->click();
    EXPECT_EQ(f.motivo(), int(MotivoA));
    EXPECT_TRUE(f.cmbMotivo->isEnabled());
    EXPECT_TRUE(f.cmdEditar->isEnabled());
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_FALSE(f.cmdCancelar->isEnabled());
    EXPECT_FALSE(f.mskCRSoc->isEnabled());
    EXPECT_TRUE(f.mskCRSoc->rawText().isEmpty());
    EXPECT_EQ(f.cmbContribuyentes->listIndex(), -1);
    EXPECT_EQ(internals(*f.w).documento.inscripcionCargada, 0);
    EXPECT_FALSE(ocupado());
}

// The menu's steps are done by hand here: the window is fetched, placed at the top left and the
// menus are locked. The annexes are reached as direct children of the window before it closes.
TEST_F(frmPadronTest, CloseAsksThenClosesWithItsAnnexesAndUnlocksTheMenus)
{
    tresContribuyentes();
    DialogScript s;
    frmMain* main = frmMain::Cargar();
    QPointer<QWidget> v = frmPadron_Ventana();
    ASSERT_TRUE(v);
    // While the window exists, a second call returns that same window instead of creating another.
    EXPECT_EQ(frmPadron_Ventana(), v.data());
    auto* f = static_cast<frmPadron*>(v.data());
    core::placeWindow(f, 0, 0);
    Habilitar_Menues(false);
    ASSERT_FALSE(internals(*main).Item(QStringLiteral("mnuIngCont"))->isEnabled());
    Padron p(*f);
    // QPointer becomes null once the object is destroyed, which lets the checks after closing see
    // that each annex went with the window.
    QPointer<frmRepresentantes> rep = p.Representantes()->w;
    QPointer<frmAnexoPadron> anexo = p.AnexoPadron()->w;

    s.clear();
    s.answer(ui::No);
    p.cmdCerrar->click();
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("¿Desea Salir?"));
    EXPECT_EQ(s.messages()[0].defaultButton, 2);
    EXPECT_EQ(s.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(v);
    EXPECT_FALSE(internals(*main).Item(QStringLiteral("mnuIngCont"))->isEnabled());

    s.answer(ui::Yes);
    p.cmdCerrar->click();
    EXPECT_FALSE(rep);
    EXPECT_FALSE(anexo);
    EXPECT_TRUE(internals(*main).Item(QStringLiteral("mnuIngCont"))->isEnabled());
    EXPECT_TRUE(internals(*main).Item(QStringLiteral("mnuBakUp"))->isEnabled());
    // The help file name is set to this value on close; SetUp reset the help state beforehand, so
    // the value comes from this close.
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42_ACT2014.HLP"));
    EXPECT_FALSE(ocupado());
    // The window itself is gone only after the deferred deletions are delivered, so they are
    // flushed, events processed, and flushed again before checking the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(v);
    // A new choice of the menu item opens a new window.
    QWidget* otra = frmPadron_Ventana();
    EXPECT_NE(otra, nullptr);
    delete otra;
}

// Closing the window directly, without the Close button and its question, still unlocks the menus
// the window locked.
TEST_F(frmPadronTest, ClosingTheWindowAnyWayUnlocksTheMenus)
{
    DialogScript s;
    frmMain* main = frmMain::Cargar();
    Padron& f = abrir();
    Habilitar_Menues(false);
    f.w->close();
    EXPECT_TRUE(internals(*main).Item(QStringLiteral("mnuCm05"))->isEnabled());
    EXPECT_TRUE(s.pending() == false);
}

}  // namespace
}  // namespace padrontest
