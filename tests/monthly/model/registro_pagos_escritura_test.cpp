// Writing the payments record: each coding written and read back, the values a field cannot carry
// refused, and whole records decoded again to the values they were built from.

#include "monthly/model/registro_pagos_escritura.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace monthly;
namespace p = monthly::pagos;

// Parses with a dot as the decimal point and dereferences the result, so every text given must
// parse.
Decimal dec(const char* t)
{
    return *Decimal::parse(QString::fromLatin1(t));
}

// How a field's characters read back, by its coding.
Decimal leer(const CampoPagos& campo, const QByteArray& c)
{
    // Reads the characters with the reader that matches the field's coding. Any other coding is
    // read as a whole number, with -1 standing for unreadable characters.
    switch (campo.codificacion) {
    case Codificacion::Importe: return Leer_Importe(c);
    case Codificacion::ImporteSigno: return Leer_ImporteSigno(c);
    case Codificacion::Alicuota: return Leer_Alicuota(c);
    case Codificacion::Coeficiente: return Leer_Coeficiente(c);
    default: return Decimal(static_cast<long long>(Leer_Numero(c).value_or(-1)));
    }
}

struct Caso {
    CampoPagos campo;
    const char* valor;
    const char* caracteres;
};

TEST(EscrituraPagos, EachCodingWritesAndReadsBackTheSameValue)
{
    // Worked widths. Anticipo04 has 13 digits with two implied decimals, so 1234.5 becomes 123450
    // padded with zeros. Suma04 adds a leading sign digit, 1 for negative. CoefUni has 5 digits
    // with four decimals, so 1 becomes 10000. Alicuota has 4 digits with two decimals, so 3.50
    // becomes 0350.
    const Caso casos[] = {
        {p::Anticipo04, "0", "0000000000000"},
        {p::Anticipo04, "0.75", "0000000000075"},
        {p::Anticipo04, "1234.5", "0000000123450"},
        {p::Anticipo04, "99999999999.99", "9999999999999"},
        {p::Rubro2(13), "12.3", "0000000001230"},
        {p::Suma04, "0", "00000000000000"},
        {p::Suma04, "0.75", "00000000000075"},
        {p::Suma04, "-0.75", "10000000000075"},
        {p::TotIngPais, "99999999999.99", "09999999999999"},
        {p::TotIngPais, "-99999999999.99", "19999999999999"},
        {p::bloque::Base, "-1500", "10000000150000"},
        {p::CoefUni, "1", "10000"},
        {p::CoefUni, "0.1234", "01234"},
        {p::CoefUni, "9.9999", "99999"},
        {p::CoefUni, "0", "00000"},
        {p::bloque::Alicuota, "3.50", "0350"},
        {p::bloque::Alicuota, "0.5", "0050"},
        {p::bloque::Alicuota, "99.99", "9999"},
        {p::Mes, "3", "03"},
        {p::Jurisdiccion, "902", "902"},
        {p::Rectifica, "0", "00"},
        {p::Cuit, "20123456786", "20123456786"},
        {p::bloque::Actividad, "11112", "011112"},
        {p::Paga, "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo.nombre) + " " + c.valor);
        // Escribir_Campo returns no value when it refuses a value; every case in this table must
        // be written.
        const auto escrito = Escribir_Campo(c.campo, dec(c.valor));
        ASSERT_TRUE(escrito.has_value());
        EXPECT_EQ(*escrito, QByteArray(c.caracteres));
        // Reading the characters back must give the exact value written.
        EXPECT_EQ(leer(c.campo, *escrito), dec(c.valor));
    }
}

TEST(EscrituraPagos, SignOneWithZeroDigitsReadsZeroAndZeroIsWrittenWithSignZero)
{
    // A sign of 1 followed by all-zero digits still reads as 0. Negative zero is written with sign
    // 0, so zero is always written one way.
    EXPECT_EQ(Leer_ImporteSigno("10000000000000"), Decimal(0));
    EXPECT_EQ(*Escribir_Campo(p::Suma04, -Decimal(0)), QByteArray("00000000000000"));
}

TEST(EscrituraPagos, ValuesAFieldCannotCarryAreRefused)
{
    // Each refusal gives no characters at all, rather than a rounded or clipped value.
    const std::pair<CampoPagos, const char*> casos[] = {
        // Unsigned fields take no negative value.
        {p::Anticipo04, "-0.01"},
        {p::CoefUni, "-0.1"},
        {p::bloque::Alicuota, "-1"},
        {p::Mes, "-1"},
        // Too large for the digits.
        {p::Anticipo04, "100000000000"},
        {p::Suma04, "100000000000"},
        {p::Suma04, "-100000000000"},
        {p::CoefUni, "10"},
        {p::bloque::Alicuota, "100"},
        {p::Mes, "100"},
        {p::Cuit, "100000000000"},
        // More decimals than the field carries: never rounded.
        {p::Anticipo04, "0.001"},
        {p::Suma04, "-0.005"},
        {p::CoefUni, "0.00001"},
        {p::bloque::Alicuota, "3.505"},
        {p::Jurisdiccion, "901.5"},
        // Beyond any field, beyond the decimal type once scaled.
        {p::CoefUni, "1e36"},
        // A date field takes no number.
        {p::Vencimiento, "15042001"},
    };
    for (const auto& [campo, valor] : casos)
        EXPECT_FALSE(Escribir_Campo(campo, dec(valor)).has_value()) << campo.nombre << " " << valor;
}

TEST(EscrituraPagos, DatesAreDayMonthYear)
{
    // Dates are written day, month and a 4-digit year, so year 999 becomes 0999. A year that needs
    // five digits, a negative year and an invalid date are refused.
    EXPECT_EQ(*Escribir_Fecha(p::Vencimiento, QDate(2001, 4, 15)), QByteArray("15042001"));
    EXPECT_EQ(*Escribir_Fecha(p::Vencimiento, QDate(999, 1, 2)), QByteArray("02010999"));
    EXPECT_FALSE(Escribir_Fecha(p::Vencimiento, QDate()).has_value());
    EXPECT_FALSE(Escribir_Fecha(p::Vencimiento, QDate(10000, 1, 1)).has_value());
    EXPECT_FALSE(Escribir_Fecha(p::Vencimiento, QDate(-5, 1, 1)).has_value());
    // A non-date field refuses a date.
    EXPECT_FALSE(Escribir_Fecha(p::Anticipo04, QDate(2001, 4, 15)).has_value());
}

TEST(EscrituraPagos, PlacingAFieldChecksItsWidthAndBlock)
{
    // Poner_Campo grows an empty line to the full record length before placing the field.
    QByteArray l;
    EXPECT_TRUE(Poner_Campo(l, p::Jurisdiccion, "902"));
    EXPECT_EQ(l.size(), kLargoRegistroPagos);
    EXPECT_EQ(Campo(l, p::Jurisdiccion), QByteArray("902"));
    EXPECT_TRUE(Poner_Campo(l, p::bloque::Exento, "1", 9));
    // The Exento mark of block 9 is the record's very last character.
    EXPECT_EQ(l.at(kLargoRegistroPagos - 1), '1');
    const QByteArray antes = l;
    // A two-character value for a three-wide field and a block index of 10 are both refused. The
    // comparison with antes shows that neither one changes the line.
    EXPECT_FALSE(Poner_Campo(l, p::Jurisdiccion, "92"));
    EXPECT_FALSE(Poner_Campo(l, p::bloque::Exento, "1", 10));
    EXPECT_EQ(l, antes);
}

// A CM04 with values at the edges of their fields: the largest otros04, negative sums and taxes,
// and one activity with no rate.
DeclaracionPagos cm04()
{
    DeclaracionPagos d;
    d.cuit = 20123456786LL;
    d.anticipoAnio = 200103;
    d.rectifica = 1;
    d.jurisdiccion = 902;
    d.tipo = 4;
    d.vencimiento = QDate(2001, 4, 15);
    d.caracter = 21;
    d.pago = 0;
    d.anticipo04 = dec("0.75");
    d.retYPers04 = dec("1");
    d.otros04 = dec("99999999999.99");
    d.sumaEsta04 = dec("-10.5");
    d.baseEsta04 = dec("200");
    d.impEsta04 = dec("-0.01");
    d.sumaTodas04 = dec("3");
    d.baseTodas04 = dec("4");
    d.impTodas04 = dec("5");
    // A CM04 writes no CM03 block, whatever the values hold.
    d.totIngresos = dec("777");
    d.coefUnificado = dec("0.5");
    // Rubro 2 box i holds (i + 1) / 100, giving 0,01, 0,02 and so on, so each box is different.
    for (int i = 0; i < p::kCantRubro2; ++i) d.rubro2[size_t(i)] = Decimal(i + 1).movePoint(-2);
    // Activities give code, article, treatment, rate and base. A std::nullopt rate decodes as rate
    // 0 with the exempt mark set.
    d.actividades = {{11112, 2, 1, dec("3.5"), dec("1000")}, {523110, 13, 0, std::nullopt, dec("-25.25")}};
    return d;
}

TEST(EscrituraPagos, ACM04RecordDecodesToItsValues)
{
    const DeclaracionPagos d = cm04();
    const RegistroEscrito r = Codificar_Registro(d);
    ASSERT_TRUE(r.escrito()) << r.motivo.toStdString();
    ASSERT_EQ(r.linea.size(), kLargoRegistroPagos);
    for (char ch : r.linea) ASSERT_TRUE(ch >= '0' && ch <= '9');
    // The head reads: CUIT 20123456786, period 032001, rectification 01, jurisdiction 902, due
    // date 15042001, caracter 21 and pago 0.
    EXPECT_EQ(r.linea.left(33), QByteArray("201234567860320010190215042001210"));
    // The CM03 block is zeros.
    EXPECT_EQ(r.linea.mid(156, 19), QByteArray(19, '0'));
    // Block 1 splits as 011112 | 02 | 1 | 01 | 0350 | 0 | 0000000100000 | 0: the code, article,
    // treatment, block number, rate, base sign, base with two decimals, and exempt mark.
    EXPECT_EQ(r.linea.mid(357, 30), QByteArray("011112021010350000000001000000"));
    // Block 2 has a blank rate 0000, sign 1 for the -25,25 base, and exempt mark 1.
    EXPECT_EQ(r.linea.mid(387, 30), QByteArray("523110130020000100000000025251"));
    // The eight unused blocks stay zeros.
    EXPECT_EQ(r.linea.mid(417), QByteArray(8 * 30, '0'));

    const RegistroPagos l = Decodificar_Registro(r.linea);
    EXPECT_EQ(l.cuit, "20123456786");
    EXPECT_EQ(l.periodo, (monthly::Periodo{3, 2001}));
    EXPECT_EQ(l.rectifica, 1);
    EXPECT_EQ(l.jurisdiccion, 902);
    EXPECT_EQ(l.caracter, "21");
    // pago 0 reads back as noDeposita.
    EXPECT_TRUE(l.noDeposita);
    EXPECT_EQ(l.anticipo04, d.anticipo04);
    EXPECT_EQ(l.retYPers04, d.retYPers04);
    EXPECT_EQ(l.otros04, d.otros04);
    EXPECT_EQ(l.suma04, d.sumaEsta04);
    EXPECT_EQ(l.base04, d.baseEsta04);
    EXPECT_EQ(l.impuesto04, d.impEsta04);
    EXPECT_EQ(l.sumaTodas04, d.sumaTodas04);
    EXPECT_EQ(l.baseTodas04, d.baseTodas04);
    EXPECT_EQ(l.impuestoTodas04, d.impTodas04);
    // The CM03 values 777 and 0.5 were never written, so they decode as 0.
    EXPECT_EQ(l.totIngPais, Decimal(0));
    EXPECT_EQ(l.coefUni, Decimal(0));
    EXPECT_EQ(l.rubro2, d.rubro2);
    EXPECT_EQ(l.actividades[0].actividad, "011112");
    EXPECT_EQ(l.actividades[0].articulo, "02");
    EXPECT_EQ(l.actividades[0].tratamiento, "1");
    EXPECT_EQ(l.actividades[0].alicuota, dec("3.5"));
    EXPECT_EQ(l.actividades[0].base, Decimal(1000));
    EXPECT_FALSE(l.actividades[0].exento);
    EXPECT_EQ(l.actividades[1].alicuota, Decimal(0));
    EXPECT_EQ(l.actividades[1].base, dec("-25.25"));
    EXPECT_TRUE(l.actividades[1].exento);
    for (int k = 2; k < p::kCantBloques; ++k) EXPECT_TRUE(l.actividades[size_t(k)].vacia());
}

TEST(EscrituraPagos, ACM03RecordWritesItsOwnBlockOnly)
{
    DeclaracionPagos d = cm04();
    d.tipo = 3;
    d.caracter = 1;
    d.pago = 1;
    d.totIngresos = dec("-1234567.89");
    d.coefUnificado = Decimal(1);
    const RegistroEscrito r = Codificar_Registro(d);
    ASSERT_TRUE(r.escrito()) << r.motivo.toStdString();
    // caracter 01 and pago 1 sit at offsets 30 to 32.
    EXPECT_EQ(r.linea.mid(30, 3), QByteArray("011"));
    // The 123 characters of the CM04 block are zeros even though cm04() filled those amounts.
    EXPECT_EQ(r.linea.mid(33, 123), QByteArray(123, '0'));
    // The CM03 block is the sign 1, the 13 digits of 1234567,89 and the coefficient 1 written as
    // 10000.
    EXPECT_EQ(r.linea.mid(156, 19), QByteArray("1000012345678910000"));
    const RegistroPagos l = Decodificar_Registro(r.linea);
    EXPECT_FALSE(l.noDeposita);
    EXPECT_EQ(l.totIngPais, d.totIngresos);
    EXPECT_EQ(l.coefUni, Decimal(1));
    EXPECT_EQ(l.anticipo04, Decimal(0));
    EXPECT_EQ(l.otros04, Decimal(0));
}

TEST(EscrituraPagos, TenActivitiesFillEveryBlockInOrder)
{
    DeclaracionPagos d = cm04();
    d.actividades.clear();
    // Ten activities, one more than block 9, so every block is used and the codes show their
    // order.
    for (int k = 0; k < p::kCantBloques; ++k) d.actividades.append({100 + k, 2, 0, Decimal(k), Decimal(k)});
    const RegistroEscrito r = Codificar_Registro(d);
    ASSERT_TRUE(r.escrito()) << r.motivo.toStdString();
    const RegistroPagos l = Decodificar_Registro(r.linea);
    for (int k = 0; k < p::kCantBloques; ++k) {
        EXPECT_EQ(l.actividades[size_t(k)].actividad, QStringLiteral("%1").arg(100 + k, 6, 10, QLatin1Char('0')));
        // The block number k + 1 sits 9 characters into each block, written as two digits.
        EXPECT_EQ(r.linea.mid(p::kPrimerBloque - 1 + 30 * k + 9, 2), QByteArray::number(k + 1).rightJustified(2, '0'));
    }
}

TEST(EscrituraPagos, DeclarationsThatCannotBeCodedAreRefusedWithTheirReason)
{
    const std::pair<std::function<void(DeclaracionPagos&)>, const char*> casos[] = {
        {[](DeclaracionPagos& d) {
             // cm04() already has two activities, so adding nine makes eleven, one more than the
             // record holds.
             for (int k = 0; k < 9; ++k) d.actividades.append({200 + k, 2, 0, Decimal(1), Decimal(1)});
         },
         "tiene 11 actividades y el registro admite 10"},
        {[](DeclaracionPagos& d) { d.otros04 = dec("100000000000"); },
         "el valor 100000000000 no cabe en el campo otros pagos CM04"},
        {[](DeclaracionPagos& d) { d.anticipo04 = dec("-1"); }, "el valor -1 no cabe en el campo anticipos CM04"},
        {[](DeclaracionPagos& d) { d.rubro2[3] = dec("0.125"); }, "el valor 0,125 no cabe en el campo rubro 2"},
        {[](DeclaracionPagos& d) { d.actividades[1].alicuota = dec("3.555"); },
         "el valor 3,555 no cabe en el campo alícuota de la actividad 2"},
        {[](DeclaracionPagos& d) { d.actividades[0].actividad = 0; }, "la actividad 1 tiene el código 0"},
        {[](DeclaracionPagos& d) { d.actividades[0].actividad = 1000000; },
         "el valor 1000000 no cabe en el campo actividad de la actividad 1"},
        {[](DeclaracionPagos& d) { d.caracter = 2; }, "el carácter 2 no es válido"},
        {[](DeclaracionPagos& d) { d.pago = -1; }, "la marca de pago -1 no es válida"},
        {[](DeclaracionPagos& d) { d.tipo = 5; }, "no es un formulario CM03 ni CM04"},
        {[](DeclaracionPagos& d) { d.anticipoAnio = 200113; }, "el período no es válido"},
        {[](DeclaracionPagos& d) { d.vencimiento = QDate(); }, "la fecha del campo vencimiento no es válida"},
        {[](DeclaracionPagos& d) { d.rectifica = 100; }, "el valor 100 no cabe en el campo rectificativa"},
    };
    for (const auto& [cambio, motivo] : casos) {
        DeclaracionPagos d = cm04();
        cambio(d);
        const RegistroEscrito r = Codificar_Registro(d);
        EXPECT_FALSE(r.escrito()) << motivo;
        EXPECT_EQ(r.motivo, QString::fromUtf8(motivo));
        // A refused declaration keeps its reason and gives an empty line.
        EXPECT_TRUE(r.linea.isEmpty());
    }
    // A CM03 ignores the CM04 block, so a value there that does not fit does not refuse it.
    DeclaracionPagos d = cm04();
    d.tipo = 3;
    // The CM04 block of a CM03 is never encoded, so a negative anticipo04 does not stop the record
    // from being written.
    d.anticipo04 = dec("-1");
    EXPECT_TRUE(Codificar_Registro(d).escrito());
}

}  // namespace
