// The closing checks in their order: each failure's message, tab and control, over plain texts,
// and on the window the tab, the beep, the box and the focus.

#include "annual/frmDJAnu_fixture.h"

#include "annual/cierre.h"

namespace anualtest {
namespace {

namespace colAct = annual::colAct;
namespace colJur = annual::colJur;
using annual::DatosCierre;
using annual::FallaCierre;
using annual::TablaTexto;

// A declaration that passes every check: coefficients 0,5 + 0,5; activity totals I 1.000,00,
// II 200,00, III 700,00; IVA 50,00, deductions 50,00; Rubro 3.1 total 200,00; no balance date.
struct Declaracion {
    TablaTexto jur{colJur::Cantidad};
    TablaTexto act{colAct::Cantidad};
    DatosCierre d;

    Declaracion()
    {
        for (const char* coef : {"0,5000", "0,5000"}) {
            QStringList f;
            for (int c = 0; c < colJur::Cantidad; ++c) f << QString();
            f[colJur::CoefUnico] = QString::fromLatin1(coef);
            jur.insertRow(f);
        }
        jur.insertRow({QStringLiteral("Total")});
        act.insertRow({"02", "011111/0", "A", "600,00", "200,00", "300,00"});
        act.insertRow({"02", "011112/0", "B", "400,00", "0,00", "400,00"});
        act.insertRow({"Total", "", "", "1.000,00", "200,00", "700,00"});
        d.jurisdicciones = &jur;
        d.actividades = &act;
        for (auto& l : d.lineas) l.indice = 0;
        d.totalR3 = QStringLiteral("200,00");
        d.montoIva = QStringLiteral("50,00");
        d.montoDeduc = QStringLiteral("50,00");
        d.fecUltBalance = QStringLiteral("  /  /    ");
        d.anio = 2001;
    }
    FallaCierre validar() const { return annual::Validar_Cierre(d); }
};

TEST(Cierre, AValidDeclarationPasses)
{
    Declaracion k;
    EXPECT_TRUE(k.validar().ok()) << k.validar().mensaje.toStdString();
    // All coefficients zero, and 0,3333 + 0,3333 + 0,3334, pass too.
    for (int r = 1; r <= 2; ++r) k.jur.setText(r, colJur::CoefUnico, QStringLiteral("0,0000"));
    EXPECT_TRUE(k.validar().ok());
}

TEST(Cierre, EachCheckInItsOrder)
{
    struct Caso {
        const char* nombre;
        std::function<void(Declaracion&)> cambio;
        FallaCierre::Control control;
        int tab;
        int linea;
        QString mensaje;
    };
    const QString exencion = QStringLiteral("Debe completar los datos relacionados con la/s exencion/es");
    const std::vector<Caso> casos = {
        {"coeficientes", [](Declaracion& k) { k.jur.setText(1, colJur::CoefUnico, QStringLiteral("0,4999")); },
         FallaCierre::CoefUnico, 1, -1, "La Sumatoria de los Coeficientes Unicos debe ser 1 (uno) o 0 (cero)"},
        {"jurisdiccion sin ley", [](Declaracion& k) { k.d.lineas[1].indice = 1; }, FallaCierre::Ley, 0, 1, exencion},
        {"ley sin jurisdiccion", [](Declaracion& k) { k.d.lineas[2].ley = QStringLiteral("   "); }, FallaCierre::Ley, 0, 2,
         exencion},
        {"inicio", [](Declaracion& k) { k.d.lineas[0] = {"Ley", 1, "31022001", ""}; }, FallaCierre::FechaInicio, 0, 0,
         "Ingrese la Fecha de Inicio"},
        {"expiracion", [](Declaracion& k) { k.d.lineas[0] = {"Ley", 1, "", "31022001"}; }, FallaCierre::FechaExpiracion,
         0, 0, "Ingrese la Fecha de Expiración"},
        {"orden", [](Declaracion& k) { k.d.lineas[0] = {"Ley", 1, "01012001", "01012001"}; },
         FallaCierre::FechaExpiracion, 0, 0, "La Fecha de Expiración debe ser mayor a la Fecha de Inicio"},
        {"diez", [](Declaracion& k) { k.d.otrasActividades = 1; }, FallaCierre::OtrasActividades, 0, -1,
         "Debe ingresar por lo menos diez de las Actividades declaradas"},
        {"importe", [](Declaracion& k) { k.act.setText(2, colAct::ING, QStringLiteral(" ")); }, FallaCierre::Importe, 0,
         -1, "Debe ingresar el Importe"},
        {"rubro 3.1", [](Declaracion& k) { k.d.totalR3 = QStringLiteral("199,99"); }, FallaCierre::NAI, 0, -1,
         "El Total del Rubro 3.1 debe coincidir con el Total de Ingresos No Gravados, Desgravados y Exentos (II)"},
        {"ingresos", [](Declaracion& k) { k.d.montoDeduc = QStringLiteral("49,99"); }, FallaCierre::IBD, 0, -1,
         annual::Mensaje_IngresosBrutos()},
        {"balance invalido", [](Declaracion& k) { k.d.fecUltBalance = QStringLiteral("30/02/2002"); },
         FallaCierre::FecUltBalance, 1, -1, "Ingrese la Fecha del Ultimo Balance"},
        {"balance de otro año", [](Declaracion& k) { k.d.fecUltBalance = QStringLiteral("31/12/2003"); },
         FallaCierre::FecUltBalance, 1, -1,
         "La Fecha de Balance debe corresponder al Ejercicio Fiscal que se declara, o al año siguiente.  "},
    };
    for (const Caso& c : casos) {
        Declaracion k;
        c.cambio(k);
        const FallaCierre f = k.validar();
        EXPECT_EQ(f.control, c.control) << c.nombre;
        EXPECT_EQ(f.tab, c.tab) << c.nombre;
        EXPECT_EQ(f.linea, c.linea) << c.nombre;
        EXPECT_EQ(f.mensaje, c.mensaje) << c.nombre;
    }
    EXPECT_EQ(annual::Mensaje_IngresosBrutos().split(QLatin1Char('\n')).size(), 6);
    EXPECT_EQ(annual::Mensaje_IngresosBrutos().split(QLatin1Char('\n'))[1], QString());
}

TEST(Cierre, EdgesThatPass)
{
    const std::vector<std::pair<const char*, std::function<void(Declaracion&)>>> casos = {
        {"expiracion sin inicio", [](Declaracion& k) { k.d.lineas[0] = {"Ley", 1, "", "01012001"}; }},
        {"fechas en orden", [](Declaracion& k) { k.d.lineas[0] = {"Ley", 1, "01012001", "02012001"}; }},
        {"lista sin elegir", [](Declaracion& k) { k.d.lineas[0].indice = -1; }},
        {"balance del año", [](Declaracion& k) { k.d.fecUltBalance = QStringLiteral("31/12/2001"); }},
        {"balance del siguiente", [](Declaracion& k) { k.d.fecUltBalance = QStringLiteral("31/12/2002"); }},
        {"ceros", [](Declaracion& k) {
             for (int c = colAct::IBD; c <= colAct::BING; ++c) k.act.setText(2, c, QStringLiteral("0,00"));
             k.act.setText(1, colAct::IBD, QStringLiteral("1.000,00"));
             k.act.setText(1, colAct::BING, QStringLiteral("700,00"));
         }},
    };
    for (const auto& [nombre, cambio] : casos) {
        Declaracion k;
        cambio(k);
        EXPECT_TRUE(k.validar().ok()) << nombre << ": " << k.validar().mensaje.toStdString();
    }
    // Ten in the grid and others in the list pass; nine do not.
    Declaracion k;
    k.act.setRows(1);
    for (int i = 0; i < 10; ++i) k.act.insertRow({"02", QString::number(i), "x", "0,00", "0,00", "0,00"});
    k.act.insertRow({"Total", "", "", "0,00", "0,00", "0,00"});
    k.d.totalR3 = QStringLiteral("0,00");
    k.d.montoIva = QStringLiteral("0,00");
    k.d.montoDeduc = QStringLiteral("0,00");
    k.d.otrasActividades = 2;
    EXPECT_TRUE(k.validar().ok()) << k.validar().mensaje.toStdString();
    k.act.removeRow(1);
    EXPECT_EQ(k.validar().control, FallaCierre::OtrasActividades);
}

// ---- On the window -------------------------------------------------------------------------------

class CierreVentanaTest : public AnualTest {};

TEST_F(CierreVentanaTest, AFailureShowsItsTabBeepsAndFocusesTheControl)
{
    t1();
    DialogScript s;
    frmDJAnu& f = abrir();
    nueva(kCuit, QStringLiteral("2001"));
    // Coefficients 0,3333 three times do not add up to 1.
    f.grdJurisdicciones->setTextMatrix(1, colJur::CoefUnico, QStringLiteral("0,3333"));
    EXPECT_FALSE(f.Valida_CierreAnual());
    EXPECT_EQ(f.SSTab1->tab(), 1);
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:La Sumatoria de los Coeficientes Unicos debe ser 1 (uno) o 0 (cero)"}));
    EXPECT_EQ(s.messages().front().icon, ui::Icon::Information);
    QApplication::processEvents();
    EXPECT_EQ(f.focusWidget(), f.txtCoefUnic);
    f.grdJurisdicciones->setTextMatrix(1, colJur::CoefUnico, QStringLiteral("0,0000"));

    // A jurisdiction without its law: the law box, disabled after the opening, is enabled first.
    s.clear();
    f.cmbJurisdiccion[0]->setListIndex(1);
    f.txtLey[0]->setEnabled(false);
    EXPECT_FALSE(f.Valida_CierreAnual());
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
    EXPECT_FALSE(f.Valida_CierreAnual());
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:Debe ingresar el Importe"}));
    EXPECT_EQ(f.grdActividad->row(), 1);
    EXPECT_EQ(f.FilaActividad, 1);
    EXPECT_EQ(f.focusWidget(), f.txtABING);

    // A balance date of another year: tab 1, the box.
    s.clear();
    f.txtABING->setText(QStringLiteral("0"));
    f.grdActividad->setRowCol(2, 0);
    for (ui::MaskedEdit* b : {f.txtAIBD, f.txtABING, f.txtAING}) b->setText(QStringLiteral("0"));
    f.txtMontoIva->setText(QStringLiteral("0,00"));
    f.mskFecUltBalance->setText(QStringLiteral("31122003"));
    EXPECT_FALSE(f.Valida_CierreAnual());
    EXPECT_EQ(f.SSTab1->tab(), 1);
    EXPECT_EQ(s.texts(), QStringList({"La Fecha de Balance debe corresponder al Ejercicio Fiscal que se declara, o al "
                                      "año siguiente.  "}));
    EXPECT_EQ(f.focusWidget(), f.mskFecUltBalance);
    f.mskFecUltBalance->setText(QStringLiteral("31122002"));
    s.clear();
    EXPECT_TRUE(f.Valida_CierreAnual()) << s.texts().join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace anualtest
