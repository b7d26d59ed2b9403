// The register's rules stated by code, apart from any window: the legal forms without company
// register data, the stored local jurisdiction, the motive a stored inscription number asks for,
// and what each motive writes (the window keeping them whatever the lists' order:
// tests/register/rules_test.cpp).

#include "register/model/consultas.h"
#include "register/model/motivo.h"
#include "register/model/persistence.h"

#include <gtest/gtest.h>

namespace {

namespace Motivo = padron::Motivo;

const QString kSinNumero = QStringLiteral("El Contribuyente no posee Nº de Inscripción");
const QString kConNumero = QStringLiteral("El Contribuyente ya posee Nº de Inscripción");

TEST(RulesByCode, NoCompanyRegisterDataOnlyForOnePersonAndDeFacto)
{
    // 0, the value for no legal form chosen, is in the list and must also answer false.
    for (qint64 codigo : {110, 230, 220, 250, 210, 260, 240, 290, 330, 280, 270, 410, 300, 510, 0})
        EXPECT_EQ(padron::sinDatosIgj(codigo), codigo == 110 || codigo == 290) << codigo;
}

TEST(RulesByCode, LocalJurisdictionIsStoredAsItsCodePlusOne)
{
    EXPECT_EQ(padron::jurLocalGuardada(901), QVariant(qint64(902)));
    EXPECT_EQ(padron::jurLocalGuardada(924), QVariant(qint64(925)));
    // Code 0 stores as Null, and Null reads back as 0 at 194, so "none" makes the round trip.
    EXPECT_TRUE(padron::jurLocalGuardada(0).isNull());
    EXPECT_EQ(padron::jurLocalDeGuardada(QVariant(qint64(902))), 901);
    EXPECT_EQ(padron::jurLocalDeGuardada(QVariant(qint64(925))), 924);
    EXPECT_EQ(padron::jurLocalDeGuardada(QVariant()), 0);
}

TEST(RulesByCode, MotiveFollowsTheStoredInscriptionNumber)
{
    struct Caso {
        int motivo;
        qint64 inscripcion;
        int nuevo;  // -2: no change
    };
    const Caso casos[] = {
        {Motivo::E, 0, Motivo::H},          {Motivo::A, 0, Motivo::H},          {Motivo::G, 0, Motivo::H},
        {Motivo::H, 0, -2},                 {Motivo::I, 0, -2},                 {Motivo::H, 9010000011LL, Motivo::E},
        {Motivo::H, 22, Motivo::E},         {Motivo::E, 9010000011LL, -2},      {Motivo::I, 22, -2},
    };
    for (const Caso& k : casos) {
        const auto a = padron::ajustePorInscripcion(k.motivo, k.inscripcion);
        EXPECT_EQ(a ? a->motivo : -2, k.nuevo) << k.motivo << " " << k.inscripcion;
        // When the motive changes, the notice says "no number" for a move to H and "already has a
        // number" for a move to E.
        if (a)
            EXPECT_EQ(a->aviso, k.nuevo == Motivo::H ? kSinNumero : kConNumero);
    }
}

TEST(RulesByCode, WhatEachMotiveWrites)
{
    // A..I: taxpayer, address, activities, jurisdictions.
    const char* esperado[] = {"1111", "1111", "0001", "0011", "1111", "0011", "0000", "1000", "0000"};
    for (int m = Motivo::A; m <= Motivo::I; ++m) {
        const QString s = QStringLiteral("%1%2%3%4")
                              .arg(int(padron::guardaContribuyente(m)))
                              .arg(int(padron::guardaDomicilio(m)))
                              .arg(int(padron::guardaActividades(m)))
                              .arg(int(padron::guardaJurisdicciones(m)));
        EXPECT_EQ(s, QLatin1String(esperado[m])) << m;
    }
    // Ninguno lies outside A..I, so it is checked on its own.
    EXPECT_FALSE(padron::guardaJurisdicciones(Motivo::Ninguno));
}

}  // namespace
