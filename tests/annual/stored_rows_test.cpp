// A session's stored rows held as they are: three declarations saved through the window, one of
// them with amounts of every shape (more decimals than shown, negative, zero, blank, too long for
// their texts) and dates out of the stored range, one closed with its CM05, and one without rows.
// Every row the annual save writes, with each value's stored type, is compared with the held copy
// (datos/); VZ_LAYOUT_WRITE set writes the copy afresh.

#include "annual/frmDJAnu_fixture.h"

#include "base/clock.h"
#include "printing/mancha.h"
#include "support/layout_dump.h"

#include <QDir>

namespace anualtest {
namespace {

QString carpetaDatos()
{
    return QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/annual/datos"));
}

// Every row of the tables the annual save writes, in the order they were written, each value as
// "type:quoted value".
QStringList volcado(db::Database& d)
{
    QStringList out;
    for (const char* t : {"CNV_DecAnual", "CNV_DecAnualAct", "CNV_DecAnualJur", "CNV_Padron1CM05", "CNV_Padron2CM05",
                          "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"}) {
        const QString tabla = QLatin1String(t);
        const db::Recordset nombres = d.query(QStringLiteral("select * from %1 limit 0").arg(tabla));
        QStringList columnas;
        for (int i = 0; i < nombres.fieldCount(); ++i)
            columnas << QStringLiteral("typeof(\"%1\") || ':' || quote(\"%1\")").arg(nombres.fieldName(i));
        db::Recordset rs =
            d.query(QStringLiteral("select %1 from %2 order by rowid").arg(columnas.join(QStringLiteral(", ")), tabla));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList f;
            for (int i = 0; i < rs.fieldCount(); ++i) f << rs.value(i).toString();
            out << tabla + QLatin1Char(':') + f.join(QLatin1Char('|'));
        }
    }
    return out;
}

class FilasGuardadasTest : public AnualTest {
protected:
    void SetUp() override
    {
        AnualTest::SetUp();
        printing::printRoad() = [](bool, const QString&, const QString&, const QString&, bool, int, bool) { return true; };
        Fijar_Reloj([] { return QDateTime(QDate(2003, 3, 15), QTime(10, 20, 30)); });
    }
    void TearDown() override
    {
        printing::resetPrintRoad();
        Fijar_Reloj({});
        AnualTest::TearDown();
    }
};

Decimal D(const char* texto)
{
    return *Decimal::parse(QString::fromLatin1(texto));
}

TEST_F(FilasGuardadasTest, ASessionStoresTheRowsItAlwaysHas)
{
    t1();
    actividad(kCuit, 3, 11112, 6, 2, QStringLiteral("2000-01-01"));
    actividad(kCuit, 4, 11111, 2, 1, QStringLiteral("2000-01-01"));
    actividad(kCuit, 5, 11112, 2, 3, QStringLiteral("2000-01-01"));
    jurisdiccion(kCuit, 902, QStringLiteral("2000-01-01"));
    DialogScript s;
    Editor& f = abrir();

    // 2001, saved open: amounts typed into the boxes, then amounts of every shape in the document.
    nueva(kCuit, QStringLiteral("2001"));
    ASSERT_TRUE(f.SSTab1->isEnabled()) << s.trace().join(QLatin1Char('|')).toStdString();
    f.grdActividad->setRowCol(1, 0);
    f.txtAIBD->setText(QStringLiteral("1234,5"));
    f.txtAING->setText(QStringLiteral("0,01"));
    f.grdActividad->setRowCol(2, 0);
    f.txtAIBD->setText(QStringLiteral("999999999999"));
    f.txtNAI->setText(QStringLiteral("1.234,56"));
    f.txtMontoDesgrab->setText(QStringLiteral("12,5"));
    f.txtAlicuota->setText(QStringLiteral("3"));
    f.txtMontoIva->setText(QStringLiteral("-7,25"));
    f.txtMontoDeduc->setText(QString());
    annual::Declaracion& d = internals(*w).documento;
    ASSERT_EQ(d.actividades.size(), 5);
    ASSERT_EQ(d.jurisdicciones.size(), 3);
    const annual::Importe vacio;
    const struct {
        annual::Importe ibd, ing, bing;
    } montos[] = {
        {D("1234.565"), D("0.004"), D("0.005")},                        // rounded half up as shown
        {D("-1234.5"), D("-0.004"), D("-0.005")},                       // negative, one shown as "-0,00"
        {D("0"), vacio, D("12345678901234.5")},                         // zero, blank, too long for its text
        {D("9999999999999.994"), D("9999999999999.995"), D("0.1")},     // the last that fits, the first that does not
        {vacio, vacio, vacio},
    };
    for (int i = 0; i < 5; ++i) {
        d.actividades[i].ibd = montos[i].ibd;
        d.actividades[i].ing = montos[i].ing;
        d.actividades[i].bing = montos[i].bing;
    }
    annual::JurisdiccionDJ& j0 = d.jurisdicciones[0];
    j0.coefUnico = D("0.12345");
    j0.baseImponible = D("1000.005");
    j0.depositado = D("-250.5");
    j0.retenciones = D("0");
    j0.percepciones = D("0.0049");
    j0.saldoFinal = D("-0.001");
    j0.gastos = D("99999999999999");
    j0.ingresos = D("3.333333");
    j0.inicio = QDate(1752, 12, 31);
    j0.cese = QDate(1753, 1, 1);
    annual::JurisdiccionDJ& j1 = d.jurisdicciones[1];
    j1.coefUnico = D("1.00005");
    j1.inicio = QDate(2200, 12, 31);
    j1.cese = QDate(2201, 1, 1);
    annual::JurisdiccionDJ& j2 = d.jurisdicciones[2];
    j2.coefUnico = D("-0.00005");
    j2.inicio = QDate(10000, 1, 1);
    j2.cese = QDate(999, 12, 31);
    f.cmdAgregar->click();
    ASSERT_EQ(s.trace().last(), QStringLiteral("msg:Esta Declaración Jurada podrá ser modificada posteriormente.\n"
                                               "La información ha sido guardada."));

    // 2002, saved open with typed amounts, then loaded again and closed with its CM05.
    s.clear();
    nueva(kCuit, QStringLiteral("2002"));
    ASSERT_TRUE(f.SSTab1->isEnabled()) << s.trace().join(QLatin1Char('|')).toStdString();
    for (int r = 1; r <= 5; ++r) {
        f.grdActividad->setRowCol(r, 0);
        f.txtAIBD->setText(QString::number(r * 10) + QStringLiteral(",25"));
        f.txtABING->setText(QStringLiteral("0"));
        f.txtAING->setText(QString::number(r * 10) + QStringLiteral(",25"));
    }
    f.cmdAgregar->click();
    nueva(kCuit, QStringLiteral("2002"));
    f.cmdCargar->click();
    ASSERT_TRUE(f.SSTab1->isEnabled()) << s.trace().join(QLatin1Char('|')).toStdString();
    f.optCierre[1]->click();
    s.clear();
    s.answer(ui::Yes).answer(ui::No);
    f.cmdAgregar->click();
    ASSERT_EQ(s.trace().size(), 2) << s.trace().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(s.trace().last().startsWith(QStringLiteral("msg:La información ha sido guardada.")));

    // 2003, saved open with no activity and no jurisdiction: the header row alone.
    s.clear();
    nueva(kCuit, QStringLiteral("2003"));
    ASSERT_TRUE(f.SSTab1->isEnabled()) << s.trace().join(QLatin1Char('|')).toStdString();
    internals(*w).documento.actividades.clear();
    internals(*w).documento.jurisdicciones.clear();
    f.cmdAgregar->click();
    ASSERT_EQ(s.trace().last(), QStringLiteral("msg:Esta Declaración Jurada podrá ser modificada posteriormente.\n"
                                               "La información ha sido guardada."));

    testsupport::expectHeldLayout(volcado(base()), QDir(carpetaDatos()).filePath(QStringLiteral("DecAnual_filas.txt")));
}

}  // namespace
}  // namespace anualtest
