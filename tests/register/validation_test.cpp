// The register's checks before a save: one message per press, in the chain's order, for the
// taxpayer, the addresses, the legal form, the activities, the jurisdictions and the local data.

#include "register/frmPadron_fixture.h"

#include "base/dates.h"

#include "core/session.h"
#include "platform/db/Database.h"

namespace padrontest {
namespace {

// Numeric CUIT bound into the CNV_DecAct, CNV_ContActBajas and CNV_Declaraciones rows the tests
// insert for the taxpayer being entered.
constexpr qint64 kNuevaCuit = 20012345675LL;

// Fixture that builds one entry passing every check, after which each test spoils one field and
// runs the check chain. The boxes are read from the DialogScript given to seguir, which must be
// called before completo and validar.
class ValidacionTest : public frmPadronTest {
protected:
    static void provincia(ui::ComboBox* c, qint64 codigo) { c->setListIndex(Buscar_EnCombo(c, codigo)); }

    // A new taxpayer under A (or another motive for a stored one), every rubro filled so that the
    // chain passes; the boxes shown so far are forgotten.
    Padron& completo(int motivo = MotivoA, const QString& cuit = kNueva)
    {
        // A fresh window is opened, so each call starts from an empty form.
        abrir();
        Padron& f = *p;
        // Under A the CUIT is typed as for a new taxpayer; any other motive picks the stored
        // taxpayer first and then sets the motive.
        if (motivo == MotivoA) {
            f.mskCuit->setText(cuit);
        } else {
            elegir(cuit);
            f.cmbMotivo->setListIndex(motivo);
        }
        f.cmdEditar->click();
        f.mskCRSoc->setText(QStringLiteral("NUEVO SA"));
        // No seat remembered: the seat rule of motive E lets the test choose the seat.
        internals(*f.w).cmbCProv_GotFocus(0);
        for (int i = 0; i < 2; ++i) {
            f.mskCCalle[i]->setText(QStringLiteral("Florida"));
            f.mskCCdp[i]->setText(QStringLiteral("1043"));
            f.mskCLocalidad[i]->setText(QStringLiteral("CABA"));
            // Both addresses get province 901 with postal code 1043, a pair the postal-code check
            // accepts.
            provincia(f.cmbCProv[i], 901);
        }
        f.cmbNatJur->setListIndex(Buscar_EnCombo(f.cmbNatJur, 230));

        inscripcionCompleta(f);
        f.mskC6FecCierre->setText(QStringLiteral("3112"));
        // The first responsible, complete (the representatives' check follows the register's).
        auto* r = f.Representantes();
        responsableCompleto(*r, false);
        // The document is cut to one activity row, so only row 1 is filled and checked.
        internals(*f.w).documento.actividades.resize(1);
        actividad(1, QStringLiteral("01/03/2001"));
        // All 24 jurisdiction rows are blanked first, so a stored taxpayer's rows cannot leak in
        // and only rows 1 and 2 below are declared.
        for (int r = 1; r <= 24; ++r)
            cambiarJurisdiccion(*f.w, r, [](Jur& j) {
                j.marca = Jur::Ninguna;
                j.domicilio.clear();
                j.inicio = j.cese = QDate();
            });
        // Two open, stored jurisdictions are set up: row 1 with a domicile and row 2 as "No
        // Posee". The Jurisdictions test shows that fewer than two open rows is refused.
        jurisdiccion(1, QStringLiteral("Florida 1043"), QDate(2001, 3, 1));
        jurisdiccion(2, QStringLiteral("No Posee"), QDate(2001, 3, 1));
        f.cmbJJur->setListIndex(0);
        // The boxes from building the entry are dropped, so a test sees only what the chain shows.
        if (script_) script_->clear();
        return f;
    }

    // The owner of legal form 110 completed beyond what the legal form fills in (the
    // representatives' check follows the register's).
    void titular(const QString& nacimiento = QStringLiteral("10051970"))
    {
        auto* r = p->Representantes();
        // The default birth date 10/05/1970 is what OwnerBornOnTheStartOfAJurisdiction compares
        // jurisdiction starts against.
        r->mskUFechaNac->setText(nacimiento);
        r->mskUNacionalidad->setText(QStringLiteral("ARGENTINA"));
        r->mskUNomPadre->setText(QStringLiteral("PEREZ PEDRO"));
        r->mskUNomMadre->setText(QStringLiteral("GOMEZ ANA"));
    }

    void actividad(int fila, const QString& alta, const QString& baja = QString(), int codigo = 11111)
    {
        // Only the given row is edited, with article 2 and treatment 0. An empty date text gives a
        // null QDate instead of a parsed one.
        cambiarActividad(*w, fila, [&](padron::ActividadLegajo& a) {
            a.enBlanco = false;
            a.articulo = 2;
            a.codigo = codigo;
            a.tratamiento = 0;
            a.alta = alta.isEmpty() ? QDate() : Fecha_DeTexto(alta);
            a.baja = baja.isEmpty() ? QDate() : Fecha_DeTexto(baja);
        });
    }

    // A stored jurisdiction row of the document.
    void jurisdiccion(int fila, const QString& domicilio, const QDate& inicio, const QDate& cese = QDate())
    {
        cambiarJurisdiccion(*w, fila, [&](Jur& j) {
            // The row is marked Guardada and takes the given domicile and dates; a null cese
            // leaves it open.
            j.marca = Jur::Guardada;
            j.domicilio = domicilio;
            j.inicio = inicio;
            j.cese = cese;
        });
    }

    // Runs the chain and gives the boxes it showed.
    QStringList validar(bool esperado = false)
    {
        // Needs seguir first, since script_ is dereferenced. The trace is cleared, Validacion's
        // result is checked against esperado, and the texts shown are returned.
        script_->clear();
        EXPECT_EQ(internals(*w).Validacion(), esperado);
        return script_->texts();
    }

    void seguir(DialogScript& s) { script_ = &s; }
    DialogScript* script_ = nullptr;

    // Tomorrow is taken from the real date, so the future-date checks fail on whatever day the
    // suite runs.
    static QString manana() { return QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")); }
};

TEST_F(ValidacionTest, ACompleteEntryPassesAndTheFirstFailureIsTheOnlyMessage)
{
    DialogScript s;
    seguir(s);
    Padron& f = completo();
    // A complete entry passes with no box at all.
    EXPECT_TRUE(validar(true).isEmpty());

    f.mskCRSoc->clear();
    // Two faults are set: an empty name and activity 1 losing its principal article. Only the name
    // message appears, with one beep, and tab 0 stays shown, because the chain stops at its first
    // failure.
    cambiarActividad(*f.w, 1, [](padron::ActividadLegajo& a) { a.articulo = 0; });
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Ingrese el Apellido y Nombres o Razón Social")});
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(f.SSTab1->tab(), 0);
}

TEST_F(ValidacionTest, Addresses)
{
    DialogScript s;
    seguir(s);
    Padron& f = completo();
    // The postal-code message has two lines separated by a carriage return.
    const QString cdpMal = QStringLiteral("Ingrese el Código Postal Correcto (Ej1: C9999ABC o Ej2: 9999)\r"
                                          "Verifique que corresponda a la provincia seleccionada.");
    // Clearing the second street alone gives the principal-activities message. Clearing the first
    // one then gives the seat message, so index 0 (the fiscal seat) is checked before index 1.
    f.mskCCalle[1]->clear();
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Ingrese la Calle del Domicilio Principal de Actividades")});
    f.mskCCalle[0]->clear();
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Ingrese la Calle del Domicilio Fiscal en la Jurisdicción Sede")});
    f.mskCCalle[0]->setText(QStringLiteral("Florida"));
    f.mskCCalle[1]->setText(QStringLiteral("Florida"));

    // With province 902, "C1043AAZ" and "1E3" are refused while "1043XYZ" passes.
    provincia(f.cmbCProv[1], 902);
    f.mskCCdp[1]->setText(QStringLiteral("C1043AAZ"));
    EXPECT_EQ(validar(), QStringList{cdpMal});
    f.mskCCdp[1]->setText(QStringLiteral("1043XYZ"));
    EXPECT_TRUE(validar(true).isEmpty());
    f.mskCCdp[1]->setText(QStringLiteral("1E3"));
    EXPECT_EQ(validar(), QStringList{cdpMal});
}

TEST_F(ValidacionTest, LegalFormData)
{
    DialogScript s;
    seguir(s);
    Padron& f = completo();
    f.mskC6NumInsc->clear();
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Ingrese el Nº de Inscripción en IGJ")});
    f.mskC6NumInsc->setText(QStringLiteral("IGJ 1"));
    // A registration date of tomorrow is refused; today's date passes.
    f.mskC6FecIns->setText(manana());
    EXPECT_EQ(validar(), QStringList{QStringLiteral("La Fecha de Inscripción debe ser anterior a la fecha actual")});
    f.mskC6FecIns->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(validar(true).isEmpty());
    // A duration of 0 years is refused; 10 is set back before the close-date cases.
    f.mskC6Anio->setText(QStringLiteral("0"));
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Ingrese la duración en años")});
    f.mskC6Anio->setText(QStringLiteral("10"));

    // Of the four close dates, 3102 and 2902 are refused and 2802 and 3112 pass. Each refused
    // value is also wiped from the box.
    for (const char* cierre : {"3102", "2902", "2802", "3112"}) {
        f.mskC6FecCierre->setText(QString::fromLatin1(cierre));
        const bool bien = QByteArray(cierre) == "2802" || QByteArray(cierre) == "3112";
        const QStringList t = validar(bien);
        EXPECT_EQ(t, bien ? QStringList() : QStringList{QStringLiteral("Ingrese la Fecha de Cierre del Ejercicio")})
            << cierre;
        if (!bien) EXPECT_TRUE(f.mskC6FecCierre->rawText().trimmed().isEmpty()) << cierre;
    }

    // With legal form 110 and its owner completed, the IGJ number, the registration date and the
    // duration may all be empty.
    f.cmbNatJur->setListIndex(Buscar_EnCombo(f.cmbNatJur, 110));
    titular();
    f.mskC6NumInsc->clear();
    f.mskC6FecIns->clear();
    f.mskC6Anio->clear();
    EXPECT_TRUE(validar(true).isEmpty());
}

TEST_F(ValidacionTest, ActivitiesPrincipalDeclaredRemovalAndTenPerPeriod)
{
    tresContribuyentes();
    DialogScript s;
    seguir(s);
    Padron& f = completo(MotivoA, kNueva);
    // Removing the principal article gives the principal-activity message and moves to tab 1.
    cambiarActividad(*f.w, 1, [](padron::ActividadLegajo& a) { a.articulo = 0; });
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Ingrese la Actividad Principal")});
    EXPECT_EQ(f.SSTab1->tab(), 1);

    // An activity ending the day it started that a stored declaration uses.
    actividad(1, QStringLiteral("01/03/2001"), QStringLiteral("01/03/2001"), 22222);
    // A declaration for jurisdiction 902 in period 200105, rectification 0, using activity 22222
    // article 2, the activity row 1 now ends. The question shows the period as 05/2001-0.
    base().execute(QStringLiteral("insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, Dac_i_AnticipoAnio, "
                                  "Dac_i_TipoDeclaracion, Dac_i_NroRectifica, Dac_i_ActividadesID, Dac_i_CodArticulo, "
                                  "Dac_i_ComercializacionID) values (902, ?, 200105, 3, 0, 22222, 2, 0)"),
                   {kNuevaCuit});
    const QString pregunta = QStringLiteral("Usted eliminará una actividad que fue declarada en el Anticipo : "
                                            "05/2001-0 en la jurisdicción : 902\r¿ Desea continuar ?");
    // Answering No refuses the save; answering Yes lets it pass, with the question still being the
    // only box.
    s.answer(ui::No);
    EXPECT_EQ(validar(), QStringList{pregunta});
    s.answer(ui::Yes);
    EXPECT_EQ(validar(true), QStringList{pregunta});

    // Ten current activities; one ended after their month counts, one ended before it does not.
    for (int i = 1; i <= 10; ++i) actividad(i, QStringLiteral("01/03/2001"), QString(), 10000 + i);
    // Ten activities starting 01/03/2001 are accepted.
    EXPECT_TRUE(validar(true).isEmpty());
    // A removed activity ending 28/02/2001 ends before the month of the ten, so it is not counted.
    // Moving its end to 15/04/2001 makes it eleven, which is refused.
    base().execute(QStringLiteral("insert into CNV_ContActBajas (coab_i_cuit, coab_i_tipo, coab_i_actividadesid, "
                                  "coab_i_codarticulo, Coab_i_ComecializacionID, coab_dt_fecinic, Coab_dt_FecBaja) "
                                  "values (?, 11, 99999, 2, 0, '1990-01-01', '2001-02-28')"),
                   {kNuevaCuit});
    EXPECT_TRUE(validar(true).isEmpty());
    base().execute(QStringLiteral("update CNV_ContActBajas set Coab_dt_FecBaja = '2001-04-15'"));
    EXPECT_EQ(validar(), QStringList{QStringLiteral("No puede tener más de diez Actividades en un período")});
}

TEST_F(ValidacionTest, Jurisdictions)
{
    DialogScript s;
    seguir(s);
    Padron& f = completo();
    // Helpers that change only a row's mark or only its cessation, leaving the other fields as
    // completo set them.
    auto marca = [&](int fila, Jur::Marca m) { cambiarJurisdiccion(*f.w, fila, [m](Jur& j) { j.marca = m; }); };
    auto cese = [&](int fila, const QDate& d) { cambiarJurisdiccion(*f.w, fila, [d](Jur& j) { j.cese = d; }); };
    // With row 1 unmarked, the seat message appears and tab 2 is shown.
    marca(1, Jur::Ninguna);
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Debe seleccionar la Jurisdicción Sede")});
    EXPECT_EQ(f.SSTab1->tab(), 2);
    marca(1, Jur::Guardada);

    // Row 7 has a domicile but no start date. It is refused, and the grid selects row 7 so the
    // incomplete row is shown.
    jurisdiccion(7, QStringLiteral("Calle"), QDate());
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Complete todos los datos de las Jurisdicciones")});
    EXPECT_EQ(f.grdRubro8->row(), 7);
    cambiarJurisdiccion(*f.w, 7, [](Jur& j) {
        j.marca = Jur::Ninguna;
        j.domicilio.clear();
    });

    // Ceasing row 2 leaves one open row, which is refused; ceasing row 1 on the same date as well
    // makes the entry pass.
    cese(2, QDate(2002, 6, 30));
    EXPECT_EQ(validar(), QStringList{QStringLiteral("Por lo menos deben haber dos Jurisdicciones declaradas")});
    cese(1, QDate(2002, 6, 30));
    EXPECT_TRUE(validar(true).isEmpty());
    cese(1, QDate());
    cese(2, QDate());

    // Moving the principal address to 905, where no jurisdiction row is declared, is refused with
    // the activity-in-jurisdiction message.
    provincia(f.cmbCProv[1], 905);
    f.mskCCdp[1]->setText(QStringLiteral("1043"));
    EXPECT_EQ(validar(), QStringList{QStringLiteral(
                             "Debe tener Actividad en la Jurisdicción donde declara el Domicilio Principal de Actividades")});
}

TEST_F(ValidacionTest, DatesJurisdictionsAndLocalData)
{
    // One case: the motive, the change made after the complete entry, the expected box, and the
    // tab the chain must leave shown.
    struct Caso {
        int motivo;
        std::function<void()> preparar;
        QString mensaje;    // "" refused without a message; "-" passes
        int tab;
    };
    // The cessation 01/05/2001 comes before the start 10/05/2001. The same pair gives a different
    // message under each motive, and under A or E it is refused silently.
    const QString cese = QStringLiteral("01/05/2001"), inicio = QStringLiteral("10/05/2001");
    const QDate diaCese(2001, 5, 1), diaInicio(2001, 5, 10);
    const std::vector<Caso> casos = {
        {MotivoA, [this] { actividad(1, manana()); },
         QStringLiteral("La Fecha de Alta debe ser igual o anterior a la actual"), 1},
        {MotivoA, [this] { actividad(1, QStringLiteral("01/03/2001"), manana()); },
         QStringLiteral("La Fecha de Baja debe ser igual o anterior a la actual"), 1},
        {MotivoE, [&] { actividad(1, inicio, cese); },
         QStringLiteral("La Fecha de Alta no puede ser mayor a la Fecha de Cese"), 1},
        {MotivoF, [&] { actividad(1, inicio, cese); },
         QStringLiteral("La Fecha de Baja no puede ser anterior a la Fecha de Alta"), 1},
        {MotivoA, [&] { actividad(1, inicio, cese); }, QString(), 1},
        {MotivoD, [&] { actividad(2, QString()); },
         QStringLiteral("Ingrese la Fecha de Alta de Actividad"), 1},
        {MotivoD, [&] { jurisdiccion(3, QStringLiteral("C"), diaInicio, diaCese); },
         QStringLiteral("La Fecha de Inicio no puede ser posterior a la Fecha de Cese"), 2},
        {MotivoF, [&] { jurisdiccion(3, QStringLiteral("C"), diaInicio, diaCese); },
         QStringLiteral("La Fecha de Cese no puede ser anterior a la Fecha de Inicio"), 2},
        {MotivoE, [&] { jurisdiccion(3, QStringLiteral("C"), diaInicio, diaCese); }, QString(), 2},
        {MotivoA,
         [this] {
             p->cmbJJur->setListIndex(0);
             p->mskJIngBrutos->setEnabled(true);
             p->mskJIngBrutos->setText(QStringLiteral("123"));
         },
         QStringLiteral("Seleccione una Jurisdicción"), 2},
        {MotivoA, [this] { p->cmbJJur->setListIndex(3); },
         QStringLiteral("Ingrese el Nº de Inscripción en Ingresos Brutos Local"), 2},
        {MotivoA,
         [this] {
             p->cmbJJur->setListIndex(3);
             p->mskJIngBrutos->setText(QStringLiteral("123"));
             p->mskJFecLocal->setText(QStringLiteral("31022001"));
         },
         QStringLiteral("Ingrese la Fecha de Alta de Contribuyente Local"), 2},
    };
    // The stored taxpayer used for the non-A cases is given inscription number 9011234563.
    tresContribuyentes();
    base().execute(QStringLiteral("update CNV_Contribuyentes set con_i_inscripcionib = 9011234563 where con_i_cuit = ?"),
                   {kAcme.toLongLong()});
    for (const Caso& k : casos) {
        DialogScript s;
        seguir(s);
        // Motives other than A work on a stored taxpayer.
        Padron& f = k.motivo == MotivoA ? completo() : completo(k.motivo, kAcme);
        k.preparar();
        // Tab 0 is set first, so the tab check shows that the chain moved to the tab of the
        // failing field.
        f.SSTab1->setTab(0);
        const QStringList t = validar();
        EXPECT_EQ(t, k.mensaje.isEmpty() ? QStringList() : QStringList{k.mensaje}) << k.mensaje.toStdString();
        EXPECT_EQ(s.beeps(), 1) << k.mensaje.toStdString();
        EXPECT_EQ(f.SSTab1->tab(), k.tab) << k.mensaje.toStdString();
        // The window is closed, so the next case's completo opens a new one.
        w.reset();
    }
}

TEST_F(ValidacionTest, OwnerBornOnTheStartOfAJurisdiction)
{
    DialogScript s;
    seguir(s);
    Padron& f = completo();
    // Under legal form 110, a jurisdiction starting the same day as the owner's birth (10/05/1970)
    // is refused and grid row 2 is selected. Starting on 11/05/1970 passes, so the start must fall
    // strictly after the birth.
    f.cmbNatJur->setListIndex(Buscar_EnCombo(f.cmbNatJur, 110));
    titular(QStringLiteral("10051970"));
    cambiarJurisdiccion(*f.w, 2, [](Jur& j) { j.inicio = QDate(1970, 5, 10); });
    EXPECT_EQ(validar(), QStringList{QStringLiteral(
                             "La Fecha de Inicio de la Jurisdicción debe ser posterior a la Fecha de Nacimiento")});
    EXPECT_EQ(f.grdRubro8->row(), 2);
    jurisdiccion(2, QStringLiteral("No Posee"), QDate(1970, 5, 11));
    EXPECT_TRUE(validar(true).isEmpty());
}

TEST_F(ValidacionTest, UnderEAnOwnerBornTooLateShowsTheRepresentatives)
{
    tresContribuyentes();
    base().execute(QStringLiteral("update CNV_Contribuyentes set con_i_inscripcionib = 9011234563 where con_i_cuit = ?"),
                   {kAcme.toLongLong()});
    DialogScript s;
    seguir(s);
    Padron& f = completo(MotivoE, kAcme);
    // The same birth-date refusal, on a stored taxpayer under E, also shows the representatives
    // window on its tab index 1.
    f.cmbNatJur->setListIndex(Buscar_EnCombo(f.cmbNatJur, 110));
    auto* r = f.Representantes();
    r->mskUFechaNac->setText(QStringLiteral("10051970"));
    cambiarJurisdiccion(*f.w, 2, [](Jur& j) { j.inicio = QDate(1970, 5, 10); });
    EXPECT_EQ(validar(), QStringList{QStringLiteral(
                             "La Fecha de Inicio de la Jurisdicción debe ser posterior a la Fecha de Nacimiento")});
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->SSTab2->tab(), 1);
}

TEST_F(ValidacionTest, DeclaredJurisdictionRemovalAsksWithoutBeep)
{
    DialogScript s;
    seguir(s);
    Padron& f = completo();
    // Row 2 now ends on its start day while row 3 is opened, so two open rows remain. Combined
    // with the declaration for 902 in period 200105, this makes the chain ask before removing the
    // row.
    jurisdiccion(2, QStringLiteral("No Posee"), QDate(2001, 3, 1), QDate(2001, 3, 1));
    jurisdiccion(3, QStringLiteral("No Posee"), QDate(2001, 3, 1));
    base().execute(QStringLiteral("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                                  "Dec_i_TipoDeclaracion, Dec_i_NroRectifica) values (?, 902, 200105, 3, 0)"),
                   {kNuevaCuit});
    const QString pregunta =
        QStringLiteral("Usted eliminará una jurisdicción que fue declarada en el Anticipo : 05/2001-0\r¿ Desea continuar ?");
    f.SSTab1->setTab(0);
    // This question gives no beep, leaves tab 0 shown and selects grid row 2. No refuses the save,
    // Yes passes it.
    s.answer(ui::No);
    EXPECT_EQ(validar(), QStringList{pregunta});
    EXPECT_EQ(s.beeps(), 0);
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(f.grdRubro8->row(), 2);
    s.answer(ui::Yes);
    EXPECT_EQ(validar(true), QStringList{pregunta});
}

// ---- Inscription number ----------------------------------------------------------------------------

TEST_F(ValidacionTest, InscriptionNumberUnderH)
{
    tresContribuyentes();
    DialogScript s;
    seguir(s);
    // The taxpayer without an inscription is opened under H; the assertion checks that the motive
    // took.
    Padron& f = completo(MotivoH, kSinInsc);
    ASSERT_EQ(f.motivo(), int(MotivoH));
    const struct {
        const char* numero;
        QString mensaje;
    } casos[] = {
        {"9021234563", QStringLiteral("El Nº de Inscripción no corresponde a la Jurisdicción Sede")},
        {"9011234560", QStringLiteral("Ingrese un Nº de Inscripción correcto")},
        {"", QStringLiteral("Ingrese el Nº de Inscripción")},
    };
    // 9021234563 is refused for the seat, 9011234560 (differing from the accepted 9011234563 only
    // in its last digit) as incorrect, and an empty value as missing.
    for (const auto& k : casos) {
        f.mskNumInsc->setText(QString::fromLatin1(k.numero));
        EXPECT_EQ(validar(), QStringList{k.mensaje}) << k.numero;
    }

    // 22: no check digit, seat or uniqueness test; the confirmation is asked.
    f.mskNumInsc->setText(QStringLiteral("22"));
    // With number 22, only the confirmation box appears. It lists the name, the CUIT formatted as
    // "30 - 70000002 - 4" and the number as the mask shows it.
    f.mskCRSoc->setText(QStringLiteral("SIN NUMERO SA"));
    s.answer(ui::No);
    const QStringList t = validar();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t.at(0), QStringLiteral("Apellido y Nombres o Razón Social: SIN NUMERO SA\n"
                                      "Nº de CUIT                       : 30 - 70000002 - 4\n"
                                      "Nº de Inscripción                : ") +
                           f.mskNumInsc->formattedText() +
                           QStringLiteral("\n\n¿Son correctos los datos de este Contribuyente?"));
    // Answering Yes to the same confirmation lets the save pass, with that box still the only one.
    s.answer(ui::Yes);
    EXPECT_TRUE(validar(true).size() == 1);
}

TEST_F(ValidacionTest, AnInscriptionNumberHeldByAnotherTaxpayerIsRefused)
{
    tresContribuyentes();
    // Both stored taxpayers get 9011234563. Editing one under E is refused with a box naming the
    // other, where the number is shown split as "901 - 123456 - 3".
    base().execute(QStringLiteral("update CNV_Contribuyentes set con_i_inscripcionib = 9011234563 where con_i_cuit in (?, ?)"),
                   {kAcme.toLongLong(), kPlace.toLongLong()});
    DialogScript s;
    seguir(s);
    completo(MotivoE, kAcme);
    const QStringList t = validar();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t.at(0), QStringLiteral("Nº de Inscripción existente :\n\n"
                                      "Apellido y Nombres o Razón Social  : PLACEHOLDER SA\n"
                                      "Nº de CUIT                         : 30 - 70000003 - 2\n"
                                      "Nº de Inscripción                  : 901 - 123456 - 3\n\n"
                                      "No puede ingresar este Nº de Inscripción"));
    EXPECT_EQ(s.beeps(), 1);

    // A failing query shows the database error box and refuses the save.
    base().execute(QStringLiteral("alter table CNV_Contribuyentes rename to CNV_Contribuyentes_oculta"));
    // With the taxpayers table renamed, the query fails: a box is shown, the save is refused and
    // the edit button is disabled.
    EXPECT_FALSE(internals(*w).Validacion());
    EXPECT_FALSE(s.texts().isEmpty());
    EXPECT_FALSE(p->cmdEditar->isEnabled());
    // The table is renamed back so the database is whole again for the fixture's teardown.
    base().execute(QStringLiteral("alter table CNV_Contribuyentes_oculta rename to CNV_Contribuyentes"));
}

}  // namespace
}  // namespace padrontest
