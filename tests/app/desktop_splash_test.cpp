// The start-up splash on a real X11 display with its window manager: a key typed or a click given
// through the X server while the database opens is taken, and the main window comes as soon as the
// open ends.

#include "core/entrypoints.h"
#include "support/main_window.h"
#include "core/frmSplash.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <functional>

void vzFillEntryPoints();

namespace {

// Long enough for a window manager on a loaded machine.
constexpr int kLimite = 60000;

// A user at the display: keys and clicks made by the X server's test extension, over a connection
// of its own, so they go where a person's would (a key to the window that has the keyboard focus,
// a click to the window under the pointer).
class Usuario {
public:
    Usuario() : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_)) return;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        minKey_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        mapa_ = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, minKey_, count), nullptr);
    }
    ~Usuario()
    {
        std::free(mapa_);
        xcb_disconnect(c_);
    }
    bool listo() const { return !xcb_connection_has_error(c_) && mapa_; }

    // Presses and releases the key that gives `keysym` unshifted.
    bool tecla(xcb_keysym_t keysym)
    {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapa_);
        const int porTecla = mapa_->keysyms_per_keycode;
        const int n = xcb_get_keyboard_mapping_keysyms_length(mapa_) / porTecla;
        for (int i = 0; i < n; ++i) {
            if (syms[i * porTecla] != keysym) continue;
            const auto code = xcb_keycode_t(minKey_ + i);
            xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            hecho();
            return true;
        }
        return false;
    }
    // Moves the pointer to `global` and clicks the left button there.
    void clic(const QPoint& global)
    {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, qint16(global.x()), qint16(global.y()), 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        hecho();
    }

private:
    // Returns once the server has done what was asked: the events are then on their way.
    void hecho() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    xcb_keycode_t minKey_ = 0;
    xcb_get_keyboard_mapping_reply_t* mapa_ = nullptr;
};

class DesktopSplashTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        core::resetEntryPoints();
        vzFillEntryPoints();
    }
    void TearDown() override
    {
        delete frmSplash::Actual();
        frmMain::Descartar();
        QApplication::processEvents();
        core::resetEntryPoints();
        ProgramFolderTest::TearDown();
    }
};

}  // namespace

// As the start opens the database behind the splash: the open shows how far it went now and then
// (which paints the splash), and a key typed or a click on the frame while it runs ends the
// splash once the open is over. The splash's own two seconds are put far off, so that only the key
// or the click can bring the main window.
TEST_F(DesktopSplashTest, AKeyOrAClickWhileTheDatabaseOpensBringsTheMainWindowWhenTheOpenEnds)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "keys and clicks through an X server";
    Usuario usuario;
    ASSERT_TRUE(usuario.listo());
    for (const bool tecla : {true, false}) {
        SCOPED_TRACE(tecla ? "tecla" : "clic");
        QPointer<frmSplash> s = frmSplash::Mostrar();
        ASSERT_TRUE(s);
        s->Timer1->start(10 * 60 * 1000);
        s->Empezar_Apertura();
        // The open goes on until the splash is on the screen and, for a key, has the focus.
        const auto listo = [&] {
            return s && s->windowHandle() && s->windowHandle()->isExposed() && (!tecla || s->isActiveWindow());
        };
        for (QDeadlineTimer limite(kLimite); !listo() && !limite.hasExpired(); QThread::msleep(20)) s->Mostrar_Avance(-1);
        ASSERT_TRUE(listo()) << "la presentación no se mostró" << (tecla ? " ni tomó el teclado" : "");
        if (tecla) ASSERT_TRUE(usuario.tecla(0xff0d));  // Return
        else usuario.clic(s->Frame1->mapToGlobal(s->Frame1->rect().center()));
        s->Mostrar_Avance(50);
        EXPECT_EQ(frmMain::Existente(), nullptr) << "la ventana principal vino antes del fin de la apertura";
        s->Terminar_Apertura();
        EXPECT_TRUE(QTest::qWaitFor([] { return frmMain::Existente() && frmMain::Existente()->isVisible(); }, kLimite));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !s; }, kLimite));
        delete s.data();
        frmMain::Descartar();
        QApplication::processEvents();
    }
}
