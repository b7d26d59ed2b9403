/*
 * Builds a fixed-length payments record in memory and writes values into it at each CampoPagos
 * field's 1-based position and width. The constructor fills in a default record, and campo and
 * bloque return the record so a test can chain the changes it needs.
 */
#pragma once
// Payments records of the monthly tests, with or without a window.

#include "monthly/model/monthly_datos.h"
#include "monthly/model/registro_pagos.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace monthlytest {

// A 657-character payments record built from named fields; every other character is "0".
struct Registro {
    // Starts as kLargoRegistroPagos zeros, so any field not written reads as zeros.
    QByteArray l = QByteArray(monthly::kLargoRegistroPagos, '0');

    Registro(const QString& cuit = kCuit, const char* periodo = "032001", const char* rect = "00", const char* jur = "901")
    {
        campo(monthly::pagos::Cuit, cuit.toLatin1());
        // The period goes in by raw offset: six characters at 0-based offset 11, right after the
        // 11-character CUIT.
        l.replace(11, 6, periodo);
        campo(monthly::pagos::Rectifica, rect);
        campo(monthly::pagos::Jurisdiccion, jur);
        campo(monthly::pagos::Vencimiento, "15042001");
        // Rectification "00" is written with caracter "01"; any other rectification gets "21".
        campo(monthly::pagos::Caracter, QByteArray(rect) == "00" ? "01" : "21");
        campo(monthly::pagos::Paga, "1");
        campo(monthly::pagos::TotIngPais, "00000010000000");
        campo(monthly::pagos::CoefUni, "10000");
        // The first 30-character activity block holds code 011112, article 02 and a base of
        // 32.000,00 written with two implied decimals.
        bloque(0, "011112" "02" "0" "01" "0200" "0" "0000003200000" "0");
    }
    Registro& campo(const monthly::CampoPagos& c, const QByteArray& v)
    {
        // A value of the wrong width is reported as a test failure naming the field.
        EXPECT_EQ(v.size(), c.ancho) << c.nombre;
        l.replace(c.posicion - 1, c.ancho, v.left(c.ancho));
        return *this;
    }
    Registro& bloque(int k, const QByteArray& v)
    {
        EXPECT_EQ(v.size(), monthly::pagos::kLargoBloque);
        // Block k starts kLargoBloque characters after block k-1; positions are 1-based, hence the
        // -1.
        l.replace(monthly::pagos::kPrimerBloque - 1 + monthly::pagos::kLargoBloque * k, monthly::pagos::kLargoBloque, v);
        return *this;
    }
};

}  // namespace monthlytest
