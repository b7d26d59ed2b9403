// The payments import without any window: the record table's decoders as the boxes show their
// values, then the import's entry points record by record over a real database, as the import
// window runs them (the line reader: tests/monthly/model/registro_pagos_test.cpp).

#include "base/clock.h"
#include "monthly/model/importacion.h"
#include "monthly/mensajes.h"
#include "monthly/model/registro_pagos.h"
#include "monthly/model/rubro1.h"
#include "monthly/model/registro_datos.h"

#include "monthly_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

using namespace monthly;

const QString kLargo = QStringLiteral("Error. El tamaño de la linea del archivo de entrada no es el especificado");

// Each decoder's value is written with "." grouping thousands and "," before the decimals, so 13
// digits ending in "50" read 1.234,50.
TEST(RegistroPagos, Decoders)
{
    struct Caso {
        const char* campo;
        Decimal (*leer)(const QByteArray&);
        const char* texto;
        int decimales;
    };
    // Importe: 13 digits, the last two being cents; any non-digit, an inner blank or an empty
    // field reads 0,00. ImporteSigno: a leading '1' makes the 13 digits negative, any other first
    // character keeps them positive, and a non-digit in the amount reads 0,00. Alicuota has two
    // decimals ("0350" is 3,50); Coeficiente has four ("04567" is 0,4567).
    for (const Caso& c : {Caso{"0000000123450", Leer_Importe, "1.234,50", 2},
                          Caso{"0000000000000", Leer_Importe, "0,00", 2},
                          Caso{"9999999999999", Leer_Importe, "99.999.999.999,99", 2},
                          Caso{"00000001234x0", Leer_Importe, "0,00", 2},
                          Caso{"00000000 1234", Leer_Importe, "0,00", 2},
                          Caso{"00000000123450", Leer_ImporteSigno, "1.234,50", 2},
                          Caso{"10000000123450", Leer_ImporteSigno, "-1.234,50", 2},
                          Caso{"x0000000123450", Leer_ImporteSigno, "1.234,50", 2},
                          Caso{"1000000012345-", Leer_ImporteSigno, "0,00", 2},
                          Caso{"0350", Leer_Alicuota, "3,50", 2},
                          Caso{"04567", Leer_Coeficiente, "0,4567", 4},
                          Caso{"10000", Leer_Coeficiente, "1,0000", 4},
                          Caso{"", Leer_Importe, "0,00", 2}})
        EXPECT_EQ(Formato_Numero(c.leer(c.campo), c.decimales), c.texto) << c.campo;
    // A leading zero is accepted ("090" is 90), but a blank, an inner blank, a sign or a letter
    // gives no value at all.
    EXPECT_EQ(Leer_Numero("901"), 901);
    EXPECT_EQ(Leer_Numero("090"), 90);
    for (const char* n : {"", " 90", "9 1", "+90", "9x1"}) EXPECT_FALSE(Leer_Numero(n).has_value()) << n;
    // Each of the three non-printable or non-ASCII bytes becomes "?", and the printable ones are
    // kept.
    EXPECT_EQ(Leer_Texto(QByteArray("01\x01\xe9\x7f" "a", 6)), "01???a");

    // A whole record into typed values.
    Registro r;
    // Fields not set keep the default record's values: CUIT, period 03/2001, number 0,
    // jurisdiction 901 and due date 15/04/2001, as asserted below.
    r.campo(pagos::Anticipo04, "0000000015000").campo(pagos::Suma04, "10000001000000");
    r.campo(pagos::Rubro2(13), "0000000030000").campo(pagos::Paga, "0").campo(pagos::Caracter, "22");
    // Slot 9 takes 30 bytes: activity, article, treatment, two further digits, rate, sign,
    // 13-digit base and exempt mark.
    r.bloque(9, "523190" "01" "3" "10" "0250" "1" "0000000010000" "1");
    const RegistroPagos d = Decodificar_Registro(r.l);
    EXPECT_EQ(d.cuit, kCuit);
    EXPECT_EQ(d.periodo, (Periodo{3, 2001}));
    EXPECT_EQ(d.rectifica, 0);
    EXPECT_EQ(d.jurisdiccion, 901);
    EXPECT_EQ(d.vencimiento, QDate(2001, 4, 15));
    EXPECT_EQ(d.caracter, "22");
    // A Paga of "0" sets noDeposita.
    EXPECT_TRUE(d.noDeposita);
    EXPECT_EQ(Formato_Numero(d.anticipo04), "150,00");
    // The leading '1' of Suma04 makes 10.000,00 negative.
    EXPECT_EQ(Formato_Numero(d.suma04), "-10.000,00");
    EXPECT_EQ(Formato_Numero(d.rubro2[13]), "300,00");
    // The default record's coefficient reads 1,0000.
    EXPECT_EQ(Formato_Numero(d.coefUni, 4), "1,0000");
    const ActividadPagos& a = d.actividades[9];
    EXPECT_EQ(a.actividad + "/" + a.tratamiento + " " + a.articulo, "523190/3 01");
    EXPECT_EQ(Formato_Numero(a.alicuota), "2,50");
    // The sign '1' makes the 100,00 base negative, and the final '1' marks the block exempt.
    EXPECT_EQ(Formato_Numero(a.base), "-100,00");
    EXPECT_TRUE(a.exento);
    EXPECT_FALSE(a.vacia());
    EXPECT_TRUE(d.actividades[1].vacia());
}

// Fixes the clock at 16/07/2001 09:05:07: the log file is named from it, and periods after 07/2001
// count as later than today.
class ImportTest : public MonthlyTest {
protected:
    void SetUp() override
    {
        MonthlyTest::SetUp();
        Fijar_Reloj([] { return QDateTime(QDate(2001, 7, 16), QTime(9, 5, 7)); });
    }
    void TearDown() override
    {
        Fijar_Reloj({});
        MonthlyTest::TearDown();
    }

    // The run's start as the import window makes it: the log named from the clock in "Logs".
    void iniciar()
    {
        // The Logs folder must exist before the run opens its log there.
        ASSERT_TRUE(QDir(folder()).mkpath("Logs"));
        // The stamp "ddMMyyyy_hhmmss" of the fixed clock gives 16072001_090507.
        Iniciar_Importacion(base(), run, folder() + "Logs/" + Ahora().toString("ddMMyyyy_hhmmss") + ".Log");
        Mostrar_Avisos(run);
        EXPECT_EQ(run.archivoLog, folder() + "Logs/16072001_090507.Log");
    }
    // One record through the whole import, its notices shown as the import window shows them.
    Importado importar(const Registro& r, int linea)
    {
        // The whole chain for one record; its notices come back in the result and are shown the
        // way the import window shows them.
        const Importado i = Importar_Registro(base(), run, Decodificar_Registro(r.l), linea);
        Mostrar_Avisos(i.avisos);
        return i;
    }
    // One record through the first four steps, as Importar_Registro runs them: the declaration
    // read, or nothing after a refusal; the notices shown as the import window shows them.
    std::optional<Declaracion> leer(const Registro& r, int linea)
    {
        const std::optional<Declaracion> d = pasos(r, linea);
        Mostrar_Avisos(run);
        return d;
    }
    // Stops at the first refusal in the order taxpayer, period listing, numbering and reading into
    // the declaration. The key's type is whatever the run holds after the listing.
    std::optional<Declaracion> pasos(const Registro& r, int linea)
    {
        const RegistroPagos p = Decodificar_Registro(r.l);
        run.linea = linea;
        if (!Importar_Buscar_Cont(run, p.cuit) || !Importar_Jur(base(), run, p.periodo)) return std::nullopt;
        Declaracion d;
        d.clave = {p.cuit.toLongLong(), p.periodo, p.jurisdiccion, run.tipo, p.rectifica};
        d.vencimiento = p.vencimiento;
        if (!Valida_Rectifica(base(), run, d) || !Importar_Importar(base(), run, p, d)) return std::nullopt;
        return d;
    }
    QString log() const { return leerLog(run.archivoLog); }
    // Rebuilds one log entry, e.g. "Error en la línea : 3 del archivo de datos :\r\n" then the
    // message, then "\r\n \r\n"; clase is "Advertencia" for warnings.
    static QString entrada(int linea, const QString& texto, const char* clase = "Error")
    {
        return QString::fromLatin1(clase) + " en la línea : " + QString::number(linea) + " del archivo de datos :\r\n" +
               texto + "\r\n \r\n";
    }
    // Reads column n, so the SQL must name its count "n".
    qint64 contar(const QString& sql) { return base().query(sql).integer("n"); }
    // The staged header of report `n`.
    db::Recordset formulario(qint64 n) { return base().query("select * from CNV_PadronRptCM0304 where Prd_i_NumRep = ?", {n}); }

    Importacion run;
};

TEST_F(ImportTest, UnknownTaxpayerAndTheSameTaxpayerTwice)
{
    contribuyenteImport();
    const Registro desconocido(kSinRegistro);
    const Registro r;
    iniciar();
    DialogScript s;
    // The unknown CUIT is logged as 1000 with the number as the record gives it.
    EXPECT_FALSE(importar(desconocido, 3).importado);
    EXPECT_EQ(log(), entrada(3, "1000 - No se encuentra el CUIT : 30500010912"));
    // A failed search leaves no taxpayer chosen.
    EXPECT_TRUE(run.cuit.isEmpty());

    EXPECT_TRUE(importar(r, 1).importado);
    EXPECT_EQ(run.cuit, kCuit);
    // The same taxpayer again keeps what its choice listed; another one forgets it.
    run.recordado = Periodo{4, 2001};
    EXPECT_TRUE(Importar_Buscar_Cont(run, kCuit));
    EXPECT_EQ(run.recordado, (Periodo{4, 2001}));
    EXPECT_FALSE(Importar_Buscar_Cont(run, kSinRegistro));
    EXPECT_TRUE(Importar_Buscar_Cont(run, kCuit));
    EXPECT_FALSE(run.recordado);
    EXPECT_TRUE(s.trace().isEmpty());
}

TEST_F(ImportTest, EachTaxpayerChosenBringsItsOwnRegisterData)
{
    contribuyenteImport();
    // The blanks around the name are trimmed on the staged form; 9017654321 is staged as
    // 901-765432-1, split into 3, 6 and 1 digits.
    contribuyente(kOtro, "  ÑANDÚ S.R.L.  ", 9017654321LL, 1);
    actividad(kOtro, 1, 2, QDate(2000, 1, 10), 11112, 0);
    actividad(kOtro, 2, 2, QDate(2000, 1, 10), 11112, 1);
    jurisdiccion(kOtro, 901, QDate(2000, 1, 1));
    jurisdiccion(kOtro, 902, QDate(2000, 1, 1));
    iniciar();
    DialogScript s;
    // The CUIT as the register writes it, and nothing else: blanks or a leading zero are another CUIT.
    for (const QString& otra : {" " + kCuit, kCuit + " ", "0" + kCuit, "+" + kCuit, QString()}) {
        EXPECT_FALSE(Importar_Buscar_Cont(run, otra)) << otra.toStdString();
        EXPECT_TRUE(run.cuit.isEmpty());
    }
    struct Caso {
        QString cuit;
        const char* jurisdiccion;
        const char *razon, *inscripcion;
        qint64 veska;
    };
    // Going back to the first taxpayer after the other one stages the first one's name, number and
    // veska again.
    const QList<Caso> casos{{kCuit, "901", "PEREZ JUAN", "901-123456-3", 0},
                            {kOtro, "901", "ÑANDÚ S.R.L.", "901-765432-1", 1},
                            {kCuit, "902", "PEREZ JUAN", "901-123456-3", 0}};
    int linea = 0;
    for (const Caso& c : casos) {
        // Each record has the period 03/2001 and number 00, on its own line.
        const Importado i = importar(Registro(c.cuit, "032001", "00", c.jurisdiccion), ++linea);
        ASSERT_TRUE(i.importado) << log().toStdString();
        const db::Recordset f = formulario(i.numRep);
        EXPECT_EQ(f.text("Prd_vc_RazSoc"), c.razon);
        EXPECT_EQ(f.text("Prd_vc_NroInsc"), c.inscripcion);
        EXPECT_EQ(f.integer("Prd_i_Veska"), c.veska);
    }
}

TEST_F(ImportTest, ActivityBlocksOntoTheRows)
{
    contribuyenteImport();
    iniciar();
    struct Caso {
        const char* nombre;
        QByteArray bloque0, bloque1;
        QStringList fila1, fila2;
    };
    // The exempt rate and tax texts must be shown in place of the amounts.
    const QString exento = kExentoImpuesto;
    const QList<Caso> casos{
        {"positive", "011112" "02" "1" "01" "0350" "0" "0000000123450" "0", QByteArray(30, '0'),
         {"02", "011112/0", "", "0,00", "0,00", "0,00"}, {"02", "011112/1", "", "1.234,50", "3,50", "43,21"}},
        {"negative", "011112" "02" "1" "01" "0350" "1" "0000000123450" "0", QByteArray(30, '0'),
         {"02", "011112/0", "", "0,00", "0,00", "0,00"}, {"02", "011112/1", "", "-1.234,50", "3,50", "-43,21"}},
        {"exempt row 2 from slot 0", "011112" "02" "1" "01" "0000" "0" "0000000200000" "1",
         "011112" "02" "0" "02" "0350" "0" "0000000123450" "0",
         {"02", "011112/0", "", "1.234,50", "3,50", "43,21"}, {"02", "011112/1", "", "2.000,00", kExentoAlicuota, exento}},
        // Each block's row shows its own mark in the check before the block sets it: two exempt
        // blocks on two rows mark both.
        {"exempt rows 1 and 2", "011112" "02" "0" "01" "0000" "0" "0000000200000" "1",
         "011112" "02" "1" "02" "0000" "0" "0000000300000" "1",
         {"02", "011112/0", "", "2.000,00", kExentoAlicuota, exento}, {"02", "011112/1", "", "3.000,00", kExentoAlicuota, exento}},
        {"empty slot with data", "000000" "99" "9" "01" "0350" "0" "0000000123450" "1", QByteArray(30, '0'),
         {"02", "011112/0", "", "0,00", "0,00", "0,00"}, {"02", "011112/1", "", "0,00", "0,00", "0,00"}},
        // The exempt check follows the grid: a second exempt block for a row already marked
        // leaves the check as it was, so the row keeps its amounts.
        {"the same row twice, exempt", "011112" "02" "1" "01" "0000" "0" "0000000200000" "1",
         "011112" "02" "1" "02" "0350" "0" "0000000123450" "1",
         {"02", "011112/0", "", "0,00", "0,00", "0,00"}, {"02", "011112/1", "", "1.234,50", "3,50", "43,21"}},
    };
    int linea = 0;
    for (const Caso& c : casos) {
        Registro r;
        r.bloque(0, c.bloque0).bloque(1, c.bloque1);
        // Only the first four steps run, so nothing is stored and every case can reuse 03/2001
        // number 00.
        const auto d = leer(r, ++linea);
        ASSERT_TRUE(d) << c.nombre << log().toStdString();
        ASSERT_EQ(d->actividades.size(), 2) << c.nombre;
        QStringList f1 = Celdas_DeFila(d->actividades.at(0)), f2 = Celdas_DeFila(d->actividades.at(1));
        // The third cell is blanked and left out of the comparison.
        f1[2] = f2[2] = "";
        EXPECT_EQ(f1, c.fila1) << c.nombre;
        // The rows are found by activity and treatment: the block with treatment 1 fills row
        // 011112/1, in whichever slot it lies. 1.234,50 at 3,50 % is 43,2075, shown as 43,21.
        EXPECT_EQ(f2, c.fila2) << c.nombre;
    }
    // What the rows become in the stored declaration.
    Registro r;
    // Case 2 stored: row 1 taxed at 3,50, while the exempt row 2 has no rate and keeps its base of
    // 2.000,00.
    r.bloque(0, casos[2].bloque0).bloque(1, casos[2].bloque1);
    ASSERT_TRUE(importar(r, 9).importado) << log().toStdString();
    db::Recordset a = base().query("select * from CNV_DecAct order by Dac_i_ComercializacionID");
    EXPECT_EQ(a.real("Dac_f_Alicuota"), 3.5);
    EXPECT_EQ(a.real("Dac_f_BaseImp"), 1234.5);
    a.moveNext();
    EXPECT_TRUE(a.isNull("Dac_f_Alicuota"));
    EXPECT_EQ(a.real("Dac_f_BaseImp"), 2000.0);
    // The declaration's tax is only the 43,21 of the taxed row.
    EXPECT_EQ(base().query("select Dec_f_Impuesto from CNV_Declaraciones").real("Dec_f_Impuesto"), 43.21);
}

TEST_F(ImportTest, UnknownActivity)
{
    contribuyenteImport();
    Registro r;
    // Activity 523190 with treatment 0 and article 01 is not registered for this taxpayer.
    r.bloque(0, "523190" "01" "0" "01" "0250" "0" "0000000010000" "0");
    Registro raro;
    // Raw bytes in the activity, treatment and article reach the log as "?", while the amount's
    // 'x' is not logged.
    raro.bloque(3, QByteArray("5\x01" "3190" "0\t" "\x7f" "01" "0250" "0" "00000000100x0" "0", 30));
    iniciar();
    EXPECT_FALSE(importar(r, 4).importado);
    EXPECT_EQ(log(), entrada(4, "1014 - No se encuentra la actividad : 523190/0 con artículo nro.: 01 del régimen"));
    // A refused activity stores no declaration.
    EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones"), 0);

    // Characters that are not printable reach the log as "?".
    QFile::remove(run.archivoLog);
    // The log was removed just before, so it holds this entry alone.
    EXPECT_FALSE(importar(raro, 5).importado);
    EXPECT_EQ(log(), entrada(5, "1014 - No se encuentra la actividad : 5?3190/? con artículo nro.: 0? del régimen"));
}

TEST_F(ImportTest, CharacterAndPayment)
{
    contribuyenteImport();
    iniciar();
    // Closed originals stored first, so that rectifications are numbered.
    struct Caso {
        const char* rect;
        const char* caracter;
        int guardado;                 // Dec_i_Caracter
        int presentacion, motivo;     // the staged form's
    };
    // Numbers 00 to 03 in turn: each stored closed, so the next one is valid. "21" and "22" store
    // 21 and 22 and stage presentation 1 with reason 1 or 2; "01" stores 1 and stages 0 and 0.
    for (const Caso& c : {Caso{"00", "01", 1, 0, 0}, Caso{"01", "21", 21, 1, 1}, Caso{"02", "22", 22, 1, 2},
                          Caso{"03", "01", 1, 0, 0}}) {
        Registro r(kCuit, "032001", c.rect);
        r.campo(pagos::Caracter, c.caracter);
        const Importado i = importar(r, 1);
        ASSERT_TRUE(i.importado) << c.rect << log().toStdString();
        EXPECT_EQ(base().query("select Dec_i_Caracter from CNV_Declaraciones where Dec_i_NumRep = ?", {i.numRep})
                      .integer("Dec_i_Caracter"),
                  c.guardado)
            << c.caracter;
        const db::Recordset f = formulario(i.numRep);
        EXPECT_EQ(f.integer("Prd_i_Presentacion"), c.presentacion) << c.caracter;
        EXPECT_EQ(f.integer("Prd_i_Motivo"), c.motivo) << c.caracter;
    }
    // The options of the record, as the editor's option buttons take them.
    for (const auto& [texto, caracter, motivo] :
         {std::tuple{"01", Caracter::Original, Motivo::Ninguno}, std::tuple{"21", Caracter::Rectificativa, Motivo::Autodeterminacion},
          std::tuple{"22", Caracter::Rectificativa, Motivo::Inspeccion}, std::tuple{"23", Caracter::Rectificativa, Motivo::Ninguno},
          std::tuple{"00", Caracter::Ninguno, Motivo::Ninguno}}) {
        // Number 04 follows the four stored; only the reading steps run, so nothing more is
        // stored.
        Registro r(kCuit, "032001", "04");
        r.campo(pagos::Caracter, texto);
        const auto d = leer(r, 1);
        ASSERT_TRUE(d) << texto;
        EXPECT_EQ(d->caracter, caracter) << texto;
        EXPECT_EQ(d->motivo, motivo) << texto;
    }
}

TEST_F(ImportTest, PaymentFlagReachesTheStagedForm)
{
    contribuyenteImport();
    iniciar();
    struct Caso {
        const char* rect;
        const char* paga;
        int pago;
        const char* pagado;
    };
    // "00" goes first, so that "01" is a valid rectification.
    for (const Caso& c : {Caso{"00", "0", 0, "0"}, Caso{"01", "1", 1, "1"}}) {
        Registro r(kCuit, "032001", c.rect);
        // Rubro2(12), the interest, gives the record an amount to pay.
        r.campo(pagos::Paga, c.paga).campo(pagos::Rubro2(12), "0000000015000");  // interest: an amount to pay
        const Importado i = importar(r, 1);
        ASSERT_TRUE(i.importado) << log().toStdString();
        EXPECT_EQ(base().query("select Dec_i_Pago from CNV_Declaraciones where Dec_i_NumRep = ?", {i.numRep})
                      .integer("Dec_i_Pago"),
                  c.pago);
        EXPECT_EQ(formulario(i.numRep).text("Prd_vc_Pagado"), c.pagado);
    }
}

TEST_F(ImportTest, CM03AndCM04Panels)
{
    contribuyenteImport();
    iniciar();
    // The second coefficient, "10000", reads 1,0000; the first reads 0,4567.
    for (const char* coef : {"04567", "10000"}) {
        Registro r;
        // The leading '1' makes the total negative: -123.456,78.
        r.campo(pagos::CoefUni, coef).campo(pagos::TotIngPais, "10000012345678");
        const Importado i = importar(r, 1);
        ASSERT_TRUE(i.importado) << log().toStdString();
        const db::Recordset f = formulario(i.numRep);
        EXPECT_EQ(f.text("Prd_vc_CoefUni"), QByteArray(coef) == "10000" ? "1,0000" : "0,4567");
        EXPECT_EQ(f.text("Prd_vc_TotPais"), "-123.456,78");
        // Clearing the declarations lets the next loop's record be numbered 00 again.
        base().execute("delete from CNV_Declaraciones");
    }
}

TEST_F(ImportTest, CM04PanelFromItsFields)
{
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    // Registered with 8 in place of the 2 used elsewhere, this record imports as type 4.
    actividad(kCuit, 1, 8, QDate(2000, 1, 10));
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    Registro r;
    // A base of 32.000,00 at a rate of 2,00.
    r.bloque(0, "011112" "08" "0" "01" "0200" "0" "0000003200000" "0");
    struct Caso {
        CampoPagos campo;
        const char* valor;
        const char* columna;
        const char* texto;
    };
    const QList<Caso> casos{
        {pagos::Anticipo04, "0000000015000", "Prd_vc_Anticipo04", "150,00"},
        {pagos::RetYPers04, "0000000025000", "Prd_vc_Reten04", "250,00"},
        {pagos::Otros04, "0000000035000", "Prd_vc_Otros04", "350,00"},
        {pagos::Suma04, "00000001000000", "Prd_vc_Suma104", "10.000,00"},
        {pagos::Base04, "10000000200000", "Prd_vc_Base104", "-2.000,00"},
        {pagos::Impuesto04, "00000000300000", "Prd_vc_Impuesto104", "3.000,00"},
        {pagos::SumaTodas04, "10000000060000", "Prd_vc_Suma204", "-600,00"},
        {pagos::BaseTodas04, "00000000400000", "Prd_vc_Base204", "4.000,00"},
        {pagos::ImpuestoTodas04, "00000000500000", "Prd_vc_Impuesto204", "5.000,00"},
    };
    // Every CM04 field is set from the table above, each with its own value.
    for (const Caso& c : casos) r.campo(c.campo, c.valor);
    r.campo(pagos::CoefUni, "04567");
    iniciar();
    const Importado i = importar(r, 1);
    ASSERT_TRUE(i.importado) << log().toStdString();
    // The type comes from the taxpayer's registered activity; the record does not set it.
    EXPECT_EQ(i.tipo, 4);
    const db::Recordset f = formulario(i.numRep);
    for (const Caso& c : casos) EXPECT_EQ(f.text(c.columna), c.texto) << c.campo.nombre;
    // Total Rubro 1 of a CM04: 32.000,00 at 2 % less the 750,00 paid on account.
    EXPECT_EQ(f.text("Prd_vc_TotRubro1"), "-110,00");
    EXPECT_EQ(f.text("Prd_vc_Subtotal04"), "640,00");
    // The CM03 panel is not read for a CM04.
    EXPECT_TRUE(f.isNull("Prd_vc_CoefUni"));
    const db::Recordset d = base().query("select * from CNV_Declaraciones");
    // The coefficient was set in the record, but a CM04 stores none.
    EXPECT_EQ(d.real("Dec_f_CoefUnificado"), 0.0);
    EXPECT_EQ(d.real("Dec_f_TotIngresos"), 0.0);
    EXPECT_EQ(d.real("Dec_f_BaseEsta04"), -2000.0);
}

TEST_F(ImportTest, RubroTwoFieldsAndCarriedCredits)
{
    contribuyenteImport();
    // A closed, paid original of the advance: the import does not fetch its balance.
    base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                   "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_i_Pago, Dec_f_Impuesto, "
                   "Dec_dt_FecVenc) values (?, 901, 200103, 3, 0, 1, 1, 5000, ?)",
                   {kCuit.toLongLong(), db::dateValue(QDate(2001, 4, 15))});
    const char* columnas[] = {"Prd_vc_BonosPNB", "Prd_vc_CompenPNB", "Prd_vc_OtrosPNB", "Prd_vc_AdicOC",
                              "Prd_vc_SaldoOC",  "Prd_vc_OtrosOC",   "Prd_vc_AdicOD",   "Prd_vc_RecOD",
                              "Prd_vc_OtrosOD",  "Prd_vc_Ret",       "Prd_vc_Percep",   "Prd_vc_SdoFav",
                              "Prd_vc_Intereses"};
    Registro r(kCuit, "032001", "01");
    // Field i holds i + 1 with two decimals, e.g. "00000000001" plus "00" for 1,00.
    for (int i = 0; i < 13; ++i) r.campo(pagos::Rubro2(i), QByteArray::number(i + 1).rightJustified(11, '0') + "00");
    r.campo(pagos::Rubro2(13), "0000000030000");
    iniciar();
    const Importado i = importar(r, 1);
    ASSERT_TRUE(i.importado) << log().toStdString();
    const db::Recordset f = formulario(i.numRep);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(f.text(columnas[k]), QString::number(k + 1) + ",00") << columnas[k];
    // Rubro2(13), 300,00, is staged as the credits.
    EXPECT_EQ(f.text("Prd_vc_Creditos"), "300,00");
    // Rubro 1: 32.000,00 at 2 % is 640,00; the settlement over the record's amounts.
    EXPECT_EQ(f.text("Prd_vc_TotRubro1"), "640,00");
    // 6,00 is 1 + 2 + 3 and 15,00 is 4 + 5 + 6; 24,00 is 7 + 8 + 9.
    EXPECT_EQ(f.text("Prd_vc_PagNB"), "6,00");
    EXPECT_EQ(f.text("Prd_vc_OtrosCred"), "15,00");
    EXPECT_EQ(f.text("Prd_vc_OtrosDeb"), "24,00");
    // 586,00 is 640,00 less 6, 15, 10, 11 and 12; 623,00 adds 24 and the interest 13; 323,00 takes
    // off the 300,00 of credits.
    EXPECT_EQ(f.text("Prd_vc_SubFDGR"), "586,00");
    EXPECT_EQ(f.text("Prd_vc_SubTot2"), "623,00");
    EXPECT_EQ(f.text("Prd_vc_Monto"), "323,00");
}

TEST_F(ImportTest, ARecordThatPassesEverything)
{
    // Runs once for each veska value; the tables are emptied at the end of each pass.
    for (int veska : {0, 1}) {
        SCOPED_TRACE(veska);
        contribuyenteImport(veska);
        const Registro r;
        // The next record has period 04/2001, jurisdiction 902 and a due date of 15/05/2001.
        Registro siguiente(kCuit, "042001", "00", "902");
        siguiente.campo(pagos::Vencimiento, "15052001");
        iniciar();
        const Importado res = importar(r, 1);
        ASSERT_TRUE(res.importado) << log().toStdString();
        EXPECT_GT(res.numRep, 0);
        EXPECT_EQ(res.tipo, 3);
        EXPECT_EQ(res.veska, veska == 1);
        const db::Recordset d = base().query("select * from CNV_Declaraciones");
        // An imported declaration is stored closed, under the staged report's number.
        EXPECT_EQ(d.integer("Dec_i_Cerrada"), 1);
        EXPECT_EQ(d.integer("Dec_i_NumRep"), res.numRep);
        EXPECT_EQ(d.date("Dec_dt_FecVenc"), QDate(2001, 4, 15));
        EXPECT_EQ(formulario(res.numRep).integer("Prd_i_Veska"), veska);
        // Period and number, written as "03/2001-00".
        EXPECT_EQ(formulario(res.numRep).text("Prd_vc_AntAnioRec"), "03/2001-00");
        // The form names the record's jurisdiction as the editor's list does: its code first.
        EXPECT_EQ(formulario(res.numRep).text("Prd_vc_Juris"), "901 - Ciudad de Buenos Aires (Capital Federal)");
        // A successful import leaves no period remembered for the next record.
        EXPECT_FALSE(run.recordado);
        EXPECT_TRUE(log().isEmpty());
        // The next record's period is checked and its jurisdictions listed again.
        const Importado otra = importar(siguiente, 2);
        EXPECT_TRUE(otra.importado) << log().toStdString();
        EXPECT_EQ(formulario(otra.numRep).text("Prd_vc_Juris"), "902 - Buenos Aires");
        // Both declarations are stored closed.
        EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones where Dec_i_Cerrada = 1"), 2);
        for (const char* t : {"CNV_Declaraciones", "CNV_DecAct", "CNV_PadronRptCM0304", "CNV_PadronRpt2CM0304",
                              "CNV_Contribuyentes", "CNV_Domicilio", "CNV_ContAct", "CNV_ContJur"})
            base().execute(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
}

TEST_F(ImportTest, RefusalsAlongTheChain)
{
    contribuyenteImport();
    iniciar();
    // Month 13 is refused at the period step; 01 has no 00 before it; jurisdiction 903 is not
    // registered.
    Registro periodo(kCuit, "132001");
    Registro rect(kCuit, "032001", "01");
    Registro jur(kCuit, "032001", "00", "903");
    Registro coef;
    coef.campo(pagos::CoefUni, "10001");
    Registro venc;
    // 31/04/2001 does not exist.
    venc.campo(pagos::Vencimiento, "31042001");
    // 08/2001 is later than the clock's 07/2001.
    Registro futuro(kCuit, "082001");
    futuro.campo(pagos::Vencimiento, "15092001");
    struct Caso {
        const char* nombre;
        Registro r;
        const char* entrada;
        QStringList traza;
    };
    const QList<Caso> casos{
        {"period", periodo, "1001 - Período Incorrecto", {"beep"}},
        {"rectification", rect, "1005 - Rectificativa inválida", {}},
        {"jurisdiction", jur, "1002 - Jurisdicción no encontrada", {}},
        {"due date", venc, "1011 - Fecha de vencimiento inválida", {}},
        {"later period", futuro, "1009 - Período Incorrecto", {}},
        {"coefficient", coef, "1015 - Coeficiente inválido", {}},
    };
    int linea = 10;
    // A snapshot of the data taken before any refusal, compared after each one to show nothing was
    // written.
    const QStringList antes = volcado();
    for (const Caso& c : casos) {
        // Removed so that each case's log holds its one entry.
        QFile::remove(run.archivoLog);
        DialogScript s;
        EXPECT_FALSE(importar(c.r, ++linea).importado) << c.nombre;
        EXPECT_EQ(log(), entrada(linea, c.entrada)) << c.nombre;
        EXPECT_EQ(s.trace(), c.traza) << c.nombre;
        EXPECT_EQ(volcado(), antes) << c.nombre;
    }
}

TEST_F(ImportTest, TheCoefficientWarningIsLoggedAndTheRecordImported)
{
    contribuyenteImport();
    jurisdiccion(kCuit, 903, QDate(2000, 1, 1));
    // Jurisdictions 902 and 903 already store coefficients of 0,6 and 0,4.
    for (const auto& [jur, coef] : {std::pair{902, 0.6}, std::pair{903, 0.4}})
        base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                       "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_f_CoefUnificado, "
                       "Dec_dt_FecVenc) values (?, ?, 200103, 3, 0, 1, ?, '2001-04-15')",
                       {kCuit.toLongLong(), jur, coef});
    Registro r;
    // "01000" reads 0,1000.
    r.campo(pagos::CoefUni, "01000");
    iniciar();
    DialogScript s;
    EXPECT_TRUE(importar(r, 5).importado);
    EXPECT_TRUE(s.trace().isEmpty());
    // A warning class entry, and the record is still imported; 0,0000 agrees with 1 less the 0,6
    // and 0,4 stored.
    EXPECT_EQ(log(), entrada(5, "1016 - Coeficiente inválido.\rEl Coeficiente Unificado de esta declaración jurada "
                                "podría ser igual que : 0,0000",
                             "Advertencia"));
}

TEST_F(ImportTest, DueDateGivesWayToAnotherJurisdiction)
{
    contribuyenteImport();
    base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                   "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc) "
                   "values (?, 902, 200103, 3, 0, 1, ?)",
                   {kCuit.toLongLong(), db::dateValue(QDate(2001, 4, 11))});
    Registro r;
    // The record's own date, 20/04/2001, is later than the 11/04/2001 stored for 902.
    r.campo(pagos::Vencimiento, "20042001");
    iniciar();
    const Importado i = importar(r, 1);
    ASSERT_TRUE(i.importado) << log().toStdString();
    // The stored date wins on both the staged form and the declaration.
    EXPECT_EQ(formulario(i.numRep).text("Prd_vc_FecVto"), "11/04/2001");
    EXPECT_EQ(base().query("select Dec_dt_FecVenc from CNV_Declaraciones where Dec_i_JurisdiccionID = 901")
                  .date("Dec_dt_FecVenc"),
              QDate(2001, 4, 11));
}

TEST_F(ImportTest, AFailedSaveLeavesNothingOfTheRecord)
{
    contribuyenteImport();
    const Registro r;
    Registro siguiente(kCuit, "042001");
    siguiente.campo(pagos::Vencimiento, "15052001");
    iniciar();
    // The staging and the declaration are written in one transaction: a failure of either write
    // rolls both back and shows the box of the write that failed.
    const QStringList antes = volcado();
    for (const auto& [tabla, caja] : {std::pair{"CNV_DecAct", "Error. Error al guardar datos"},
                                      std::pair{"CNV_PadronRpt2CM0304", "Error. No se pudo guardar el reporte !"}}) {
        // The trigger makes each insert into that table fail while it exists.
        base().executeScript(QStringLiteral("create trigger falla before insert on %1 begin select raise(abort, "
                                            "'forzado'); end;")
                                 .arg(QLatin1String(tabla)));
        DialogScript s;
        const Importado res = importar(r, 1);
        EXPECT_FALSE(res.importado) << tabla;
        ASSERT_FALSE(s.texts().isEmpty()) << tabla;
        // The first box shown names the write that failed.
        EXPECT_EQ(s.texts().at(0), caja) << tabla;
        EXPECT_EQ(volcado(), antes) << tabla;
        EXPECT_FALSE(run.recordado);
        // Dropped before the next loop, so only one table fails at a time.
        base().executeScript("drop trigger falla;");
    }
    // The run goes on: the next record is stored with its form.
    const Importado res = importar(siguiente, 2);
    ASSERT_TRUE(res.importado) << log().toStdString();
    EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones where Dec_i_NumRep = " + QString::number(res.numRep)), 1);
    EXPECT_EQ(contar("select count(*) as n from CNV_PadronRpt2CM0304 where Prd_i_NumRep = " + QString::number(res.numRep)), 1);
}

TEST_F(ImportTest, NoActivityOrNoJurisdictionInThePeriod)
{
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    // The activity starts 01/06/2001, after the record's period of 03/2001.
    actividad(kCuit, 1, 2, QDate(2001, 6, 1));
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    const Registro r;
    iniciar();
    {
        DialogScript s;
        EXPECT_FALSE(importar(r, 1).importado);
        // Warned twice, at the listing and at the activities' load, and nothing is logged.
        EXPECT_EQ(s.texts(), (QStringList{kSinActividades, kSinActividades}));
        EXPECT_TRUE(log().isEmpty());
    }
    {
        // The next record of the same taxpayer and period keeps the period listed: only the
        // activities' load warns.
        DialogScript s;
        EXPECT_FALSE(importar(r, 2).importado);
        EXPECT_EQ(s.texts(), QStringList{kSinActividades});
        EXPECT_TRUE(log().isEmpty());
    }
    // No jurisdiction started in the period: logged when it is listed and when it is sought.
    const Registro julio(kCuit, "072001");
    // Moved after July, so no jurisdiction has started in 07/2001.
    base().execute("update CNV_ContJur set coj_dt_fecinic = '2001-08-01'");
    DialogScript s;
    EXPECT_FALSE(importar(julio, 2).importado);
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(log(), entrada(2, "1002 - Jurisdicción no encontrada") + entrada(2, "1002 - Jurisdicción no encontrada"));
    // The next record of that period is not listed again: logged once, when it is sought.
    EXPECT_FALSE(importar(julio, 3).importado);
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(log(), entrada(2, "1002 - Jurisdicción no encontrada") + entrada(2, "1002 - Jurisdicción no encontrada") +
                         entrada(3, "1002 - Jurisdicción no encontrada"));
}

TEST_F(ImportTest, ARefusedRecordLeavesNoStaleListingForTheNext)
{
    // A record refused after its period was accepted keeps that period for the next record of the
    // same taxpayer; the next taxpayer's record lists its own period alone.
    contribuyenteImport();
    contribuyente(kOtro, "OTRO SA", 9017654321LL);
    actividad(kOtro, 1, 2, QDate(2000, 1, 10));
    // The other taxpayer's jurisdiction starts 01/04/2001, so its period 04/2001 is valid.
    jurisdiccion(kOtro, 901, QDate(2001, 4, 1));
    // Number 05 has no 00 before it, so it is refused only after the period is accepted.
    Registro rect(kCuit, "032001", "05");
    Registro otro(kOtro, "042001");
    otro.campo(pagos::Vencimiento, "15052001");
    iniciar();
    DialogScript s;
    EXPECT_FALSE(importar(rect, 1).importado);
    // The refused record's period stays remembered for another record of the same taxpayer.
    EXPECT_EQ(run.recordado, (Periodo{3, 2001}));
    QFile::remove(run.archivoLog);
    // A different taxpayer, so its own period is listed and the record passes.
    EXPECT_TRUE(importar(otro, 2).importado) << log().toStdString();
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(s.trace().isEmpty());
}

}  // namespace
}  // namespace monthlytest
