// Saving a declaration, no window: the stored columns, the key's rows replaced in one transaction,
// the document read back, and a failed save (the window's save and deletion:
// tests/monthly/storage_test.cpp).

#include "monthly/model/declaracion.h"

#include "base/numbers.h"
#include "monthly/model/monthly_datos.h"
#include "support/fixture_base.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace monthlytest {
namespace {

using monthly::Declaracion;
using monthly::FilaRubro1;

// A Rubro 1 row from the texts of its article, code, base, rate and tax cells.
FilaRubro1 renglon(const char* articulo, const char* codigo, const QString& base, const QString& alicuota,
                const QString& impuesto)
{
    // The description cell, at index 2, is left blank.
    return monthly::Fila_DeCeldas({articulo, codigo, "", base, alicuota, impuesto});
}

monthly::Importe m(const QString& texto)
{
    return monthly::Importe_DeTexto(texto);
}

// These are the exempt rate and tax texts as the grid's cells hold them, padded to 8 and 19
// characters.
const QString kExentoAli = QStringLiteral("--      ");
const QString kExentoImp = QStringLiteral("Exento             ");
class StorageTest : public DatosMensuales<testsupport::PlainFolderTest> {
protected:
    // declaracion builds a CM03 original for March 2001 at 901 with the given rows. The key is, in
    // order, the CUIT, the period, the jurisdiction, the kind and the rectification number.
    Declaracion declaracion(QList<FilaRubro1> filas = {})
    {
        Declaracion d;
        d.clave = {kCuit.toLongLong(), {3, 2001}, 901, 3, 0};
        d.nroComp = 9011234563LL;
        d.vencimiento = QDate(2001, 4, 10);
        d.actividades = std::move(filas);
        return d;
    }
    qint64 contar(const QString& tabla)
    {
        return base().query("select count(*) as n from " + tabla).integer("n");
    }
    db::Recordset fila(const QString& sql) { return base().query(sql); }
    // executeScript runs the trigger's DDL, which holds its own ";" inside.
    void disparador(const QString& sql) { base().executeScript(sql); }
};

TEST_F(StorageTest, SavingTheSameKeyTwiceKeepsOneDeclarationAndTheLastRows)
{
    monthly::Guardar_Declaracion(base(), declaracion({renglon("02", "011110/1", "", "", ""), renglon("02", "011120/0", "", "", "")}));
    monthly::Guardar_Declaracion(
        base(), declaracion({renglon("02", "011110/1", "", "", ""), renglon("02", "011120/0", "", "", ""), renglon("08", "011130/0", "", "", "")}));
    EXPECT_EQ(contar("CNV_Declaraciones"), 1);
    // The second save of the same key replaces the first: one declaration and three activity rows,
    // not five.
    EXPECT_EQ(contar("CNV_DecAct"), 3);
    // Another key is left alone.
    Declaracion otra = declaracion({renglon("02", "011110/1", "", "", "")});
    otra.clave.rectifica = 1;
    // Rectification 1 is another key, so it adds a declaration and one row and leaves the first
    // key's three rows alone.
    monthly::Guardar_Declaracion(base(), otra);
    EXPECT_EQ(contar("CNV_Declaraciones"), 2);
    EXPECT_EQ(contar("CNV_DecAct"), 4);
}

TEST_F(StorageTest, ColumnsFromTheBoxTexts)
{
    Declaracion d = declaracion({renglon("02", "011110/1", "1.000,00", "3,50", "1.234,56"),
                                 renglon("02", "011120/0", "1.500,00", kExentoAli, kExentoImp),
                                 renglon("02", "011130/0", "", "", "10,00"),
                                 renglon("13", "110211/2", "", "", "")});
    d.retenciones = m("1.234,5");
    d.bonosPNB = m("");
    d.percepciones = m("   ");
    d.anticipo04 = m("");
    d.retYPers04 = m("");
    d.totIngPais = m("1.000.000,00");
    d.coefUnificado = m("0,1234");
    monthly::Guardar_Declaracion(base(), d);

    db::Recordset r = fila("select * from CNV_Declaraciones");
    EXPECT_EQ(r.integer("Dec_i_AnticipoAnio"), 200103);
    EXPECT_EQ(r.date("Dec_dt_FecVenc"), QDate(2001, 4, 10));
    // Trace of the tax: 1.234,56 + 10,00 = 1.244,56. The exempt row and the blank rows add
    // nothing. The column is compared through Decimal so that no double is compared exactly.
    EXPECT_EQ(Decimal::fromDouble(r.real("Dec_f_Impuesto")), Decimal::parse("1244.56").value());
    // The expectations below tell three inputs apart: "1.234,5" is stored as 1234.5, empty text is
    // stored as 0 for BonosPNB and Anticipo04, and text made only of spaces stays Null.
    EXPECT_EQ(r.real("Dec_f_Retensiones"), 1234.5);
    EXPECT_TRUE(r.isNull("Dec_f_Persepciones"));
    EXPECT_FALSE(r.isNull("Dec_f_BonosPNB"));
    EXPECT_EQ(r.real("Dec_f_BonosPNB"), 0.0);
    EXPECT_EQ(r.real("Dec_f_Anticipo04"), 0.0);
    EXPECT_FALSE(r.isNull("Dec_f_Anticipo04"));
    // Amounts never set on the document are stored as Null.
    for (const char* c : {"Dec_f_Otros04", "Dec_f_SumaEsta04", "Dec_f_SumaTodas04", "Dec_f_BaseTodas04",
                          "Dec_f_ImpTodas04", "Dec_f_SaldoFavor", "Dec_f_Intereses", "Dec_f_BaseEsta04",
                          "Dec_f_ImpEsta04"})
        EXPECT_TRUE(r.isNull(c)) << c;
    EXPECT_EQ(r.real("Dec_f_TotIngresos"), 1000000.0);
    EXPECT_EQ(r.real("Dec_f_CoefUnificado"), 0.1234);
    // The voucher number is stored as text.
    EXPECT_EQ(r.text("Dec_vc_NroComp"), "9011234563");

    // Ordering by activity id gives the rows back as 11110, 11120, 11130 and 110211, the same
    // order they were given in.
    db::Recordset a = fila("select * from CNV_DecAct order by Dac_i_ActividadesID");
    ASSERT_EQ(a.recordCount(), 4);
    EXPECT_EQ(a.integer("Dac_i_AnticipoAnio"), 200103);
    // "02" is stored as 2, and "011110/1" is split into activity 11110 and treatment 1.
    EXPECT_EQ(a.integer("Dac_i_CodArticulo"), 2);
    EXPECT_EQ(a.integer("Dac_i_ActividadesID"), 11110);
    EXPECT_EQ(a.integer("Dac_i_ComercializacionID"), 1);
    EXPECT_EQ(a.real("Dac_f_Alicuota"), 3.5);
    EXPECT_EQ(a.real("Dac_f_BaseImp"), 1000.0);
    a.moveNext();  // the exempt row
    // The exempt rate is stored as Null while its base of 1.500,00 is kept.
    EXPECT_TRUE(a.isNull("Dac_f_Alicuota"));
    EXPECT_EQ(a.real("Dac_f_BaseImp"), 1500.0);
    a.moveNext();  // base and rate blank
    EXPECT_TRUE(a.isNull("Dac_f_Alicuota"));
    EXPECT_TRUE(a.isNull("Dac_f_BaseImp"));
    a.moveNext();
    EXPECT_EQ(a.integer("Dac_i_ActividadesID"), 110211);
    EXPECT_EQ(a.integer("Dac_i_CodArticulo"), 13);
    EXPECT_EQ(a.integer("Dac_i_ComercializacionID"), 2);
}

TEST_F(StorageTest, AStoredDeclarationReadsBackAsTheDocument)
{
    Declaracion d = declaracion({renglon("02", "011112/0", "1.000,00", "3,50", "35,00"),
                                 renglon("02", "011112/1", "1.500,00", kExentoAli, kExentoImp),
                                 renglon("02", "110211/0", "", "", "")});
    d.clave.rectifica = 1;
    d.cerrada = true;
    d.numRep = 57;
    d.caracter = monthly::Caracter::Rectificativa;
    d.motivo = monthly::Motivo::Inspeccion;
    d.noDeposita = true;
    d.retenciones = m("12,50");
    d.coefUnificado = m("0,1234");
    monthly::Guardar_Declaracion(base(), d);

    // Leer_Declaracion reads the stored row for the key, and Declaracion_Guardada turns it back
    // into a document.
    const Declaracion g = monthly::Declaracion_Guardada(monthly::Leer_Declaracion(base(), d.clave));
    EXPECT_EQ(g.clave.cuit, d.clave.cuit);
    EXPECT_TRUE(g.clave.periodo == d.clave.periodo);
    EXPECT_EQ(g.clave.jurisdiccion, 901);
    EXPECT_EQ(g.clave.tipo, 3);
    EXPECT_EQ(g.clave.rectifica, 1);
    EXPECT_EQ(g.nroComp, 9011234563LL);
    EXPECT_EQ(g.vencimiento, QDate(2001, 4, 10));
    EXPECT_TRUE(g.cerrada);
    EXPECT_EQ(g.numRep, 57);
    EXPECT_EQ(g.caracter, monthly::Caracter::Rectificativa);
    EXPECT_EQ(g.motivo, monthly::Motivo::Inspeccion);
    EXPECT_TRUE(g.noDeposita);
    EXPECT_EQ(monthly::Formatear_Importe(g.retenciones).texto, "12,50");
    EXPECT_EQ(monthly::Formatear_Importe(g.coefUnificado, 4).texto, "0,1234");
    EXPECT_FALSE(g.saldoFavor.has_value());
    EXPECT_TRUE(g.actividades.isEmpty());  // read apart

    // The rows as the grid shows them: taxed, exempt, blank.
    QList<QStringList> filas;
    for (const FilaRubro1& f : monthly::Actividades_Guardadas(base(), d.clave)) filas << monthly::Celdas_DeFila(f);
    ASSERT_EQ(filas.size(), 3);
    // The order of the rows returned is not asserted, so they are sorted first.
    std::sort(filas.begin(), filas.end());
    // mid(0, 2) and mid(3) skip the description cell at index 2.
    EXPECT_EQ(filas.at(0).mid(0, 2), (QStringList{"02", "011112/0"}));
    EXPECT_EQ(filas.at(0).mid(3), (QStringList{"1.000,00", "3,50", "35,00"}));
    EXPECT_EQ(filas.at(1).mid(0, 2), (QStringList{"02", "011112/1"}));
    // A Null rate stored with a base comes back as the exempt texts, and an all-Null row comes
    // back as blank cells.
    EXPECT_EQ(filas.at(1).mid(3), (QStringList{"1.500,00", kExentoAli, kExentoImp}));
    EXPECT_EQ(filas.at(2).mid(0, 2), (QStringList{"02", "110211/0"}));
    EXPECT_EQ(filas.at(2).mid(3), (QStringList{"", "", ""}));
    // Another key has no rows.
    monthly::ClaveDeclaracion otra = d.clave;
    otra.rectifica = 0;
    // Rows are matched on the whole key, including the rectification number.
    EXPECT_TRUE(monthly::Actividades_Guardadas(base(), otra).isEmpty());

    // The stored character and payment flag as the options read them.
    struct Caso {
        QVariant codigo;
        monthly::Caracter caracter;
        monthly::Motivo motivo;
        int pago;
    };
    // Dec_i_Caracter 21 and 22 are rectifications by self-assessment and by inspection. 1, 0 and
    // Null are read as an original. A Dec_i_Pago of 0 is read as noDeposita.
    const Caso casos[] = {
        {1, monthly::Caracter::Original, monthly::Motivo::Ninguno, 1},
        {21, monthly::Caracter::Rectificativa, monthly::Motivo::Autodeterminacion, 0},
        {22, monthly::Caracter::Rectificativa, monthly::Motivo::Inspeccion, 1},
        {QVariant(), monthly::Caracter::Original, monthly::Motivo::Ninguno, 0},
        {0, monthly::Caracter::Original, monthly::Motivo::Ninguno, 1},
    };
    for (const Caso& c : casos) {
        // The update has no where clause, so it changes the single declaration stored above.
        base().execute("update CNV_Declaraciones set Dec_i_Caracter = ?, Dec_i_Pago = ?", {c.codigo, c.pago});
        const Declaracion l = monthly::Declaracion_Guardada(monthly::Leer_Declaracion(base(), d.clave));
        EXPECT_EQ(l.caracter, c.caracter) << c.codigo.toString().toStdString();
        EXPECT_EQ(l.motivo, c.motivo) << c.codigo.toString().toStdString();
        EXPECT_EQ(l.noDeposita, c.pago == 0) << c.codigo.toString().toStdString();
    }
}

TEST_F(StorageTest, AFailedSaveKeepsThePreviousRows)
{
    monthly::Guardar_Declaracion(base(), declaracion({renglon("02", "011110/1", "1,00", "", "")}));
    // The trigger aborts the insert of activity 11130, the third row of the next save, after that
    // save has already replaced and inserted earlier rows.
    disparador("create trigger falla before insert on CNV_DecAct when new.Dac_i_ActividadesID = 11130 "
               "begin select raise(abort, 'forzado'); end;");
    EXPECT_THROW(monthly::Guardar_Declaracion(base(), declaracion({renglon("02", "011110/1", "", "", ""),
                                                                   renglon("02", "011120/0", "", "", ""),
                                                                   renglon("02", "011130/0", "", "", "")})),
                 db::Exception);
    EXPECT_EQ(contar("CNV_Declaraciones"), 1);
    EXPECT_EQ(contar("CNV_DecAct"), 1);
    // The whole save is rolled back, so the first save's single row, with base 1,00, is still
    // there.
    EXPECT_EQ(fila("select * from CNV_DecAct").real("Dac_f_BaseImp"), 1.0);
    // A code that cannot be split into activity and treatment fails the same way.
    EXPECT_THROW(monthly::Guardar_Declaracion(base(), declaracion({renglon("02", "7", "", "", "")})), db::Exception);
    EXPECT_EQ(contar("CNV_DecAct"), 1);
    // After both failures, no transaction is left open on the base.
    EXPECT_FALSE(base().inTransaction());
}

}  // namespace
}  // namespace monthlytest
