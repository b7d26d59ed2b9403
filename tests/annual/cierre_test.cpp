// The closing checks on the window: a failure shows its tab, beeps, shows its box and focuses its
// control (the checks themselves over documents: tests/annual/model/cierre_test.cpp).

#include "annual/frmDJAnu_fixture.h"

namespace anualtest {
namespace {

class CierreVentanaTest : public AnualTest {};

TEST_F(CierreVentanaTest, AFailureShowsItsTabBeepsAndFocusesTheControl)
{
    t1();
    DialogScript s;
    Editor& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    f.optCierre[1]->click();
    // A closing save whose checks fail stops at the failure; one that passes them asks first
    // (answered No when `pasa`): true when the question came.
    const auto cerrar = [&](bool pasa = false) {
        if (pasa) s.answer(ui::No);
        f.cmdAgregar->click();
        return s.texts().value(0) == QStringLiteral("¿Desea Cerrar la Declaración Jurada?. No podrá modificarla "
                                                     "posteriormente !");
    };
    // Coefficients 0,3333 three times do not add up to 1.
    f.grdJurisdicciones->setRowCol(1, 0);
    f.txtCoefUnic->setText(QStringLiteral("0,3333"));
    s.clear();
    EXPECT_FALSE(cerrar());
    EXPECT_EQ(f.SSTab1->tab(), 1);
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:La Sumatoria de los Coeficientes Unicos debe ser 1 (uno) o 0 (cero)"}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Information);
    QApplication::processEvents();
    EXPECT_EQ(f.focusWidget(), f.txtCoefUnic);
    f.txtCoefUnic->setText(QStringLiteral("0"));

    // A jurisdiction without its law: the law box, disabled after the opening, is enabled first.
    s.clear();
    f.cmbJurisdiccion[0]->setListIndex(1);
    f.txtLey[0]->setEnabled(false);
    EXPECT_FALSE(cerrar());
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(s.texts(), QStringList({"Debe completar los datos relacionados con la/s exencion/es"}));
    EXPECT_TRUE(f.txtLey[0]->isEnabled());
    EXPECT_EQ(f.focusWidget(), f.txtLey[0]);
    f.cmbJurisdiccion[0]->setListIndex(0);

    // A row without its II: that row current, the focus on txtABING.
    s.clear();
    f.grdActividad->setRowCol(1, 0);
    f.txtAIBD->setText(QStringLiteral("10"));
    f.txtAING->setText(QStringLiteral("10"));
    f.grdActividad->setRowCol(2, 0);
    EXPECT_FALSE(cerrar());
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:Debe ingresar el Importe"}));
    EXPECT_EQ(f.grdActividad->row(), 1);
    EXPECT_EQ(internals(*w).FilaActividad, 1);
    EXPECT_EQ(f.focusWidget(), f.txtABING);

    // A balance date of another year: tab 1, the box.
    s.clear();
    f.txtABING->setText(QStringLiteral("0"));
    f.grdActividad->setRowCol(2, 0);
    for (ui::MaskedEdit* b : {f.txtAIBD, f.txtABING, f.txtAING}) b->setText(QStringLiteral("0"));
    f.txtMontoIva->setText(QStringLiteral("0,00"));
    f.mskFecUltBalance->setText(QStringLiteral("31122003"));
    EXPECT_FALSE(cerrar());
    EXPECT_EQ(f.SSTab1->tab(), 1);
    EXPECT_EQ(s.texts(), QStringList({"La Fecha de Balance debe corresponder al Ejercicio Fiscal que se declara, o al "
                                      "año siguiente.  "}));
    EXPECT_EQ(f.focusWidget(), f.mskFecUltBalance);
    f.mskFecUltBalance->setText(QStringLiteral("31122002"));
    s.clear();
    EXPECT_TRUE(cerrar(true)) << s.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.texts().size(), 1);
}

}  // namespace
}  // namespace anualtest
