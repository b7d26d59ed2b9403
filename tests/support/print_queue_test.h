#pragma once
// The print road's tests on a real print server the test starts: a home and print settings of the
// test's own, the server, the taxpayer and address of the staged forms, a queue named `cola`, and
// "Configurar Impresora" choosing it. The fixture's TearDown puts the program's printer back.

#include "support/print_server.h"
#include "support/print_support.h"

#include "support/main_window.h"
#include "core/printerchoice.h"
#include "platform/help/Help.h"
#include "printing/entrypoints.h"
#include "printing/mancha.h"
#include "printing/model/records_cm0102.h"
#include "printing/trabajos.h"
#include "support/DialogScript.h"
#include "support/environment.h"
#include "support/staging_rows.h"

#include <QApplication>
#include <QDateTime>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

namespace printtest {

class PrintQueueTest : public PrintRoadTest {
protected:
    // The common set-up, the templates named installed; the caller stages its forms after it, then
    // adds the queue (agregarCola).
    void prepararServidor(std::initializer_list<const char*> plantillas)
    {
        ASSERT_TRUE(home_.isValid());
        PrintRoadTest::SetUp();
        if (!server_.unavailable().isEmpty()) GTEST_SKIP() << server_.unavailable().toStdString();
        ASSERT_EQ(server_.failed().toStdString(), "");
        // The families' own record builders, on a fixed clock.
        printing::resetRecordBuilders();
        Fijar_RelojMancha([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 30)); });
        for (const char* t : plantillas) installTemplate(t);
        help::reset();
        help::setOpener([](const QString&, int) { return true; });
        printing::fillEntryPoints(core::entryPoints());
        core::resetPrinterChoice();
        Base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc) "
                                      "VALUES (?, ?, 'PEREZ GOMEZ Y ASOCIADOS SRL')"),
                       {staging::kCuit, staging::kInscripcion});
        staging::stageAddress(Base());
    }

    // Adds the queue `cola` to the server and chooses it in "Configurar Impresora".
    void agregarCola(const QString& cola)
    {
        ASSERT_TRUE(server_.addQueue(cola)) << server_.lastOutput().toStdString();
        elegirImpresora(cola);
    }

    void TearDown() override
    {
        printing::dejarDeSeguir();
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
        testsupport::DialogScript s;
        bool elegida = false;
        s.printerSetup([&](QPrinter* p) {
            p->setOutputFileName(QString());
            p->setPrinterName(cola);
            p->setOutputFormat(QPrinter::NativeFormat);
            elegida = p->outputFormat() == QPrinter::NativeFormat && p->printerName() == cola;
            return true;
        });
        testsupport::internals(*frmMain::Cargar()).Item(QStringLiteral("mnuImpresora"))->trigger();
        ASSERT_TRUE(elegida) << "Qt no ve la cola " << cola.toStdString();
        ASSERT_EQ(core::printerChoice().kind, core::PrinterChoice::Printer);
    }

    QTemporaryDir home_;
    testsupport::ScopedEnv homeVar_{"HOME", QFile::encodeName(home_.path())};
    testsupport::ScopedEnv lpdest_{"LPDEST", QByteArray()};
    testsupport::ScopedEnv printer_{"PRINTER", QByteArray()};
    testsupport::PrintServer server_;
};

}  // namespace printtest
