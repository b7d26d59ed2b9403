// Rubro 8: the jurisdiction grid's row editing per motive, the jurisdictions' save and load, the
// total cessation (motive G) and its undo when a totally ceased taxpayer is opened.

#include "register/model/jurisdicciones.h"

#include "register/frmPadron_fixture.h"

#include "core/session.h"
#include "platform/db/Database.h"

#include <QKeyEvent>

namespace padrontest {
namespace {

// Every row the helpers below insert or stage belongs to this CUIT.
constexpr qint64 kCuit = 30700000016LL;  // kAcme, seat 902 (grid row 2)

// The helpers seed CNV_ContJur and staged report rows for kCuit, read the tables back as text, and
// open the window in edit mode on tab 2, the jurisdictions page.
class JurisdiccionesTest : public frmPadronTest {
protected:
    // Values go in by position: CUIT, code, start, domicile, then cessation. Dates are ISO text,
    // and a null cese stores NULL, which reads back as an empty field.
    void jurisdiccion(qint64 codigo, const char* inicio, const char* cese = nullptr,
                      const QString& domicilio = QStringLiteral("Calle 1"))
    {
        base().execute(QStringLiteral("insert into CNV_ContJur values (?, ?, ?, ?, ?)"),
                       {kCuit, codigo, QString::fromLatin1(inicio), domicilio,
                        cese ? QVariant(QString::fromLatin1(cese)) : QVariant()});
    }

    // A staged CM01/CM02 of kAcme under report number n, with its motive text.
    void formulario(qint64 n, const QString& motivo)
    {
        // The same report number goes into the main table, with motive text and Prp_i_Impreso 0,
        // and into each of the three companion tables, so deletion tests can count rows in all
        // four.
        base().execute(QStringLiteral("insert into CNV_PadronRpt (Prp_i_NumRep, Prp_i_Cuit, Prp_vc_Motivo, "
                                      "Prp_i_Impreso) values (?, ?, ?, 0)"),
                       {n, kCuit, motivo});
        for (const char* t : {"CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
            base().execute(QStringLiteral("insert into %1 (Prp_i_NumRep, Prp_i_Cuit) values (?, ?)").arg(QLatin1String(t)),
                           {n, kCuit});
    }

    // Every CNV_ContJur row as "code|start|cessation", by code.
    QStringList jurisdicciones()
    {
        QStringList l;
        // Each line is built as code|domicile|start|cessation across all CUITs, ordered by CUIT
        // then code. A NULL cessation leaves the last field empty, for example "902|Calle
        // 1|2000-01-01|".
        for (db::Recordset rs = base().query(QStringLiteral("select * from CNV_ContJur order by coj_i_cuit, "
                                                            "coj_i_jurisdiccionid"));
             !rs.eof(); rs.moveNext())
            l << QStringLiteral("%1|%2|%3|%4")
                     .arg(rs.text(QStringLiteral("coj_i_jurisdiccionid")), rs.text(QStringLiteral("coj_vc_domicilio")),
                          rs.text(QStringLiteral("coj_dt_fecinic")), rs.text(QStringLiteral("coj_dt_fecbaja")));
        return l;
    }

    int filas(const QString& tabla)
    {
        // count(*) comes back in the first column and is narrowed to int.
        return int(base().query(QStringLiteral("select count(*) from ") + tabla).value(0).toLongLong());
    }

    // Columns 2 to 6 of a grid row joined by "|".
    QString fila(int r) const
    {
        QStringList c;
        // Column 2 holds the row mark, 3 the domicile, 4 the start and 5 the cessation; column 6
        // is hidden.
        for (int i = 2; i <= 6; ++i) c << p->grdRubro8->textMatrix(r, i);
        return c.join(QLatin1Char('|'));
    }

    // A new taxpayer under motive A in edit mode, on the jurisdictions page.
    Padron& nuevoBajoA()
    {
        Padron& f = abrir();
        // The CUIT is typed before Editar is clicked, under motive A as opening leaves it.
        f.mskCuit->setText(kNueva);
        f.cmdEditar->click();
        f.SSTab1->setTab(2);
        return f;
    }

    // kAcme opened under a motive, on the jurisdictions page.
    Padron& editar(int motivo)
    {
        Padron& f = abrir();
        elegir(kAcme);
        // The motive is set after the taxpayer is picked and before Editar, so edit mode starts
        // under that motive.
        f.cmbMotivo->setListIndex(motivo);
        f.cmdEditar->click();
        f.SSTab1->setTab(2);
        return f;
    }
};

// ---- Row editing ---------------------------------------------------------------------------------

TEST_F(JurisdiccionesTest, MotiveADoubleClickTogglesARowButNotTheSeat)
{
    DialogScript s;
    Padron& f = nuevoBajoA();
    // Boxes from opening are dropped, so the final empty-trace check covers only the grid actions.
    s.clear();
    f.grdRubro8->setRow(5);
    // The first double click marks row 5 "X" with domicile "No Posee", mirrored in the address
    // box, and leaves the grid tag empty. The second clears columns 2 to 5, while column 6 keeps
    // "1".
    dobleClic(f.grdRubro8, f.grdRubro8->row());
    EXPECT_EQ(fila(5), QStringLiteral("X|No Posee|||1"));
    EXPECT_EQ(f.mskJDomicilio->rawText(), QStringLiteral("No Posee"));
    EXPECT_TRUE(f.grdRubro8->tag().isEmpty());
    dobleClic(f.grdRubro8, f.grdRubro8->row());
    EXPECT_EQ(fila(5), QStringLiteral("||||1"));

    // With 902 picked in the first province combo and row 2 turned into a stored jurisdiction, a
    // double click on row 2 changes nothing. It keeps the address box disabled and raises neither
    // a box nor a beep.
    f.cmbCProv[0]->setListIndex(Buscar_EnCombo(f.cmbCProv[0], 902));
    cambiarJurisdiccion(*f.w, 2, [](Jur& j) {
        j.marca = Jur::Guardada;
        j.domicilio = QStringLiteral("Rivadavia 1234 Morón");
    });
    f.grdRubro8->setRow(2);
    const QString antes = fila(2);
    dobleClic(f.grdRubro8, f.grdRubro8->row());
    EXPECT_EQ(fila(2), antes);
    EXPECT_FALSE(f.mskJDomicilio->isEnabled());
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
}

TEST_F(JurisdiccionesTest, MotiveCAsksToReincorporateACeasedStoredRowOnDoubleClick)
{
    tresContribuyentes();
    // 902 stays open, while 905 and 906 carry a cessation, so rows 5 and 6 are ceased stored rows.
    jurisdiccion(902, "2000-01-01");
    jurisdiccion(905, "2000-01-01", "2000-06-30");
    jurisdiccion(906, "2000-01-01", "2000-06-30");
    DialogScript s;
    Padron& f = editar(MotivoC);
    s.clear();
    f.grdRubro8->setRow(5);
    // Merely moving onto the ceased row asks nothing; the question comes only with the double
    // click.
    EXPECT_TRUE(s.trace().isEmpty());
    // The answer is queued before the double click that asks for it.
    s.answer(ui::Yes);
    dobleClic(f.grdRubro8, f.grdRubro8->row());
    ASSERT_EQ(s.texts(), QStringList{QStringLiteral("¿Desea Reincorporarse a esta Jurisdicción?")});
    // Answering Yes reincorporates the row: the mark becomes lowercase "x", the stored domicile
    // and start are kept, the cessation is cleared, and the domicile and start boxes are enabled.
    EXPECT_EQ(fila(5), QStringLiteral("x|Calle 1|01/01/2000||1"));
    EXPECT_TRUE(f.mskJDomicilio->isEnabled());
    EXPECT_TRUE(f.mskJFecIni->isEnabled());

    s.clear();
    f.grdRubro8->setRow(6);
    // Answering No still gives exactly one box. The row keeps an uppercase "X", and both edit
    // boxes stay disabled.
    s.answer(ui::No);
    dobleClic(f.grdRubro8, f.grdRubro8->row());
    EXPECT_EQ(s.texts().size(), 1);
    EXPECT_EQ(fila(6).left(2), QStringLiteral("X|"));
    EXPECT_FALSE(f.mskJDomicilio->isEnabled());
    EXPECT_FALSE(f.mskJFecIni->isEnabled());
}

TEST_F(JurisdiccionesTest, TypingAStartDateMarksTheRow)
{
    struct Caso {
        int motivo;
        QString marca;
    };
    tresContribuyentes();
    // The same typing runs for a new taxpayer under A and for kAcme under C; the only expected
    // difference is the mark, "X" or "x".
    for (const Caso& k : {Caso{MotivoA, QStringLiteral("X")}, Caso{MotivoC, QStringLiteral("x")}}) {
        DialogScript s;
        Padron& f = abrir();
        if (k.motivo == MotivoC) {
            elegir(kAcme);
            f.cmbMotivo->setListIndex(MotivoC);
        } else {
            f.mskCuit->setText(kNueva);
        }
        f.cmdEditar->click();
        f.SSTab1->setTab(2);
        f.grdRubro8->setRow(7);
        // Eight digits give 01/03/2001 in column 4 with the default domicile "No posee". The
        // impossible 31/02/2001 then empties the start cell again.
        f.mskJFecIni->setText(QStringLiteral("01032001"));
        EXPECT_EQ(fila(7), k.marca + QStringLiteral("|No posee|01/03/2001||1")) << k.motivo;
        f.mskJFecIni->setText(QStringLiteral("31022001"));
        EXPECT_EQ(f.grdRubro8->textMatrix(7, 4), QString()) << k.motivo;
        // The window is reset at the end of each case, before the next case opens it again.
        w.reset();
    }
}

TEST_F(JurisdiccionesTest, MotiveGSpreadsTheCessationDate)
{
    tresContribuyentes();
    // 902 and 905 are open and 903 ceased on 2000-01-10, so only rows 2 and 5 should take the
    // cessation.
    jurisdiccion(902, "2000-01-01");
    jurisdiccion(903, "1999-01-01", "2000-01-10");
    jurisdiccion(905, "2000-01-01");
    DialogScript s;
    Padron& f = editar(MotivoG);
    // "3006" is not a full date, so no cessation is spread and the open rows keep an uppercase
    // "X".
    f.mskJFecIni->setText(QStringLiteral("3006"));
    EXPECT_EQ(f.grdRubro8->textMatrix(2, 5), QString());
    EXPECT_EQ(f.grdRubro8->textMatrix(2, 2), QStringLiteral("X"));
    EXPECT_EQ(f.grdRubro8->textMatrix(5, 2), QStringLiteral("X"));
    // A full date fills column 5 of each open row and turns its mark to lowercase "x". Every row
    // of rubro 7's grid also takes the date in column 6.
    f.mskJFecIni->setText(QStringLiteral("30062002"));
    for (int r : {2, 5}) {
        EXPECT_EQ(f.grdRubro8->textMatrix(r, 5), QStringLiteral("30/06/2002")) << r;
        EXPECT_EQ(f.grdRubro8->textMatrix(r, 2), QStringLiteral("x")) << r;
    }
    for (int r = 1; r < f.grdRubro7->rows(); ++r) EXPECT_EQ(f.grdRubro7->textMatrix(r, 6), QStringLiteral("30/06/2002"));
    // Row 3, which was already ceased, keeps its own date and its "X".
    EXPECT_EQ(f.grdRubro8->textMatrix(3, 5), QStringLiteral("10/01/2000"));
    EXPECT_EQ(f.grdRubro8->textMatrix(3, 2), QStringLiteral("X"));
    // A new date replaces the spread one on open rows only, and it is stored in fechaCese.
    f.mskJFecIni->setText(QStringLiteral("31072002"));
    EXPECT_EQ(f.grdRubro8->textMatrix(2, 5), QStringLiteral("31/07/2002"));
    EXPECT_EQ(f.grdRubro8->textMatrix(5, 5), QStringLiteral("31/07/2002"));
    EXPECT_EQ(f.grdRubro8->textMatrix(3, 5), QStringLiteral("10/01/2000"));
    EXPECT_EQ(internals(*f.w).fechaCese, QDate(2002, 7, 31));
}

TEST_F(JurisdiccionesTest, ACharacterTypedOnTheGridGoesToTheAddressBox)
{
    DialogScript s;
    Padron& f = nuevoBajoA();
    f.grdRubro8->setRow(5);
    f.grdRubro8->setFocus();
    // A printable key on the grid moves focus to the address box and starts its text with that
    // key. The current row mirrors the text in column 3 and is marked "X".
    QTest::keyClick(f.grdRubro8, 'Q');
    EXPECT_EQ(QApplication::focusWidget(), f.mskJDomicilio);
    EXPECT_EQ(f.mskJDomicilio->rawText(), QStringLiteral("Q"));
    EXPECT_EQ(f.grdRubro8->textMatrix(5, 3), QStringLiteral("Q"));
    EXPECT_EQ(f.grdRubro8->textMatrix(5, 2), QStringLiteral("X"));
}

// ---- Save ------------------------------------------------------------------------------------------

TEST_F(JurisdiccionesTest, SavingWritesTheRowsWithADomicileUnderAToF)
{
    // Each entry is code, domicile, start and cessation, in display format.
    const QList<padron::FilaJurisdiccion> grid = {
        {QStringLiteral("901"), QStringLiteral(" O'Brien | 1 "), QStringLiteral("01/03/2001"), QString()},
        {QStringLiteral("902"), QStringLiteral("No Posee"), QStringLiteral("01/03/2001"), QStringLiteral("01/03/2001")},
        {QStringLiteral("903"), QString(), QStringLiteral("01/03/2001"), QString()},
        {QStringLiteral("904"), QStringLiteral("No posee"), QStringLiteral("01/03/2001"), QStringLiteral("30/06/2002")},
    };
    // 924 is seeded before each save to show whether the save replaces the CUIT's stored rows.
    for (int m = MotivoA; m <= MotivoI; ++m) {
        base().execute(QStringLiteral("delete from CNV_ContJur"));
        jurisdiccion(924, "2000-01-01");
        padron::guardarJurisdicciones(base(), m, kCuit, grid);
        // Under A to F, the stored rows are replaced. 924 goes, 902 ("No Posee") and 903 (empty)
        // are skipped, 901's domicile is trimmed with '|' turned into a space, and dates become
        // ISO. 904's "No posee" differs in case and is kept. Under G to I, nothing is written.
        if (m <= MotivoF)
            EXPECT_EQ(jurisdicciones(), (QStringList{QStringLiteral("901|O'Brien   1|2001-03-01|"),
                                                     QStringLiteral("904|No posee|2001-03-01|2002-06-30")}))
                << m;
        else
            EXPECT_EQ(jurisdicciones(), QStringList{QStringLiteral("924|Calle 1|2000-01-01|")}) << m;
    }
}

TEST_F(JurisdiccionesTest, AFailingInsertFailsTheWholeSave)
{
    tresContribuyentes();
    jurisdiccion(902, "2000-01-01");
    DialogScript s;
    Padron& f = editar(MotivoE);
    // The trigger makes every insert into CNV_ContJur abort, so the jurisdiction part of the save
    // fails.
    base().execute(QStringLiteral("create trigger falla before insert on CNV_ContJur begin "
                                  "select raise(abort, 'falla'); end"));
    f.mskCRSoc->setText(QStringLiteral("OTRO NOMBRE"));
    s.clear();
    // Guardar_Datos() returns false and shows the error box. Neither the jurisdiction rows nor the
    // changed name reach the tables, so the save's writes stand or fall together.
    EXPECT_FALSE(internals(*f.w).Guardar_Datos());
    EXPECT_TRUE(s.texts().contains(QStringLiteral("Error. Error al guardar datos !")));
    EXPECT_EQ(jurisdicciones(), QStringList{QStringLiteral("902|Calle 1|2000-01-01|")});
    EXPECT_EQ(base().query(QStringLiteral("select con_vc_razonsoc from CNV_Contribuyentes where con_i_cuit = ?"), {kCuit})
                  .text(QStringLiteral("con_vc_razonsoc")),
              QStringLiteral("ACME SRL"));
    // The trigger is dropped before the test ends.
    base().execute(QStringLiteral("drop trigger falla"));
}

// ---- Total cessation on loading --------------------------------------------------------------------

class CeseTotalCargado : public JurisdiccionesTest {
protected:
    void SetUp() override
    {
        JurisdiccionesTest::SetUp();
        tresContribuyentes();
        // 902 and 905 share the cessation date 2001-05-31, while 903 ceased earlier. Form 7 is
        // staged under motive G and form 8 under E.
        jurisdiccion(902, "2000-01-01", "2001-05-31");
        jurisdiccion(903, "2000-01-01", "2000-01-10");
        jurisdiccion(905, "2000-01-01", "2001-05-31");
        formulario(7, QStringLiteral("G - Cese Total del Contribuyente"));
        formulario(8, QStringLiteral("E - Modificaciones"));
    }

    const QString kPregunta = QStringLiteral(
        "Este Contribuyente tiene Cese Total en sus Actividades. ¿Desea deshacer el Cese Total?");
    const QString kEliminar = QStringLiteral("¿Eliminar a este Contribuyente de la Base de Datos?");

    Padron& abrirCesado()
    {
        // Clicking Editar under the default motive A on kAcme is what raises the total-cessation
        // question.
        Padron& f = abrir();
        elegir(kAcme);
        f.cmdEditar->click();
        return f;
    }

    void reiniciada(Padron& f)
    {
        // After each answer path the window is back at its start: not continuing, Editar enabled,
        // motive A, and row 2 unmarked.
        EXPECT_FALSE(internals(*f.w).continuar);
        EXPECT_TRUE(f.cmdEditar->isEnabled());
        EXPECT_EQ(f.motivo(), int(MotivoA));
        EXPECT_TRUE(f.grdRubro8->textMatrix(2, 2).isEmpty());
    }
};

TEST_F(CeseTotalCargado, YesReopensTheRowsCeasedThatDayAndDropsTheStagedForm)
{
    DialogScript s;
    s.answer(ui::Yes);
    Padron& f = abrirCesado();
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, kPregunta);
    // The question offers Yes, No and Cancel, with button 3 as the default.
    EXPECT_EQ(s.messages()[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(s.messages()[0].defaultButton, 3);
    // The rows ceased on 2001-05-31 get their cessation cleared; 903, ceased on another day, keeps
    // its date.
    EXPECT_EQ(jurisdicciones(), (QStringList{QStringLiteral("902|Calle 1|2000-01-01|"),
                                             QStringLiteral("903|Calle 1|2000-01-01|2000-01-10"),
                                             QStringLiteral("905|Calle 1|2000-01-01|")}));
    // Only form 7, the G form, is removed from all four report tables; form 8 remains.
    for (const char* t : {"CNV_PadronRpt", "CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
        EXPECT_EQ(filas(QLatin1String(t)), 1) << t;
    EXPECT_EQ(base().query(QStringLiteral("select Prp_i_NumRep from CNV_PadronRpt")).integer(QStringLiteral("Prp_i_NumRep")),
              8);
    reiniciada(f);
}

TEST_F(CeseTotalCargado, CancelResetsAndChangesNothing)
{
    DialogScript s;
    s.answer(ui::Cancel);
    Padron& f = abrirCesado();
    // Cancel asks nothing more and leaves the cessation dates and both staged forms untouched.
    EXPECT_EQ(s.texts(), QStringList{kPregunta});
    EXPECT_EQ(jurisdicciones().size(), 3);
    EXPECT_TRUE(jurisdicciones().at(0).endsWith(QStringLiteral("2001-05-31")));
    EXPECT_EQ(filas(QStringLiteral("CNV_PadronRpt")), 2);
    reiniciada(f);
}

TEST_F(CeseTotalCargado, NoThenNoResets)
{
    DialogScript s;
    s.answer(ui::No).answer(ui::No);
    Padron& f = abrirCesado();
    // No leads to the deletion question, whose default is button 2. A second No keeps all three
    // taxpayers.
    ASSERT_EQ(s.texts(), (QStringList{kPregunta, kEliminar}));
    EXPECT_EQ(s.messages()[1].defaultButton, 2);
    EXPECT_EQ(filas(QStringLiteral("CNV_Contribuyentes")), 3);
    reiniciada(f);
}

TEST_F(CeseTotalCargado, NoThenYesDeletesTheTaxpayer)
{
    DialogScript s;
    s.answer(ui::No).answer(ui::Yes);
    Padron& f = abrirCesado();
    // Deleting removes the taxpayer and every jurisdiction row, then confirms with a third box.
    EXPECT_EQ(s.texts(), (QStringList{kPregunta, kEliminar,
                                      QStringLiteral("El Contribuyente ha sido eliminado de la Base de Datos")}));
    EXPECT_EQ(filas(QStringLiteral("CNV_Contribuyentes")), 2);
    EXPECT_TRUE(jurisdicciones().isEmpty());
    reiniciada(f);
}

TEST_F(CeseTotalCargado, AFailedDeletionGoesOnUnderGWithTheWholeGrid)
{
    // The trigger makes deleting any taxpayer abort.
    base().execute(QStringLiteral("create trigger falla before delete on CNV_Contribuyentes begin "
                                  "select raise(abort, 'falla'); end"));
    DialogScript s;
    s.answer(ui::No).answer(ui::Yes);
    Padron& f = abrirCesado();
    const QStringList t = s.texts();
    ASSERT_GE(t.size(), 4);
    // The third box is the deletion error and the last is the not-deleted notice. The window then
    // carries on under G in edit mode.
    EXPECT_EQ(t.at(2), QStringLiteral("Error. Error al eliminar datos"));
    EXPECT_EQ(t.last(), QStringLiteral("El Contribuyente NO ha sido eliminado de la Base de Datos"));
    EXPECT_TRUE(internals(*f.w).continuar);
    EXPECT_EQ(f.motivo(), int(MotivoG));
    EXPECT_FALSE(f.cmdEditar->isEnabled());
    // The whole grid is loaded: row 2 shows no cessation, row 3 keeps its earlier one and row 5 is
    // marked "X". The table still holds three rows.
    EXPECT_EQ(f.grdRubro8->textMatrix(2, 5), QString());
    EXPECT_EQ(f.grdRubro8->textMatrix(3, 5), QStringLiteral("10/01/2000"));
    EXPECT_EQ(f.grdRubro8->textMatrix(5, 2), QStringLiteral("X"));
    EXPECT_EQ(filas(QStringLiteral("CNV_ContJur")), 3);
    base().execute(QStringLiteral("drop trigger falla"));
}

TEST_F(CeseTotalCargado, AFailureInTheUndoChangesNothing)
{
    // The trigger makes deleting from CNV_PadronRpt3 abort, so the undo fails partway through.
    base().execute(QStringLiteral("create trigger falla before delete on CNV_PadronRpt3 begin "
                                  "select raise(abort, 'falla'); end"));
    const QStringList antes = jurisdicciones();
    DialogScript s;
    s.answer(ui::Yes);
    Padron& f = abrirCesado();
    // The reopened rows roll back with the failed delete, so the jurisdictions and both staged
    // forms stay as they were.
    EXPECT_EQ(jurisdicciones(), antes);
    EXPECT_EQ(filas(QStringLiteral("CNV_PadronRpt")), 2);
    EXPECT_EQ(filas(QStringLiteral("CNV_PadronRpt3")), 2);
    EXPECT_GE(s.texts().size(), 2);  // the question, then the database error box
    reiniciada(f);
    base().execute(QStringLiteral("drop trigger falla"));
}

// ---- Total cessation save --------------------------------------------------------------------------

class CeseTotalGuardado : public JurisdiccionesTest {
protected:
    void SetUp() override
    {
        JurisdiccionesTest::SetUp();
        tresContribuyentes();
        // 902 is open since 2000-01-01, 903 ceased on 2000-01-10, and 905 is open since
        // 2000-05-01.
        jurisdiccion(902, "2000-01-01");
        jurisdiccion(903, "1999-01-01", "2000-01-10");
        jurisdiccion(905, "2000-05-01");
    }
};

TEST_F(CeseTotalGuardado, RefusalsKeepEditMode)
{
    struct Caso {
        QString fecha;
        QString mensaje;
    };
    // A blank date is refused, and 01/05/2000 equals 905's start. 05/01/2000 falls before 903's
    // cessation on 10/01/2000 and gets the cessation message.
    const Caso casos[] = {
        {QString(), QStringLiteral("Debe ingresar la Fecha de Baja en la Jurisdicción Sede")},
        {QStringLiteral("01052000"),
         QStringLiteral("La Fecha de Cese no puede ser anterior o igual a la Fecha de Inicio de una Jurisdicción")},
        {QStringLiteral("05012000"),
         QStringLiteral("La Fecha de Cese no puede ser anterior a la Fecha de Cese de una Jurisdicción")},
    };
    for (const Caso& k : casos) {
        DialogScript s;
        Padron& f = editar(MotivoG);
        f.mskJFecIni->setText(k.fecha);
        // Agregar is clicked from tab 0. Each refusal brings the window back to tab 2, with edit
        // mode, the typed date and the stored rows unchanged.
        f.SSTab1->setTab(0);
        s.clear();
        f.cmdAgregar->click();
        // Each refusal gives exactly one beep and one box.
        EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:") + k.mensaje}));
        EXPECT_EQ(f.SSTab1->tab(), 2);
        EXPECT_FALSE(f.cmdEditar->isEnabled());
        EXPECT_EQ(f.mskJFecIni->rawText(), k.fecha);
        EXPECT_EQ(jurisdicciones().at(0), QStringLiteral("902|Calle 1|2000-01-01|"));
        w.reset();
    }
}

TEST_F(CeseTotalGuardado, ClosesTheOpenJurisdictionsOnly)
{
    const auto cuenta = [this](const char* t) { return filas(QLatin1String(t)); };
    // Taxpayer and domicile counts are taken first, to show that the cessation neither adds nor
    // removes rows.
    const int contrib = cuenta("CNV_Contribuyentes"), dom = cuenta("CNV_Domicilio");
    DialogScript s;
    Padron& f = editar(MotivoG);
    f.mskJFecIni->setText(QStringLiteral("31052001"));
    s.clear();
    // Answering No to the confirmation writes nothing; the box names the taxpayer.
    s.answer(ui::No);
    f.cmdAgregar->click();
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("¿Esta seguro que desea dar de baja al Contribuyente?\n' ACME SRL ' ?")});
    EXPECT_EQ(jurisdicciones().at(0), QStringLiteral("902|Calle 1|2000-01-01|"));

    s.answer(ui::Yes).answer(ui::No);  // the cessation, then the print offer of its CM02
    f.cmdAgregar->click();
    // The staged report row reads 21 in Prp_i_Tipo.
    EXPECT_EQ(base().query(QStringLiteral("select Prp_i_Tipo, Prp_i_Impreso from CNV_PadronRpt")).value(0).toInt(), 21);
    // Open rows 902 and 905 close on 2001-05-31, while 903 keeps its earlier cessation.
    EXPECT_EQ(jurisdicciones(), (QStringList{QStringLiteral("902|Calle 1|2000-01-01|2001-05-31"),
                                             QStringLiteral("903|Calle 1|1999-01-01|2000-01-10"),
                                             QStringLiteral("905|Calle 1|2000-05-01|2001-05-31")}));
    EXPECT_EQ(cuenta("CNV_Contribuyentes"), contrib);
    EXPECT_EQ(cuenta("CNV_Domicilio"), dom);
    // A completed cessation leaves edit mode, so Editar is usable again.
    EXPECT_TRUE(f.cmdEditar->isEnabled());
}

TEST_F(CeseTotalGuardado, AFailedClosingShowsTheErrorAndKeepsEditMode)
{
    // The trigger makes any update of CNV_ContJur abort, so closing the open rows fails.
    base().execute(QStringLiteral("create trigger falla before update on CNV_ContJur begin "
                                  "select raise(abort, 'falla'); end"));
    DialogScript s;
    Padron& f = editar(MotivoG);
    f.mskJFecIni->setText(QStringLiteral("31052001"));
    s.clear();
    s.answer(ui::Yes);
    f.cmdAgregar->click();
    EXPECT_GE(s.texts().size(), 2);  // the confirmation, then the database error box
    // After the error the window stays in edit mode under G, and row 902 still has no cessation.
    EXPECT_FALSE(f.cmdEditar->isEnabled());
    EXPECT_EQ(f.motivo(), int(MotivoG));
    EXPECT_EQ(jurisdicciones().at(0), QStringLiteral("902|Calle 1|2000-01-01|"));
    base().execute(QStringLiteral("drop trigger falla"));
}

}  // namespace
}  // namespace padrontest
