// The keyboard where no window manager runs (Qt's offscreen and VNC platforms, on which the
// program may be started by hand): when a box closes, the window the user was in has the keyboard
// again, on the box the message named, and a click in another of its boxes takes what is typed
// next. Keys and clicks go in as a person's do: on the VNC platform from a VNC viewer of the
// test's own through the program's VNC server (support/vnc_user.h), offscreen through the window
// system's queue to the window that has the keyboard and the window under the pointer. The boxes
// are the program's real ones, answered with the Return key.

#include "annexes/frmRepresentantes.h"
#include "annual/frmDJAnu.h"
#include "annual/frmObs.h"
#include "core/busy.h"
#include "core/controls.h"
#include "core/entrypoints.h"
#include "core/princ.h"
#include "core/frmSplash.h"
#include "monthly/frmConsulta34.h"
#include "monthly/frmDeclaraciones.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "register/frmPadron.h"
#include "register/model/legajo.h"
#include "support/DialogScript.h"
#include "support/annual_internals.h"
#include "support/clicks.h"
#include "support/controls.h"
#include "support/fixture.h"
#include "support/main_window.h"
#include "support/monthly_internals.h"
#include "support/register_internals.h"
#include "support/staging_rows.h"
#include "support/vnc_user.h"

#include <QApplication>
#include <QCursor>
#include <QDate>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

void vzFillEntryPoints();

namespace {

using testsupport::control;
using testsupport::esperar;
using testsupport::internals;

// A new taxpayer whose CUIT holds the owner's document number 1234567, and one stored without an
// inscription number.
const QString kNueva = QStringLiteral("20012345675");
const QString kSinInscripcion = QStringLiteral("30700000024");

// A person at the screen: keys and clicks as the platform takes them. On the VNC platform they go
// through its server from a viewer; elsewhere through the window system's queue, a key to the
// window that has the keyboard (none: the key is lost, as on a screen), a click to the window
// under the pointer.
class Persona {
public:
    Persona()
    {
        if (QGuiApplication::platformName() == QLatin1String("vnc")) vnc_.emplace();
    }
    std::string error() const { return vnc_ ? vnc_->error() : std::string(); }

    void clic(QWidget* w)
    {
        // Where it stands once the layouts waiting to be done are done.
        QApplication::processEvents();
        QPoint global = centro(w);
        if (vnc_) {
            // The pointer goes there first; a window still settling may move the control meanwhile,
            // and the pointer follows it, as a person's eye does.
            for (int vez = 0; vez < 10; ++vez) {
                vnc_->move(global);
                esperar([&] { return QCursor::pos() == global; });
                if (centro(w) == global) break;
                global = centro(w);
            }
        }
        if (QWidget* ahi = QApplication::widgetAt(global); ahi != w && !w->isAncestorOf(ahi))
            ADD_FAILURE() << w->objectName().toStdString() << " no está a la vista para un clic";
        if (vnc_) return vnc_->click(global);
        QWindow* ventana = QGuiApplication::topLevelAt(global);
        if (ventana) QTest::mouseClick(ventana, Qt::LeftButton, {}, ventana->mapFromGlobal(global));
    }
    void escribir(const QString& texto)
    {
        if (vnc_) return vnc_->type(texto);
        for (QChar c : texto)
            if (QWindow* foco = QGuiApplication::focusWindow()) QTest::keyClick(foco, c.toLatin1());
    }
    void enter()
    {
        if (vnc_) return vnc_->key(testsupport::VncUser::kReturn);
        if (QWindow* foco = QGuiApplication::focusWindow()) QTest::keyClick(foco, Qt::Key_Return);
    }
    void escape()
    {
        if (vnc_) return vnc_->key(testsupport::VncUser::kEscape);
        if (QWindow* foco = QGuiApplication::focusWindow()) QTest::keyClick(foco, Qt::Key_Escape);
    }

private:
    static QPoint centro(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

    std::optional<testsupport::VncUser> vnc_;
};

class HeadlessFocusTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            GTEST_SKIP() << "on X11 the window manager decides where the keyboard goes";
        core::resetEntryPoints();
        vzFillEntryPoints();
        base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                      "con_i_personeriaid, con_i_veska) values (?, 0, 'SIN NUMERO SA', 230, 0)"),
                       {kSinInscripcion.toLongLong()});
        base().execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, Dom_i_Provincia) "
                                      "values (?, 'Rivadavia', 901)"),
                       {kSinInscripcion.toLongLong()});
    }
    void TearDown() override
    {
        delete frmSplash::Actual();
        QList<QPointer<QWidget>> consultas;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<frmConsulta34*>(t)) consultas << t;
        for (const QPointer<QWidget>& q : consultas) delete q.data();
        frmMain::Descartar();
        QApplication::processEvents();
        core::resetEntryPoints();
        ProgramFolderTest::TearDown();
    }

    // The main window as the program shows it, active, and in it the child window its menu item
    // `item` opened (null: none); the person at the screen from then on (the VNC platform starts
    // its server with the first window).
    template <class T>
    T* abrir(const char* item)
    {
        m = frmMain::Cargar();
        frmMain::Mostrar();
        m->activateWindow();
        // Active, and over the whole screen (where no window manager maximises it, it takes the
        // screen itself a moment after it shows): its windows then stand where they stay.
        EXPECT_TRUE(esperar([this] {
            const QRect pantalla = m->screen()->availableGeometry();
            return m->isActiveWindow() && m->width() >= pantalla.width() - 40 && m->height() >= pantalla.height() - 80;
        }));
        persona.emplace();
        EXPECT_EQ(persona->error(), "");
        internals(*m).Item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow* s : internals(*m).mdi->subWindowList())
            if (auto* w = qobject_cast<T*>(s->widget()); w && s->isVisible()) return w;
        return nullptr;
    }
    // The query screen of advance declarations, opened from the main window's menu (null: it did
    // not open).
    frmConsulta34* consultaDelMenu()
    {
        internals(*m).Item(QStringLiteral("mnuConsAnt"))->trigger();
        frmConsulta34* consulta = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* q = qobject_cast<frmConsulta34*>(t)) consulta = q;
        return consulta;
    }
    // While it lives the program shows its real boxes, and the person answers each with Return
    // once it has the keyboard.
    std::unique_ptr<testsupport::CajasReales> cajasConEnter()
    {
        return std::make_unique<testsupport::CajasReales>([this](QMessageBox* caja) {
            if (!caja->windowHandle() || QGuiApplication::focusWindow() != caja->windowHandle()) return false;
            persona->enter();
            return true;
        });
    }

    frmMain* m = nullptr;
    std::optional<Persona> persona;
    // Boxes outside the steps a test answers with the keyboard: none is expected.
    testsupport::DialogScript guion;

    // The window that has the keyboard, by its class name ("" for none).
    static std::string conTeclado()
    {
        QWidget* w = QApplication::activeWindow();
        return w ? w->metaObject()->className() : "";
    }
};

}  // namespace

// In the register, opened from the main window's menu, a new sole owner (legal form 110) whose
// birth date cannot be: Guardar shows the representatives window on its owner's tab with the box.
// Return closes the box; the keys then go to the birth date the box named, and a click in
// "Nacionalidad" takes what is typed there; the register's Guardar behind gets none of it.
TEST_F(HeadlessFocusTest, AfterTheBirthDateBoxTheRepresentativesWindowKeepsTheKeyboard)
{
    auto* f = abrir<frmPadron>("mnuIngCont");
    ASSERT_NE(f, nullptr);

    // A new taxpayer under motive A, every rubro filled so that only the owner's birth date fails.
    control<ui::ComboBox>(*f, "cmbMotivo")->setListIndex(0);
    control<ui::MaskedEdit>(*f, "mskCuit")->setText(kNueva);
    control<QPushButton>(*f, "cmdEditar")->click();
    control<ui::MaskedEdit>(*f, "mskCRSoc")->setText(QStringLiteral("PEREZ JUAN"));
    internals(*f).cmbCProv_GotFocus(0);
    const auto calles = testsupport::controles<ui::MaskedEdit, 2>(*f, "mskCCalle");
    const auto cdps = testsupport::controles<ui::MaskedEdit, 2>(*f, "mskCCdp");
    const auto localidades = testsupport::controles<ui::MaskedEdit, 2>(*f, "mskCLocalidad");
    const auto provincias = testsupport::controles<ui::ComboBox, 2>(*f, "cmbCProv");
    for (size_t i = 0; i < 2; ++i) {
        calles[i]->setText(QStringLiteral("Florida"));
        cdps[i]->setText(QStringLiteral("1043"));
        localidades[i]->setText(QStringLiteral("CABA"));
        provincias[i]->setListIndex(Buscar_EnCombo(provincias[i], 901));
    }
    auto* naturaleza = control<ui::ComboBox>(*f, "cmbNatJur");
    naturaleza->setListIndex(Buscar_EnCombo(naturaleza, 110));
    auto registro = internals(*f);
    registro.documento.actividades.resize(1);
    padron::ActividadLegajo& a = registro.documento.actividades[0];
    a.enBlanco = false;
    a.articulo = 2;
    a.codigo = 11111;
    a.tratamiento = 0;
    a.alta = QDate(2001, 3, 1);
    registro.Mostrar_Actividades();
    for (padron::JurisdiccionLegajo& j : registro.documento.jurisdicciones) {
        j.marca = padron::JurisdiccionLegajo::Ninguna;
        j.domicilio.clear();
        j.inicio = j.cese = QDate();
    }
    for (int i : {0, 1}) {
        padron::JurisdiccionLegajo& j = registro.documento.jurisdicciones[i];
        j.marca = padron::JurisdiccionLegajo::Guardada;
        j.domicilio = i == 0 ? QStringLiteral("Florida 1043") : QStringLiteral("No Posee");
        j.inicio = QDate(2001, 3, 1);
    }
    registro.Mostrar_Jurisdicciones();
    control<ui::ComboBox>(*f, "cmbJJur")->setListIndex(0);
    auto* r = control<frmRepresentantes>(*f, "frmRepresentantes");
    control<ui::MaskedEdit>(*r, "mskUNombre")->setText(QStringLiteral("PEREZ JUAN"));
    control<ui::MaskedEdit>(*r, "mskUDomi")->setText(QStringLiteral("FLORIDA 1"));
    control<ui::MaskedEdit>(*r, "mskUNdoc")->setText(QStringLiteral("1234567"));
    auto* nacimiento = control<ui::MaskedEdit>(*r, "mskUFechaNac");
    nacimiento->setText(QStringLiteral("31022001"));
    auto* nacionalidad = control<ui::MaskedEdit>(*r, "mskUNacionalidad");
    control<ui::MaskedEdit>(*r, "mskUNomPadre")->setText(QStringLiteral("PEREZ PEDRO"));
    control<ui::MaskedEdit>(*r, "mskUNomMadre")->setText(QStringLiteral("GOMEZ ANA"));
    ASSERT_FALSE(r->isVisible());

    {
        const auto cajas = cajasConEnter();
        persona->clic(control<QPushButton>(*f, "cmdAgregar"));
        ASSERT_TRUE(esperar([&] { return !cajas->textos().isEmpty() && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(cajas->textos().toStdString(), "Ingrese la Fecha de Nacimiento Válida !");
    }
    ASSERT_TRUE(r->isVisible());
    EXPECT_TRUE(esperar([r] { return r->isActiveWindow(); })) << "el teclado quedó en " << conTeclado();
    EXPECT_TRUE(esperar([nacimiento] { return nacimiento->hasFocus(); }));
    nacimiento->clear();
    persona->escribir(QStringLiteral("10051970"));
    EXPECT_TRUE(esperar([nacimiento] { return nacimiento->rawText() == QLatin1String("10051970"); }))
        << nacimiento->formattedText().toStdString();

    persona->clic(nacionalidad);
    EXPECT_TRUE(esperar([nacionalidad] { return nacionalidad->hasFocus(); })) << "el teclado quedó en " << conTeclado();
    nacionalidad->clear();
    persona->escribir(QStringLiteral("URUGUAYA"));
    EXPECT_TRUE(esperar([nacionalidad] { return nacionalidad->rawText().trimmed() == QLatin1String("URUGUAYA"); }))
        << nacionalidad->formattedText().toStdString();
    EXPECT_EQ(nacimiento->rawText().toStdString(), "10051970");
}

// In the monthly editor, opened from the main window's menu: a taxpayer without an inscription
// number, its period and jurisdiction chosen, "Ingresar" clicked. Return closes "Este
// Contribuyente no posee Nº de Inscripción…"; the main window has the keyboard again, and a click
// in the period box takes what is typed there.
TEST_F(HeadlessFocusTest, AfterTheInscriptionBoxTheMonthlyEditorKeepsTheKeyboard)
{
    base().execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic) "
                                  "values (?, 901, '2000-01-01')"),
                   {kSinInscripcion.toLongLong()});
    auto* w = abrir<frmDeclaraciones>("mnuFormCM");
    ASSERT_NE(w, nullptr);

    auto* contribuyentes = control<ui::ComboBox>(*w, "cmbCont");
    for (int i = 0; i < contribuyentes->listCount(); ++i)
        if (contribuyentes->list(i) == QLatin1String("SIN NUMERO SA")) contribuyentes->setListIndex(i);
    ASSERT_EQ(contribuyentes->text(), QStringLiteral("SIN NUMERO SA"));
    auto* periodo = control<ui::MaskedEdit>(*w, "mskAAnio");
    periodo->setText(QStringLiteral("03/2001"));
    ASSERT_TRUE(internals(*w).Valida_Periodo());
    auto* jurisdicciones = control<ui::ComboBox>(*w, "cmbJur");
    ASSERT_GT(jurisdicciones->listCount(), 0);
    jurisdicciones->setListIndex(0);
    internals(*w).Valida_Rectifica();
    control<ui::MaskedEdit>(*w, "mskFecVenc")->setText(QStringLiteral("10042001"));
    auto* ingresar = control<QPushButton>(*w, "cmdCargar");
    ASSERT_TRUE(ingresar->isEnabled());

    {
        const auto cajas = cajasConEnter();
        persona->clic(ingresar);
        ASSERT_TRUE(esperar([&] { return !cajas->textos().isEmpty() && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(cajas->textos().toStdString(), "Este Contribuyente no posee Nº de Inscripción al Vavazera Zuvurudodoro");
    }
    EXPECT_TRUE(esperar([this] { return m->isActiveWindow(); })) << "el teclado quedó en " << conTeclado();
    persona->clic(periodo);
    EXPECT_TRUE(esperar([periodo] { return periodo->hasFocus(); })) << "el teclado quedó en " << conTeclado();
    periodo->clear();
    persona->escribir(QStringLiteral("042001"));
    EXPECT_TRUE(esperar([periodo] { return periodo->formattedText() == QLatin1String("04/2001"); }))
        << periodo->formattedText().toStdString();
}

// The query screen, opened from the menu, stands before the main window and has the keyboard. A
// click in the main window where the screen leaves it in view (its status bar) brings the keyboard
// back there, to the monthly editor's period box it was on, as a window manager would.
TEST_F(HeadlessFocusTest, AClickInAnotherWindowTakesTheKeyboardThere)
{
    auto* w = abrir<frmDeclaraciones>("mnuFormCM");
    ASSERT_NE(w, nullptr);
    auto* periodo = control<ui::MaskedEdit>(*w, "mskAAnio");
    persona->clic(periodo);
    ASSERT_TRUE(esperar([periodo] { return periodo->hasFocus(); })) << "el teclado quedó en " << conTeclado();

    QPointer<frmConsulta34> consulta = consultaDelMenu();
    ASSERT_TRUE(consulta);
    ASSERT_TRUE(esperar([&] { return consulta->isActiveWindow(); })) << "el teclado quedó en " << conTeclado();

    auto* barra = m->findChild<QStatusBar*>();
    ASSERT_NE(barra, nullptr);
    ASSERT_FALSE(consulta->frameGeometry().intersects(QRect(barra->mapToGlobal(QPoint(0, 0)), barra->size())));
    persona->clic(barra);
    EXPECT_TRUE(esperar([this] { return m->isActiveWindow(); })) << "el teclado quedó en " << conTeclado();
    EXPECT_TRUE(esperar([periodo] { return periodo->hasFocus(); }));
    persona->escribir(QStringLiteral("042001"));
    EXPECT_TRUE(esperar([periodo] { return periodo->formattedText() == QLatin1String("04/2001"); }))
        << periodo->formattedText().toStdString();
}

// The query screen of advance declarations on an account's first print: no printer chosen yet,
// the printer set-up comes up after the question. Escape there leaves the print undone, and the
// box that says so has the keyboard as it comes up: one Enter closes it, and the next box too.
TEST_F(HeadlessFocusTest, AfterEscapeOnTheFirstPrintsSetUpItsBoxHasTheKeyboard)
{
    // The program's version, which the barcode carries, as the program sets it at start.
    const QString version = VarVersion;
    VarVersion = staging::kVersion;
    const auto alFinal = qScopeGuard([version] { VarVersion = version; });
    staging::stageAddress(base());
    const qint64 numero = staging::stageCM0304(base());
    ASSERT_GT(numero, 0);
    base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                  "con_i_personeriaid, con_i_veska) values (?, 9011234563, 'ALVAREZ JUAN', 230, 0)"),
                   {staging::kCuit});
    base().execute(QStringLiteral("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                                  "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc, Dec_i_NumRep, "
                                  "Dec_i_Caracter, Dec_i_Pago) values (?, 901, 202403, 3, 0, 1, '2024-04-15', 0, 1, 1)"),
                   {staging::kCuit});
    auto* w = abrir<frmDeclaraciones>("mnuFormCM");
    ASSERT_NE(w, nullptr);
    QPointer<frmConsulta34> consulta = consultaDelMenu();
    ASSERT_TRUE(consulta);
    ASSERT_TRUE(esperar([&] { return consulta->isActiveWindow(); })) << "el teclado quedó en " << conTeclado();
    auto* contribuyentes = control<ui::ComboBox>(*consulta, "cmbCont");
    for (int i = 0; i < contribuyentes->listCount(); ++i)
        if (contribuyentes->list(i) == QLatin1String("ALVAREZ JUAN")) contribuyentes->setListIndex(i);
    ASSERT_EQ(contribuyentes->text(), QStringLiteral("ALVAREZ JUAN"));
    control<ui::MaskedEdit>(*consulta, "mskAnio")->setText(QStringLiteral("2024"));
    auto* formularios = control<ui::ComboBox>(*consulta, "cmbFormularios");
    control<ui::MaskedEdit>(*consulta, "mskAnio")->setFocus();
    formularios->setFocus();
    ASSERT_TRUE(esperar([&] { return formularios->listCount() > 0; }));
    formularios->setListIndex(0);
    auto* imprimir = control<QPushButton>(*consulta, "cmdImprimir");
    ASSERT_TRUE(imprimir->isEnabled());

    // The question and the boxes are answered with Enter as soon as they show; the printer
    // set-up with Escape once it has the keyboard.
    bool escapado = false;
    QPointer<QMessageBox> respondida;  // the box answered last, and how long it may take to close
    QDeadlineTimer plazo;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (qobject_cast<QPrintDialog*>(modal) && !escapado && QGuiApplication::focusWindow() == modal->windowHandle()) {
            escapado = true;
            persona->escape();
        }
        // A box that did not take its Enter fails the test and is closed, so the test goes on.
        if (respondida && respondida->isVisible() && plazo.hasExpired()) {
            ADD_FAILURE() << "la caja no tomó el Enter: " << respondida->text().toStdString() << " - el teclado en "
                          << conTeclado();
            respondida->reject();
        }
    });
    vigia.start(20);
    bool terminado = false;
    {
        testsupport::CajasReales cajas([&](QMessageBox* caja) {
            if (!caja->windowHandle() || !caja->windowHandle()->isExposed()) return false;
            respondida = caja;
            plazo = QDeadlineTimer(60000);
            persona->enter();
            return true;
        });
        QObject::connect(imprimir, &QPushButton::clicked, &vigia, [&] { terminado = true; });
        persona->clic(imprimir);
        EXPECT_TRUE(esperar([&] { return terminado && !QApplication::activeModalWidget(); }, 120000));
        EXPECT_EQ(cajas.textos().toStdString(),
                  "¿Desea Imprimir el Formulario correspondiente (sin validez) ?\nEs una copia. | No se imprimió el "
                  "Formulario. | No se Imprimió el Formulario.");
    }
    EXPECT_TRUE(escapado) << "la configuración de la impresora no se mostró";
}


// A box has the keyboard for as long as it is up. The window behind it asks for the keyboard once
// the box shows (the program activating it meanwhile): the box takes the keyboard back, and the
// first Enter closes it.
TEST_F(HeadlessFocusTest, ABoxTakesTheKeyboardBackFromTheWindowBehindIt)
{
    auto* w = abrir<frmDeclaraciones>("mnuFormCM");
    ASSERT_NE(w, nullptr);
    QPointer<frmConsulta34> consulta = consultaDelMenu();
    ASSERT_TRUE(consulta);
    ASSERT_TRUE(esperar([&] { return consulta->isActiveWindow(); })) << "el teclado quedó en " << conTeclado();

    bool detras = false;  // the window behind got the keyboard while the box was up
    QObject mirando;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &mirando, [&](QWindow* v) {
        if (v && v == consulta->windowHandle() && QApplication::activeModalWidget()) detras = true;
    });
    bool pedido = false;
    bool cerrada = false;
    {
        testsupport::CajasReales cajas([&](QMessageBox* caja) {
            if (!caja->windowHandle() || !caja->windowHandle()->isExposed()) return false;
            if (!pedido) {
                pedido = true;
                consulta->activateWindow();
            }
            // The person answers once the box has the keyboard again, with one Enter.
            if (!detras || QGuiApplication::focusWindow() != caja->windowHandle()) return false;
            persona->enter();
            return true;
        });
        QMetaObject::invokeMethod(
            consulta,
            [&] {
                ui::msgBox(QStringLiteral("No se imprimió el Formulario."), ui::Buttons::Ok, ui::Icon::Information);
                cerrada = true;
            },
            Qt::QueuedConnection);
        EXPECT_TRUE(esperar([&] { return cerrada; }, 120000));
        EXPECT_EQ(cajas.textos().toStdString(), "No se imprimió el Formulario.");
    }
    EXPECT_TRUE(detras) << "la ventana de atrás nunca tomó el teclado";
    EXPECT_TRUE(esperar([&] { return consulta->isActiveWindow(); })) << "el teclado quedó en " << conTeclado();
}

// The annual editor's observation, asked as a declaration is closed, comes in a tool window run
// modally over the main window. The VNC screen activates the top plain window of its stack as a
// window shows, never a tool window: the main window it blocks keeps the keyboard, unless the
// window takes it as it shows. The person types the observation as soon as the window is up and
// keeps it with Enter: the declaration has it, and the main window has the keyboard again.
TEST_F(HeadlessFocusTest, TheObservationWindowHasTheKeyboardAsItShows)
{
    auto* f = abrir<frmDJAnu>("mnuCm05");
    ASSERT_NE(f, nullptr);
    persona->clic(control<QRadioButton>(*f, "optCierre1"));
    auto* anexo = control<QPushButton>(*f, "cmdObs");
    ASSERT_TRUE(esperar([&] { return anexo->isEnabled(); }));
    const QString nota = QStringLiteral("PAGO EN CUOTAS");

    QPointer<frmObs> ventana;
    bool respondida = false;
    QDeadlineTimer plazo;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* v = qobject_cast<frmObs*>(QApplication::activeModalWidget());
        if (v && !ventana && v->windowHandle() && v->windowHandle()->isExposed()) {
            ventana = v;
            plazo = QDeadlineTimer(60000);
            persona->escribir(nota);
        }
        if (!ventana || respondida) return;
        const QString escrito = control<QLineEdit>(*ventana, "txtObs")->text();
        if (escrito == nota) {
            respondida = true;
            persona->enter();
        } else if (plazo.hasExpired()) {
            // What was typed went elsewhere: the test fails and closes the window, so it goes on.
            ADD_FAILURE() << "la observación quedó en \"" << escrito.toStdString() << "\" - el teclado en " << conTeclado();
            respondida = true;
            ventana->reject();
        }
    });
    vigia.start(20);
    {
        // The program's own windows and boxes; none but the observation's is expected.
        testsupport::CajasReales cajas([](QMessageBox*) { return false; });
        persona->clic(anexo);
        EXPECT_TRUE(esperar([&] { return respondida && !QApplication::activeModalWidget(); }, 120000));
    }
    EXPECT_TRUE(ventana.isNull() || !ventana->isVisible());
    EXPECT_EQ(internals(*f).documento.observacion, nota);
    EXPECT_TRUE(esperar([this] { return m->isActiveWindow(); })) << "el teclado quedó en " << conTeclado();
}

// The same keys and clicks on Qt's VNC platform, where the program may be started by hand, from a
// VNC viewer: the tests above once more in a run of this test program of its own there.
TEST(HeadlessFocus, TheSameKeysAndClicksThroughAVncViewer)
{
    if (QGuiApplication::platformName() == QLatin1String("vnc")) GTEST_SKIP() << "esta ejecución ya es la de VNC";
    const testsupport::VncRun r = testsupport::runOnVnc(QStringLiteral("HeadlessFocusTest.*"));
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0) << r.output.right(4000).toStdString();
    EXPECT_TRUE(r.output.contains(QLatin1String("[  PASSED  ] 6 tests."))) << r.output.right(4000).toStdString();
}

