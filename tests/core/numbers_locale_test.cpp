// Amounts never follow the C library's locale: on Unix the application object takes the user's
// settings, where printf would write "," as the decimal mark.

#include "core/controls.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(DecimalLocale, FromDoubleIgnoresADecimalCommaLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    for (const char* name : {"es_AR.UTF-8", "es_AR.utf8", "es_ES.UTF-8", "de_DE.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = true;
            break;
        }
    if (!comma) {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no system locale with a decimal comma";
    }
    const QString a = Decimal::fromDouble(1234.5).toString();
    const QString b = Decimal::fromDouble(0.1 + 0.2).toString();
    const QString c = Formato_Numero(1234.567);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(a, QStringLiteral("1234.5"));
    EXPECT_EQ(b, QStringLiteral("0.3"));
    EXPECT_EQ(c, QStringLiteral("1.234,57"));
}
