// The CM01/CM02 staging without the window: the header's values, the lines printing cuts by
// position (compared with the rows the printing tests stage), the report number and the
// all-or-nothing transaction.

#include "register/model/staging.h"

#include "base/text.h"
#include "platform/db/Database.h"
#include "support/staging_rows.h"
#include "support/fixture_base.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using padron::FormularioPadron;

// Tests guardarReportePadron, which stages a form into the header table CNV_PadronRpt and three
// detail tables CNV_PadronRpt2 to CNV_PadronRpt4, all keyed by the report number Prp_i_NumRep it
// returns. SetUp pins the register clock to 15/04/2001 13:05:00, so the staged date text is fixed,
// and TearDown clears that clock before the base teardown. formulario builds a complete sample
// form, and grilla builds the 24-row jurisdiction grid. fila reads a table's row by report number
// and cuenta counts a table's rows, so the tests can check what each save left behind.
class StagingTest : public testsupport::PlainFolderTest {
protected:
    void SetUp() override
    {
        PlainFolderTest::SetUp();
        // 13:05 is what appears as "01:05:00 p.m." in Prp_vc_Fecha.
        padron::Fijar_RelojPadron([] { return QDateTime(QDate(2001, 4, 15), QTime(13, 5, 0)); });
    }
    void TearDown() override
    {
        // An empty function undoes SetUp's clock, so it does not carry over into other tests.
        padron::Fijar_RelojPadron({});
        PlainFolderTest::TearDown();
    }

    // A company of 901 under motive A, two activities, jurisdictions 901 and 902.
    static FormularioPadron formulario(int motivo = padron::Motivo::A, qint64 personeria = 230)
    {
        FormularioPadron f;
        f.motivo = motivo;
        // 'A' plus the motive gives its letter, for example "A - Motivo" when the motive is A (0).
        f.motivoTexto = QStringLiteral("%1 - Motivo").arg(QChar('A' + motivo));
        f.personeria = personeria;
        f.personeriaTexto = QString::number(personeria) + QStringLiteral(" - Forma");
        f.cuit = QStringLiteral("30700000016");
        f.inscripcion = QStringLiteral("9010000011");
        f.razonSocial = QStringLiteral("ACME SA");
        f.igjNumero = QStringLiteral("IGJ 1");
        f.igjFecha = QStringLiteral("15032001");
        f.duracion = QStringLiteral("99");
        f.cierre = QStringLiteral("3112");
        // The number "1.234" uses the Argentine thousands mark and stages as 1234.
        f.domicilios[0] = {QStringLiteral("Florida"), QStringLiteral("1.234"), QStringLiteral("1043"),
                           QStringLiteral("CABA"), 901, QStringLiteral("5"), QString(), QStringLiteral("11"),
                           QStringLiteral("43214321")};
        // "s/n" is not a number and 0 means no province chosen. HeaderOfANewTaxpayer expects these
        // to stage as Null and 900.
        f.domicilios[1] = {QStringLiteral("Ruta 8"), QStringLiteral("s/n"), QStringLiteral("1629"),
                           QStringLiteral("Pilar"), 0, QString(), QString(), QString(), QString()};
        f.actividades = {{QStringLiteral("02"), QStringLiteral("011112/0"), QStringLiteral("Cultivo de cereales"),
                          QStringLiteral("01/03/2001"), QString()},
                         {QStringLiteral("02"), QStringLiteral("515110/1"), QStringLiteral("Venta de combustibles"),
                          QStringLiteral("01/03/2001"), QStringLiteral("31/12/2003")}};
        f.jurisdicciones = grilla({901, 902});
        return f;
    }

    // The 24 rows of the jurisdiction grid with `marcadas` declared.
    static QList<padron::JurisdiccionRpt> grilla(const QList<int>& marcadas)
    {
        QList<padron::JurisdiccionRpt> l;
        // Codes 901 to 924 make 24 rows. An unmarked row carries only its code. A marked row gets
        // "X", an address and a start date, and 912 also gets an end date.
        for (int c = 901; c <= 924; ++c) {
            padron::JurisdiccionRpt j{QString::number(c)};
            if (marcadas.contains(c))
                j = {QString::number(c), QStringLiteral("X"), QStringLiteral("Domicilio %1").arg(c),
                     QStringLiteral("01/03/2001"), c == 912 ? QStringLiteral("31/12/2003") : QString()};
            l << j;
        }
        return l;
    }

    db::Recordset fila(const QString& tabla, qint64 numero)
    {
        // Detail tables can hold several rows, and this returns them all, positioned on the first.
        return base().query(QStringLiteral("select * from %1 where Prp_i_NumRep = ?").arg(tabla), {numero});
    }
    int cuenta(const QString& tabla)
    {
        return int(base().query(QStringLiteral("select count(*) from ") + tabla).value(0).toLongLong());
    }
};

// The form type follows the motive and legal form: C/110 gives 12, F/230 gives 21, A/230 gives 11
// and G/110 gives 22.
TEST_F(StagingTest, FormTypeFromMotiveAndLegalForm)
{
    struct Caso {
        int motivo;
        qint64 personeria;
        int tipo;
    };
    const Caso casos[] = {{padron::Motivo::C, 110, 12}, {padron::Motivo::F, 230, 21},
                          {padron::Motivo::A, 230, 11}, {padron::Motivo::G, 110, 22}};
    for (const Caso& c : casos) {
        const qint64 n = padron::guardarReportePadron(base(), formulario(c.motivo, c.personeria));
        db::Recordset h = fila(QStringLiteral("CNV_PadronRpt"), n);
        EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Tipo")), c.tipo) << c.motivo;
        // A freshly staged report always starts as not printed.
        EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Impreso")), 0);
    }
}

TEST_F(StagingTest, HeaderOfANewTaxpayer)
{
    const qint64 n = padron::guardarReportePadron(base(), formulario());
    db::Recordset h = fila(QStringLiteral("CNV_PadronRpt"), n);
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Cuit")), 30700000016LL);
    // Without a new CUIT, the previous CUIT is the current one.
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_CuitAnt")), 30700000016LL);
    // InsAnt is 0 because the form has no loaded inscription number. RSocAnt falls back to the
    // current name.
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_InsAnt")), 0);
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_RSocAnt")), QStringLiteral("ACME SA"));
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_RazonSoc")), QStringLiteral("ACME SA"));
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_InscripcionIB")), 9010000011LL);
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_Motivo")), QStringLiteral("A - Motivo"));
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_Personeria")), QStringLiteral("230 - Forma"));
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_Fecha")), QStringLiteral("15/04/2001 01:05:00 p.m."));
    // The ddmmyyyy date "15032001" is stored as "2001-03-15".
    EXPECT_EQ(h.text(QStringLiteral("Prp_dt_FecInsIGJ")), QStringLiteral("2001-03-15"));
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Duracion")), 99);
    // The four-digit close "3112" becomes "31/12".
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_FecCierre")), QStringLiteral("31/12"));
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_CalleNumero")), 1234);  // Argentine thousands mark
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Provincia")), 901);
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_CodZona")), QStringLiteral("11"));
    EXPECT_TRUE(h.value(QStringLiteral("Prp_vc_Oficina")).isNull());
    EXPECT_TRUE(h.value(QStringLiteral("Prp_i_CalleNumero2")).isNull());  // not a number
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Provincia2")), 900);        // no province chosen
    EXPECT_TRUE(h.value(QStringLiteral("Prp_vc_CodZona2")).isNull());
    EXPECT_TRUE(h.value(QStringLiteral("Prp_vc_Act2")).isNull());
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Veska")), 0);
}

TEST_F(StagingTest, BlankCompanyDataAndTheNameAsLoaded)
{
    // A form under E that carries the values it was loaded with. Those loaded values, not the
    // current ones, fill InsAnt and RSocAnt.
    FormularioPadron f = formulario(padron::Motivo::E);
    f.inscripcionCargada = QStringLiteral("9010000011");
    f.razonSocialCargada = QStringLiteral("ACME ANTERIOR SA");
    f.igjFecha.clear();
    f.duracion = QStringLiteral("  ");
    f.cierre.clear();
    f.veska = 1;
    db::Recordset h = fila(QStringLiteral("CNV_PadronRpt"), padron::guardarReportePadron(base(), f));
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_InsAnt")), 9010000011LL);
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_RSocAnt")), QStringLiteral("ACME ANTERIOR SA"));
    EXPECT_TRUE(h.value(QStringLiteral("Prp_dt_FecInsIGJ")).isNull());
    // A blank duration stores 0 and not Null, unlike the blank dates at 374 and 377.
    EXPECT_EQ(h.value(QStringLiteral("Prp_i_Duracion")).toLongLong(), 0);
    EXPECT_FALSE(h.value(QStringLiteral("Prp_i_Duracion")).isNull());
    EXPECT_TRUE(h.value(QStringLiteral("Prp_vc_FecCierre")).isNull());
    EXPECT_EQ(h.integer(QStringLiteral("Prp_i_Veska")), 1);
}

TEST_F(StagingTest, ANewCuitIsTheFormsCuitInTheFourRows)
{
    FormularioPadron f = formulario(padron::Motivo::E);
    // The new CUIT becomes Prp_i_Cuit in the header and in all three detail rows, while the form's
    // CUIT is kept as CuitAnt.
    f.nuevaCuit = QStringLiteral("20012345675");
    const qint64 n = padron::guardarReportePadron(base(), f);
    for (const char* t : {"CNV_PadronRpt", "CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
        EXPECT_EQ(fila(QLatin1String(t), n).integer(QStringLiteral("Prp_i_Cuit")), 20012345675LL) << t;
    EXPECT_EQ(fila(QStringLiteral("CNV_PadronRpt"), n).integer(QStringLiteral("Prp_i_CuitAnt")), 30700000016LL);
}

TEST_F(StagingTest, ActivityLinesAreCutWherePrintingReadsThem)
{
    const padron::ActividadRpt a{QStringLiteral("02"), QStringLiteral("011112/0"), QStringLiteral("Cultivo de cereales"),
                                 QStringLiteral("01/03/2001"), QString()};
    // Layout of the 126-character line: the code without its slash starts the line, the
    // description starts at 8, the article is at 100, the start date at 104 and the end date at
    // 116.
    const QString linea = padron::Linea_Actividad(a);
    EXPECT_EQ(linea.size(), 126);
    EXPECT_EQ(linea, staging::activityLine0102(QStringLiteral("011112/0"), QStringLiteral("Cultivo de cereales"),
                                               QStringLiteral("02"), QStringLiteral("01/03/2001")));
    EXPECT_TRUE(linea.startsWith(QStringLiteral("0111120 Cultivo de cereales ")));
    EXPECT_EQ(linea.mid(100, 2), QStringLiteral("02"));
    EXPECT_EQ(linea.mid(104, 10), QStringLiteral("01/03/2001"));
    EXPECT_EQ(linea.mid(116).trimmed(), QString());

    // Long and padded descriptions, and the row of an empty grid.
    const padron::ActividadRpt largo{QStringLiteral("02"), QStringLiteral("011112/0"),
                                     QStringLiteral("   ") + QString(100, QLatin1Char('x')), QString(), QString()};
    // Leading blanks are dropped and the description is cut to 90 characters. The 92 characters
    // from 8 are therefore 90 "x" and two pad spaces.
    EXPECT_EQ(padron::Linea_Actividad(largo).mid(8, 92), QString(90, QLatin1Char('x')) + QStringLiteral("  "));
    // An empty activity still prints a zero code.
    EXPECT_TRUE(padron::Linea_Actividad({}).startsWith(QStringLiteral("0000000 ")));

    FormularioPadron f = formulario();
    f.actividades = {a, {}};
    db::Recordset h = fila(QStringLiteral("CNV_PadronRpt"), padron::guardarReportePadron(base(), f));
    EXPECT_EQ(h.value(QStringLiteral("Prp_vc_Act0")), staging::trimmed(linea));
    // The stored text is the line with its trailing blanks trimmed. Positions 114 to 125 are blank
    // here, so 126 becomes 114.
    EXPECT_EQ(h.text(QStringLiteral("Prp_vc_Act0")).size(), 114);
    // The empty second grid row is still staged as a zero-code line, and slot 2 stays Null because
    // there are only two activities.
    EXPECT_TRUE(h.text(QStringLiteral("Prp_vc_Act1")).startsWith(QStringLiteral("0000000")));
    EXPECT_TRUE(h.value(QStringLiteral("Prp_vc_Act2")).isNull());
}

TEST_F(StagingTest, JurisdictionBlocksTwoALine)
{
    // The block layout for one jurisdiction is checked against the rows the printing tests stage.
    const padron::JurisdiccionRpt j{QStringLiteral("912"), QStringLiteral("X"), QStringLiteral("Bv. Oroño 850"),
                                    QStringLiteral("01/06/2016"), QStringLiteral("31/12/2023")};
    EXPECT_EQ(padron::Bloque_Jurisdiccion(j),
              staging::jurisdictionBlock(QStringLiteral("912"), QStringLiteral("Bv. Oroño 850"),
                                         QStringLiteral("01/06/2016"), QStringLiteral("31/12/2023")));

    FormularioPadron f = formulario();
    f.jurisdicciones = grilla({901, 905, 912});
    db::Recordset r = fila(QStringLiteral("CNV_PadronRpt2"), padron::guardarReportePadron(base(), f));
    auto bloque = [&](int c) { return padron::Bloque_Jurisdiccion(f.jurisdicciones.at(c - 901)); };
    // Unmarked jurisdictions are skipped and each line holds two blocks. 901 and 905 fill Jur0,
    // 912 is alone in Jur1, and Jur2 to Jur11 stay Null.
    EXPECT_EQ(r.value(QStringLiteral("Prp_vc_Jur0")), staging::trimmed(bloque(901) + bloque(905)));
    EXPECT_EQ(r.value(QStringLiteral("Prp_vc_Jur1")), staging::trimmed(bloque(912)));
    // The second block starts at 61, so each block is 61 characters wide and a full line is 122.
    EXPECT_EQ(r.text(QStringLiteral("Prp_vc_Jur0")).mid(61, 3), QStringLiteral("905"));
    for (int i = 2; i < 12; ++i) EXPECT_TRUE(r.value(QStringLiteral("Prp_vc_Jur%1").arg(i)).isNull()) << i;

    QList<int> todas;
    for (int c = 901; c <= 924; ++c) todas << c;
    const auto lineas = padron::lineasJurisdiccion(grilla(todas));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(lineas[size_t(i)].size(), 122);
        EXPECT_EQ(lineas[size_t(i)].mid(61, 3), QString::number(902 + 2 * i));
    }
}

TEST_F(StagingTest, DetailRowsAtOrAboveTheNewNumberGoFirst)
{
    // The orphan rows are then placed at previo+1, the number the next save will take, and at
    // previo+5.
    const qint64 previo = padron::guardarReportePadron(base(), formulario());
    // Detail rows left without their header under the next numbers.
    for (const char* t : {"CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"})
        for (qint64 k : {previo + 1, previo + 5})
            base().execute(QStringLiteral("insert into %1 (Prp_i_NumRep, Prp_i_Cuit) values (?, 1)").arg(QLatin1String(t)),
                           {k});
    const qint64 n = padron::guardarReportePadron(base(), formulario());
    EXPECT_EQ(n, previo + 1);
    for (const char* t : {"CNV_PadronRpt2", "CNV_PadronRpt3", "CNV_PadronRpt4"}) {
        const QString tabla = QLatin1String(t);
        // Both orphans are gone from each detail table. Only the rows for previo and n remain,
        // which makes 2.
        EXPECT_EQ(cuenta(tabla), 2) << t;
        EXPECT_EQ(fila(tabla, n).integer(QStringLiteral("Prp_i_Cuit")), 30700000016LL) << t;
        EXPECT_FALSE(fila(tabla, previo).eof()) << t;
    }
}

TEST_F(StagingTest, AFailureLeavesNothingOfTheAttempt)
{
    padron::guardarReportePadron(base(), formulario());
    // The trigger makes the insert into the third table fail after the header and the second table
    // have been written in the same attempt.
    base().execute(QStringLiteral("create trigger falla before insert on CNV_PadronRpt3 begin "
                                  "select raise(abort, 'falla'); end"));
    EXPECT_THROW(padron::guardarReportePadron(base(), formulario()), db::Exception);
    // Neither of the earlier inserts survives the exception, so each table keeps only the first
    // report's row.
    EXPECT_EQ(cuenta(QStringLiteral("CNV_PadronRpt")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("CNV_PadronRpt2")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("CNV_PadronRpt3")), 1);
    // The trigger is dropped so it does not outlive this test's checks.
    base().execute(QStringLiteral("drop trigger falla"));
}

TEST_F(StagingTest, DateOnATwelveHourClockWhateverTheLocale)
{
    struct Caso {
        QTime hora;
        const char* texto;
    };
    // Midnight shows as 12 a.m. and noon as 12 p.m., with dotted markers and zero-padded hours.
    const Caso casos[] = {{QTime(0, 5, 9), "15/04/2001 12:05:09 a.m."},
                          {QTime(11, 59, 59), "15/04/2001 11:59:59 a.m."},
                          {QTime(12, 0, 0), "15/04/2001 12:00:00 p.m."},
                          {QTime(13, 5, 0), "15/04/2001 01:05:00 p.m."}};
    const QLocale antes;
    // The same text is expected under two different default locales, so the format cannot depend
    // on the default.
    for (const QLocale& l : {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
        QLocale::setDefault(l);
        for (const Caso& c : casos)
            EXPECT_EQ(padron::fechaReporte(QDateTime(QDate(2001, 4, 15), c.hora)), QString::fromUtf8(c.texto));
    }
    // The saved default is put back so later tests run with it.
    QLocale::setDefault(antes);
}

}  // namespace
