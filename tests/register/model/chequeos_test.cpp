// The register's checks over a taxpayer document, without a window: a complete document passes the
// whole chain, and each change of one field gives the first failure the window would present (its
// text, its tab, the control or grid row to mend, what it empties).

#include "register/model/chequeos.h"

#include "register/model/legajo.h"
#include "register/model/motivo.h"
#include "support/fixture_base.h"

#include <QDate>

#include <functional>
#include <vector>

namespace {

using padron::Falla;
using padron::Legajo;
namespace Motivo = padron::Motivo;

// Passed to the chain as today's date, so the future-date cases depend on this fixed day and not
// on the clock: kHoy.addDays(1) is 2024-06-16, which the chain refuses as future.
const QDate kHoy(2024, 6, 15);

// Every activity built here has article 2 and a description made from its code. An empty end date
// leaves the activity open, and the eleven-activities case counts such rows as live.
padron::ActividadLegajo actividad(qint64 codigo, const QDate& alta, const QDate& baja = QDate())
{
    padron::ActividadLegajo a;
    a.articulo = 2;
    a.codigo = codigo;
    a.descripcion = QStringLiteral("Actividad %1").arg(codigo);
    a.alta = alta;
    a.baja = baja;
    return a;
}

// A new taxpayer under A that passes every check: seat and principal activities in 901, a second
// live jurisdiction in 902, a company with its register data and one complete responsible.
Legajo completo()
{
    Legajo l;
    l.motivo = Motivo::A;
    l.cuit = 30700000016LL;
    l.razonSocial = QStringLiteral("NUEVO SA");
    // The same address goes into every slot of domicilios, all in province 901 with postal code
    // 1043. Slot 0 is the fiscal address and slot 1 the principal activities address, which is
    // what the cases' indice values 0 and 1 point at.
    for (padron::Domicilio& d : l.domicilios) {
        d.calle = QStringLiteral("Florida");
        d.numero = QStringLiteral("1");
        d.cdp = QStringLiteral("1043");
        d.localidad = QStringLiteral("CABA");
        d.provincia = 901;
    }
    // The cases further down show that this legal form demands an IGJ number, a valid IGJ date, a
    // duration and a closing date. All four are filled here so that the complete document passes.
    l.naturaleza = 230;
    l.igjNumero = QStringLiteral("IGJ 1");
    // The box holds day, month and year as digits, here 15 March 2001. That is the same day the
    // activity and both marked jurisdictions start.
    l.igjFecha = padron::FechaCaja{QStringLiteral("15032001")};
    l.duracion = QStringLiteral("99");
    // The closing box holds only day and month digits. "3112" is accepted, while "2902" is refused
    // in the cases below.
    l.cierre = padron::CierreCaja{QStringLiteral("3112")};
    l.actividades << actividad(11111, QDate(2001, 3, 15));
    // This builds 24 rows coded 901 to 924. Only 901 (the seat, row 0) and 902 are marked and
    // given an address and a start date, which makes exactly two live jurisdictions, the minimum
    // the chain accepts.
    for (int r = 1; r <= 24; ++r) {
        padron::JurisdiccionLegajo j;
        j.codigo = 900 + r;
        j.nombre = QStringLiteral("Jurisdicción %1").arg(900 + r);
        if (r <= 2) {
            j.marca = padron::JurisdiccionLegajo::Tocada;
            j.domicilio = QStringLiteral("Florida 1");
            j.inicio = QDate(2001, 3, 15);
        }
        l.jurisdicciones << j;
    }
    // A single included responsible with every field filled. A document of "000" is enough to make
    // the chain fail on the representatives window.
    padron::Responsable& r = l.representantes.responsables[0];
    r.incluido = true;
    r.nombre = QStringLiteral("PEREZ JUAN");
    r.domicilio = QStringLiteral("FLORIDA 1");
    r.documento = QStringLiteral("12345678");
    r.cargo = QStringLiteral("PRESIDENTE");
    r.caracter = QStringLiteral("TITULAR");
    // The first UTE entry is also marked as included.
    l.representantes.ute[0].incluido = true;
    return l;
}

class ChequeosTest : public testsupport::PlainFolderTest {
protected:
    // The chain over `l`; the questions are recorded and answered with `si`.
    Falla validar(const Legajo& l, bool si = true)
    {
        // The callback records each question's text and answers with `si`. preguntas is never
        // cleared by validar, so it accumulates over every call in a test, and a final isEmpty
        // check covers all of them.
        return padron::Validar_Legajo(base(), l, kHoy, [this, si](const padron::Pregunta& p) {
            preguntas << p.texto;
            return si;
        });
    }
    QStringList preguntas;
};

TEST_F(ChequeosTest, ACompleteDocumentPassesTheWholeChain)
{
    EXPECT_TRUE(validar(completo()).ok());
    Legajo f = completo();
    f.motivo = Motivo::F;  // no transfer ticked: the annex has nothing to check
    EXPECT_TRUE(validar(f).ok());
    // Dates of today are not in the future: an activity started today, one ended today.
    Legajo hoy = completo();
    // This makes three activities. The start today and the end today both pass, so a date equal to
    // kHoy is not treated as future.
    hoy.actividades << actividad(11112, kHoy) << actividad(11113, QDate(2001, 3, 15), kHoy);
    EXPECT_TRUE(validar(hoy).ok());
    // No question is asked for any of the three documents checked above.
    EXPECT_TRUE(preguntas.isEmpty());
}

TEST_F(ChequeosTest, EachChangeGivesItsFirstFailure)
{
    // Each case describes one expected failure. indice picks which of the repeated address
    // controls is meant. fila is the grid row, counted from 1: jurisdicciones[4] gives row 5, and
    // activities[0] gives row 1. A value of -1 means no row.
    struct Caso {
        const char* nombre;
        std::function<void(Legajo&)> cambio;
        QString mensaje;
        Falla::Ventana ventana;
        int tab;
        Falla::Control control;
        int indice;
        int fila;
    };
    // The expected text is two lines joined by a carriage return.
    const QString cdpMal = QStringLiteral("Ingrese el Código Postal Correcto (Ej1: C9999ABC o Ej2: 9999)\r"
                                          "Verifique que corresponda a la provincia seleccionada.");
    // Every case starts again from completo() and changes one field, so the failure it expects is
    // the one caused by that field alone. The order of the list does not follow the order of the
    // chain.
    const std::vector<Caso> casos = {
        {"nueva CUIT inválida", [](Legajo& l) { l.nuevaCuit.digitos = QStringLiteral("20123456785"); },
         QStringLiteral("Ingrese un Nº de CUIT correcto !"), Falla::Registro, 0, Falla::NuevaCuit, 0, -1},
        {"nombre en blanco", [](Legajo& l) { l.razonSocial = QStringLiteral("   "); },
         QStringLiteral("Ingrese el Apellido y Nombres o Razón Social"), Falla::Registro, 0, Falla::RazonSocial, 0, -1},
        {"sin calle de actividades", [](Legajo& l) { l.domicilios[1].calle.clear(); },
         QStringLiteral("Ingrese la Calle del Domicilio Principal de Actividades"), Falla::Registro, 0, Falla::Calle, 1,
         -1},
        {"sin código postal fiscal", [](Legajo& l) { l.domicilios[0].cdp = QStringLiteral("  "); },
         QStringLiteral("Ingrese el Código Postal"), Falla::Registro, 0, Falla::Cdp, 0, -1},
        {"sin provincia", [](Legajo& l) { l.domicilios[1].provincia = 0; }, QStringLiteral("Ingrese la Provincia"),
         Falla::Registro, 0, Falla::Provincia, 1, -1},
        {"código de otra provincia", [](Legajo& l) { l.domicilios[0].cdp = QStringLiteral("B1636"); }, cdpMal,
         Falla::Registro, 0, Falla::Cdp, 0, -1},
        {"sin actividades", [](Legajo& l) { l.actividades.clear(); }, QStringLiteral("Ingrese la Actividad Principal"),
         Falla::Registro, 1, Falla::Ninguno, 0, -1},
        {"alta futura", [](Legajo& l) { l.actividades << actividad(11112, kHoy.addDays(1)); },
         QStringLiteral("La Fecha de Alta debe ser igual o anterior a la actual"), Falla::Registro, 1, Falla::Ninguno,
         0, 2},
        {"baja futura", [](Legajo& l) { l.actividades[0].baja = kHoy.addDays(1); },
         QStringLiteral("La Fecha de Baja debe ser igual o anterior a la actual"), Falla::Registro, 1, Falla::Ninguno,
         0, 1},
        {"once actividades vivas",
         [](Legajo& l) {
             // Together with the one activity already present, this gives eleven open activities
             // in the same period, one over the limit.
             for (int i = 1; i <= 10; ++i) l.actividades << actividad(11111 + i, QDate(2001, 3, 15));
         },
         QStringLiteral("No puede tener más de diez Actividades en un período"), Falla::Registro, 1, Falla::Ninguno, 0,
         -1},
        {"sede sin marcar",
         [](Legajo& l) {
             // Replacing the row with only its code and name drops its mark, address and start
             // date, so the seat 901 appears unselected.
             l.jurisdicciones[0] = padron::JurisdiccionLegajo{901, QStringLiteral("Jurisdicción 901")};
         },
         QStringLiteral("Debe seleccionar la Jurisdicción Sede"), Falla::Registro, 2, Falla::JurDomicilio, 0, -1},
        {"marcada sin domicilio", [](Legajo& l) { l.jurisdicciones[4].marca = padron::JurisdiccionLegajo::Tocada; },
         QStringLiteral("Complete todos los datos de las Jurisdicciones"), Falla::Registro, 2,
         Falla::JurDomicilioOFecha, 0, 5},
        {"domicilio sin inicio", [](Legajo& l) { l.jurisdicciones[1].inicio = QDate(); },
         QStringLiteral("Complete todos los datos de las Jurisdicciones"), Falla::Registro, 2,
         Falla::JurDomicilioOFecha, 0, 2},
        {"inicio sin domicilio", [](Legajo& l) { l.jurisdicciones[1].domicilio = QStringLiteral("  "); },
         QStringLiteral("Complete todos los datos de las Jurisdicciones"), Falla::Registro, 2,
         Falla::JurDomicilioOFecha, 0, 2},
        {"una sola viva", [](Legajo& l) { l.jurisdicciones[1].cese = QDate(2005, 1, 31); },
         QStringLiteral("Por lo menos deben haber dos Jurisdicciones declaradas"), Falla::Registro, 2,
         Falla::GrillaJurisdicciones, 0, -1},
        {"local sin número", [](Legajo& l) { l.jurLocal = 905; },
         QStringLiteral("Ingrese el Nº de Inscripción en Ingresos Brutos Local"), Falla::Registro, 2,
         Falla::IngBrutosLocal, 0, -1},
        {"local sin jurisdicción", [](Legajo& l) { l.ingBrutosLocal = QStringLiteral("123"); },
         QStringLiteral("Seleccione una Jurisdicción"), Falla::Registro, 2, Falla::JurLocal, 0, -1},
        {"local con fecha imposible",
         [](Legajo& l) {
             // The local jurisdiction and its number are both set so that only the date remains to
             // fail. There is no 31 February 2001, so the date is refused.
             l.jurLocal = 905;
             l.ingBrutosLocal = QStringLiteral("123");
             l.fechaLocal.digitos = QStringLiteral("31022001");
         },
         QStringLiteral("Ingrese la Fecha de Alta de Contribuyente Local"), Falla::Registro, 2, Falla::FechaLocal, 0,
         -1},
        {"sin naturaleza", [](Legajo& l) { l.naturaleza = 0; }, QStringLiteral("Seleccione la Naturaleza Jurídica"),
         Falla::Registro, 0, Falla::NatJur, 0, -1},
        {"sin número IGJ", [](Legajo& l) { l.igjNumero = QStringLiteral(" "); },
         QStringLiteral("Ingrese el Nº de Inscripción en IGJ"), Falla::Registro, 0, Falla::IgjNumero, 0, -1},
        {"fecha IGJ imposible", [](Legajo& l) { l.igjFecha.digitos = QStringLiteral("31022001"); },
         QStringLiteral("Ingrese la Fecha de Inscripción en IGJ"), Falla::Registro, 0, Falla::IgjFecha, 0, -1},
        {"fecha IGJ futura", [](Legajo& l) { l.igjFecha = padron::FechaCaja::de(kHoy.addDays(1)); },
         QStringLiteral("La Fecha de Inscripción debe ser anterior a la fecha actual"), Falla::Registro, 0,
         Falla::IgjFecha, 0, -1},
        {"sin duración", [](Legajo& l) { l.duracion = QStringLiteral("  "); },
         QStringLiteral("Ingrese la duración en años"), Falla::Registro, 0, Falla::Duracion, 0, -1},
        {"cierre 29/02", [](Legajo& l) { l.cierre.digitos = QStringLiteral("2902"); },
         QStringLiteral("Ingrese la Fecha de Cierre del Ejercicio"), Falla::Registro, 0, Falla::Cierre, 0, -1},
        {"responsable sin documento", [](Legajo& l) { l.representantes.responsables[0].documento = QStringLiteral("000"); },
         QStringLiteral("Ingrese el Número de Documento !"), Falla::Representantes, 0, Falla::RespDocumento, 0, -1},
    };
    // SCOPED_TRACE attaches the case name to any failure reported inside this loop iteration.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Legajo l = completo();
        c.cambio(l);
        const Falla f = validar(l);
        ASSERT_FALSE(f.ok());
        EXPECT_EQ(f.mensaje, c.mensaje);
        // Every failure in the table comes with a beep.
        EXPECT_TRUE(f.beep);
        EXPECT_EQ(f.ventana, c.ventana);
        EXPECT_EQ(f.tab, c.tab);
        EXPECT_EQ(f.control, c.control);
        EXPECT_EQ(f.indice, c.indice);
        EXPECT_EQ(f.fila, c.fila);
        // The refused closing date is emptied; nothing else is.
        EXPECT_EQ(f.vaciarControl, c.control == Falla::Cierre);
    }
    // None of these motive-A cases asks a question.
    EXPECT_TRUE(preguntas.isEmpty());
}

// A start after the end: under F the end is emptied and said, under E the start, under A the row
// is refused without a box.
TEST_F(ChequeosTest, AnActivityEndingBeforeItStarts)
{
    // columna is the activities grid column that gets emptied, or -1 when the row is refused
    // without emptying anything.
    struct Caso {
        int motivo;
        QString mensaje;
        int columna;
    };
    const std::vector<Caso> casos = {
        {Motivo::F, QStringLiteral("La Fecha de Baja no puede ser anterior a la Fecha de Alta"), 6},
        {Motivo::A, QString(), -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        Legajo l = completo();
        l.motivo = c.motivo;
        // This is the document's second activity, so the expected row is 2. It ends on 30 April
        // 2010, one day before it starts.
        l.actividades << actividad(11112, QDate(2010, 5, 1), QDate(2010, 4, 30));
        const Falla f = validar(l);
        ASSERT_FALSE(f.ok());
        EXPECT_EQ(f.mensaje, c.mensaje);
        EXPECT_EQ(f.tab, 1);
        EXPECT_EQ(f.grilla, Falla::Actividades);
        EXPECT_EQ(f.fila, 2);
        EXPECT_EQ(f.columnaVaciada, c.columna);
    }
}

// Under E a changed inscription number is confirmed first: a No stops the chain without a box.
TEST_F(ChequeosTest, AChangedInscriptionNumberIsConfirmed)
{
    Legajo l = completo();
    l.motivo = Motivo::E;
    // The box digits match the number loaded, so the number counts as unchanged and no question is
    // asked.
    l.inscripcion.digitos = QStringLiteral("9010000018");
    l.inscripcionCargada = 9010000018LL;
    EXPECT_TRUE(validar(l).ok());
    EXPECT_TRUE(preguntas.isEmpty());

    // With nothing loaded, the number in the box now counts as changed, and the chain asks to
    // confirm it. The answer given is No.
    l.inscripcionCargada = 0;
    const Falla no = validar(l, false);
    ASSERT_EQ(preguntas.size(), 1);
    EXPECT_TRUE(preguntas[0].endsWith(QStringLiteral("¿Son correctos los datos de este Contribuyente?")));
    // The question shows the number split into groups.
    EXPECT_TRUE(preguntas[0].contains(QStringLiteral("901 - 000001 - 8"))) << preguntas[0].toStdString();
    EXPECT_FALSE(no.ok());
    EXPECT_TRUE(no.mensaje.isEmpty());
    EXPECT_FALSE(no.beep);
    EXPECT_EQ(no.control, Falla::NumInsc);
    // Answering Yes lets the same document pass. This adds a second recorded question, which is
    // why preguntas is cleared next.
    EXPECT_TRUE(validar(l, true).ok());

    // A number of another seat is refused before any question.
    preguntas.clear();
    // Moving the fiscal address to 902 makes the number belong to a different seat. The postal
    // code changes with it because, as the cases above show, B1636 fails under 901 and passes only
    // with 902, so the address check does not fail first.
    l.domicilios[0].provincia = 902;
    l.domicilios[0].cdp = QStringLiteral("B1636");
    const Falla sede = validar(l);
    EXPECT_EQ(sede.mensaje, QStringLiteral("El Nº de Inscripción no corresponde a la Jurisdicción Sede"));
    EXPECT_EQ(sede.control, Falla::NumInsc);
    EXPECT_TRUE(preguntas.isEmpty());
}

// The owner of a one-person business was born before each jurisdiction started: under A the row is
// mended in the grid, under any other motive in the representatives window.
TEST_F(ChequeosTest, AJurisdictionStartingBeforeTheOwnersBirth)
{
    // A is the motive that sends the fix to the grid. C stands for every other motive.
    for (int motivo : {int(Motivo::A), int(Motivo::C)}) {
        SCOPED_TRACE(motivo);
        Legajo l = completo();
        l.motivo = motivo;
        l.naturaleza = 110;
        l.representantes.titular.fechaNac = QStringLiteral("15032001");  // the day both rows start
        // This calls the jurisdiction step directly, outside the whole chain, with a callback that
        // always answers Yes.
        const Falla f = padron::Validar_Jurisdicciones(base(), l, [](const padron::Pregunta&) { return true; });
        ASSERT_FALSE(f.ok());
        EXPECT_EQ(f.mensaje,
                  QStringLiteral("La Fecha de Inicio de la Jurisdicción debe ser posterior a la Fecha de Nacimiento"));
        EXPECT_EQ(f.tab, 2);
        EXPECT_EQ(f.control, motivo == Motivo::A ? Falla::JurFecha : Falla::TitNacimiento);
        EXPECT_EQ(f.fila, motivo == Motivo::A ? 1 : -1);
        // One day earlier the check passes, so the birth date must be strictly before the start
        // date; a birth on the same day is refused.
        l.representantes.titular.fechaNac = QStringLiteral("14032001");
        EXPECT_TRUE(padron::Validar_Jurisdicciones(base(), l, [](const padron::Pregunta&) { return true; }).ok());
    }
}

TEST_F(ChequeosTest, TheTotalCessationDate)
{
    const QString sinBaja = QStringLiteral("Debe ingresar la Fecha de Baja en la Jurisdicción Sede");
    const QString trasCese = QStringLiteral("La Fecha de Cese no puede ser anterior a la Fecha de Cese de una Jurisdicción");
    const QString trasInicio =
        QStringLiteral("La Fecha de Cese no puede ser anterior o igual a la Fecha de Inicio de una Jurisdicción");
    struct Caso {
        QDate ceseSede, ceseOtra, fecha;
        QString mensaje;  // "" passes
    };
    // The cases, in order: the seat has no end date; another jurisdiction ended after the total
    // cessation date; the cessation date equals jurisdiction 902's start date of 15 March 2001;
    // the cessation date equals the latest jurisdiction end date, which passes.
    const std::vector<Caso> casos = {
        {QDate(), QDate(), QDate(2010, 1, 1), sinBaja},
        {QDate(2009, 12, 31), QDate(2010, 1, 2), QDate(2010, 1, 1), trasCese},
        {QDate(2001, 3, 15), QDate(), QDate(2001, 3, 15), trasInicio},
        {QDate(2009, 12, 31), QDate(2010, 1, 1), QDate(2010, 1, 1), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        Legajo l = completo();
        // Only the first two jurisdictions, the live ones, get an end date here. Validar_CeseTotal
        // takes the cessation date as its own argument.
        l.motivo = Motivo::G;
        l.jurisdicciones[0].cese = c.ceseSede;
        l.jurisdicciones[1].cese = c.ceseOtra;
        const Falla f = padron::Validar_CeseTotal(l, c.fecha);
        EXPECT_EQ(f.mensaje, c.mensaje);
        EXPECT_EQ(f.ok(), c.mensaje.isEmpty());
        if (!f.ok()) {
            EXPECT_EQ(f.tab, 2);
            EXPECT_EQ(f.control, Falla::JurFecha);
        }
    }
}

TEST(ComparaPeriodoTest, ComparesMonthAndYearOnly)
{
    // a and b fall in the same month, and c falls in the next one.
    const QDate a(2001, 3, 1), b(2001, 3, 31), c(2001, 4, 1);
    struct Caso {
        QDate x, y;
        const char* op;
        bool esperado;
    };
    // Days inside a month are ignored, so a and b are equal in every comparison. A null date on
    // either side makes every comparison false, and "<>" between two dates of the same period is
    // false.
    const std::vector<Caso> casos = {
        {a, b, "=", true},   {a, b, "<", false}, {a, b, "<=", true}, {a, c, "<", true},
        {c, a, ">", true},   {c, a, ">=", true}, {a, c, ">=", false}, {a, QDate(), "=", false},
        {QDate(), a, "<=", false}, {a, b, "<>", false},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(padron::Compara_Periodo(k.x, k.y, QString::fromLatin1(k.op)), k.esperado)
            << k.x.toString().toStdString() << ' ' << k.op << ' ' << k.y.toString().toStdString();
}

}  // namespace
