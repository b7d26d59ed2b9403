// The staged representatives' and local lines and the annex texts, character by character.

#include "register/model/lines.h"

#include <gtest/gtest.h>

namespace {

using namespace padron;

// The line break used inside every annex text; each expected text below is built from it.
const QString kCrLf = QStringLiteral("\r\n");

// Builds one responsible who is included in the staged rows, with every field filled so that each
// fixed-width column of its line can be checked. Only the name differs between callers.
Responsable responsable(const QString& nombre)
{
    Responsable r;
    r.incluido = true;
    r.nombre = nombre;
    r.domicilio = QStringLiteral("SAN MARTIN 1");
    r.tipoDoc = 2;
    r.documento = QStringLiteral("12345678");
    r.cargo = QStringLiteral("PRESIDENTE");
    r.caracter = QStringLiteral("TITULAR");
    return r;
}

TEST(LineasTest, ResponsibleAndMemberLines)
{
    // The name has two leading blanks and is longer than its column, so this one call checks both
    // the left trim and the cut to 25 characters.
    const QString l = Linea_Responsable(responsable(QStringLiteral("  PEREZ JUAN CARLOS DE LA SANTISIMA")));
    // Every field is padded to its width, so the line is 108 characters whatever the content's
    // length.
    ASSERT_EQ(l.size(), 108);
    EXPECT_EQ(l.mid(0, 25), QStringLiteral("PEREZ JUAN CARLOS DE LA S"));  // leading blanks go, then cut
    EXPECT_EQ(l.mid(25, 2), QStringLiteral("  "));
    // Document type 2, as set by responsable(), comes out as "LC" padded to four characters.
    EXPECT_EQ(l.mid(54, 4), QStringLiteral("LC  "));
    EXPECT_EQ(l.mid(60, 10), QStringLiteral("12345678  "));
    EXPECT_EQ(l.mid(91, 17), QStringLiteral("TITULAR          "));

    // A member whose CUIT has only seven digits. The test expects the 13-character CUIT field to
    // be left blank in that case, not partly formatted.
    IntegranteUte u;
    u.nombre = QStringLiteral("ADMIN SA");
    u.numInsc = QStringLiteral("901");
    u.cuit = QStringLiteral("3050001");
    const QString corta = Linea_Ute(u);
    ASSERT_EQ(corta.size(), 86);
    // Columns 71 to 83 hold the CUIT field, and the line still ends with two blanks after it.
    EXPECT_EQ(corta.mid(71, 13), QString(13, QLatin1Char(' ')));
    EXPECT_EQ(corta.right(2), QStringLiteral("  "));
    u.cuit = QStringLiteral("30700000016");
    // An eleven-digit CUIT splits into two digits, eight digits and one check digit, joined by
    // hyphens: 30700000016 becomes 30-70000001-6.
    EXPECT_EQ(Linea_Ute(u).mid(71, 13), QStringLiteral("30-70000001-6"));
    // With ten digits there is no check digit, so its position becomes a blank and both hyphens
    // stay.
    u.cuit = QStringLiteral("3070000001");
    EXPECT_EQ(Linea_Ute(u).mid(71, 13), QStringLiteral("30-70000001- "));
}

TEST(LineasTest, OwnerEstateAndLocalLines)
{
    // A single owner filled for both of its lines. The first line ends with nationality and sex;
    // the second carries the birth date and civil status.
    Unipersonal t;
    t.nombre = QStringLiteral("PEREZ JUAN");
    t.nomPadre = QStringLiteral("PEREZ PEDRO");
    t.tipoDoc = 1;
    // The document keeps its dots, and "12.345.678" is padded to 13 characters.
    t.documento = QStringLiteral("12.345.678");
    t.nacionalidad = QStringLiteral("ARGENTINA");
    t.domicilio = QStringLiteral("SAN MARTIN 1");
    t.nomMadre = QStringLiteral("GOMEZ ANA");
    t.fechaNac = QStringLiteral("01021960");
    t.estadoCivil = 2;
    t.sexo = 1;
    const QString u1 = Linea_Unipersonal1(t);
    ASSERT_EQ(u1.size(), 106);
    EXPECT_EQ(u1.mid(64, 4), QStringLiteral("DNI "));
    EXPECT_EQ(u1.mid(70, 13), QStringLiteral("12.345.678   "));
    // Sex 1 is written as "Masculino", which ends the line without padding.
    EXPECT_TRUE(u1.endsWith(QStringLiteral("ARGENTINA   Masculino")));
    t.sexo = 2;
    // Sex 2 gives a word one character shorter, and the line drops from 106 to 105 characters. The
    // last field is therefore not padded.
    EXPECT_EQ(Linea_Unipersonal1(t).size(), 105);
    const QString u2 = Linea_Unipersonal2(t);
    ASSERT_EQ(u2.size(), 91);
    // The date is entered as ddmmyyyy and comes out with slashes: "01021960" becomes "01/02/1960".
    EXPECT_EQ(u2.mid(64, 10), QStringLiteral("01/02/1960"));
    // Civil status 2 comes out as "Casado" padded to 15 characters.
    EXPECT_EQ(u2.mid(76), QStringLiteral("Casado         "));

    Sucesion s{QStringLiteral("CORDOBA 1/1/2000"), QStringLiteral("COLON 5"), QStringLiteral("PEREZ S/ SUC"),
               QStringLiteral("JUZGADO 3")};
    // The four estate texts give a 136-character line whose last field, the court, fills columns
    // 106 to 135.
    const QString ind = Linea_Indivisa(s);
    ASSERT_EQ(ind.size(), 136);
    EXPECT_EQ(ind.mid(106), QStringLiteral("JUZGADO 3").leftJustified(30));

    // The local line holds a jurisdiction code, a name, a number and a ddmmyyyy date. The date
    // closes the 59-character line as dd/mm/yyyy.
    const QString local = Linea_Local({902, QStringLiteral("Buenos Aires"), QStringLiteral("123"), QStringLiteral("01032001")});
    ASSERT_EQ(local.size(), 59);
    EXPECT_EQ(local.mid(49), QStringLiteral("01/03/2001"));
}

TEST(LineasTest, StagedRowValues)
{
    // Three responsibles are staged with the middle one excluded. This shows whether an excluded
    // row is skipped or leaves a gap.
    Representantes r;
    r.responsables[0] = responsable(QStringLiteral("PRIMERO"));
    r.responsables[1] = responsable(QStringLiteral("SEGUNDO"));
    r.responsables[1].incluido = false;
    r.responsables[2] = responsable(QStringLiteral("TERCERO"));
    VarObs obs;
    // Elements 5 and 6 carry leading or trailing blanks, so the test can show that they are
    // trimmed.
    obs[5] = QStringLiteral("seis ");
    obs[6] = QStringLiteral(" siete");

    // 230 is the legal form. The returned values must line up one to one with columnasPadronRpt3,
    // which this assertion checks first.
    QList<QVariant> v = valoresPadronRpt3(230, r, obs);
    ASSERT_EQ(v.size(), columnasPadronRpt3().size());
    EXPECT_EQ(v[0].toString().size(), 108);
    EXPECT_TRUE(v[0].toString().startsWith(QStringLiteral("PRIMERO")));
    // The second column holds TERCERO because SEGUNDO is excluded: the included rows are packed
    // forward.
    EXPECT_TRUE(v[1].toString().startsWith(QStringLiteral("TERCERO")));
    EXPECT_TRUE(v[1].toString().endsWith(QStringLiteral("TITULAR          ")));
    // Only two responsibles are included, so the third responsible column is Null rather than an
    // empty string.
    EXPECT_TRUE(v[2].isNull());
    // No member has a name yet, so under 230 all three member columns are Null.
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(v[i].isNull());
    // Prp_vc_Obs7 stands before Prp_vc_Obs6, each with its own element, trimmed.
    EXPECT_EQ(columnasPadronRpt3()[11], QStringLiteral("Prp_vc_Obs7"));
    EXPECT_EQ(v[11].toString(), QStringLiteral("siete"));
    EXPECT_EQ(v[12].toString(), QStringLiteral("seis"));
    EXPECT_TRUE(v[6].isNull());

    // 510: members too; 110: no responsible line.
    r.ute[0].nombre = QStringLiteral("ADMIN SA");
    // Under 510 the first member's 86-character line is written. The second member has no name, so
    // its column is Null.
    v = valoresPadronRpt3(510, r, obs);
    EXPECT_EQ(v[3].toString().size(), 86);
    EXPECT_TRUE(v[4].isNull());
    // Under 110 neither the responsible column nor the member column is written, although the
    // staged data still holds both.
    v = valoresPadronRpt3(110, r, obs);
    EXPECT_TRUE(v[0].isNull());
    EXPECT_TRUE(v[3].isNull());

    // The owner's lines while rubro 10 is on; an empty estate and no local jurisdiction are Null.
    r.rubro10 = r.rubro12 = true;
    r.titular.nombre = QStringLiteral("PEREZ");
    // An empty local taxpayer gives a Null local column. The estate was never filled, so its
    // column is Null as well.
    v = valoresPadronRpt4(r, ContribuyenteLocal{});
    ASSERT_EQ(v.size(), 4);
    EXPECT_EQ(v[0].toString().size(), 106);
    EXPECT_EQ(v[1].toString().size(), 91);
    EXPECT_TRUE(v[2].isNull());
    EXPECT_TRUE(v[3].isNull());
    r.rubro10 = r.rubro12 = false;
    // With both rubros off, the owner's lines are Null. A local entry with only a code and a name
    // still fills its 59-character column.
    v = valoresPadronRpt4(r, {901, QStringLiteral("Capital Federal"), QString(), QString()});
    EXPECT_TRUE(v[0].isNull());
    EXPECT_EQ(v[3].toString().size(), 59);
}

// Partir_Observacion splits one free text into elements 0 and 1; each case gives the length of the
// first part.
TEST(LineasTest, SplittingTheFreeText)
{
    struct Caso {
        QString texto;
        int corte;
    };
    QString conBlanco = QString(300, QLatin1Char('a'));
    conBlanco[235] = QLatin1Char(' ');  // position 236
    QString conRetorno = QString(300, QLatin1Char('a'));
    conRetorno[232] = QLatin1Char('\r');  // position 233
    conRetorno[233] = QLatin1Char('\n');
    QString en240 = QString(300, QLatin1Char('a'));
    en240[239] = QLatin1Char(' ');  // position 240, the first looked at
    QString en241 = QString(300, QLatin1Char('a'));
    en241[240] = QLatin1Char(' ');  // position 241 is beyond the search: no blank found
    // A 200-character text fits whole. A blank at position 236 or 240 ends the first part, and the
    // blank stays in that part. When no blank is found by position 240, the cut falls at 230. A CR
    // at position 233 ends the first part, and the LF opens the second. An empty text leaves both
    // elements empty.
    const std::vector<Caso> casos = {
        {QString(200, QLatin1Char('a')), 200},
        {conBlanco, 236},
        {en240, 240},
        {en241, 230},
        {QString(300, QLatin1Char('a')), 230},
        {conRetorno, 233},
        {QString(), 0},
    };
    for (const Caso& c : casos) {
        VarObs obs;
        // Both elements start with stale text, so each case shows that the split overwrites them,
        // including for the empty text.
        obs[0] = obs[1] = QStringLiteral("viejo");
        Partir_Observacion(c.texto, obs);
        EXPECT_EQ(obs[0], c.texto.left(c.corte));
        EXPECT_EQ(obs[1], c.texto.mid(c.corte));
    }
}

// A transfer annex with the wizard on and tab 0, holding one counterpart. The counterpart's name
// has blanks around it and its house number is "0".
Anexo transferencia()
{
    Anexo a;
    a.asistente = true;
    a.tab = 0;
    ContraparteAnexo& c = a.contraparte[0];
    c.nombre = QStringLiteral(" COMPRADOR SA ");
    c.cuit = QStringLiteral("30700000024");
    c.numInsc = QStringLiteral("9020000011");
    c.fechaPosesion = QStringLiteral("01032001");
    c.calle = QStringLiteral("RIVADAVIA");
    c.numero = QStringLiteral("0");
    c.cdp = QStringLiteral("B1708");
    c.localidad = QStringLiteral("MORON");
    c.provincia = QStringLiteral("Buenos Aires");
    // These titles become the labels of the texts, in grid order. The I.B. and province labels
    // expected below are not among them.
    a.titulos[0] = {QStringLiteral("Apellido y Nombres o Razón Social del Comprador o Tomador"),
                    QStringLiteral("N° de CUIT"), QStringLiteral("Fecha de Toma de Posesión"),
                    QStringLiteral("Calle"), QStringLiteral("Nº"), QStringLiteral("Piso"),
                    QStringLiteral("Of./Dpto."), QStringLiteral("Teléfono"), QStringLiteral("Cód. Postal"),
                    QStringLiteral("Localidad")};
    return a;
}

TEST(LineasTest, TheTransferTexts)
{
    const QList<ActividadAnexo> act = {{QStringLiteral("011111/0"), QStringLiteral("CULTIVO"), QString()},
                                       {QStringLiteral("522111/1"),
                                        QStringLiteral("VENTA AL POR MENOR DE PRODUCTOS DE ALMACEN"),
                                        QStringLiteral("01/03/2001")}};
    // Under F, only activities with a cease date are listed. The first activity has none and is
    // left out.
    const VarObs obs = Armar_Observaciones(transferencia(), Motivo::F, act);
    // The name is trimmed, the CUIT is hyphenated and the ddmmyyyy possession date is shown with
    // slashes.
    EXPECT_EQ(obs[2], kCrLf + kCrLf + QStringLiteral("COMUNICACIÓN DE TRANSFERENCIA Y TOMA DE POSESIÓN") + kCrLf +
                          kCrLf +
                          QStringLiteral(" - Apellido y Nombres o Razón Social del Comprador o Tomador : COMPRADOR SA") +
                          kCrLf + QStringLiteral(" - N° de CUIT : 30-70000002-4") + kCrLf +
                          QStringLiteral(" - N° Insc. I.B. : 9020000011") + kCrLf +
                          QStringLiteral(" - Fecha de Toma de Posesión : 01/03/2001") + kCrLf);
    // A house number of 0 and empty floor, office and telephone give no line.
    EXPECT_EQ(obs[3], QStringLiteral(" - Calle : RIVADAVIA") + kCrLf + QStringLiteral(" - Cód. Postal : B1708") + kCrLf +
                          QStringLiteral(" - Localidad : MORON") + kCrLf +
                          QStringLiteral(" - Prov./C.F. : Buenos Aires") + kCrLf);
    // The description is cut to 30 characters: "...PRODUCTOS DE ALMACEN" becomes "...DE PRODUCTO".
    EXPECT_EQ(obs[4], kCrLf + kCrLf + QStringLiteral("SE TRANSFIRIERON LAS SIGUIENTES ACTIVIDADES : ") + kCrLf + kCrLf +
                          QStringLiteral(" 522111/1 - VENTA AL POR MENOR DE PRODUCTO") + kCrLf);
    EXPECT_TRUE(obs[5].isEmpty());
    EXPECT_TRUE(obs[6].isEmpty());

    // No ceased activity: no heading. A fifth-row activity goes to element 6.
    QList<ActividadAnexo> cinco(5, ActividadAnexo{QStringLiteral("011111/0"), QStringLiteral("CULTIVO"), QString()});
    EXPECT_TRUE(Armar_Observaciones(transferencia(), Motivo::F, cinco)[4].isEmpty());
    cinco[4].baja = QStringLiteral("01/03/2001");
    // Only the fifth row has ceased. The heading lands in index 4 and the row's own line in index
    // 5.
    const VarObs quinta = Armar_Observaciones(transferencia(), Motivo::F, cinco);
    EXPECT_TRUE(quinta[4].startsWith(kCrLf + kCrLf + QStringLiteral("SE TRANSFIRIERON")));
    EXPECT_EQ(quinta[5], QStringLiteral(" 011111/0 - CULTIVO") + kCrLf);
    // The fourth row is the last that goes to element 5.
    QList<ActividadAnexo> cuarta = cinco;
    cuarta[4].baja.clear();
    cuarta[3].baja = QStringLiteral("01/03/2001");
    const VarObs conCuarta = Armar_Observaciones(transferencia(), Motivo::F, cuarta);
    // The heading and the ceased fourth row share index 4, and index 5 stays empty.
    EXPECT_EQ(conCuarta[4], kCrLf + kCrLf + QStringLiteral("SE TRANSFIRIERON LAS SIGUIENTES ACTIVIDADES : ") + kCrLf +
                                kCrLf + QStringLiteral(" 011111/0 - CULTIVO") + kCrLf);
    EXPECT_TRUE(conCuarta[5].isEmpty());
    // Under G every activity is listed with two blanks before it.
    const VarObs total = Armar_Observaciones(transferencia(), Motivo::G, cinco);
    EXPECT_TRUE(total[4].endsWith(QStringLiteral("  011111/0 - CULTIVO") + kCrLf));
    EXPECT_EQ(total[5], QStringLiteral("  011111/0 - CULTIVO") + kCrLf);
}

TEST(LineasTest, FreeTextLinesAndTheWizardOff)
{
    QStringList lineas;
    // Thirty lines, L1 to L30, are joined with CR LF.
    for (int i = 1; i <= 30; ++i) lineas << QStringLiteral("L%1").arg(i);
    Anexo a = transferencia();
    a.observaciones = lineas.join(kCrLf);
    // With the wizard off, the free observations are used and the ceased activities passed below
    // produce no texts.
    a.asistente = false;
    const VarObs obs = Armar_Observaciones(a, Motivo::F, {{QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("01/01/2001")},
                                                  {QStringLiteral("2"), QStringLiteral("Y"), QStringLiteral("01/01/2001")}});
    // Only the first 23 lines are kept, spread over indices 0 and 1; the rest are dropped.
    EXPECT_EQ(obs[0] + obs[1], lineas.mid(0, 23).join(kCrLf));
    for (int k = 2; k < 7; ++k) EXPECT_TRUE(obs[size_t(k)].isEmpty()) << k;
}

TEST(LineasTest, TheSplitTexts)
{
    // A split annex (tab 2) in which only the first company's name is filled.
    Anexo a;
    a.asistente = true;
    a.tab = 2;
    a.titulosEscision = {QStringLiteral("Apellido y Nombres o Razón Social"), QStringLiteral("N° de Inscripción I.B."),
                         QStringLiteral("N° de CUIT")};
    a.escision[0] = QStringLiteral("UNO SA ");
    // Only the filled field gets a line. The name keeps its trailing blank here, unlike the
    // transfer counterpart's name.
    const VarObs solo = Armar_Observaciones(a, Motivo::G, {});
    EXPECT_EQ(solo[2], kCrLf + kCrLf + QStringLiteral("ESCISIÓN DE EMPRESAS") + kCrLf + kCrLf +
                           QStringLiteral(" - Apellido y Nombres o Razón Social : UNO SA ") + kCrLf);
    EXPECT_TRUE(solo[3].isEmpty());
    EXPECT_TRUE(solo[6].isEmpty());

    // Indices 7 and 8 land in index 6, with the CUIT line before the inscription line. This CUIT
    // is spaced around its hyphens: "30 - 70000003 - 2".
    a.escision[7] = QStringLiteral("33");
    a.escision[8] = QStringLiteral("30700000032");
    const VarObs tres = Armar_Observaciones(a, Motivo::G, {});
    EXPECT_EQ(tres[6], QStringLiteral(" - N° de CUIT : 30 - 70000003 - 2") + kCrLf +
                           QStringLiteral(" - N° de Inscripción I.B. : 33") + kCrLf);
}

}  // namespace
