// The closing checks: the CM03 income and coefficient with the warnings on the period's sum,
// complete activity rows and the required amounts.

#include "monthly/model/chequeos.h"
#include "monthly/model/cierre.h"
#include "monthly/model/codigos.h"
#include "monthly/model/rubro1.h"

#include "monthly_fixture.h"

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

// Fixed opening of the box that warns about the sum of the coefficients. Each case in
// WarningsOnTheSumOfTheCoefficients appends the sum, formatted to four decimals, and the rest of
// its own text.
const QString kSuma = QStringLiteral("La suma de los Coef. Unificados de todas las Jurisdicciones en este Anticipo es : ");

class ClosingChecksTest : public MonthlyTest {
protected:
    // A new CM03 of 03/2001 for jurisdiction 901, the taxpayer active in `jurisdicciones`.
    void nueva(const QList<int>& jurisdicciones = {901, 904}, int articulo = 2)
    {
        // Registers taxpayer kCuit, then gives it activity 1 under `articulo` and one jurisdiction
        // per entry of the list. The default `articulo` 2 loads as a CM03 (type 3);
        // RequiredAmountsInOrder passes 8 and gets type 4.
        contribuyente(kCuit, "PEREZ", 9011234563LL);
        actividad(kCuit, 1, articulo, QDate(2000, 1, 10));
        for (int j : jurisdicciones) jurisdiccion(kCuit, j, QDate(2000, 1, 1));
        // The window is opened, the period is set and only then loaded, so the loaded declaration
        // belongs to 03/2001.
        abrir();
        periodo("03/2001");
        cargar();
    }
    // Stores a closed type-3 declaration of 200103 for another jurisdiction with coefficient
    // `coef`. Here `numero` is the rectification number. The "rectificada" case shows that a row
    // with a higher number takes the place of the original in the sum.
    void cerrada(int jur, double coef, int numero = 0)
    {
        base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                       "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_f_CoefUnificado) "
                       "values (?, ?, 200103, 3, ?, 1, ?)",
                       {kCuit.toLongLong(), jur, numero, coef});
    }
    // Fills the country total as well, so the only thing that varies between cases is the
    // coefficient box.
    void coeficiente(const QString& coef)
    {
        control<ui::MaskedEdit>(*w, "txtTotIngPais")->setText("1.000,00");
        control<ui::MaskedEdit>(*w, "txtCoefUni")->setText(coef);
    }
};

TEST_F(ClosingChecksTest, CoefficientRangeAndBlankBoxes)
{
    nueva();
    DialogScript s;
    // With the type set to 4, Valida_Coeficiente returns true. The type goes back to 3 so that the
    // CM03 checks below actually run.
    internals(*w).VarTipoDeclaracion = 4;
    EXPECT_TRUE(internals(*w).Valida_Coeficiente());
    internals(*w).VarTipoDeclaracion = 3;

    // A blank country total is reported before the coefficient is looked at. Focus then moves to
    // that box, as the next lines check.
    control<ui::MaskedEdit>(*w, "txtTotIngPais")->setText("");
    control<ui::MaskedEdit>(*w, "txtCoefUni")->setText("0,5000");
    EXPECT_FALSE(internals(*w).Valida_Coeficiente());
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:Ingrese el Total de Ingresos de todo el Pais."}));
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "txtTotIngPais")->hasFocus());
    s.clear();
    coeficiente("");
    EXPECT_FALSE(internals(*w).Valida_Coeficiente());
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:Ingrese el Coeficiente Unificado."}));
    s.clear();
    coeficiente("1,0001");
    // Focus is moved away first, so the hasFocus check below proves that the range failure moved
    // focus back to the coefficient box.
    control<QPushButton>(*w, "cmdCerrar")->setFocus();
    EXPECT_FALSE(internals(*w).Valida_Coeficiente());
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:Ingrese un valor entre 0 y 1"}));
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "txtCoefUni")->hasFocus());
    s.clear();
    // Both ends of the range, 1 and 0, are accepted with no box at all, so the bounds are
    // inclusive.
    for (const char* c : {"1,0000", "0,0000"}) {
        coeficiente(c);
        EXPECT_TRUE(internals(*w).Valida_Coeficiente()) << c;
    }
    EXPECT_TRUE(s.trace().isEmpty());

    // The import's forms: the range check has its log entry, the blank boxes show their box also
    // while importing.
    coeficiente("1,0001");
    // This is the import's form of the same check. It returns a Falla instead of showing anything.
    // A value out of range carries log code 1015.
    monthly::Falla f = monthly::Validar_Coeficiente(base(), internals(*w).Declaracion_EnPantalla(), 2).falla;
    EXPECT_EQ(monthly::Texto_Log(f.codigoLog), "1015 - Coeficiente inválido");
    coeficiente("");
    // A blank coefficient gives the same text as the window shows but log code 0. The trace
    // staying empty proves the import form shows no dialog.
    f = monthly::Validar_Coeficiente(base(), internals(*w).Declaracion_EnPantalla(), 2).falla;
    EXPECT_EQ(f.mensaje, "Ingrese el Coeficiente Unificado.");
    EXPECT_EQ(f.codigoLog, 0);
    EXPECT_TRUE(s.trace().isEmpty());
}

// One row of the sum-warning table. `otras` becomes closed declarations of other jurisdictions,
// `coef` is the value typed for 901, and an empty `mensaje` means no box is expected.
struct Aviso {
    const char* nombre;
    QList<int> jurisdicciones;                  // the list's entries (901 is this one)
    QList<std::tuple<int, double, int>> otras;  // jurisdiction, coefficient, number
    const char* coef;
    QString mensaje;                            // "" no box
};

TEST_F(ClosingChecksTest, WarningsOnTheSumOfTheCoefficients)
{
    const QString podria = QStringLiteral("El Coeficiente Unificado de esta declaración jurada podría ser");
    const QString puede = QStringLiteral("El Coeficiente Unificado de esta declaración jurada puede ser igual que : ");
    // Worked sums from the table. In "suma 1", 0.6+0.4 gives 1, which leaves 0 for this one. In
    // "exceso", 0.3+0.3 gives 0.6, and 0.5 is above the 0.4 left. In "faltante", 0.6 leaves 0.4,
    // which is not the 0.3 typed. In "exacta", 0.7+0.2+0.1 gives exactly 1.
    const std::vector<Aviso> casos = {
        {"suma 1", {901, 902, 903}, {{902, 0.6, 0}, {903, 0.4, 0}}, "0,1000",
         kSuma + "1,0000\n" + podria + " igual que : 0,0000"},
        {"exceso", {901, 902, 903}, {{902, 0.3, 0}, {903, 0.3, 0}}, "0,5000",
         kSuma + "0,6000\n" + podria + " menor o igual que : 0,4000"},
        {"faltante", {901, 902}, {{902, 0.6, 0}}, "0,3000", kSuma + "0,6000\nVerifique.\n" + puede + "0,4000"},
        {"una sin declarar", {901, 902, 903}, {{902, 0.6, 0}}, "0,3000", ""},
        {"otras en cero", {901, 902}, {{902, 0.0, 0}}, "0,5000", kSuma + "0,0000\nVerifique.\n" + puede + "0,0000"},
        {"rectificada", {901, 902, 903}, {{902, 0.5, 0}, {902, 0.3, 1}}, "0,1000",
         kSuma + "0,3000\nVerifique.\n" + puede + "0,7000"},
        {"exacta", {901, 902, 903}, {{902, 0.7, 0}, {903, 0.2, 0}}, "0,1000", ""},
    };
    // Each case starts from empty tables and a new window. The old window is dropped before its
    // rows are deleted, so no case sees another's declarations.
    for (const Aviso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (w) w.reset();
        base().execute("delete from CNV_Declaraciones");
        base().execute("delete from CNV_ContJur");
        base().execute("delete from CNV_ContAct");
        base().execute("delete from CNV_Domicilio");
        base().execute("delete from CNV_Contribuyentes");
        nueva(c.jurisdicciones);
        for (const auto& [jur, coef, numero] : c.otras) cerrada(jur, coef, numero);
        coeficiente(c.coef);
        control<QPushButton>(*w, "cmdCerrar")->setFocus();
        DialogScript s;
        // The warnings are information only. The check still returns true whether or not a box
        // appears.
        EXPECT_TRUE(internals(*w).Valida_Coeficiente());
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(s.trace().isEmpty());
        } else {
            EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + c.mensaje}));
            EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
            EXPECT_TRUE(control<ui::MaskedEdit>(*w, "txtCoefUni")->hasFocus());
        }
    }
}

TEST_F(ClosingChecksTest, ActivityRowsMustBeComplete)
{
    nueva();
    // Six grid rows give activity rows 1 to 5 below the header row. Column 3 holds the base and
    // column 5 the rate or the exempt marker, which row 2 carries.
    control<ui::FlexGrid>(*w, "grdRubro1")->setRows(6);
    for (int r = 1; r <= 5; ++r) {
        control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(r, 3, "100,00");
        control<ui::FlexGrid>(*w, "grdRubro1")
            ->setTextMatrix(r, 5, r == 2 ? monthly::kExentoImpuesto : QStringLiteral("1,00"));
    }
    DialogScript s;
    EXPECT_TRUE(internals(*w).Valida_Actividades());
    // Row 4 gets a base but loses its rate, which leaves it incomplete.
    control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(4, 3, "500,00");
    control<ui::FlexGrid>(*w, "grdRubro1")->setTextMatrix(4, 5, "");
    // The tab and grid cursor are set elsewhere first, so the lines after the check prove that it
    // moves to tab 0, selects row 4 across columns 0 to 5 and focuses txtBase.
    control<ui::TabStrip>(*w, "SSTab1")->setTab(1);
    control<ui::FlexGrid>(*w, "grdRubro1")->setRowCol(1, 0);
    EXPECT_FALSE(internals(*w).Valida_Actividades());
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:Debe completar esta Actividad (Base Imponible, Alícuota o Exento) !"}));
    EXPECT_EQ(control<ui::TabStrip>(*w, "SSTab1")->tab(), 0);
    EXPECT_EQ(control<ui::FlexGrid>(*w, "grdRubro1")->row(), 4);
    const auto sel = control<ui::FlexGrid>(*w, "grdRubro1")->selectedRanges();
    ASSERT_FALSE(sel.isEmpty());
    EXPECT_EQ(sel.at(0).leftColumn(), 0);
    EXPECT_EQ(sel.at(0).rightColumn(), 5);
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "txtBase")->hasFocus());

    // The import's form.
    const monthly::Falla f = monthly::Validar_Actividades(internals(*w).Declaracion_EnPantalla());
    // The import form names the failing row through `agregado`, which gives "nro.:4" in the log
    // text with code 1017.
    EXPECT_EQ(monthly::Texto_Log(f.codigoLog, f.agregado), "1017 - La Actividad nro.:4 esta Incompleta.");
}

TEST_F(ClosingChecksTest, RequiredAmountsInOrder)
{
    nueva({901, 904}, 8);
    ASSERT_EQ(internals(*w).VarTipoDeclaracion, 4);
    // The boxes are listed in the order the check asks for them, each with its message and the tab
    // it switches to. The first four are on tab 1 and the rest on tab 0.
    const std::vector<std::tuple<ui::MaskedEdit*, QString, int>> orden = {
        {control<ui::MaskedEdit>(*w, "txtSaldoFavor"), "Ingrese el Saldo a Favor.", 1},
        {control<ui::MaskedEdit>(*w, "txtRetenciones"), "Ingrese las Retenciones.", 1},
        {control<ui::MaskedEdit>(*w, "txtPercepciones"), "Ingrese las Percepciones.", 1},
        {control<ui::MaskedEdit>(*w, "txtIntereses"), "Ingrese los Intereses.", 1},
        {control<ui::MaskedEdit>(*w, "txt4Suma0"), "Ingrese la Sumatoria correspondiente a esta Jurisdicción.", 0},
        {control<ui::MaskedEdit>(*w, "txt4Suma1"),
         "Ingrese la Sumatoria correspondiente al total de las Jurisdicciones.", 0},
        {control<ui::MaskedEdit>(*w, "lbl4Base"), "Ingrese la Base Imponible correspondiente a esta Jurisdicción.", 0},
        {control<ui::MaskedEdit>(*w, "txt4Base"),
         "Ingrese la Base Imponible correspondiente al total de las Jurisdicciones.", 0},
        {control<ui::MaskedEdit>(*w, "lbl4Impuesto"), "Ingrese el Impuesto correspondiente a esta Jurisdicción.", 0},
        {control<ui::MaskedEdit>(*w, "txt4Impuesto"),
         "Ingrese el Impuesto correspondiente al total de las Jurisdicciones.", 0},
    };
    // All boxes are blanked first. Each pass then expects the first box that is still blank and
    // fills it with "0,00". If the check asked for them in any other order, the expected message
    // would not match.
    for (const auto& [caja, mensaje, pagina] : orden) caja->setText("");
    for (const auto& [caja, mensaje, pagina] : orden) {
        DialogScript s;
        EXPECT_FALSE(internals(*w).Valida_Importes()) << mensaje.toStdString();
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + mensaje}));
        EXPECT_EQ(control<ui::TabStrip>(*w, "SSTab1")->tab(), pagina) << mensaje.toStdString();
        caja->setText("0,00");
    }
    EXPECT_TRUE(internals(*w).Valida_Importes());
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "txtSaldoFavor")->text() == "0,00");

    // A CM03 passes after the four Rubro 2 boxes; the box has no log form.
    internals(*w).VarTipoDeclaracion = 3;
    control<ui::MaskedEdit>(*w, "txt4Suma0")->setText("");
    EXPECT_TRUE(internals(*w).Valida_Importes());
    control<ui::MaskedEdit>(*w, "txtSaldoFavor")->setText("");
    // The import form of a blank balance reports tab 1 and log code 0, and shows nothing.
    const monthly::Falla f = monthly::Validar_Importes(internals(*w).Declaracion_EnPantalla());
    EXPECT_EQ(f.mensaje, "Ingrese el Saldo a Favor.");
    EXPECT_EQ(f.codigoLog, 0);
    EXPECT_EQ(f.pagina, 1);
}

TEST_F(ClosingChecksTest, ACoefficientQueryFailureStopsTheClosing)
{
    nueva();
    coeficiente("0,5000");
    // Renaming the table makes the coefficient query fail while the window is otherwise ready to
    // close.
    base().execute("alter table CNV_Declaraciones rename to viejas");
    DialogScript s;
    // The closing stops at that failure. The first box is critical, and none of the later
    // "Ingrese..." prompts appear.
    EXPECT_FALSE(internals(*w).Valida_Cierre());
    ASSERT_FALSE(s.messages().empty());
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
    for (const QString& t : s.texts()) EXPECT_FALSE(t.startsWith("Ingrese")) << t.toStdString();
}

}  // namespace
}  // namespace monthlytest
