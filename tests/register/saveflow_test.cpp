// The register's save button for every motive but G: the questions, the save, the staging of the
// communicated form, the print offer through the print road, and the reset to header mode.

#include "register/frmPadron_fixture.h"

#include "core/session.h"
#include "platform/db/Database.h"
#include "printing/mancha.h"
#include "register/model/staging.h"

#include <functional>

namespace padrontest {
namespace {

// The CUIT typed into the new-CUIT box under motive E; after a refused change no taxpayer row
// exists under it, and after an accepted one exactly one does.
constexpr qint64 kNuevaCuit = 20012345675LL;
// Each question is matched against the script's texts word for word, so any change to these
// strings must match the window's own.
const QString kGuardar = QStringLiteral("Los datos se han validado correctamente. ¿Desea Guardarlos?");
const QString kCambioCuit = QStringLiteral("¿Está seguro que desea cambiar el Nº de CUIT del Contribuyente?");
// The print offer, two spaces before the 3 included; tests check it is the last box shown, after
// the save has already gone through.
const QString kOferta = QStringLiteral("La información ha sido guardada. \nSe ha generado un nuevo Formulario. "
                                       "¿Desea imprimirlo?\nSon  3 copias.");

// A script that also lets the test look at the window when a box comes.
class Observador : public DialogScript {
public:
    // Called with every box before the script answers it, so a test can read the window's state
    // while that box is up.
    std::function<void(const ui::Message&)> alVer;
    // The observer runs first and the inherited answer is returned unchanged, so watching never
    // alters the scripted answers.
    int message(const ui::Message& m) override
    {
        if (alVer) alVer(m);
        return DialogScript::message(m);
    }
};

// One call of the print road, its seven arguments kept in the order the road receives them.
struct Impresion {
    bool imprimir;
    QString reporte, tipo, numForm;
    bool impreso;
    int copias;
    bool anexo;
};

class GuardarTest : public frmPadronTest {
protected:
    // The base set-up must run first, so the three taxpayers and ACME's inscription number go into
    // a fresh database.
    void SetUp() override
    {
        frmPadronTest::SetUp();
        tresContribuyentes();
        // ACME with an inscription number the checks accept.
        base().execute(QStringLiteral("update CNV_Contribuyentes set con_i_inscripcionib = 9010000018 "
                                      "where con_i_cuit = ?"),
                       {kAcme.toLongLong()});
        // The register's clock is pinned to 15/04/2001 09:00, so every run sees the same day.
        padron::Fijar_RelojPadron([] { return QDateTime(QDate(2001, 4, 15), QTime(9, 0, 0)); });
        // No real printing: each call is recorded and answered with impresionOk, which a test sets
        // to false to make the print fail.
        printing::printRoad() = [this](bool imprimir, const QString& reporte, const QString& tipo,
                                       const QString& numForm, bool impreso, int copias, bool anexo) {
            impresiones.push_back({imprimir, reporte, tipo, numForm, impreso, copias, anexo});
            return impresionOk;
        };
    }
    // Undoes set-up in reverse: the print road and clock are restored before the base fixture
    // tears down.
    void TearDown() override
    {
        printing::resetPrintRoad();
        padron::Fijar_RelojPadron({});
        frmPadronTest::TearDown();
    }

    // Selects by code through Buscar_EnCombo, so the choice does not depend on where the province
    // sits in the list.
    static void provincia(ui::ComboBox* c, qint64 codigo) { c->setListIndex(Buscar_EnCombo(c, codigo)); }

    // Every rubro filled so that the checks pass: a new taxpayer under A, or the stored `cuit`
    // under another motive.
    Padron& completo(int motivo = MotivoA, const QString& cuit = kNueva, qint64 personeria = 230)
    {
        abrir();
        Padron& f = *p;
        // Under A the CUIT is typed as a new one; under other motives the stored taxpayer is
        // chosen first and the motive value is used as the list index.
        if (motivo == MotivoA) {
            f.mskCuit->setText(cuit);
        } else {
            elegir(cuit);
            f.cmbMotivo->setListIndex(motivo);
        }
        // Edit mode must be entered before the rubros are filled.
        f.cmdEditar->click();
        f.mskCRSoc->setText(QStringLiteral("NUEVO SA"));
        // No seat remembered: the seat rule of motive E lets the test choose the seat.
        internals(*f.w).cmbCProv_GotFocus(0);
        // Both address rows, 0 and 1, get the same street, number, postcode, locality and province
        // 901.
        for (int i = 0; i < 2; ++i) {
            f.mskCCalle[i]->setText(QStringLiteral("Florida"));
            f.mskCCallenum[i]->setText(QStringLiteral("100"));
            f.mskCCdp[i]->setText(QStringLiteral("1043"));
            f.mskCLocalidad[i]->setText(QStringLiteral("CABA"));
            provincia(f.cmbCProv[i], 901);
        }
        f.cmbNatJur->setListIndex(Buscar_EnCombo(f.cmbNatJur, personeria));

        // Legal form 110 gets no inscription data; every other form has it filled.
        if (personeria != 110) inscripcionCompleta(f);
        f.mskC6FecCierre->setText(QStringLiteral("3112"));
        // The representatives the legal form asks for, complete.
        auto* r = f.Representantes();
        responsableCompleto(*r, true);
        // Trimmed to one activity before row 1 is filled, so only that activity reaches the checks
        // and the save.
        internals(*f.w).documento.actividades.resize(1);
        cambiarActividad(*f.w, 1, [](padron::ActividadLegajo& a) {
            a.enBlanco = false;
            a.articulo = 2;
            a.codigo = 11111;
            a.tratamiento = 0;
            a.descripcion = QStringLiteral("Cultivo");
            a.alta = QDate(2001, 3, 1);
            a.baja = QDate();
        });
        // Of the 24 jurisdiction rows, rows 1 and 2 are declared from 01/03/2001 (row 1 at Florida
        // 100, row 2 No Posee), and rows 3 to 24 are cleared.
        for (int fila = 1; fila <= 24; ++fila)
            cambiarJurisdiccion(*f.w, fila, [fila](Jur& j) {
                const bool declarada = fila <= 2;
                j.marca = declarada ? Jur::Guardada : Jur::Ninguna;
                j.domicilio = fila == 1 ? QStringLiteral("Florida 100") : declarada ? QStringLiteral("No Posee") : QString();
                j.inicio = declarada ? QDate(2001, 3, 1) : QDate();
                j.cese = QDate();
            });
        f.cmbJJur->setListIndex(0);
        return f;
    }

    // A cuit of 0 counts the whole table. Otherwise the CUIT is written into the filter:
    // cuenta("CNV_PadronRpt", 5) runs "select count(*) from CNV_PadronRpt where Prp_i_Cuit = 5";
    // any other table is filtered on con_i_cuit.
    int cuenta(const QString& tabla, qint64 cuit = 0)
    {
        const QString sql = QStringLiteral("select count(*) from ") + tabla +
                            (cuit ? QStringLiteral(" where %1 = %2").arg(tabla.startsWith(QLatin1String("CNV_PadronRpt"))
                                                                             ? QStringLiteral("Prp_i_Cuit")
                                                                             : QStringLiteral("con_i_cuit"))
                                        .arg(cuit)
                                  : QString());
        return int(base().query(sql).value(0).toLongLong());
    }

    // Header mode is recognised by the edit button being enabled again.
    static bool enEncabezado(const Padron& f) { return f.cmdEditar->isEnabled(); }

    // Filled by the replacement print road, one entry per call.
    std::vector<Impresion> impresiones;
    bool impresionOk = true;
};

TEST_F(GuardarTest, MotiveHSavesWithoutQuestionStagingOrOffer)
{
    Observador s;
    Padron& f = completo(MotivoH, kSinInsc);
    f.mskNumInsc->setText(QStringLiteral("9011234563"));
    s.clear();
    s.answer(ui::Yes);  // the taxpayer's data with the new number are right
    f.cmdAgregar->click();
    for (const QString& t : s.texts()) {
        EXPECT_NE(t, kGuardar);
        EXPECT_NE(t, kOferta);
    }
    EXPECT_EQ(base().query(QStringLiteral("select con_i_inscripcionib from CNV_Contribuyentes where con_i_cuit = ?"),
                           {kSinInsc.toLongLong()}).value(0).toLongLong(),
              9011234563LL);
    // Motive H stages no form in the report table.
    EXPECT_EQ(cuenta(QStringLiteral("CNV_PadronRpt")), 0);
    EXPECT_TRUE(impresiones.empty());
    EXPECT_TRUE(enEncabezado(f));
    EXPECT_TRUE(f.cmdCerrar->isEnabled());
}

TEST_F(GuardarTest, NoToTheSaveQuestionWritesNothingAndKeepsTheValues)
{
    Observador s;
    Padron& f = completo();
    // Cleared so the expected texts below hold only the boxes raised by the save button.
    s.clear();
    s.answer(ui::No);
    f.cmdAgregar->click();
    EXPECT_EQ(s.texts(), QStringList{kGuardar});
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes"), kNueva.toLongLong()), 0);
    EXPECT_EQ(cuenta(QStringLiteral("CNV_PadronRpt")), 0);
    EXPECT_FALSE(enEncabezado(f));
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("NUEVO SA"));
    EXPECT_EQ(f.mskCuit->rawText(), kNueva);
    // The grid still shows the activity: code 11111 appears as six digits, 011111, followed by /0.
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 1), QStringLiteral("011111/0"));
}

TEST_F(GuardarTest, NoToTheNewCuitEmptiesAndFocusesItsBox)
{
    Observador s;
    Padron& f = completo(MotivoE, kAcme);
    f.mskNuevaCuit->setText(QString::number(kNuevaCuit));
    s.clear();
    s.answer(ui::No);
    f.cmdAgregar->click();
    EXPECT_EQ(s.texts(), QStringList{kCambioCuit});
    // A refused CUIT change brings the tab strip back to its first tab.
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_TRUE(f.mskNuevaCuit->rawText().trimmed().isEmpty());
    EXPECT_TRUE(f.mskNuevaCuit->hasFocus());
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes"), kNuevaCuit), 0);
    EXPECT_FALSE(enEncabezado(f));
}

TEST_F(GuardarTest, YesToTheNewCuitOfAOnePersonCompanyRenumbersTheOwner)
{
    Observador s;
    Padron& f = completo(MotivoE, kAcme, 110);
    f.mskNuevaCuit->setText(QString::number(kNuevaCuit));
    s.clear();
    s.answer(ui::Yes).answer(ui::No);  // the CUIT question, then No to the save
    f.cmdAgregar->click();
    EXPECT_EQ(s.texts(), (QStringList{kCambioCuit, kGuardar}));
    // The owner's document number follows the new CUIT: its middle eight digits, 01234567, shown
    // as 1.234.567.
    EXPECT_EQ(f.Representantes()->mskUNdoc->text(), QStringLiteral("1.234.567"));
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes"), kNuevaCuit), 0);
}

TEST_F(GuardarTest, ANewCuitStagesTheCm02UnderTheNewCuit)
{
    Observador s;
    Padron& f = completo(MotivoE, kAcme);
    f.mskNuevaCuit->setText(QString::number(kNuevaCuit));
    s.clear();
    // Three answers: the CUIT question, the save question, then the print offer.
    s.answer(ui::Yes).answer(ui::Yes).answer(ui::Yes);
    f.cmdAgregar->click();
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes"), kNuevaCuit), 1);
    db::Recordset h = base().query(QStringLiteral("select * from CNV_PadronRpt"));
    // The staged form carries the new CUIT together with the previous CUIT, inscription number and
    // name.
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Cuit")), kNuevaCuit);
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_CuitAnt")), kAcme.toLongLong());
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_InsAnt")), 9010000018LL);
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_RSocAnt")), QStringLiteral("ACME SRL"));
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Veska")), 1);
    ASSERT_EQ(impresiones.size(), 1u);
    EXPECT_EQ(impresiones[0].tipo, QStringLiteral("CM02"));
    // Under the control body a CM02 still has three copies.
    EXPECT_EQ(impresiones[0].copias, 3);
    EXPECT_EQ(s.texts().last(), kOferta);
}

TEST_F(GuardarTest, TheOfferWhileTheButtonsAreDisabledThenThePrintRoad)
{
    struct Caso {
        int motivo;
        QString cuit;
        QString tipo;
    };
    const Caso casos[] = {{MotivoA, kNueva, QStringLiteral("CM01")},
                          {MotivoC, kAcme, QStringLiteral("CM01")},
                          {MotivoD, kAcme, QStringLiteral("CM02")}};
    for (const Caso& c : casos) {
        impresiones.clear();
        Observador s;
        Padron& f = completo(c.motivo, c.cuit);
        s.clear();
        QStringList habilitados;
        // At the moment the offer is shown, the names of any enabled buttons are collected; the
        // test expects none.
        s.alVer = [&](const ui::Message& m) {
            if (m.text != kOferta) return;
            for (QWidget* b : std::initializer_list<QWidget*>{f.cmdAgregar, f.cmdCerrar, f.cmdCancelar, f.cmdAnexo,
                                                              f.chkVeska})
                if (b->isEnabled()) habilitados << b->objectName();
        };
        // Two answers: the save question, then the print offer.
        s.answer(ui::Yes).answer(ui::Yes);
        f.cmdAgregar->click();
        EXPECT_EQ(s.texts().last(), kOferta) << c.motivo;
        EXPECT_EQ(habilitados, QStringList{});
        ASSERT_EQ(impresiones.size(), 1u) << c.motivo;
        const Impresion& i = impresiones[0];
        EXPECT_TRUE(i.imprimir);
        EXPECT_EQ(i.reporte, QStringLiteral("CM012.rpt"));
        EXPECT_EQ(i.tipo, c.tipo);
        // The form number printed is the one the staging gave VarNumRep.
        EXPECT_EQ(i.numForm, QString::number(internals(*f.w).VarNumRep));
        EXPECT_FALSE(i.impreso);
        EXPECT_EQ(i.copias, 3);
        EXPECT_FALSE(i.anexo);
        EXPECT_TRUE(enEncabezado(f));
        EXPECT_TRUE(f.cmdCerrar->isEnabled());
        // After the reset the motive list is back on A.
        EXPECT_EQ(f.motivo(), int(MotivoA));
        // Destroys the window so the next case's completo opens a fresh one.
        w.reset();
    }
}

TEST_F(GuardarTest, NoToTheOfferLeavesTheFormUnprintedAndAFailedPrintSaysSo)
{
    {
        Observador s;
        Padron& f = completo();
        s.clear();
        // Yes to the save, No to the offer: the form stays staged but marked as not printed.
        s.answer(ui::Yes).answer(ui::No);
        f.cmdAgregar->click();
        EXPECT_TRUE(impresiones.empty());
        EXPECT_EQ(base().query(QStringLiteral("select Prp_i_Impreso from CNV_PadronRpt")).value(0).toInt(), 0);
        EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes"), kNueva.toLongLong()), 1);
        w.reset();
    }
    // From here the print road reports failure, and the window must end with a beep and a message.
    impresionOk = false;
    Observador s;
    Padron& f = completo(MotivoE, kAcme);
    // An annex free text adds the annex page.
    f.AnexoPadron()->txtObs->setPlainText(QStringLiteral("Nota"));
    s.clear();
    s.answer(ui::Yes).answer(ui::Yes);
    f.cmdAgregar->click();
    ASSERT_EQ(impresiones.size(), 1u);
    EXPECT_TRUE(impresiones[0].anexo);
    EXPECT_EQ(s.trace().mid(s.trace().size() - 2),
              (QStringList{QStringLiteral("beep"), QStringLiteral("msg:No se imprimió el Formulario.")}));
}

TEST_F(GuardarTest, AFailedStagingRollsBackShowsTheErrorAndOffersNothing)
{
    Observador s;
    Padron& f = completo();
    const qint64 antes = internals(*f.w).VarNumRep;
    // The staging fails at its third table, after the first two were written in the same
    // transaction.
    base().execute(QStringLiteral("create trigger falla before insert on CNV_PadronRpt3 begin "
                                  "select raise(abort, 'falla'); end"));
    s.clear();
    s.answer(ui::Yes);
    f.cmdAgregar->click();
    EXPECT_GE(s.texts().size(), 2);  // the save question, then the database error box
    for (const QString& t : s.texts()) EXPECT_NE(t, kOferta);
    EXPECT_TRUE(impresiones.empty());
    // The form number is left as it was before the failed staging.
    EXPECT_EQ(internals(*f.w).VarNumRep, antes);
    // Both earlier staging tables are empty again, so the staging rolled back as a whole.
    EXPECT_EQ(cuenta(QStringLiteral("CNV_PadronRpt")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("CNV_PadronRpt2")), 0);
    // The entry itself stays saved and the window is reset.
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes"), kNueva.toLongLong()), 1);
    EXPECT_TRUE(enEncabezado(f));
    EXPECT_TRUE(f.cmdCerrar->isEnabled());
    base().execute(QStringLiteral("drop trigger falla"));
}

TEST_F(GuardarTest, AFailedSaveKeepsEditMode)
{
    Observador s;
    Padron& f = completo();
    // The address insert fails, so the taxpayer row written earlier in the same save must vanish
    // too.
    base().execute(QStringLiteral("create trigger falla before insert on CNV_Domicilio begin "
                                  "select raise(abort, 'falla'); end"));
    s.clear();
    s.answer(ui::Yes);
    f.cmdAgregar->click();
    EXPECT_TRUE(s.texts().contains(QStringLiteral("Error. Error al guardar datos !")));
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes"), kNueva.toLongLong()), 0);
    EXPECT_EQ(cuenta(QStringLiteral("CNV_PadronRpt")), 0);
    EXPECT_TRUE(impresiones.empty());
    // A failed save keeps edit mode, with the typed values still in place.
    EXPECT_FALSE(enEncabezado(f));
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("NUEVO SA"));
    base().execute(QStringLiteral("drop trigger falla"));
}

TEST_F(GuardarTest, TheOfferPrintsTheAnnexPageForAFreeTextOrTheWizard)
{
    struct Caso {
        int motivo;
        QString texto;
        bool asistente;
        QString tipo;
        bool anexo;
    };
    // F with the wizard enabled prints the annex page; F with only blanks and line breaks counts
    // as no text; G with text prints it; B gives a CM01 without annex.
    const Caso casos[] = {{MotivoF, QString(), true, QStringLiteral("CM02"), true},
                          {MotivoF, QStringLiteral("   \n  "), false, QStringLiteral("CM02"), false},
                          {MotivoG, QStringLiteral("Nota"), false, QStringLiteral("CM02"), true},
                          {MotivoB, QString(), false, QStringLiteral("CM01"), false}};
    for (const Caso& c : casos) {
        impresiones.clear();
        DialogScript s;
        Padron& f = abrir();
        f.cmbMotivo->setListIndex(c.motivo);
        f.AnexoPadron()->txtObs->setPlainText(c.texto);
        // The annex's own tab strip being enabled is what stands for the wizard being in use.
        f.AnexoPadron()->SSTab1->setEnabled(c.asistente);
        // A form staged first: the offer is for its number.
        ASSERT_TRUE(internals(*f.w).Guardar_ReportePadron());
        const qint64 n = internals(*f.w).VarNumRep;
        ASSERT_GT(n, 0);
        s.answer(ui::Yes);
        // Called directly, with Yes answered to the offer, so only the print road's arguments are
        // under test.
        internals(*f.w).Imprimir_Padron();
        ASSERT_EQ(impresiones.size(), 1u);
        EXPECT_EQ(impresiones[0].tipo, c.tipo) << c.motivo;
        EXPECT_EQ(impresiones[0].numForm, QString::number(n));
        EXPECT_EQ(impresiones[0].anexo, c.anexo) << c.motivo;
        w.reset();
    }
}

}  // namespace
}  // namespace padrontest
