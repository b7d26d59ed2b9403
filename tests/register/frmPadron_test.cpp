// The register window's opening, lists, grids, help contexts and the annex windows it resets.

#include "register/frmPadron_fixture.h"

namespace padrontest {
namespace {

// ---- Opening and lists ---------------------------------------------------------------------------

TEST_F(frmPadronTest, OpeningOnAnEmptyRegisterWarnsAndDisablesTheList)
{
    DialogScript s;
    Padron& f = abrir();
    // Opening must still clear the busy state, and it must leave the main window's first status
    // panel blank.
    EXPECT_FALSE(ocupado());
    EXPECT_TRUE(internals(*frmMain::Cargar()).PanelText(0).isEmpty());
    // Exactly one box is expected. It is an information box, and a beep comes before it in the
    // trace.
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("No se encontraron Contribuyentes Activos"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(s.trace().first(), QStringLiteral("beep"));
    // The taxpayer combo ends both empty and disabled, so nothing can be picked from an empty
    // register.
    EXPECT_FALSE(f.cmbContribuyentes->isEnabled());
    EXPECT_EQ(f.cmbContribuyentes->listCount(), 0);
}

// A failed listing is reported once, by the error box; the register is not called empty.
TEST_F(frmPadronTest, AFailedTaxpayerListShowsOnlyTheErrorBox)
{
    // A taxpayer is seeded first so the register is not empty. Renaming the table then makes the
    // listing query fail, and the database layer reports that as db::err::Syntax.
    contribuyente(kAcme, QStringLiteral("ACME SRL"), 9010000011LL);
    base().execute(QStringLiteral("alter table CNV_Contribuyentes rename to CNV_Apartada"));
    DialogScript s;
    Padron& f = abrir();
    const db::Error e = db::currentError();
    EXPECT_EQ(e.number, db::err::Syntax);
    // The trace is compared whole: one beep and two boxes built from the same error number and
    // description. Any extra box, such as the empty-register warning, fails it.
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:%1 - %2").arg(e.number).arg(e.description),
                                      QStringLiteral("msg:Error Nro.:%1\n%2").arg(e.number).arg(e.description)}));
    EXPECT_FALSE(f.cmbContribuyentes->isEnabled());
    EXPECT_FALSE(ocupado());
}

// List positions past 32,767: typing the CUIT of any taxpayer selects it.
TEST_F(frmPadronTest, ACuitBeyondPosition32767SelectsItsTaxpayer)
{
    // 32,767 is the largest signed 16-bit value, so 40,000 rows put positions 32,768 to 40,000
    // beyond it.
    constexpr int kTotal = 40000;
    {
        // All 40,000 inserts share one transaction, which is committed once at the end of the
        // block.
        db::Transaction t(base());
        // Taxpayer i gets CUIT 20000000000 + i and the name "C" plus i padded to six digits, so i
        // = 32768 gives 20000032768 and C032768. Name, CUIT and i then sort alike, and position p
        // is list index p - 1.
        for (int i = 1; i <= kTotal; ++i)
            base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc) "
                                          "values (?, 0, ?)"),
                           {Q_INT64_C(20000000000) + i, QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'))});
        t.commit();
    }
    DialogScript s;
    Padron& f = abrir();
    ASSERT_EQ(f.cmbContribuyentes->listCount(), kTotal);
    f.cmbMotivo->setListIndex(MotivoE);
    // Positions 1 and 32,767 lie within the 16-bit range, 32,768 is the first beyond it, and
    // 40,000 is the last row.
    for (const int posicion : {1, 32767, 32768, 40000}) {
        SCOPED_TRACE(posicion);
        const QString cuit = QString::number(Q_INT64_C(20000000000) + posicion);
        // Clearing the selection first keeps the previous position's match from satisfying this
        // one.
        f.cmbContribuyentes->setListIndex(-1);
        f.mskCuit->setText(cuit);
        // The selection is only expected after dejar(), so the lookup is tied to leaving the CUIT
        // box, not to typing in it.
        dejar(f.mskCuit);
        EXPECT_EQ(f.cmbContribuyentes->listIndex(), posicion - 1);
        EXPECT_EQ(f.cmbContribuyentes->text(), QStringLiteral("C%1").arg(posicion, 6, 10, QLatin1Char('0')));
        // The CUIT box keeps the digits as typed after the lookup.
        EXPECT_EQ(f.mskCuit->rawText(), cuit);
    }
}

TEST_F(frmPadronTest, OpeningWithoutJurisdictionsReportsThem)
{
    // Seeding a taxpayer keeps the empty-register warning out, so only the missing jurisdictions
    // can raise a box.
    contribuyente(kAcme, QStringLiteral("ACME SRL"), 9010000011LL);
    base().execute(QStringLiteral("delete from CNV_Jurisdiccion"));
    DialogScript s;
    Padron& f = abrir();
    bool critico = false;
    // Other boxes may appear too; only a critical box with this exact text is required. On
    // failure, all box texts are printed joined by '|'.
    for (const auto& m : s.messages())
        if (m.text == QStringLiteral("No se encontraron Jurisdicciones") && m.icon == ui::Icon::Critical)
            critico = true;
    EXPECT_TRUE(critico) << s.texts().join(QLatin1Char('|')).toStdString();
    // With no jurisdiction rows, the first province combo stays empty.
    EXPECT_EQ(f.cmbCProv[0]->listCount(), 0);
    EXPECT_FALSE(ocupado());
}

TEST_F(frmPadronTest, OpeningLeavesMotiveAWithTheFixedListsAndEveryRubroDisabled)
{
    contribuyente(kAcme, QStringLiteral("ACME SRL"), 9010000011LL);
    DialogScript s;
    Padron& f = abrir();
    // With one taxpayer and the jurisdiction table intact, opening raises no box at all.
    EXPECT_TRUE(s.messages().empty()) << s.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(ocupado());

    // There are nine motives, A to I, and A is selected; the last item is motive I.
    EXPECT_EQ(f.cmbMotivo->listCount(), 9);
    EXPECT_EQ(f.cmbMotivo->text(), QStringLiteral("A - Inscripción"));
    EXPECT_EQ(f.cmbMotivo->list(8), QStringLiteral("I - Eliminar Contribuyente de la Base de Datos"));
    EXPECT_EQ(f.cmdEditar->text(), QStringLiteral("  &Ingresar"));

    // Item data holds each nature code in this order, and every item's text starts with its code
    // followed by " - ".
    const QList<qint64> naturalezas = {110, 230, 220, 250, 210, 260, 240, 290, 330, 280, 270, 410, 300, 510};
    ASSERT_EQ(f.cmbNatJur->listCount(), naturalezas.size());
    for (int i = 0; i < naturalezas.size(); ++i) {
        EXPECT_EQ(f.cmbNatJur->itemData(i), naturalezas[i]);
        EXPECT_TRUE(f.cmbNatJur->list(i).startsWith(QString::number(naturalezas[i]) + QStringLiteral(" - ")));
    }
    EXPECT_EQ(f.cmbNatJur->list(12), QStringLiteral("300 - S.A. con part. Nac. y/o Extr."));
    // No nature is preselected.
    EXPECT_EQ(f.cmbNatJur->listIndex(), -1);

    ASSERT_EQ(f.cmbCese->listCount(), 4);
    EXPECT_EQ(f.cmbCese->list(0), QStringLiteral("Cese Normal"));
    // The cessation list's item data is not in list order: "Cese Normal" at index 0 carries 3.
    const QList<qint64> ceses = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.cmbCese->itemData(i), ceses[i]);

    // The jurisdiction combo has a blank item at index 0, followed by codes 901 to 924. The
    // province combos hold the same 24 codes without the blank, so 924 sits at index 23.
    ASSERT_EQ(f.cmbJJur->listCount(), 25);
    EXPECT_EQ(f.cmbJJur->list(0), QStringLiteral(" "));
    EXPECT_EQ(f.cmbJJur->itemData(1), 901);
    EXPECT_EQ(f.cmbJJur->itemData(24), 924);
    ASSERT_EQ(f.cmbCProv[0]->listCount(), 24);
    EXPECT_EQ(f.cmbCProv[1]->itemData(23), 924);

    const QStringList articulos = {QStringLiteral("Artículo Nº 2"),  QStringLiteral("Artículo Nº 6"),
                                   QStringLiteral("Artículo Nº 7"),  QStringLiteral("Artículo Nº 8"),
                                   QStringLiteral("Artículo Nº 9"),  QStringLiteral("Artículo Nº 10"),
                                   QStringLiteral("Artículo Nº 11"), QStringLiteral("Artículo Nº 12"),
                                   QStringLiteral("Artículo Nº 13")};
    ASSERT_EQ(f.cmbARegimen->listCount(), articulos.size());
    for (int i = 0; i < articulos.size(); ++i) EXPECT_EQ(f.cmbARegimen->list(i), articulos[i]);
    // Article item data matches the number in its text; for example, index 1, "Artículo Nº 6",
    // carries 6.
    EXPECT_EQ(f.cmbARegimen->itemData(1), 6);
    EXPECT_GT(f.cmbComerc->listCount(), 0);
    EXPECT_TRUE(f.cmbComerc->list(0).contains(QStringLiteral(" - ")));

    // These inputs all start disabled. On failure this loop prints the widget's class name, while
    // the next two loops print its object name.
    for (QWidget* c : std::initializer_list<QWidget*>{
             f.mskNumInsc, f.mskCRSoc, f.mskCCalle[0], f.cmbCProv[1], f.cmbNatJur, f.mskC6FecCierre,
             f.grdRubro7, f.cmbARegimen, f.mskAFecBaja, f.grdRubro8, f.mskJFecIni, f.cmbJJur,
             f.mskJIngBrutos, f.mskNuevaCuit})
        EXPECT_FALSE(c->isEnabled()) << c->metaObject()->className();
    for (QWidget* c : std::initializer_list<QWidget*>{f.cmdAgregar, f.cmdCancelar, f.cmdAnexo, f.chkVeska, f.SSTab1})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // These pickers and buttons must be usable before editing starts.
    for (QWidget* c : std::initializer_list<QWidget*>{f.cmbMotivo, f.mskCuit, f.cmbContribuyentes, f.cmdEditar,
                                                      f.cmdCerrar})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(f.chkTrans->isHidden());
    EXPECT_TRUE(f.mskCuit->rawText().isEmpty());
    // An empty date mask still shows its literal separators: two slashes with blanks between.
    EXPECT_EQ(f.mskC6FecIns->formattedText(), QStringLiteral("  /  /    "));
}

TEST_F(frmPadronTest, TheGridsAreLaidOutAnew)
{
    contribuyente(kAcme, QStringLiteral("ACME SRL"), 9010000011LL);
    DialogScript s;
    Padron& f = abrir();
    // Row 0 is the header and row 1 the single data row. That row has a blank first cell and "0"
    // in column 8.
    EXPECT_EQ(f.grdRubro7->rows(), 2);
    EXPECT_EQ(f.grdRubro7->cols(), 9);
    EXPECT_EQ(f.grdRubro7->textMatrix(0, 1), QStringLiteral("CUAVZ"));
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 8), QStringLiteral("0"));
    EXPECT_TRUE(f.grdRubro7->textMatrix(1, 0).isEmpty());
    // Only row 1, column 3's fill colour is checked. Columns 2 and 8 are hidden, while column 3
    // stays visible.
    EXPECT_EQ(f.grdRubro7->cellBackColor(1, 3), ui::vbColor(0x0080FFFF));
    EXPECT_TRUE(f.grdRubro7->colHidden(2));
    EXPECT_TRUE(f.grdRubro7->colHidden(8));
    EXPECT_FALSE(f.grdRubro7->colHidden(3));
    // A header row plus one row per code from 901 to 924 gives 25 rows, and each data row has
    // non-empty text in column 1.
    EXPECT_EQ(f.grdRubro8->rows(), 25);
    EXPECT_EQ(f.grdRubro8->cols(), 7);
    EXPECT_EQ(f.grdRubro8->textMatrix(1, 0), QStringLiteral("901"));
    EXPECT_EQ(f.grdRubro8->textMatrix(24, 0), QStringLiteral("924"));
    EXPECT_FALSE(f.grdRubro8->textMatrix(2, 1).isEmpty());
    EXPECT_TRUE(f.grdRubro8->colHidden(6));
    // The current row is left on the first jurisdiction, not on the header.
    EXPECT_EQ(f.grdRubro8->row(), 1);
}

// ---- Help ----------------------------------------------------------------------------------------

TEST_F(frmPadronTest, HelpContextsFollowTheMotive)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    // Each check covers the register and both annex windows, which must all carry the same help
    // context.
    auto contextos = [&](int esperado) {
        EXPECT_EQ(help::context(f.w), esperado);
        EXPECT_EQ(help::context(f.Representantes()->w), esperado);
        EXPECT_EQ(help::context(f.AnexoPadron()->w), esperado);
    };
    contextos(4110);
    EXPECT_EQ(help::helpFile(), QStringLiteral("RV42.HLP"));

    // Values outside the motive range, -1 below and 9 above, both fall back to context 4100.
    internals(*f.w).Asignar_Ayuda(-1);
    contextos(4100);
    internals(*f.w).Asignar_Ayuda(9);
    contextos(4100);

    // The reset ends with motive A's context, also when A was already chosen.
    internals(*f.w).Inicializar_Padron();
    contextos(4110);

    // The expected contexts are indexed by motive value. Motive A's entry is already covered by
    // the reset check above, so the loop starts at B.
    const int esperados[] = {4110, 4120, 4130, 4140, 4150, 4160, 4170, 4180, 4190};
    for (int m = MotivoB; m <= MotivoI; ++m) {
        f.cmbMotivo->setListIndex(m);
        contextos(esperados[m]);
        // Only motive F switches the help file; every other motive uses RV42.HLP.
        EXPECT_EQ(help::helpFile(),
                  m == MotivoF ? QStringLiteral("RV42_ACT2014.HLP") : QStringLiteral("RV42.HLP"));
    }
}

// ---- The annex windows as the register drives them ------------------------------------------------

TEST_F(frmPadronTest, TheResetAndDisablingReachTheAnnexWindows)
{
    // No taxpayer is seeded, yet the annex windows exist and are reset even on an empty register.
    DialogScript s;
    Padron& f = abrir();
    auto* a = f.AnexoPadron();
    auto* r = f.Representantes();
    EXPECT_FALSE(a->SSTab1->isEnabled());
    EXPECT_EQ(a->SSTab1->tab(), 0);
    // The annex starts on its first tab, disabled, with 24 items in its second province combo.
    EXPECT_EQ(internals(*a->w).maxObs, 460);
    EXPECT_EQ(a->cmbCProv[1]->listCount(), 24);

    internals(*a->w).DA_Asistente(true);
    a->mskCRSoc[0]->setText(QStringLiteral("COMPRADOR"));
    a->txtObs->setPlainText(QStringLiteral("nota"));
    r->mskUNombre->setText(QStringLiteral("PEREZ"));
    // Choosing document type 1 turns the sex combo to "Femenino", so the reset must restore both
    // the type (index 0) and "Masculino".
    r->cmbUTipoDoc->setListIndex(1);
    EXPECT_EQ(r->cmbUSexo->text(), QStringLiteral("Femenino"));
    // After the register's reset and disabling, every field filled above must be empty again and
    // the annex tab control disabled.
    internals(*f.w).Inicializar_Padron();
    internals(*f.w).Desactivar_Todo();
    EXPECT_TRUE(a->mskCRSoc[0]->rawText().isEmpty());
    EXPECT_TRUE(a->txtObs->toPlainText().isEmpty());
    EXPECT_FALSE(a->SSTab1->isEnabled());
    EXPECT_TRUE(r->mskUNombre->rawText().isEmpty());
    EXPECT_EQ(r->cmbUTipoDoc->listIndex(), 0);
    EXPECT_EQ(r->cmbUSexo->text(), QStringLiteral("Masculino"));
}

// ---- Opening from the main menu ------------------------------------------------------------------

}  // namespace
}  // namespace padrontest
