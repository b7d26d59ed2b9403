// The checks of a monthly declaration as plain functions, without any window: each failure with
// its box (text, beep, icon, the box to mend, the tab to show) and its import-log entry.

#include "monthly/model/chequeos.h"
#include "monthly/model/codigos.h"

#include "monthly/model/monthly_datos.h"
#include "support/fixture_base.h"

#include <gtest/gtest.h>

#include <functional>

namespace monthlytest {
namespace {

using monthly::Cabecera;
using monthly::Declaracion;
using monthly::Falla;

// Fixture that runs the monthly data helpers over a plain program folder. Each test stores its own
// taxpayer first, and the database changes made by one case stay visible to the later cases.
class ChequeosTest : public DatosMensuales<testsupport::PlainFolderTest> {
protected:
    // A header that passes every check: the basic taxpayer, 03/2001, number 00, jurisdiction 901,
    // due 10/04/2001.
    Cabecera cabecera() const
    {
        Cabecera c;
        c.conContribuyente = true;
        // Uses the same CUIT that contribuyenteBasico stores, so the header's taxpayer matches the
        // stored taxpayer, activity and jurisdiction rows.
        c.cuit = kCuit.toLongLong();
        c.inscripcion = "9011234563";
        c.periodo = monthly::Periodo{3, 2001};
        c.rectifica = "00";
        c.jurisdiccion = 901;
        // 10/04/2001 falls in April, the month after period 03/2001. It therefore passes both
        // due-date rules: it is after the period, and it is within the following month.
        c.vencimiento = QDate(2001, 4, 10);
        return c;
    }
    // Today is fixed at 20/02/2002 so the later-period check does not depend on the clock: 03/2001
    // is before it and 03/2002 is after it.
    const QDate hoy{2002, 2, 20};
};

// One failing header. A zero codigoLog means the failure writes no import-log entry, and beep
// stays false unless a case sets it.
struct CasoCabecera {
    const char* nombre;
    std::function<void(Cabecera&, db::Database&)> preparar;
    const char* mensaje;
    int codigoLog;
    Falla::Control control;
    bool beep = false;
};

// Proves the order of the checks. Each case's preparar also breaks a check further down the list,
// for example "no taxpayer" also clears the period, so getting the earlier message proves that
// check runs first.
TEST_F(ChequeosTest, HeaderChecksInTheirOrder)
{
    contribuyenteBasico();
    // The untouched header must pass, so every failure in the loop comes only from what that
    // case's preparar changed.
    EXPECT_TRUE(monthly::Validar_Cabecera(base(), cabecera(), hoy).ok());
    Cabecera veintidos = cabecera();
    // An inscription of "22" passes, while the "no inscription" case shows that "0" fails.
    veintidos.inscripcion = "22";
    EXPECT_TRUE(monthly::Validar_Cabecera(base(), veintidos, hoy).ok());

    // Listed in the order the checks run; each entry is expected to fail on its own check and no
    // earlier one.
    const std::vector<CasoCabecera> casos = {
        {"no taxpayer", [](Cabecera& c, auto&) { c.conContribuyente = false; c.periodo.reset(); },
         "Debe seleccionar la Razón Social o el Apellido y Nombres", 0, Falla::Cont},
        {"no inscription", [](Cabecera& c, auto&) { c.inscripcion = "0"; c.periodo.reset(); },
         "Este Contribuyente no posee Nº de Inscripción al Vavazera Zuvurudodoro", monthly::LogSinInscripcion,
         Falla::Ninguno},
        {"no period", [](Cabecera& c, auto&) { c.periodo.reset(); c.rectifica = ""; },
         "Debe ingresar un Período Correcto ! ", 0, Falla::AAnio},
        {"ceased", [](Cabecera& c, db::Database& b) {
             // Clearing the rectification number would trip the number check, which comes later,
             // so the expected message proves the ceased check comes first.
             c.rectifica = "";
             // A ceasing date of 15/02/2001 is before period 03/2001, so the taxpayer counts as
             // ceased for it. This case is the only header failure that beeps without also being
             // the number check.
             b.execute("update CNV_ContJur set coj_dt_fecbaja = '2001-02-15' where coj_i_jurisdiccionid = 901"); },
         "Este Contribuyente fue dado de baja con anterioridad a este Período.", monthly::LogContribuyenteDeBaja,
         Falla::AAnio, true},
        {"no number", [](Cabecera& c, auto&) { c.rectifica = "  "; c.periodo = monthly::Periodo{3, 2002}; },
         "Ingrese un Número de Rectificativa. Cero si es Original.", 0, Falla::ACod, true},
        {"later period", [](Cabecera& c, auto&) { c.periodo = monthly::Periodo{3, 2002}; c.jurisdiccion = 0; },
         "El Período no puede ser posterior a la Fecha Actual", monthly::LogPeriodoPosterior, Falla::AAnio},
        {"no jurisdiction", [](Cabecera& c, auto&) { c.jurisdiccion = 0; c.vencimiento = QDate(); },
         "Debe ingresar la Jurisdicción correspondiente", 0, Falla::Jur},
        {"no due date", [](Cabecera& c, auto&) { c.vencimiento = QDate(); },
         "Debe ingresar una Fecha de Vencimiento Válida", monthly::LogVencimientoInvalido, Falla::FecVenc},
        {"due on the period's first day", [](Cabecera& c, auto&) { c.vencimiento = QDate(2001, 3, 1); },
         "La fecha de vencimiento debe ser posterior al Período de la Declaración", monthly::LogVencimientoAnterior,
         Falla::FecVenc},
        {"due two months later", [](Cabecera& c, auto&) { c.vencimiento = QDate(2001, 5, 2); },
         "La fecha de vencimiento debe ser durante el mes siguiente del Período de la Declaración",
         monthly::LogVencimientoFueraDeMes, Falla::FecVenc},
        {"jurisdiction not started", [](Cabecera&, db::Database& b) {
             // The jurisdiction now starts on 01/04/2001, after period 03/2001. Only the database
             // changes; the header stays the passing one.
             b.execute("update CNV_ContJur set coj_dt_fecinic = '2001-04-01' where coj_i_jurisdiccionid = 901"); },
         "La Jurisdicción seleccionada no se inició para el período indicado", monthly::LogJurisdiccionNoIniciada,
         Falla::Jur},
    };
    for (const CasoCabecera& c : casos) {
        // Resets both dates before each case, because the "ceased" and "not started" cases write
        // to CNV_ContJur and those rows stay changed for the next case. 2000-01-01 is the start
        // date contribuyenteBasico stores.
        base().execute("update CNV_ContJur set coj_dt_fecbaja = null, coj_dt_fecinic = '2000-01-01'");
        Cabecera cab = cabecera();
        // preparar gets the fresh header copy and the shared database, so a case can break either
        // one.
        c.preparar(cab, base());
        const Falla f = monthly::Validar_Cabecera(base(), cab, hoy);
        EXPECT_EQ(f.mensaje, QString::fromUtf8(c.mensaje)) << c.nombre;
        EXPECT_EQ(f.codigoLog, c.codigoLog) << c.nombre;
        EXPECT_EQ(f.control, c.control) << c.nombre;
        EXPECT_EQ(f.beep, c.beep) << c.nombre;
        // Only the jurisdiction-not-started failure is shown without an icon; every other case
        // expects one.
        EXPECT_EQ(f.sinIcono, c.codigoLog == monthly::LogJurisdiccionNoIniciada) << c.nombre;
    }
}

// A CM03 that passes the closing checks: one complete row, the four Rubro 2 amounts, the country
// income and a coefficient.
Declaracion completa()
{
    Declaracion d;
    // d.clave.tipo is 3 here. The cases that set it to 4 move the checks from the coefficient to
    // the CM04 panel.
    d.clave = {20123456786LL, {3, 2001}, 901, 3, 0};
    // One row with a base of 1.000,00 at 2,00 giving 20,00, so it is neither blank nor missing its
    // tax.
    d.actividades = {monthly::Fila_DeCeldas({"02", "011112/0", "", "1.000,00", "2,00", "20,00"})};
    // The four Rubro 2 amounts are set to zero, not left unset; an unset one fails, as the "no
    // balance in favour" and "no interest" cases show.
    for (monthly::Importe* i : {&d.saldoFavor, &d.retenciones, &d.percepciones, &d.intereses}) *i = Decimal();
    d.totIngPais = Decimal(1000);
    d.coefUnificado = Decimal(1);
    return d;
}

// An empty mensaje means the declaration passes. codigoLog 0 means no log entry, and pagina -1
// means no tab is switched to.
struct CasoCierre {
    const char* nombre;
    std::function<void(Declaracion&)> preparar;
    const char* mensaje;  // "" passes
    int codigoLog = 0;
    Falla::Control control = Falla::Ninguno;
    int pagina = -1;
};

// Same scheme as the header test: each case also breaks a later check, for example "no
// coefficient" also clears the balance in favour, so the expected message fixes the order.
TEST_F(ChequeosTest, ClosingChecksInTheirOrder)
{
    contribuyenteBasico();
    const std::vector<CasoCierre> casos = {
        {"complete", [](Declaracion&) {}, ""},
        {"no country income", [](Declaracion& d) { d.totIngPais.reset(); d.coefUnificado.reset(); },
         "Ingrese el Total de Ingresos de todo el Pais.", 0, Falla::TotIngPais},
        {"no coefficient", [](Declaracion& d) { d.coefUnificado.reset(); d.saldoFavor.reset(); },
         "Ingrese el Coeficiente Unificado.", 0, Falla::CoefUni},
        {"coefficient above 1", [](Declaracion& d) { d.coefUnificado = Decimal::parse("1.0001"); },
         "Ingrese un valor entre 0 y 1", monthly::LogCoeficienteInvalido, Falla::CoefUni},
        {"coefficient 0", [](Declaracion& d) { d.coefUnificado = Decimal(); }, ""},
        {"a CM04 looks at no coefficient", [](Declaracion& d) {
             d.clave.tipo = 4;
             d.coefUnificado.reset();
             // With all six panel amounts present, a CM04 passes even though its coefficient is
             // unset.
             for (monthly::Importe* i : {&d.sumaEsta04, &d.sumaTodas04, &d.baseEsta04, &d.baseTodas04, &d.impEsta04,
                                         &d.impTodas04})
                 *i = Decimal();
         },
         ""},
        {"a row without its tax", [](Declaracion& d) {
             // The added row has a base but neither rate nor tax. The failure points at its Base
             // cell on tab 0.
             d.actividades << monthly::Fila_DeCeldas({"02", "011112/1", "", "500,00", "", ""});
             d.saldoFavor.reset();
         },
         "Debe completar esta Actividad (Base Imponible, Alícuota o Exento) !", monthly::LogActividadIncompleta,
         Falla::Base, 0},
        {"an exempt row passes", [](Declaracion& d) {
             // A row whose rate cell is "--" and whose tax cell is "Exento", both padded with
             // spaces, passes as exempt.
             d.actividades << monthly::Fila_DeCeldas({"02", "011112/1", "", "500,00", "--      ", "Exento             "});
         },
         ""},
        {"no balance in favour", [](Declaracion& d) { d.saldoFavor.reset(); d.intereses.reset(); },
         "Ingrese el Saldo a Favor.", 0, Falla::SaldoFavor, 1},
        {"no interest", [](Declaracion& d) { d.intereses.reset(); }, "Ingrese los Intereses.", 0, Falla::Intereses, 1},
        {"a CM04 without its panel", [](Declaracion& d) {
             d.clave.tipo = 4;
             // Only one of the six panel amounts is set, and the failure points at Suma1 on tab 0.
             d.sumaEsta04 = Decimal();
         },
         "Ingrese la Sumatoria correspondiente al total de las Jurisdicciones.", 0, Falla::Suma1, 0},
    };
    for (const CasoCierre& c : casos) {
        Declaracion d = completa();
        c.preparar(d);
        const monthly::ResultadoCierre r = monthly::Validar_Cierre(base(), d, 2);
        // No other jurisdiction's closed declaration is stored yet, so none of these cases warns
        // about the coefficients.
        EXPECT_FALSE(r.aviso) << c.nombre;
        EXPECT_EQ(r.falla.mensaje, QString::fromUtf8(c.mensaje)) << c.nombre;
        EXPECT_EQ(r.falla.codigoLog, c.codigoLog) << c.nombre;
        EXPECT_EQ(r.falla.control, c.control) << c.nombre;
        EXPECT_EQ(r.falla.pagina, c.pagina) << c.nombre;
        // The closing checks beep on exactly the failures and never on a pass.
        EXPECT_EQ(r.falla.beep, !r.falla.ok()) << c.nombre;
    }
    // The incomplete row is named by its number.
    Declaracion d = completa();
    // The incomplete row is put first, so it becomes row 1; rows are numbered from 1.
    d.actividades.prepend(monthly::Fila_DeCeldas({"02", "011112/1", "", "", "", ""}));
    const Falla f = monthly::Validar_Actividades(d);
    EXPECT_EQ(f.fila, 1);
    // Texto_Log joins the log code with the entry's text and the row number the failure carries.
    EXPECT_EQ(monthly::Texto_Log(f.codigoLog, f.agregado), "1017 - La Actividad nro.:1 esta Incompleta.");

    // The warning on the sum of the coefficients comes with a declaration that passes.
    base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                   "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_f_CoefUnificado) "
                   "values (?, 904, 200103, 3, 0, 1, 0.5)",
                   {kCuit.toLongLong()});
    // A closed declaration of jurisdiction 904 with coefficient 0.5 is now stored for the same
    // period. The declaration still passes, but a warning comes with it, and its message ends with
    // the figure 0,5000 written to four decimals.
    const monthly::ResultadoCierre r = monthly::Validar_Cierre(base(), completa(), 2);
    EXPECT_TRUE(r.falla.ok());
    ASSERT_TRUE(r.aviso);
    EXPECT_TRUE(r.aviso->mensaje.endsWith("menor o igual que : 0,5000")) << r.aviso->mensaje.toStdString();
}

}  // namespace
}  // namespace monthlytest
