// The CM03/CM04 form built from the document, no window: its fields, the paid flag and the
// jurisdiction bits, and the activity lines the print road's fixtures build the same.

#include "monthly/model/cm0304_datos.h"
#include "monthly/model/staging.h"
#include "support/staging_rows.h"

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

TEST(StagingFromTheDocument, ACm03OriginalAndACm04RectificationByInspection)
{
    // The document is a CM03 original for March 2001 at jurisdiction 901, and its fields come out
    // as the texts written to the staging form.
    monthly::FormularioCM0304 f = armar(documento());
    EXPECT_EQ(f.cuit, 20123456786LL);
    EXPECT_EQ(f.tipo, 3);
    EXPECT_EQ(f.fecha, "16/07/2001 09:05:07");
    EXPECT_EQ(f.razSoc, "PEREZ JUAN");
    EXPECT_EQ(f.jurSede, 901);
    EXPECT_EQ(f.antAnioRec, "03/2001-00");
    EXPECT_EQ(f.fecVto, "15/04/2001");
    EXPECT_EQ(f.nroInsc, "901-123456-3");
    EXPECT_EQ(f.totRubro1, "640,00");
    EXPECT_EQ(f.subFDGR, "640,00");
    EXPECT_EQ(f.monto, "640,00");
    EXPECT_EQ(f.sdoFav, "0,00");
    // The credits come out as empty text, not Null; compare coefUni below.
    EXPECT_EQ(f.creditos, "");
    EXPECT_EQ(f.coefUni, "1,0000");
    EXPECT_EQ(f.totPais, "100.000,00");
    EXPECT_EQ(f.juris, "901 - Ciudad de Buenos Aires (Capital Federal)");
    EXPECT_EQ(f.presentacion, 0);
    EXPECT_EQ(f.motivo, 0);
    EXPECT_EQ(f.cuitFmt, "20-12345678-6");
    EXPECT_EQ(f.binarioDeJur, 3);
    EXPECT_EQ(f.pagado, "1");
    ASSERT_EQ(f.lineas.size(), 1);
    // The activity line starts with the article, two blanks, and then the code's digits without
    // the "/".
    EXPECT_EQ(f.lineas.at(0).left(11), "02  0111120");

    // A blank coefficient is staged Null.
    monthly::Declaracion d = documento();
    d.coefUnificado.reset();
    // A coefficient with no value gives a Null QString, which is not the same as the empty credits
    // text above.
    EXPECT_TRUE(armar(d).coefUni.isNull());

    // A CM04 rectification by inspection: no CM03 panel, its own columns and subtotal.
    d = documento();
    d.clave.tipo = 4;
    d.clave.rectifica = 1;
    d.caracter = monthly::Caracter::Rectificativa;
    d.motivo = monthly::Motivo::Inspeccion;
    d.anticipo04 = monthly::Importe_DeTexto("100,00");
    d.retYPers04 = monthly::Importe_DeTexto("40,00");
    d.otros04 = monthly::Importe_DeTexto("20,00");
    d.sumaEsta04 = monthly::Importe_DeTexto("-1.000,00");
    // The CM04 subtotal stays at the full 640,00, while the Rubro 1 total takes off the three CM04
    // credits: 640 − 100 − 40 − 20 = 480. The CM03 coefficient and national total are Null.
    f = armar(d);
    EXPECT_EQ(f.tipo, 4);
    EXPECT_EQ(f.antAnioRec, "03/2001-01");
    // A rectification is staged as presentation 1; an inspection is motive 2 and self-assessment
    // is 1.
    EXPECT_EQ(f.presentacion, 1);
    EXPECT_EQ(f.motivo, 2);
    EXPECT_TRUE(f.coefUni.isNull());
    EXPECT_TRUE(f.totPais.isNull());
    EXPECT_EQ(f.totRubro1, "480,00");
    EXPECT_EQ(f.anticipo04, "100,00");
    EXPECT_EQ(f.suma104, "-1.000,00");
    EXPECT_EQ(f.suma204, "");
    EXPECT_EQ(f.subtotal04, "640,00");
    d.motivo = monthly::Motivo::Autodeterminacion;
    EXPECT_EQ(armar(d).motivo, 1);
}

TEST(StagingFromTheDocument, PaidFlagAndJurisdictionBits)
{
    struct Caso {
        const char* creditos;  // what is left to pay of the 640,00
        bool noDeposita;
        const char* pagado;
    };
    // The paid flag is "1" only when something was already credited against the 640,00 and
    // noDeposita is off. Credits of the whole 640,00 give "0", and so does noDeposita even with
    // 490,00.
    for (const Caso& c : {Caso{"640,00", false, "0"}, Caso{"490,00", false, "1"}, Caso{"490,00", true, "0"}}) {
        monthly::Declaracion d = documento();
        d.creditos = monthly::Importe_DeTexto(c.creditos);
        d.noDeposita = c.noDeposita;
        EXPECT_EQ(armar(d).pagado, c.pagado) << c.creditos << " " << c.noDeposita;
    }
    // Each jurisdiction sets bit (id − 901): 901 gives 1, 902 gives 2 and 924 gives 2^23 =
    // 8388608, for 8388611 in total. 901 and 903 give 1 + 4 = 5.
    EXPECT_EQ(monthly::Binario_Jurisdicciones({901, 902, 924}), 8388611);
    EXPECT_EQ(monthly::Binario_Jurisdicciones({901, 903}), 5);
}

TEST(ActivityLineTest, ThePrintRoadFixturesBuildTheSameLines)
{
    // The rows cover a taxed row, a 95-character description with a blank base and tax, and an
    // exempt row with the padded exempt texts.
    const QStringList filas[] = {
        {"02", "011110/1", "Cultivo", "1.234,50", "3,50", "43,21"},
        {"13", "110211/2", QString(95, 'x'), "", "100,00", ""},
        {"02", "515110/1", "Venta", "98.765,40", "--      ", "Exento             "},
    };
    // Parsing the cells and building the line must give the same text as the print road's
    // activityLine0304 gives from the raw cells.
    for (const QStringList& f : filas)
        EXPECT_EQ(monthly::Linea_Actividad(monthly::Fila_DeCeldas(f)),
                  staging::activityLine0304(f[0], f[1], f[2], f[3], f[4], f[5]));
}

}  // namespace
}  // namespace monthlytest
