// The print selection driven as a person drives it where no window manager runs (Qt's offscreen
// and VNC platforms): the main window shown, the window opened from its menu, the form chosen in
// its list and "Imprimir" clicked with the mouse, the copies question a real box answered by a
// click on "Sí". When that box closes Qt alone decides where the focus goes (on the VNC platform
// the window's first control, the taxpayer list, gets it); the chosen form still reaches the real
// print server the test starts, and is marked printed.

#include "support/print_queue_test.h"

#include "support/main_window.h"
#include "core/printerchoice.h"
#include "platform/help/Help.h"
#include "platform/ui/ListControls.h"
#include "printing/entrypoints.h"
#include "printing/frmImpForm.h"
#include "printing/mancha.h"
#include "printing/model/records_cm0102.h"
#include "printing/trabajos.h"
#include "core/shell.h"
#include "support/clicks.h"
#include "support/controls.h"
#include "support/environment.h"
#include "support/staging_rows.h"
#include "support/vnc_user.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::control;
using testsupport::CajasReales;
using testsupport::clic;
using testsupport::DialogScript;
using testsupport::esperar;

namespace {

const QString kCola = QStringLiteral("Oficina");

class HeadlessPrintTest : public printtest::PrintQueueTest {
protected:
    void SetUp() override
    {
        prepararServidor({"cm0121.rpt", "cm0122.rpt"});
        if (IsSkipped() || HasFatalFailure()) return;
        numero_ = staging::stageCM0102(Base());
        agregarCola(kCola);
    }

    qint64 numero_ = 0;
};

}  // namespace

TEST_F(HeadlessPrintTest, TheChosenRegisterFormPrintsWhenTheQuestionBoxClosesWithoutAWindowManager)
{
    frmMain* m = frmMain::Cargar();
    m->show();
    m->activateWindow();
    ASSERT_TRUE(esperar([m] { return m->isActiveWindow(); }));
    testsupport::internals(*m).Item(QStringLiteral("mnuImpCont"))->trigger();
    frmImpForm* w = nullptr;
    for (QMdiSubWindow* sub : testsupport::internals(*m).mdi->subWindowList())
        if (auto* i = qobject_cast<frmImpForm*>(sub->widget())) w = i;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(esperar([w] { return w->isVisible(); }));

    // Entering the not-printed list loads the taxpayer's forms and chooses the newest.
    auto* fechas = control<ui::ComboBox>(*w, "cmbFechaNI");
    clic(fechas);
    ASSERT_TRUE(esperar([fechas] { return fechas->view()->isVisible(); }));
    clic(fechas->view()->viewport(), fechas->view()->visualRect(fechas->model()->index(0, 0)).center());
    ASSERT_EQ(fechas->listIndex(), 0);
    auto* imprimir = control<QPushButton>(*w, "cmdImprimir");
    ASSERT_TRUE(imprimir->isEnabled());

    CajasReales cajas(QStringLiteral("&Sí"));
    clic(imprimir);
    ASSERT_EQ(cajas.textos().toStdString(),
              "¿Desea imprimir el formulario?\nSon 3 copias | Finalizó la impresión de el/los Formulario/s !");
    ASSERT_TRUE(server_.waitForOutputs(1, 60000)) << server_.log().right(1500).toStdString();
    EXPECT_TRUE(server_.outputs().first().startsWith(kCola + "-"));
    EXPECT_TRUE(esperar([this] { return printedFlag("CNV_PadronRpt", numero_) == 1; }));
}

// A queue that holds every job until someone lets it go: the print returns with the job open, the
// completion box and the box of the held job come up (the completion box answered at once, or left
// open until the held job's box came up over it, at a person's pace), and the window reloaded by
// the print lists the form where the database has it, among the not printed. Once the job is let
// go and completes, the form is marked, and the window's next reload lists it among the printed:
// in the modes 12 and 5 when the printed list is entered again (the taxpayer's focus emptied
// both); in mode 34 the reload follows the jurisdiction filters, so the not-printed side chosen
// again finds no form, and the printed side chosen lists it. Real boxes, answered by clicks.
TEST_F(HeadlessPrintTest, AFormWhoseJobTheQueueHoldsIsListedNotPrintedUntilItsJobCompletes)
{
    installTemplate(QStringLiteral("CM03.rpt"));
    const QString cola = QStringLiteral("Retiene");
    ASSERT_TRUE(server_.addQueue(cola)) << server_.lastOutput().toStdString();
    ASSERT_TRUE(server_.run("lpadmin", {"-p", cola, "-o", "job-hold-until-default=indefinite"}))
        << server_.lastOutput().toStdString();
    elegirImpresora(cola);
    frmMain* m = frmMain::Cargar();
    m->show();
    m->activateWindow();
    ASSERT_TRUE(esperar([m] { return m->isActiveWindow(); }));

    const struct {
        int tipoForm;
        const char* menu;
        const char* tipo;
        const char* tabla;
        qint64 numero;
    } familias[] = {{12, "mnuImpCont", "CM01", "CNV_PadronRpt", numero_},
                    {34, "mnuImpDecJur", "CM03", "CNV_PadronRptCM0304", staging::stageCM0304(Base())},
                    {5, "mnuImpAnu", "CM05", "CNV_Padron1CM05", staging::stageCM05(Base())}};
    // Each family with the completion box answered at once, then at a person's pace.
    const struct {
        int familia;
        bool despacio;
    } casos[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};
    for (const auto& c : casos) {
        const auto& f = familias[c.familia];
        const bool despacio = c.despacio;
        SCOPED_TRACE(std::string(f.tipo) +
                     (despacio ? ", la caja de fin respondida tras la del trabajo retenido" : ""));
        // The form staged again, not printed.
        Base().execute(QStringLiteral("UPDATE %1 SET %2_i_Impreso = 0 WHERE %2_i_NumRep = ?")
                           .arg(QString::fromLatin1(f.tabla),
                                f.tipoForm == 12 ? QStringLiteral("Prp") : QStringLiteral("Prd")),
                       {f.numero});
        testsupport::internals(*m).Item(QString::fromLatin1(f.menu))->trigger();
        frmImpForm* w = nullptr;
        for (QMdiSubWindow* sub : testsupport::internals(*m).mdi->subWindowList())
            if (auto* i = qobject_cast<frmImpForm*>(sub->widget()); i && i->tipoForm() == f.tipoForm) w = i;
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(esperar([w] { return w->isVisible(); }));
        const bool anticipos = f.tipoForm == 34;
        auto* fechaNI = control<ui::ComboBox>(*w, "cmbFechaNI");
        auto* fechaI = control<ui::ComboBox>(*w, "cmbFechaI");
        auto* listaNI = control<ui::ListBox>(*w, "lstFechaNI");
        auto* listaI = control<ui::ListBox>(*w, "lstFechaI");
        // The entries of each side, as the window lists them.
        const auto lados = [&] {
            QStringList ni, i;
            for (int k = 0; k < (anticipos ? listaNI->listCount() : fechaNI->listCount()); ++k)
                ni << (anticipos ? listaNI->list(k) : fechaNI->list(k));
            for (int k = 0; k < (anticipos ? listaI->listCount() : fechaI->listCount()); ++k)
                i << (anticipos ? listaI->list(k) : fechaI->list(k));
            return "no impresos: [" + ni.join(", ").toStdString() + "] impresos: [" + i.join(", ").toStdString() + "]";
        };

        // The form chosen on the not-printed side.
        if (anticipos) {
            control<ui::ComboBox>(*w, "cmbAnticipoNI")->setListIndex(0);
            control<ui::ComboBox>(*w, "cmbJurNI")->setListIndex(0);
            control<QPushButton>(*w, "cmdTodosNI")->click();
        } else {
            testsupport::enfocar(fechaNI);
        }
        const QString entrada = anticipos ? listaNI->list(0) : fechaNI->list(0);
        ASSERT_FALSE(entrada.isEmpty());
        const std::string soloNoImpreso = "no impresos: [" + entrada.toStdString() + "] impresos: []";
        const std::string soloImpreso = "no impresos: [] impresos: [" + entrada.toStdString() + "]";
        ASSERT_EQ(lados(), soloNoImpreso);

        // Each box answered by a click on "Sí" or its one button.
        bool retenidoVisto = false;
        CajasReales cajas([&](QMessageBox* caja) {
            if (despacio && caja->text().startsWith(QStringLiteral("Finalizó")) && !retenidoVisto) return false;
            if (caja->text().startsWith(QStringLiteral("No se imprimió todavía"))) retenidoVisto = true;
            const QList<QAbstractButton*> botones = caja->buttons();
            for (QAbstractButton* b : botones)
                if (botones.size() == 1 || b->text() == QStringLiteral("&Sí")) {
                    clic(b);
                    return true;
                }
            return false;  // failed and closed a generous while later
        });
        control<QPushButton>(*w, "cmdImprimir")->click();
        const QString formulario = QString::fromLatin1(f.tipo) + " Nro " + QString::number(f.numero);
        const QString retenido = "No se imprimió todavía el Formulario " + formulario + ": La impresora \"" + cola +
                                 "\" retiene el trabajo\nSe marcará como impreso cuando la impresora lo imprima.";
        const QString finalizo = QStringLiteral("Finalizó la impresión de el/los Formulario/s !");
        const QString cuadros = "¿Desea imprimir el formulario?\nSon 3 copias | " +
                                (despacio ? retenido + " | " + finalizo : finalizo + " | " + retenido);
        EXPECT_TRUE(esperar([&] { return cajas.textos() == cuadros; }, 60000)) << cajas.textos().toStdString();
        // Held: not printed, and listed so after the print's reload.
        EXPECT_EQ(printedFlag(f.tabla, f.numero), 0);
        EXPECT_EQ(lados(), soloNoImpreso);

        // Let go, the job completes and marks the form; the window, not reloaded yet, shows it as
        // it did.
        const int trabajo = printing::trabajosGuardados().value(0).trabajo;
        ASSERT_GT(trabajo, 0);
        ASSERT_TRUE(server_.run("lp", {"-i", QString::number(trabajo), "-H", "resume"}))
            << server_.lastOutput().toStdString();
        ASSERT_TRUE(esperar([&] { return printedFlag(f.tabla, f.numero) == 1; }, 60000))
            << server_.log().right(1500).toStdString();
        EXPECT_TRUE(printing::trabajosGuardados().isEmpty());
        EXPECT_EQ(lados(), soloNoImpreso);

        // The next reload.
        if (anticipos) {
            // The not-printed side chosen again: no form left there.
            auto* jurNI = control<ui::ComboBox>(*w, "cmbJurNI");
            jurNI->setListIndex(-1);
            jurNI->setListIndex(0);
            EXPECT_TRUE(esperar([&] { return cajas.textos().endsWith(" | No se encontraron Formularios"); }))
                << cajas.textos().toStdString();
            EXPECT_EQ(lados(), "no impresos: [] impresos: []");
            // The printed side chosen: its period "Todos", then its jurisdiction "Todos".
            auto* anticipoI = control<ui::ComboBox>(*w, "cmbAnticipoI");
            testsupport::enfocar(anticipoI);
            anticipoI->setListIndex(0);
            auto* jurI = control<ui::ComboBox>(*w, "cmbJurI");
            testsupport::enfocar(jurI);
            jurI->setListIndex(0);
        } else {
            testsupport::enfocar(control<ui::ComboBox>(*w, "cmbContribuyentes"));
            EXPECT_EQ(lados(), "no impresos: [] impresos: []");
            testsupport::enfocar(fechaI);
        }
        EXPECT_EQ(lados(), soloImpreso);
        EXPECT_EQ(cajas.textos().toStdString(),
                  (cuadros + (anticipos ? " | No se encontraron Formularios" : "")).toStdString());
        core::closeWindow(w);
    }
}

// The same clicks on Qt's VNC platform, where the program may be started by hand: the tests above
// once more in a run of this test program of its own on that platform, each run there and passed.
TEST(HeadlessPrint, TheSameClicksPrintOnQtsVncPlatform)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("vnc")))
        GTEST_SKIP() << "esta ejecución ya es la de VNC";
    const testsupport::VncRun r = testsupport::runOnVnc(QStringLiteral("HeadlessPrintTest.*"));
    ASSERT_TRUE(r.ended);
    const QString& salida = r.output;
    if (salida.contains(QLatin1String("[  SKIPPED ]"))) GTEST_SKIP() << salida.right(500).toStdString();
    EXPECT_EQ(r.exitCode, 0) << salida.right(4000).toStdString();
    for (const char* prueba : {"TheChosenRegisterFormPrintsWhenTheQuestionBoxClosesWithoutAWindowManager",
                               "AFormWhoseJobTheQueueHoldsIsListedNotPrintedUntilItsJobCompletes"})
        EXPECT_TRUE(salida.contains(QStringLiteral("[       OK ] HeadlessPrintTest.") + QLatin1String(prueba)))
            << prueba << "\n" << salida.right(4000).toStdString();
}
