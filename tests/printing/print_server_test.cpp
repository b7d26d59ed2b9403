// Printing on a queue of a real print server the test starts itself: a form counts as printed only
// when the server took its job. A queue that takes it gets the form (its barcode decodes to the
// record) and the form is marked; a queue that refuses jobs, a printer removed after it was
// chosen, a job the server cancels or aborts: the report control's boxes, nothing printed, the form
// left unprinted. A paused queue keeps the job and the form counts as printed. Driven through the
// print selection windows of the three families.

#include "support/print_server.h"
#include "support/print_support.h"

#include "core/controls.h"
#include "core/frmMain.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "platform/help/Help.h"
#include "platform/ui/ListControls.h"
#include "printing/entrypoints.h"
#include "printing/frmImpForm.h"
#include "printing/mancha.h"
#include "printing/model/records_cm0102.h"
#include "printing/model/records_cm0304.h"
#include "printing/model/records_cm05.h"
#include "support/controls.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/staging_rows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

class PrintServerTest : public printtest::PrintRoadTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        PrintRoadTest::SetUp();
        if (!server_.unavailable().isEmpty()) GTEST_SKIP() << server_.unavailable().toStdString();
        ASSERT_EQ(server_.failed().toStdString(), "");
        // The families' own record builders, on a fixed clock.
        printing::resetRecordBuilders();
        Fijar_RelojMancha([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30)); });
        for (const char* t : {"cm0121.rpt", "cm0122.rpt", "CM03.rpt"}) installTemplate(t);
        help::reset();
        help::setOpener([](const QString&, int) { return true; });
        printing::fillEntryPoints(core::entryPoints());
        core::resetPrinterChoice();
        Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc) "
                                      "VALUES (?, ?, 'PEREZ GOMEZ Y ASOCIADOS SRL')"),
                       {staging::kCuit, staging::kInscripcion});
        staging::stageAddress(Base());
        numeros_["CM01"] = staging::stageCM0102(Base());
        numeros_["CM03"] = staging::stageCM0304(Base());
        numeros_["CM05"] = staging::stageCM05(Base());
        ASSERT_TRUE(server_.addQueue(kCola)) << server_.lastOutput().toStdString();
        elegirImpresora(kCola);
    }
    void TearDown() override
    {
        frmMain::Descartar();
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        help::setOpener({});
        help::reset();
        Fijar_RelojMancha({});
        core::resetPrinterChoice();
        QPrinter& p = core::printer();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString());
        PrintRoadTest::TearDown();
    }

    // "Configurar Impresora" with the queue chosen in the printer dialog.
    void elegirImpresora(const QString& cola)
    {
        DialogScript s;
        bool elegida = false;
        s.printerSetup([&](QPrinter* p) {
            p->setOutputFileName(QString());
            p->setPrinterName(cola);
            p->setOutputFormat(QPrinter::NativeFormat);
            elegida = p->outputFormat() == QPrinter::NativeFormat && p->printerName() == cola;
            return true;
        });
        frmMain::Cargar()->Item(QStringLiteral("mnuImpresora"))->trigger();
        ASSERT_TRUE(elegida) << "Qt no ve la cola " << cola.toStdString();
        ASSERT_EQ(core::printerChoice().kind, core::PrinterChoice::Printer);
    }

    // Prints the family's staged form from its print selection window, answering the copies
    // question with Yes; the boxes shown.
    QStringList imprimir(const Familia& f)
    {
        frmMain* m = frmMain::Cargar();
        if (f.tipoForm == 12) m->mnuImpCont_Click();
        else if (f.tipoForm == 34) m->mnuImpDecJur_Click();
        else m->mnuImpAnu_Click();
        frmImpForm* w = nullptr;
        for (QMdiSubWindow* sub : m->mdi->subWindowList())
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
        frmMain::Cerrar(w);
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

    QTemporaryDir home_;
    testsupport::ScopedEnv homeVar_{"HOME", QFile::encodeName(home_.path())};
    testsupport::ScopedEnv lpdest_{"LPDEST", QByteArray()};
    testsupport::ScopedEnv printer_{"PRINTER", QByteArray()};
    testsupport::PrintServer server_;
    std::map<QString, qint64> numeros_;
};

}  // namespace

TEST_F(PrintServerTest, AQueueThatTakesTheJobGetsEachFamilysFormAndTheFormIsMarked)
{
    int trabajos = 0;
    for (const Familia& f : kFamilias) {
        SCOPED_TRACE(f.tipo.toStdString());
        EXPECT_EQ(imprimir(f).join(" | ").toStdString(), impreso(f).join(" | ").toStdString())
            << server_.log().right(1500).toStdString();
        EXPECT_EQ(marca(f), 1);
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

// A paused printer keeps the job: the form counts as printed, and comes out once the printer
// goes on again.
TEST_F(PrintServerTest, APausedQueueKeepsTheJobAndTheFormCountsAsPrinted)
{
    ASSERT_TRUE(server_.run("cupsdisable", {kCola}));
    const Familia& cm05 = kFamilias[2];
    EXPECT_EQ(imprimir(cm05).join(" | ").toStdString(), impreso(cm05).join(" | ").toStdString());
    EXPECT_EQ(marca(cm05), 1);
    EXPECT_TRUE(server_.outputs().isEmpty());
    ASSERT_TRUE(server_.run("cupsenable", {kCola}));
    ASSERT_TRUE(server_.waitForOutputs(1)) << server_.log().right(1500).toStdString();
    EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(server_.outputFolder() + "/" + server_.outputs().first(), 1)),
              registro("CM05").toStdString());
}
