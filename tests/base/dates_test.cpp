// Month names and date-text conversions.

#include "base/clock.h"
#include "base/dates.h"

#include <gtest/gtest.h>

TEST(NombreMes, Range)
{
    EXPECT_EQ(Nombre_Mes(1), "Enero");
    EXPECT_EQ(Nombre_Mes(9), "Septiembre");
    EXPECT_EQ(Nombre_Mes(12), "Diciembre");
    EXPECT_EQ(Nombre_Mes(0), "");
    EXPECT_EQ(Nombre_Mes(13), "");
}

TEST(FechaDeDigitos, BuildsAndRollsOver)
{
    struct Case {
        const char* in;
        QDate out;
    } cases[] = {
        {"15082024", QDate(2024, 8, 15)},
        {"31022024", QDate(2024, 3, 2)},    // day rolls into March
        {"00132001", QDate(2001, 12, 31)},  // month 13 is January 2002, day 0 the day before
        {"01011753", QDate(1753, 1, 1)},
        {"29021900", QDate(1900, 3, 1)},
        {"0101  24", QDate(2024, 1, 1)},    // a short year: 0-29 are 2000-2029
        {"010129", QDate(2029, 1, 1)},
        {"010130", QDate(1930, 1, 1)},      // 30-99 are 1930-1999
        {"010199", QDate(1999, 1, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(Fecha_DeDigitos(c.in), c.out) << c.in;
    // Every day and month, in range or carried over, as the first of the year moved forward.
    for (int anio : {1753, 1900, 2000, 2024, 2200})
        for (int mes = 0; mes <= 13; ++mes)
            for (int dia = 0; dia <= 32; ++dia)
                ASSERT_EQ(Fecha_DeDigitos(QStringLiteral("%1%2%3").arg(dia, 2, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0')).arg(anio)),
                          QDate(anio, 1, 1).addMonths(mes - 1).addDays(dia - 1))
                    << dia << "/" << mes << "/" << anio;
    EXPECT_EQ(Fecha_DeTexto("31/12/2000"), QDate(2000, 12, 31));
    EXPECT_EQ(Fecha_DeTexto("31/04/2023"), QDate(2023, 5, 1));
}

// A date's text is its three parts run together, whatever they hold: blanks, signs, letters,
// texts shorter or longer than "dd/mm/yyyy".
TEST(FechaDeTexto, ReadsThePartsRunTogether)
{
    EXPECT_EQ(Fecha_DeTexto(" 1/ 3/2001"), QDate(2001, 3, 1));
    EXPECT_EQ(Fecha_DeTexto("01/03/2001 10:00"), QDate(2001, 3, 1));
    for (const char* t : {"01/03/2001", " 1/ 3/2001", "1/3/2001", "01/03/01", "01/03/  01", "aa/bb/cccc", "31.12.1999",
                          "+1/-2/2001", "01/03/2001 10:00", "", "  /  /    ", "0a/03/2001", "01/03/2.01"}) {
        const QString s = QString::fromLatin1(t);
        EXPECT_EQ(Fecha_DeTexto(s), Fecha_DeDigitos(s.mid(0, 2) + s.mid(3, 2) + s.mid(6, 4))) << t;
    }
}

// The texts of dates and moments are those of their formats, at the edges of four-digit years.
TEST(TextoFecha, TheFormatsTexts)
{
    EXPECT_EQ(Texto_Fecha(QDate(2001, 3, 1)), "01/03/2001");
    EXPECT_EQ(Texto_Fecha(QDate()), "");
    EXPECT_EQ(Texto_FechaHora(QDateTime(QDate(2001, 7, 16), QTime(9, 5, 7))), "16/07/2001 09:05:07");
    EXPECT_EQ(Texto_FechaHora(QDateTime()), "");
    for (const QDate& f : {QDate(1, 1, 1), QDate(99, 12, 31), QDate(999, 6, 15), QDate(1752, 9, 14), QDate(2000, 2, 29),
                           QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15)}) {
        EXPECT_EQ(Texto_Fecha(f), f.toString(QStringLiteral("dd/MM/yyyy"))) << f.toString().toStdString();
        const QDateTime m(f, QTime(23, 59, 58));
        EXPECT_EQ(Texto_FechaHora(m), m.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))) << f.toString().toStdString();
    }
    for (QDate f(2023, 12, 20); f < QDate(2025, 1, 10); f = f.addDays(1)) {
        ASSERT_EQ(Texto_Fecha(f), f.toString(QStringLiteral("dd/MM/yyyy")));
        const QDateTime m(f, QTime(f.day() % 24, f.month() * 4, f.dayOfYear() % 60));
        ASSERT_EQ(Texto_FechaHora(m), m.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    }
}

TEST(QuitarBarras, ByTrimmedLength)
{
    EXPECT_EQ(Quitar_Barras("05/2001"), "052001");
    EXPECT_EQ(Quitar_Barras("31/12/2000"), "31122000");
    EXPECT_EQ(Quitar_Barras("31/12/200"), "");  // 9 characters
    EXPECT_EQ(Quitar_Barras(""), "");
    EXPECT_EQ(Quitar_Barras("          "), "");
    EXPECT_EQ(Quitar_Barras("  /  /    "), "");  // an empty date box: 6 characters once trimmed
}

TEST(SepararFecha, Parts)
{
    int d = -1, m = -1, a = -1;
    Separar_Fecha("07/03/2015", d, m, a);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(a, 2015);
    Separar_Fecha("  /  /    ", d, m, a);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(a, 0);
}

TEST(TextoFecha, ShownFormOrBlank)
{
    EXPECT_EQ(Texto_Fecha(QDate(2001, 3, 7)), "07/03/2001");
    EXPECT_EQ(Texto_Fecha(QDate()), "");
}

// The clock to the second is the local time of the second the system is in, and a fixed clock
// as it was set.
TEST(Reloj, AlSegundoIsTheLocalTimeOfTheCurrentSecond)
{
    const QDateTime antes = QDateTime::currentDateTime();
    const QDateTime t = Ahora_AlSegundo();
    const QDateTime despues = QDateTime::currentDateTime();
    EXPECT_EQ(t.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(t.time().msec(), 0);
    EXPECT_GE(t.toSecsSinceEpoch(), antes.toSecsSinceEpoch());
    EXPECT_LE(t.toSecsSinceEpoch(), despues.toSecsSinceEpoch());

    const QDateTime fijo(QDate(2025, 3, 4), QTime(5, 6, 7, 890));
    Fijar_Reloj([fijo] { return fijo; });
    EXPECT_EQ(Ahora_AlSegundo(), fijo);
    Fijar_Reloj({});
    EXPECT_NE(Ahora_AlSegundo(), fijo);
}
