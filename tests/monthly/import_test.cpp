// The payments import driving the hidden editor: the record table and its search, and the entry
// points record by record through a small harness doing the import window's part.

#include "core/busy.h"
#include "core/clock.h"
#include "core/menu.h"
#include "monthly/registro_pagos.h"
#include "monthly/rubro1.h"
#include "printing/mancha.h"

#include "monthly_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

using namespace monthly;

const QString kLargo = QStringLiteral("Error. El tamaño de la linea del archivo de entrada no es el especificado");

// A 657-character payments record built from named fields; every other character is "0".
struct Registro {
    QByteArray l = QByteArray(kLargoRegistroPagos, '0');

    Registro(const QString& cuit = kCuit, const char* periodo = "032001", const char* rect = "00", const char* jur = "901")
    {
        campo(pagos::Cuit, cuit.toLatin1());
        l.replace(11, 6, periodo);
        campo(pagos::Rectifica, rect);
        campo(pagos::Jurisdiccion, jur);
        campo(pagos::Vencimiento, "15042001");
        campo(pagos::Caracter, QByteArray(rect) == "00" ? "01" : "21");
        campo(pagos::Paga, "1");
        campo(pagos::TotIngPais, "00000010000000");
        campo(pagos::CoefUni, "10000");
        bloque(0, "011112" "02" "0" "01" "0200" "0" "0000003200000" "0");
    }
    Registro& campo(const CampoPagos& c, const QByteArray& v)
    {
        EXPECT_EQ(v.size(), c.ancho) << c.nombre;
        l.replace(c.posicion - 1, c.ancho, v.left(c.ancho));
        return *this;
    }
    Registro& bloque(int k, const QByteArray& v)
    {
        EXPECT_EQ(v.size(), pagos::kLargoBloque);
        l.replace(pagos::kPrimerBloque - 1 + pagos::kLargoBloque * k, pagos::kLargoBloque, v);
        return *this;
    }
    ClavePagos busqueda() const { return {l.left(11), l.mid(11, 8), l.mid(19, 3).toLongLong()}; }
};

QByteArray archivo(const QList<QByteArray>& lineas, bool ultimaTerminada = true)
{
    QByteArray a = lineas.join("\r\n");
    if (ultimaTerminada && !lineas.isEmpty()) a += "\r\n";
    return a;
}

BusquedaPagos buscar(const QByteArray& contenido, const ClavePagos& clave)
{
    QByteArray copia = contenido;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    return Buscar_Registro_Pagos(b, clave);
}

TEST(RegistroPagos, Decoders)
{
    struct Caso {
        const char* campo;
        Decimal (*leer)(const QByteArray&);
        const char* texto;
        int decimales;
    };
    for (const Caso& c : {Caso{"0000000123450", Leer_Importe, "1.234,50", 2},
                          Caso{"0000000000000", Leer_Importe, "0,00", 2},
                          Caso{"9999999999999", Leer_Importe, "99.999.999.999,99", 2},
                          Caso{"00000001234x0", Leer_Importe, "0,00", 2},
                          Caso{"00000000 1234", Leer_Importe, "0,00", 2},
                          Caso{"00000000123450", Leer_ImporteSigno, "1.234,50", 2},
                          Caso{"10000000123450", Leer_ImporteSigno, "-1.234,50", 2},
                          Caso{"x0000000123450", Leer_ImporteSigno, "1.234,50", 2},
                          Caso{"1000000012345-", Leer_ImporteSigno, "0,00", 2},
                          Caso{"0350", Leer_Alicuota, "3,50", 2},
                          Caso{"04567", Leer_Coeficiente, "0,4567", 4},
                          Caso{"10000", Leer_Coeficiente, "1,0000", 4},
                          Caso{"", Leer_Importe, "0,00", 2}})
        EXPECT_EQ(Formato_Numero(c.leer(c.campo), c.decimales), c.texto) << c.campo;
    EXPECT_EQ(Leer_Numero("901"), 901);
    EXPECT_EQ(Leer_Numero("090"), 90);
    for (const char* n : {"", " 90", "9 1", "+90", "9x1"}) EXPECT_FALSE(Leer_Numero(n).has_value()) << n;
    EXPECT_EQ(Leer_Texto(QByteArray("01\x01\xe9\x7f" "a", 6)), "01???a");

    // A whole record into typed values.
    Registro r;
    r.campo(pagos::Anticipo04, "0000000015000").campo(pagos::Suma04, "10000001000000");
    r.campo(pagos::Rubro2(13), "0000000030000").campo(pagos::Paga, "0").campo(pagos::Caracter, "22");
    r.bloque(9, "523190" "01" "3" "10" "0250" "1" "0000000010000" "1");
    const RegistroPagos d = Decodificar_Registro(r.l);
    EXPECT_EQ(d.cuit, kCuit);
    EXPECT_EQ(d.clave, "03200100");
    EXPECT_EQ(d.jurisdiccion, 901);
    EXPECT_EQ(d.caracter, "22");
    EXPECT_TRUE(d.noDeposita);
    EXPECT_EQ(Formato_Numero(d.anticipo04), "150,00");
    EXPECT_EQ(Formato_Numero(d.suma04), "-10.000,00");
    EXPECT_EQ(Formato_Numero(d.rubro2[13]), "300,00");
    EXPECT_EQ(Formato_Numero(d.coefUni, 4), "1,0000");
    const ActividadPagos& a = d.actividades[9];
    EXPECT_EQ(a.actividad + "/" + a.tratamiento + " " + a.articulo, "523190/3 01");
    EXPECT_EQ(Formato_Numero(a.alicuota), "2,50");
    EXPECT_EQ(Formato_Numero(a.base), "-100,00");
    EXPECT_TRUE(a.exento);
    EXPECT_FALSE(a.vacia());
    EXPECT_TRUE(d.actividades[1].vacia());
}

TEST(RegistroPagos, SearchFromTheFirstLine)
{
    const Registro r;
    Registro otra(kOtro);
    Registro segunda = r;
    segunda.campo(pagos::CoefUni, "05000");
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        BusquedaPagos::Estado estado;
        qint64 linea;
    };
    const QList<Caso> casos{
        {"found on line 2", archivo({otra.l, r.l}), BusquedaPagos::Encontrado, 2},
        {"LF only", otra.l + "\n" + r.l + "\n", BusquedaPagos::Encontrado, 2},
        {"last line unterminated", archivo({otra.l, r.l}, false), BusquedaPagos::Encontrado, 2},
        {"600 characters before", archivo({otra.l, QByteArray(600, '0'), r.l}), BusquedaPagos::LargoIncorrecto, 2},
        {"100,000 characters before", archivo({QByteArray(100000, '7'), r.l}), BusquedaPagos::LargoIncorrecto, 1},
        {"658 characters before", archivo({r.l + "0", r.l}), BusquedaPagos::LargoIncorrecto, 1},
        {"two CRs", otra.l + "\r\r\n" + r.l, BusquedaPagos::LargoIncorrecto, 1},
        {"empty line before", archivo({otra.l, "", r.l}), BusquedaPagos::LargoIncorrecto, 2},
        {"wrong length after the record", archivo({r.l, "corta"}), BusquedaPagos::Encontrado, 1},
        {"no match", archivo({otra.l}), BusquedaPagos::NoEncontrado, 0},
        {"empty file", QByteArray(), BusquedaPagos::NoEncontrado, 0},
        {"same key twice", archivo({segunda.l, r.l}), BusquedaPagos::Encontrado, 1},
        // Lines across the reader's 64 KiB blocks.
        {"after 120 lines", archivo(QList<QByteArray>(120, otra.l) << r.l), BusquedaPagos::Encontrado, 121},
        {"long line across blocks", archivo(QList<QByteArray>(99, otra.l) << QByteArray(70000, '1') << r.l),
         BusquedaPagos::LargoIncorrecto, 100},
    };
    for (const Caso& c : casos) {
        const BusquedaPagos b = buscar(c.contenido, r.busqueda());
        EXPECT_EQ(b.estado, c.estado) << c.nombre;
        EXPECT_EQ(b.linea, c.linea) << c.nombre;
    }
    EXPECT_EQ(Formato_Numero(buscar(archivo({segunda.l, r.l}), r.busqueda()).registro.coefUni, 4), "0,5000");

    // The jurisdiction is compared as a number; a field that is not one matches nothing.
    Registro jur = r;
    jur.campo(pagos::Jurisdiccion, "0A1");
    ClavePagos clave = r.busqueda();
    EXPECT_EQ(buscar(archivo({jur.l}), clave).estado, BusquedaPagos::NoEncontrado);
    clave.jurisdiccion = 0;
    EXPECT_EQ(buscar(archivo({jur.l}), clave).estado, BusquedaPagos::NoEncontrado);
    jur.campo(pagos::Jurisdiccion, "901");
    clave.jurisdiccion = 901;
    EXPECT_EQ(buscar(archivo({jur.l}), clave).estado, BusquedaPagos::Encontrado);
    EXPECT_EQ(Buscar_Registro_Pagos(QStringLiteral("/nonexistent/pagos.txt"), clave).estado, BusquedaPagos::NoSeAbre);
}

TEST(RegistroPagos, LineSplitter)
{
    struct Linea {
        qint64 numero, offset;
        QByteArray linea;
        bool larga;
        bool operator==(const Linea&) const = default;
    };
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
    const auto [l, fin] = partir("ab\r\ncd\n\nef\r\r\ngh");
    EXPECT_TRUE(fin);
    EXPECT_EQ(l, (QList<Linea>{{1, 0, "ab", false}, {2, 4, "cd", false}, {3, 7, "", false},
                               {4, 8, "ef\r", false}, {5, 13, "gh", false}}));
    EXPECT_EQ(partir("ab\n").first.size(), 1);
    EXPECT_TRUE(partir("").first.isEmpty());
    EXPECT_EQ(partir("\r").first, (QList<Linea>{{1, 0, "", false}}));
    // Stopped by the reader.
    const auto [parado, finParado] = partir("a\nb\nc\n", 2);
    EXPECT_FALSE(finParado);
    EXPECT_EQ(parado.size(), 2);
    // Lines capped at 658 characters: a record and one more.
    const QByteArray r658(kTopeLineaPagos, '1');
    for (const auto& [contenido, largo, larga] :
         {std::tuple{r658 + "\r\n", kTopeLineaPagos, false}, std::tuple{r658 + "2\r\n", kTopeLineaPagos, true},
          std::tuple{r658 + "2", kTopeLineaPagos, true},
          std::tuple{QByteArray(70000, '3') + "\r\nx", kTopeLineaPagos, true}}) {
        const QList<Linea> p = partir(contenido).first;
        ASSERT_FALSE(p.isEmpty());
        EXPECT_EQ(p.at(0).linea.size(), largo);
        EXPECT_EQ(p.at(0).larga, larga) << contenido.size();
    }
    EXPECT_EQ(partir(QByteArray(70000, '3') + "\r\nx").first.at(1), (Linea{2, 70002, "x", false}));
}

// The index answers what a search from the first line answers, file by file and key by key.
class IndicePagosTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    int n = 0;

    QString escribir(const QByteArray& contenido, QString ruta = QString())
    {
        if (ruta.isEmpty()) ruta = dir.filePath(QStringLiteral("pagos%1.txt").arg(++n));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        return ruta;
    }
    static std::string texto(const BusquedaPagos& b)
    {
        QString t = QString::number(b.estado) + " " + QString::number(b.linea);
        if (b.estado == BusquedaPagos::Encontrado)
            t += " " + b.registro.cuit + " " + b.registro.clave + " " + QString::number(b.registro.jurisdiccion) + " " +
                 Formato_Numero(b.registro.coefUni, 4) + " " + Formato_Numero(b.registro.rubro2[12]);
        return t.toStdString();
    }
};

TEST_F(IndicePagosTest, AgreesWithTheSearchFromTheFirstLine)
{
    const Registro r;
    const Registro otra(kOtro);
    Registro segunda = r, tercera = r;
    segunda.campo(pagos::CoefUni, "05000");
    tercera.campo(pagos::Rubro2(12), "0000000009999");
    Registro jurTexto = r;
    jurTexto.campo(pagos::Jurisdiccion, "0A1");
    Registro jurCeros = otra;
    jurCeros.campo(pagos::Jurisdiccion, "000");
    const QList<QByteArray> archivos{
        archivo({otra.l, r.l}),
        otra.l + "\n" + r.l + "\n",
        archivo({otra.l, r.l}, false),
        archivo({otra.l, QByteArray(600, '0'), r.l}),
        archivo({QByteArray(100000, '7'), r.l}),
        archivo({r.l + "0", r.l}),
        otra.l + "\r\r\n" + r.l,
        archivo({otra.l, "", r.l}),
        archivo({r.l, "corta"}),
        archivo({r.l, "corta", otra.l}),
        archivo({otra.l}),
        QByteArray(),
        "\r\n",
        archivo({segunda.l, r.l, tercera.l}),
        archivo({jurTexto.l, otra.l, r.l}),
        archivo({jurCeros.l, r.l, segunda.l}, false),
        archivo(QList<QByteArray>(120, otra.l) << r.l << segunda.l),
        archivo(QList<QByteArray>(99, otra.l) << QByteArray(70000, '1') << r.l),
        r.l + "\r",
    };
    ClavePagos jurCero = r.busqueda();
    jurCero.jurisdiccion = 0;
    ClavePagos corta = r.busqueda();
    corta.cuit.chop(1);
    const QList<ClavePagos> claves{r.busqueda(), otra.busqueda(), Registro(kSinRegistro).busqueda(), jurCero, corta};
    // One index across every file, as a run that changes files; one of a young file's kind.
    IndicePagos indice(0), joven;
    for (const QByteArray& contenido : archivos) {
        const QString ruta = escribir(contenido);
        for (int vuelta = 0; vuelta < 2; ++vuelta)
            for (const ClavePagos& c : claves) {
                const std::string esperado = texto(Buscar_Registro_Pagos(ruta, c));
                EXPECT_EQ(texto(indice.buscar(ruta, c)), esperado) << n << " " << c.cuit.toStdString();
                EXPECT_EQ(texto(joven.buscar(ruta, c)), esperado) << n << " " << c.cuit.toStdString();
            }
    }
    // Each file built once; a young file is never indexed.
    EXPECT_EQ(indice.construcciones(), archivos.size());
    EXPECT_EQ(joven.construcciones(), 0);

    // Rewritten with the same size between two searches: [otra, r] and then [r, r] keeps the
    // line at the indexed offset a match, and its times may not move within the same instant.
    const QString ruta = escribir(archivo({otra.l, r.l}));
    EXPECT_EQ(texto(joven.buscar(ruta, r.busqueda())), texto(Buscar_Registro_Pagos(ruta, r.busqueda())));
    escribir(archivo({tercera.l, r.l}), ruta);
    EXPECT_EQ(texto(joven.buscar(ruta, r.busqueda())), texto(Buscar_Registro_Pagos(ruta, r.busqueda())));
    EXPECT_EQ(joven.buscar(ruta, r.busqueda()).linea, 1);

    // A file deleted.
    QFile::remove(ruta);
    EXPECT_EQ(indice.buscar(ruta, r.busqueda()).estado, BusquedaPagos::NoSeAbre);
    EXPECT_EQ(joven.buscar(ruta, r.busqueda()).estado, BusquedaPagos::NoSeAbre);
}

TEST_F(IndicePagosTest, RebuiltWhenTheFileChanges)
{
    const Registro r;
    const Registro otra(kOtro);
    IndicePagos indice(0);
    const QString ruta = escribir(archivo({otra.l, r.l}));
    EXPECT_EQ(indice.buscar(ruta, r.busqueda()).linea, 2);
    EXPECT_EQ(indice.buscar(ruta, otra.busqueda()).linea, 1);
    EXPECT_EQ(indice.construcciones(), 1);
    // Another size: the signature changed.
    escribir(archivo({otra.l, "corta", r.l}), ruta);
    const BusquedaPagos b = indice.buscar(ruta, r.busqueda());
    EXPECT_EQ(b.estado, BusquedaPagos::LargoIncorrecto);
    EXPECT_EQ(b.linea, 2);
    EXPECT_EQ(indice.construcciones(), 2);
    // The same size with the lines swapped: either the times moved or the line at the indexed
    // offset is no longer the record; rebuilt once either way.
    escribir(archivo({otra.l, r.l}), ruta);
    EXPECT_EQ(indice.buscar(ruta, r.busqueda()).linea, 2);
    EXPECT_EQ(indice.construcciones(), 3);
    escribir(archivo({r.l, otra.l}), ruta);
    EXPECT_EQ(indice.buscar(ruta, r.busqueda()).linea, 1);
    EXPECT_EQ(indice.buscar(ruta, otra.busqueda()).linea, 2);
    EXPECT_EQ(indice.construcciones(), 4);
}

class ImportTest : public MonthlyTest {
protected:
    void SetUp() override
    {
        MonthlyTest::SetUp();
        Fijar_Reloj([] { return QDateTime(QDate(2001, 7, 16), QTime(9, 5, 7)); });
        printing::printRoad() = [](bool, const QString&, const QString&, const QString&, bool, int, bool) { return true; };
    }
    void TearDown() override
    {
        if (w) {
            w->Form_Unload();
            Habilitar_Menues(true);
        }
        printing::resetPrintRoad();
        Fijar_Reloj({});
        MonthlyTest::TearDown();
    }

    // The import window's part before the first record: the hidden editor loaded while busy,
    // the menus locked, the log named from the clock in "Logs", the payments file written.
    void iniciar(const QByteArray& contenido)
    {
        frmMain* m = frmMain::Cargar();
        Mostrar_Espera();
        w = std::make_unique<frmDeclaraciones>();
        ASSERT_TRUE(w->Ini_Combos());
        m->Colocar(w.get(), 0, 0, false);
        w->VarImportacion = true;
        Habilitar_Menues(false);
        Quitar_Espera();
        ASSERT_TRUE(QDir(folder()).mkpath("Logs"));
        w->VarLogFileName = folder() + "Logs/" + Ahora().toString("ddMMyyyy_hhmmss") + ".Log";
        w->VarImportFileName34 = folder() + "pagos.txt";
        escribirArchivo(contenido);
    }
    void escribirArchivo(const QByteArray& contenido)
    {
        QFile f(folder() + "pagos.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }

    // One record through the five calls, stopping at the first refusal.
    struct Resultado {
        int paso = 0;  // the call that answered false (1 to 4), 5 when Importar_Guardar ran
        bool hubo = true;
        qint32 numRep = 77;
        bool veska = true;
        qint16 tipo = 9;
    };
    Resultado importar(const Registro& r, int linea)
    {
        Resultado res;
        w->VarNumeroLinea = linea;
        w->mskCuit->setText(QString::fromLatin1(r.l.left(11)));
        res.paso = 1;
        if (!w->Importar_Buscar_Cont()) return res;
        w->mskAAnio->setText(QString::fromLatin1(r.l.mid(11, 2) + "/" + r.l.mid(13, 4)));
        w->mskACod->setText(QString::fromLatin1(r.l.mid(17, 2)));
        res.paso = 2;
        if (!w->Importar_Jur()) return res;
        w->cmbJur->setListIndex(-1);
        for (int i = 0; i < w->cmbJur->listCount(); ++i)
            if (w->cmbJur->itemData(i) == r.l.mid(19, 3).toLongLong()) w->cmbJur->setListIndex(i);
        const QByteArray v = r.l.mid(22, 8);
        w->mskFecVenc->setText(QString::fromLatin1(v.left(2) + "/" + v.mid(2, 2) + "/" + v.mid(4)));
        res.paso = 3;
        if (!w->Valida_Rectifica()) return res;
        res.paso = 4;
        if (!w->Importar_Importar()) return res;
        res.paso = 5;
        w->Importar_Guardar(res.hubo, res.numRep, res.veska, res.tipo);
        return res;
    }
    QString log() const { return leerLog(w->VarLogFileName); }
    static QString entrada(int linea, const QString& texto)
    {
        return "Error en la línea : " + QString::number(linea) + " del archivo de datos :\r\n" + texto + "\r\n \r\n";
    }
    QStringList fila(int r) const
    {
        QStringList l;
        for (int c = 0; c < 6; ++c) l << w->grdRubro1->textMatrix(r, c);
        return l;
    }
    qint64 contar(const QString& sql) { return base().query(sql).integer("n"); }
};

TEST_F(ImportTest, UnknownTaxpayerAndTheSameTaxpayerTwice)
{
    contribuyenteImport();
    const Registro desconocido(kSinRegistro);
    const Registro r;
    iniciar(archivo({r.l, r.l, desconocido.l}));
    EXPECT_EQ(w->VarLogFileName, folder() + "Logs/16072001_090507.Log");
    EXPECT_FALSE(w->isVisible());
    const Resultado a = importar(desconocido, 3);
    EXPECT_EQ(a.paso, 1);
    EXPECT_EQ(log(), entrada(3, "1000 - No se encuentra el CUIT : 30500010912"));
    EXPECT_EQ(w->cmbCont->listIndex(), -1);
    EXPECT_EQ(w->cmbJur->listIndex(), -1);

    const Resultado b = importar(r, 1);
    EXPECT_EQ(b.paso, 5);
    EXPECT_FALSE(b.hubo);
    // The same taxpayer again: kept as selected, its selection step not run again (it would
    // empty the rectification box).
    w->mskCuit->setText(kCuit);
    w->mskACod->setText("05");
    int clicks = 0;
    QObject::connect(w->cmbCont, &ui::ComboBox::click, w.get(), [&] { ++clicks; });
    EXPECT_TRUE(w->Importar_Buscar_Cont());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(w->mskACod->rawText(), "05");
    EXPECT_EQ(w->contribuyente().Cuit, kCuit);
}

TEST_F(ImportTest, ActivityBlocksOntoTheGrid)
{
    contribuyenteImport();
    iniciar(QByteArray());
    struct Caso {
        const char* nombre;
        QByteArray bloque0, bloque1;
        QStringList fila1, fila2;
        int actual;  // the row the reader made current last, selected to its last column
    };
    const QString exento = kExentoImpuesto;
    const QList<Caso> casos{
        {"positive", "011112" "02" "1" "01" "0350" "0" "0000000123450" "0", QByteArray(30, '0'),
         {"02", "011112/0", "", "0,00", "0,00", "0,00"}, {"02", "011112/1", "", "1.234,50", "3,50", "43,21"}, 2},
        {"negative", "011112" "02" "1" "01" "0350" "1" "0000000123450" "0", QByteArray(30, '0'),
         {"02", "011112/0", "", "0,00", "0,00", "0,00"}, {"02", "011112/1", "", "-1.234,50", "3,50", "-43,21"}, 2},
        {"exempt row 2 from slot 0", "011112" "02" "1" "01" "0000" "0" "0000000200000" "1",
         "011112" "02" "0" "02" "0350" "0" "0000000123450" "0",
         {"02", "011112/0", "", "1.234,50", "3,50", "43,21"}, {"02", "011112/1", "", "2.000,00", kExentoAlicuota, exento}, 1},
        {"empty slot with data", "000000" "99" "9" "01" "0350" "0" "0000000123450" "1", QByteArray(30, '0'),
         {"02", "011112/0", "", "0,00", "0,00", "0,00"}, {"02", "011112/1", "", "0,00", "0,00", "0,00"}, 1},
    };
    int linea = 0;
    for (const Caso& c : casos) {
        Registro r;
        r.bloque(0, c.bloque0).bloque(1, c.bloque1);
        escribirArchivo(archivo({r.l}));
        base().execute("delete from CNV_Declaraciones");
        ASSERT_EQ(importar(r, ++linea).paso, 5) << c.nombre << log().toStdString();
        // Importar_Guardar blanked the header; the grid still holds what the reader wrote.
        ASSERT_EQ(w->grdRubro1->rows(), 3) << c.nombre;
        QStringList f1 = fila(1), f2 = fila(2);
        f1[2] = f2[2] = "";
        EXPECT_EQ(f1, c.fila1) << c.nombre;
        EXPECT_EQ(f2, c.fila2) << c.nombre;
        EXPECT_EQ(w->grdRubro1->row(), c.actual) << c.nombre;
        EXPECT_EQ(w->grdRubro1->rowSel(), c.actual) << c.nombre;
        EXPECT_EQ(w->grdRubro1->colSel(), w->grdRubro1->cols() - 1) << c.nombre;
    }
}

TEST_F(ImportTest, UnknownActivityLeavesOneBlankRow)
{
    contribuyenteImport();
    Registro r;
    r.bloque(0, "523190" "01" "0" "01" "0250" "0" "0000000010000" "0");
    Registro raro;
    raro.bloque(3, QByteArray("5\x01" "3190" "0\t" "\x7f" "01" "0250" "0" "00000000100x0" "0", 30));
    iniciar(archivo({r.l}));
    EXPECT_EQ(importar(r, 4).paso, 4);
    EXPECT_EQ(log(), entrada(4, "1014 - No se encuentra la actividad : 523190/0 con artículo nro.: 01 del régimen"));
    ASSERT_EQ(w->grdRubro1->rows(), 2);
    EXPECT_EQ(fila(1), QStringList(6, QString()));

    // Characters that are not printable reach the log as "?".
    escribirArchivo(archivo({raro.l}));
    QFile::remove(w->VarLogFileName);
    EXPECT_EQ(importar(raro, 5).paso, 4);
    EXPECT_EQ(log(), entrada(5, "1014 - No se encuentra la actividad : 5?3190/? con artículo nro.: 0? del régimen"));
}

TEST_F(ImportTest, FileRefusals)
{
    contribuyenteImport();
    const Registro r;
    Registro otra(kOtro);
    iniciar(QByteArray());
    for (const QByteArray& antes : {QByteArray(600, '0'), QByteArray(100000, '0')}) {
        escribirArchivo(archivo({otra.l, antes, r.l}));
        QFile::remove(w->VarLogFileName);
        DialogScript s;
        EXPECT_EQ(importar(r, 3).paso, 4);
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + kLargo}));
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
        EXPECT_EQ(log(), entrada(3, kLargo) + entrada(3, "---- Proceso Abortado ----"));
        w->mskAAnio->setText("  /    ");
    }
    escribirArchivo(archivo({otra.l}));
    QFile::remove(w->VarLogFileName);
    EXPECT_EQ(importar(r, 1).paso, 4);
    EXPECT_EQ(log(), entrada(1, "1006 - Dato no encontrado"));
}

TEST_F(ImportTest, TheFirstMatchingLineOfTheFileAsItIsNow)
{
    contribuyenteImport();
    Registro primera, segunda;
    primera.campo(pagos::Rubro2(12), "0000000001111");
    segunda.campo(pagos::Rubro2(12), "0000000002222");
    // The record unterminated at the end of a CR LF file; two lines with one key.
    iniciar(archivo({Registro(kOtro).l, primera.l, segunda.l}, false));
    ASSERT_EQ(importar(segunda, 3).paso, 5);
    EXPECT_EQ(w->txtIntereses->text(), "11,11");
    // A rectification of the same key read after the file was rewritten.
    Registro r1("20123456786", "032001", "01"), r1b = r1;
    r1.campo(pagos::Rubro2(12), "0000000003333");
    r1b.campo(pagos::Rubro2(12), "0000000004444");
    escribirArchivo(archivo({r1b.l, r1.l}, false));
    ASSERT_EQ(importar(r1, 2).paso, 5) << log().toStdString();
    EXPECT_EQ(w->txtIntereses->text(), "44,44");
}

TEST_F(ImportTest, CharacterAndPayment)
{
    contribuyenteImport();
    iniciar(QByteArray());
    // Stored closed originals so that rectifications are numbered.
    struct Caso {
        const char* rect;
        const char* caracter;
        int opcion, motivo;
    };
    for (const Caso& c : {Caso{"00", "01", 0, -1}, Caso{"01", "21", 1, 0}, Caso{"02", "22", 1, 1}, Caso{"03", "01", 0, -1}}) {
        Registro r(kCuit, "032001", c.rect);
        r.campo(pagos::Caracter, c.caracter);
        escribirArchivo(archivo({r.l}));
        ASSERT_EQ(importar(r, 1).paso, 5) << c.rect << log().toStdString();
        EXPECT_EQ(w->optCaracter->selected(), c.opcion) << c.caracter;
        EXPECT_EQ(w->optMotivo->selected(), c.motivo) << c.caracter;
    }
}

TEST_F(ImportTest, PaymentFlagReachesTheStagedForm)
{
    contribuyenteImport();
    iniciar(QByteArray());
    struct Caso {
        const char* rect;
        const char* paga;
        bool marcado;
        const char* pagado;
    };
    for (const Caso& c : {Caso{"00", "0", true, "0"}, Caso{"01", "1", false, "1"}}) {
        Registro r(kCuit, "032001", c.rect);
        r.campo(pagos::Paga, c.paga).campo(pagos::Rubro2(12), "0000000015000");  // interest: an amount to pay
        escribirArchivo(archivo({r.l}));
        const Resultado res = importar(r, 1);
        ASSERT_EQ(res.paso, 5) << log().toStdString();
        EXPECT_EQ(w->chkPaga->isChecked(), c.marcado);
        ASSERT_FALSE(res.hubo);
        EXPECT_EQ(base().query("select Prd_vc_Pagado from CNV_PadronRptCM0304 where Prd_i_NumRep = ?", {res.numRep})
                      .text("Prd_vc_Pagado"),
                  c.pagado);
    }
}

TEST_F(ImportTest, CM03AndCM04Panels)
{
    contribuyenteImport();
    iniciar(QByteArray());
    for (const char* coef : {"04567", "10000"}) {
        Registro r;
        r.campo(pagos::CoefUni, coef).campo(pagos::TotIngPais, "10000012345678");
        escribirArchivo(archivo({r.l}));
        importar(r, 1);
        EXPECT_EQ(w->txtCoefUni->text(), QByteArray(coef) == "10000" ? "1,0000" : "0,4567");
        EXPECT_EQ(w->txtTotIngPais->text(), "-123.456,78");
        base().execute("delete from CNV_Declaraciones");
    }
}

TEST_F(ImportTest, CM04PanelFromItsFields)
{
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    actividad(kCuit, 1, 8, QDate(2000, 1, 10));
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    Registro r;
    r.bloque(0, "011112" "08" "0" "01" "0200" "0" "0000003200000" "0");
    struct Caso {
        CampoPagos campo;
        const char* valor;
        ui::MaskedEdit* frmDeclaraciones::*caja;
        const char* texto;
    };
    const QList<Caso> casos{
        {pagos::Anticipo04, "0000000015000", &frmDeclaraciones::txtAnticipo04, "150,00"},
        {pagos::RetYPers04, "0000000025000", &frmDeclaraciones::txtRetYPers04, "250,00"},
        {pagos::Otros04, "0000000035000", &frmDeclaraciones::txtOtros04, "350,00"},
        {pagos::Base04, "10000000200000", &frmDeclaraciones::lbl4Base, "-2.000,00"},
        {pagos::Impuesto04, "00000000300000", &frmDeclaraciones::lbl4Impuesto, "3.000,00"},
        {pagos::BaseTodas04, "00000000400000", &frmDeclaraciones::txt4Base, "4.000,00"},
        {pagos::ImpuestoTodas04, "00000000500000", &frmDeclaraciones::txt4Impuesto, "5.000,00"},
    };
    for (const Caso& c : casos) r.campo(c.campo, c.valor);
    r.campo(pagos::Suma04, "00000001000000").campo(pagos::SumaTodas04, "10000000060000");
    r.campo(pagos::CoefUni, "04567");
    iniciar(archivo({r.l}));
    w->txtCoefUni->setText("0,1234");
    ASSERT_EQ(importar(r, 1).paso, 5) << log().toStdString();
    EXPECT_EQ(w->VarTipoDeclaracion, 4);
    for (const Caso& c : casos) EXPECT_EQ((w.get()->*c.caja)->text(), c.texto) << c.campo.nombre;
    EXPECT_EQ(w->txt4Suma[0]->text(), "10.000,00");
    EXPECT_EQ(w->txt4Suma[1]->text(), "-600,00");
    // The CM03 block is not read for a CM04, and what the panel held before is not kept.
    EXPECT_EQ(w->txtCoefUni->text(), "");
    EXPECT_EQ(w->txtTotIngPais->text(), "");
}

TEST_F(ImportTest, RubroTwoFieldsAndCarriedCredits)
{
    contribuyenteImport();
    // A closed, paid original of the advance: while importing its balance is not fetched.
    base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                   "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_i_Pago, Dec_f_Impuesto, "
                   "Dec_dt_FecVenc) values (?, 901, 200103, 3, 0, 1, 1, 5000, ?)",
                   {kCuit.toLongLong(), db::dateValue(QDate(2001, 4, 15))});
    const QList<ui::MaskedEdit* frmDeclaraciones::*> cajas{
        &frmDeclaraciones::txtBonosPNB,    &frmDeclaraciones::txtCompensaPNB, &frmDeclaraciones::txtOtrosPNB,
        &frmDeclaraciones::txtAdicionalOC, &frmDeclaraciones::txtSaldoOC,     &frmDeclaraciones::txtOtrosOC,
        &frmDeclaraciones::txtAdicionalOD, &frmDeclaraciones::txtRecargosOD,  &frmDeclaraciones::txtOtrosOD,
        &frmDeclaraciones::txtRetenciones, &frmDeclaraciones::txtPercepciones, &frmDeclaraciones::txtSaldoFavor,
        &frmDeclaraciones::txtIntereses,   &frmDeclaraciones::txtCredAnt};
    Registro r(kCuit, "032001", "01");
    for (int i = 0; i < 13; ++i) r.campo(pagos::Rubro2(i), QByteArray::number(i + 1).rightJustified(11, '0') + "00");
    r.campo(pagos::Rubro2(13), "0000000030000");
    iniciar(archivo({r.l}));
    ASSERT_EQ(importar(r, 1).paso, 5) << log().toStdString();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ((w.get()->*cajas[i])->text(), QString::number(i + 1) + ",00") << i;
    EXPECT_EQ(w->txtCredAnt->text(), "300,00");
    // Rubro 1: 32.000,00 at 2 % is 640,00; the chain over the written amounts.
    EXPECT_EQ(w->lblTotalRub1->text(), "640,00");
    EXPECT_EQ(w->lblPagoNoBanc->text(), "6,00");
    EXPECT_EQ(w->lblOtrosCreditos->text(), "15,00");
    EXPECT_EQ(w->lblTotOtrosDeb->text(), "24,00");
}

TEST_F(ImportTest, ARecordThatPassesEverything)
{
    for (int veska : {0, 1}) {
        SCOPED_TRACE(veska);
        contribuyenteImport(veska);
        const Registro r;
        Registro siguiente(kCuit, "042001");
        siguiente.campo(pagos::Vencimiento, "15052001");
        iniciar(archivo({r.l, siguiente.l}));
        const Resultado res = importar(r, 1);
        ASSERT_EQ(res.paso, 5) << log().toStdString();
        EXPECT_FALSE(res.hubo);
        EXPECT_GT(res.numRep, 0);
        EXPECT_EQ(res.numRep, w->VarNumRep);
        EXPECT_EQ(res.tipo, 3);
        EXPECT_EQ(res.veska, veska == 1);
        const db::Recordset d = base().query("select * from CNV_Declaraciones");
        EXPECT_EQ(d.integer("Dec_i_Cerrada"), 1);
        EXPECT_EQ(d.integer("Dec_i_NumRep"), res.numRep);
        EXPECT_EQ(w->mskAAnio->rawText(), "  /    ");
        EXPECT_EQ(w->mskACod->rawText(), "  ");
        EXPECT_TRUE(w->mskACod->isEnabled());
        EXPECT_EQ(w->cmbJur->listIndex(), -1);
        EXPECT_TRUE(log().isEmpty());
        // The next record's period is checked and its jurisdictions listed again.
        const Resultado res2 = importar(siguiente, 2);
        EXPECT_EQ(res2.paso, 5) << log().toStdString();
        EXPECT_FALSE(res2.hubo);
        EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones where Dec_i_Cerrada = 1"), 2);
        w->Form_Unload();
        Habilitar_Menues(true);
        w.reset();
        base().execute("delete from CNV_Declaraciones");
        base().execute("delete from CNV_Contribuyentes");
        base().execute("delete from CNV_Domicilio");
        base().execute("delete from CNV_ContAct");
        base().execute("delete from CNV_ContJur");
    }
}

TEST_F(ImportTest, RefusalsAlongTheChain)
{
    contribuyenteImport();
    iniciar(QByteArray());
    Registro periodo(kCuit, "132001");
    Registro rect(kCuit, "032001", "01");
    Registro jur(kCuit, "032001", "00", "903");
    Registro coef;
    coef.campo(pagos::CoefUni, "10001");
    struct Caso {
        const char* nombre;
        Registro r;
        int paso;
        const char* entrada;
    };
    const QList<Caso> casos{
        {"period", periodo, 2, "1001 - Período Incorrecto"},
        {"rectification", rect, 3, "1005 - Rectificativa inválida"},
        {"jurisdiction", jur, 3, "1002 - Jurisdicción no encontrada"},
        {"coefficient", coef, 5, "1015 - Coeficiente inválido"},
    };
    int linea = 10;
    for (const Caso& c : casos) {
        escribirArchivo(archivo({c.r.l}));
        QFile::remove(w->VarLogFileName);
        const Resultado res = importar(c.r, ++linea);
        EXPECT_EQ(res.paso, c.paso) << c.nombre;
        EXPECT_EQ(log(), entrada(linea, c.entrada)) << c.nombre;
        EXPECT_TRUE(res.hubo) << c.nombre;
        EXPECT_EQ(res.numRep, 77) << c.nombre;
        EXPECT_EQ(res.veska, true) << c.nombre;
        EXPECT_EQ(res.tipo, 9) << c.nombre;
        EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones"), 0) << c.nombre;
        EXPECT_EQ(contar("select count(*) as n from CNV_PadronRptCM0304"), 0) << c.nombre;
        w->mskAAnio->setText("  /    ");
    }
    EXPECT_EQ(w->mskAAnio->rawText(), "  /    ");
}

TEST_F(ImportTest, DueDateGivesWayToAnotherJurisdiction)
{
    contribuyenteImport();
    base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                   "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc) "
                   "values (?, 902, 200103, 3, 0, 1, ?)",
                   {kCuit.toLongLong(), db::dateValue(QDate(2001, 4, 11))});
    Registro r;
    r.campo(pagos::Vencimiento, "20042001");
    iniciar(archivo({r.l}));
    w->VarNumeroLinea = 1;
    w->mskCuit->setText(kCuit);
    ASSERT_TRUE(w->Importar_Buscar_Cont());
    w->mskAAnio->setText("03/2001");
    w->mskACod->setText("00");
    ASSERT_TRUE(w->Importar_Jur());
    for (int i = 0; i < w->cmbJur->listCount(); ++i)
        if (w->cmbJur->itemData(i) == 901) w->cmbJur->setListIndex(i);
    w->mskFecVenc->setText("20/04/2001");
    ASSERT_TRUE(w->Valida_Rectifica());
    EXPECT_EQ(w->mskFecVenc->rawText(), "11042001");
}

TEST_F(ImportTest, AFailedSaveLeavesNothingOfTheRecord)
{
    contribuyenteImport();
    const Registro r;
    Registro siguiente(kCuit, "042001");
    siguiente.campo(pagos::Vencimiento, "15052001");
    iniciar(archivo({r.l, siguiente.l}));
    // The staging and the declaration are written in one transaction: a failure of either write
    // rolls both back and shows the box of the write that failed.
    struct Caso {
        const char* nombre;
        const char* tabla;
        const char* caja;
        bool numero;  // lNumRep holds the number the form was staged under before the rollback
    };
    for (const Caso& c : {Caso{"declaration", "CNV_DecAct", "Error. Error al guardar datos", true},
                          Caso{"staging", "CNV_PadronRpt2CM0304", "Error. No se pudo guardar el reporte !", false}}) {
        base().executeScript(QStringLiteral("create trigger falla before insert on %1 begin select raise(abort, "
                                            "'forzado'); end;")
                                 .arg(c.tabla));
        DialogScript s;
        const Resultado res = importar(r, 1);
        ASSERT_EQ(res.paso, 5) << c.nombre;
        EXPECT_TRUE(res.hubo) << c.nombre;
        EXPECT_EQ(res.numRep > 0, c.numero) << c.nombre;
        if (!c.numero) EXPECT_EQ(res.numRep, -1) << c.nombre;
        EXPECT_EQ(res.tipo, 3) << c.nombre;
        EXPECT_EQ(w->VarNumRep, -1) << c.nombre;
        ASSERT_FALSE(s.texts().isEmpty()) << c.nombre;
        EXPECT_EQ(s.texts().at(0), c.caja) << c.nombre;
        for (const char* tabla : {"CNV_PadronRptCM0304", "CNV_PadronRpt2CM0304", "CNV_Declaraciones", "CNV_DecAct"})
            EXPECT_EQ(contar(QStringLiteral("select count(*) as n from %1").arg(tabla)), 0) << c.nombre << tabla;
        EXPECT_EQ(w->mskAAnio->rawText(), "  /    ");
        base().executeScript("drop trigger falla;");
    }
    // The run goes on: the next record is stored with its form.
    const Resultado res = importar(siguiente, 2);
    ASSERT_EQ(res.paso, 5) << log().toStdString();
    EXPECT_FALSE(res.hubo);
    EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones where Dec_i_NumRep = " + QString::number(res.numRep)), 1);
    EXPECT_EQ(contar("select count(*) as n from CNV_PadronRpt2CM0304 where Prd_i_NumRep = " + QString::number(res.numRep)), 1);
}

TEST_F(ImportTest, NoActivityInThePeriodShowsItsBox)
{
    contribuyente(kCuit, "PEREZ JUAN", 9011234563LL);
    actividad(kCuit, 1, 2, QDate(2001, 6, 1));
    jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
    const Registro r;
    iniciar(archivo({r.l}));
    DialogScript s;
    const Resultado res = importar(r, 1);
    EXPECT_EQ(res.paso, 4);
    EXPECT_EQ(s.texts(), (QStringList{kSinActividades, kSinActividades}));
    EXPECT_TRUE(log().isEmpty());
}

}  // namespace
}  // namespace monthlytest
