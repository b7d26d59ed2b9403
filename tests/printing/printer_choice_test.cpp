// Printing on a desktop with no printer: the first print offers PDF files of the user's documents
// folder, each print gets a file of its own, the choice outlives the run; a printer that cannot be
// opened says where to choose another. Driven through the main window's print selection window
// and read back from the PDF files written.

#include "support/print_support.h"

#include "base/clock.h"
#include "support/main_window.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "platform/help/Help.h"
#include "platform/registry/Registry.h"
#include "printing/entrypoints.h"
#include "printing/frmImpForm.h"
#include "printing/mancha.h"
#include "platform/ui/ListControls.h"
#include "support/controls.h"
#include "support/environment.h"
#include "support/files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using testsupport::control;
using testsupport::DialogScript;

namespace {

const QString kCopias = QStringLiteral("msg:¿Desea imprimir el formulario?\nSon 3 copias");
const QString kFinalizo = QStringLiteral("msg:Finalizó la impresión de el/los Formulario/s !");
const QString kNoImprimio = QStringLiteral("No se imprimió el Formulario");
const QString kReportControl = QStringLiteral("Error. Error al intentar abrir Cristal Reports Control !");

class PrinterChoiceTest : public printtest::PrintRoadTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        PrintRoadTest::SetUp();
        // A Spanish desktop: the user's documents are in "Documentos" of the (test's) home folder.
        testsupport::writeFile(home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
        sinImpresora();
        Fijar_Reloj([] { return QDateTime(QDate(2026, 5, 14), QTime(10, 30)); });
        help::reset();
        help::setOpener([](const QString&, int) { return true; });
        printing::fillEntryPoints(core::entryPoints());
        Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc) "
                                      "VALUES (20123456786, 9130001234, 'PEREZ GOMEZ Y ASOCIADOS SRL')"));
        stageCM05(1);
    }
    void TearDown() override
    {
        frmMain::Descartar();
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        help::setOpener({});
        help::reset();
        Fijar_Reloj({});
        sinImpresora();
        PrintRoadTest::TearDown();
    }

    // The application printer as on a machine with no printer: nowhere to print yet.
    static void sinImpresora()
    {
        QPrinter& p = core::printer();
        p.setOutputFileName(QString());
        p.setOutputFormat(QPrinter::PdfFormat);
    }
    QString home() const { return home_.path(); }
    QString documentos() const { return home() + "/Documentos/"; }

    // Opens the CM05 print window through its menu item and prints the form listed first, among
    // the forms not yet printed or the printed ones, answering the copies question with Yes and
    // the printer set-up, when one is expected, with `impresora`.
    void imprimirDesdeLaVentana(DialogScript& s, bool impresos, std::function<bool(QPrinter*)> impresora = {})
    {
        frmMain* m = frmMain::Cargar();
        frmImpForm* w = nullptr;
        for (QMdiSubWindow* sub : testsupport::internals(*m).mdi->subWindowList())
            if (auto* f = qobject_cast<frmImpForm*>(sub->widget()); f && f->tipoForm() == 5) w = f;
        if (!w) {
            testsupport::internals(*m).mnuImpAnu_Click();
            for (QMdiSubWindow* sub : testsupport::internals(*m).mdi->subWindowList())
                if (auto* f = qobject_cast<frmImpForm*>(sub->widget()); f && f->tipoForm() == 5) w = f;
        }
        ASSERT_TRUE(w);
        ui::ComboBox* lista = control<ui::ComboBox>(*w, impresos ? "cmbFechaI" : "cmbFechaNI");
        testsupport::enfocar(lista);
        ASSERT_GT(lista->listCount(), 0);
        control<ui::ComboBox>(*w, impresos ? "cmbFechaNI" : "cmbFechaI")->setListIndex(-1);
        lista->setListIndex(0);
        s.answer(ui::Yes);
        if (impresora) s.printerSetup(std::move(impresora));
        control<QPushButton>(*w, "cmdImprimir")->click();
    }
    QStringList pdfs() const { return QDir(documentos()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }

    QTemporaryDir home_;
    // The user of the test: this home folder, its settings folder ".config" inside it.
    testsupport::ScopedEnv homeVar_{"HOME", QFile::encodeName(home_.path())};
    testsupport::ScopedEnv configVar_{"XDG_CONFIG_HOME", QByteArray()};
};

}  // namespace

TEST_F(PrinterChoiceTest, TheFirstPrintOffersAPdfInTheDocumentsAndEveryLaterPrintGetsItsOwnFile)
{
    const QString primero = documentos() + "CM05 Nro 1 2026-05-14.pdf";
    {
        DialogScript s;
        QString propuesto;
        QPrinter::OutputFormat formato = QPrinter::NativeFormat;
        imprimirDesdeLaVentana(s, false, [&](QPrinter* p) {
            formato = p->outputFormat();
            propuesto = p->outputFileName();
            return true;
        });
        EXPECT_EQ(formato, QPrinter::PdfFormat);
        EXPECT_EQ(propuesto, primero);
        EXPECT_EQ(s.trace().mid(0, 3), (QStringList{kCopias, "printer", "beep"})) << s.trace().join('|').toStdString();
        EXPECT_TRUE(s.trace().contains(kFinalizo)) << s.trace().join('|').toStdString();
    }
    ASSERT_TRUE(QFile::exists(primero));
    // The main window's status bar says where it went.
    EXPECT_EQ(testsupport::internals(*frmMain::Existente()).Ubicacion(), "Formulario guardado en ~/Documentos/CM05 Nro 1 2026-05-14.pdf");
    EXPECT_EQ(printtest::pdfPages(primero), 3);
    EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(primero, 1)), printtest::cleanedCM05().toStdString());
    EXPECT_EQ(printedFlag("CNV_Padron1CM05", 1), 1);
    EXPECT_EQ(core::printerChoice().kind, core::PrinterChoice::PdfFolder);
    const QByteArray antes = testsupport::readFile(primero);

    // The same run: no question, a file of its own beside the first one, which stays as it was.
    {
        DialogScript s;
        imprimirDesdeLaVentana(s, true);
        EXPECT_FALSE(s.trace().contains("printer")) << s.trace().join('|').toStdString();
        EXPECT_TRUE(s.trace().contains(kFinalizo));
    }
    EXPECT_EQ(pdfs(), (QStringList{"CM05 Nro 1 2026-05-14 (2).pdf", "CM05 Nro 1 2026-05-14.pdf"}));
    EXPECT_EQ(testsupport::internals(*frmMain::Existente()).Ubicacion(), "Formulario guardado en ~/Documentos/CM05 Nro 1 2026-05-14 (2).pdf");
    EXPECT_EQ(testsupport::readFile(primero), antes);

    // The next start reads the choice from the program's settings and asks nothing either.
    frmMain::Descartar();
    core::resetPrinterChoice();
    sinImpresora();
    core::loadPrinterChoice();
    {
        DialogScript s;
        imprimirDesdeLaVentana(s, true);
        EXPECT_FALSE(s.trace().contains("printer")) << s.trace().join('|').toStdString();
    }
    const QString tercero = documentos() + "CM05 Nro 1 2026-05-14 (3).pdf";
    ASSERT_TRUE(QFile::exists(tercero));
    EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(tercero, 1)), printtest::cleanedCM05().toStdString());
}

TEST_F(PrinterChoiceTest, CancellingTheSetUpPrintsNothingAndTheNextPrintAsksAgain)
{
    {
        DialogScript s;
        imprimirDesdeLaVentana(s, false, [](QPrinter*) { return false; });
        EXPECT_EQ(s.texts().last(), kNoImprimio) << s.texts().join('|').toStdString();
        EXPECT_FALSE(s.texts().contains(kReportControl));
    }
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(printedFlag("CNV_Padron1CM05", 1), 0);
    EXPECT_EQ(core::printerChoice().kind, core::PrinterChoice::None);
    EXPECT_TRUE(core::printer().outputFileName().isEmpty());
    QString nombre, error;
    ASSERT_TRUE(registry::readValue("Impresora", "CarpetaPDF", nombre, error));
    EXPECT_TRUE(nombre.isEmpty());

    DialogScript s;
    imprimirDesdeLaVentana(s, false, [](QPrinter*) { return true; });
    EXPECT_EQ(pdfs(), QStringList{"CM05 Nro 1 2026-05-14.pdf"});
}

TEST_F(PrinterChoiceTest, APdfChosenInConfigurarImpresoraIsNeverOverwritten)
{
    // Another folder chosen in the set-up, with a file name of the user's own: the folder is kept.
    const QString otra = home() + "/Formularios AFIP";
    QDir().mkpath(otra);
    {
        DialogScript s;
        s.printerSetup([&](QPrinter* p) {
            // Offered: a PDF in the documents folder.
            EXPECT_EQ(p->outputFormat(), QPrinter::PdfFormat);
            EXPECT_EQ(QFileInfo(p->outputFileName()).absolutePath() + "/", documentos());
            p->setOutputFileName(otra + "/mio.pdf");
            return true;
        });
        testsupport::internals(*frmMain::Cargar()).Item("mnuImpresora")->trigger();
    }
    QString carpeta, error;
    ASSERT_TRUE(registry::readValue("Impresora", "CarpetaPDF", carpeta, error));
    EXPECT_EQ(carpeta, otra);
    for (int i = 0; i < 2; ++i) {
        DialogScript s;
        imprimirDesdeLaVentana(s, i > 0);
        EXPECT_FALSE(s.trace().contains("printer"));
    }
    EXPECT_EQ(QDir(otra).entryList(QDir::Files, QDir::Name),
              (QStringList{"CM05 Nro 1 2026-05-14 (2).pdf", "CM05 Nro 1 2026-05-14.pdf"}));

    // Cancelling the set-up later changes nothing.
    {
        DialogScript s;
        s.printerSetup([](QPrinter* p) {
            p->setOutputFileName("/tmp/no.pdf");  // what the dialog shows is not taken on Cancel
            return false;
        });
        testsupport::internals(*frmMain::Cargar()).Item("mnuImpresora")->trigger();
    }
    EXPECT_EQ(core::printerChoice().folder, otra);
}

TEST_F(PrinterChoiceTest, ConfigurarImpresoraOffersTheFolderRememberedFromAnEarlierRun)
{
    const QString otra = home() + "/Formularios AFIP";
    QDir().mkpath(otra);
    {
        DialogScript s;
        s.printerSetup([&](QPrinter* p) {
            p->setOutputFileName(otra + "/mio.pdf");
            return true;
        });
        testsupport::internals(*frmMain::Cargar()).Item("mnuImpresora")->trigger();
    }
    // The next start: the folder comes from the settings, and the set-up offers it again.
    frmMain::Descartar();
    core::resetPrinterChoice();
    sinImpresora();
    core::loadPrinterChoice();
    ASSERT_EQ(core::printerChoice().kind, core::PrinterChoice::PdfFolder);
    DialogScript s;
    QString propuesto;
    s.printerSetup([&](QPrinter* p) {
        EXPECT_EQ(p->outputFormat(), QPrinter::PdfFormat);
        propuesto = p->outputFileName();
        return true;
    });
    testsupport::internals(*frmMain::Cargar()).Item("mnuImpresora")->trigger();
    EXPECT_EQ(propuesto, otra + "/Formularios.pdf");
    EXPECT_EQ(core::printerChoice().folder, otra);
}

TEST_F(PrinterChoiceTest, APrinterThatCannotBeOpenedSaysWhereToChooseAnother)
{
    // The remembered folder is gone since: the next start leaves it out and the print asks again.
    QString error;
    ASSERT_TRUE(registry::writeValue("Impresora", "CarpetaPDF", home() + "/USB/RV", error));
    core::loadPrinterChoice();
    EXPECT_EQ(core::printerChoice().kind, core::PrinterChoice::None);

    // A file that cannot be written: the report control's box, then the printer's with the hint.
    DialogScript s;
    imprimirDesdeLaVentana(s, false, [&](QPrinter* p) {
        p->setOutputFileName(home() + "/no-existe/x.pdf");
        return true;
    });
    const QStringList texts = s.texts();
    ASSERT_GE(texts.size(), 3) << texts.join('|').toStdString();
    EXPECT_EQ(texts[1], kReportControl);
    EXPECT_EQ(texts[2], "3000 - No se pudo abrir la impresora\nElija una impresora en \"Archivo > Configurar Impresora\".");
    EXPECT_EQ(texts.last(), kNoImprimio);
    EXPECT_EQ(printedFlag("CNV_Padron1CM05", 1), 0);
}

// The printed PDFs hold the taxpayers' data: each takes the database's permission bits, whatever
// the umask, and a documents folder the program has to make shuts out others (it opens to the
// database's group only when the database does). A folder the user already has keeps its access.
TEST_F(PrinterChoiceTest, PrintedPdfsTakeTheDatabasesModeAndAFolderMadeForThemShutsOutOthers)
{
    testsupport::ScopedUmask mascara(022);
    struct Caso {
        int base;
        bool carpetaExiste;
        int pdf;
        int carpeta;
    };
    const Caso casos[] = {{0600, false, 0600, 0700}, {0640, false, 0640, 0750}, {0644, false, 0644, 0750},
                          {0600, true, 0600, 0755}};
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(i);
        QDir(documentos()).removeRecursively();
        if (c.carpetaExiste) ASSERT_TRUE(QDir().mkpath(documentos()));  // 0755 under this umask
        ASSERT_EQ(::chmod(QFile::encodeName(databasePath()).constData(), mode_t(c.base)), 0);
        // A fresh run: the first print offers the documents folder again.
        core::resetPrinterChoice();
        sinImpresora();
        DialogScript s;
        imprimirDesdeLaVentana(s, i > 0, [](QPrinter*) { return true; });
        ASSERT_EQ(pdfs(), QStringList{"CM05 Nro 1 2026-05-14.pdf"}) << s.texts().join('|').toStdString();
        EXPECT_EQ(testsupport::modeOf(documentos() + pdfs().first()), c.pdf);
        EXPECT_EQ(testsupport::modeOf(home() + "/Documentos"), c.carpeta);
    }
}

TEST(PdfFileFor, NamesByFormNumberAndDateAndNeverTakesAnExistingName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDate d(2026, 1, 2);
    const QString f = dir.path();
    EXPECT_EQ(core::pdfFileFor(f, "CM03", "12", d), f + "/CM03 Nro 12 2026-01-02.pdf");
    // Only letters and digits of the form and number reach the name.
    EXPECT_EQ(core::pdfFileFor(f + "/", "../CM0 4", "1/2", d), f + "/CM04 Nro 12 2026-01-02.pdf");
    testsupport::writeFile(f + "/CM03 Nro 12 2026-01-02.pdf", "uno");
    testsupport::writeFile(f + "/CM03 Nro 12 2026-01-02 (2).pdf", "dos");
    EXPECT_EQ(core::pdfFileFor(f, "CM03", "12", d), f + "/CM03 Nro 12 2026-01-02 (3).pdf");
    // A link there, even one to nowhere, is taken as well.
    ASSERT_TRUE(QFile::link(f + "/nada", f + "/CM03 Nro 12 2026-01-02 (3).pdf"));
    EXPECT_EQ(core::pdfFileFor(f, "CM03", "12", d), f + "/CM03 Nro 12 2026-01-02 (4).pdf");
}
