// The query screen of advance declarations: opening from the menu and from the editor, the list of
// a year, navigation, the reprint, and one declaration shown with its grid and totals.

#include "monthly_fixture.h"

#include "core/entrypoints.h"
#include "monthly/model/consulta34.h"
#include "monthly/entrypoints.h"
#include "monthly/frmConsulta34.h"
#include "core/menu.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "platform/ui/Twips.h"
#include "printing/mancha.h"
#include "support/clicks.h"
#include "support/staging_rows.h"

#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QPrinter>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

// Drives the advance-declaration query screen through its public controls and its test internals,
// over a seeded database, and checks what it shows, loads and prints. The fixture's SetUp swaps
// the print road for a recorder that logs each call as one of these records, including whether the
// busy cursor was on during the call, and answers with the value in respuestaImpresion. The
// helpers seed declarations, activity rows and staged forms, open the screen from the menu, load a
// year's list and pick an entry by its text prefix. Most tests expect each beep and message box in
// order through a DialogScript. One test instead prints for real into a PDF file and answers a
// real message box with a click.
struct Impresion {
    bool imprimir;
    QString reporte, tipo, numForm;
    bool impreso;
    int copias;
    bool anexo;
    bool espera;  // the busy state was on during the call
};

// Each test gets a new fixture, so the print log and the answer flag start empty and true.
class Consulta34Test : public MonthlyTest {
protected:
    // The base SetUp runs first so the recorder installed next is the one in place for the whole
    // test.
    void SetUp() override
    {
        MonthlyTest::SetUp();
        printing::printRoad() = [this](bool imp, const QString& rep, const QString& tipo, const QString& num,
                                                bool impreso, int copias, bool anexo) {
            // The override cursor is read at call time, so espera shows whether the screen had set
            // its busy state before it printed.
            impresiones.push_back({imp, rep, tipo, num, impreso, copias, anexo, QApplication::overrideCursor() != nullptr});
            // Returning respuestaImpresion lets a test make the print step report failure without
            // a printer.
            return respuestaImpresion;
        };
    }
    // Any query screen still open is deleted before the real print road comes back, so no window
    // or recorder carries into the next test.
    void TearDown() override
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<frmConsulta34*>(t)) delete t;
        printing::resetPrintRoad();
        MonthlyTest::TearDown();
    }

    // A stored declaration; `montos` column = value (Null for an invalid QVariant).
    void declaracion(int tipo, int anticipo, int jur, int numero, bool cerrada,
                     std::initializer_list<std::pair<const char*, QVariant>> montos = {}, const QString& cuit = kCuit,
                     const QVariant& caracter = 1, int pago = 1)
    {
        // The due date is fixed and NumRep is 0, and closed is stored as 1 or 0. The CUIT goes in
        // as an integer, so it must be all digits.
        base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                       "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc, Dec_i_NumRep, "
                       "Dec_i_Caracter, Dec_i_Pago) values (?, ?, ?, ?, ?, ?, '2001-12-10', 0, ?, ?)",
                       {cuit.toLongLong(), jur, anticipo, tipo, numero, cerrada ? 1 : 0, caracter, pago});
        // Each amount is written by its own update keyed on all six identifying columns, so it
        // touches only this row. The column name is spliced into the SQL and must exist. An
        // invalid QVariant stores Null.
        for (const auto& [col, valor] : montos)
            base().execute(QStringLiteral("update CNV_Declaraciones set %1 = ? where Dec_i_Cuit = ? and "
                                          "Dec_i_AnticipoAnio = ? and Dec_i_JurisdiccionID = ? and "
                                          "Dec_i_TipoDeclaracion = ? and Dec_i_NroRectifica = ?")
                               .arg(QLatin1String(col)),
                           {valor, cuit.toLongLong(), anticipo, jur, tipo, numero});
    }
    // The defaults are article 2, activity 11112 and commercialization 0. The totals tests read
    // alicuota as a percent: base 1000 at 2.0 gives 20,00.
    void actividadDec(int tipo, int anticipo, int jur, int numero, const QVariant& baseImp, const QVariant& alicuota,
                      int articulo = 2, qint64 act = 11112, int com = 0)
    {
        base().execute("insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                       "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, Dac_i_CodArticulo, "
                       "Dac_i_ComercializacionID, Dac_f_Alicuota, Dac_f_BaseImp) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {jur, kCuit.toLongLong(), anticipo, tipo, numero, act, articulo, com, alicuota, baseImp});
    }
    // A staged form row. The reprint test shows it is matched by type, the period text (same
    // month/year-rectification form as the lblMes tag) and the jurisdiction text.
    void formularioGuardado(qint64 numRep, int tipo, const QString& antAnioRec, const QString& juris)
    {
        base().execute("insert into CNV_PadronRptCM0304 (Prd_i_NumRep, Prd_i_Cuit, Prd_i_Tipo, Prd_vc_AntAnioRec, "
                       "Prd_vc_Juris) values (?, ?, ?, ?, ?)",
                       {numRep, kCuit.toLongLong(), tipo, antAnioRec, juris});
    }
    // Reads the jurisdiction name from the database so the expected list texts do not hard-code
    // it.
    QString nombreJur(int id)
    {
        return base().query("select jur_vc_descripcion as d from CNV_Jurisdiccion where jur_i_jurisdiccionid = ?", {id})
            .text("d");
    }

    // The window opened from the main menu.
    frmConsulta34* desdeMenu()
    {
        // The entry points are filled before the menu handler runs, because it opens the screen
        // through them.
        monthly::fillEntryPoints(core::entryPoints());
        internals(*frmMain::Cargar()).mnuConsAnt_Click();
        // Only a visible query window counts. When the menu refuses to open one, for example with
        // no active taxpayers, this returns nullptr.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmConsulta34*>(t); f && f->isVisible()) {
                // Making the window active lets the later setFocus calls deliver focus events,
                // which the list loading depends on.
                QApplication::setActiveWindow(f);
                return f;
            }
        return nullptr;
    }
    // A window loaded for the taxpayer and a year, the list loaded.
    frmConsulta34* conLista(const QString& anio = "2001")
    {
        frmConsulta34* q = desdeMenu();
        // EXPECT is used, not ASSERT, because gtest's fatal assertions need a void function and
        // this helper returns a value.
        EXPECT_NE(q, nullptr);
        control<ui::MaskedEdit>(*q, "mskAnio")->setText(anio);
        alListado(q);
        // The load must give at least one entry, or the test using this helper has nothing to
        // show.
        EXPECT_GT(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 0);
        return q;
    }
    // The user moves the focus from the year box into the list of declarations, which loads it
    // when it is empty.
    void alListado(frmConsulta34* q)
    {
        // Focusing the year box first makes moving to the list a real focus change, even if the
        // list already had focus.
        control<ui::MaskedEdit>(*q, "mskAnio")->setFocus();
        control<ui::ComboBox>(*q, "cmbFormularios")->setFocus();
    }
    // The user leaves the CUIT box for the year box.
    void dejarCuit(frmConsulta34* q)
    {
        // Same focus trick: leaving the CUIT box is what makes the screen look up the typed CUIT.
        control<ui::MaskedEdit>(*q, "mskCuit")->setFocus();
        control<ui::MaskedEdit>(*q, "mskAnio")->setFocus();
    }
    // Shows the list entry whose text starts with `prefijo`.
    void mostrar(frmConsulta34* q, const QString& prefijo)
    {
        // Linear scan where the first match wins. Setting the index makes the screen show that
        // declaration. A missing prefix fails the test without stopping it.
        for (int i = 0; i < control<ui::ComboBox>(*q, "cmbFormularios")->listCount(); ++i)
            if (control<ui::ComboBox>(*q, "cmbFormularios")->list(i).startsWith(prefijo)) {
                control<ui::ComboBox>(*q, "cmbFormularios")->setListIndex(i);
                return;
            }
        ADD_FAILURE() << "no entry " << prefijo.toStdString();
    }
    QStringList totales(frmConsulta34* q)
    {
        // The order matters: index 0 is lblTotal and index 1 is lblARPS, which the reload test
        // leaves out with mid(2) and mid(1).
        QStringList l;
        for (ui::ValueLabel* x :
             {control<ui::ValueLabel>(*q, "lblTotal"), control<ui::ValueLabel>(*q, "lblARPS"),
              control<ui::ValueLabel>(*q, "lblTotalRub1"), control<ui::ValueLabel>(*q, "lblPagoNoBanc"),
              control<ui::ValueLabel>(*q, "lblOtrosCreditos"), control<ui::ValueLabel>(*q, "lblSubFavorDGR"),
              control<ui::ValueLabel>(*q, "lblSubFavorCont"), control<ui::ValueLabel>(*q, "lblTotOtrosDeb"),
              control<ui::ValueLabel>(*q, "lblSubRubro2"), control<ui::ValueLabel>(*q, "lblMontoPagar"),
              control<ui::ValueLabel>(*q, "lblTotFavCont"), control<ui::ValueLabel>(*q, "lblTPNB"),
              control<ui::ValueLabel>(*q, "lblTOC"), control<ui::ValueLabel>(*q, "lblTOD")})
            l << x->text();
        return l;
    }

    // One entry per print-road call made during the test, in call order.
    std::vector<Impresion> impresiones;
    // Set false to make the recorder report a failed print.
    bool respuestaImpresion = true;
};

TEST_F(Consulta34Test, MenuWithoutTaxpayersShowsNoWindow)
{
    // The script is created before the menu click so it captures the beep and the message.
    DialogScript s;
    EXPECT_EQ(desdeMenu(), nullptr);
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:No se encontraron contribuyentes Activos"}));
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
}

TEST_F(Consulta34Test, MenuOpensATopLevelWindowWithTheFirstTaxpayer)
{
    // The other CUIT is inserted first, yet entry 0 of the list is the later taxpayer, so the list
    // order is not insertion order.
    contribuyente(kOtro, "ZAPATA SA", 22);
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    DialogScript s;
    frmConsulta34* q = desdeMenu();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_TRUE(q->isWindow());
    EXPECT_EQ(q->parentWidget(), nullptr);
    EXPECT_EQ(internals(*frmMain::Existente()).mdi->subWindowList().size(), 0);
    // The position is given in twips and converted with ui::twips, so this check stays the same
    // whatever the pixel scale.
    EXPECT_EQ(q->pos(), QPoint(ui::twips(15), ui::twips(600)));
    EXPECT_EQ(q->windowTitle(), " Consultas de Declaraciones Juradas por Anticipo");
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbCont")->listIndex(), 0);
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbCont")->text(), "ALVAREZ JUAN");
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "mskCuit")->rawText(), kCuit);
    EXPECT_EQ(control<QLabel>(*q, "lblNumInsc")->text(), "901-123456-3");
    EXPECT_EQ(help::context(q), 4500);
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 0);
    EXPECT_FALSE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
    // Opening the query screen leaves every item of the menu lock set enabled.
    for (const QString& n : core::menuLockSet()) EXPECT_TRUE(internals(*frmMain::Existente()).Item(n)->isEnabled()) << n.toStdString();
    // The help file is changed to another name so that only the activation event can put the
    // screen's help file back.
    help::setHelpFile("otro.hlp");
    QEvent activa(QEvent::WindowActivate);
    QApplication::sendEvent(q, &activa);
    EXPECT_EQ(help::helpFile(), "RV42.HLP");

    // Inscription 22 stays blank; the menu again reuses the window.
    control<ui::ComboBox>(*q, "cmbCont")->setListIndex(1);
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "mskCuit")->rawText(), kOtro);
    EXPECT_EQ(control<QLabel>(*q, "lblNumInsc")->text(), "");
    EXPECT_EQ(desdeMenu(), q);
}

TEST_F(Consulta34Test, TheYearListInOrderWithItsEntryTexts)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    // Eight rows are seeded. The two outside the year and the one for the other CUIT are left out,
    // which leaves five. The expected order is type, then period, then jurisdiction, with the
    // higher rectification first (01 before 00 for 901).
    declaracion(4, 200111, 913, 2, false);
    declaracion(3, 200103, 904, 0, true);
    declaracion(3, 200103, 901, 0, true);
    declaracion(3, 200103, 901, 1, false);
    declaracion(4, 200102, 901, 0, true);
    declaracion(3, 200012, 901, 0, true);
    declaracion(3, 200201, 901, 0, true);
    declaracion(3, 200105, 901, 0, true, {}, kOtro);
    frmConsulta34* q = conLista();
    const QString b4(4, ' ');
    // Each entry is type, month, number, state and "id - name", separated by four spaces, with
    // five spaces before the state and a trailing run.
    const auto texto = [&](const QString& t, const QString& mes, const QString& n, const QString& estado, int jur) {
        return t + b4 + mes + b4 + n + QString(5, ' ') + estado + b4 + QString::number(jur) + " - " + nombreJur(jur) + b4;
    };
    EXPECT_EQ(
        entradas(control<ui::ComboBox>(*q, "cmbFormularios")),
        (QStringList{texto("CM03", "03/2001", "01", "En Proceso", 901), texto("CM03", "03/2001", "00", "Cerrada", 901),
                     texto("CM03", "03/2001", "00", "Cerrada", 904), texto("CM04", "02/2001", "00", "Cerrada", 901),
                     texto("CM04", "11/2001", "02", "En Proceso", 913)}));
    // Loading the list selects nothing, so no declaration is shown until an entry is picked.
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listIndex(), -1);

    DialogScript s;
    // The open ("En Proceso") declaration leaves reprint disabled. Picking the closed one enables
    // it.
    mostrar(q, "CM04    11/2001");
    EXPECT_EQ(control<QLabel>(*q, "lblMes")->text(), "Noviembre");
    // The label's tag holds month/year, a dash and the rectification number.
    EXPECT_EQ(control<QLabel>(*q, "lblMes")->property("tag").toString(), "11/2001-02");
    EXPECT_EQ(control<QLabel>(*q, "lblTipo")->text(), "CM04");
    EXPECT_EQ(control<QLabel>(*q, "lblRectificativa")->text(), "02");
    EXPECT_EQ(control<QLabel>(*q, "lblJur")->text(), "913 - " + nombreJur(913));
    EXPECT_EQ(control<QLabel>(*q, "lblFecVenc")->text(), "10/12/2001");
    EXPECT_FALSE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
    mostrar(q, "CM04    02/2001");
    EXPECT_TRUE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
}

TEST_F(Consulta34Test, ListFocusAndYearChecks)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    frmConsulta34* q = desdeMenu();
    ASSERT_NE(q, nullptr);
    {
        DialogScript s;
        control<ui::MaskedEdit>(*q, "mskAnio")->setText("2001");
        alListado(q);
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:No se encontraron formularios."}));
    }
    declaracion(3, 200103, 901, 0, true);
    {
        DialogScript s;
        // The list is still empty, so the focus change loads it again, this time silently, with
        // nothing selected.
        alListado(q);
        EXPECT_TRUE(s.trace().isEmpty());
        EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 1);
        EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listIndex(), -1);
    }
    // A short or broken year: the list's focus does nothing, Next refuses it twice-beeped.
    for (const QString anio : {"200", "20 1"}) {
        DialogScript s;
        control<ui::MaskedEdit>(*q, "mskAnio")->setText(anio);
        // Changing the year text empties the list at once.
        EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 0);
        alListado(q);
        EXPECT_TRUE(s.trace().isEmpty()) << anio.toStdString();
        control<QPushButton>(*q, "cmd")->click();
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:Debe ingresar un Año correcto.", "beep"})) << anio.toStdString();
        EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 0);
    }
}

TEST_F(Consulta34Test, Navigation)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    contribuyente(kOtro, "ZAPATA SA", 0);
    declaracion(3, 200103, 901, 0, true);
    declaracion(3, 200104, 901, 0, false);
    actividadDec(3, 200103, 901, 0, 1000.0, 2.0);
    actividadDec(3, 200104, 901, 0, 1000.0, 2.0);
    frmConsulta34* q = desdeMenu();
    ASSERT_NE(q, nullptr);
    control<ui::MaskedEdit>(*q, "mskAnio")->setText("2001");
    DialogScript s;
    // cmd2 steps back and cmd steps forward. On an empty list, cmd2 only beeps, while cmd loads
    // the list and shows entry 0.
    control<QPushButton>(*q, "cmd2")->click();
    EXPECT_EQ(s.trace(), QStringList{"beep"});
    control<QPushButton>(*q, "cmd")->click();
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listIndex(), 0);
    EXPECT_EQ(control<QLabel>(*q, "lblMes")->text(), "Marzo");
    // Back from entry 0 does not move. Forward then reaches entry 1, the April declaration.
    control<QPushButton>(*q, "cmd2")->click();
    control<QPushButton>(*q, "cmd")->click();
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listIndex(), 1);
    EXPECT_EQ(control<QLabel>(*q, "lblMes")->text(), "Abril");
    s.clear();
    // Forward at the last entry beeps and stays on it.
    control<QPushButton>(*q, "cmd")->click();
    EXPECT_EQ(s.trace(), QStringList{"beep"});
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listIndex(), 1);
    control<QPushButton>(*q, "cmd2")->click();
    EXPECT_EQ(control<QLabel>(*q, "lblMes")->text(), "Marzo");
    EXPECT_TRUE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());

    // The year or the CUIT changed: the list empties, what is shown stays.
    control<ui::MaskedEdit>(*q, "mskAnio")->setText("2002");
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 0);
    EXPECT_EQ(control<QLabel>(*q, "lblMes")->text(), "Marzo");
    EXPECT_TRUE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
    control<ui::MaskedEdit>(*q, "mskAnio")->setText("2001");
    alListado(q);
    // A CUIT that is not in the register clears the taxpayer choice when the box is left, and the
    // list then loads nothing and shows no message.
    control<ui::MaskedEdit>(*q, "mskCuit")->setText(kSinRegistro);
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 0);
    EXPECT_TRUE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
    dejarCuit(q);
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbCont")->listIndex(), -1);
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "mskCuit")->rawText(), kSinRegistro);
    s.clear();
    alListado(q);
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 0);
    EXPECT_TRUE(s.trace().isEmpty());

    // A typed CUIT of the register chooses its taxpayer.
    control<ui::MaskedEdit>(*q, "mskCuit")->setText(kOtro);
    dejarCuit(q);
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbCont")->text(), "ZAPATA SA");
}

TEST_F(Consulta34Test, ReprintPrintsTheNewestStagedForm)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    declaracion(3, 200106, 902, 1, true);
    actividadDec(3, 200106, 902, 1, 1000.0, 2.0);
    // Forms 12 and 31 match the declaration's period text and jurisdiction, while 40 is for
    // another jurisdiction. The expected reprint uses 31, the higher of the two matches.
    formularioGuardado(12, 3, "06/2001-01", "902 - Buenos Aires");
    formularioGuardado(31, 3, "06/2001-01", "902 - Buenos Aires");
    formularioGuardado(40, 3, "06/2001-01", "903 - Catamarca");
    frmConsulta34* q = conLista();
    mostrar(q, "CM03    06/2001");
    ASSERT_TRUE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
    const QString pregunta = "¿Desea Imprimir el Formulario correspondiente (sin validez) ?\nEs una copia.";
    {
        DialogScript s;
        // Answering No prints nothing. The question's default button is index 1.
        s.answer(ui::No);
        control<QPushButton>(*q, "cmdImprimir")->click();
        EXPECT_EQ(s.trace(), QStringList{"msg:" + pregunta});
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Question);
        EXPECT_EQ(s.messages().at(0).defaultButton, 1);
        EXPECT_TRUE(impresiones.empty());
    }
    {
        DialogScript s;
        s.answer(ui::Yes);
        control<QPushButton>(*q, "cmdImprimir")->click();
        EXPECT_EQ(s.trace(), QStringList{"msg:" + pregunta});
        // Yes makes exactly one call for form 31 on CM03.rpt with one copy. espera shows the busy
        // cursor was on during the call, and it is off again afterwards.
        ASSERT_EQ(impresiones.size(), 1u);
        const Impresion& i = impresiones[0];
        EXPECT_TRUE(i.imprimir);
        EXPECT_EQ(i.reporte, "CM03.rpt");
        EXPECT_EQ(i.tipo, "CM03");
        EXPECT_EQ(i.numForm, "31");
        EXPECT_FALSE(i.impreso);
        EXPECT_EQ(i.copias, 1);
        EXPECT_FALSE(i.anexo);
        EXPECT_TRUE(i.espera);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    {
        // A failed print road gives a beep and one message, then the closing "not printed" message
        // with its own capitalization.
        respuestaImpresion = false;
        DialogScript s;
        s.answer(ui::Yes);
        control<QPushButton>(*q, "cmdImprimir")->click();
        EXPECT_EQ(s.trace(), (QStringList{"msg:" + pregunta, "beep", "msg:No se imprimió el Formulario.",
                                          "msg:No se Imprimió el Formulario."}));
    }
    {
        // With no staged form to match, the screen gives the not-found Information message and the
        // closing one, and makes no call.
        base().execute("delete from CNV_PadronRptCM0304");
        DialogScript s;
        s.answer(ui::Yes);
        control<QPushButton>(*q, "cmdImprimir")->click();
        EXPECT_EQ(s.trace(), (QStringList{"msg:" + pregunta, "beep",
                                          "msg:No se encontró ningún Formulario de esta declaración.",
                                          "msg:No se Imprimió el Formulario."}));
        EXPECT_EQ(s.messages().back().icon, ui::Icon::Information);
    }
    {
        // A missing table raises a Critical error. Only the first three entries and the last are
        // fixed, because what comes between is not pinned. The cursor must still be restored.
        base().execute("drop table CNV_PadronRptCM0304");
        DialogScript s;
        s.answer(ui::Yes);
        control<QPushButton>(*q, "cmdImprimir")->click();
        const QStringList t = s.trace();
        ASSERT_GE(t.size(), 5);
        EXPECT_EQ(t.mid(0, 3), (QStringList{"msg:" + pregunta, "beep", "msg:Error. Error al intentar imprimir el formulario"}));
        EXPECT_EQ(s.messages().at(1).icon, ui::Icon::Critical);
        EXPECT_EQ(t.back(), "msg:No se Imprimió el Formulario.");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Only the Yes answer and the failing-answer run reached the print road. The No, not-found and
    // error paths never called it.
    EXPECT_EQ(impresiones.size(), 2u);
}

// A closed declaration reprinted for real into a PDF file, the question a real box answered by a
// click, Yes and then No: the screen stays the active window, in front of the main window, with
// the declaration whole (its header, due date, grid and totals), and so it does when its menu item
// is chosen again while it is open.
TEST_F(Consulta34Test, AfterAReprintTheScreenStaysInFrontWithItsDeclaration)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    // A closed declaration with two activity rows, so the grid shows a header and two data rows.
    declaracion(3, 200106, 902, 1, true, {{"Dec_f_TotIngresos", 1234.5}, {"Dec_f_SaldoFavor", 5.0}});
    actividadDec(3, 200106, 902, 1, 1000.0, 2.0);
    actividadDec(3, 200106, 902, 1, 250.0, 3.0, 3);
    // Address and staged CM03/04 data matching the declaration, so the real print finds its form.
    staging::stageAddress(base());
    staging::stageCM0304(base(), false,
                         {{"Prd_i_Cuit", kCuit.toLongLong()},
                          {"Prd_vc_AntAnioRec", "06/2001-01"},
                          {"Prd_vc_Juris", "902 - Buenos Aires"}});
    // The print road as the program has it, into a PDF file.
    printing::resetPrintRoad();
    printing::resetRecordBuilders();
    VarVersion = QStringLiteral("Versión 00201");
    VarDPI = 300;
    const QString pdf = folder() + "copia.pdf";
    core::printer().setOutputFormat(QPrinter::PdfFormat);
    core::printer().setOutputFileName(pdf);
    // The guard clears the PDF output name even when an ASSERT below ends the test early.
    const auto sinArchivo = qScopeGuard([] { core::printer().setOutputFileName(QString()); });
    // The template is taken from the program directory if it exists there, otherwise from the
    // source tree. The copy fails the test if neither path has the file.
    QString plantilla = QDir(qEnvironmentVariable("VZ_PROGRAM_DIR")).filePath("CM03.rpt");
    if (qEnvironmentVariableIsEmpty("VZ_PROGRAM_DIR") || !QFile::exists(plantilla))
        plantilla = QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath("templates/CM03.rpt");
    ASSERT_TRUE(QFile::copy(plantilla, folder() + "CM03.rpt")) << plantilla.toStdString();

    frmMain* m = frmMain::Cargar();
    // The main window must be visible so the in-front check below has something to overlap.
    m->show();
    ASSERT_TRUE(testsupport::esperar([m] { return m->isVisible(); }));
    frmConsulta34* q = conLista();
    ASSERT_NE(q, nullptr);
    mostrar(q, "CM03    06/2001");
    auto* grilla = control<ui::FlexGrid>(*q, "grdRubro1");
    // A snapshot of the header labels, the country income total, every grid cell and every total,
    // compared as one joined string.
    const auto pantalla = [&] {
        QStringList l{control<QLabel>(*q, "lblTipo")->text(), control<QLabel>(*q, "lblMes")->text(),
                      control<QLabel>(*q, "lblJur")->text(), control<QLabel>(*q, "lblFecVenc")->text(),
                      control<ui::MaskedEdit>(*q, "txtTotIngPais")->text()};
        for (int r = 0; r < grilla->rows(); ++r)
            for (int c = 0; c < grilla->cols(); ++c) l << grilla->textMatrix(r, c);
        return l + totales(q);
    };
    const QStringList mostrada = pantalla();
    ASSERT_EQ(grilla->rows(), 3);
    // In front of the main window: the window shown where the two overlap is the screen.
    const auto alFrente = [&] {
        const QRect ambas = q->frameGeometry() & m->frameGeometry();
        return q->isActiveWindow() && !ambas.isEmpty() &&
               QGuiApplication::topLevelAt(ambas.center()) == q->windowHandle();
    };
    ASSERT_TRUE(testsupport::esperar(alFrente));

    const QString pregunta = "¿Desea Imprimir el Formulario correspondiente (sin validez) ?\nEs una copia.";
    // Each pass removes the PDF and answers a real message box by clicking the button with that
    // text. The file must exist only after Yes, and the screen must stay in front and unchanged
    // either way.
    for (const QString boton : {"&Sí", "&No"}) {
        SCOPED_TRACE(boton.toStdString());
        QFile::remove(pdf);
        testsupport::CajasReales cajas(boton);
        testsupport::clic(control<QPushButton>(*q, "cmdImprimir"));
        EXPECT_EQ(cajas.textos().toStdString(), pregunta.toStdString());
        EXPECT_EQ(QFile::exists(pdf), boton == "&Sí");
        EXPECT_TRUE(testsupport::esperar(alFrente));
        EXPECT_EQ(pantalla().join(" | ").toStdString(), mostrada.join(" | ").toStdString());
        EXPECT_TRUE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
    }

    // Choosing the menu item while the screen is open reuses it and leaves the shown declaration
    // untouched.
    internals(*m).Item(QStringLiteral("mnuConsAnt"))->trigger();
    EXPECT_TRUE(testsupport::esperar(alFrente));
    EXPECT_EQ(pantalla().join(" | ").toStdString(), mostrada.join(" | ").toStdString());
}

TEST_F(Consulta34Test, ReprintRefusesAnUnknownKind)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    // Type 5 still appears in the list, as CM05, but the reprint makes no call and ends with the
    // "not printed" message.
    declaracion(5, 200106, 902, 1, true);
    actividadDec(5, 200106, 902, 1, 1000.0, 2.0);
    formularioGuardado(12, 5, "06/2001-01", "902 - Buenos Aires");
    frmConsulta34* q = conLista();
    mostrar(q, "CM05");
    DialogScript s;
    s.answer(ui::Yes);
    control<QPushButton>(*q, "cmdImprimir")->click();
    EXPECT_TRUE(impresiones.empty());
    EXPECT_EQ(s.trace().back(), "msg:No se Imprimió el Formulario.");
}

TEST_F(Consulta34Test, ACm04AndACm03WithTheirTotals)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    declaracion(4, 200105, 901, 0, false,
                {{"Dec_f_Anticipo04", 100.0}, {"Dec_f_RetYPers04", 60.0}, {"Dec_f_Otros04", 15.0},
                 {"Dec_f_SaldoFavor", 5.0}, {"Dec_f_Retensiones", 0.0}, {"Dec_f_Persepciones", 0.0},
                 {"Dec_f_Intereses", 0.0}, {"Dec_f_Creditos", 0.0}});
    actividadDec(4, 200105, 901, 0, 5000.0, 3.0, 8);
    declaracion(3, 200103, 901, 0, true, {{"Dec_f_TotIngresos", 1234.5}, {"Dec_f_CoefUnificado", 0.1234}});
    actividadDec(3, 200103, 901, 0, 1000.0, 2.0);
    frmConsulta34* q = conLista();
    DialogScript s;
    mostrar(q, "CM04");
    // The CM04 results: the Rubro 1 lines come out at -25,00 and nothing is left to pay. The 30,00
    // in the taxpayer's favour makes the pay box checked and disabled.
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblARPS")->text(), "-25,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblTotalRub1")->text(), "-25,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblSubFavorDGR")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblSubFavorCont")->text(), "30,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblSubRubro2")->text(), "-30,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblMontoPagar")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblTotFavCont")->text(), "30,00");
    EXPECT_TRUE(control<QCheckBox>(*q, "chkPaga")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*q, "chkPaga")->isEnabled());
    // CM04 selects the second tab, shows the CM04 frame and uses the accumulated-base header in
    // grid column 3.
    EXPECT_EQ(control<ui::TabStrip>(*q, "sstCM")->tab(), 1);
    EXPECT_FALSE(control<QWidget>(*q, "fraCm04")->isHidden());
    EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(0, 3), "Base Imponible Acumulada");

    mostrar(q, "CM03");
    // CM03: base 1000 at 2.0 gives a total of 20,00. The CM04 tab becomes unavailable and its
    // frame is hidden.
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "txtTotIngPais")->text(), "1.234,50");
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "txtCoefUni")->text(), "0,1234");
    EXPECT_FALSE(control<ui::TabStrip>(*q, "sstCM")->tabAvailable(1));
    EXPECT_TRUE(control<QWidget>(*q, "fraCm04")->isHidden());
    EXPECT_FALSE(control<QGroupBox>(*q, "fraTotal")->isHidden());
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblTotal")->text(), "20,00");
    EXPECT_TRUE(s.trace().isEmpty());
}

TEST_F(Consulta34Test, NullsAndActivityRows)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    // With every amount Null, the PNB and other-debits boxes show 0,00 and the other five stay
    // blank.
    declaracion(3, 200103, 901, 0, true);  // every amount Null
    actividadDec(3, 200103, 901, 0, 1000.0, QVariant(), 1);             // exempt
    actividadDec(3, 200103, 901, 0, QVariant(), QVariant(), 3);         // no base
    actividadDec(3, 200103, 901, 0, 500.0, 2.0, 4, 11112, 2);           // treatment 2
    // Nine more rows of 100 at 1.0 add 1,00 each. With the three special rows and the header, the
    // grid has 13 rows.
    for (int i = 0; i < 9; ++i) actividadDec(3, 200103, 901, 0, 100.0, 1.0, 10 + i);
    frmConsulta34* q = conLista();
    DialogScript s;
    mostrar(q, "CM03");
    EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->rows(), 13);
    for (ui::MaskedEdit* m : {control<ui::MaskedEdit>(*q, "txtBonosPNB"), control<ui::MaskedEdit>(*q, "txtOtrosOD")})
        EXPECT_EQ(m->text(), "0,00");
    for (ui::MaskedEdit* m :
         {control<ui::MaskedEdit>(*q, "txtIntereses"), control<ui::MaskedEdit>(*q, "txtRetenciones"),
          control<ui::MaskedEdit>(*q, "txtPercepciones"), control<ui::MaskedEdit>(*q, "txtSaldoFavor"),
          control<ui::MaskedEdit>(*q, "txtCredAnt")})
        EXPECT_EQ(m->text(), "");
    const QString comun = base().query("select act_vc_descripcion as d from CNV_Actividades where act_i_actividadesID = 11112").text("d").trimmed();
    const QString trato = base().query("select COM_vc_Descripcion as d from CNV_Comercializacion where COM_i_ComercializacionID = 2").text("d").trimmed();
    int vistas = 0;
    // Row 0 is the header. Articles 01, 03 and 04 are each checked once, and vistas confirms all
    // three were found.
    for (int r = 1; r < control<ui::FlexGrid>(*q, "grdRubro1")->rows(); ++r) {
        const QString art = control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(r, 0);
        // A Null alicuota shows as exempt: "--" in the rate column, "Exento" in the tax column,
        // and only the activity name.
        if (art == "01") {
            EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(r, 3), "1.000,00");
            EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(r, 4), "--      ");
            EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(r, 5), "Exento             ");
            EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(r, 2), comun);
            ++vistas;
        } else if (art == "03") {
            // A row with neither base nor rate leaves its base, rate and tax cells blank.
            for (int c = 3; c < 6; ++c) EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(r, c), "");
            ++vistas;
        } else if (art == "04") {
            // Commercialization 2 puts its description before the activity name. 500 at 2.0 gives
            // 10,00.
            EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(r, 2), trato + " - " + comun);
            EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(r, 5), "10,00");
            ++vistas;
        }
    }
    EXPECT_EQ(vistas, 3);
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblTotal")->text(),
              "19,00");  // 10 + 9 × 1, the exempt and empty rows add nothing
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblMontoPagar")->text(), "19,00");
    EXPECT_TRUE(s.trace().isEmpty());
}

TEST_F(Consulta34Test, CharacterAndPaymentBox)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    struct Caso {
        QVariant caracter;
        int pago;
        // Checked state of optCaracter buttons 0 and 1, then of optMotivo buttons 0 and 1.
        std::array<bool, 4> seleccion;  // optCaracter(0), (1), optMotivo(0), (1)
        std::array<bool, 4> habilitado;
    };
    // Caracter 21 checks optCaracter(1) and optMotivo(0), and 22 checks optCaracter(1) and
    // optMotivo(1). Both 1 and Null check only optCaracter(0). In each case the enabled buttons
    // are exactly the checked ones, and the pay box is checked only when pago is 0.
    const Caso casos[] = {
        {21, 0, {false, true, true, false}, {false, true, true, false}},
        {22, 1, {false, true, false, true}, {false, true, false, true}},
        {1, 0, {true, false, false, false}, {true, false, false, false}},
        {QVariant(), 1, {true, false, false, false}, {true, false, false, false}},
    };
    int mes = 1;
    for (const Caso& c : casos) {
        // The months run 1 to 4, and the list orders by period, so entry i shows case i.
        declaracion(3, 200100 + mes, 901, 0, false, {}, kCuit, c.caracter, c.pago);
        actividadDec(3, 200100 + mes, 901, 0, 1000.0, 2.0);
        ++mes;
    }
    // Credits of 20 cancel the 1000 at 2.0 exactly, so nothing is owed: the pay box comes out
    // checked and force-disabled.
    declaracion(3, 200110, 901, 0, false, {{"Dec_f_Creditos", 20.0}});  // Monto a Pagar exactly 0
    actividadDec(3, 200110, 901, 0, 1000.0, 2.0);
    frmConsulta34* q = conLista();
    for (int i = 0; i < 4; ++i) {
        control<ui::ComboBox>(*q, "cmbFormularios")->setListIndex(i);
        const Caso& c = casos[i];
        QRadioButton* b[] = {control<ui::OptionGroup>(*q, "optCaracter")->button(0),
                             control<ui::OptionGroup>(*q, "optCaracter")->button(1),
                             control<ui::OptionGroup>(*q, "optMotivo")->button(0),
                             control<ui::OptionGroup>(*q, "optMotivo")->button(1)};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(b[k]->isChecked(), c.seleccion[k]) << i << "/" << k;
            // WA_ForceDisabled is read rather than isEnabled, because isEnabled also reflects
            // disabled ancestors, while the attribute reflects only the widget's own
            // setEnabled(false).
            EXPECT_EQ(!b[k]->testAttribute(Qt::WA_ForceDisabled), c.habilitado[k]) << i << "/" << k;
        }
        EXPECT_TRUE(!control<QCheckBox>(*q, "chkPaga")->testAttribute(Qt::WA_ForceDisabled)) << i;
        EXPECT_EQ(control<QCheckBox>(*q, "chkPaga")->isChecked(), c.pago == 0) << i;
    }
    control<ui::ComboBox>(*q, "cmbFormularios")->setListIndex(4);
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblMontoPagar")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblTotFavCont")->text(), "0,00");
    EXPECT_TRUE(control<QCheckBox>(*q, "chkPaga")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*q, "chkPaga")->testAttribute(Qt::WA_ForceDisabled));
}

TEST_F(Consulta34Test, LoadingOverAnotherGivesTheSameTotalsAndTheResetEmptiesAll)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    declaracion(3, 200103, 901, 0, true, {{"Dec_f_Retensiones", 3.0}, {"Dec_f_Intereses", 1.5}, {"Dec_f_BonosPNB", 2.0}});
    actividadDec(3, 200103, 901, 0, 1000.0, 2.0);
    declaracion(4, 200105, 901, 0, true,
                {{"Dec_f_Anticipo04", 100.0}, {"Dec_f_SaldoFavor", 5.0}, {"Dec_f_AdicionalOD", 7.0}, {"Dec_f_Creditos", 4.0}});
    actividadDec(4, 200105, 901, 0, 5000.0, 3.0, 8);
    frmConsulta34* q = conLista();
    mostrar(q, "CM03");
    // Each type's totals are taken on first show, and then each declaration is shown again on top
    // of the other.
    const QStringList cm03 = totales(q);
    mostrar(q, "CM04");
    const QStringList cm04 = totales(q);
    mostrar(q, "CM03");
    // Reloading CM03 after CM04 gives the same totals apart from lblARPS. lblTotal is checked on
    // its own against the first load.
    EXPECT_EQ(totales(q).mid(2), cm03.mid(2));
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblTotal")->text(), cm03[0]);
    mostrar(q, "CM04");
    // Reloading CM04 gives the same totals apart from lblTotal.
    EXPECT_EQ(totales(q).mid(1), cm04.mid(1));

    // Choosing a taxpayer resets the screen: totals and amount boxes blank, the date mask empty,
    // no options picked, the grid back to a header and one blank row, reprint off and the
    // declaration type 0.
    control<ui::ComboBox>(*q, "cmbCont")->chooseIndex(0);
    for (const QString& t : totales(q)) EXPECT_EQ(t, "");
    for (ui::MaskedEdit* m : {control<ui::MaskedEdit>(*q, "txtSaldoFavor"), control<ui::MaskedEdit>(*q, "txtIntereses"),
                              control<ui::MaskedEdit>(*q, "txtAnticipo04"),
                              control<ui::MaskedEdit>(*q, "txtTotIngPais"), control<ui::MaskedEdit>(*q, "txtBonosPNB")})
        EXPECT_EQ(m->text(), "");
    EXPECT_EQ(control<QLabel>(*q, "lblFecVenc")->text(), "  /  /    ");
    EXPECT_EQ(control<ui::OptionGroup>(*q, "optCaracter")->selected(), -1);
    EXPECT_EQ(control<ui::OptionGroup>(*q, "optMotivo")->selected(), -1);
    EXPECT_FALSE(control<QCheckBox>(*q, "chkPaga")->isChecked());
    EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->rows(), 2);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(1, c), "");
    EXPECT_EQ(help::context(q), 4500);
    EXPECT_FALSE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
    EXPECT_EQ(internals(*q).VarTipoDeclaracion, 0);
}

TEST_F(Consulta34Test, ADeclarationWithoutActivityRows)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    declaracion(3, 200103, 901, 0, true);
    actividadDec(3, 200103, 901, 0, 1000.0, 2.0);
    declaracion(3, 200104, 901, 0, true, {{"Dec_f_Retensiones", 3.0}, {"Dec_f_Intereses", 10.0}});
    frmConsulta34* q = conLista();
    mostrar(q, "CM03    03/2001");
    DialogScript s;
    mostrar(q, "CM03    04/2001");
    // A declaration with no activity rows gives the load error with no icon, while the header and
    // totals still show.
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:Error. Error al cargar datos del contribuyente (Cargar_ActDec)"}));
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::None);
    EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->rows(), 2);
    EXPECT_EQ(control<ui::FlexGrid>(*q, "grdRubro1")->textMatrix(1, 5), "");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblTotal")->text(), "0,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblTotalRub1")->text(), "0,00");
    // Retentions 3 against interest 10 with no tax: 3,00 in the taxpayer's favour, and 10 - 3 =
    // 7,00 to pay.
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblSubFavorCont")->text(), "3,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblSubRubro2")->text(), "7,00");
    EXPECT_EQ(control<ui::ValueLabel>(*q, "lblMontoPagar")->text(), "7,00");
    // The busy cursor is gone after the failed load.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Consulta34Test, TheEditorsConsultasPresetsTheWindow)
{
    contribuyenteBasico();
    contribuyente(kOtro, "ABAD SA", 0);
    frmDeclaraciones& e = abrir();
    // Entry 1 is picked because the other taxpayer sorts first.
    control<ui::ComboBox>(e, "cmbCont")->setListIndex(1);  // PEREZ JUAN, after ABAD SA
    ASSERT_EQ(control<ui::MaskedEdit>(e, "mskCuit")->rawText(), kCuit);
    periodo("03/2001");
    const QString titulo = e.windowTitle();
    // The editor's Consultas opens the screen locked to the editor's taxpayer, with only that one
    // listed, and takes the year from the editor's period. The year box stays editable and the
    // editor itself does not change.
    internals(e).cmdConsulta_Click();
    frmConsulta34* q = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmConsulta34*>(t); f && f->isVisible()) q = f;
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->pos(), QPoint(ui::twips(15), ui::twips(600)));
    EXPECT_FALSE(control<ui::MaskedEdit>(*q, "mskCuit")->isEnabled());
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "mskCuit")->rawText(), kCuit);
    EXPECT_FALSE(control<ui::ComboBox>(*q, "cmbCont")->isEnabled());
    EXPECT_EQ(entradas(control<ui::ComboBox>(*q, "cmbCont")), QStringList{"PEREZ JUAN"});
    EXPECT_EQ(control<ui::ComboBox>(*q, "cmbCont")->listIndex(), 0);
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "mskAnio")->rawText(), "2001");
    EXPECT_TRUE(control<ui::MaskedEdit>(*q, "mskAnio")->isEnabled());
    EXPECT_EQ(control<QLabel>(*q, "lblNumInsc")->text(), control<QLabel>(e, "lblNumInsc")->text());
    EXPECT_EQ(e.windowTitle(), titulo);
    EXPECT_EQ(control<ui::MaskedEdit>(e, "mskAAnio")->rawText(), "03/2001");

    // The menu item then: the full list, enabled, its first taxpayer.
    EXPECT_EQ(desdeMenu(), q);
    EXPECT_TRUE(control<ui::MaskedEdit>(*q, "mskCuit")->isEnabled());
    EXPECT_TRUE(control<ui::ComboBox>(*q, "cmbCont")->isEnabled());
    EXPECT_EQ(entradas(control<ui::ComboBox>(*q, "cmbCont")), (QStringList{"ABAD SA", "PEREZ JUAN"}));
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "mskCuit")->rawText(), kOtro);

    // The editor's Consultas while open from the menu: exactly the editor's taxpayer.
    internals(e).cmdConsulta_Click();
    EXPECT_EQ(entradas(control<ui::ComboBox>(*q, "cmbCont")), QStringList{"PEREZ JUAN"});
    EXPECT_EQ(control<ui::MaskedEdit>(*q, "mskCuit")->rawText(), kCuit);
}

TEST_F(Consulta34Test, TabStrips)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    declaracion(3, 200103, 901, 0, true);
    actividadDec(3, 200103, 901, 0, 1000.0, 2.0);
    declaracion(4, 200105, 901, 0, true);
    actividadDec(4, 200105, 901, 0, 5000.0, 3.0, 8);
    frmConsulta34* q = conLista();
    control<ui::TabStrip>(*q, "SSTab1")->setTab(1);
    // Each detail tab enables only its own frame: tab 0 for PNB, 1 for other credits and 2 for
    // other debits.
    for (int t : {0, 1, 2}) {
        control<ui::TabStrip>(*q, "sstDetalles")->setTab(t);
        EXPECT_EQ(!control<QGroupBox>(*q, "fraDetallePNB")->testAttribute(Qt::WA_ForceDisabled), t == 0);
        EXPECT_EQ(!control<QGroupBox>(*q, "fraDetalleOC")->testAttribute(Qt::WA_ForceDisabled), t == 1);
        EXPECT_EQ(!control<QGroupBox>(*q, "fraDetalleOD")->testAttribute(Qt::WA_ForceDisabled), t == 2);
    }
    // With no declaration shown yet, the Rubro 1, CM04, total and pay frames are all
    // force-disabled.
    for (QWidget* w :
         {static_cast<QWidget*>(control<QFrame>(*q, "fraR1")), static_cast<QWidget*>(control<QWidget>(*q, "fraCm04")),
          static_cast<QWidget*>(control<QGroupBox>(*q, "fraTotal")),
          static_cast<QWidget*>(control<QFrame>(*q, "frmPaga"))})
        EXPECT_TRUE(w->testAttribute(Qt::WA_ForceDisabled)) << w->objectName().toStdString();
    // Showing a CM03 and then a CM04 keeps the second main tab selected. The tab titles keep their
    // padding and their & accelerators.
    mostrar(q, "CM03");
    mostrar(q, "CM04");
    EXPECT_EQ(control<ui::TabStrip>(*q, "SSTab1")->tab(), 1);
    EXPECT_EQ(control<ui::TabStrip>(*q, "SSTab1")->tabText(0),
              "   Rubro 1 - Base Imponible Acumulada e Impuesto del Mes a &Liquidar   ");
    EXPECT_EQ(control<ui::TabStrip>(*q, "SSTab1")->tabText(1),
              "              &Rubro 2 - Liquidación Mensual - Final             ");
}

TEST_F(Consulta34Test, DatabaseFailuresLeaveTheScreenAsItWas)
{
    contribuyente(kCuit, "ALVAREZ JUAN", 9011234563LL);
    declaracion(3, 200103, 901, 0, true);
    actividadDec(3, 200103, 901, 0, 1000.0, 2.0);
    declaracion(3, 200104, 901, 0, false);
    actividadDec(3, 200104, 901, 0, 500.0, 2.0);
    frmConsulta34* q = conLista();
    mostrar(q, "CM03    03/2001");
    const QStringList antes = totales(q);
    // Without the activity table, showing another declaration fails with a Critical message, and
    // the previous month, totals and reprint state stay.
    base().execute("drop table CNV_DecAct");
    {
        DialogScript s;
        mostrar(q, "CM03    04/2001");
        ASSERT_FALSE(s.messages().empty());
        EXPECT_EQ(s.messages().front().icon, ui::Icon::Critical);
        EXPECT_EQ(control<QLabel>(*q, "lblMes")->text(), "Marzo");
        EXPECT_EQ(totales(q), antes);
        EXPECT_TRUE(control<QPushButton>(*q, "cmdImprimir")->isEnabled());
    }
    base().execute("drop table CNV_Declaraciones");
    {
        DialogScript s;
        // Changing the year away and back empties the list, so the focus change tries a fresh
        // load.
        control<ui::MaskedEdit>(*q, "mskAnio")->setText("2002");
        control<ui::MaskedEdit>(*q, "mskAnio")->setText("2001");
        alListado(q);
        ASSERT_FALSE(s.messages().empty());
        EXPECT_EQ(s.messages().front().icon, ui::Icon::Critical);
        // A failed load reports its Critical error and not the "no forms" message, and it leaves
        // the shown declaration as it was.
        EXPECT_FALSE(s.texts().contains("No se encontraron formularios."));
        EXPECT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 0);
        EXPECT_EQ(control<QLabel>(*q, "lblMes")->text(), "Marzo");
    }
}

}  // namespace
}  // namespace monthlytest
