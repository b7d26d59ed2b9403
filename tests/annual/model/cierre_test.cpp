// The closing checks in their order over documents, no window: each failure's message, tab and
// control (the window's side, tests/annual/cierre_test.cpp: the tab, the beep, the box and the
// focus).

#include "annual/model/actividades.h"
#include "annual/model/cierre.h"
#include "annual/model/coefficients.h"
#include "annual/model/declaracion.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

namespace colAct = annual::colAct;
namespace colJur = annual::colJur;
using annual::Falla;

// A date box's shown text of its digits ("" blank).
QString fecha(const QString& digitos)
{
    // An empty digit string gives the same mask the constructor stores as the blank balance date,
    // so a blank exemption date reads like an untouched date box.
    if (digitos.isEmpty()) return QStringLiteral("  /  /    ");
    // The digits are cut into day, month and year without checking them: "31022001" becomes
    // "31/02/2001" and "0101" becomes "01/01/" with no year. Invalid dates therefore reach the
    // closing checks exactly as a user would type them.
    return digitos.left(2) + QLatin1Char('/') + digitos.mid(2, 2) + QLatin1Char('/') + digitos.mid(4);
}

// An exemption line: its law, its list entry, its two dates as digits.
annual::ExencionDJ linea(const QString& ley, int indice, const QString& inicio, const QString& expiracion)
{
    // The date arguments go through fecha, so each case can write bare digits or "" for a blank
    // box.
    annual::ExencionDJ l;
    l.ley = ley;
    l.indice = indice;
    l.inicio = fecha(inicio);
    l.expiracion = fecha(expiracion);
    return l;
}

// Every activity built here has article 2 and description "A", with its treatment left at the
// default, so activities differ only by code and amounts.
annual::ActividadDJ actividad(qint64 codigo, const char* i, const char* ii, const char* iii)
{
    annual::ActividadDJ a;
    a.articulo = 2;
    a.codigo = codigo;
    a.descripcion = QStringLiteral("A");
    // The three texts fill columns I, II and III. In the constructor they add to 600+400 =
    // 1.000,00, 200+0 = 200,00 and 300+400 = 700,00.
    a.ibd = annual::Importe_DeTexto(QString::fromLatin1(i));
    a.ing = annual::Importe_DeTexto(QString::fromLatin1(ii));
    a.bing = annual::Importe_DeTexto(QString::fromLatin1(iii));
    return a;
}

// A declaration that passes every check: coefficients 0,5 + 0,5; activity totals I 1.000,00,
// II 200,00, III 700,00; IVA 50,00, deductions 50,00; Rubro 3.1 total 200,00; no balance date.
struct Declaracion {
    annual::Declaracion d;

    Declaracion()
    {
        // Two coefficients of 0,5000, read with four decimals, sum to exactly 1. A sum of 1 is one
        // of the two totals the coefficient check accepts.
        for (int codigo : {901, 902}) {
            annual::JurisdiccionDJ j;
            j.codigo = codigo;
            j.coefUnico = annual::Valor_DeTexto(QStringLiteral("0,5000"), 4);
            d.jurisdicciones << j;
        }
        // Column II totals 200,00, the value totalR3 carries. The "rubro 3.1" case lowers totalR3
        // by one cent and fails.
        d.actividades << actividad(11111, "600,00", "200,00", "300,00") << actividad(11112, "400,00", "0,00", "400,00");
        // Each exemption line has no law, index 0 and blank dates, so no exemption check fires on
        // the base declaration.
        for (auto& l : d.exenciones) l = linea(QString(), 0, QString(), QString());
        d.totalR3 = QStringLiteral("200,00");
        // IVA and deductions are both 50,00. Lowering the deductions to 49,99 fails with the
        // gross-income message.
        d.montoIva = QStringLiteral("50,00");
        d.montoDeduc = QStringLiteral("50,00");
        // With no balance date the declaration passes. The edge cases show that a filled date must
        // fall in 2001, the year set next, or in 2002.
        d.fecUltBalance = QStringLiteral("  /  /    ");
        d.clave.anio = 2001;
    }
    // The Falla is rebuilt from the current document on each call, so a case may change d and
    // validate again.
    Falla validar() const { return annual::Validar_Cierre(d); }
};

TEST(Cierre, AValidDeclarationPasses)
{
    Declaracion k;
    // The base declaration must pass. On failure the message is printed, since every later case
    // rests on this base.
    EXPECT_TRUE(k.validar().ok()) << k.validar().mensaje.toStdString();
    // All coefficients zero, and 0,3333 + 0,3333 + 0,3334, pass too.
    for (auto& j : k.d.jurisdicciones) j.coefUnico = Decimal();
    // Coefficients that are all zero pass, as the zero-sum alternative.
    EXPECT_TRUE(k.validar().ok());
    // A copy of the first jurisdiction makes three rows, whose thirds add to 0,3333+0,3333+0,3334
    // = 1,0000 exactly.
    k.d.jurisdicciones << k.d.jurisdicciones.first();
    const QStringList tercios = {"0,3333", "0,3333", "0,3334"};
    for (int r = 0; r < 3; ++r) k.d.jurisdicciones[r].coefUnico = annual::Valor_DeTexto(tercios[r], 4);
    EXPECT_TRUE(k.validar().ok());
}

TEST(Cierre, EachCheckInItsOrder)
{
    // Each case changes one thing in a fresh valid declaration, so the failure reported comes from
    // that change alone.
    struct Caso {
        const char* nombre;
        std::function<void(Declaracion&)> cambio;
        Falla::Control control;
        int tab;
        // This is the exemption line that failed, or -1 when the failure lies outside the
        // exemption lines.
        int linea;
        QString mensaje;
    };
    const QString exencion = QStringLiteral("Debe completar los datos relacionados con la/s exencion/es");
    const std::vector<Caso> casos = {
        {"coeficientes",
         [](Declaracion& k) { k.d.jurisdicciones[0].coefUnico = annual::Valor_DeTexto(QStringLiteral("0,4999"), 4); },
         Falla::CoefUnico, 1, -1, "La Sumatoria de los Coeficientes Unicos debe ser 1 (uno) o 0 (cero)"},
        {"jurisdiccion sin ley", [](Declaracion& k) { k.d.exenciones[1].indice = 1; }, Falla::Ley, 0, 1, exencion},
        {"ley sin jurisdiccion", [](Declaracion& k) { k.d.exenciones[2].ley = QStringLiteral("   "); }, Falla::Ley, 0, 2,
         exencion},
        {"inicio", [](Declaracion& k) { k.d.exenciones[0] = linea("Ley", 1, "31022001", ""); }, Falla::FechaInicio, 0, 0,
         "Ingrese la Fecha de Inicio"},
        {"inicio a medias", [](Declaracion& k) { k.d.exenciones[0] = linea("Ley", 1, "0101", ""); }, Falla::FechaInicio,
         0, 0, "Ingrese la Fecha de Inicio"},
        {"expiracion", [](Declaracion& k) { k.d.exenciones[0] = linea("Ley", 1, "", "31022001"); }, Falla::FechaExpiracion,
         0, 0, "Ingrese la Fecha de Expiración"},
        {"orden", [](Declaracion& k) { k.d.exenciones[0] = linea("Ley", 1, "01012001", "01012001"); },
         Falla::FechaExpiracion, 0, 0, "La Fecha de Expiración debe ser mayor a la Fecha de Inicio"},
        {"diez", [](Declaracion& k) { k.d.otras << actividad(11113, "", "", ""); }, Falla::OtrasActividades, 0, -1,
         "Debe ingresar por lo menos diez de las Actividades declaradas"},
        {"importe", [](Declaracion& k) { k.d.actividades[1].ing.reset(); }, Falla::Importe, 0, -1,
         "Debe ingresar el Importe"},
        {"rubro 3.1", [](Declaracion& k) { k.d.totalR3 = QStringLiteral("199,99"); }, Falla::NAI, 0, -1,
         "El Total del Rubro 3.1 debe coincidir con el Total de Ingresos No Gravados, Desgravados y Exentos (II)"},
        {"ingresos", [](Declaracion& k) { k.d.montoDeduc = QStringLiteral("49,99"); }, Falla::IBD, 0, -1,
         annual::Mensaje_IngresosBrutos()},
        {"balance invalido", [](Declaracion& k) { k.d.fecUltBalance = QStringLiteral("30/02/2002"); },
         Falla::FecUltBalance, 1, -1, "Ingrese la Fecha del Ultimo Balance"},
        {"balance de otro año", [](Declaracion& k) { k.d.fecUltBalance = QStringLiteral("31/12/2003"); },
         Falla::FecUltBalance, 1, -1,
         "La Fecha de Balance debe corresponder al Ejercicio Fiscal que se declara, o al año siguiente.  "},
    };
    // A new Declaracion for each case keeps one case's change from leaking into the next.
    for (const Caso& c : casos) {
        Declaracion k;
        c.cambio(k);
        const Falla f = k.validar();
        EXPECT_EQ(f.control, c.control) << c.nombre;
        EXPECT_EQ(f.tab, c.tab) << c.nombre;
        EXPECT_EQ(f.linea, c.linea) << c.nombre;
        EXPECT_EQ(f.mensaje, c.mensaje) << c.nombre;
    }
    // The gross-income message is compared above only with itself, so its shape is pinned here:
    // six lines, the second one empty.
    EXPECT_EQ(annual::Mensaje_IngresosBrutos().split(QLatin1Char('\n')).size(), 6);
    EXPECT_EQ(annual::Mensaje_IngresosBrutos().split(QLatin1Char('\n'))[1], QString());
}

TEST(Cierre, EdgesThatPass)
{
    // Each of these changes, made alone on a fresh declaration, must still pass.
    const std::vector<std::pair<const char*, std::function<void(Declaracion&)>>> casos = {
        {"expiracion sin inicio", [](Declaracion& k) { k.d.exenciones[0] = linea("Ley", 1, "", "01012001"); }},
        {"fechas en orden", [](Declaracion& k) { k.d.exenciones[0] = linea("Ley", 1, "01012001", "02012001"); }},
        {"lista sin elegir", [](Declaracion& k) { k.d.exenciones[0].indice = -1; }},
        {"balance del año", [](Declaracion& k) { k.d.fecUltBalance = QStringLiteral("31/12/2001"); }},
        {"balance del siguiente", [](Declaracion& k) { k.d.fecUltBalance = QStringLiteral("31/12/2002"); }},
        {"ceros", [](Declaracion& k) {
             k.d.actividades[1] = actividad(11112, "0,00", "0,00", "0,00");
             k.d.actividades[0].ibd = annual::Importe_DeTexto(QStringLiteral("1.000,00"));
             k.d.actividades[0].bing = annual::Importe_DeTexto(QStringLiteral("700,00"));
         }},
    };
    for (const auto& [nombre, cambio] : casos) {
        Declaracion k;
        cambio(k);
        EXPECT_TRUE(k.validar().ok()) << nombre << ": " << k.validar().mensaje.toStdString();
    }
    // Ten in the grid and others in the list pass; nine do not.
    Declaracion k;
    // Ten activities with distinct codes 0 to 9 and all amounts zero. The totals, IVA and
    // deductions are set to zero so the earlier checks stay met.
    k.d.actividades.clear();
    for (int i = 0; i < 10; ++i) k.d.actividades << actividad(i, "0,00", "0,00", "0,00");
    k.d.totalR3 = QStringLiteral("0,00");
    k.d.montoIva = QStringLiteral("0,00");
    k.d.montoDeduc = QStringLiteral("0,00");
    // Two activities wait in the list of others, which requires ten in the grid. Removing one grid
    // row below leaves nine, and the check fails with OtrasActividades.
    k.d.otras << actividad(20, "", "", "") << actividad(21, "", "", "");
    EXPECT_TRUE(k.validar().ok()) << k.validar().mensaje.toStdString();
    k.d.actividades.removeAt(0);
    EXPECT_EQ(k.validar().control, Falla::OtrasActividades);

    // The blank row the only activity leaves has no amounts: it fails on its first one.
    Declaracion blanca;
    // A single default activity marked enBlanco stands for the blank row. It has no amounts, so it
    // fails at row 0 in column I, the first amount checked.
    blanca.d.actividades = {annual::ActividadDJ{}};
    blanca.d.actividades[0].enBlanco = true;
    const Falla f = blanca.validar();
    EXPECT_EQ(f.control, Falla::Importe);
    EXPECT_EQ(f.fila, 0);
    EXPECT_EQ(f.columna, colAct::IBD);
    EXPECT_EQ(f.mensaje, QStringLiteral("Debe ingresar el Importe"));
}

}  // namespace
