// The taxpayer, address and activity rows without the window: the column rules of the writers
// (the loaders filling the register window back: tests/register/persistence_test.cpp).

#include "register/model/persistence.h"

#include "base/dates.h"
#include "register/model/consultas.h"
#include "register/model/jurisdicciones.h"
#include "register/model/legajo.h"
#include "register/model/motivo.h"
#include "register/model/persistence_datos.h"

#include "platform/db/Database.h"
#include "support/fixture_base.h"

#include <gtest/gtest.h>

namespace {

// The register's motives under the names the window's handlers give them.
constexpr int MotivoA = padron::Motivo::A, MotivoB = padron::Motivo::B, MotivoC = padron::Motivo::C,
              MotivoD = padron::Motivo::D, MotivoE = padron::Motivo::E, MotivoF = padron::Motivo::F,
              MotivoG = padron::Motivo::G, MotivoH = padron::Motivo::H, MotivoI = padron::Motivo::I;

// The CUIT under which every row in these tests is written and read back.
constexpr qint64 kCuit = padrontest::kCuitPersistencia;

using PersistenceTest = padrontest::DatosPersistencia<testsupport::PlainFolderTest>;

// ---- Taxpayer row ---------------------------------------------------------------------------------

TEST_F(PersistenceTest, CompanyRegisterDataByLegalFormAndMotive)
{
    // Each case gives a motive, a legal form, the duration text, whether the IGJ number and date
    // are expected, and the duration value expected in the row.
    struct Caso {
        int motivo;
        qint64 personeria;
        QString duracion;
        bool igj;              // number and date written
        QVariant duracionGuardada;
    };
    // Only legal form 230 stores the IGJ number and date. On insert, a blank duration stores Null
    // and "15" stores 15.
    const QList<Caso> casos = {
        {MotivoA, 110, QStringLiteral("99"), false, QVariant()},
        {MotivoB, 290, QStringLiteral("99"), false, QVariant()},
        {MotivoA, 230, QString(), true, QVariant()},                    // blank duration inserts Null
        {MotivoA, 230, QStringLiteral("15"), true, qint64(15)},
    };
    for (const Caso& k : casos) {
        // The table is emptied before each case, so that A and B insert a fresh row and never meet
        // the previous case's row.
        base().execute(QStringLiteral("delete from CNV_Contribuyentes"));
        padron::Contribuyente c = contribuyente();
        c.personeria = k.personeria;
        c.duracion = k.duracion;
        padron::guardarContrib(base(), k.motivo, c);
        const db::Recordset rs = contrib();
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.value(QStringLiteral("con_vc_inscripcionper")),
                  k.igj ? QVariant(QStringLiteral("IGJ 123")) : QVariant()) << k.personeria;
        EXPECT_EQ(rs.value(QStringLiteral("con_dt_fecinsigj")),
                  k.igj ? QVariant(QStringLiteral("2001-03-15")) : QVariant()) << k.personeria;
        EXPECT_EQ(rs.value(QStringLiteral("con_i_duracion")), k.duracionGuardada) << k.personeria;
    }

    // The UPDATE (E and H) writes the duration's numeric value: 0 where the INSERT wrote Null.
    for (int m : {MotivoE, MotivoH}) {
        // The last case's row is still present, so E and H update it in place for each legal form.
        for (qint64 pj : {110, 290, 230}) {
            padron::Contribuyente c = contribuyente();
            c.personeria = pj;
            c.duracion = QString();
            padron::guardarContrib(base(), m, c);
            const db::Recordset rs = contrib();
            // The IGJ columns are Null exactly when the form is not 230, so an update to another
            // form clears them.
            EXPECT_TRUE(rs.isNull(QStringLiteral("con_vc_inscripcionper")) == (pj != 230)) << m << pj;
            EXPECT_TRUE(rs.isNull(QStringLiteral("con_dt_fecinsigj")) == (pj != 230)) << m << pj;
            EXPECT_EQ(rs.value(QStringLiteral("con_i_duracion")), QVariant(qint64(0))) << m << pj;
        }
    }
    // ... and the duration then loads back as "0".
    const auto cargado = padron::cargarContrib(base(), kCuit);
    ASSERT_TRUE(cargado);
    EXPECT_EQ(cargado->duracion, QStringLiteral("0"));
}

TEST_F(PersistenceTest, TaxpayerColumnsAsWritten)
{
    padron::Contribuyente c = contribuyente();
    // The stored name is trimmed and the pipe becomes a blank, while the apostrophe is kept: the
    // result is "O'Brien   Hijos".
    c.razonSocial = QStringLiteral("  O'Brien | Hijos ");
    // An empty inscription is stored as 0, not as Null.
    c.inscripcion = QString();
    c.cierre = QStringLiteral("  /  ");
    c.jurLocal = 901;
    // The gross-income number is stored trimmed.
    c.ingBrutos = QStringLiteral(" 901-123456-7 ");
    c.fecLocal = QStringLiteral("01022020");
    padron::guardarContrib(base(), MotivoA, c);
    db::Recordset rs = contrib();
    EXPECT_EQ(rs.value(QStringLiteral("con_vc_razonsoc")), QVariant(QStringLiteral("O'Brien   Hijos")));
    EXPECT_EQ(rs.value(QStringLiteral("con_i_inscripcionib")), QVariant(qint64(0)));
    EXPECT_EQ(rs.value(QStringLiteral("con_i_personeriaid")), QVariant(qint64(230)));
    // The closing date as the box shows it, never Null.
    EXPECT_EQ(rs.value(QStringLiteral("con_vc_feccierre")), QVariant(QStringLiteral("  /  ")));
    // The local jurisdiction is stored as its code plus one: the first jurisdiction (901) is 902.
    EXPECT_EQ(rs.value(QStringLiteral("con_i_jurLocal")), QVariant(qint64(902)));
    EXPECT_EQ(rs.value(QStringLiteral("con_vc_ingbrutos")), QVariant(QStringLiteral("901-123456-7")));
    // "01022020" is stored as "2020-02-01".
    EXPECT_EQ(rs.value(QStringLiteral("con_dt_feclocal")), QVariant(QStringLiteral("2020-02-01")));
    EXPECT_EQ(rs.value(QStringLiteral("con_i_veska")), QVariant(qint64(1)));

    // The blank entry and no choice store Null; an update never changes the CUIT.
    {
        // Clearing the choice and the date, then saving under E, shows what the update writes for
        // blanks.
        c.jurLocal = 0;
        c.fecLocal = QString();
        padron::guardarContrib(base(), MotivoE, c);
        rs = contrib();
        EXPECT_TRUE(rs.isNull(QStringLiteral("con_i_jurLocal")));
        EXPECT_TRUE(rs.isNull(QStringLiteral("con_dt_feclocal")));
    }
    // The E update rewrote the existing row instead of adding a second one.
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes")), 1);
}

TEST_F(PersistenceTest, OnlyAToHWriteTheTaxpayerAndOnlyABEWriteTheAddress)
{
    padron::Contribuyente c = contribuyente();
    // Motives C, D, F, G and I, and the out-of-range -1, write neither the taxpayer row nor the
    // address row.
    for (int m : {int(MotivoC), int(MotivoD), int(MotivoF), int(MotivoG), int(MotivoI), -1}) {
        padron::guardarContrib(base(), m, c);
        padron::guardarDomicilio(base(), m, kCuit, domicilios());
    }
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Contribuyentes")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Domicilio")), 0);

    // A inserts both rows first, so that H and E have rows to update.
    padron::guardarContrib(base(), MotivoA, c);
    padron::guardarDomicilio(base(), MotivoA, kCuit, domicilios());
    // H updates the taxpayer row and leaves the address alone.
    c.razonSocial = QStringLiteral("OTRO NOMBRE");
    padron::Domicilios otro = domicilios();
    otro[0].calle = QStringLiteral("Corrientes");
    padron::guardarContrib(base(), MotivoH, c);
    padron::guardarDomicilio(base(), MotivoH, kCuit, otro);
    EXPECT_EQ(contrib().text(QStringLiteral("con_vc_razonsoc")), QStringLiteral("OTRO NOMBRE"));
    EXPECT_EQ(domicilio().text(QStringLiteral("dom_vc_calle")), QStringLiteral("Rivadavia"));
    // E updates it.
    padron::guardarDomicilio(base(), MotivoE, kCuit, otro);
    EXPECT_EQ(domicilio().text(QStringLiteral("dom_vc_calle")), QStringLiteral("Corrientes"));
    // E replaced the street in the existing address row, and there is still one row.
    EXPECT_EQ(cuenta(QStringLiteral("CNV_Domicilio")), 1);
}

// ---- Address row ----------------------------------------------------------------------------------

TEST_F(PersistenceTest, AddressColumnsAsWritten)
{
    padron::Domicilios d = domicilios();
    // A street number that does not parse as a number stores Null, and the save still goes
    // through.
    d[0].numero = QStringLiteral("12 4");  // not numeric
    padron::guardarDomicilio(base(), MotivoA, kCuit, d);
    db::Recordset rs = domicilio();
    EXPECT_EQ(rs.value(QStringLiteral("dom_vc_calle")), QVariant(QStringLiteral("Rivadavia")));
    EXPECT_TRUE(rs.isNull(QStringLiteral("dom_i_callenumero")));
    // The province is stored as given (901), without the plus one applied to the local
    // jurisdiction.
    EXPECT_EQ(rs.value(QStringLiteral("Dom_i_Provincia")), QVariant(qint64(901)));
    EXPECT_EQ(rs.value(QStringLiteral("dom_vc_codzona")), QVariant(QStringLiteral("11")));
    EXPECT_EQ(rs.value(QStringLiteral("dom_vc_telefono")), QVariant(QStringLiteral("45678901")));
    EXPECT_EQ(rs.value(QStringLiteral("dom_vc_callepiso")), QVariant(QStringLiteral("3")));
    // The second address: no province stores 900, empty texts and zone store Null.
    EXPECT_EQ(rs.value(QStringLiteral("Dom_i_Provincia2")), QVariant(qint64(900)));
    EXPECT_TRUE(rs.isNull(QStringLiteral("dom_vc_codzona2")));
    EXPECT_TRUE(rs.isNull(QStringLiteral("dom_i_callenumero2")));
    EXPECT_TRUE(rs.isNull(QStringLiteral("dom_vc_telefono2")));
    EXPECT_EQ(rs.value(QStringLiteral("dom_vc_localidad2")), QVariant(QStringLiteral("Córdoba")));

    d[0].numero = QStringLiteral("1234");
    // The leading blank is trimmed on write.
    d[0].telefono = QStringLiteral(" 4567890");  // as the box reads a right-aligned number
    padron::guardarDomicilio(base(), MotivoE, kCuit, d);
    rs = domicilio();
    // Once the number is numeric, it is stored as an integer.
    EXPECT_EQ(rs.value(QStringLiteral("dom_i_callenumero")), QVariant(qint64(1234)));
    EXPECT_EQ(rs.value(QStringLiteral("dom_vc_telefono")), QVariant(QStringLiteral("4567890")));
}

TEST_F(PersistenceTest, AnUpdateOfAMissingAddressRowInsertsIt)
{
    // An update under E with no existing row still leaves a readable row.
    padron::guardarDomicilio(base(), MotivoE, kCuit, domicilios());
    EXPECT_EQ(domicilio().text(QStringLiteral("dom_vc_calle")), QStringLiteral("Rivadavia"));
}

// ---- Activities -----------------------------------------------------------------------------------

TEST_F(PersistenceTest, ActivitiesCurrentEndedAndDropped)
{
    // The first four codes above 9999 in the nomenclature, in ascending order, so all four are
    // distinct.
    const QString a1 = QString::number(actividad(0)), a2 = QString::number(actividad(1)),
                  a3 = QString::number(actividad(2)), a4 = QString::number(actividad(3));
    // Each row holds the article text, "code/treatment", the start date and the end date. The rows
    // are ongoing, ended, without a start date, and ended on the day they started.
    const QList<padron::FilaActividad> filas = {
        {QStringLiteral("02"), a1 + QStringLiteral("/0"), QStringLiteral("01/03/2001"), QString()},
        {QStringLiteral("06"), a2 + QStringLiteral("/2"), QStringLiteral("01/03/2001"), QStringLiteral("30/06/2010")},
        {QStringLiteral("02"), a3 + QStringLiteral("/2"), QString(), QString()},
        // Ended the day it started: written nowhere.
        {QStringLiteral("02"), a4 + QStringLiteral("/0"), QStringLiteral("05/05/2005"), QStringLiteral("05/05/2005")},
    };
    padron::guardarActividades(base(), MotivoE, kCuit, filas);

    db::Recordset rs = base().query(QStringLiteral("select * from CNV_ContAct order by coa_i_tipo"));
    // Only the rows without an end date go to CNV_ContAct. Ordered by type, the first row gives
    // type 1 and the third row gives type 3.
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.integer(QStringLiteral("coa_i_tipo")), 1);
    EXPECT_EQ(rs.text(QStringLiteral("coa_i_actividadesid")), a1);
    // Article "02" is stored as 2, and the treatment after the slash ("/0") goes to the
    // commercialisation column.
    EXPECT_EQ(rs.integer(QStringLiteral("coa_i_codarticulo")), 2);
    EXPECT_EQ(rs.integer(QStringLiteral("Coa_i_ComecializacionID")), 0);
    EXPECT_EQ(rs.text(QStringLiteral("coa_dt_fecinic")), QStringLiteral("2001-03-01"));
    rs.moveNext();
    EXPECT_EQ(rs.integer(QStringLiteral("coa_i_tipo")), 3);
    EXPECT_EQ(rs.text(QStringLiteral("coa_i_actividadesid")), a3);
    EXPECT_TRUE(rs.isNull(QStringLiteral("coa_dt_fecinic")));

    // The ended row goes to CNV_ContActBajas, with article 6, treatment 2 and both dates in
    // yyyy-mm-dd form.
    rs = base().query(QStringLiteral("select * from CNV_ContActBajas"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.integer(QStringLiteral("coab_i_tipo")), 3);
    EXPECT_EQ(rs.text(QStringLiteral("coab_i_actividadesid")), a2);
    EXPECT_EQ(rs.integer(QStringLiteral("coab_i_codarticulo")), 6);
    EXPECT_EQ(rs.integer(QStringLiteral("Coab_i_ComecializacionID")), 2);
    EXPECT_EQ(rs.text(QStringLiteral("coab_dt_fecinic")), QStringLiteral("2001-03-01"));
    EXPECT_EQ(rs.text(QStringLiteral("Coab_dt_FecBaja")), QStringLiteral("2010-06-30"));

    // A later save of the current rows replaces them and keeps the ended ones.
    padron::guardarActividades(base(), MotivoF, kCuit, {filas[2]});
    EXPECT_EQ(cuenta(QStringLiteral("CNV_ContAct")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("CNV_ContActBajas")), 1);

    // Motives C, G, H and I write nothing.
    for (int m : {int(MotivoC), int(MotivoG), int(MotivoH), int(MotivoI), -1})
        padron::guardarActividades(base(), m, kCuit, {filas[0], filas[1]});
    EXPECT_EQ(cuenta(QStringLiteral("CNV_ContAct")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("CNV_ContActBajas")), 1);
}

// ---- Jurisdictions ---------------------------------------------------------------------------------

// A stored jurisdiction loads on its own row, the last one (924, row 24) included, with the code
// and name of the reference table.
TEST_F(PersistenceTest, StoredJurisdictionsLoadOnTheirRows)
{
    // Jurisdictions 901 and 924 are saved under A, and the second one has a cease date.
    padron::guardarJurisdicciones(base(), MotivoA, kCuit,
                                  {{QStringLiteral("901"), QStringLiteral("Rivadavia 1234"), QStringLiteral("01/03/2001"), QString()},
                                   {QStringLiteral("924"), QStringLiteral("San Martín 5"), QStringLiteral("02/04/2003"),
                                    QStringLiteral("30/06/2010")}});
    const QList<padron::Referencia> referencia = padron::jurisdicciones(base());
    // The reference table holds 24 jurisdictions.
    ASSERT_EQ(referencia.size(), 24);
    padron::Legajo l;
    l.cuit = kCuit;
    padron::Lectura lectura;
    // Completar_Legajo loads the stored rows into the document, using the reference list for codes
    // and names.
    padron::Completar_Legajo(base(), l, referencia, lectura);
    EXPECT_EQ(lectura.partes, 4);
    ASSERT_EQ(l.jurisdicciones.size(), 24);
    // Row r holds code 900 + r and the reference name at r - 1. Only rows 1 and 24 carry the
    // Guardada mark.
    for (int r = 1; r <= 24; ++r) {
        SCOPED_TRACE(r);
        const padron::JurisdiccionLegajo& j = l.jurisdicciones[r - 1];
        EXPECT_EQ(j.codigo, 900 + r);
        EXPECT_EQ(j.nombre, referencia[r - 1].descripcion);
        EXPECT_EQ(j.marca == padron::JurisdiccionLegajo::Guardada, r == 1 || r == 24);
    }
    const padron::JurisdiccionLegajo& ultima = l.jurisdicciones[23];
    EXPECT_FALSE(ultima.nombre.isEmpty());
    EXPECT_EQ(ultima.domicilio, QStringLiteral("San Martín 5"));
    EXPECT_EQ(ultima.inicio, QDate(2003, 4, 2));
    EXPECT_EQ(ultima.cese, QDate(2010, 6, 30));
    EXPECT_EQ(l.jurisdicciones[0].inicio, QDate(2001, 3, 1));
    // A jurisdiction saved without a cease date loads with an invalid date.
    EXPECT_FALSE(l.jurisdicciones[0].cese.isValid());
}

// The save of the document writes the grids from its numbers and dates; it stores exactly what the
// grids' cells store through the cell writers, also where a cell does not read back as its value
// (a year below 100 or past 9999, an article of three digits or none, a code or treatment too
// long for its cell, a row without a code) and where the failure is the cell's.
TEST_F(PersistenceTest, TheDocumentsGridsStoreWhatTheirCellsStore)
{
    const qint64 a1 = actividad(0), a2 = actividad(1);
    // Builds a document activity row from its article, code, treatment and dates; the cease date
    // defaults to an invalid date.
    const auto act = [](int articulo, qint64 codigo, int tratamiento, QDate alta, QDate baja = {}) {
        padron::ActividadLegajo a;
        a.articulo = articulo;
        a.codigo = codigo;
        a.tratamiento = tratamiento;
        a.alta = alta;
        a.baja = baja;
        return a;
    };
    const auto jur = [](qint64 codigo, const QString& domicilio, QDate inicio, QDate cese = {}) {
        padron::JurisdiccionLegajo j;
        j.codigo = codigo;
        j.domicilio = domicilio;
        j.inicio = inicio;
        j.cese = cese;
        return j;
    };
    const QDate d2001(2001, 3, 1);
    struct Caso {
        const char* que;
        QList<padron::ActividadLegajo> actividades;
        QList<padron::JurisdiccionLegajo> jurisdicciones;
    };
    // A row marked blank that carries no other data.
    padron::ActividadLegajo blanca;
    blanca.enBlanco = true;
    const QList<Caso> casos = {
        {"ordinary rows",
         {act(2, a1, 0, d2001), act(6, a2, 2, d2001, QDate(2010, 6, 30)), act(2, a2, 1, {}), blanca},
         {jur(901, QStringLiteral("Florida 100"), d2001), jur(902, QStringLiteral("  Mitre|9 "), d2001, QDate(2002, 1, 1)),
          jur(903, QStringLiteral("   "), d2001)}},
        {"years whose cells read back another day",
         {act(2, a1, 0, QDate(50, 3, 1)), act(2, a2, 0, QDate(25, 5, 5), QDate(2025, 5, 5)),
          act(2, a2, 3, QDate(12000, 1, 1), QDate(99, 12, 31)), act(2, a1, 1, QDate(150, 7, 9), QDate(-20, 1, 1))},
         {jur(901, QStringLiteral("A"), QDate(30, 1, 1), QDate(1930, 1, 1)), jur(904, QStringLiteral("B"), QDate(10, 2, 3)),
          jur(905, QStringLiteral("C"), QDate(10001, 1, 1), QDate(1000, 1, 1))}},
        {"an article of three digits", {act(100, a1, 0, d2001)}, {}},
        {"no article", {act(0, a1, 0, d2001)}, {}},
        {"a code too long for its cell", {act(2, 1234567, 0, d2001)}, {}},
        {"a treatment of two digits", {act(2, a1, 12, d2001)}, {}},
        {"a negative code", {act(2, -5, 0, d2001)}, {}},
        {"a jurisdiction without a code", {}, {jur(0, QStringLiteral("Florida 100"), d2001)}},
    };

    const QStringList tablas = {QStringLiteral("CNV_ContAct"), QStringLiteral("CNV_ContActBajas"),
                                QStringLiteral("CNV_ContJur")};
    // What the grids stored (every column of every row), or the failure.
    const auto guardado = [&](const std::function<void()>& guardar) {
        for (const QString& t : tablas) base().execute(QStringLiteral("delete from ") + t);
        QString r;
        try {
            guardar();
        } catch (const db::Exception& e) {
            return QStringLiteral("error %1 %2").arg(e.error().number).arg(e.error().description);
        }
        for (const QString& t : tablas)
            for (db::Recordset rs = base().query(QStringLiteral("select * from ") + t + QStringLiteral(" order by rowid"));
                 !rs.eof(); rs.moveNext()) {
                r += t;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    r += QLatin1Char('|') + (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
                r += QLatin1Char('\n');
            }
        return r;
    };
    // Each case saves the same document twice: once through Guardar_Legajo, and once through the
    // cell writers fed with the grid texts.
    for (const Caso& k : casos) {
        padron::Legajo l;
        l.motivo = MotivoE;
        l.cuit = kCuit;
        l.naturaleza = 230;
        l.actividades = k.actividades;
        l.jurisdicciones = k.jurisdicciones;
        const QString documento = guardado([&] { padron::Guardar_Legajo(base(), l); });
        const QString celdas = guardado([&] {
            QList<padron::FilaJurisdiccion> filas;
            for (const padron::JurisdiccionLegajo& j : l.jurisdicciones)
                filas << padron::FilaJurisdiccion{j.codigo > 0 ? QString::number(j.codigo) : QString(), j.domicilio,
                                                  Texto_Fecha(j.inicio), Texto_Fecha(j.cese)};
            // Both writers run inside one transaction, which is committed only when both have
            // returned.
            db::Transaction t(base());
            padron::guardarActividades(base(), l.motivo, l.cuit, padron::Filas_Actividad(l));
            padron::guardarJurisdicciones(base(), l.motivo, l.cuit, filas);
            t.commit();
        });
        // Comparing as std::string means a mismatch prints both dumps as readable text.
        EXPECT_EQ(documento.toStdString(), celdas.toStdString()) << k.que;
        // An empty dump on both sides would match trivially, so each case must store rows or
        // report an error.
        EXPECT_FALSE(documento.isEmpty()) << k.que;
    }
}

}  // namespace
