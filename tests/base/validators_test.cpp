// CUIT, inscription number and date checks.

#include "base/validators.h"

#include <gtest/gtest.h>

// Only the first 11 characters are checked, so text after a valid CUIT passes; fewer than 11
// digits, or a non-digit among them, fails.
TEST(ValidaCuit, Cases)
{
    struct Case {
        const char* in;
        bool out;
    } cases[] = {
        {"30500010912", true},   {"30500010913", false}, {"3050001091", false},  {"20123456786", true},
        {"00000000000", true},   {"30500010912xyz", true}, {"3050001091 ", false}, {"3050001091A", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Valida_Cuit(c.in), c.out) << c.in;
}

// Codes seen here: 0 accepted, 1 empty or a non-digit, 2 wrong length (9 and 11 digits), 3 for the
// rejected prefixes shown, 4 when only the last digit differs from an accepted number.
TEST(ValidaNroInscripcion, Codes)
{
    struct Case {
        const char* in;
        int out;
    } cases[] = {
        {"9011234563", 0}, {"9011234560", 4}, {"901123456", 2}, {"9001234563", 3}, {"9251234563", 3},
        {"90A1234563", 1}, {"9010000001", 0}, {"9011000000", 0}, {"", 1},         {"92412345678", 2},
        {"9241234563", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Valida_NroInscripcion(c.in), c.out) << c.in;
}

// Accepts real dates from 01/01/1753 to 31/12/2200 with the Gregorian leap rule;
// Valida_FechaDigitos gives the same answer for the eight digits without slashes.
TEST(ValidaFecha, Range)
{
    struct Case {
        const char* in;
        bool out;
    } cases[] = {
        {"29/02/2000", true},  {"29/02/2024", true},  {"29/02/1900", false}, {"31/04/2023", false},
        {"31/12/2200", true},  {"01/01/2201", false}, {"31/12/1752", false}, {"01/01/1753", true},
        {"00/01/2000", false}, {"01/13/2000", false}, {"  /  /    ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Valida_Fecha(c.in), c.out) << c.in;
        const QString digitos = QString(c.in).remove('/');
        EXPECT_EQ(Valida_FechaDigitos(digitos), c.out) << digitos.toStdString();
    }
    EXPECT_FALSE(Valida_FechaDigitos("        "));
    EXPECT_FALSE(Valida_FechaDigitos(""));
}

// Months outside 1 to 12 give 0.
TEST(DiasMes, Months)
{
    EXPECT_EQ(Dias_Mes(1, 2023), 31);
    EXPECT_EQ(Dias_Mes(4, 2023), 30);
    EXPECT_EQ(Dias_Mes(2, 2023), 28);
    EXPECT_EQ(Dias_Mes(2, 2024), 29);
    EXPECT_EQ(Dias_Mes(2, 1900), 28);
    EXPECT_EQ(Dias_Mes(2, 2000), 29);
    EXPECT_EQ(Dias_Mes(0, 2000), 0);
    EXPECT_EQ(Dias_Mes(13, 2000), 0);
}
