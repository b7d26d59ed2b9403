// The header checks before an annual declaration opens, over plain values, no window: each
// failure's text, its control, and the order in which they are made.

#include "annual/model/chequeos.h"

#include <gtest/gtest.h>

#include <vector>

using annual::CabeceraDJ;
using annual::Falla;

TEST(Cabecera, TheFirstFailureOfTaxpayerYearAndNumber)
{
    const QString contribuyente = QStringLiteral("Debe seleccionar un Contribuyente");
    const QString anio = QStringLiteral("Ingrese el Año");
    const QString numero = QStringLiteral("Ingrese cero si es Original o el Nº de Rectificativa correspondiente");
    const struct {
        CabeceraDJ c;
        QString mensaje;
        Falla::Control control;
    } casos[] = {
        {{false, "", ""}, contribuyente, Falla::Cont},
        {{false, "2001", "00"}, contribuyente, Falla::Cont},
        {{true, "", "00"}, anio, Falla::Ano},
        {{true, "1899", ""}, anio, Falla::Ano},
        {{true, "2101", "00"}, anio, Falla::Ano},
        {{true, "1900", ""}, numero, Falla::Rectificativa},
        {{true, "2100", "00"}, QString(), Falla::Ninguno},
        {{true, "1900", "0"}, QString(), Falla::Ninguno},
    };
    for (const auto& k : casos) {
        const Falla f = annual::Validar_Cabecera(k.c);
        EXPECT_EQ(f.mensaje, k.mensaje) << k.c.anio.toStdString() << "/" << k.c.numero.toStdString();
        EXPECT_EQ(f.control, k.control) << k.c.anio.toStdString();
        EXPECT_EQ(f.ok(), k.mensaje.isEmpty());
        // A header failure beeps and shows no tab.
        if (!f.ok()) {
            EXPECT_TRUE(f.beep);
            EXPECT_EQ(f.tab, -1);
        }
    }
}

TEST(Cabecera, ACeasedTaxpayerAndTheInscriptionNumber)
{
    const Falla baja = annual::Validar_Baja(true);
    EXPECT_EQ(baja.mensaje, QStringLiteral("El Contribuyente fue dado de baja con anterioridad al año que se declara"));
    EXPECT_EQ(baja.control, Falla::Ano);
    EXPECT_TRUE(annual::Validar_Baja(false).ok());

    const QString sin = QStringLiteral("Este Contribuyente no posee Nº de Inscripción al Vavazera Zuvurudodoro");
    // The number the header shows, or the register's 22 (which the header does not show).
    const std::vector<std::tuple<const char*, const char*, QString>> casos = {
        {"901 - 123456 - 3", "9011234563", ""}, {"", "0", sin}, {"  ", "0", sin}, {"", "22", ""}, {"", " 22 ", ""},
    };
    for (const auto& [mostrada, registro, mensaje] : casos) {
        const Falla f = annual::Validar_Inscripcion(QString::fromUtf8(mostrada), QString::fromUtf8(registro));
        EXPECT_EQ(f.mensaje, mensaje) << mostrada << " " << registro;
        EXPECT_EQ(f.control, Falla::Ninguno);
    }
}
