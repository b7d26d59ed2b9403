// SQL text values, fixed-width fields, amount texts for SQL, replace-all, the collection test
// and the two ways of reading numbers out of texts.

#include "base/text.h"

#include <QHash>
#include <QMap>

#include <gtest/gtest.h>

// Blankness is tested before bars become spaces and the trim runs: " | " is not blank, becomes "
// " and trims to an empty text, not Null. Blank input is Null whatever recortar says.
TEST(SqlTexto, NullTrimAndBars)
{
    struct Case {
        QString in;
        bool recortar;
        QVariant out;
    } cases[] = {
        {"", true, QVariant()},
        {"   ", true, QVariant()},
        {"   ", false, QVariant()},
        {"O'Brien", true, QString("O'Brien")},  // bound value: the apostrophe stays single
        {" a|b ", true, QString("a b")},
        {" | ", true, QString("")},               // not blank before the bars go: empty text, not Null
        {"||", true, QString("")},
        {" x ", false, QString(" x ")},
        {"|x|", false, QString(" x ")},
        {"\tx\t", true, QString("\tx\t")},      // only blanks are trimmed
    };
    for (const Case& c : cases) {
        const QVariant v = Sql_Texto(c.in, c.recortar);
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(v.isNull(), c.out.isNull());
        if (!c.out.isNull()) {
            EXPECT_EQ(v.typeId(), QMetaType::QString);
            EXPECT_EQ(v.toString(), c.out.toString());
            // An empty result must be an empty QString, not a null one held in the variant.
            EXPECT_FALSE(v.toString().isNull());
        }
    }
    // A tab is not a blank: a text of tabs is stored, not Null.
    EXPECT_FALSE(Sql_Texto("\t").isNull());
}

// Trims, cuts to largo keeping the start, and pads with spaces on the right, or on the left when
// the third argument is false.
TEST(CompletarEspacios, TrimCutAndPad)
{
    EXPECT_EQ(Completar_Espacios(" ab ", 4), "ab  ");
    EXPECT_EQ(Completar_Espacios(" ab ", 4, false), "  ab");
    EXPECT_EQ(Completar_Espacios("abcdef", 3), "abc");
    EXPECT_EQ(Completar_Espacios("abcdef", 3, false), "abc");
    EXPECT_EQ(Completar_Espacios("", 2), "  ");
    EXPECT_EQ(Completar_Espacios("abc", 0), "");
}

// Same trim and cut, then zeros on the left, so blank input becomes all zeros.
TEST(CompletarCeros, TrimCutAndPad)
{
    EXPECT_EQ(Completar_Ceros("", 3), "000");
    EXPECT_EQ(Completar_Ceros("   ", 3), "000");
    EXPECT_EQ(Completar_Ceros("12345", 3), "123");  // the end is cut, not the beginning
    EXPECT_EQ(Completar_Ceros("7", 3), "007");
    EXPECT_EQ(Completar_Ceros(" 42 ", 5), "00042");
}

// The fields written at the end of a line are the texts Completar_Espacios and Completar_Ceros
// give, after what the line held already.
TEST(AgregarCampos, WriteWhatTheCompletedTextsHold)
{
    // Each of the 100 runs checks that the Agregar call appends exactly the completed text;
    // Agregar_Ceros has no side argument, so it simply repeats for each side.
    for (const char* t : {"", " ", "   ", " ab ", "abcdef", "7", " 42 ", "\tx\t", "Ñandú SA", "0011110"})
        for (int largo : {0, 1, 3, 5, 8})
            for (const bool izquierda : {true, false}) {
                const QString texto = QString::fromUtf8(t);
                QString l = QStringLiteral("ab");
                Agregar_Espacios(l, texto, largo, izquierda);
                EXPECT_EQ(l, "ab" + Completar_Espacios(texto, largo, izquierda)) << t << " " << largo;
                QString c = QStringLiteral("x");
                Agregar_Ceros(c, texto, largo);
                EXPECT_EQ(c, "x" + Completar_Ceros(texto, largo)) << t << " " << largo;
            }
}

// Dots drop as thousands separators and the comma becomes the point, so "1.234" is 1234; only
// empty input becomes "0.00", while blank input stays as it was.
TEST(NormalizarImporte, Cases)
{
    EXPECT_EQ(Normalizar_Importe(""), "0.00");
    EXPECT_EQ(Normalizar_Importe("1.234.567,89"), "1234567.89");
    EXPECT_EQ(Normalizar_Importe("1.234"), "1234");
    EXPECT_EQ(Normalizar_Importe("   "), "   ");
    EXPECT_EQ(Normalizar_Importe("-12,5"), "-12.5");
}

// In "aaa" the match at 0 gives "b" and the scan resumes at the third "a", which cannot match
// "aa", so the result is "ba".
TEST(Reemplazar, ScansOnBehindTheInsertedText)
{
    EXPECT_EQ(Reemplazar("a.b.c", ".", ""), "abc");
    EXPECT_EQ(Reemplazar("aXa", "a", "aa"), "aaXaa");  // never searches the inserted text
    EXPECT_EQ(Reemplazar("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Reemplazar("Abc", "a", "x"), "Abc");      // case matters
    EXPECT_EQ(Reemplazar("abc", "", "x"), "abc");
}

// Needs the key and a non-empty value: an empty QString or a Null QVariant counts as absent.
TEST(ExisteEnColeccion, KeyPresentAndNotEmpty)
{
    QHash<QString, int> posiciones{{"30500010912", 1}};
    EXPECT_TRUE(Existe_EnColeccion(posiciones, "30500010912"));
    EXPECT_FALSE(Existe_EnColeccion(posiciones, "20123456786"));
    QMap<QString, QString> textos{{"a", "x"}, {"b", ""}};
    EXPECT_TRUE(Existe_EnColeccion(textos, "a"));
    EXPECT_FALSE(Existe_EnColeccion(textos, "b"));
    QHash<QString, QVariant> valores{{"n", QVariant()}, {"v", 3}};
    EXPECT_FALSE(Existe_EnColeccion(valores, "n"));
    EXPECT_TRUE(Existe_EnColeccion(valores, "v"));
    // A type with no emptiness of its own is found by key alone, though its only field is empty.
    struct Registro {
        QString cuit;
    };
    QHash<QString, Registro> registros{{"1", Registro{}}};
    EXPECT_TRUE(Existe_EnColeccion(registros, "1"));
    EXPECT_FALSE(Existe_EnColeccion(registros, "2"));
}

// Whitespace is skipped even between digits; a comma, a second dot or a non-ASCII digit ends the
// number, "D" marks an exponent like "E", and an exponent with no digits is dropped.
TEST(LeadingNumber, Cases)
{
    struct Case {
        const char* in;
        double out;
    } cases[] = {
        {" 1 2", 12},   {"1.5e2", 150}, {"12abc", 12}, {"1,5", 1},   {"abc", 0},     {"", 0},
        {"-3.25", -3.25}, {"+7", 7},    {"1.2.3", 1.2}, {"\t\n5", 5}, {"1e", 1},      {"2D3", 2000},
        {".5", 0.5},    {"-", 0},       {"0012", 12},  {"1.5e-1", 0.15},
        {"2001", 2001}, {"0", 0},       {"999999999999999", 999999999999999.0},
        {"12345678901234567", 12345678901234567.0}, {"1234567890123456789012", 1234567890123456789012.0},
        {"٣", 0},       {"12٣", 12},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.in)), c.out) << c.in;
}

// Dots before the comma are not checked as groups ("1.2.3" passes); one comma at most, with no dot
// after it. Only spaces may surround the number: tab, CR, LF, no-break space and inner spaces
// fail.
TEST(IsNumeric, ArgentineConvention)
{
    struct Case {
        const char* in;
        bool out;
    } cases[] = {
        {"123", true},      {" 12 ", true},   {"1.234,56", true}, {"1.5", true},  {"1.2.3", true},
        {".5", true},       {",5", true},     {"12,", true},      {"-1,5", true}, {"+3", true},
        {"1e3", true},      {"1,5E-2", true}, {"", false},        {"   ", false}, {"abc", false},
        {"1,2,3", false},   {"1,2.3", false}, {"12a", false},     {"-", false},   {",", false},
        {"1e", false},      {"1 2", false},   {"9011234563", true}, {"90A1234563", false},
        {"9011234563\t", false}, {"\t12", false}, {"12\r", false}, {"12\n", false},
        {"12\u00a0", false}, {"\u00a012", false}, {"  12  ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isNumeric(c.in), c.out) << c.in;
}

#include <QFile>
#include <QTemporaryDir>

// A missing file or key gives the default, section and key match regardless of case, and the
// 1200-character value written below is cut to 999.
TEST(LeerIni, DefaultsCutAndCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vorudiva.ini");
    EXPECT_EQ(Leer_Ini(path, "GENERAL", "ArchivoDatos", ""), "");
    EXPECT_EQ(Leer_Ini(path, "GENERAL", "ArchivoDatos", "def"), "def");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[GENERAL]\r\nArchivoDatos=" + QByteArray(1200, 'p') + "\r\n");
    f.close();
    EXPECT_EQ(Leer_Ini(path, "general", "archivodatos", ""), QString(999, 'p'));
    EXPECT_EQ(Leer_Ini(path, "GENERAL", "Otra", "def"), "def");
}
