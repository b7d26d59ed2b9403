// The payments import window over a real payments file and the monthly import, with printing
// recorded: the scan and its filters, the listing, the ticks, the run with its counts, log and
// print offer. No monthly editor is ever created.

#include "exchange/exportar_pagos.h"
#include "exchange/frmLog.h"
#include "exchange/frmSeleccion.h"
#include "exchange/pagos_archivo.h"
#include "support/power_cut.h"

#include "base/clock.h"
#include "core/entrypoints.h"
#include "support/main_window.h"
#include "core/menu.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "monthly/entrypoints.h"
#include "monthly/monthly_fixture.h"
#include "platform/ini/Ini.h"
#include "printing/mancha.h"
#include "support/controls.h"
#include "support/environment.h"
#include "support/exchange_internals.h"
#include "support/files.h"
#include "support/killed.h"

#include <QBuffer>
#include <QDir>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {

using monthlytest::kCuit;
using testsupport::control;
using testsupport::DialogScript;
using testsupport::internals;

const QString kFormato = QStringLiteral("El archivo de datos posee un formato inválido !");
const QString kNoRegistrado = QStringLiteral("20111111112");

// A payments record: key, due date and payment flag as given, a CM03 country total and coefficient,
// and one activity block for the taxpayer's article 2 activity "011112/0"; every other digit 0.
QByteArray registro(const QString& cuit = kCuit, const char* periodo = "032001", const char* rect = "00",
                    const char* jur = "902", const char* vencimiento = "15042001", char paga = '1')
{
    QByteArray l(657, '0');
    l.replace(0, 11, cuit.toLatin1());
    l.replace(11, 6, periodo);
    l.replace(17, 2, rect);
    l.replace(19, 3, jur);
    l.replace(22, 8, vencimiento);
    l.replace(30, 2, QByteArray(rect) == "00" ? "01" : "21");
    l[32] = paga;
    l.replace(156, 14, "00000010000000");
    l.replace(170, 5, "10000");
    l.replace(357, 30, "011112" "02" "0" "01" "0200" "0" "0000003200000" "0");
    return l;
}

QByteArray unir(const QList<QByteArray>& lineas, bool ultimaTerminada = true)
{
    QByteArray a = lineas.join("\r\n");
    if (ultimaTerminada && !lineas.isEmpty()) a += "\r\n";
    return a;
}

struct Impresion {
    QString reporte, tipo, numForm;
    bool impreso;
    int copias;
    bool anexo;
};

// Every row of a table but the named columns, one text per row, in key order.
QStringList filas(db::Database& base, const QString& sql, const QString& sin = QString())
{
    QStringList l;
    for (db::Recordset rs = base.query(sql); !rs.eof(); rs.moveNext()) {
        QStringList campos;
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (rs.fieldName(i).compare(sin, Qt::CaseInsensitive) != 0) campos << rs.value(i).toString();
        l << campos.join(u'|');
    }
    return l;
}

class PaymentsImportTest : public monthlytest::MonthlyTest {
protected:
    void SetUp() override
    {
        MonthlyTest::SetUp();
        guardado_ = core::entryPoints();
        monthly::fillEntryPoints(core::entryPoints());
        Fijar_Reloj([] { return QDateTime(QDate(2001, 3, 5), QTime(14, 7, 9)); });
        printing::printRoad() = [this](bool imprimir, const QString& reporte, const QString& tipo,
                                       const QString& numForm, bool impreso, int copias, bool anexo) {
            EXPECT_TRUE(imprimir);
            impresiones.push_back({reporte, tipo, numForm, impreso, copias, anexo});
            return imprime;
        };
    }
    void TearDown() override
    {
        if (v) {
            v->close();
            delete v.data();
        }
        if (auto* log = exchange::frmLog_Ventana()) delete log;
        printing::resetPrintRoad();
        Fijar_Reloj({});
        Habilitar_Menues(true);
        core::entryPoints() = guardado_;
        MonthlyTest::TearDown();
    }

    QString escribir(const QString& nombre, const QByteArray& contenido)
    {
        const QString ruta = folder() + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        return ruta;
    }

    // The three lines of the fixture file q.txt: importable, unknown taxpayer, another period and
    // jurisdiction.
    QString fixture()
    {
        return escribir("q.txt", unir({registro(), registro(kNoRegistrado),
                                       registro(kCuit, "042001", "00", "901", "15052001", '0')}));
    }

    // The window's controls, found by name as a person finds them on screen.
    QLineEdit* txtArchivo() const { return control<QLineEdit>(*v, "txtArchivo"); }
    QPushButton* cmdExaminar() const { return control<QPushButton>(*v, "cmdExaminar"); }
    ui::ComboBox* cmbCUIT() const { return control<ui::ComboBox>(*v, "cmbCUIT"); }
    ui::ComboBox* cmbAnticipo() const { return control<ui::ComboBox>(*v, "cmbAnticipo"); }
    ui::ComboBox* cmbJur() const { return control<ui::ComboBox>(*v, "cmbJur"); }
    QPushButton* cmdBuscar() const { return control<QPushButton>(*v, "cmdBuscar"); }
    ui::ListBox* lstSeleccion() const { return control<ui::ListBox>(*v, "lstSeleccion"); }
    QPushButton* cmdTodosNI() const { return control<QPushButton>(*v, "cmdTodosNI"); }
    QPushButton* cmdNingunoNI() const { return control<QPushButton>(*v, "cmdNingunoNI"); }
    QPushButton* cmdInvertirNI() const { return control<QPushButton>(*v, "cmdInvertirNI"); }
    QLabel* lblSeleccionados() const { return control<QLabel>(*v, "lblSeleccionados"); }
    QLabel* lblIncorporados() const { return control<QLabel>(*v, "lblIncorporados"); }
    QLabel* lblNoIncorporados() const { return control<QLabel>(*v, "lblNoIncorporados"); }
    QProgressBar* prgImportacion() const { return control<QProgressBar>(*v, "prgImportacion"); }
    QPushButton* cmdCargar() const { return control<QPushButton>(*v, "cmdCargar"); }
    QPushButton* cmdCerrar() const { return control<QPushButton>(*v, "cmdCerrar"); }

    frmSeleccion& abrir()
    {
        v = static_cast<frmSeleccion*>(exchange::frmSeleccion_Ventana());
        return *v;
    }
    // "Examinar" choosing `ruta`.
    void examinar(const QString& ruta)
    {
        DialogScript s;
        s.file(ruta);
        cmdExaminar()->click();
        guion = s.trace();
    }
    // "&Buscar", "Todos" and "      &Importar" of a run that imports every record, the print offer
    // declined; the boxes shown.
    QStringList importarTodos()
    {
        cmdBuscar()->click();
        cmdTodosNI()->click();
        DialogScript s;
        s.answer(ui::No);
        cmdCargar()->click();
        return s.texts();
    }
    void marcar(std::initializer_list<int> items)
    {
        for (int i : items) lstSeleccion()->setSelected(i, true);
    }
    // A file of three records that import: a CM03, a CM04 of another taxpayer and a rectification,
    // with the two taxpayers stored.
    QString tresImportables()
    {
        contribuyenteImport();
        const QString cm04 = QStringLiteral("30700000016");
        contribuyenteCM04(cm04, 1);
        QByteArray r4 = registro(cm04, "032001", "00", "901", "15042001", '0');
        r4.replace(33, 13, "0000000015000");   // advances 150,00
        r4.replace(86, 14, "10000000200000");  // base of the jurisdiction -2.000,00
        r4.replace(357, 30, "011112" "08" "0" "01" "0350" "0" "0000003200000" "0");
        QByteArray rect = registro(kCuit, "032001", "01", "902");
        rect.replace(30, 2, "22");
        rect.replace(357, 60, "011112" "02" "0" "01" "0000" "1" "0000000012345" "1"
                              "011112" "02" "1" "02" "0125" "0" "0000000500000" "0");
        return escribir("q.txt", unir({registro(), r4, rect}));
    }
    // What an import stores: the declarations, their activities and the staged forms, as text.
    QByteArray guardado()
    {
        QStringList out;
        for (const char* sql : {"select * from CNV_Declaraciones order by Dec_i_Cuit, Dec_i_AnticipoAnio, Dec_i_JurisdiccionID, "
                                "Dec_i_NroRectifica",
                                "select * from CNV_DecAct order by Dac_i_Cuit, Dac_i_AnticipoAnio, Dac_i_JurisdiccionID, "
                                "Dac_i_NroRectifica, Dac_i_ActividadesID, Dac_i_ComercializacionID",
                                "select * from CNV_PadronRptCM0304 order by 1", "select * from CNV_PadronRpt2CM0304 order by 1, 2"})
            out << filas(Base(), QString::fromLatin1(sql));
        return out.join(u'\n').toUtf8();
    }
    QStringList entradas(ui::ComboBox* c) const { return monthlytest::MonthlyTest::entradas(c); }
    qint64 contar(const QString& sql) { return base().query(sql).integer("n"); }
    bool filtrosHabilitados() const
    {
        return cmdBuscar()->isEnabled() && cmbCUIT()->isEnabled() && cmbAnticipo()->isEnabled() &&
               cmbJur()->isEnabled();
    }
    // A monthly editor exists (the import never creates one).
    static bool editorCreado()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<frmDeclaraciones*>(w)) return true;
        return false;
    }
    bool filtrosVacios() const
    {
        return cmbCUIT()->listCount() == 0 && cmbAnticipo()->listCount() == 0 && cmbJur()->listCount() == 0;
    }

    QPointer<frmSeleccion> v;
    std::vector<Impresion> impresiones;
    bool imprime = true;
    QStringList guion;
    const QString kLog = "Logs/05032001_140709.Log";

private:
    core::EntryPoints guardado_;
};

TEST_F(PaymentsImportTest, LoadingReadsTheRememberedPathAndKeepsTheFiltersOff)
{
    abrir();
    EXPECT_EQ(v->windowTitle(), "Importación de datos");
    EXPECT_EQ(help::context(v), 4250);
    EXPECT_TRUE(txtArchivo()->text().isEmpty());
    delete v.data();

    escribir("vorudiva.ini", "[GENERAL]\r\nArchivoDatos=" + (folder() + "p.txt").toUtf8() + "\r\n");
    abrir();
    EXPECT_EQ(txtArchivo()->text(), folder() + "p.txt");
    EXPECT_EQ(internals(*v).CommonDialog1_FileName(), folder() + "p.txt");
    EXPECT_FALSE(cmdBuscar()->isEnabled());
    EXPECT_FALSE(cmbCUIT()->isEnabled() || cmbAnticipo()->isEnabled() || cmbJur()->isEnabled());
    EXPECT_TRUE(filtrosVacios());
    EXPECT_TRUE(cmdExaminar()->isEnabled() && cmdCargar()->isEnabled() && cmdCerrar()->isEnabled());
}

TEST_F(PaymentsImportTest, ExaminarRemembersTheFileAndFillsTheFilters)
{
    escribir("vorudiva.ini", "[GENERAL]\r\nOtra=1\r\nArchivoDatos=viejo.txt\r\n[OTRA]\r\nx=2\r\n");
    const QString q = escribir("q.txt", unir({registro(), registro(kNoRegistrado),
                                              registro(kCuit, "042001", "00", "901", "15052001", '0'),
                                              registro(kNoRegistrado, "032001", "00", "924")}));
    abrir();
    examinar(q);
    EXPECT_EQ(guion, QStringList{"file:Archivo de Datos"});
    EXPECT_EQ(txtArchivo()->text(), q);
    const QString ini = folder() + "vorudiva.ini";
    EXPECT_EQ(ini::readString(ini, "GENERAL", "ArchivoDatos", ""), q);
    EXPECT_EQ(ini::readString(ini, "GENERAL", "Otra", ""), "1");
    EXPECT_EQ(ini::readString(ini, "OTRA", "x", ""), "2");
    EXPECT_EQ(entradas(cmbCUIT()), (QStringList{"Todos", kCuit, kNoRegistrado}));
    EXPECT_EQ(entradas(cmbAnticipo()), (QStringList{"Todos", "03/2001-00", "04/2001-00"}));
    EXPECT_EQ(entradas(cmbJur()), (QStringList{"Todos", "901 - Ciudad de Buenos Aires (Capital Federal)", "902 - Buenos Aires",
                                                "924 - Tucumán"}));
    for (ui::ComboBox* c : {cmbCUIT(), cmbAnticipo(), cmbJur()}) EXPECT_EQ(c->listIndex(), 0);
    EXPECT_TRUE(filtrosHabilitados());

    // A cancelled dialog changes nothing and says nothing.
    DialogScript s;
    s.file("");
    cmdExaminar()->click();
    EXPECT_EQ(s.trace(), QStringList{"file:Archivo de Datos"});
    EXPECT_EQ(txtArchivo()->text(), q);
    EXPECT_EQ(cmbCUIT()->listCount(), 3);
    EXPECT_EQ(ini::readString(ini, "GENERAL", "ArchivoDatos", ""), q);
}

TEST_F(PaymentsImportTest, FilesThatAreRefused)
{
    QByteArray letra = registro();
    letra[299] = 'A';
    QByteArray jur25 = registro();
    jur25.replace(19, 3, "925");
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        QStringList trace;
    };
    const QString errorJur = "msg:3000 - La línea 2 del archivo de datos nombra la jurisdicción 925, que no existe";
    const QList<Caso> casos{
        {"656 characters", unir({registro(), registro().left(656)}), {"beep", "msg:" + kFormato}},
        {"empty last line", unir({registro(), QByteArray()}), {"beep", "msg:" + kFormato}},
        {"658 characters", unir({registro() + "0"}), {"beep", "msg:" + kFormato}},
        {"a letter at 300", unir({registro(), letra}), {"beep", "msg:" + kFormato}},
        {"LF inside a record", unir({registro().left(300) + "\n" + registro().mid(300)}), {"beep", "msg:" + kFormato}},
        {"jurisdiction 925", unir({registro(), jur25}),
         {"beep", errorJur, "msg:Error Nro.:3000\nLa línea 2 del archivo de datos nombra la jurisdicción 925, que "
                            "no existe"}},
    };
    abrir();
    for (const Caso& c : casos) {
        const QString ruta = escribir("malo.txt", c.contenido);
        examinar(ruta);
        EXPECT_EQ(guion, QStringList{"file:Archivo de Datos"} + c.trace) << c.nombre;
        EXPECT_FALSE(filtrosHabilitados()) << c.nombre;
        EXPECT_TRUE(filtrosVacios()) << c.nombre;
    }
    // A file that is not there: the error box.
    examinar(folder() + "no-existe.txt");
    ASSERT_GE(guion.size(), 3);
    EXPECT_EQ(guion.at(2), "msg:3044 - No se puede abrir el archivo de datos " + folder() + "no-existe.txt: no existe");
    EXPECT_FALSE(filtrosHabilitados());
    // The last line without its line end is read like the others.
    examinar(escribir("bueno.txt", unir({registro(), registro(kNoRegistrado)}, false)));
    EXPECT_EQ(guion, QStringList{"file:Archivo de Datos"});
    EXPECT_EQ(entradas(cmbCUIT()), (QStringList{"Todos", kCuit, kNoRegistrado}));
}

TEST_F(PaymentsImportTest, SearchListsTheRecordsThatPassTheFilters)
{
    abrir();
    examinar(fixture());
    cmdBuscar()->click();
    ASSERT_EQ(lstSeleccion()->listCount(), 3);
    EXPECT_EQ(lstSeleccion()->list(0), "20123456786\t03/2001-00\t902\t15/04/2001\tCon Ingresos");
    EXPECT_EQ(lstSeleccion()->list(2), "20123456786\t04/2001-00\t901\t15/05/2001\tSin Ingresos");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lstSeleccion()->itemData(i), i + 1);
        EXPECT_FALSE(lstSeleccion()->selected(i));
    }
    EXPECT_EQ(lblSeleccionados()->text(), "3");

    struct Caso {
        const char* filtro;
        QString entrada;
        QList<qint64> lineas;
    };
    for (const Caso& c : {Caso{"cmbJur", "902 - Buenos Aires", {1, 2}},
                          Caso{"cmbAnticipo", "04/2001-00", {3}},
                          Caso{"cmbCUIT", kNoRegistrado, {2}}}) {
        for (ui::ComboBox* f : {cmbCUIT(), cmbAnticipo(), cmbJur()}) f->setListIndex(0);
        ui::ComboBox* f = control<ui::ComboBox>(*v, c.filtro);
        f->setListIndex(f->findText(c.entrada));
        cmdBuscar()->click();
        QList<qint64> lineas;
        for (int i = 0; i < lstSeleccion()->listCount(); ++i) lineas << lstSeleccion()->itemData(i);
        EXPECT_EQ(lineas, c.lineas) << c.entrada.toStdString();
        EXPECT_EQ(lblSeleccionados()->text(), QString::number(c.lineas.size()));
    }

    // A bad line met after good ones: those stay listed, the count stays as it was.
    escribir("q.txt", unir({registro(), registro(kNoRegistrado), QByteArray("corta")}));
    for (ui::ComboBox* f : {cmbCUIT(), cmbAnticipo(), cmbJur()}) f->setListIndex(0);
    DialogScript s;
    cmdBuscar()->click();
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:" + kFormato}));
    EXPECT_EQ(lstSeleccion()->listCount(), 2);
    EXPECT_EQ(lblSeleccionados()->text(), "1");
    EXPECT_FALSE(filtrosHabilitados());
}

TEST_F(PaymentsImportTest, TickAllNoneAndInvert)
{
    abrir();
    examinar(fixture());
    cmdBuscar()->click();
    const auto ticks = [&] {
        QString t;
        for (int i = 0; i < lstSeleccion()->listCount(); ++i) t += lstSeleccion()->selected(i) ? '1' : '0';
        return t;
    };
    cmdInvertirNI()->click();
    EXPECT_EQ(ticks(), "111");
    EXPECT_EQ(lstSeleccion()->listIndex(), 0);
    cmdNingunoNI()->click();
    EXPECT_EQ(ticks(), "000");
    lstSeleccion()->setSelected(1, true);
    lstSeleccion()->setListIndex(2);
    cmdInvertirNI()->click();
    EXPECT_EQ(ticks(), "101");
    EXPECT_EQ(lstSeleccion()->listIndex(), 0);
    cmdTodosNI()->click();
    EXPECT_EQ(ticks(), "111");
    EXPECT_EQ(lblSeleccionados()->text(), "3");
    EXPECT_EQ(lblIncorporados()->text(), "0");
}

TEST_F(PaymentsImportTest, ImportWithNothingToImportLeavesNoEditor)
{
    contribuyenteImport();
    abrir();
    {
        DialogScript s;
        cmdCargar()->click();
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:No se encuentra ninguna declaración jurada en la selección !"}));
    }
    examinar(fixture());
    cmdBuscar()->click();
    {
        DialogScript s;
        cmdCargar()->click();
        EXPECT_EQ(s.trace(), QStringList{"msg:Debe seleccionar, por lo menos, una declaración Jurada"});
    }
    // No monthly editor was loaded for it.
    QApplication::processEvents();
    EXPECT_FALSE(editorCreado());
}

TEST_F(PaymentsImportTest, WithNoActiveTaxpayerEveryTickedRecordIsRefused)
{
    abrir();
    examinar(fixture());
    cmdBuscar()->click();
    marcar({0, 2});
    DialogScript s;
    s.answer(ui::No);
    cmdCargar()->click();
    EXPECT_EQ(s.texts().at(0), "No se encontraron contribuyentes Activos");
    EXPECT_EQ(lblNoIncorporados()->text(), "2");
    QFile log(folder() + kLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("1000 - No se encuentra el CUIT : 20123456786"), 2);
}

TEST_F(PaymentsImportTest, ARunCountsLogsAndOffersTheLog)
{
    contribuyenteImport();
    abrir();
    examinar(fixture());
    cmdBuscar()->click();
    marcar({0, 1});
    DialogScript s;
    s.answer(ui::No).answer(ui::No);
    cmdCargar()->click();
    EXPECT_EQ(lblIncorporados()->text(), "1");
    EXPECT_EQ(lblNoIncorporados()->text(), "1");
    EXPECT_EQ(prgImportacion()->value(), 2);
    EXPECT_EQ(prgImportacion()->maximum(), 2);
    QFile log(folder() + kLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Error en la l\xednea : 2 del archivo de datos :\r\n1000 - No se encuentra el CUIT : "
                                        "20111111112\r\n \r\n"));
    const std::vector<ui::Message> m = s.messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].text, "Cantidad de declaraciones incorporadas : 1\rCantidad de declaraciones No incorporadas : "
                         "1\rCantidad Total : 2\rDesea ver el Log ?");
    EXPECT_EQ(m[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(m[1].text, "¿Desea imprimir TODOS los formularios generados?");
    EXPECT_EQ(m[2].text, "Si desea aplicar criterios de selección diríjase al menú 'Impresión de Formularios'");
    EXPECT_EQ(m[2].icon, ui::Icon::None);
    EXPECT_TRUE(impresiones.empty());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(lstSeleccion()->selected(i));
    for (QPushButton* b : {cmdCerrar(), cmdCargar(), cmdBuscar(), cmdExaminar()}) EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones where Dec_i_Cerrada = 1"), 1);
    EXPECT_TRUE(internals(*v).formularios().isEmpty());
    EXPECT_FALSE(editorCreado());

    // A run whose every ticked record is imported: the summary alone, and no log file. The Logs
    // folder it makes is as private as the database, also when no log is written in it.
    base().execute("delete from CNV_Declaraciones");
    QDir(folder() + "Logs").removeRecursively();
    testsupport::ScopedUmask umask(022);
    ASSERT_EQ(::chmod(QFile::encodeName(databasePath()).constData(), 0600), 0);
    Fijar_Reloj([] { return QDateTime(QDate(2001, 3, 5), QTime(14, 8, 0)); });
    marcar({0});
    DialogScript s2;
    s2.answer(ui::No);
    cmdCargar()->click();
    EXPECT_EQ(s2.texts().at(0), "Cantidad de declaraciones incorporadas : 1\rCantidad de declaraciones No "
                                "incorporadas : 0\rCantidad Total : 1");
    EXPECT_EQ(s2.messages().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(lblNoIncorporados()->text(), "0");
    EXPECT_TRUE(QDir(folder() + "Logs").entryList(QDir::Files).isEmpty());
    EXPECT_EQ(testsupport::modeOf(folder() + "Logs"), 0700);
}

TEST_F(PaymentsImportTest, TheLogWindowAndItsLimits)
{
    contribuyenteImport();
    abrir();
    examinar(fixture());
    cmdBuscar()->click();
    const QString ruta = folder() + kLog;
    // The first record is imported and its log written beforehand at a given size: the second
    // record's entry adds its 94 bytes.
    const QByteArray entrada = "Error en la l\xednea : 2 del archivo de datos :\r\n1000 - No se encuentra el CUIT : "
                               "20111111112\r\n \r\n";
    for (qint64 total : {qint64(63000), qint64(63001)}) {
        base().execute("delete from CNV_Declaraciones");
        ASSERT_TRUE(QDir().mkpath(folder() + "Logs"));
        QByteArray relleno;
        while (relleno.size() < total - entrada.size()) relleno += "linea de relleno\r\n";
        relleno.truncate(total - entrada.size() - 2);
        relleno += "\r\n";
        escribir(kLog, relleno);
        marcar({0, 1});
        DialogScript s;
        s.answer(ui::Yes).answer(ui::No);
        cmdCargar()->click();
        ASSERT_EQ(QFileInfo(ruta).size(), total);
        if (total == 63000) {
            frmLog* log = exchange::frmLog_Ventana();
            EXPECT_EQ(log->windowTitle(), "Log - Importación");
            EXPECT_EQ(help::context(log), 4250);
            EXPECT_TRUE(log->isVisible());
            EXPECT_TRUE(log->txtLog->toPlainText().endsWith("1000 - No se encuentra el CUIT : 20111111112\n \n"));
            EXPECT_EQ(s.messages().size(), 3u);
        } else {
            EXPECT_EQ(s.texts().at(1), "El archivo de log es demasiado grande para mostrarlo desde el RV42.\rSi desea "
                                       "verlo puede abrirlo con un editor de texto, el archivo se encuentra en : " +
                                           ruta);
        }
    }

    // A refusal that wrote no entry: the editor's own box, then the log offered finds no file.
    QFile::remove(ruta);
    base().execute("delete from CNV_ContAct");
    marcar({0});
    DialogScript s;
    s.answer(ui::Yes);
    cmdCargar()->click();
    EXPECT_EQ(s.texts(), (QStringList{monthlytest::kSinActividades, monthlytest::kSinActividades,
                                      "Cantidad de declaraciones incorporadas : 0\rCantidad de declaraciones No "
                                      "incorporadas : 1\rCantidad Total : 1\rDesea ver el Log ?",
                                      "El archivo de log no contiene registros"}));
}

namespace {

// Hands every dialog on to a script, and calls `at` as a box whose text starts with `inicio` shows.
struct AlMostrar : ui::Handler {
    AlMostrar(DialogScript& s, const QString& inicio, std::function<void()> at) : s(s), inicio(inicio), at(std::move(at))
    {
        ui::setHandler(this);
    }
    ~AlMostrar() override { ui::setHandler(&s); }
    int message(const ui::Message& m) override
    {
        if (m.text.startsWith(inicio)) at();
        return s.message(m);
    }
    void beep() override { s.beep(); }
    QString input(const QString& p, const QString& t, const QString& v) override { return s.input(p, t, v); }
    int modal(QDialog* d) override { return s.modal(d); }
    QString file(const ui::FileRequest& r) override { return s.file(r); }
    bool printer(QPrinter* p) override { return s.printer(p); }

    DialogScript& s;
    const QString inicio;
    const std::function<void()> at;
};

}  // namespace

// When the run says it is over, its log is on disk, whole: a machine that loses its power at the
// summary keeps every entry, in a folder the run made. The log is written to disk once per run,
// not once per entry.
TEST_F(PaymentsImportTest, TheLogIsOnDiskWhenTheRunSaysItIsOver)
{
    abrir();
    examinar(fixture());
    cmdBuscar()->click();
    QDir(folder() + "Logs").removeRecursively();
    marcar({0, 1, 2});
    const testsupport::PowerCut corte(folder());
    std::optional<QByteArray> alResumen;
    DialogScript s;
    s.answer(ui::No);
    {
        const AlMostrar espia(s, "Cantidad de declaraciones", [&] { alResumen = corte.kept(folder() + kLog); });
        cmdCargar()->click();
    }
    EXPECT_EQ(s.texts().at(0), "No se encontraron contribuyentes Activos");
    EXPECT_EQ(lblNoIncorporados()->text(), "3");
    const QByteArray log = testsupport::readFile(folder() + kLog);
    EXPECT_EQ(log.count("1000 - No se encuentra el CUIT : "), 3);
    ASSERT_TRUE(alResumen) << "a stop at the summary loses the log";
    EXPECT_EQ(*alResumen, log);
    EXPECT_EQ(corte.syncs(folder() + kLog), 1);
}

TEST_F(PaymentsImportTest, ALogsFolderThatCannotBeMade)
{
    contribuyenteImport();
    abrir();
    examinar(fixture());
    cmdBuscar()->click();
    escribir("Logs", "un archivo donde iría la carpeta");
    marcar({0});
    DialogScript s;
    cmdCargar()->click();
    EXPECT_EQ(s.texts(), QStringList{"No se pudo crear la carpeta " + folder() + "Logs"});
    EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones"), 0);
    EXPECT_EQ(lblIncorporados()->text(), "0");
    EXPECT_TRUE(lstSeleccion()->selected(0));
}

TEST_F(PaymentsImportTest, PrintingEveryGeneratedForm)
{
    // A CM03 of a taxpayer outside the control body, then a CM04 of one under it.
    contribuyenteImport();
    const QString cm04 = QStringLiteral("30700000016");
    contribuyenteCM04(cm04, 1);
    QByteArray r4 = registro(cm04, "032001", "00", "901");
    r4.replace(357, 30, "011112" "08" "0" "01" "0200" "0" "0000003200000" "0");
    abrir();
    examinar(escribir("q.txt", unir({registro(), r4})));
    for (bool falla : {false, true}) {
        base().execute("delete from CNV_Declaraciones");
        impresiones.clear();
        imprime = !falla;
        cmdBuscar()->click();
        marcar({0, 1});
        DialogScript s;
        s.answer(ui::Yes);  // print them all
        if (falla) s.answer(ui::No);  // after the first failure: do not go on
        cmdCargar()->click();
        const db::Recordset d = base().query("select Dec_i_NumRep from CNV_Declaraciones order by Dec_i_Cuit");
        const QString n1 = d.text("Dec_i_NumRep");
        ASSERT_EQ(impresiones.size(), falla ? 1u : 2u);
        EXPECT_EQ(impresiones[0].reporte + impresiones[0].tipo + impresiones[0].numForm, "CM03.rptCM03" + n1);
        EXPECT_EQ(impresiones[0].copias, 3);
        EXPECT_FALSE(impresiones[0].impreso || impresiones[0].anexo);
        if (!falla) {
            EXPECT_EQ(impresiones[1].reporte + impresiones[1].tipo, "CM04.rptCM04");
            EXPECT_EQ(impresiones[1].copias, 2);
            EXPECT_EQ(s.trace().size(), 2);
        } else {
            EXPECT_EQ(s.trace().mid(2), (QStringList{"beep", "msg:Hubo un error al intentar imprimir el reporte\r"
                                                              "¿Desea continuar?"}));
            EXPECT_EQ(s.messages().back().icon, ui::Icon::Critical);
            EXPECT_EQ(s.messages().back().buttons, ui::Buttons::YesNo);
        }
    }
}

TEST_F(PaymentsImportTest, TheRunReadsTheFileLastListed)
{
    contribuyenteImport();
    abrir();
    examinar(fixture());
    QByteArray otra = registro();
    otra.replace(331, 13, "0000000001111");  // interest 11,11 in r.txt only
    const QString r = escribir("r.txt", unir({otra}));
    txtArchivo()->setText(r);
    cmdBuscar()->click();
    EXPECT_EQ(internals(*v).archivoDatos(), r);
    marcar({0});
    DialogScript s;
    s.answer(ui::No);
    cmdCargar()->click();
    EXPECT_EQ(lblIncorporados()->text(), "1");
    EXPECT_EQ(base().query("select Dec_f_Intereses as n from CNV_Declaraciones").text("n").toDouble(), 11.11);
}

TEST_F(PaymentsImportTest, TheTickedLineItself)
{
    // Two lines of one key: the line ticked is the one imported.
    contribuyenteImport();
    QByteArray primera = registro(), segunda = registro();
    primera.replace(331, 13, "0000000001111");
    segunda.replace(331, 13, "0000000002222");
    abrir();
    examinar(escribir("q.txt", unir({primera, segunda})));
    cmdBuscar()->click();
    marcar({1});
    DialogScript s;
    s.answer(ui::No);
    cmdCargar()->click();
    EXPECT_EQ(lblIncorporados()->text(), "1");
    EXPECT_EQ(base().query("select Dec_f_Intereses as n from CNV_Declaraciones").text("n").toDouble(), 22.22);

    // Both ticked: the first is imported, the second refused as the same advance.
    base().execute("delete from CNV_Declaraciones");
    marcar({0, 1});
    DialogScript s2;
    s2.answer(ui::No).answer(ui::No);
    cmdCargar()->click();
    EXPECT_EQ(lblIncorporados()->text(), "1");
    EXPECT_EQ(base().query("select Dec_f_Intereses as n from CNV_Declaraciones").text("n").toDouble(), 11.11);
    QFile log(folder() + kLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith("1003 - Ya existe este Anticipo\r\n \r\n"));
}

TEST_F(PaymentsImportTest, AFailedSaveIsNotImported)
{
    contribuyenteImport();
    abrir();
    examinar(fixture());
    cmdBuscar()->click();
    base().executeScript("create trigger falla before insert on CNV_DecAct begin select raise(abort, 'forzado'); end;");
    marcar({0});
    DialogScript s;
    s.answer(ui::No);
    cmdCargar()->click();
    EXPECT_EQ(lblIncorporados()->text(), "0");
    EXPECT_EQ(lblNoIncorporados()->text(), "1");
    EXPECT_EQ(contar("select count(*) as n from CNV_PadronRptCM0304"), 0);
    EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones"), 0);
    for (const QString& t : s.texts()) EXPECT_NE(t, "¿Desea imprimir TODOS los formularios generados?");
}

// Each box a record shows finds the list at that record: the records before it unticked, its own
// entry current and still ticked. The list is up to date when the run ends.
TEST_F(PaymentsImportTest, ARecordsBoxShowsTheListAtThatRecord)
{
    struct Vistas : DialogScript {
        std::function<QString()> estado;
        QStringList vistas;
        int message(const ui::Message& m) override
        {
            vistas << estado();
            return DialogScript::message(m);
        }
    };
    abrir();
    examinar(tresImportables());
    cmdBuscar()->click();
    base().executeScript("create trigger falla before insert on CNV_DecAct when new.Dac_i_NroRectifica = 1 "
                         "begin select raise(abort, 'forzado'); end;");
    cmdTodosNI()->click();
    Vistas s;
    s.estado = [&] {
        QString t = QString::number(lstSeleccion()->listIndex()) + ':';
        for (int i = 0; i < lstSeleccion()->listCount(); ++i) t += lstSeleccion()->selected(i) ? '1' : '0';
        return t;
    };
    s.answer(ui::No).answer(ui::No);
    cmdCargar()->click();
    EXPECT_EQ(lblIncorporados()->text(), "2");
    // The save's error boxes, then the summary and the print offer with its note.
    ASSERT_EQ(s.texts().size(), 6);
    EXPECT_EQ(s.texts().at(0), "Error. Error al guardar datos");
    EXPECT_EQ(s.vistas, (QStringList{"2:001", "2:001", "2:001", "2:000", "2:000", "2:000"}));
    EXPECT_EQ(lstSeleccion()->listIndex(), 2);
}

// An import killed while it saves a record keeps, whole, the records it saved before, and nothing of
// that one; killed right after it ended, it keeps every record it counted as imported.
TEST_F(PaymentsImportTest, AnImportKilledMidwayKeepsEveryRecordSavedBeforeIt)
{
    abrir();
    examinar(tresImportables());
    cmdBuscar()->click();
    cmdTodosNI()->click();
    const QByteArray antes = guardado();
    closeSession();
    const auto importar = [this] {
        DialogScript s;
        s.answer(ui::No);  // no printing
        cmdCargar()->click();
    };

    // Killed at the second record's declaration: the first is whole, the second is not there.
    const testsupport::KilledRun durante = testsupport::killedRun({QStringLiteral("CNV_Declaraciones"), 2}, importar);
    ASSERT_TRUE(durante.killed) << "exit " << durante.exitCode;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_TRUE(base().checkIntegrity(false));
    EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones"), 1);
    EXPECT_EQ(contar("select count(*) as n from CNV_PadronRptCM0304"), 1);
    EXPECT_EQ(contar("select count(*) as n from CNV_DecAct where Dac_i_Cuit <> 20123456786"), 0);
    EXPECT_NE(guardado(), antes);
    base().execute("delete from CNV_Declaraciones");
    base().execute("delete from CNV_DecAct");
    base().execute("delete from CNV_PadronRptCM0304");
    base().execute("delete from CNV_PadronRpt2CM0304");
    closeSession();

    const testsupport::KilledRun despues = testsupport::killedRun({}, importar, [this] {
        return lblIncorporados()->text() == QLatin1String("3") ? guardado() : QByteArray();
    });
    ASSERT_TRUE(despues.killed) << "exit " << despues.exitCode;
    ASSERT_FALSE(despues.handedOver.isEmpty()) << "not every record was imported";
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(guardado(), despues.handedOver);
    EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones"), 3);
}

TEST_F(PaymentsImportTest, OpenedFromTheMenuAndClosedWithItsButton)
{
    contribuyenteImport();
    core::entryPoints().frmSeleccion = exchange::frmSeleccion_Ventana;
    frmMain* m = frmMain::Cargar();
    internals(*m).Item("mnuImport34")->trigger();
    v = qobject_cast<frmSeleccion*>(exchange::frmSeleccion_Ventana());
    ASSERT_TRUE(v);
    auto* marco = qobject_cast<QMdiSubWindow*>(v->parentWidget());
    ASSERT_NE(marco, nullptr);
    EXPECT_EQ(marco->pos(), QPoint(0, 0));
    // No control box: the close button is the only way out.
    EXPECT_FALSE(marco->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(marco->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(internals(*m).Item("mnuFormCM")->isEnabled());

    // A run keeps the menus locked; the editor it loaded is gone afterwards.
    examinar(fixture());
    cmdBuscar()->click();
    marcar({1});
    {
        DialogScript s;
        s.answer(ui::No);
        cmdCargar()->click();
    }
    EXPECT_FALSE(internals(*m).Item("mnuFormCM")->isEnabled());
    EXPECT_EQ(m->findChildren<frmDeclaraciones*>().size(), 0);

    help::setHelpFile("RV42.HLP");
    cmdCerrar()->click();
    EXPECT_EQ(help::helpFile(), "RV42_ACT2014.HLP");
    EXPECT_TRUE(internals(*m).Item("mnuFormCM")->isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
}

// A file replaced, rewritten or removed after it was listed: the run stops before the next record
// with its message, keeps what it imported and counts only the records it went through. Four
// records: imported, refused (unknown taxpayer), then two more that the run must not reach.
TEST_F(PaymentsImportTest, AFileThatChangesAfterItWasListedStopsTheRun)
{
    contribuyenteImport();
    const QList<QByteArray> registros{registro(), registro(kNoRegistrado), registro(kCuit, "042001", "00", "901"),
                                      registro(kCuit, "052001", "00", "902")};
    // The same keys with an interest of 11,11 each: the same size, other amounts.
    QList<QByteArray> otros = registros;
    for (QByteArray& r : otros) r.replace(331, 13, "0000000001111");
    const QString kCambio =
        "El archivo de datos cambió después de ser listado. Vuelva a buscar las declaraciones.";
    enum Cambio { Reemplazado, Reescrito, ReescritoConSuFecha, Borrado };
    struct Caso {
        const char* nombre;
        Cambio cambio;
        int despuesDe;  // records processed before the change; 0: after the listing, before the run
    };
    const Caso casos[] = {{"reemplazado por otro", Reemplazado, 2},
                          {"reescrito en su lugar", Reescrito, 2},
                          {"reescrito en su lugar con su fecha de antes", ReescritoConSuFecha, 2},
                          {"borrado", Borrado, 2},
                          {"reemplazado antes de importar", Reemplazado, 0}};
    abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        base().execute("delete from CNV_DecAct");
        base().execute("delete from CNV_Declaraciones");
        QFile::remove(folder() + kLog);
        const QString ruta = escribir("q.txt", unir(registros));
        // Written long ago, so that a rewrite moves its times whatever the clock's granularity.
        const QDateTime antes(QDate(2001, 1, 2), QTime(3, 4, 5));
        const auto fechar = [&] {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(antes, QFileDevice::FileModificationTime));
        };
        fechar();
        examinar(ruta);
        cmdBuscar()->click();
        cmdTodosNI()->click();
        const auto cambiar = [&] {
            if (c.cambio == Reemplazado) {
                const QString nuevo = escribir("q.nuevo", unir(otros));
                ASSERT_EQ(std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(ruta).constData()), 0);
            } else if (c.cambio == Reescrito) {
                escribir("q.txt", unir(otros));
            } else if (c.cambio == ReescritoConSuFecha) {
                // Same file, same size, the modification time put back: only the change time,
                // which no user can set, tells the rewrite (rewritten until the clock has moved).
                const auto cambiado = [&] {
                    struct stat st = {};
                    EXPECT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
                    return std::pair{st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
                };
                const auto listado = cambiado();
                do {
                    QThread::msleep(2);
                    escribir("q.txt", unir(otros));
                    fechar();
                } while (cambiado() == listado);
            } else {
                ASSERT_TRUE(QFile::remove(ruta));
            }
        };
        const QMetaObject::Connection avance =
            QObject::connect(prgImportacion(), &QProgressBar::valueChanged, [&](int hechos) {
                if (c.despuesDe > 0 && hechos == c.despuesDe) cambiar();
            });
        if (c.despuesDe == 0) cambiar();
        DialogScript s;
        if (c.despuesDe > 0) s.answer(ui::No).answer(ui::No);  // the log, the printing
        cmdCargar()->click();
        QObject::disconnect(avance);

        const int incorporados = c.despuesDe > 0 ? 1 : 0, rechazados = c.despuesDe > 0 ? 1 : 0;
        const QString resumen = QString("Cantidad de declaraciones incorporadas : %1\rCantidad de declaraciones No "
                                        "incorporadas : %2\rCantidad Total : %3")
                                    .arg(incorporados)
                                    .arg(rechazados)
                                    .arg(incorporados + rechazados);
        QStringList esperado{"beep", "msg:" + kCambio};
        if (c.despuesDe > 0)
            esperado << "msg:" + resumen + "\rDesea ver el Log ?" << "msg:¿Desea imprimir TODOS los formularios generados?"
                     << "msg:Si desea aplicar criterios de selección diríjase al menú 'Impresión de Formularios'";
        else
            esperado << "msg:" + resumen;
        EXPECT_EQ(s.trace(), esperado);
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
        EXPECT_EQ(lblIncorporados()->text(), QString::number(incorporados));
        EXPECT_EQ(lblNoIncorporados()->text(), QString::number(rechazados));
        // What was imported stays, from the file listed; nothing comes from the other file.
        EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones"), incorporados);
        EXPECT_EQ(contar("select count(*) as n from CNV_Declaraciones where Dec_f_Intereses <> 0"), 0);
        // The records the run did not reach stay ticked.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(lstSeleccion()->selected(i), i >= c.despuesDe) << i;
        for (QPushButton* b : {cmdCerrar(), cmdCargar(), cmdBuscar(), cmdExaminar()}) EXPECT_TRUE(b->isEnabled());
    }
}

// A first line already longer than a record is refused as soon as that is known: the readers
// stop within their first block instead of reading on to its end.
TEST_F(PaymentsImportTest, AFirstLineLongerThanARecordIsRefusedWithoutReadingOn)
{
    // 256 MiB of digits and no line end, made as they are read; counts what was read.
    class SinFinDeLinea : public QIODevice {
    public:
        qint64 leidos = 0;
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char* data, qint64 maximo) override
        {
            const qint64 n = std::min(maximo, (qint64(256) << 20) - leidos);
            std::memset(data, '7', size_t(n));
            leidos += n;
            return n;
        }
        qint64 writeData(const char*, qint64) override { return -1; }
    };
    const auto leer = [](const std::function<bool(QIODevice&)>& lector) {
        SinFinDeLinea d;
        d.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        EXPECT_TRUE(lector(d));
        return d.leidos;
    };
    const qint64 tope = 1 << 20;
    EXPECT_LE(leer([](QIODevice& d) {
                  return exchange::Escanear_Pagos(d).estado == exchange::LecturaPagos::FormatoInvalido;
              }),
              tope);
    EXPECT_LE(leer([](QIODevice& d) {
                  return exchange::Listar_Pagos(d, {}).estado == exchange::LecturaPagos::FormatoInvalido;
              }),
              tope);
    // The run's reader of the ticked lines, one line at a time.
    EXPECT_LE(leer([](QIODevice& d) {
                  monthly::LineasPagos lineas(d);
                  qint64 numero = 0, offset = 0;
                  QByteArray linea;
                  bool larga = false;
                  return lineas.siguiente(numero, offset, linea, larga) && larga && numero == 1;
              }),
              tope);

    // The window over a file of 1 GiB with no line end (sparse: it takes no room on the disk).
    const QString ruta = folder() + "grande.txt";
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(registro());
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    const auto leidosDelProceso = []() -> qint64 {
        QFile io("/proc/self/io");
        if (!io.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& l : io.readAll().split('\n'))
            if (l.startsWith("rchar:")) return l.mid(6).trimmed().toLongLong();
        return -1;
    };
    abrir();
    const qint64 antes = leidosDelProceso();
    examinar(ruta);
    const qint64 despues = leidosDelProceso();
    EXPECT_EQ(guion, (QStringList{"file:Archivo de Datos", "beep", "msg:" + kFormato}));
    EXPECT_FALSE(filtrosHabilitados());
    if (antes >= 0 && despues >= 0) EXPECT_LT(despues - antes, 16 << 20);
}

TEST_F(PaymentsImportTest, ExportedPaymentsImportAgainIntoTheSameRows)
{
    abrir();
    examinar(tresImportables());
    const QStringList cajas = importarTodos();
    ASSERT_EQ(lblIncorporados()->text(), "3") << cajas.join("\n").toStdString();
    // An open declaration is not exported.
    base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                   "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada) values (20123456786, 901, 200105, 3, 0, 0)");
    const QString declaraciones = "select * from CNV_Declaraciones where Dec_i_Cerrada = 1 order by Dec_i_Cuit, "
                                  "Dec_i_AnticipoAnio, Dec_i_JurisdiccionID, Dec_i_NroRectifica";
    const QString actividades = "select * from CNV_DecAct order by Dac_i_Cuit, dac_i_anticipoanio, "
                                "dac_i_jurisdiccionid, dac_i_nrorectifica, Dac_i_ActividadesID, "
                                "Dac_i_ComercializacionID";
    const QStringList antes = filas(base(), declaraciones, "Dec_i_NumRep");
    const QStringList actAntes = filas(base(), actividades);
    ASSERT_EQ(antes.size(), 3);

    {
        DialogScript s;
        EXPECT_TRUE(exchange::Exportar_Pagos());
        EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join("\n").toStdString();
    }
    QFile f(folder() + "RV42Import.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    EXPECT_EQ(escrito.count("\r\n"), 3);

    base().execute("delete from CNV_DecAct");
    base().execute("delete from CNV_Declaraciones where Dec_i_Cerrada = 1");
    examinar(folder() + "RV42Import.txt");
    const QStringList otraVez = importarTodos();
    ASSERT_EQ(lblIncorporados()->text(), "3") << otraVez.join("\n").toStdString();
    EXPECT_EQ(filas(base(), declaraciones, "Dec_i_NumRep").join(u'\n').toStdString(), antes.join(u'\n').toStdString());
    EXPECT_EQ(filas(base(), actividades).join(u'\n').toStdString(), actAntes.join(u'\n').toStdString());
}

// "imprimir TODOS" on a desktop with no printer: the first form's printer set-up offers PDF files of
// the documents folder, the later forms go there without a question, and the run ends naming the
// folder and the files, in a box and in the main window's status bar.
TEST_F(PaymentsImportTest, PrintingEveryFormNamesTheFilesItWrote)
{
    QTemporaryDir home;
    testsupport::ScopedEnv homeVar("HOME", QFile::encodeName(home.path()));
    testsupport::ScopedEnv configVar("XDG_CONFIG_HOME", QByteArray());
    printing::resetPrintRoad();
    // What the test changes of the process, given back however it ends.
    struct Restaurar {
        QString version = VarVersion;
        ~Restaurar()
        {
            frmMain::Descartar();
            core::resetPrinterChoice();
            core::printer().setOutputFileName(QString());
            VarVersion = version;
        }
    } restaurar;
    VarVersion = "Versión 00201";  // the records end with its digits
    for (const char* t : {"CM03.rpt", "CM04.rpt"})
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("VZ_PROGRAM_DIR")).filePath(t), folder() + t)) << t;
    core::resetPrinterChoice();
    QPrinter& impresora = core::printer();
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(QString());
    frmMain* m = frmMain::Cargar();

    abrir();
    examinar(tresImportables());
    cmdBuscar()->click();
    cmdTodosNI()->click();
    DialogScript s;
    s.answer(ui::Yes);   // "¿Desea imprimir TODOS los formularios generados?"
    s.printer(true);     // the first form's printer set-up, as offered
    cmdCargar()->click();

    const QString documentos = home.path() + "/Documents";
    const QStringList pdfs = QDir(documentos).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pdfs.size(), 3) << s.texts().join(" | ").toStdString();
    QStringList nombres;  // in the order printed: the import's order
    for (const QString& numero : {"1", "2", "3"})
        for (const QString& p : pdfs)
            if (p.contains(" Nro " + numero + " ")) nombres << p;
    EXPECT_EQ(nombres, (QStringList{"CM03 Nro 1 2001-03-05.pdf", "CM04 Nro 2 2001-03-05.pdf", "CM03 Nro 3 2001-03-05.pdf"}));
    EXPECT_EQ(s.texts().last(), "Formularios guardados en ~/Documents :\r" + nombres.join("\r"));
    EXPECT_EQ(internals(*m).Ubicacion(), "3 formularios guardados en ~/Documents");
}

}  // namespace
