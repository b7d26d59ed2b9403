/*
 * Checks the busy state that Mostrar_Espera and Quitar_Espera switch: a wait cursor plus a waiting
 * text in the main window's first status panel. Calls are not counted, so one Quitar_Espera ends
 * two Mostrar_Espera calls, and it clears override cursors pushed elsewhere too. core::Espera
 * wraps the state as a scope guard that can also end it early through quitar. The text and menu
 * hooks belong to the current main window: without one only the cursor changes, and a new window
 * installs them again.
 */
#include "mainwindow_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

using coretest::MainWindowTest;
using testsupport::internals;

using BusyTest = MainWindowTest;

TEST_F(BusyTest, IsNotCountedAndShowsTheTextWhileOn)
{
    frmMain* m = mainWindow();
    Mostrar_Espera();
    EXPECT_EQ(internals(*m).PanelText(0), "Por favor Espere ...");
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Mostrar_Espera();
    EXPECT_EQ(internals(*m).PanelText(0), "Por favor Espere ...");
    Quitar_Espera();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(internals(*m).PanelText(0), "");
    Quitar_Espera();  // off again is harmless
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyTest, EndsAnotherHourglassToo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Two cursors were pushed directly, and one call clears both.
    Quitar_Espera();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyTest, BeforeTheMainWindowExistsOnlyTheCursorChanges)
{
    ASSERT_EQ(frmMain::Existente(), nullptr);
    Mostrar_Espera();
    EXPECT_EQ(frmMain::Existente(), nullptr);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Quitar_Espera();
    EXPECT_EQ(frmMain::Existente(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Nor does the call leave an Export folder in the program folder.
    EXPECT_FALSE(QFileInfo::exists(folder() + "Export"));
}

TEST_F(BusyTest, GuardEndsTheStateHoweverTheScopeEnds)
{
    frmMain* m = mainWindow();
    {
        core::Espera espera;
        EXPECT_EQ(internals(*m).PanelText(0), "Por favor Espere ...");
    }
    EXPECT_EQ(internals(*m).PanelText(0), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The guard's destructor runs during unwinding, so a thrown exception leaves no wait cursor.
    try {
        core::Espera espera;
        throw std::runtime_error("falla");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // Ended early, before a message box.
        core::Espera espera;
        espera.quitar();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(internals(*m).PanelText(0), "");
    }
    // The destructor after quitar leaves things as they were.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyTest, StatusBarHasTheKeyPanels)
{
    frmMain* m = mainWindow();
    EXPECT_EQ(internals(*m).PanelText(0), "");
    EXPECT_EQ(internals(*m).PanelText(1), "CAPS");
    EXPECT_EQ(internals(*m).PanelText(2), "NUM");
    EXPECT_EQ(internals(*m).PanelText(3), "INS");
}

// The main window's text and menu hooks go with it: once it is dropped the busy state changes
// only the cursor and the locks do nothing; a new main window installs its own again.
TEST_F(BusyTest, TheHooksGoWithTheMainWindow)
{
    mainWindow();
    // Descartar drops the window, so the Habilitar_Menues(false) below has nothing to lock and
    // must not fail.
    frmMain::Descartar();
    Mostrar_Espera();
    ASSERT_TRUE(QApplication::overrideCursor());
    Habilitar_Menues(false);
    Quitar_Espera();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    frmMain* m = mainWindow();
    // The new window starts with its menus enabled; the earlier lock did not carry over.
    EXPECT_TRUE(internals(*m).Item("mnuIngCont")->isEnabled());
    Mostrar_Espera();
    EXPECT_EQ(internals(*m).PanelText(0), "Por favor Espere ...");
    Habilitar_Menues(false);
    EXPECT_FALSE(internals(*m).Item("mnuIngCont")->isEnabled());
    Habilitar_Menues(true);
    Quitar_Espera();
    EXPECT_EQ(internals(*m).PanelText(0), "");
}
