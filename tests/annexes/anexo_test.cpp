// The annex window: clearing, key filters, the postal-code dictionary and its checks before the
// register saves.

#include "annexes/frmAnexoPadron.h"

#include "annexes/model/chequeos.h"
#include "annexes/vistas.h"
#include "core/session.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"
#include "support/register_internals.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

using testsupport::DialogScript;
using testsupport::internals;

// What the annex's check reads of the register (a motive letter, as its list shows it), and the
// failures the register is handed to present (those mended on its own pages).
struct RegistroFalso {
    // The letter as the register's list shows it; registro() turns it into an index, so 'F' gives
    // 5.
    QChar motivo = QLatin1Char('F');
    // The taxpayer's own CUIT. The counterpart and split cases reuse it to provoke the "distinto
    // al del Contribuyente" failures.
    qint64 cuit = 30700000016LL;
    bool transferencia = true;
    // The split test sets 3 to require companies; motive G passes with -1 or 0.
    int cese = -1;
    // One cessation date per activity, with QDate() meaning none. {dated, null} fails the transfer
    // check, and appending a third dated entry passes, so the first entry's date alone does not
    // count.
    QList<QDate> bajas;
    // Failures whose ventana is not Anexo, which the register would present on its own pages.
    QList<padron::Falla> presentadas;

    anexos::RegistroAnexo registro() const
    {
        anexos::RegistroAnexo g;
        g.motivo = motivo.toLatin1() - 'A';
        g.transferencia = transferencia;
        g.cese = cese;
        g.bajas = bajas;
        g.cuit = cuit;
        return g;
    }
};

class AnexoTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The shared dictionary, as the register hands it over.
        abrir(anexos::Diccionario_Base());
    }
    void TearDown() override
    {
        // The view was built over *ventana, so it is destroyed first; pending events then run
        // before the program folder is torn down.
        w.reset();
        ventana.reset();
        QApplication::processEvents();
        ProgramFolderTest::TearDown();
    }

    // The wizard on at tab t, as the register leaves it.
    void asistente(int t)
    {
        // Same steps, in the same order, as the register uses when it opens the annex at a tab.
        internals(*ventana).DA_Asistente(true);
        w->SSTab1->setTab(t);
        internals(*ventana).SSTab1_Click();
        internals(*ventana).DA_Solapas(true);
    }

    void contraparte(int k)
    {
        // A complete, valid counterpart at index k with a CUIT other than reg.cuit; each transfer
        // case breaks one field of it.
        w->mskCRSoc[k]->setText(QStringLiteral("COMPRADOR SA"));
        w->mskCuit[k]->setText(QStringLiteral("30700000024"));
        w->mskNumInsc[k]->setText(QStringLiteral("9020000011"));
        w->mskFTP[k]->setText(QStringLiteral("01032001"));
        w->mskCCalle[k]->setText(QStringLiteral("RIVADAVIA"));
        w->mskCCdp[k]->setText(QStringLiteral("B1708"));
        w->mskCLocalidad[k]->setText(QStringLiteral("MORON"));
        w->cmbCProv[k]->setListIndex(1);
    }

    void empresa(int r, const QString& nombre, const QString& insc, const QString& cuit)
    {
        // Company r uses three consecutive boxes (name, inscription, CUIT), so r = 1 uses 3, 4 and
        // 5; the split cases' focus numbers index these boxes.
        w->mskEE[size_t(3 * r)]->setText(nombre);
        w->mskEE[size_t(3 * r + 1)]->setText(insc);
        w->mskEE[size_t(3 * r + 2)]->setText(cuit);
    }

    void activo()
    {
        w->show();
        // Made active so that the tests can later deactivate it and check that it hides.
        QApplication::setActiveWindow(ventana.get());
    }

    void abrir(const anexos::DiccionarioCdp& diccionario)
    {
        // Drops the old view before its window is replaced.
        w.reset();
        ventana = std::make_unique<frmAnexoPadron>(diccionario);
        w = std::make_unique<vistas::Anexo>(*ventana);
    }

    // The annex's check over what the window holds, its failure presented where the register
    // presents it: in this window, or handed to the register.
    bool Validacion()
    {
        // The check reads only the window's data and the fake register. An ok result is presented
        // nowhere.
        const padron::Falla f = anexos::Validar_Anexo(ventana->Datos(), reg.registro());
        if (f.ventana == padron::Falla::Anexo) ventana->Mostrar_Falla(f);
        else if (!f.ok()) reg.presentadas << f;
        return f.ok();
    }

    RegistroFalso reg;
    std::unique_ptr<frmAnexoPadron> ventana;
    std::unique_ptr<vistas::Anexo> w;
};

TEST_F(AnexoTest, ClearingAsksAndKeepsTabAndWizard)
{
    DialogScript s;
    internals(*ventana).DA_Asistente(false);
    // 461 characters are cut to the 460-character limit.
    EXPECT_EQ(internals(*ventana).maxObs, 460);
    w->txtObs->setPlainText(QString(461, QLatin1Char('x')));
    EXPECT_EQ(w->txtObs->toPlainText().size(), 460);
    asistente(1);
    activo();
    w->txtObs->setPlainText(QStringLiteral("OBSERVACION"));
    contraparte(1);

    // Answering No leaves the observation and the counterpart untouched.
    s.answer(ui::No);
    w->cmdLimpiar->click();
    EXPECT_EQ(w->txtObs->toPlainText(), QStringLiteral("OBSERVACION"));
    EXPECT_EQ(w->mskCRSoc[1]->rawText(), QStringLiteral("COMPRADOR SA"));

    s.answer(ui::Yes);
    w->cmdLimpiar->click();
    // Both clicks asked the question, so the Yes answer is the second message.
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_EQ(s.messages()[1].text, QStringLiteral("¿Desea eliminar los datos ingresados?"));
    EXPECT_EQ(s.messages()[1].icon, ui::Icon::Question);
    EXPECT_EQ(s.messages()[1].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(w->txtObs->toPlainText().isEmpty());
    EXPECT_TRUE(w->mskCRSoc[1]->rawText().isEmpty());
    EXPECT_EQ(w->cmbCProv[1]->listIndex(), -1);
    // Clearing keeps the current tab and the wizard's tab restrictions; only tab 1 stays
    // available.
    EXPECT_EQ(w->SSTab1->tab(), 1);
    EXPECT_TRUE(w->SSTab1->isEnabled());
    EXPECT_TRUE(w->SSTab1->tabAvailable(1));
    EXPECT_FALSE(w->SSTab1->tabAvailable(0));
    EXPECT_EQ(QApplication::focusWidget(), w->txtObs);
}

TEST_F(AnexoTest, ApostrophesAndTheSplitTab)
{
    DialogScript s;
    asistente(2);
    activo();
    // Tab 0 is made available first, so the check shows that typing in a split box withdraws it.
    w->SSTab1->setTabAvailable(0, true);
    w->mskEE[0]->setFocus();
    QTest::keyClicks(w->mskEE[0], QStringLiteral("O'HARA"));
    EXPECT_EQ(w->mskEE[0]->rawText(), QStringLiteral("OHARA"));
    // Typing in a split box leaves the split tab the only one available.
    EXPECT_TRUE(w->SSTab1->tabAvailable(2));
    EXPECT_FALSE(w->SSTab1->tabAvailable(0));

    asistente(0);
    w->mskCRSoc[0]->setFocus();
    QTest::keyClicks(w->mskCRSoc[0], QStringLiteral("O'HARA"));
    // In the counterpart's name box the apostrophe is kept, unlike in the split box above.
    EXPECT_EQ(w->mskCRSoc[0]->rawText(), QStringLiteral("O'HARA"));
}

TEST_F(AnexoTest, AcceptingOrLosingActivationHidesWithoutChecks)
{
    DialogScript s;
    asistente(0);
    activo();
    w->mskCRSoc[0]->setText(QStringLiteral("MEDIO"));
    // Accepting runs no check and shows no message; it hides the window without clearing it and
    // leaves no override cursor.
    w->cmdAceptar->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(s.texts().isEmpty());
    EXPECT_EQ(w->mskCRSoc[0]->rawText(), QStringLiteral("MEDIO"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QWidget otra;
    activo();
    otra.show();
    // Handing activation to another window hides the annex as well.
    QApplication::setActiveWindow(&otra);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(AnexoTest, MotivesThatNeedNoCounterpartPass)
{
    DialogScript s;
    asistente(0);
    w->mskCRSoc[0]->setText(QStringLiteral("TIPEADO"));
    // These motives pass with only a name typed.
    for (QChar m : QStringLiteral("ABCDEHI")) {
        reg.motivo = m;
        EXPECT_TRUE(Validacion()) << m.toLatin1();
    }
    reg.motivo = QLatin1Char('G');
    for (int cese : {-1, 0}) {
        reg.cese = cese;
        EXPECT_TRUE(Validacion());
    }
    reg.motivo = QLatin1Char('F');
    // Motive F with no transfer needs no counterpart.
    reg.transferencia = false;
    EXPECT_TRUE(Validacion());
    EXPECT_TRUE(s.texts().isEmpty());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(AnexoTest, ATransferNeedsACeasedSecondaryActivity)
{
    DialogScript s;
    asistente(0);
    contraparte(0);
    // Only the first activity is ceased, so the transfer has no ceased secondary activity.
    reg.bajas = {QDate(2001, 3, 1), QDate()};
    EXPECT_FALSE(Validacion());
    // Mended on the register's activities page, which presents it: its box, then its transfer box.
    EXPECT_TRUE(s.texts().isEmpty());
    ASSERT_EQ(reg.presentadas.size(), 1);
    EXPECT_EQ(reg.presentadas[0].mensaje,
              QStringLiteral("Debe indicar la fecha de baja de al menos una actividad para realizar la transferencia"));
    EXPECT_EQ(reg.presentadas[0].tab, 1);
    EXPECT_EQ(reg.presentadas[0].control, padron::Falla::Transferencia);
    EXPECT_FALSE(w->isVisible());

    reg.bajas << QDate(2001, 3, 1);
    EXPECT_TRUE(Validacion());
}

TEST_F(AnexoTest, TheCounterpartOfATransfer)
{
    // A ceased secondary activity, so that only the counterpart's fields decide each case.
    reg.bajas = {QDate(), QDate(2001, 3, 1)};
    struct Caso {
        const char* nombre;
        std::function<void(vistas::Anexo&)> cambio;
        QString mensaje;
        std::function<QWidget*(vistas::Anexo&)> foco;
    };
    const std::vector<Caso> casos = {
        {"sin nombre", [](vistas::Anexo& a) { a.mskCRSoc[0]->setText(QStringLiteral("   ")); },
         QStringLiteral("Ingrese el Apellido y Nombres o Razón Social"),
         [](vistas::Anexo& a) -> QWidget* { return a.mskCRSoc[0]; }},
        {"CUIT con cero adelante", [](vistas::Anexo& a) { a.mskCuit[0]->setText(QStringLiteral("01234567892")); },
         QStringLiteral("Ingrese un Nº de CUIT"), [](vistas::Anexo& a) -> QWidget* { return a.mskCuit[0]; }},
        {"CUIT propio", [](vistas::Anexo& a) { a.mskCuit[0]->setText(QStringLiteral("30700000016")); },
         QStringLiteral("Ingrese un Nº de CUIT distinto al del Contribuyente"),
         [](vistas::Anexo& a) -> QWidget* { return a.mskCuit[0]; }},
        {"sin inscripción", [](vistas::Anexo& a) { a.mskNumInsc[0]->clear(); },
         QStringLiteral("Ingrese un Nº de Inscripción en Ingresos Brutos"),
         [](vistas::Anexo& a) -> QWidget* { return a.mskNumInsc[0]; }},
        {"31 de febrero", [](vistas::Anexo& a) { a.mskFTP[0]->setText(QStringLiteral("31022001")); },
         QStringLiteral("Ingrese una Fecha de Toma de Posesión"),
         [](vistas::Anexo& a) -> QWidget* { return a.mskFTP[0]; }},
        {"sin calle", [](vistas::Anexo& a) { a.mskCCalle[0]->clear(); },
         QStringLiteral("Ingrese la Calle del Domicilio Sede"),
         [](vistas::Anexo& a) -> QWidget* { return a.mskCCalle[0]; }},
        {"sin provincia", [](vistas::Anexo& a) { a.cmbCProv[0]->setListIndex(-1); },
         QStringLiteral("Ingrese una Provincia"), [](vistas::Anexo& a) -> QWidget* { return a.cmbCProv[0]; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DialogScript s;
        // Each case starts hidden with a freshly filled counterpart; a failure beeps, shows its
        // message, shows the window and focuses the offending box.
        w->hide();
        asistente(0);
        contraparte(0);
        c.cambio(*w);
        EXPECT_FALSE(Validacion());
        EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:") + c.mensaje}));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->focusWidget(), c.foco(*w));
    }
    DialogScript s;
    // With every field complete again, the transfer passes.
    contraparte(0);
    EXPECT_TRUE(Validacion());
}

TEST_F(AnexoTest, TheCompaniesOfASplit)
{
    reg.motivo = QLatin1Char('G');
    // Motive G with cese 3 requires the split companies.
    reg.cese = 3;
    const QString a = QStringLiteral("30700000024"), b = QStringLiteral("30700000032");
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString mensaje;  // "" passes
        int foco;         // the mskEE box
    };
    const std::vector<Caso> casos = {
        {"segunda solo inscripción", [&] { empresa(0, QStringLiteral("UNO SA"), QStringLiteral("1"), a);
                                           empresa(1, QString(), QStringLiteral("2"), QString()); },
         QStringLiteral("Complete todos los datos"), 3},
        {"dos completas y tercera vacía", [&] { empresa(0, QStringLiteral("UNO SA"), QStringLiteral("1"), a);
                                                empresa(1, QStringLiteral("DOS SA"), QStringLiteral("2"), b); },
         QString(), -1},
        {"1 y 3 con un CUIT", [&] { empresa(0, QStringLiteral("UNO SA"), QStringLiteral("1"), a);
                                    empresa(2, QStringLiteral("TRES SA"), QStringLiteral("3"), a); },
         QStringLiteral("Los Nº de CUIT de las Empresas deben ser distintos entre sí"), 2},
        {"CUIT del contribuyente", [&] { empresa(1, QStringLiteral("DOS SA"), QStringLiteral("2"), QString::number(reg.cuit)); },
         QStringLiteral("El Nº de CUIT de las Empresas debe ser distinto al del Contribuyente"), 5},
        {"una sola", [&] { empresa(0, QStringLiteral("UNO SA"), QStringLiteral("1"), a); },
         QStringLiteral("Debe completar al menos los datos de dos empresas"), 0},
        {"nombre en blanco", [&] { empresa(0, QStringLiteral("  "), QStringLiteral("1"), a);
                                   empresa(1, QStringLiteral("DOS SA"), QStringLiteral("2"), b); },
         QStringLiteral("Ingrese la Razón Social"), 0},
        {"CUIT inválido tras el recuento", [&] { empresa(0, QStringLiteral("UNO SA"), QStringLiteral("1"), a);
                                                 empresa(1, QStringLiteral("DOS SA"), QStringLiteral("2"),
                                                         QStringLiteral("30700000031")); },
         QStringLiteral("Ingrese un Nº de CUIT"), 5},
        {"sin inscripción", [&] { empresa(0, QStringLiteral("UNO SA"), QString(), a);
                                  empresa(1, QStringLiteral("DOS SA"), QStringLiteral("2"), b); },
         QStringLiteral("Ingrese el Nº de Incripción en Ingresos Brutos"), 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DialogScript s;
        w->hide();
        // Resets the tab strip between cases before the wizard reopens at tab 2.
        internals(*ventana).Ini_SStab();
        asistente(2);
        c.preparar();
        // An empty message marks a case that must pass silently.
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(Validacion());
            EXPECT_TRUE(s.texts().isEmpty());
            continue;
        }
        EXPECT_FALSE(Validacion());
        EXPECT_EQ(s.texts(), QStringList{c.mensaje});
        EXPECT_EQ(w->focusWidget(), w->mskEE[size_t(c.foco)]);
    }
}

TEST_F(AnexoTest, TheDictionaryLooksUpAndLearns)
{
    DialogScript s;
    base().execute(QStringLiteral("insert into cnv_Cdp (cdp_vc_cdp, cdp_vc_localidad, cdp_i_jurisdiccionid) "
                                  "values ('B1708', 'MORON', 902)"));
    // The box texts are set, then the lookup is called directly with the code.
    asistente(0);
    // A known code fills locality and province and shows the hidden window.
    w->mskCLocalidad[0]->setText(QStringLiteral("OTRA"));
    w->mskCCdp[0]->setText(QStringLiteral("B1708"));
    internals(*ventana).Buscar_Cdp(w->mskCCdp[0]->rawText(), 0);
    EXPECT_TRUE(w->isVisible());
    // The known code overwrites the typed "OTRA", and the province is picked by its jurisdiction
    // code, 902.
    EXPECT_EQ(w->mskCLocalidad[0]->rawText(), QStringLiteral("MORON"));
    EXPECT_EQ(w->cmbCProv[0]->itemData(w->cmbCProv[0]->listIndex()), 902);
    EXPECT_FALSE(internals(*ventana).CambioCdp[0]);

    // A new locality with any non-blank code is learned when the locality box is left; the focus
    // lands on the province list.
    QApplication::setActiveWindow(ventana.get());
    w->mskCCdp[0]->setFocus();
    // "12" has no dictionary entry, so the locality typed next is a new one.
    w->mskCCdp[0]->setText(QStringLiteral("12"));
    w->mskCLocalidad[0]->setFocus();
    w->cmbCProv[0]->setListIndex(4);
    // The key click goes through the window's key handling before the text is set outright.
    QTest::keyClicks(w->mskCLocalidad[0], QStringLiteral("X"));
    w->mskCLocalidad[0]->setText(QStringLiteral("VILLA NUEVA"));
    w->mskCuit[0]->setFocus();
    // Leaving the locality sends the focus to the province list, not to the CUIT box that asked
    // for it.
    EXPECT_EQ(QApplication::focusWidget(), w->cmbCProv[0]);
    const db::Recordset rs = base().query(QStringLiteral("select * from cnv_Cdp where cdp_vc_cdp = '12'"));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text(QStringLiteral("cdp_vc_localidad")), QStringLiteral("VILLA NUEVA"));
    // List index 4 holds jurisdiction 905, and that code is stored with the learned locality.
    EXPECT_EQ(rs.integer(QStringLiteral("cdp_i_jurisdiccionid")), 905);
    EXPECT_FALSE(internals(*ventana).CambioCdp[0]);
    EXPECT_TRUE(s.texts().isEmpty());
}

TEST_F(AnexoTest, AFailingDictionaryShowsTheErrorAndKeepsTheBoxes)
{
    DialogScript s;
    anexos::DiccionarioCdp roto;
    // The lookup records the error and throws, as a failing query would.
    roto.buscar = [](const QString&) -> std::optional<anexos::DiccionarioCdp::Entrada> {
        const db::Error e{db::err::Other, QStringLiteral("falla")};
        db::setCurrentError(e);
        throw db::Exception(e);
    };
    abrir(roto);
    w->mskCLocalidad[1]->setText(QStringLiteral("MORON"));
    internals(*ventana).Buscar_Cdp(QStringLiteral("B1708"), 1);
    EXPECT_FALSE(s.texts().isEmpty());
    // The window shows the error and keeps the locality that was typed.
    EXPECT_EQ(w->mskCLocalidad[1]->rawText(), QStringLiteral("MORON"));
}

TEST_F(AnexoTest, NoJurisdictionsGiveEmptyProvinceLists)
{
    // Both tables are emptied before a window of the test's own is built, so its constructor finds
    // no jurisdictions.
    base().execute(QStringLiteral("delete from cnv_Cdp"));
    base().execute(QStringLiteral("delete from CNV_Jurisdiccion"));
    DialogScript s;
    frmAnexoPadron ventana;
    vistas::Anexo a(ventana);
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:No se encontraron Jurisdicciones")}));
    // The failure is shown as a critical message, and both province lists are left empty.
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(a.cmbCProv[0]->listCount(), 0);
    EXPECT_EQ(a.cmbCProv[1]->listCount(), 0);
}

}  // namespace
