// The payments file without any window: the line splitter and the lines read one at a time (the
// record table's decoders, as the boxes show their values: tests/monthly/import_test.cpp).

#include "monthly/model/registro_datos.h"
#include "monthly/model/registro_pagos.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

using namespace monthly;

TEST(RegistroPagos, LineSplitter)
{
    // Linea records one call of the line callback: the line number, the byte offset where the line
    // starts, its text without the line end, and whether it was cut at the cap; the defaulted ==
    // lets whole lists be compared at once.
    struct Linea {
        qint64 numero, offset;
        QByteArray linea;
        bool larga;
        bool operator==(const Linea&) const = default;
    };
    // partir reads the bytes through a read-only QBuffer and collects every line Leer_Lineas
    // reports, returning them with Leer_Lineas's result; the callback returns false on line number
    // hasta, so the default -1 never stops the reading.
    const auto partir = [](QByteArray contenido, int hasta = -1) {
        QBuffer b(&contenido);
        b.open(QIODevice::ReadOnly);
        QList<Linea> l;
        const bool fin = Leer_Lineas(b, [&](qint64 n, qint64 o, const QByteArray& t, bool larga) {
            l << Linea{n, o, t, larga};
            return n != hasta;
        });
        return std::pair{l, fin};
    };
    // Trace of the offsets: "ab\r\n" is 4 bytes, so "cd" starts at 4; "cd\n" puts the empty line
    // at 7 and its "\n" puts "ef" at 8; in "ef\r\r\n" only the "\r" right before "\n" is dropped,
    // so one "\r" stays in the text and the 5 bytes put "gh" at 13, reported with no line end.
    const auto [l, fin] = partir("ab\r\ncd\n\nef\r\r\ngh");
    EXPECT_TRUE(fin);
    EXPECT_EQ(l, (QList<Linea>{{1, 0, "ab", false}, {2, 4, "cd", false}, {3, 7, "", false},
                               {4, 8, "ef\r", false}, {5, 13, "gh", false}}));
    // A final line end makes no extra empty line.
    EXPECT_EQ(partir("ab\n").first.size(), 1);
    EXPECT_TRUE(partir("").first.isEmpty());
    // A lone "\r" still counts as one empty line.
    EXPECT_EQ(partir("\r").first, (QList<Linea>{{1, 0, "", false}}));
    // Stopped by the reader.
    const auto [parado, finParado] = partir("a\nb\nc\n", 2);
    EXPECT_FALSE(finParado);
    EXPECT_EQ(parado.size(), 2);
    // Lines capped at 658 characters: a record and one more.
    const QByteArray r658(kTopeLineaPagos, '1');
    // Each case gives the content, the text length expected and the cut flag: exactly
    // kTopeLineaPagos bytes is not flagged, while one byte more, with or without a line end, is
    // cut to the cap and flagged, as a 70000-byte line is.
    for (const auto& [contenido, largo, larga] :
         {std::tuple{r658 + "\r\n", kTopeLineaPagos, false}, std::tuple{r658 + "2\r\n", kTopeLineaPagos, true},
          std::tuple{r658 + "2", kTopeLineaPagos, true},
          std::tuple{QByteArray(70000, '3') + "\r\nx", kTopeLineaPagos, true}}) {
        const QList<Linea> p = partir(contenido).first;
        ASSERT_FALSE(p.isEmpty());
        EXPECT_EQ(p.at(0).linea.size(), largo);
        EXPECT_EQ(p.at(0).larga, larga) << contenido.size();
    }
    // The rest of a cut line is skipped rather than reported: the next line is number 2 at offset
    // 70002, which is the 70000 bytes plus "\r\n".
    EXPECT_EQ(partir(QByteArray(70000, '3') + "\r\nx").first.at(1), (Linea{2, 70002, "x", false}));
}

TEST(RegistroPagos, LinesOneAtATime)
{
    // Records across the reader's 64 KiB blocks, the last one without its line end.
    QByteArray contenido;
    // i % 24 cycles the jurisdiction through 901 to 924, so each record differs and still has the
    // full record length.
    for (int i = 0; i < 120; ++i) contenido += Registro(kCuit, "032001", "00", QByteArray::number(901 + i % 24)).l + "\r\n";
    contenido += Registro(kOtro).l;
    QBuffer b(&contenido);
    b.open(QIODevice::ReadOnly);
    // LineasPagos hands out one line for each siguiente call, rather than pushing lines to a
    // callback as Leer_Lineas does.
    LineasPagos lineas(b);
    qint64 numero = 0, offset = 0;
    QByteArray linea;
    bool larga = false;
    int leidas = 0;
    QByteArray ultima;
    while (lineas.siguiente(numero, offset, linea, larga)) {
        ultima = linea;
        ++leidas;
        EXPECT_EQ(numero, leidas);
        // Each record and its "\r\n" take kLargoRegistroPagos + 2 bytes, so line n starts at (n -
        // 1) times that; the first line is at 0.
        EXPECT_EQ(offset, qint64(leidas - 1) * (kLargoRegistroPagos + 2));
        ASSERT_EQ(linea.size(), kLargoRegistroPagos) << numero;
        EXPECT_FALSE(larga);
    }
    EXPECT_EQ(leidas, 121);
    EXPECT_EQ(Decodificar_Registro(ultima).cuit, kOtro);
    // Once the lines are used up, later calls still return false.
    EXPECT_FALSE(lineas.siguiente(numero, offset, linea, larga));
}

}  // namespace
}  // namespace monthlytest
