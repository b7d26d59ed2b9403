// Printing on a queue of a real print server the test starts itself: a form counts as printed only
// when the server says its job completed. A queue that takes it gets the form (its barcode decodes
// to the record) and the form is marked; a queue that refuses jobs, a printer removed after it was
// chosen, a job the server cancels or aborts at once: the report control's boxes, nothing printed,
// the form left unprinted. A job that ends later marks the form or says it did not print, also
// after the program was closed and started again. Driven through the print selection windows of
// the three families.

#include "support/print_queue_test.h"

#include "core/controls.h"
#include "core/entrypoints.h"
#include "core/session.h"
#include "support/main_window.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "core/shell.h"
#include "platform/help/Help.h"
#include "platform/ui/ListControls.h"
#include "printing/entrypoints.h"
#include "printing/frmImpForm.h"
#include "printing/mancha.h"
#include "printing/trabajos.h"
#include "printing/model/records_cm0102.h"
#include "printing/model/records_cm0304.h"
#include "printing/model/records_cm05.h"
#include "support/controls.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/staging_rows.h"
#include "platform/report/PrintServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::control;
using testsupport::DialogScript;

namespace {

const QString kCopias = QStringLiteral("¿Desea imprimir el formulario?\nSon 3 copias");
const QString kFinalizo = QStringLiteral("Finalizó la impresión de el/los Formulario/s !");
const QString kReportControl = QStringLiteral("Error. Error al intentar abrir Cristal Reports Control !");
const QString kNoImprimio = QStringLiteral("No se imprimió el Formulario");
const QString kCola = QStringLiteral("Oficina");

// A family as its print selection window shows it.
struct Familia {
    int tipoForm;  // the window's: 12, 34, 5
    QString tipo;  // the staged form's family
    QString tabla;  // its header table
};
const Familia kFamilias[] = {{12, "CM01", "CNV_PadronRpt"}, {34, "CM03", "CNV_PadronRptCM0304"}, {5, "CM05", "CNV_Padron1CM05"}};

class PrintServerTest : public printtest::PrintQueueTest {
protected:
    void SetUp() override
    {
        prepararServidor({"cm0121.rpt", "cm0122.rpt", "CM03.rpt"});
        if (IsSkipped() || HasFatalFailure()) return;
        numeros_["CM01"] = staging::stageCM0102(Base());
        numeros_["CM03"] = staging::stageCM0304(Base());
        numeros_["CM05"] = staging::stageCM05(Base());
        agregarCola(kCola);
    }

    // Prints the family's staged form from its print selection window, answering the copies
    // question with Yes; the boxes shown.
    QStringList imprimir(const Familia& f)
    {
        frmMain* m = frmMain::Cargar();
        if (f.tipoForm == 12) testsupport::internals(*m).mnuImpCont_Click();
        else if (f.tipoForm == 34) testsupport::internals(*m).mnuImpDecJur_Click();
        else testsupport::internals(*m).mnuImpAnu_Click();
        frmImpForm* w = nullptr;
        for (QMdiSubWindow* sub : testsupport::internals(*m).mdi->subWindowList())
            if (auto* i = qobject_cast<frmImpForm*>(sub->widget()); i && i->tipoForm() == f.tipoForm) w = i;
        if (!w) return {"<sin ventana>"};
        DialogScript s;
        if (f.tipoForm == 34) {
            control<ui::ComboBox>(*w, "cmbAnticipoNI")->setListIndex(0);
            control<ui::ComboBox>(*w, "cmbJurNI")->setListIndex(0);
            control<QPushButton>(*w, "cmdTodosNI")->click();
        } else {
            testsupport::enfocar(control<ui::ComboBox>(*w, "cmbFechaNI"));
        }
        s.answer(ui::Yes);
        control<QPushButton>(*w, "cmdImprimir")->click();
        core::closeWindow(w);
        return s.texts();
    }

    // The staged form's record as its builder makes it, after the clean-up.
    QString registro(const QString& tipo)
    {
        const qint64 n = numeros_.at(tipo);
        QString r = tipo == "CM01"   ? printing::Registro_CM0102(Base(), n, tipo, VarVersion).registro
                    : tipo == "CM03" ? printing::Registro_CM0304(Base(), n, tipo, VarVersion).registro
                                     : printing::Registro_CM05(Base(), n, VarVersion).registro;
        Limpiar_Texto(r);
        return r;
    }
    qint64 marca(const Familia& f) { return printedFlag(f.tabla, numeros_.at(f.tipo)); }
    // The boxes of a good print: the monthly window then finds no form left to print.
    static QStringList impreso(const Familia& f)
    {
        QStringList t{kCopias, kFinalizo};
        if (f.tipoForm == 34) t << QStringLiteral("No se encontraron Formularios");
        return t;
    }
    static QStringList fallo(const QString& motivo)
    {
        return {kCopias, kReportControl,
                "3000 - " + motivo + "\nElija una impresora en \"Archivo > Configurar Impresora\".", kNoImprimio};
    }
    QString formulario(const Familia& f) { return f.tipo + " Nro " + QString::number(numeros_.at(f.tipo)); }
    // The box of forms whose jobs ended without printing after the print returned, one line each.
    static QString noImpresos(const QStringList& lineas)
    {
        return "3000 - " + lineas.join('\n') + "\nElija una impresora en \"Archivo > Configurar Impresora\".";
    }
    static QString ubicacion() { return frmMain::Existente() ? testsupport::internals(*frmMain::Existente()).Ubicacion() : QString(); }
    // Runs the program's events until `listo` holds, up to a minute.
    static bool esperar(const std::function<bool()>& listo)
    {
        QElapsedTimer t;
        t.start();
        while (!listo()) {
            if (t.elapsed() > 60000) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        return true;
    }
    static int trabajo() { return printing::trabajosGuardados().value(0).trabajo; }

    // Sends a document to `cola` as the job of the staged form of family `tipo`, as the print does
    // (the job's title names the form), and follows it when it is open; no event of the program
    // runs meanwhile. The job, as kept.
    printing::TrabajoAbierto guardar(const QString& cola, const QString& tipo)
    {
        const QString documento = home_.path() + "/documento.pdf";
        if (!QFile::exists(documento)) testsupport::writeFile(documento, "%PDF-1.4\n%%EOF\n");
        const QString numero = QString::number(numeros_.at(tipo));
        const QString titulo = tipo + " Nro " + numero;
        const report::JobOutcome o = report::printPdf(cola, documento, titulo, {});
        const printing::TrabajoAbierto t{tipo, numero, cola, o.job, titulo, o.origin};
        if (o.kind == report::JobOutcome::Open) printing::seguirTrabajo(t);
        return t;
    }
    // The jobs' file's lines as "<queue> <form>", in order.
    static QString enArchivo()
    {
        QStringList lineas;
        for (const printing::TrabajoAbierto& t : printing::trabajosGuardados()) lineas << t.cola + " " + t.formulario();
        lineas.sort();
        return lineas.join(" | ");
    }
    QString linea(const QString& cola, const Familia& f) { return cola + " " + formulario(f); }

    std::map<QString, qint64> numeros_;
};

}  // namespace

TEST_F(PrintServerTest, AQueueThatTakesTheJobGetsEachFamilysFormAndTheFormIsMarked)
{
    int trabajos = 0;
    for (const Familia& f : kFamilias) {
        SCOPED_TRACE(f.tipo.toStdString());
        // The monthly window finds no form left when the job completed before the print returned.
        QStringList cuadros = imprimir(f);
        if (f.tipoForm == 34 && cuadros.size() == 2) cuadros << "No se encontraron Formularios";
        EXPECT_EQ(cuadros.join(" | ").toStdString(), impreso(f).join(" | ").toStdString())
            << server_.log().right(1500).toStdString();
        EXPECT_TRUE(esperar([&] { return marca(f) == 1; }));
        ASSERT_TRUE(server_.waitForOutputs(++trabajos)) << server_.log().right(1500).toStdString();
        const QString pdf = server_.outputFolder() + "/" + server_.outputs().last();
        EXPECT_TRUE(server_.outputs().last().startsWith(kCola + "-"));
        EXPECT_EQ(printtest::pdfPages(pdf), 3);  // the three copies, each with its addressee
        EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(pdf, 1)), registro(f.tipo).toStdString());
    }
}

// Each way the server can say no, for each family: the boxes, nothing printed, no mark. The queue
// is asked before the job (refusing jobs, gone), the job after (refused at submission though the
// queue takes jobs, cancelled, aborted).
TEST_F(PrintServerTest, AJobTheServerDoesNotTakeLeavesTheFormUnprinted)
{
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;  // after the queue "Oficina" was chosen
        QString cola;
        QString motivo;
    };
    const Caso casos[] = {
        {"cola que rechaza trabajos", [&] { ASSERT_TRUE(server_.run("cupsreject", {kCola})); }, kCola,
         "La impresora \"Oficina\" no acepta trabajos"},
        {"impresora quitada después de elegida", [&] { ASSERT_TRUE(server_.run("lpadmin", {"-x", kCola})); }, kCola,
         "No se encuentra la impresora \"Oficina\""},
        {"cola con el cupo del usuario agotado",
         [&] {
             ASSERT_TRUE(server_.run("lpadmin", {"-p", kCola, "-o", "job-k-limit=1", "-o", "job-quota-period=3600"}));
             // A job of another program uses up the quota.
             const QString otro = home_.path() + "/otro.txt";
             testsupport::writeFile(otro, QByteArray(4096, 'x'));
             ASSERT_TRUE(server_.run("lp", {"-d", kCola, otro})) << server_.lastOutput().toStdString();
             ASSERT_TRUE(server_.waitForOutputs(1));
         },
         kCola, "La impresora \"Oficina\" rechazó el trabajo"},
        {"trabajo cancelado",
         [&] {
             ASSERT_TRUE(server_.addQueue("Cancela", "cancelar"));
             elegirImpresora("Cancela");
         },
         "Cancela", "La impresora \"Cancela\" canceló el trabajo"},
        {"trabajo abortado",
         [&] {
             ASSERT_TRUE(server_.addQueue("Aborta", "abortar"));
             elegirImpresora("Aborta");
         },
         "Aborta", "La impresora \"Aborta\" abortó el trabajo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        server_.run("cupsaccept", {kCola});
        server_.addQueue(kCola);
        server_.run("lpadmin", {"-p", kCola, "-o", "job-k-limit=0"});
        elegirImpresora(kCola);
        c.preparar();
        for (const Familia& f : kFamilias) {
            SCOPED_TRACE(f.tipo.toStdString());
            EXPECT_EQ(imprimir(f).join(" | ").toStdString(), fallo(c.motivo).join(" | ").toStdString())
                << server_.log().right(1500).toStdString();
            EXPECT_EQ(marca(f), 0);
        }
    }
    // Only the other program's job came out.
    EXPECT_EQ(server_.outputs().size(), 1) << server_.outputs().join(' ').toStdString();
}

// A paused printer keeps the job: the form is not printed yet, and the user is told so; it comes
// out once the printer goes on again, and only then is the form marked. The printer is slow and
// is paused once the print returned, with the job on it.
TEST_F(PrintServerTest, APausedQueueKeepsTheJobAndTheFormIsMarkedWhenItPrints)
{
    ASSERT_TRUE(server_.addQueue(kCola, "lenta")) << server_.lastOutput().toStdString();
    const Familia& cm05 = kFamilias[2];
    DialogScript despues;
    EXPECT_EQ(imprimir(cm05).join(" | ").toStdString(), impreso(cm05).join(" | ").toStdString());
    EXPECT_EQ(marca(cm05), 0);
    ASSERT_TRUE(server_.run("cupsdisable", {kCola})) << server_.lastOutput().toStdString();
    const std::string aviso = ("No se imprimió todavía el Formulario " + formulario(cm05) +
                               ": La impresora \"Oficina\" está detenida\nSe marcará como impreso cuando la impresora lo imprima.")
                                  .toStdString();
    ASSERT_TRUE(esperar([&] { return !despues.texts().isEmpty(); }));
    // Said once while the printer stays paused: the server is asked about the job again and again.
    const int preguntas = server_.requests("Get-Job-Attributes");
    ASSERT_TRUE(esperar([&] { return server_.requests("Get-Job-Attributes") >= preguntas + 4; }));
    QApplication::processEvents();
    EXPECT_EQ(despues.texts().join(" | ").toStdString(), aviso);
    EXPECT_EQ(marca(cm05), 0);
    EXPECT_TRUE(server_.outputs().isEmpty());
    server_.release(kCola);
    ASSERT_TRUE(server_.run("cupsenable", {kCola}));
    ASSERT_TRUE(esperar([&] { return marca(cm05) == 1; })) << server_.log().right(1500).toStdString();
    EXPECT_EQ(ubicacion().toStdString(), ("Formulario " + formulario(cm05) + " impreso en \"Oficina\"").toStdString());
    ASSERT_TRUE(server_.waitForOutputs(1)) << server_.log().right(1500).toStdString();
    EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(server_.outputFolder() + "/" + server_.outputs().first(), 1)),
              registro("CM05").toStdString());
    EXPECT_EQ(despues.texts().join(" | ").toStdString(), aviso);  // and no box when it printed
    EXPECT_TRUE(printing::trabajosGuardados().isEmpty());
}

// Jobs the server takes and ends only after the print returned (the window is gone by then): the
// form is marked when its job completes and never before; a job that ends without printing leaves
// it unprinted, with the box naming the form and a line in the status bar. The printers end their
// jobs when the test lets them, once the print returned.
TEST_F(PrintServerTest, AJobThatEndsAfterThePrintReturnedDecidesTheMark)
{
    struct Caso {
        const char* nombre;
        QString cola;
        QString dispositivo;
        bool controlador;
        int familia;                    // of kFamilias
        std::function<QStringList()> cuadros;  // the boxes shown after the print returned
        qint64 marca;
        std::function<QString()> ubicacion;
    };
    const auto fallaDe = [&](const Familia& f, const QString& motivo) {
        return "No se imprimió el Formulario " + formulario(f) + ": " + motivo;
    };
    const Caso casos[] = {
        {"impresora que falla después", "Tarde", "abortar-tarde", false, 0,
         [&] { return QStringList{noImpresos({fallaDe(kFamilias[0], "La impresora \"Tarde\" abortó el trabajo")})}; }, 0,
         [&] { return fallaDe(kFamilias[0], "La impresora \"Tarde\" abortó el trabajo"); }},
        {"cola con controlador cuya impresora falla después", "Controlador", "abortar-tarde", true, 1,
         [&] { return QStringList{noImpresos({fallaDe(kFamilias[1], "La impresora \"Controlador\" abortó el trabajo")})}; }, 0,
         [&] { return fallaDe(kFamilias[1], "La impresora \"Controlador\" abortó el trabajo"); }},
        {"trabajo retenido y luego cancelado", "Retiene", "lenta", false, 2,
         [&] {
             return QStringList{"No se imprimió todavía el Formulario " + formulario(kFamilias[2]) +
                                    ": La impresora \"Retiene\" retiene el trabajo\nSe marcará como impreso cuando la impresora lo imprima.",
                                noImpresos({fallaDe(kFamilias[2], "La impresora \"Retiene\" canceló el trabajo")})};
         },
         0, [&] { return fallaDe(kFamilias[2], "La impresora \"Retiene\" canceló el trabajo"); }},
        {"impresora lenta que completa después", "Lenta", "lenta", false, 0, [] { return QStringList{}; }, 1,
         [&] { return "Formulario " + formulario(kFamilias[0]) + " impreso en \"Lenta\""; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Familia& f = kFamilias[c.familia];
        ASSERT_TRUE(server_.addQueue(c.cola, c.dispositivo, c.controlador)) << server_.lastOutput().toStdString();
        if (c.cola == "Retiene") {
            // A job of another program keeps the printer busy: the form's job waits behind it.
            const QString otro = home_.path() + "/otro.txt";
            testsupport::writeFile(otro, "otro programa\n");
            ASSERT_GT(server_.submit(c.cola, otro, "otro"), 0) << server_.lastOutput().toStdString();
        }
        elegirImpresora(c.cola);
        DialogScript despues;
        EXPECT_EQ(imprimir(f).join(" | ").toStdString(), QStringList({kCopias, kFinalizo}).join(" | ").toStdString())
            << server_.log().right(1500).toStdString();
        EXPECT_EQ(marca(f), 0);
        EXPECT_EQ(ubicacion().toStdString(), ("Formulario " + formulario(f) + " enviado a \"" + c.cola + "\"").toStdString());
        // Held while it waits, before the printer goes on.
        if (c.cola == "Retiene") {
            ASSERT_TRUE(server_.run("lp", {"-i", QString::number(trabajo()), "-H", "indefinite"}))
                << server_.lastOutput().toStdString();
        }
        server_.release(c.cola);
        if (c.cola == "Retiene") {
            ASSERT_TRUE(esperar([&] { return !despues.texts().isEmpty(); }));
            EXPECT_EQ(marca(f), 0);
            ASSERT_TRUE(server_.run("cancel", {QString::number(trabajo())})) << server_.lastOutput().toStdString();
        }
        ASSERT_TRUE(esperar([&] { return printing::trabajosGuardados().isEmpty(); }))
            << server_.log().right(1500).toStdString();
        esperar([&] { return despues.texts().size() >= c.cuadros().size() && marca(f) == c.marca; });
        EXPECT_EQ(despues.texts().join(" | ").toStdString(), c.cuadros().join(" | ").toStdString());
        EXPECT_EQ(marca(f), c.marca);
        EXPECT_EQ(ubicacion().toStdString(), c.ubicacion().toStdString());
    }
}

// Jobs still open when the program ends are settled at the next start from the server's history:
// one completed meanwhile marks its form; one aborted meanwhile and one the server no longer knows
// leave theirs unprinted, said in one box.
TEST_F(PrintServerTest, JobsOpenWhenTheProgramEndedAreSettledAtTheNextStart)
{
    const Familia &cm01 = kFamilias[0], &cm03 = kFamilias[1], &cm05 = kFamilias[2];
    {
        DialogScript s;
        ASSERT_TRUE(server_.run("cupsdisable", {kCola}));
        imprimir(cm05);
        ASSERT_TRUE(server_.addQueue("Borrada"));
        ASSERT_TRUE(server_.run("cupsdisable", {"Borrada"}));
        elegirImpresora("Borrada");
        imprimir(cm03);
        ASSERT_TRUE(server_.addQueue("Tarde", "abortar-tarde"));
        elegirImpresora("Tarde");
        imprimir(cm01);
        // The program ends with the three jobs open.
        printing::dejarDeSeguir();
    }
    server_.release("Tarde");
    const QList<printing::TrabajoAbierto> abiertos = printing::trabajosGuardados();
    ASSERT_EQ(abiertos.size(), 3);
    // While it is closed: the paused printer goes on, the failing one aborts, the other queue goes
    // with its jobs.
    ASSERT_TRUE(server_.run("cupsenable", {kCola}));
    const auto estado = [&](int i) { return report::jobState(abiertos[i].trabajo, abiertos[i].cola, abiertos[i].titulo, abiertos[i].origen).kind; };
    ASSERT_TRUE(esperar([&] { return estado(0) == report::JobState::Completed && estado(2) == report::JobState::Aborted; }))
        << server_.log().right(1500).toStdString();
    ASSERT_TRUE(server_.run("lpadmin", {"-x", "Borrada"}));
    EXPECT_EQ(marca(cm05), 0);

    DialogScript inicio;
    core::entryPoints().retomarImpresiones();
    ASSERT_TRUE(esperar([&] { return printing::trabajosGuardados().isEmpty() && !inicio.texts().isEmpty(); }));
    EXPECT_EQ(inicio.texts().join(" | ").toStdString(),
              noImpresos({"No se sabe si se imprimió el Formulario " + formulario(cm03) +
                              ": La impresora \"Borrada\" no informa qué fue del trabajo; queda como no impreso",
                          "No se imprimió el Formulario " + formulario(cm01) + ": La impresora \"Tarde\" abortó el trabajo"})
                  .toStdString());
    EXPECT_EQ(marca(cm05), 1);
    EXPECT_EQ(marca(cm01), 0);
    EXPECT_EQ(marca(cm03), 0);
}

namespace {

const QString kNoSeSigue = QStringLiteral("\nEl Formulario %1 queda como no impreso: no se seguirá su trabajo en la impresora \"%2\".");
const QString kNoSeLee = QStringLiteral(
    "3044 - No se puede leer el archivo Impresiones.pendientes: %1\n"
    "Los formularios enviados a imprimir cuyo trabajo no había terminado quedan como no impresos.");

// For a scope: the test's thread (the program's user thread) without the administrator's right to
// pass over permission bits, as an ordinary user runs the program; nothing changes for a process
// that never had it.
class ComoUsuarioComun {
public:
    ComoUsuarioComun()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct sin[2] = {saved_[0], saved_[1]};
        sin[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, sin) == 0;
    }
    ~ComoUsuarioComun()
    {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    ComoUsuarioComun(const ComoUsuarioComun&) = delete;
    ComoUsuarioComun& operator=(const ComoUsuarioComun&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

// The jobs' file as an earlier version wrote it: five fields a line, without the job's creation.
void escribirComoAntes(const QList<printing::TrabajoAbierto>& trabajos)
{
    QByteArray texto;
    for (const printing::TrabajoAbierto& t : trabajos)
        texto += QStringList{t.tipo, t.numForm, t.cola, QString::number(t.trabajo), t.titulo}.join('\t').toUtf8() + '\n';
    testsupport::writeFile(printing::archivoTrabajos(), texto);
}

// Whether this thread can open `ruta` with `modo`; when it can, errno tells it passes over the
// permission bits.
bool puede(const QString& ruta, int modo)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), modo | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    errno = EPERM;
    return true;
}

struct stat estadoDe(const QString& ruta)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(ruta).constData(), &st);
    return st;
}

}  // namespace

// Whatever stands at the jobs' file's name that the start cannot read as a plain file of its own is
// said at the start, and none of it is read: a link, a pipe (the start returns), a device, lines
// that are no jobs. The next job replaces the name with a plain file of its own; what a link named
// (the database, another file) is never written. (A plain file the copy cannot read is left as it
// is: AKeepOrASettleOverAJobsFileItCannotReadLeavesItAsItIs.)
TEST_F(PrintServerTest, AJobsFileTheStartCannotReadIsSaidAndTheNextJobReplacesIt)
{
    const QString archivo = printing::archivoTrabajos();
    const QString otro = home_.path() + "/otro archivo.txt";
    testsupport::writeFile(otro, "de otro programa\n");
    const Familia& cm05 = kFamilias[2];
    ASSERT_TRUE(server_.addQueue("Lenta", "lenta"));
    elegirImpresora("Lenta");
    struct Caso {
        const char* nombre;
        std::function<bool()> poner;  // false: this machine cannot make it
        QString motivo;
    };
    const Caso casos[] = {
        {"enlace a la base de datos", [&] { return QFile::link(databasePath(), archivo); }, "es un enlace a otro archivo"},
        {"enlace a otro archivo", [&] { return QFile::link(otro, archivo); }, "es un enlace a otro archivo"},
        {"tubería", [&] { return ::mkfifo(QFile::encodeName(archivo).constData(), 0600) == 0; }, "no es un archivo común"},
        // A device that never ends a read.
        {"dispositivo", [&] { return ::mknod(QFile::encodeName(archivo).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0; },
         "no es un archivo común"},
        {"líneas que no son trabajos",
         [&] {
             testsupport::writeFile(archivo, "CM05\t1\n" + QByteArray("SQLite format 3\0\x10\0", 18));
             return true;
         },
         "2 de sus líneas no son trabajos de impresión"},
    };
    const QByteArray antesOtro = testsupport::readFile(otro);
    const struct stat antesBase = estadoDe(databasePath());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        printing::dejarDeSeguir();
        QFile::remove(archivo);
        if (!c.poner()) {
            std::cout << "[ OMITIDO  ] " << c.nombre << ": " << std::strerror(errno) << "\n";
            continue;
        }
        {
            DialogScript inicio;
            // A start held by the pipe is let go (a writer appears) after a minute, and fails.
            std::atomic<bool> volvio = false, retenido = false;
            std::thread vigia([&] {
                QElapsedTimer t;
                t.start();
                while (!volvio) {
                    QThread::msleep(20);
                    if (t.elapsed() < 60000 || !S_ISFIFO(estadoDe(archivo).st_mode)) continue;
                    const int fd = ::open(QFile::encodeName(archivo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd < 0) continue;
                    retenido = true;
                    ::close(fd);
                }
            });
            {
                ComoUsuarioComun usuario;
                core::entryPoints().retomarImpresiones();
            }
            volvio = true;
            vigia.join();
            EXPECT_FALSE(retenido);
            EXPECT_EQ(inicio.texts().join(" | ").toStdString(), kNoSeLee.arg(c.motivo).toStdString());
        }
        EXPECT_EQ(marca(kFamilias[1]), 0);
        {
            // What the copy cannot read it cannot keep either: the new job's line replaces it.
            ComoUsuarioComun usuario;
            EXPECT_EQ(imprimir(cm05).join(" | ").toStdString(), QStringList({kCopias, kFinalizo}).join(" | ").toStdString());
        }
        const QList<printing::TrabajoAbierto> guardados = printing::trabajosGuardados();
        ASSERT_EQ(guardados.size(), 1);
        EXPECT_EQ(guardados[0].titulo, formulario(cm05));
        EXPECT_TRUE(S_ISREG(estadoDe(archivo).st_mode));
        EXPECT_EQ(testsupport::readFile(otro), antesOtro);
        const struct stat base = estadoDe(databasePath());
        EXPECT_EQ(base.st_ino, antesBase.st_ino);
        EXPECT_EQ(base.st_size, antesBase.st_size);
        EXPECT_EQ(printedFlag(cm05.tabla, numeros_.at("CM05")), 0);  // the database still reads
    }
}

// A job that cannot be kept (a folder stands at the name, the program folder cannot be written, a
// link or a pipe stands at the lock file's name, the lock file cannot be written) is said at once,
// and is not followed: its form stays unprinted when it completes. Nothing a link at the lock
// file's name names is opened.
TEST_F(PrintServerTest, AJobThatCannotBeKeptIsSaidAndItsFormStaysUnprinted)
{
    const QString archivo = printing::archivoTrabajos();
    // The print's own working files are there already: only the jobs' file is new.
    testsupport::writeFile(folder() + "Mancha.rv4", "");
    testsupport::writeFile(folder() + "Mancha.lck", "");
    struct Caso {
        const char* nombre;
        QString cola;
        std::function<bool()> poner;  // false: this machine cannot make it
        std::function<void()> quitar;
        QString inicio;  // the start's box, if any
        QString falla;   // the box of the job that cannot be kept
    };
    const QByteArray carpeta = QFile::encodeName(folder());
    const QString cerrojo = folder() + "Impresiones.lck";
    const Caso casos[] = {
        {"carpeta con el nombre del archivo", "Lenta1", [&] { return QDir().mkdir(archivo); },
         [&] { ASSERT_TRUE(QDir().rmdir(archivo)); }, kNoSeLee.arg("es una carpeta"),
         "3044 - No se puede abrir el archivo Impresiones.pendientes: es una carpeta"},
        {"carpeta del programa sin permiso de escritura", "Lenta2",
         [&] {
             if (::chmod(carpeta.constData(), 0555) != 0) return false;
             ComoUsuarioComun usuario;
             const QString prueba = folder() + "prueba";
             if (!puede(prueba, O_WRONLY | O_CREAT | O_EXCL)) return true;
             QFile::remove(prueba);
             return false;
         },
         [&] { ASSERT_EQ(::chmod(carpeta.constData(), 0755), 0); }, QString(),
         "3027 - No se puede crear ni modificar el archivo Impresiones.pendientes: la carpeta del programa no admite escritura"},
        {"enlace con el nombre del cerrojo", "Lenta3", [&] { QFile::remove(cerrojo); return QFile::link(databasePath(), cerrojo); },
         [&] { ASSERT_TRUE(QFile::remove(cerrojo)); }, QString(),
         "3044 - No se puede abrir el archivo Impresiones.lck: es un enlace a otro archivo"},
        {"tubería con el nombre del cerrojo", "Lenta4",
         [&] {
             QFile::remove(cerrojo);
             return ::mkfifo(QFile::encodeName(cerrojo).constData(), 0600) == 0;
         },
         [&] { ASSERT_TRUE(QFile::remove(cerrojo)); }, QString(),
         "3044 - No se puede abrir el archivo Impresiones.lck: no es un archivo común"},
        {"cerrojo sin permiso de escritura", "Lenta5",
         [&] {
             QFile::remove(cerrojo);
             testsupport::writeFile(cerrojo, "");
             if (::chmod(QFile::encodeName(cerrojo).constData(), 0444) != 0) return false;
             ComoUsuarioComun usuario;
             return !puede(cerrojo, O_RDWR);
         },
         [&] { ASSERT_TRUE(QFile::remove(cerrojo)); }, QString(),
         "3027 - No se puede modificar el archivo Impresiones.lck: no tiene permiso de escritura"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        printing::dejarDeSeguir();
        ASSERT_TRUE(server_.addQueue(c.cola, "lenta"));
        elegirImpresora(c.cola);
        if (!c.poner()) {
            std::cout << "[ OMITIDO  ] " << c.nombre << ": " << std::strerror(errno) << "\n";
            c.quitar();
            continue;
        }
        {
            DialogScript inicio;
            core::entryPoints().retomarImpresiones();
            EXPECT_EQ(inicio.texts().join(" | ").toStdString(), c.inicio.toStdString());
        }
        QStringList cuadros;
        {
            ComoUsuarioComun usuario;
            cuadros = imprimir(kFamilias[2]);
        }
        c.quitar();
        EXPECT_EQ(cuadros.join(" | ").toStdString(),
                  QStringList({kCopias, c.falla + kNoSeSigue.arg(formulario(kFamilias[2]), c.cola), kFinalizo}).join(" | ").toStdString());
        EXPECT_EQ(ubicacion().toStdString(), ("Formulario " + formulario(kFamilias[2]) + " enviado a \"" + c.cola + "\"").toStdString());
        EXPECT_TRUE(printing::trabajosGuardados().isEmpty());
        // A form printed after it on the same printer is followed and marked, and by then the
        // first job completed: had it been followed, its form would be marked too.
        const Familia& cm01 = kFamilias[0];
        EXPECT_EQ(imprimir(cm01).join(" | ").toStdString(), QStringList({kCopias, kFinalizo}).join(" | ").toStdString());
        EXPECT_EQ(printing::trabajosGuardados().size(), 1);
        server_.release(c.cola);
        EXPECT_TRUE(esperar([&] { return marca(cm01) == 1; })) << server_.log().right(1500).toStdString();
        EXPECT_EQ(marca(kFamilias[2]), 0);
        Base().execute("UPDATE CNV_PadronRpt SET Prp_i_Impreso = 0");
    }
}

// The start removes the new files an interrupted write of the jobs' file, or of its lock file, left
// (the name, a dot and six letters or digits: plain files of its own) and nothing else.
TEST_F(PrintServerTest, TheStartRemovesWhatAnInterruptedWriteOfTheJobsFileLeft)
{
    const QString archivo = printing::archivoTrabajos();
    testsupport::writeFile(archivo + ".a1B2c3", "CM05\t1\tOficina\t1\tCM05 Nro 1\t1\troot\n");
    testsupport::writeFile(archivo + ".Zz9Yy8", "");
    testsupport::writeFile(folder() + "Impresiones.lck.q1W2e3", "");
    ASSERT_TRUE(QDir().mkdir(archivo + ".carpet"));
    ASSERT_TRUE(QFile::link(databasePath(), archivo + ".enlace"));
    testsupport::writeFile(archivo + ".bak", "copia");
    testsupport::writeFile(archivo + ".abc", "");
    testsupport::writeFile(archivo + ".abcdefg", "");
    testsupport::writeFile(folder() + "Otro.pendientes.a1B2c3", "");
    const QStringList antes = QDir(folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    DialogScript inicio;
    core::entryPoints().retomarImpresiones();
    EXPECT_TRUE(inicio.texts().isEmpty()) << inicio.texts().join(" | ").toStdString();
    QStringList quedan = antes;
    quedan.removeAll("Impresiones.pendientes.a1B2c3");
    quedan.removeAll("Impresiones.pendientes.Zz9Yy8");
    quedan.removeAll("Impresiones.lck.q1W2e3");
    QStringList hay = QDir(folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // The lock file the start made.
    EXPECT_EQ(hay.removeAll("Impresiones.lck"), 1);
    EXPECT_EQ(hay.join(' ').toStdString(), quedan.join(' ').toStdString());
}

// Two jobs open at once on one printer are both kept and followed, and each form is marked when its
// job completes: jobs printed now, and jobs an earlier version kept (they differ only by number).
TEST_F(PrintServerTest, TwoJobsOpenOnOnePrinterAreBothFollowedAndBothMarked)
{
    const Familia &cm01 = kFamilias[0], &cm05 = kFamilias[2];
    for (const bool comoAntes : {false, true}) {
        SCOPED_TRACE(comoAntes ? "guardados por una versión anterior" : "impresos ahora");
        const QString cola = comoAntes ? "Lenta2" : "Lenta1";
        ASSERT_TRUE(server_.addQueue(cola, "lenta"));
        elegirImpresora(cola);
        imprimir(cm05);
        imprimir(cm01);
        QList<printing::TrabajoAbierto> abiertos = printing::trabajosGuardados();
        ASSERT_EQ(abiertos.size(), 2);
        EXPECT_NE(abiertos[0].trabajo, abiertos[1].trabajo);
        if (comoAntes) {
            printing::dejarDeSeguir();
            escribirComoAntes(abiertos);
            DialogScript inicio;
            core::entryPoints().retomarImpresiones();
            EXPECT_TRUE(inicio.texts().isEmpty()) << inicio.texts().join(" | ").toStdString();
        }
        server_.release(cola);
        EXPECT_TRUE(esperar([&] { return marca(cm05) == 1 && marca(cm01) == 1; })) << server_.log().right(1500).toStdString();
        EXPECT_TRUE(esperar([&] { return printing::trabajosGuardados().isEmpty(); }));
        Base().execute("UPDATE CNV_PadronRpt SET Prp_i_Impreso = 0");
        Base().execute("UPDATE CNV_Padron1CM05 SET Prd_i_Impreso = 0");
    }
}

// After the server's history was cleared while the program was closed, a job that got the number
// of one the program kept is not taken for it, though it went to the same printer: another user's
// job of the same title, one of the same user made later, and, for a job an earlier version kept
// (which knew neither), one of another title or made after the file was written. The kept job is
// then said as one the server does not know; the form stays unprinted. A job of such a file that
// the server still knows is settled as before.
TEST_F(PrintServerTest, ANumberTheServerGivesAgainIsNotTakenForTheJobKeptUnderIt)
{
    const Familia& cm05 = kFamilias[2];
    const QString documento = home_.path() + "/otro.pdf";
    testsupport::writeFile(documento, "%PDF-1.4\n%%EOF\n");
    const QString desconocido = noImpresos({"No se sabe si se imprimió el Formulario " + formulario(cm05) +
                                            ": La impresora \"Oficina\" no informa qué fue del trabajo; queda como no impreso"});
    struct Caso {
        const char* nombre;
        bool comoAntes;     // the file as an earlier version wrote it, before the server forgot
        bool olvida;        // the server forgets its jobs while the program is closed
        QString usuario;    // of the job that gets the number ("": the test's own)
        QString titulo;     // of that job ("": the form's)
        bool despues;       // that job is made after the file was last written
        bool archivoDespues;  // the earlier version's file is written after that job was made
        QString cuadros;
        qint64 marca;
    };
    const Caso casos[] = {
        {"otro usuario, el mismo título", false, true, "otro", "", true, false, desconocido, 0},
        {"el mismo usuario, más tarde", false, true, "", "", true, false, desconocido, 0},
        {"versión anterior, trabajo propio completado", true, false, "", "", false, false, "", 1},
        {"versión anterior, otro título hecho antes del archivo", false, true, "", "Otro documento", true, true, desconocido, 0},
        {"versión anterior, el mismo título hecho después del archivo", true, true, "", "", true, false, desconocido, 0},
        {"versión anterior, otro usuario, el mismo título hecho antes del archivo", false, true, "otro", "", true, true, desconocido, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        printing::dejarDeSeguir();
        Base().execute("UPDATE CNV_Padron1CM05 SET Prd_i_Impreso = 0");
        // A fresh history: the form's job gets number 1, and waits on the paused printer.
        ASSERT_TRUE(server_.restart(true)) << server_.failed().toStdString();
        ASSERT_TRUE(server_.run("cupsdisable", {kCola}));
        elegirImpresora(kCola);
        imprimir(cm05);
        printing::dejarDeSeguir();
        const QList<printing::TrabajoAbierto> abiertos = printing::trabajosGuardados();
        ASSERT_EQ(abiertos.size(), 1);
        ASSERT_EQ(abiertos[0].trabajo, 1);
        if (c.comoAntes) escribirComoAntes(abiertos);
        // Every job is made in a second after the file's last change.
        const qint64 escrito = estadoDe(printing::archivoTrabajos()).st_mtim.tv_sec;
        ASSERT_TRUE(esperar([&] { return QDateTime::currentSecsSinceEpoch() > escrito; }));
        if (c.olvida) {
            ASSERT_TRUE(server_.restart(true)) << server_.failed().toStdString();
        }
        ASSERT_TRUE(server_.run("cupsenable", {kCola}));
        if (c.olvida) {
            EXPECT_EQ(server_.submit(kCola, documento, c.titulo.isEmpty() ? formulario(cm05) : c.titulo, c.usuario), 1)
                << server_.lastOutput().toStdString();
        }
        ASSERT_TRUE(server_.waitForOutputs(1)) << server_.log().right(1500).toStdString();
        if (c.archivoDespues) escribirComoAntes(abiertos);
        DialogScript inicio;
        core::entryPoints().retomarImpresiones();
        ASSERT_TRUE(esperar([&] { return printing::trabajosGuardados().isEmpty(); }));
        esperar([&] { return inicio.texts().size() >= (c.cuadros.isEmpty() ? 0 : 1) && marca(cm05) == c.marca; });
        EXPECT_EQ(inicio.texts().join(" | ").toStdString(), c.cuadros.toStdString());
        EXPECT_EQ(marca(cm05), c.marca);
        for (const QString& f : server_.outputs()) QFile::remove(server_.outputFolder() + "/" + f);
    }
}

// Lines of the jobs' file that are not jobs beside lines that are: the start says how many it could
// not read, and follows the jobs of the others to their end.
TEST_F(PrintServerTest, LinesOfTheJobsFileThatAreNoJobsAreSaidAndTheOthersAreFollowed)
{
    const Familia& cm05 = kFamilias[2];
    ASSERT_TRUE(server_.addQueue("Lenta", "lenta"));
    guardar("Lenta", cm05.tipo);
    const QString archivo = printing::archivoTrabajos();
    const QByteArray trabajos = testsupport::readFile(archivo);
    const QString siguen = "; los trabajos de las demás líneas se seguirán hasta que terminen.";
    const struct {
        QByteArray ajenas;
        QString cuadro;
    } casos[] = {
        {"CM05\t1\n",
         "3044 - No se puede leer una línea del archivo Impresiones.pendientes: no es un trabajo de impresión\n"
         "El formulario de esa línea queda como no impreso" + siguen},
        {"de otro programa\nCM09\t1\tLenta\t1\tCM09 Nro 1\t1\n" + QByteArray("SQLite format 3\0\x10\0", 18) + "\n",
         "3044 - No se pueden leer 3 líneas del archivo Impresiones.pendientes: no son trabajos de impresión\n"
         "Los formularios de esas líneas quedan como no impresos" + siguen},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuadro.toStdString());
        printing::dejarDeSeguir();
        testsupport::writeFile(archivo, c.ajenas + trabajos);
        DialogScript inicio;
        core::entryPoints().retomarImpresiones();
        EXPECT_EQ(inicio.texts().join(" | ").toStdString(), c.cuadro.toStdString());
    }
    DialogScript despues;
    server_.release("Lenta");
    EXPECT_TRUE(esperar([&] { return marca(cm05) == 1 && printing::trabajosGuardados().isEmpty(); }))
        << server_.log().right(1500).toStdString();
    EXPECT_TRUE(despues.texts().isEmpty()) << despues.texts().join(" | ").toStdString();
}

// A job that ends when its line cannot be taken out of the jobs' file (the program folder takes no
// more writes) marks its form, and the failure is said; the line stays for the next start.
TEST_F(PrintServerTest, AJobsFileThatCannotBeRewrittenWhenAJobEndsIsSaid)
{
    const Familia& cm05 = kFamilias[2];
    ASSERT_TRUE(server_.addQueue("Lenta", "lenta"));
    guardar("Lenta", cm05.tipo);
    const QByteArray carpeta = QFile::encodeName(folder());
    ASSERT_EQ(::chmod(carpeta.constData(), 0555), 0);
    DialogScript cuadros;
    bool hecho = false;
    {
        ComoUsuarioComun usuario;
        const QString prueba = folder() + "prueba";
        hecho = !puede(prueba, O_WRONLY | O_CREAT | O_EXCL);
        if (!hecho) QFile::remove(prueba);
        else {
            server_.release("Lenta");
            esperar([&] { return !cuadros.texts().isEmpty(); });
        }
    }
    ASSERT_EQ(::chmod(carpeta.constData(), 0755), 0);
    if (!hecho) GTEST_SKIP() << "la carpeta del programa admite escritura sin permiso";
    EXPECT_EQ(cuadros.texts().join(" | ").toStdString(),
              "3027 - No se puede crear ni modificar el archivo Impresiones.pendientes: la carpeta del programa no admite "
              "escritura\nAl iniciar el programa se volverá a consultar la impresora por los trabajos ya terminados.");
    EXPECT_EQ(marca(cm05), 1);
    EXPECT_EQ(enArchivo().toStdString(), linea("Lenta", cm05).toStdString());
}

// A plain file at the jobs' file's name that the copy cannot read may hold another copy's jobs:
// neither a job kept nor a job settled replaces it. The start says it; a keep fails, says why and
// leaves its form unprinted; a settle marks its form, says why and leaves its line for the next
// start; the file stays byte for byte. (A file far larger than any jobs' file is no copy's, and is
// replaced: AFileFarLargerThanAnyJobsFileIsReplacedAndTheNextPrintIsFollowedToItsEnd.)
TEST_F(PrintServerTest, AKeepOrASettleOverAJobsFileItCannotReadLeavesItAsItIs)
{
    const Familia &cm01 = kFamilias[0], &cm05 = kFamilias[2];
    const QString archivo = printing::archivoTrabajos();
    const QByteArray ruta = QFile::encodeName(archivo);
    struct Caso {
        const char* nombre;
        QString cola;
        std::function<bool()> poner;  // false: this machine cannot make it
        QString motivo;
    };
    const Caso casos[] = {
        {"sin permiso de lectura", "Lenta1",
         [&] {
             if (::chmod(ruta.constData(), 0) != 0) return false;
             ComoUsuarioComun usuario;
             return !puede(archivo, O_RDONLY);
         },
         "no tiene permiso de lectura"},
    };
    // The file's bytes, read as its owner whatever its mode.
    const auto contenido = [&] {
        const mode_t modo = estadoDe(archivo).st_mode & 07777;
        ::chmod(ruta.constData(), 0600);
        const QByteArray bytes = testsupport::readFile(archivo);
        ::chmod(ruta.constData(), modo);
        return bytes;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        printing::dejarDeSeguir();
        QFile::remove(archivo);
        Base().execute("UPDATE CNV_Padron1CM05 SET Prd_i_Impreso = 0");
        for (const QString& f : server_.outputs()) QFile::remove(server_.outputFolder() + "/" + f);
        ASSERT_TRUE(server_.addQueue(c.cola, "lenta"));
        elegirImpresora(c.cola);
        guardar(c.cola, cm05.tipo);
        ASSERT_EQ(enArchivo().toStdString(), linea(c.cola, cm05).toStdString());
        if (!c.poner()) {
            std::cout << "[ OMITIDO  ] " << c.nombre << ": " << std::strerror(errno) << "\n";
            continue;
        }
        const QByteArray antes = contenido();
        const ino_t inodo = estadoDe(archivo).st_ino;
        const QString falla = "3044 - No se puede leer el archivo Impresiones.pendientes: " + c.motivo;
        {
            ComoUsuarioComun usuario;
            {
                DialogScript inicio;
                core::entryPoints().retomarImpresiones();
                EXPECT_EQ(inicio.texts().join(" | ").toStdString(), kNoSeLee.arg(c.motivo).toStdString());
            }
            EXPECT_EQ(imprimir(cm01).join(" | ").toStdString(),
                      QStringList({kCopias, falla + kNoSeSigue.arg(formulario(cm01), c.cola), kFinalizo}).join(" | ").toStdString());
            DialogScript asentar;
            server_.release(c.cola);
            EXPECT_TRUE(esperar([&] { return marca(cm05) == 1 && !asentar.texts().isEmpty(); })) << server_.log().right(1500).toStdString();
            EXPECT_EQ(asentar.texts().join(" | ").toStdString(),
                      (falla + "\nAl iniciar el programa se volverá a consultar la impresora por los trabajos ya terminados.").toStdString());
        }
        ASSERT_TRUE(server_.waitForOutputs(2)) << server_.log().right(1500).toStdString();
        EXPECT_EQ(marca(cm01), 0);
        EXPECT_EQ(estadoDe(archivo).st_ino, inodo);
        EXPECT_TRUE(contenido() == antes) << "el archivo cambió";
        ::chmod(ruta.constData(), 0644);
    }
}

// A plain file far larger than any jobs' file (269 MB, sparse) stands at the jobs' file's name: by
// the program's own rule it holds no copy's jobs. The start says it is not a jobs' file; the next
// print replaces it with its job's line and is followed to its end, which marks its form and leaves
// no line, with no box.
TEST_F(PrintServerTest, AFileFarLargerThanAnyJobsFileIsReplacedAndTheNextPrintIsFollowedToItsEnd)
{
    const Familia& cm05 = kFamilias[2];
    const QString archivo = printing::archivoTrabajos();
    ASSERT_TRUE(server_.addQueue("Lenta", "lenta"));
    elegirImpresora("Lenta");
    {
        const int fd = ::open(QFile::encodeName(archivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const int hecho = ::ftruncate(fd, 269'000'000);
        ::close(fd);
        ASSERT_EQ(hecho, 0) << std::strerror(errno);
    }
    {
        DialogScript inicio;
        core::entryPoints().retomarImpresiones();
        EXPECT_EQ(inicio.texts().join(" | ").toStdString(), kNoSeLee.arg("no es un archivo de trabajos de impresión").toStdString());
    }
    EXPECT_EQ(imprimir(cm05).join(" | ").toStdString(), QStringList({kCopias, kFinalizo}).join(" | ").toStdString());
    EXPECT_EQ(enArchivo().toStdString(), linea("Lenta", cm05).toStdString());
    EXPECT_LT(estadoDe(archivo).st_size, 4096);
    DialogScript fin;
    server_.release("Lenta");
    EXPECT_TRUE(esperar([&] { return marca(cm05) == 1 && !QFileInfo::exists(archivo); }))
        << server_.log().right(1500).toStdString();
    ASSERT_TRUE(server_.waitForOutputs(1)) << server_.log().right(1500).toStdString();
    EXPECT_TRUE(fin.texts().isEmpty()) << fin.texts().join(" | ").toStdString();
}

// While the program runs, the print server's history is cleared (it restarted without its jobs) and
// it gives the number of a job the program still follows to the job of another form on the same
// printer: each is its own job, kept and followed to its own end. The first is said as one the
// server does not know; the second marks its form when it prints.
TEST_F(PrintServerTest, ANumberTheServerGivesAgainWhileTheProgramRunsIsAnotherJob)
{
    const Familia &cm01 = kFamilias[0], &cm05 = kFamilias[2];
    ASSERT_TRUE(server_.addQueue("Lenta", "lenta"));
    const printing::TrabajoAbierto primero = guardar("Lenta", cm05.tipo);
    ASSERT_TRUE(server_.restart(true)) << server_.failed().toStdString();
    ASSERT_TRUE(server_.run("cupsenable", {"Lenta"}));
    // No event of the program runs between the two: what its follower learnt of the first job
    // meanwhile is not settled yet.
    const printing::TrabajoAbierto segundo = guardar("Lenta", cm01.tipo);
    ASSERT_EQ(segundo.trabajo, primero.trabajo);
    EXPECT_EQ(enArchivo().toStdString(), (linea("Lenta", cm01) + " | " + linea("Lenta", cm05)).toStdString());
    DialogScript cuadros;
    server_.release("Lenta");
    ASSERT_TRUE(esperar([&] { return marca(cm01) == 1 && printing::trabajosGuardados().isEmpty() && !cuadros.texts().isEmpty(); }))
        << server_.log().right(1500).toStdString();
    EXPECT_EQ(cuadros.texts().join(" | ").toStdString(),
              noImpresos({"No se sabe si se imprimió el Formulario " + formulario(cm05) +
                          ": La impresora \"Lenta\" no informa qué fue del trabajo; queda como no impreso"})
                  .toStdString());
    EXPECT_EQ(marca(cm05), 0);
}

namespace {

// Another user's copy of the program on the same program folder, in a process of its own: forked
// from the test's before the test follows any job, with its own session, its own connection to the
// print server as the user "otro", and its own follower of jobs. It runs its events between the
// orders the test sends it (its jobs are settled then), answers each order when done, and ends
// when told, its open jobs left in the file.
class OtraCopia {
public:
    // `hacer` carries out an order in the copy; true when it went well.
    OtraCopia(const testsupport::PrintServer& servidor, const std::function<bool(const QByteArray&)>& hacer)
    {
        int ordenes[2], respuestas[2];
        if (::pipe2(ordenes, O_CLOEXEC) != 0) return;
        if (::pipe2(respuestas, O_CLOEXEC) != 0) {
            ::close(ordenes[0]);
            ::close(ordenes[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ordenes[1]);
            ::close(respuestas[0]);
            servidor.connectAs("otro");
            Abrir_Base();
            if (!dbVorudiva) ::_exit(2);
            DialogScript cuadros;
            QByteArray orden;
            for (;;) {
                pollfd p{ordenes[0], POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    char c = 0;
                    if (::read(ordenes[0], &c, 1) != 1) ::_exit(0);  // the test is gone
                    if (c != '\n') {
                        orden += c;
                        continue;
                    }
                    if (orden == "fin") {
                        printing::dejarDeSeguir();
                        ::_exit(0);
                    }
                    const char respuesta = hacer(std::exchange(orden, {})) ? 'y' : 'n';
                    if (::write(respuestas[1], &respuesta, 1) != 1) ::_exit(3);
                }
                QCoreApplication::processEvents();
            }
        }
        ::close(ordenes[0]);
        ::close(respuestas[1]);
        ordenes_ = ordenes[1];
        respuestas_ = respuestas[0];
        if (pid_ < 0) terminar();
    }
    ~OtraCopia() { terminar(); }
    OtraCopia(const OtraCopia&) = delete;
    OtraCopia& operator=(const OtraCopia&) = delete;

    // Sends the order and waits (up to a minute) for the copy to carry it out; true when it did.
    bool pedir(const QByteArray& orden)
    {
        const QByteArray linea = orden + '\n';
        if (ordenes_ < 0 || ::write(ordenes_, linea.constData(), size_t(linea.size())) != linea.size()) return false;
        pollfd p{respuestas_, POLLIN, 0};
        char respuesta = 0;
        return ::poll(&p, 1, 60000) > 0 && ::read(respuestas_, &respuesta, 1) == 1 && respuesta == 'y';
    }
    // Ends the copy (it stops following its jobs, as the program does when it ends); true when it
    // ended well.
    bool terminar()
    {
        if (ordenes_ >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(ordenes_, "fin\n", 4);
            ::close(std::exchange(ordenes_, -1));
            ::close(std::exchange(respuestas_, -1));
        }
        int estado = -1;
        if (pid_ > 0 && ::waitpid(std::exchange(pid_, -1), &estado, 0) < 0) return false;
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }

private:
    pid_t pid_ = -1;
    int ordenes_ = -1, respuestas_ = -1;
};

}  // namespace

// Two users of one installation run a copy of the program each on one program folder, and keep
// and settle jobs in turns: every job of both stays in the jobs' file until it ends, and each copy
// settles only its own. A copy that ends leaves its open job there; the other copy's start does not
// take it, and its own next start settles it. Each job goes to a printer of its own, which ends it
// when the test lets it.
TEST_F(PrintServerTest, TwoCopiesOnOneProgramFolderKeepEachOthersJobs)
{
    const Familia &cm01 = kFamilias[0], &cm03 = kFamilias[1], &cm05 = kFamilias[2];
    for (const char* cola : {"Uno", "Dos", "Tres", "Cuatro"}) ASSERT_TRUE(server_.addQueue(cola, "lenta"));
    testsupport::writeFile(home_.path() + "/documento.pdf", "%PDF-1.4\n%%EOF\n");
    frmMain::Descartar();
    DialogScript cuadros;
    const auto orden = [this](const QByteArray& o) {
        if (o == "retomar") {
            printing::retomarTrabajos();
            return true;
        }
        // "<queue> <family>"
        const QList<QByteArray> c = o.split(' ');
        return guardar(QString::fromUtf8(c[0]), QString::fromUtf8(c[1])).trabajo > 0;
    };
    OtraCopia otra(server_, orden);

    guardar("Uno", cm05.tipo);
    ASSERT_TRUE(otra.pedir("Dos CM01"));
    guardar("Tres", cm03.tipo);
    EXPECT_EQ(enArchivo().toStdString(),
              QStringList({linea("Dos", cm01), linea("Tres", cm03), linea("Uno", cm05)}).join(" | ").toStdString());
    // The other copy's job ends: that copy marks its form and takes its line out.
    server_.release("Dos");
    EXPECT_TRUE(esperar([&] { return marca(cm01) == 1 && enArchivo() == linea("Tres", cm03) + " | " + linea("Uno", cm05); }))
        << enArchivo().toStdString();
    Base().execute("UPDATE CNV_PadronRpt SET Prp_i_Impreso = 0");
    ASSERT_TRUE(otra.pedir("Cuatro CM01"));
    EXPECT_EQ(enArchivo().toStdString(),
              QStringList({linea("Cuatro", cm01), linea("Tres", cm03), linea("Uno", cm05)}).join(" | ").toStdString());
    server_.release("Uno");
    EXPECT_TRUE(esperar([&] { return marca(cm05) == 1 && enArchivo() == linea("Cuatro", cm01) + " | " + linea("Tres", cm03); }))
        << enArchivo().toStdString();
    // The other copy ends with its job open, and the job prints.
    EXPECT_TRUE(otra.terminar());
    server_.release("Cuatro");
    ASSERT_TRUE(server_.waitForOutputs(3)) << server_.log().right(1500).toStdString();
    // This copy starts again: the other user's job is not its own, and stays.
    printing::dejarDeSeguir();
    {
        DialogScript inicio;
        core::entryPoints().retomarImpresiones();
        EXPECT_TRUE(inicio.texts().isEmpty()) << inicio.texts().join(" | ").toStdString();
    }
    server_.release("Tres");
    EXPECT_TRUE(esperar([&] { return marca(cm03) == 1 && enArchivo() == linea("Cuatro", cm01); })) << enArchivo().toStdString();
    EXPECT_EQ(marca(cm01), 0);
    // The other copy starts again and settles it.
    printing::dejarDeSeguir();
    OtraCopia otraVez(server_, orden);
    ASSERT_TRUE(otraVez.pedir("retomar"));
    EXPECT_TRUE(esperar([&] { return marca(cm01) == 1 && enArchivo().isEmpty(); })) << enArchivo().toStdString();
    EXPECT_TRUE(otraVez.terminar());
    EXPECT_TRUE(cuadros.texts().isEmpty()) << cuadros.texts().join(" | ").toStdString();
}
