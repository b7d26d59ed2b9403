// The representatives' rows of CNV_Responsables: which kinds each legal form and motive write,
// the encodings, and reading them back.

#include "register/model/persistence_representatives.h"
#include "support/fixture_base.h"

#include "platform/db/Database.h"

#include <gtest/gtest.h>

namespace {

using namespace padron;

// Checks how the representative rows of CNV_Responsables are written and read back for one
// taxpayer number, kCuit. The fixture's guardar runs all four writers with the same motive and
// legal form, so each test sees the combined effect of one save. filas then lists the rows as
// kind:index, sorted by kind and then index. The expected lists show kind 9 for the responsables'
// columns, 11 for the union's members, 10 for the single owner and 12 for the estate. Motives A
// and E change the table, and the other motives leave it as it was.
constexpr qint64 kCuit = 30700000016LL;
// The writers take the motive as a plain int, so the two motives are held as ints here.
constexpr int A = Motivo::A, E = Motivo::E;

class RepresentantesRowsTest : public testsupport::PlainFolderTest {
protected:
    // kind:index pairs of the taxpayer's rows, in order.
    QStringList filas()
    {
        // The owner and estate rows read back with an empty index, which gives entries such as
        // "10:".
        QStringList r;
        for (db::Recordset rs = base().query(QStringLiteral("select res_i_tipo, res_i_Indice from CNV_Responsables "
                                                            "where res_i_cuit = ? order by res_i_tipo, res_i_Indice"),
                                             {kCuit});
             !rs.eof(); rs.moveNext())
            r << rs.text(QStringLiteral("res_i_tipo")) + QLatin1Char(':') + rs.text(QStringLiteral("res_i_Indice"));
        return r;
    }

    // Every writer, as the save runs them.
    void guardar(int motivo, qint64 naturaleza, const Representantes& r)
    {
        guardarResponsables(base(), motivo, kCuit, naturaleza, r.responsables);
        guardarUte(base(), motivo, kCuit, r.ute);
        guardarUnipersonal(base(), motivo, kCuit, naturaleza, r.titular);
        // The estate writer is also given the name "ACME", and the test later finds that name in
        // res_vc_responsable of the kind-12 row.
        guardarIndivisas(base(), motivo, kCuit, naturaleza, QStringLiteral("ACME"), r.sucesion);
    }

    // A fully filled responsable. Its dotted document "12.345.678" is what EncodingsRoundTrip
    // expects to read back, and incluido decides whether the column is written at all.
    static Responsable responsable(bool incluido)
    {
        Responsable x;
        x.incluido = incluido;
        x.nombre = QStringLiteral("PEREZ");
        x.domicilio = QStringLiteral("SAN MARTIN 1");
        x.tipoDoc = 3;
        x.documento = QStringLiteral("12.345.678");
        x.cargo = QStringLiteral("PRESIDENTE");
        x.caracter = QStringLiteral("TITULAR");
        return x;
    }
};

// Under A with legal form 230, ticked columns 0 and 2 give 9:0 and 9:2. The union's member 0 with
// a name and ticked member 1 give 11:0 and 11:1.
TEST_F(RepresentantesRowsTest, WhatEachLegalFormWrites)
{
    Representantes r;
    r.responsables[0] = responsable(true);
    r.responsables[1] = responsable(false);  // unticked: not written
    r.responsables[2] = responsable(true);
    r.ute[0].nombre = QStringLiteral("ADMIN SA");
    r.ute[1].incluido = true;  // ticked, blank: written
    guardar(A, 230, r);
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("9:0"), QStringLiteral("9:2"), QStringLiteral("11:0"),
                                    QStringLiteral("11:1")}));

    // A ticked column left blank is not written.
    r.responsables[2] = Responsable{};
    // This save under E replaces the earlier rows rather than adding to them, so 9:2 disappears
    // once its column is blank.
    r.responsables[2].incluido = true;
    guardar(E, 230, r);
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("9:0"), QStringLiteral("11:0"), QStringLiteral("11:1")}));

    // 110 under E: the kinds that no longer apply go; one owner row; the estate only with its place.
    r.ute = {};
    // Form 110 under E removes the kind-9 and kind-11 rows and writes the owner row, even though
    // the titular is default-constructed.
    guardar(E, 110, r);
    EXPECT_EQ(filas(), QStringList{QStringLiteral("10:")});
    r.sucesion.juzgado = QStringLiteral("JUZGADO 1");
    // A court alone does not write the estate row. It only appears at 83, once lugar is filled.
    guardar(E, 110, r);
    EXPECT_EQ(filas(), QStringList{QStringLiteral("10:")});
    r.sucesion.lugar = QStringLiteral("CORDOBA 1/1/2000");
    guardar(E, 110, r);
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("10:"), QStringLiteral("12:")}));
    // No cuit filter is needed, because every row in the table belongs to kCuit.
    const db::Recordset est = base().query(QStringLiteral("select * from CNV_Responsables where res_i_tipo = 12"));
    EXPECT_EQ(est.text(QStringLiteral("res_vc_responsable")), QStringLiteral("ACME"));

    // The union writes nothing while the managing company's name, address and number are blank.
    Representantes u;
    // The second member is both ticked and named, and it is still not written while member 0 has
    // only its number.
    u.ute[1].incluido = true;
    u.ute[1].nombre = QStringLiteral("SEGUNDA");
    u.ute[0].cuit = QStringLiteral("30700000016");
    guardar(A, 510, u);
    EXPECT_TRUE(filas().isEmpty());
}

// Each listed motive is saved with empty representatives and form 110, a combination that removes
// kind 9 under E. The row 9:0 written under A must survive every one of them.
TEST_F(RepresentantesRowsTest, OtherMotivesLeaveTheTableAlone)
{
    Representantes r;
    r.responsables[0] = responsable(true);
    guardar(A, 230, r);
    for (int motivo : {int(Motivo::Ninguno), int(Motivo::C), int(Motivo::D), int(Motivo::F), int(Motivo::G),
                       int(Motivo::H), int(Motivo::I)}) {
        guardar(motivo, 110, Representantes{});
        EXPECT_EQ(filas(), QStringList{QStringLiteral("9:0")}) << motivo;
    }
}

TEST_F(RepresentantesRowsTest, EncodingsRoundTrip)
{
    Representantes r;
    r.responsables[0] = responsable(true);
    r.responsables[0].documento.clear();  // an empty box stores 0
    r.responsables[1] = responsable(true);
    // The apostrophe and the pipe test how the name is stored: the pipe comes back as a space, so
    // "O'HARA | HIJO" becomes "O'HARA   HIJO", with three spaces.
    r.responsables[1].nombre = QStringLiteral("O'HARA | HIJO");
    guardar(A, 230, r);
    db::Recordset rs = base().query(
        QStringLiteral("select res_i_documento, res_vc_responsable from CNV_Responsables order by res_i_Indice"));
    EXPECT_EQ(rs.integer(QStringLiteral("res_i_documento")), 0);
    rs.moveNext();
    // The dots are dropped when the document is stored, so "12.345.678" becomes 12345678.
    EXPECT_EQ(rs.integer(QStringLiteral("res_i_documento")), 12345678);
    EXPECT_EQ(rs.text(QStringLiteral("res_vc_responsable")), QStringLiteral("O'HARA   HIJO"));

    // The result is indexed by column, and only the columns that were written have a value.
    const auto cargados = cargarResponsables(base(), kCuit);
    ASSERT_TRUE(cargados[1].has_value());
    EXPECT_TRUE(cargados[1]->incluido);
    // On loading, the stored integer gets its dots back.
    EXPECT_EQ(cargados[1]->documento, QStringLiteral("12.345.678"));
    EXPECT_EQ(cargados[1]->tipoDoc, 3);
    EXPECT_EQ(cargados[1]->cargo, QStringLiteral("PRESIDENTE"));
    // Column 2 was never set in this test, so nothing loads there.
    EXPECT_FALSE(cargados[2].has_value());

    Unipersonal t;
    t.nombre = QStringLiteral("PEREZ JUAN");
    t.tipoDoc = 2;
    t.sexo = 1;
    t.estadoCivil = 4;
    // Stored undotted, this number loads back as "1.234.567", with the dots placed in groups of
    // three from the right.
    t.documento = QStringLiteral("1234567");
    t.fechaNac = QStringLiteral("01021960");
    guardarUnipersonal(base(), A, kCuit, 110, t);
    const auto titular = cargarUnipersonal(base(), kCuit);
    ASSERT_TRUE(titular.has_value());
    EXPECT_EQ(titular->documento, QStringLiteral("1.234.567"));
    // The date of birth stays in its ddmmyyyy form.
    EXPECT_EQ(titular->fechaNac, QStringLiteral("01021960"));
    EXPECT_EQ(titular->tipoDoc, 2);
    EXPECT_EQ(titular->estadoCivil, 4);
    EXPECT_TRUE(titular->nacionalidad.isEmpty());  // Null loads empty
    EXPECT_TRUE(titular->nomPadre.isEmpty());

    Representantes u;
    // Member 0 has a name here, unlike the union at 91, and this time it is written.
    u.ute[0].nombre = QStringLiteral("ADMIN SA");
    u.ute[0].cuit = QStringLiteral("30700000016");
    u.ute[2].incluido = true;
    u.ute[2].nombre = QStringLiteral("TERCERA");
    guardarUte(base(), A, kCuit, u.ute);
    const auto ute = cargarUte(base(), kCuit);
    ASSERT_TRUE(ute[0] && ute[2]);
    EXPECT_EQ(ute[0]->cuit, QStringLiteral("30700000016"));
    // Member 2 was written with only its name, so its number loads empty.
    EXPECT_TRUE(ute[2]->cuit.isEmpty());
    EXPECT_FALSE(ute[1].has_value());
}

}  // namespace
