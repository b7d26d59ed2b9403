// Saving and closing a declaration through the window, the header's numbering and the deletion
// of stored declarations.

#include "annual/frmDJAnu_fixture.h"

#include "annual/model/guardado.h"
#include "annual/model/staging.h"
#include "base/clock.h"
#include "base/numbers.h"
#include "base/text.h"
#include "printing/mancha.h"
#include "support/killed.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace anualtest {
namespace {

// The dialog scripts compare these texts to the letter, so any change in the window's wording must
// be matched here.
const QString kPregunta = QStringLiteral("¿Desea Cerrar la Declaración Jurada?. No podrá modificarla posteriormente !");
const QString kImprimir = QStringLiteral("La información ha sido guardada. \nSe ha generado un nuevo Formulario. "
                                         "¿Desea imprimirlo?\nSon 3 copias.");
const QString kEliminar = QStringLiteral("¿Desea Eliminar esta Declaración Jurada?\n"
                                         "Se eliminará de la base de datos sin posibilidad de recuperarla !");
const QString kFormulario =
    QStringLiteral("¿Desea eliminar el Formulario CM05 correspondiente al año de esta Declaración Jurada?");

// One call to the print road, recorded with its arguments in the order the road receives them.
struct Impresion {
    bool imprimir;
    QString reporte, tipo, numForm;
    bool impreso;
    int copias;
    bool anexo;
};

// Every row of the eight tables a save may touch, to compare before and after.
QStringList volcado(db::Database& d)
{
    QStringList out;
    for (const char* t : {"CNV_DecAnual", "CNV_DecAnualAct", "CNV_DecAnualJur", "CNV_Padron1CM05", "CNV_Padron2CM05",
                          "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"}) {
        // The order by the first three columns makes two dumps comparable whatever order the rows
        // were written in. An empty list means all eight tables are empty.
        db::Recordset rs = d.query(QStringLiteral("select * from %1 order by 1, 2, 3").arg(QLatin1String(t)));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList f;
            for (int i = 0; i < rs.fieldCount(); ++i) f << rs.value(i).toString();
            out << QLatin1String(t) + QLatin1Char(':') + f.join(QLatin1Char('|'));
        }
    }
    return out;
}

int cuenta(db::Database& d, const char* tabla)
{
    return int(d.query(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabla))).value(0).toLongLong());
}

class GuardarTest : public AnualTest {
protected:
    void SetUp() override
    {
        AnualTest::SetUp();
        // No printing happens: each call is recorded in impresiones and returns imprimeBien, so a
        // test sets that flag to false to make the print fail.
        printing::printRoad() = ([this](bool imprimir, const QString& reporte, const QString& tipo, const QString& numForm,
                                    bool impreso, int copias, bool anexo) {
            impresiones.push_back({imprimir, reporte, tipo, numForm, impreso, copias, anexo});
            return imprimeBien;
        });
        // A fixed clock keeps every time the window reads the same on each run.
        Fijar_Reloj([] { return QDateTime(QDate(2002, 3, 15), QTime(10, 20, 30)); });
    }
    void TearDown() override
    {
        // The print road and the clock are restored before the base teardown, so later tests get
        // the real ones.
        printing::resetPrintRoad();
        Fijar_Reloj({});
        AnualTest::TearDown();
    }

    // T1 with five activities and three jurisdictions in 2001.
    void t1Completo()
    {
        t1();
        // Article 6, code 11112, treatment 2 is the row the open-save test types an amount into;
        // it shows as "011112/2" and is queried back by article 6.
        actividad(kCuit, 3, 11112, 6, 2, QStringLiteral("2000-01-01"));
        actividad(kCuit, 4, 11111, 2, 1, QStringLiteral("2000-01-01"));
        actividad(kCuit, 5, 11112, 2, 3, QStringLiteral("2000-01-01"));
        jurisdiccion(kCuit, 902, QStringLiteral("2000-01-01"));
    }

    // A new declaration of T1 for 2001 with every amount typed so that it may be closed; `veska`
    // when the taxpayer is under the control body.
    Editor& completa(bool veska = false)
    {
        t1Completo();
        // The flag is set before the window opens, so the window reads it when it loads the
        // taxpayer.
        if (veska) base().execute(QStringLiteral("update CNV_Contribuyentes set con_i_veska = 1"));
        abrir();
        nueva(kCuit, QStringLiteral("2001"));
        // Each row is selected before its amounts are typed, so the text boxes write into that
        // row. All five rows get amounts.
        for (int r = 1; r <= 5; ++r) {
            e->grdActividad->setRowCol(r, 0);
            e->txtAIBD->setText(QStringLiteral("10"));
            e->txtABING->setText(QStringLiteral("0"));
            e->txtAING->setText(QStringLiteral("10"));
        }
        return *e;
    }

    // Option 1 is the closing; option 0 is the open save the window returns to after a save.
    void cerrarLaDeclaracion() { e->optCierre[1]->click(); }

    // One entry per print call, in call order.
    std::vector<Impresion> impresiones;
    bool imprimeBien = true;
};

// ---- Saving open -------------------------------------------------------------------------------

TEST_F(GuardarTest, AnOpenSaveStoresTheGridsAndReturnsToAnEmptyWindow)
{
    t1Completo();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    ASSERT_EQ(f.grdActividad->rows(), 7);
    ASSERT_EQ(f.grdJurisdicciones->rows(), 5);
    f.grdActividad->setRowCol(3, 0);
    ASSERT_EQ(act(3, 1), QStringLiteral("011112/2"));
    // The decimal comma is read as a decimal point, and 1234.5 is stored.
    f.txtAIBD->setText(QStringLiteral("1234,5"));
    // Index 1 selects jurisdiction 901, which appears after the 20-column law in the packed
    // exemption.
    f.cmbJurisdiccion[0]->setListIndex(1);
    f.txtLey[0]->setText(QStringLiteral("Ley 1"));
    // Both are set behind the window's back: the number is stored as 0 anyway, and the observation
    // is cleared after the save.
    internals(*w).documento.observacion = QStringLiteral("nota");
    internals(*w).NumRepDeclaracion = 55;
    f.cmdAgregar->click();
    // An open save asks nothing: it shows one information message and stages no form.
    EXPECT_EQ(s.trace(), QStringList({"msg:Esta Declaración Jurada podrá ser modificada posteriormente.\n"
                                      "La información ha sido guardada."}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Information);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnualAct"), 5);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnual"), 1);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnualJur"), 3);
    EXPECT_EQ(cuenta(base(), "CNV_Padron1CM05"), 0);

    db::Recordset h = base().query(QStringLiteral("select * from CNV_DecAnual"));
    EXPECT_EQ(h.integer("DecAn_i_cerrada"), 0);
    EXPECT_EQ(h.integer("DecAn_i_NumRep"), 0);
    // A blank balance date is stored as the empty mask and not as Null.
    EXPECT_EQ(h.text("DecAn_vc_FecUltBalance"), QStringLiteral("  /  /    "));
    EXPECT_EQ(h.text("DecAn_i_Exensiones01").left(23), QStringLiteral("Ley 1               901"));
    // An exemption slot left empty is stored as Null.
    EXPECT_TRUE(h.isNull("DecAn_i_Exensiones02"));
    db::Recordset a = base().query(QStringLiteral("select * from CNV_DecAnualAct where DecAnAct_i_CodArticulo = 6"));
    EXPECT_EQ(a.integer("DecAnAct_i_ActividadesID"), 11112);
    EXPECT_EQ(a.integer("DecAnAct_i_ComercializacionID"), 2);
    EXPECT_DOUBLE_EQ(a.real("DecAnAct_f_IBD"), 1234.5);
    // ING was never typed, yet it is stored as 0 and not as Null.
    EXPECT_FALSE(a.isNull("DecAnAct_f_ING"));
    EXPECT_DOUBLE_EQ(a.real("DecAnAct_f_ING"), 0.0);
    db::Recordset j = base().query(QStringLiteral("select * from CNV_DecAnualJur where DecAnJur_i_Jurisdiccion = 901"));
    EXPECT_EQ(j.date("DecAnJur_i_Fecha_Inic"), QDate(2000, 3, 1));
    EXPECT_TRUE(j.isNull("DecAnJur_i_Fecha_Cese"));
    db::Recordset j13 = base().query(QStringLiteral("select * from CNV_DecAnualJur where DecAnJur_i_Jurisdiccion = 913"));
    EXPECT_EQ(j13.date("DecAnJur_i_Fecha_Cese"), QDate(2001, 10, 15));

    // Header mode, taxpayer kept, the rest reset.
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_EQ(f.mskCuit->rawText(), kCuit);
    EXPECT_EQ(f.txtAno->rawText(), QString());
    EXPECT_EQ(f.txtRectificativa->rawText(), QString());
    EXPECT_EQ(f.focusWidget(), f.cmbCont);
    EXPECT_TRUE(f.optCierre[0]->isChecked());
    EXPECT_EQ(internals(*w).documento.observacion, QString());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(GuardarTest, SavingOpenAgainReplacesTheRows)
{
    t1Completo();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.cmdAgregar->click();
    EXPECT_EQ(cuenta(base(), "CNV_DecAnualAct"), 5);
    // Loaded again (Editar, then the load), two activities moved out, saved again.
    nueva(kCuit, QStringLiteral("2001"));
    f.cmdCargar->click();
    ASSERT_TRUE(f.SSTab1->isEnabled());
    f.grdActividad->setRowCol(1, 0);
    // Row 1 is selected again because removing a row moves the next one up.
    f.cmdAQuitar->click();
    f.grdActividad->setRowCol(1, 0);
    f.cmdAQuitar->click();
    QStringList quedan;
    // Each key is the article and the code with its treatment, for example "06" + "011112/2". This
    // matches the "%1%2/%3" built from the stored rows below.
    for (int r = 1; r <= 3; ++r) quedan << act(r, 0) + act(r, 1);
    quedan.sort();
    f.cmdAgregar->click();
    QStringList guardadas;
    db::Recordset rs = base().query(QStringLiteral("select * from CNV_DecAnualAct"));
    for (; !rs.eof(); rs.moveNext())
        guardadas << QStringLiteral("%1%2/%3")
                         .arg(rs.integer("DecAnAct_i_CodArticulo"), 2, 10, QLatin1Char('0'))
                         .arg(rs.integer("DecAnAct_i_ActividadesID"), 6, 10, QLatin1Char('0'))
                         .arg(rs.integer("DecAnAct_i_ComercializacionID"));
    guardadas.sort();
    // The second save replaces the activities and does not add to them: only the three that are
    // left are stored.
    EXPECT_EQ(guardadas, quedan);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnual"), 1);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnualJur"), 3);
}

TEST_F(GuardarTest, AnOpenSaveOfTheBlankActivityRowFailsAndCanBeTriedAgain)
{
    t1();
    // This leaves the taxpayer with a single activity, so removing it leaves only the blank row.
    base().execute(QStringLiteral("delete from CNV_ContAct where coa_i_tipo = 2"));
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.grdActividad->setRowCol(1, 0);
    f.cmdAQuitar->click();
    f.cmdAgregar->click();
    ASSERT_GE(s.trace().size(), 2);
    EXPECT_EQ(s.trace().front(), QStringLiteral("msg:Error al insertar"));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Critical);
    // The failed insert is rolled back, and nothing from the save is stored.
    EXPECT_TRUE(volcado(base()).isEmpty());
    // The window stays in body mode with its buttons enabled, so the save can be tried again.
    EXPECT_TRUE(f.SSTab1->isEnabled());
    EXPECT_TRUE(f.cmdAgregar->isEnabled());
    EXPECT_TRUE(f.cmdCerrar->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
}

// ---- Closing -----------------------------------------------------------------------------------

TEST_F(GuardarTest, ClosingAsksThenStagesAndStoresInOneGo)
{
    Editor& f = completa();
    cerrarLaDeclaracion();
    DialogScript s;
    // Answering No to the closing question stores nothing and leaves the body open.
    s.answer(ui::No);
    f.cmdAgregar->click();
    EXPECT_EQ(s.texts(), QStringList({kPregunta}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Question);
    EXPECT_EQ(s.messages().front().defaultButton, 2);
    EXPECT_TRUE(volcado(base()).isEmpty());
    EXPECT_TRUE(f.SSTab1->isEnabled());

    s.clear();
    // The first Yes closes the declaration, and the No declines printing, so the print road is
    // never called.
    s.answer(ui::Yes).answer(ui::No);
    f.cmdAgregar->click();
    EXPECT_EQ(s.texts(), QStringList({kPregunta, kImprimir}));
    EXPECT_TRUE(impresiones.empty());
    // The form just staged is the highest in the first staging table, and the header stores its
    // number.
    const qint64 k = base().query(QStringLiteral("select max(Prd_i_NumRep) from CNV_Padron1CM05")).value(0).toLongLong();
    for (const char* t : {"CNV_Padron1CM05", "CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
        EXPECT_EQ(cuenta(base(), t), 1) << t;
    db::Recordset h = base().query(QStringLiteral("select * from CNV_DecAnual"));
    EXPECT_EQ(h.integer("DecAn_i_cerrada"), 1);
    EXPECT_EQ(h.integer("DecAn_i_NumRep"), k);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnualAct"), 5);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnualJur"), 3);
    // The form is staged as not printed.
    EXPECT_EQ(base().query(QStringLiteral("select Prd_i_Impreso from CNV_Padron1CM05")).value(0).toInt(), 0);
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_TRUE(f.cmdCerrar->isEnabled());
    EXPECT_EQ(f.txtAno->rawText(), QString());
}

TEST_F(GuardarTest, ThePrintQuestionIsAskedWithTheButtonsOff)
{
    // The taxpayer's flag is set, yet the print call still asks for three copies.
    Editor& f = completa(true);  // still three copies for the CM05
    cerrarLaDeclaracion();
    // A handler that looks at the buttons while the print question is on screen.
    struct Mirada : DialogScript {
        Editor* f = nullptr;
        QList<bool> botones;
        int message(const ui::Message& m) override
        {
            if (m.text.startsWith(QStringLiteral("La información ha sido guardada")))
                for (QWidget* b : std::initializer_list<QWidget*>{f->cmdObs, f->cmdAgregar, f->cmdCancelar, f->cmdCerrar})
                    botones << b->isEnabled();
            return DialogScript::message(m);
        }
    } s;
    s.f = &f;
    // This answers Yes to closing, then Yes to printing.
    s.answer(ui::Yes).answer(ui::Yes);
    f.cmdAgregar->click();
    EXPECT_EQ(s.botones, QList<bool>({false, false, false, false}));
    ASSERT_EQ(impresiones.size(), 1u);
    const qint64 k = base().query(QStringLiteral("select max(Prd_i_NumRep) from CNV_Padron1CM05")).value(0).toLongLong();
    const Impresion& i = impresiones.front();
    EXPECT_TRUE(i.imprimir);
    EXPECT_EQ(i.reporte, QStringLiteral("CM05.rpt"));
    EXPECT_EQ(i.tipo, QStringLiteral("CM05"));
    // The form number handed to the print road is the staged number as text.
    EXPECT_EQ(i.numForm, QString::number(k));
    EXPECT_FALSE(i.impreso);
    EXPECT_EQ(i.copias, 3);
    EXPECT_FALSE(i.anexo);
    EXPECT_EQ(s.texts().last(), kImprimir);
    EXPECT_FALSE(f.SSTab1->isEnabled());
}

TEST_F(GuardarTest, APrintThatFailsLeavesTheSave)
{
    Editor& f = completa();
    cerrarLaDeclaracion();
    // The print road now reports a failure.
    imprimeBien = false;
    DialogScript s;
    s.answer(ui::Yes).answer(ui::Yes);
    f.cmdAgregar->click();
    // After the two questions comes a beep and a message, but the stored declaration stays.
    EXPECT_EQ(s.trace().mid(2), QStringList({"beep", "msg:No se imprimió el Formulario"}));
    EXPECT_EQ(cuenta(base(), "CNV_DecAnual"), 1);
    EXPECT_FALSE(f.SSTab1->isEnabled());
}

TEST_F(GuardarTest, AFailureInsideTheSaveRollsEverythingBack)
{
    Editor& f = completa();
    // Earlier rows of another declaration stay as they are.
    declaracion(kCuit, 2000, 0);
    base().execute(QStringLiteral("insert into CNV_Padron1CM05 (Prd_i_Cuit) values (1)"));
    const QStringList antes = volcado(base());
    // The trigger aborts only the insert of jurisdiction 913. By then the save has already written
    // earlier rows, so the later comparison proves the rollback.
    base().execute(QStringLiteral("create trigger falla before insert on CNV_DecAnualJur when new.DecAnJur_i_Jurisdiccion = 913 "
                                  "begin select raise(abort, 'forzado'); end"));
    cerrarLaDeclaracion();
    DialogScript s;
    s.answer(ui::Yes);
    f.cmdAgregar->click();
    ASSERT_GE(s.trace().size(), 2);
    // The first message is the closing question, and the second is the error.
    EXPECT_EQ(s.texts().mid(1, 1), QStringList({"Error al insertar"}));
    EXPECT_EQ(s.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(volcado(base()), antes);
    EXPECT_TRUE(f.SSTab1->isEnabled());
    // After a failed closing, only the close button stays enabled; the observation and save
    // buttons are disabled.
    EXPECT_TRUE(f.cmdCerrar->isEnabled());
    EXPECT_FALSE(f.cmdObs->isEnabled());
    EXPECT_FALSE(f.cmdAgregar->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());

    // The same failure in an open save leaves the buttons as they were.
    f.optCierre[0]->click();
    // The save button is enabled by hand, because the failed closing left it disabled.
    f.cmdAgregar->setEnabled(true);
    s.clear();
    f.cmdAgregar->click();
    EXPECT_EQ(s.texts().front(), QStringLiteral("Error al insertar"));
    EXPECT_EQ(volcado(base()), antes);
    EXPECT_TRUE(f.cmdAgregar->isEnabled());
}

// A closing killed while it writes leaves none of its rows (nor its form), and one killed right
// after it returned keeps them all: the next start finds the file and its log all or nothing.
TEST_F(GuardarTest, AClosingKilledMidwayLeavesNothingAndOneKilledAfterKeepsEverything)
{
    Editor& f = completa();
    cerrarLaDeclaracion();
    const QStringList antes = volcado(base());
    // The session is closed, so each run below works on the file, which is reopened with
    // Abrir_Base afterwards.
    closeSession();
    const auto guardar = [&f] {
        DialogScript s;
        s.answer(ui::Yes).answer(ui::No);  // close it; print nothing
        f.cmdAgregar->click();
    };

    // Killed at its third jurisdiction, the last row it writes.
    const testsupport::KilledRun durante = testsupport::killedRun({QStringLiteral("CNV_DecAnualJur"), 3}, guardar);
    ASSERT_TRUE(durante.killed) << "exit " << durante.exitCode;
    Abrir_Base();
    // dbVorudiva must be set again after reopening before the file is read.
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(volcado(base()), antes);
    closeSession();

    const testsupport::KilledRun despues =
        testsupport::killedRun({}, guardar, [] { return volcado(Base()).join(QLatin1Char('\n')).toUtf8(); });
    ASSERT_TRUE(despues.killed) << "exit " << despues.exitCode;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(volcado(base()).join(QLatin1Char('\n')).toUtf8(), despues.handedOver);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnualJur"), 3);
    EXPECT_EQ(cuenta(base(), "CNV_Padron1CM05"), 1);
}

TEST_F(GuardarTest, AClosingWithoutAFormStoresNothing)
{
    Editor& f = completa();
    // Without the abbreviation for province 901, the form cannot be staged, so the closing stops
    // before anything is written.
    base().execute(QStringLiteral("delete from CNV_AbreviaturaFiscal where ProvinciaID = 901"));
    cerrarLaDeclaracion();
    DialogScript s;
    s.answer(ui::Yes);
    f.cmdAgregar->click();
    // The question is answered, then a beep and the message, and nothing is stored.
    EXPECT_EQ(s.trace(), QStringList({"msg:" + kPregunta, "beep", "msg:No se encontraron datos sobre el contribuyente"}));
    EXPECT_TRUE(volcado(base()).isEmpty());
    EXPECT_TRUE(f.SSTab1->isEnabled());
    // Unlike a failure that rolls back, this failure leaves the save and observation buttons
    // enabled.
    EXPECT_TRUE(f.cmdAgregar->isEnabled());
    EXPECT_TRUE(f.cmdObs->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
}

// ---- Numbering ---------------------------------------------------------------------------------

TEST_F(GuardarTest, TheHeaderIsNumberedWhenItsBoxesAreLeft)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    // Focus enters the year box and then leaves it for the load button, and processEvents delivers
    // those focus changes, so the header computes its number as it does when a user tabs out.
    auto dejarAno = [&](const QString& ano) {
        f.txtAno->setFocus();
        QApplication::processEvents();
        f.txtAno->clear();  // a changed year enables the number box again
        f.txtAno->setText(ano);
        f.cmdCargar->setFocus();
        QApplication::processEvents();
    };
    elegir(kCuit);
    dejarAno(QStringLiteral("2001"));
    // With no declarations for the year, the number is "00", locked, for Ingresar.
    EXPECT_EQ(f.txtRectificativa->rawText(), QStringLiteral("00"));
    EXPECT_FALSE(f.txtRectificativa->isEnabled());
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Ingresar"));

    declaracion(kCuit, 2001, 0);
    // 00 is closed and 01 is still open, so the header proposes 01 for editing and lets the number
    // be changed.
    declaracion(kCuit, 2001, 1, false);
    dejarAno(QStringLiteral("2001"));
    EXPECT_EQ(f.txtRectificativa->rawText(), QStringLiteral("01"));
    EXPECT_TRUE(f.txtRectificativa->isEnabled());
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Editar"));
    f.txtRectificativa->setFocus();
    QApplication::processEvents();
    // Typing another number while 01 is open is refused with a beep and a message, and the box
    // goes back to "01".
    f.txtRectificativa->setText(QStringLiteral("3"));
    f.cmdCargar->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:No se puede ingresar una nueva Rectificativa hasta que no cierre la "
                                              "que está en proceso"}));
    EXPECT_EQ(f.txtRectificativa->rawText(), QStringLiteral("01"));
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Editar"));
}

// ---- Deleting ----------------------------------------------------------------------------------

class BorrarTest : public GuardarTest {
protected:
    // 00 and 01 of 2001 closed, 01 staged as a form; the header on "nn" in Eliminar mode.
    Editor& dosCerradas(const QString& numero, qint64& k)
    {
        t1();
        // The first staging row gets its number from the insert. The other four staging tables
        // take that number explicitly, so all five describe the same form.
        base().execute(QStringLiteral("insert into CNV_Padron1CM05 (Prd_i_Cuit) values (?)"), {kCuit.toLongLong()});
        k = base().lastInsertId();
        for (const char* t : {"CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
            base().execute(QStringLiteral("insert into %1 (Prd_i_NumRep, Prd_i_Cuit) values (?, ?)").arg(QLatin1String(t)),
                           {k, kCuit.toLongLong()});
        // 00 is closed with no form, and 01 is closed with form k.
        declaracion(kCuit, 2001, 0, true, 0);
        declaracion(kCuit, 2001, 1, true, k);
        // One activity row and one jurisdiction row belong to 01, so deleting it has rows to
        // remove.
        base().execute(QStringLiteral("insert into CNV_DecAnualAct values (?, 2001, 1, 11111, 2, 0, 1, 1, 1)"),
                       {kCuit.toLongLong()});
        base().execute(QStringLiteral("insert into CNV_DecAnualJur (DecAnJur_i_Cuit, DecAnJur_i_Año, DecAnJur_i_NroRectifica, "
                                      "DecAnJur_i_Jurisdiccion) values (?, 2001, 1, 901)"),
                       {kCuit.toLongLong()});
        abrir();
        elegir(kCuit);
        e->txtAno->setText(QStringLiteral("2001"));
        numerar(numero);
        EXPECT_EQ(e->cmdCargar->text(), QStringLiteral("  &Eliminar"));
        return *e;
    }
};

TEST_F(BorrarTest, OnlyTheHighestNumberMayBeDeleted)
{
    qint64 k = 0;
    Editor& f = dosCerradas(QStringLiteral("00"), k);
    const QStringList antes = volcado(base());
    DialogScript s;
    s.answer(ui::No);
    // The click first reports that the number exists, then asks whether to delete; answering No
    // changes nothing and stays in header mode.
    f.cmdCargar->click();
    EXPECT_EQ(s.texts(), QStringList({"El Nº de Original / Rectificativa ingresado corresponde a una existente", kEliminar}));
    EXPECT_EQ(s.messages()[1].defaultButton, 2);
    EXPECT_EQ(volcado(base()), antes);
    EXPECT_FALSE(f.SSTab1->isEnabled());
    s.clear();
    s.answer(ui::Yes);
    // Answering Yes is still refused, because a higher number exists after 00.
    f.cmdCargar->click();
    EXPECT_EQ(s.texts().last(),
              QStringLiteral("No se puede Eliminar esta Declaración Jurada debido a que existe/n una/s Rectificativa/s posterior"));
    EXPECT_EQ(volcado(base()), antes);
}

TEST_F(BorrarTest, DeletingTheHighestClosedDeclarationAndItsForm)
{
    // The test runs twice, once keeping the form and once deleting it; each round rebuilds the
    // data through dosCerradas.
    for (const bool formulario : {true, false}) {
        SCOPED_TRACE(formulario);
        qint64 k = 0;
        Editor& f = dosCerradas(QStringLiteral("01"), k);
        DialogScript s;
        s.answer(ui::Yes).answer(formulario ? ui::Yes : ui::No);
        f.cmdCargar->click();
        EXPECT_EQ(s.texts(), QStringList({"El Nº de Original / Rectificativa ingresado corresponde a una existente", kEliminar,
                                          kFormulario, "La Declaración Jurada ha sido eliminada"}));
        EXPECT_EQ(s.messages()[2].defaultButton, 1);
        // Only 00 is left. The activities and jurisdictions of 01 are gone, and the five staging
        // rows go only when the form question is answered Yes.
        EXPECT_EQ(cuenta(base(), "CNV_DecAnual"), 1);
        EXPECT_EQ(cuenta(base(), "CNV_DecAnualAct"), 0);
        EXPECT_EQ(cuenta(base(), "CNV_DecAnualJur"), 0);
        for (const char* t : {"CNV_Padron1CM05", "CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
            EXPECT_EQ(cuenta(base(), t), formulario ? 0 : 1) << t;
        // The deleted number is free again, so the header keeps "01" for Ingresar.
        EXPECT_EQ(f.txtRectificativa->rawText(), QStringLiteral("01"));
        EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Ingresar"));
        EXPECT_FALSE(f.SSTab1->isEnabled());
        // Deleting the only one left: "00", disabled, Ingresar.
        s.clear();
        // Deleting 00, the only declaration left, takes one Yes and returns the header to "00",
        // locked, for Ingresar.
        numerar(QStringLiteral("00"));
        s.answer(ui::Yes);
        f.cmdCargar->click();
        EXPECT_EQ(cuenta(base(), "CNV_DecAnual"), 0);
        EXPECT_EQ(f.txtRectificativa->rawText(), QStringLiteral("00"));
        EXPECT_FALSE(f.txtRectificativa->isEnabled());
        EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Ingresar"));
        // Next round from a clean database.
        w.reset();
        for (const char* t : {"CNV_Padron1CM05", "CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05",
                              "CNV_Contribuyentes", "CNV_Domicilio", "CNV_ContJur", "CNV_ContAct"})
            base().execute(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
}

TEST_F(BorrarTest, AFailedDeleteChangesNothing)
{
    qint64 k = 0;
    Editor& f = dosCerradas(QStringLiteral("01"), k);
    const QStringList antes = volcado(base());
    // The trigger makes deleting any jurisdiction row fail, so the delete stops partway.
    base().execute(QStringLiteral("create trigger falla before delete on CNV_DecAnualJur "
                                  "begin select raise(abort, 'forzado'); end"));
    DialogScript s;
    s.answer(ui::Yes);
    f.cmdCargar->click();
    ASSERT_GE(s.texts().size(), 3);
    // The third message is the error, so no form question comes before the failure, and nothing is
    // removed.
    EXPECT_EQ(s.texts()[2], QStringLiteral("Error. Eliminar declaracion !"));
    EXPECT_EQ(s.messages()[2].icon, ui::Icon::Critical);
    EXPECT_FALSE(s.texts().contains(QStringLiteral("La Declaración Jurada ha sido eliminada")));
    EXPECT_EQ(volcado(base()), antes);
}

TEST_F(BorrarTest, AFailedCountStopsTheDelete)
{
    qint64 k = 0;
    Editor& f = dosCerradas(QStringLiteral("01"), k);
    const QStringList antes = volcado(base());
    // The count fails: the table goes away while the question is on screen.
    struct Rompe : DialogScript {
        db::Database* d = nullptr;
        int message(const ui::Message& m) override
        {
            if (m.text.startsWith(QStringLiteral("¿Desea Eliminar")))
                d->execute(QStringLiteral("alter table CNV_DecAnual rename to CNV_DecAnualX"));
            return DialogScript::message(m);
        }
    } s;
    s.d = &base();
    s.answer(ui::Yes);
    f.cmdCargar->click();
    // The original name is restored, so the dump below and the teardown find the table.
    base().execute(QStringLiteral("alter table CNV_DecAnualX rename to CNV_DecAnual"));
    ASSERT_GE(s.texts().size(), 3);
    EXPECT_EQ(s.texts()[2], QStringLiteral("Error. Al contar rectificativas !"));
    EXPECT_EQ(s.messages()[2].icon, ui::Icon::Critical);
    EXPECT_EQ(volcado(base()), antes);
}

TEST_F(BorrarTest, DeletingAnOpenDeclarationFromBodyMode)
{
    t1();
    // 00 exists already, and the staging row does not belong to the open 01, so it must survive
    // the delete.
    declaracion(kCuit, 2001, 0);
    base().execute(QStringLiteral("insert into CNV_Padron1CM05 (Prd_i_Cuit) values (?)"), {kCuit.toLongLong()});
    DialogScript s;
    Editor& f = abrir();
    // 01 saved open first.
    nueva(kCuit, QStringLiteral("2001"), QStringLiteral("01"));
    ASSERT_TRUE(f.SSTab1->isEnabled());
    f.cmdAgregar->click();
    ASSERT_EQ(cuenta(base(), "CNV_DecAnual"), 2);
    s.clear();
    elegir(kCuit);
    f.txtAno->setFocus();
    QApplication::processEvents();
    f.txtAno->setText(QStringLiteral("2001"));
    f.cmdCargar->setFocus();
    QApplication::processEvents();
    // Leaving the year box proposes the open 01 for editing.
    EXPECT_EQ(f.txtRectificativa->rawText(), QStringLiteral("01"));
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Editar"));
    // Loading the open 01 enables the body and turns the button into Eliminar.
    f.cmdCargar->click();
    EXPECT_TRUE(f.SSTab1->isEnabled());
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Eliminar"));
    EXPECT_TRUE(f.cmdCargar->isEnabled());
    s.answer(ui::Yes);
    f.cmdCargar->click();
    // From body mode, the delete asks only its own question, with no existing-number message and
    // no form question.
    EXPECT_EQ(s.texts(), QStringList({kEliminar, "La Declaración Jurada ha sido eliminada"}));
    EXPECT_EQ(cuenta(base(), "CNV_DecAnual"), 1);
    EXPECT_EQ(cuenta(base(), "CNV_DecAnualAct"), 0);
    EXPECT_EQ(cuenta(base(), "CNV_Padron1CM05"), 1);
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_EQ(f.grdJurisdicciones->rows(), 2);
    // After the delete, the header is back in place with focus on the year box.
    EXPECT_EQ(f.focusWidget(), f.txtAno);
}

TEST_F(BorrarTest, AnActivationNeverLetsAClosedDeclarationBeReplaced)
{
    qint64 k = 0;
    Editor& f = dosCerradas(QStringLiteral("01"), k);
    const QStringList antes = volcado(base());
    // An activation shows Ingresar even though 01 exists and is closed.
    internals(*w).Form_Activate();
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Ingresar"));
    DialogScript s;
    // The click raises no dialog and creates nothing: the button turns to Eliminar, the body stays
    // disabled and the data is unchanged.
    f.cmdCargar->click();
    EXPECT_TRUE(s.trace().isEmpty()) << s.trace().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.cmdCargar->text(), QStringLiteral("  &Eliminar"));
    EXPECT_FALSE(f.SSTab1->isEnabled());
    EXPECT_EQ(volcado(base()), antes);
}

}  // namespace
}  // namespace anualtest
