// The payments export: one record per closed CM03/CM04 declaration, each decoding to the stored
// values, the file replaced whole, declarations that cannot be coded left out and listed, and
// failures shown with the file left as it was.

#include "exchange/exportar_pagos.h"

#include "base/numbers.h"
#include "core/session.h"
#include "monthly/model/declaracion.h"
#include "monthly/model/registro_pagos.h"
#include "support/DialogScript.h"
#include "support/SmallDisk.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using monthly::Declaracion;
using monthly::FilaRubro1;

// A Rubro 1 row from the texts of its article, code, base, rate and tax cells.
FilaRubro1 renglon(const char* articulo, const QString& codigo, const char* base, const char* alicuota,
                   const char* impuesto)
{
    // The third cell is passed empty; the five texts fill the article, code, base, rate and tax
    // positions in that order.
    return monthly::Fila_DeCeldas({articulo, codigo, "", base, alicuota, impuesto});
}

// Amounts are given as the user types them, dot for thousands and comma for decimals, for example
// "1.234,50".
monthly::Importe m(const char* texto)
{
    return monthly::Importe_DeTexto(QString::fromUtf8(texto));
}

// Two CUITs so the export's ordering and the omission list can be checked across taxpayers; kCuit
// sorts first.
const qint64 kCuit = 20123456786LL;
const qint64 kOtro = 30700000016LL;

class ExportarPagosTest : public testsupport::ProgramFolderTest {
protected:
    // The export's fixed file name in the program folder; every test reads or prepares this path.
    QString archivo() const { return folder() + QStringLiteral("RV42Import.txt"); }

    // All declarations share one period, one form number and one due date, so only CUIT, kind,
    // jurisdiction, rectification, closed state and activities vary between them.
    static Declaracion declaracion(qint64 cuit, int tipo, int jurisdiccion, int rectifica, bool cerrada,
                                   QList<FilaRubro1> filas = {})
    {
        Declaracion d;
        d.clave = {cuit, {3, 2001}, jurisdiccion, tipo, rectifica};
        d.nroComp = 9011234563LL;
        d.cerrada = cerrada;
        d.caracter = monthly::Caracter::Original;
        d.vencimiento = QDate(2001, 4, 15);
        d.actividades = std::move(filas);
        return d;
    }

    static QByteArray leer(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as a marker text, so a missing file fails a
        // comparison instead of matching an empty expectation.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se abre>");
    }
    static void escribir(const QString& path, const QByteArray& contenido)
    {
        QFile f(path);
        // An ASSERT inside a void helper only returns from the helper; the calling test goes on
        // with whatever was or was not written.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // The file's lines, each checked to end with CR LF.
    static QList<QByteArray> lineas(const QByteArray& contenido)
    {
        QList<QByteArray> l;
        qsizetype desde = 0;
        while (desde < contenido.size()) {
            const qsizetype fin = contenido.indexOf("\r\n", desde);
            EXPECT_GE(fin, 0) << "a line without CR LF";
            // Stops at a trailing fragment without CR LF: with fin at -1 the next start would move
            // back to 1 and the loop would not end.
            if (fin < 0) break;
            l.append(contenido.mid(desde, fin - desde));
            // Skips the two separator bytes, so no returned line holds its CR LF.
            desde = fin + 2;
        }
        return l;
    }

    // Every value of a written line against the stored rows of its declaration.
    void comparar(const QByteArray& linea, const monthly::ClaveDeclaracion& c)
    {
        // Tags failures with the first 22 characters: CUIT (11), period (6), rectification (2) and
        // jurisdiction (3).
        SCOPED_TRACE(linea.left(22).toStdString());
        // Checked first because decoding and the fixed offsets below assume a full-length record
        // without its CR LF.
        ASSERT_EQ(linea.size(), monthly::kLargoRegistroPagos);
        const monthly::RegistroPagos r = monthly::Decodificar_Registro(linea);
        // The stored row is read by the same key, so each decoded field is compared with what the
        // database holds rather than with the values the test saved.
        const db::Recordset s = monthly::Leer_Declaracion(base(), c);
        ASSERT_FALSE(s.eof());
        const auto v = [&](const char* col) { return Decimal::fromVariant(s.value(QLatin1String(col))); };
        EXPECT_EQ(r.cuit, QString::number(c.cuit));
        EXPECT_EQ(r.periodo, c.periodo);
        EXPECT_EQ(r.rectifica, c.rectifica);
        EXPECT_EQ(r.jurisdiccion, c.jurisdiccion);
        // The due date is compared as raw text at characters 23 to 30, day, month and year, not
        // through the decoder.
        EXPECT_EQ(linea.mid(22, 8), s.date("Dec_dt_FecVenc").toString("ddMMyyyy").toLatin1());
        EXPECT_EQ(r.caracter.toInt(), s.integer("Dec_i_Caracter"));
        // Dec_i_Pago 0 means no deposit, so the decoded flag is the inverse of the stored value.
        EXPECT_EQ(r.noDeposita, s.integer("Dec_i_Pago") == 0);
        const Decimal cero;
        // Kind 4 records carry only the CM04 amounts and kind 3 records only total income and the
        // unified coefficient; the other kind's fields must decode to zero even when the
        // declaration stores values there.
        const bool cm04 = c.tipo == 4;
        EXPECT_EQ(r.anticipo04, cm04 ? v("Dec_f_Anticipo04") : cero);
        EXPECT_EQ(r.retYPers04, cm04 ? v("Dec_f_RetYPers04") : cero);
        EXPECT_EQ(r.otros04, cm04 ? v("Dec_f_Otros04") : cero);
        EXPECT_EQ(r.suma04, cm04 ? v("Dec_f_SumaEsta04") : cero);
        EXPECT_EQ(r.base04, cm04 ? v("Dec_f_BaseEsta04") : cero);
        EXPECT_EQ(r.impuesto04, cm04 ? v("Dec_f_ImpEsta04") : cero);
        EXPECT_EQ(r.sumaTodas04, cm04 ? v("Dec_f_SumaTodas04") : cero);
        EXPECT_EQ(r.baseTodas04, cm04 ? v("Dec_f_BaseTodas04") : cero);
        EXPECT_EQ(r.impuestoTodas04, cm04 ? v("Dec_f_ImpTodas04") : cero);
        EXPECT_EQ(r.totIngPais, cm04 ? cero : v("Dec_f_TotIngresos"));
        EXPECT_EQ(r.coefUni, cm04 ? cero : v("Dec_f_CoefUnificado"));
        const char* rubro2[] = {"Dec_f_BonosPNB",    "Dec_f_CompensaPNB",  "Dec_f_OtrosPNB",   "Dec_f_AdicionalOC",
                                "Dec_f_SaldoOC",     "Dec_f_OtrosOC",      "Dec_f_AdicionalOD", "Dec_f_RecargosOD",
                                "Dec_f_OtrosOD",     "Dec_f_Retensiones",  "Dec_f_Persepciones", "Dec_f_SaldoFavor",
                                "Dec_f_Intereses",   "Dec_f_Creditos"};
        // The Rubro 2 column names are listed in record order, indexed the same as r.rubro2.
        for (int i = 0; i < monthly::pagos::kCantRubro2; ++i) EXPECT_EQ(r.rubro2[size_t(i)], v(rubro2[i])) << rubro2[i];

        // Ordered by activity, article and treatment, the order the blocks are expected in, so
        // block k must match the k-th row.
        db::Recordset a = base().query(
            "select * from CNV_DecAct where Dac_i_Cuit = ? and Dac_i_AnticipoAnio = ? and Dac_i_TipoDeclaracion = ? and "
            "Dac_i_JurisdiccionID = ? and Dac_i_NroRectifica = ? order by Dac_i_ActividadesID, Dac_i_CodArticulo, "
            "Dac_i_ComercializacionID",
            {c.cuit, c.periodo.clave(), c.tipo, c.jurisdiccion, c.rectifica});
        int k = 0;
        for (; !a.eof(); a.moveNext(), ++k) {
            // More stored rows than blocks fails here, since such a declaration is expected to be
            // left out rather than written.
            ASSERT_LT(k, monthly::pagos::kCantBloques);
            const monthly::ActividadPagos& b = r.actividades[size_t(k)];
            EXPECT_EQ(b.actividad.toLongLong(), a.integer("Dac_i_ActividadesID"));
            EXPECT_EQ(b.articulo.toLongLong(), a.integer("Dac_i_CodArticulo"));
            EXPECT_EQ(b.tratamiento.toLongLong(), a.integer("Dac_i_ComercializacionID"));
            EXPECT_EQ(b.exento, a.isNull("Dac_f_Alicuota"));
            EXPECT_EQ(b.alicuota, Decimal::fromVariant(a.value("Dac_f_Alicuota")));
            EXPECT_EQ(b.base, Decimal::fromVariant(a.value("Dac_f_BaseImp")));
            // Each block is 30 characters long from the 1-based position kPrimerBloque; its
            // characters 10 and 11 hold the block's 1-based number, "01" for k = 0.
            EXPECT_EQ(linea.mid(monthly::pagos::kPrimerBloque - 1 + 30 * k + 9, 2),
                      QByteArray::number(k + 1).rightJustified(2, '0'));
        }
        // Every block past the last activity is all '0'.
        for (; k < monthly::pagos::kCantBloques; ++k)
            EXPECT_EQ(linea.mid(monthly::pagos::kPrimerBloque - 1 + 30 * k, 30), QByteArray(30, '0'));
    }
};

// Three closed declarations in two jurisdictions and both kinds, and one open declaration that
// must not appear in the file.
TEST_F(ExportarPagosTest, OneRecordPerClosedDeclarationThatDecodesToTheStoredValues)
{
    // A CM04 whose activities are stored out of code order, one of them exempt.
    Declaracion d1 = declaracion(kCuit, 4, 902, 0, true,
                                 {renglon("02", "523110/0", "1.000,00", "3,50", "35,00"),
                                  renglon("13", "011112/1", "-25,25", "--      ", "Exento             ")});
    d1.anticipo04 = m("1.234,50");
    d1.retYPers04 = m("0,75");
    d1.sumaEsta04 = m("-10,00");
    // The largest base the 14-character field holds; it is written below as 09999999999999.
    d1.baseEsta04 = m("99.999.999.999,99");
    d1.sumaTodas04 = m("3,00");
    d1.baseTodas04 = m("4,00");
    d1.impTodas04 = m("-5,00");
    d1.bonosPNB = m("1,00");
    d1.percepciones = m("12,34");
    d1.creditos = m("2,00");
    // Values a CM04 record does not carry.
    d1.totIngPais = m("777,00");
    d1.coefUnificado = m("0,5000");
    // A CM03 rectification and its original, of another jurisdiction.
    Declaracion d2 = declaracion(kCuit, 3, 901, 1, true, {renglon("02", "011112/1", "500,00", "1,75", "8,75")});
    d2.caracter = monthly::Caracter::Rectificativa;
    d2.motivo = monthly::Motivo::Autodeterminacion;
    d2.noDeposita = true;
    d2.totIngPais = m("1.000.000,00");
    d2.coefUnificado = m("1,0000");
    d2.anticipo04 = m("9,99");
    Declaracion d3 = declaracion(kCuit, 3, 901, 0, true);
    d3.coefUnificado = m("0,1234");
    // Open: not exported.
    Declaracion d4 = declaracion(kOtro, 4, 902, 0, false, {renglon("02", "011112/1", "1,00", "1,00", "0,01")});
    for (const Declaracion* d : {&d1, &d2, &d3, &d4}) monthly::Guardar_Declaracion(base(), *d);

    // Called without the dialog wrapper, so the counts come back instead of a message box.
    const exchange::ResultadoExportacion r = exchange::Escribir_Archivo_Pagos(base(), archivo());
    EXPECT_EQ(r.escritas, 3);
    EXPECT_TRUE(r.omitidas.isEmpty());
    const QByteArray contenido = leer(archivo());
    // Each record plus CR LF is 659 bytes, as the single-record file in the next test also shows.
    EXPECT_EQ(contenido.size(), 3 * 659);
    const QList<QByteArray> l = lineas(contenido);
    ASSERT_EQ(l.size(), 3);
    // Ordered by CUIT, period, jurisdiction, kind and number.
    EXPECT_EQ(l[0].left(33), "201234567860320010090115042001011");
    EXPECT_EQ(l[1].left(33), "201234567860320010190115042001210");
    EXPECT_EQ(l[2].left(33), "201234567860320010090215042001011");
    // The CM03 writes 157-175 and leaves 34-156 zero; the CM04 the reverse.
    EXPECT_EQ(l[1].mid(33, 123), QByteArray(123, '0'));
    // Total income takes 14 characters with two implied decimals and the coefficient 5 with four:
    // 1.000.000,00 gives 00000100000000 and 1,0000 gives 10000.
    EXPECT_EQ(l[1].mid(156, 19), "0000010000000010000");
    // d3's coefficient 0,1234 lands in the last five of those characters as 01234.
    EXPECT_EQ(l[0].mid(170, 5), "01234");
    // The first CM04 amount is 13 characters with two implied decimals: 1.234,50 becomes
    // 0000000123450.
    EXPECT_EQ(l[2].mid(33, 13), "0000000123450");
    EXPECT_EQ(l[2].mid(86, 14), "09999999999999");
    EXPECT_EQ(l[2].mid(156, 19), QByteArray(19, '0'));
    // The exempt activity first (code order), rate "0000" and exempt "1"; then the taxed one.
    EXPECT_EQ(l[2].mid(357, 30), "011112131010000100000000025251");
    EXPECT_EQ(l[2].mid(387, 30), "523110020020350000000001000000");

    // Compared in file order, which is d3, d2, d1.
    comparar(l[0], d3.clave);
    comparar(l[1], d2.clave);
    comparar(l[2], d1.clave);
}

TEST_F(ExportarPagosTest, TheFileIsReplacedWhole)
{
    // An old file far longer than one record, so any bytes left past the new content would show in
    // the size.
    escribir(archivo(), QByteArray(5000, '9') + "\r\n");
    monthly::Guardar_Declaracion(base(), declaracion(kCuit, 3, 901, 0, true));
    exchange::Escribir_Archivo_Pagos(base(), archivo());
    const QByteArray contenido = leer(archivo());
    // Exactly one 659-byte record remains; nothing of the 5002 old bytes survives.
    ASSERT_EQ(contenido.size(), 659);
    EXPECT_TRUE(contenido.endsWith("\r\n"));

    // With no closed declaration the file is left empty.
    base().execute("update CNV_Declaraciones set Dec_i_Cerrada = 0");
    // With every declaration open the export writes zero records over the existing file.
    EXPECT_EQ(exchange::Escribir_Archivo_Pagos(base(), archivo()).escritas, 0);
    EXPECT_TRUE(QFile::exists(archivo()));
    // An empty file, not a deleted one: leer's marker text would show a missing file.
    EXPECT_EQ(leer(archivo()), QByteArray());
}

TEST_F(ExportarPagosTest, DeclarationsThatCannotBeCodedAreLeftOutAndListed)
{
    // A negative amount in an unsigned field.
    Declaracion negativa = declaracion(kCuit, 4, 902, 0, true);
    // -5,00 here cannot be coded, while a negative sumaEsta04 was written in the first test, so
    // only some fields take a sign.
    negativa.anticipo04 = m("-5,00");
    // Eleven activities for ten blocks.
    QList<FilaRubro1> once;
    // Codes 11110/0 to 11120/0, one more activity than the record has blocks.
    for (int i = 0; i < 11; ++i) once.append(renglon("02", QStringLiteral("%1/0").arg(11110 + i), "1,00", "1,00", "0,01"));
    Declaracion muchas = declaracion(kOtro, 3, 901, 0, true, once);
    Declaracion buena = declaracion(kCuit, 3, 901, 0, true);
    // No character of the presentation stored; no payment flag stored.
    Declaracion sinCaracter = declaracion(kOtro, 3, 903, 0, true);
    Declaracion sinPago = declaracion(kOtro, 3, 904, 0, true);
    for (const Declaracion* d : {&negativa, &muchas, &buena, &sinCaracter, &sinPago}) monthly::Guardar_Declaracion(base(), *d);
    // Both columns are emptied after saving, since Guardar_Declaracion writes them; the export
    // then names the column it found null.
    base().execute("update CNV_Declaraciones set Dec_i_Caracter = null where Dec_i_JurisdiccionID = 903");
    base().execute("update CNV_Declaraciones set Dec_i_Pago = null where Dec_i_JurisdiccionID = 904");

    testsupport::DialogScript s;
    // Omissions do not make the export fail: it returns true and shows a single information box.
    EXPECT_TRUE(exchange::Exportar_Pagos());
    ASSERT_EQ(s.messages().size(), 1u);
    // Lines are joined with CR and follow key order: kCuit's declaration first, then kOtro's by
    // jurisdiction 901, 903, 904; the good declaration is not listed.
    EXPECT_EQ(s.texts()[0], QString("Las siguientes declaraciones no se exportaron:"
                                    "\rCUIT 20123456786 - CM04 03/2001-00 - Jurisdicción 902: el valor -5 no cabe en el "
                                    "campo anticipos CM04"
                                    "\rCUIT 30700000016 - CM03 03/2001-00 - Jurisdicción 901: tiene 11 actividades y el "
                                    "registro admite 10"
                                    "\rCUIT 30700000016 - CM03 03/2001-00 - Jurisdicción 903: el valor de Dec_i_Caracter "
                                    "está vacío"
                                    "\rCUIT 30700000016 - CM03 03/2001-00 - Jurisdicción 904: el valor de Dec_i_Pago "
                                    "está vacío"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
    const QList<QByteArray> l = lineas(leer(archivo()));
    ASSERT_EQ(l.size(), 1);
    // Only the good declaration was written.
    comparar(l[0], buena.clave);
}

TEST_F(ExportarPagosTest, TheListOfDeclarationsLeftOutIsCut)
{
    QList<exchange::DeclaracionOmitida> o;
    // The fields are CUIT, period key, rectification, jurisdiction, kind and reason; i runs 0 to
    // 24 as the rectification number.
    for (int i = 0; i < 25; ++i) o.append({kCuit, 200103, i, 901, 3, "x"});
    const QStringList l = exchange::Texto_Omitidas(o).split('\r');
    // One heading, 20 listed declarations and a closing count: 1 + 20 + 1 = 22 lines for 25
    // omissions.
    ASSERT_EQ(l.size(), 22);
    EXPECT_EQ(l[20], "CUIT 20123456786 - CM03 03/2001-19 - Jurisdicción 901: x");
    // The unlisted ones are counted: 25 - 20 = 5.
    EXPECT_EQ(l[21], "y 5 más.");
}

TEST_F(ExportarPagosTest, ADatabaseFailureShowsTheErrorBoxAndKeepsTheFile)
{
    escribir(archivo(), "viejo\r\n");
    monthly::Guardar_Declaracion(base(), declaracion(kCuit, 3, 901, 0, true));
    // Dropping the activities table makes the read fail after the declaration has been found.
    base().executeScript("drop table CNV_DecAct");
    testsupport::DialogScript s;
    // A database failure returns false, beeps once and shows a critical box first.
    EXPECT_FALSE(exchange::Exportar_Pagos());
    EXPECT_EQ(s.beeps(), 1);
    ASSERT_GE(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    // The old content stays byte for byte, no .tmp file is left, and no other RV42Import name
    // appears in the folder.
    EXPECT_EQ(leer(archivo()), "viejo\r\n");
    EXPECT_FALSE(QFile::exists(archivo() + ".tmp"));
    EXPECT_EQ(QDir(folder()).entryList({"RV42Import*"}), QStringList{"RV42Import.txt"});
}

TEST_F(ExportarPagosTest, AFileThatCannotBeCreatedShowsTheErrorBox)
{
    // A folder where the file should be.
    ASSERT_TRUE(QDir(folder()).mkdir("RV42Import.txt"));
    monthly::Guardar_Declaracion(base(), declaracion(kCuit, 3, 901, 0, true));
    testsupport::DialogScript s;
    EXPECT_FALSE(exchange::Exportar_Pagos());
    // The path in the message uses the platform's native separators.
    const QString texto = "No se puede crear el archivo " + QDir::toNativeSeparators(archivo());
    // Two texts carry error 3044: a short one with a dash and a longer one with the number on its
    // own line.
    EXPECT_EQ(s.texts(), QStringList({"3044 - " + texto, "Error Nro.:3044\n" + texto}));
    EXPECT_EQ(s.beeps(), 1);
    // The folder in the file's place is left as it was.
    EXPECT_TRUE(QFileInfo(archivo()).isDir());
}

TEST_F(ExportarPagosTest, AFullDiskKeepsTheOldFile)
{
    // A 64 KB file system: 200 records of 659 bytes, about 131,800 bytes, cannot fit.
    testsupport::SmallDisk disco(64);
    if (!disco.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString destino = disco.folder() + "RV42Import.txt";
    escribir(destino, "viejo\r\n");
    {
        db::Transaction t(base());
        // Raw inserts with only the columns the export reads; each CUIT differs by i, so every row
        // is a separate closed declaration.
        for (int i = 0; i < 200; ++i)
            base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                           "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc, Dec_i_Caracter, "
                           "Dec_i_Pago) values (?, 901, 200103, 3, 0, 1, '2001-04-15', 1, 1)",
                           {kCuit + i});
        t.commit();
    }
    // The writer reports the full disk by throwing db::Exception rather than by returning a count.
    try {
        exchange::Escribir_Archivo_Pagos(base(), destino);
        ADD_FAILURE() << "no failure";
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error().number, db::err::Io);
        EXPECT_EQ(e.error().description, "No se pudo escribir el archivo " + QDir::toNativeSeparators(destino));
        // The same error is also left as the current database error.
        EXPECT_EQ(db::currentError().number, db::err::Io);
    }
    // The destination keeps its old content after the failed write.
    EXPECT_EQ(leer(destino), "viejo\r\n");
}

}  // namespace
