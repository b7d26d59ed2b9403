// The address blocks of the register window: postal codes and their dictionary, the seat row,
// the right-aligned telephone, the seat rule of motive E, the inscription prefix and the local
// jurisdiction list.

#include "register/frmPadron_fixture.h"

#include "base/cdp.h"
#include "core/session.h"
#include "platform/db/Database.h"

namespace padrontest {
namespace {

// Fixture for the address blocks, built on frmPadronTest. A test first hands its DialogScript to
// seguir(), then calls ventana(), which opens the window and clears that script. provincia() picks
// a list entry by its stored code, diccionario() reads back the stored postal codes and fila()
// reads one row of the seat grid.
class DomiciliosTest : public frmPadronTest {
protected:
    // A new taxpayer in edit mode under A (its boxes take keys), or the window loaded under another
    // motive; the boxes shown so far are forgotten.
    Padron& ventana(int motivo = MotivoA)
    {
        // Under motive A the window is opened, the new CUIT typed and Editar clicked, so the boxes
        // take key presses. Any other motive goes through conMotivo with the same CUIT.
        if (motivo == MotivoA) {
            abrir();
            p->mskCuit->setText(kNueva);
            p->cmdEditar->click();
        } else {
            conMotivo(motivo, kNueva);
        }
        // The script is cleared only when seguir() ran before ventana(). With script_ still null,
        // the messages from opening stay in the script.
        if (script_) script_->clear();
        return *p;
    }
    // The script of the test, cleared by ventana().
    void seguir(DialogScript& s) { script_ = &s; }
    // Not owned: it points at the DialogScript on the test's stack, which lives for the whole test
    // body.
    DialogScript* script_ = nullptr;

    // Buscar_EnCombo turns the stored code (such as 902 or 904) into a list index, and that index
    // is then set as the choice.
    static void provincia(ui::ComboBox* c, qint64 codigo) { c->setListIndex(Buscar_EnCombo(c, codigo)); }

    // Each row comes back as "code|locality", ordered by code. Tests can then compare the whole
    // dictionary or just count its rows.
    QStringList diccionario()
    {
        QStringList l;
        for (db::Recordset rs = base().query(QStringLiteral("select * from cnv_Cdp order by cdp_vc_cdp")); !rs.eof();
             rs.moveNext())
            l << rs.text(QStringLiteral("cdp_vc_cdp")) + QLatin1Char('|') + rs.text(QStringLiteral("cdp_vc_localidad"));
        return l;
    }

    // Columns 2 and 3 of grid row r, joined by "|". A row nothing has written reads "|", since
    // both cells are empty.
    QString fila(int r) const
    {
        return p->grdRubro8->textMatrix(r, 2) + QLatin1Char('|') + p->grdRubro8->textMatrix(r, 3);
    }
};

TEST_F(DomiciliosTest, PostalCodeIsUpperCasedAndClearingRaisesNoFlag)
{
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    QTest::keyClicks(f.mskCCdp[0], QStringLiteral("c1234abc"));
    EXPECT_EQ(f.mskCCdp[0]->rawText(), QStringLiteral("C1234ABC"));
    EXPECT_TRUE(internals(*f.w).CambioCdp[0]);
    // The locality box taking the focus lowers the flag.
    enfocar(f.mskCLocalidad[0]);
    // ASSERT rather than EXPECT: the check after clear() only means something if the flag starts
    // out lowered.
    ASSERT_FALSE(internals(*f.w).CambioCdp[0]);
    f.mskCCdp[0]->clear();
    EXPECT_FALSE(internals(*f.w).CambioCdp[0]);
    // The second block is checked through setText, not keyClicks, so upper-casing is shown to hold
    // for text that is not typed as well.
    f.mskCCdp[1]->setText(QStringLiteral("b1636abc"));  // pasted or set: upper case as well
    EXPECT_EQ(f.mskCCdp[1]->rawText(), QStringLiteral("B1636ABC"));
}

TEST_F(DomiciliosTest, LeavingTheLocalityLearnsOnlyWellFormedCodes)
{
    struct Caso {
        const char* codigo;
        bool aprendido;
    };
    // Every case runs under province 902. B-prefixed codes and the bare four digits "1234" are
    // learned. "C1234ABC" (another letter), "999", "10000" and "B999ABC" are not.
    const Caso casos[] = {{"B1234ABC", true}, {"B1234", true},  {"1234", true},    {"C1234ABC", false},
                          {"999", false},     {"10000", false}, {"B999ABC", false}};
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    provincia(f.cmbCProv[0], 902);
    f.mskCCalle[0]->setText(QStringLiteral("Rivadavia"));
    for (const Caso& k : casos) {
        // Jurisdiction 2 is reset before each case, with no mark and no address. The seat-row
        // check below then sees only what this case wrote into grid row 2, the row for province
        // 902.
        cambiarJurisdiccion(*f.w, 2, [](Jur& j) {
            j.marca = Jur::Ninguna;
            j.domicilio.clear();
        });
        f.mskCCdp[0]->setText(QString::fromLatin1(k.codigo));
        // The locality box takes the focus before its text changes and then loses it, which runs
        // the leave step that decides whether the code is learned.
        enfocar(f.mskCLocalidad[0]);
        f.mskCLocalidad[0]->setText(QStringLiteral("Morón ") + QString::fromLatin1(k.codigo));
        dejar(f.mskCLocalidad[0]);
        // The lookup goes straight to the database, not to the window, so the test checks what was
        // really stored.
        const bool hay = core::buscarCdp(base(), QString::fromLatin1(k.codigo)).has_value();
        EXPECT_EQ(hay, k.aprendido) << k.codigo;
        // After the leave step the flag stays raised exactly when the code was refused. A refused
        // code also leaves seat row 2 empty.
        EXPECT_EQ(internals(*f.w).CambioCdp[0], !k.aprendido) << k.codigo;
        EXPECT_EQ(fila(2).isEmpty() || fila(2) == QStringLiteral("|"), !k.aprendido) << k.codigo;
    }
    // Three of the seven cases are learned, and their codes all differ, so the dictionary holds
    // exactly three rows.
    EXPECT_EQ(diccionario().size(), 3);

    // Entering and leaving the locality without typing learns nothing.
    f.mskCCdp[0]->setText(QStringLiteral("B1636"));
    // Here the locality text does not change between focus and leave. Even the well-formed code
    // "B1636" adds nothing.
    enfocar(f.mskCLocalidad[0]);
    dejar(f.mskCLocalidad[0]);
    EXPECT_EQ(diccionario().size(), 3);
    // None of the cases, refused codes included, produced a message box.
    EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(DomiciliosTest, TheFiscalAddressFollowsIntoTheSeatRow)
{
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    f.mskCCalle[0]->setText(QStringLiteral("San Martín"));
    f.mskCCallenum[0]->setText(QStringLiteral("1234"));
    f.mskCOficina[0]->setText(QStringLiteral("B"));
    f.mskCLocalidad[0]->setText(QStringLiteral("Córdoba"));
    dejar(f.mskCCalle[0]);
    // No province is chosen yet, so leaving the street writes none of the 24 seat rows.
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(fila(r), QStringLiteral("|")) << r;

    provincia(f.cmbCProv[0], 904);
    // The test enables the jurisdiction address box itself, so that the next leave step can be
    // seen disabling it.
    f.mskJDomicilio->setEnabled(true);
    dejar(f.mskCCalle[0]);
    // Province 904 writes row 4. Column 2 holds "X" and column 3 holds street, number, office and
    // locality joined by single spaces.
    EXPECT_EQ(fila(4), QStringLiteral("X|San Martín 1234 B Córdoba"));
    EXPECT_TRUE(f.mskJDomicilio->testAttribute(Qt::WA_ForceDisabled));
    // Block 1 never touches the grid; a longer text is cut to 30 characters.
    f.mskCCalle[1]->setText(QStringLiteral("Otra"));
    dejar(f.mskCCalle[1]);
    // Worked example: "Avenida del Libertador General 1234 B Córdoba" cut to 30 characters leaves
    // exactly the 30-character street.
    f.mskCCalle[0]->setText(QStringLiteral("Avenida del Libertador General"));
    dejar(f.mskCCalle[0]);
    EXPECT_EQ(f.grdRubro8->textMatrix(4, 3), QStringLiteral("Avenida del Libertador General"));
}

TEST_F(DomiciliosTest, AKnownCodeFillsItsOwnBlockOnly)
{
    core::guardarCdp(base(), QStringLiteral("X5000"), QStringLiteral("Córdoba"), 904);
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    // The lower-case "x5000" is upper-cased by the box, so it matches the stored "X5000".
    f.mskCCdp[1]->setText(QStringLiteral("x5000"));
    dejar(f.mskCCdp[1]);
    EXPECT_EQ(f.mskCLocalidad[1]->rawText(), QStringLiteral("Córdoba"));
    EXPECT_EQ(f.cmbCProv[1]->itemData(f.cmbCProv[1]->listIndex()), 904);
    // The lookup fills locality and province 904 in block 1 only. Block 0 keeps no province (index
    // -1) and an empty locality, and seat row 4 stays "|".
    EXPECT_FALSE(internals(*f.w).CambioCdp[1]);
    EXPECT_EQ(f.cmbCProv[0]->listIndex(), -1);
    EXPECT_TRUE(f.mskCLocalidad[0]->rawText().isEmpty());
    EXPECT_EQ(fila(4), QStringLiteral("|"));
}

TEST_F(DomiciliosTest, TelephoneAndAreaCodeEndRightAligned)
{
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    f.mskCTel[0]->setText(QStringLiteral("1234"));
    dejar(f.mskCTel[0]);
    // Both boxes are padded on the left with spaces: the telephone to 8 characters, so "1234" gets
    // 4 spaces, and the area code to 5, so "12" gets 3.
    EXPECT_EQ(f.mskCTel[0]->rawText(), QStringLiteral("    1234"));
    f.mskCCodZona[0]->setText(QStringLiteral("12"));
    dejar(f.mskCCodZona[0]);
    EXPECT_EQ(f.mskCCodZona[0]->rawText(), QStringLiteral("   12"));
}

TEST_F(DomiciliosTest, UnderMotiveETheSeatMovesOnlyToAStoredActiveJurisdiction)
{
    DialogScript s;
    seguir(s);
    Padron& f = ventana(MotivoE);
    provincia(f.cmbCProv[0], 901);
    cambiarJurisdiccion(*f.w, 1, [](Jur& j) { j.marca = Jur::Guardada; });
    // Calling the focus handler directly records the current index (province 901) as
    // provinciaAnterior. Every refusal below is checked to return to that province.
    internals(*f.w).cmbCProv_GotFocus(0);
    ASSERT_EQ(internals(*f.w).provinciaAnterior, f.cmbCProv[0]->listIndex());
    s.clear();

    // Jurisdiction 5 has not been stored yet, so choosing 905 as the seat is refused with a beep
    // and the message telling the user to add it under motive C first.
    provincia(f.cmbCProv[0], 905);
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"),
                                      QStringLiteral("msg:Para cambiar de Jurisdicción Sede:\n"
                                                     "- Primero debe ingresar la Jurisdicción nueva desde\n"
                                                     "'C - Incorporación de nueva Jurisdicción'\n"
                                                     "- Luego desde 'E - Modificaciones'\n"
                                                     "realice el cambio de Jurisdicción")}));
    EXPECT_EQ(f.cmbCProv[0]->itemData(f.cmbCProv[0]->listIndex()), 901);

    s.clear();
    // Now row 5 is stored but has a cessation date, which gives the second refusal message.
    cambiarJurisdiccion(*f.w, 5, [](Jur& j) {
        j.marca = Jur::Guardada;
        j.cese = QDate(2002, 6, 30);
    });
    provincia(f.cmbCProv[0], 905);
    EXPECT_EQ(s.texts(),
              QStringList{QStringLiteral("No puede seleccionar esta jurisdicción debido a que esta dada de baja.")});
    EXPECT_EQ(f.cmbCProv[0]->itemData(f.cmbCProv[0]->listIndex()), 901);

    // A stored active row may become the seat.
    s.clear();
    // A null QDate clears the cessation date. The stored, active row is then accepted as seat with
    // no message.
    cambiarJurisdiccion(*f.w, 5, [](Jur& j) { j.cese = QDate(); });
    provincia(f.cmbCProv[0], 905);
    EXPECT_TRUE(s.texts().isEmpty());
    EXPECT_EQ(f.cmbCProv[0]->itemData(f.cmbCProv[0]->listIndex()), 905);
}

TEST_F(DomiciliosTest, ARefusedLookUpKeepsTheLookedUpLocality)
{
    core::guardarCdp(base(), QStringLiteral("W3400"), QStringLiteral("Corrientes"), 905);
    DialogScript s;
    seguir(s);
    Padron& f = ventana(MotivoE);
    provincia(f.cmbCProv[0], 901);
    cambiarJurisdiccion(*f.w, 1, [](Jur& j) { j.marca = Jur::Guardada; });
    // Province 901 is recorded as the previous seat before the postal code looks up "W3400", whose
    // stored province is 905.
    internals(*f.w).cmbCProv_GotFocus(0);
    f.mskCCdp[0]->setText(QStringLiteral("W3400"));
    internals(*f.w).mskCCdp_LostFocus(0);
    // The one message is the refusal. The locality found by the lookup stays filled, while the
    // province goes back to 901.
    EXPECT_EQ(s.texts().size(), 1);
    EXPECT_EQ(f.mskCLocalidad[0]->rawText(), QStringLiteral("Corrientes"));
    EXPECT_EQ(f.cmbCProv[0]->itemData(f.cmbCProv[0]->listIndex()), 901);
}

TEST_F(DomiciliosTest, TheInscriptionPrefixFollowsTheSeat)
{
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    for (const char* numero : {"9011234563", "0", "22"}) {
        provincia(f.cmbCProv[0], 901);
        f.mskNumInsc->setText(QString::fromLatin1(numero));
        provincia(f.cmbCProv[0], 913);
        // Worked example: "9011234563" begins with the old seat code 901, so those three digits
        // become 913, giving "9131234563". "0" and "22" do not begin with 901 and are left as they
        // are.
        EXPECT_EQ(f.mskNumInsc->rawText(), QString::fromLatin1(numero == QByteArray("9011234563") ? "9131234563" : numero));
    }
}

TEST_F(DomiciliosTest, DeleteBackspaceOrSpaceClearTheLocalJurisdiction)
{
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    // Tab 2 is the jurisdictions tab.
    f.SSTab1->setTab(2);
    for (Qt::Key tecla : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Space}) {
        // Index 3 is chosen again on each pass. That re-enables the two boxes the previous key
        // disabled, and the first EXPECT checks that it does.
        f.cmbJJur->setListIndex(3);
        EXPECT_FALSE(f.mskJIngBrutos->testAttribute(Qt::WA_ForceDisabled));
        f.mskJIngBrutos->setText(QStringLiteral("12345"));
        f.mskJFecLocal->setText(QStringLiteral("01032001"));
        QTest::keyClick(f.cmbJJur, tecla);
        EXPECT_EQ(f.cmbJJur->listIndex(), -1) << tecla;
        EXPECT_TRUE(f.mskJIngBrutos->testAttribute(Qt::WA_ForceDisabled)) << tecla;
        EXPECT_TRUE(f.mskJFecLocal->testAttribute(Qt::WA_ForceDisabled)) << tecla;
        EXPECT_TRUE(f.mskJIngBrutos->rawText().isEmpty()) << tecla;
        // The date is trimmed because its empty mask may still hold spaces.
        EXPECT_TRUE(f.mskJFecLocal->rawText().trimmed().isEmpty()) << tecla;
    }
}

TEST_F(DomiciliosTest, AChangeOfProvinceRaisesItsAddressFlag)
{
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    for (int i : {0, 1}) {
        // Both locality boxes taking the focus lower both flags.
        enfocar(f.mskCLocalidad[1]);
        enfocar(f.mskCLocalidad[0]);
        // Both flags have to start lowered, so that the emitted change can be shown to raise only
        // its own block's flag.
        ASSERT_FALSE(internals(*f.w).CambioCdp[0] || internals(*f.w).CambioCdp[1]);
        // Emitting change() directly stands in for a province change without moving the list
        // index.
        emit f.cmbCProv[size_t(i)]->change();
        EXPECT_TRUE(internals(*f.w).CambioCdp[size_t(i)]) << i;
        EXPECT_FALSE(internals(*f.w).CambioCdp[size_t(1 - i)]) << i;
    }
    // The user's own choice, with the keyboard, after the locality box cleared the flag.
    provincia(f.cmbCProv[1], 903);
    enfocar(f.mskCLocalidad[1]);
    ASSERT_FALSE(internals(*f.w).CambioCdp[1]);
    f.cmbCProv[1]->setFocus();
    // From 903 the Down key moves to the next entry, 904. A choice made with the keyboard raises
    // the flag just as the emitted signal does.
    QTest::keyClick(f.cmbCProv[1], Qt::Key_Down);
    EXPECT_EQ(f.cmbCProv[1]->itemData(f.cmbCProv[1]->listIndex()), 904);
    EXPECT_TRUE(internals(*f.w).CambioCdp[1]);
}

TEST_F(DomiciliosTest, DatabaseFailuresShowTheErrorAndKeepWhatWasThere)
{
    core::guardarCdp(base(), QStringLiteral("B1636"), QStringLiteral("Olivos"), 902);
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    provincia(f.cmbCProv[0], 902);
    // The trigger aborts every insert into cnv_Cdp, so learning "B1636|Vicente López" fails. An
    // error is shown, only the earlier "B1636|Olivos" row remains, and the flag stays raised.
    base().execute(QStringLiteral("create trigger falla before insert on cnv_Cdp begin select raise(abort, 'falla'); end"));
    f.mskCCdp[0]->setText(QStringLiteral("B1636"));
    f.mskCLocalidad[0]->setText(QStringLiteral("Vicente López"));
    s.clear();
    internals(*f.w).mskCLocalidad_LostFocus(0);
    EXPECT_FALSE(s.texts().isEmpty());
    EXPECT_EQ(diccionario(), QStringList{QStringLiteral("B1636|Olivos")});
    EXPECT_TRUE(internals(*f.w).CambioCdp[0]);
    base().execute(QStringLiteral("drop trigger falla"));

    // Renaming the table makes the postal code lookup query fail. The box's earlier locality
    // "Nada" and province 903 must survive that failure.
    base().execute(QStringLiteral("alter table cnv_Cdp rename to cnv_Cdp_oculta"));
    f.mskCLocalidad[1]->setText(QStringLiteral("Nada"));
    provincia(f.cmbCProv[1], 903);
    f.mskCCdp[1]->setText(QStringLiteral("B1636"));
    s.clear();
    dejar(f.mskCCdp[1]);
    EXPECT_FALSE(s.texts().isEmpty());
    EXPECT_EQ(f.mskCLocalidad[1]->rawText(), QStringLiteral("Nada"));
    EXPECT_EQ(f.cmbCProv[1]->itemData(f.cmbCProv[1]->listIndex()), 903);
    // The table gets its name back, just as the trigger was dropped above.
    base().execute(QStringLiteral("alter table cnv_Cdp_oculta rename to cnv_Cdp"));
}

TEST_F(DomiciliosTest, LeavingTheProvinceListLearnsAndUpdatesTheSeatRow)
{
    DialogScript s;
    seguir(s);
    Padron& f = ventana();
    f.mskCCalle[0]->setText(QStringLiteral("Mitre"));
    f.mskCLocalidad[0]->setText(QStringLiteral("Rosario"));
    f.mskCCdp[0]->setText(QStringLiteral("S2000"));
    // Under 902 the "S" code is refused: nothing is learned and seat row 2 stays "|".
    provincia(f.cmbCProv[0], 902);  // wrong letter for S
    dejar(f.cmbCProv[0]);
    EXPECT_TRUE(diccionario().isEmpty());
    EXPECT_EQ(fila(2), QStringLiteral("|"));

    provincia(f.cmbCProv[0], 921);
    dejar(f.cmbCProv[0]);
    EXPECT_EQ(diccionario(), QStringList{QStringLiteral("S2000|Rosario")});
    // Under 921 "S2000|Rosario" is learned and row 21 is written, beginning with the street.
    EXPECT_EQ(fila(21).left(8), QStringLiteral("X|Mitre "));
}

}  // namespace
}  // namespace padrontest
