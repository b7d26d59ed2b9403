#include "mainwindow_support.h"

#include <gtest/gtest.h>

using coretest::MainWindowTest;

using BusyTest = MainWindowTest;

TEST_F(BusyTest, IsNotCountedAndShowsTheTextWhileOn)
{
    Mostrar_Espera();
    frmMain* m = frmMain::Existente();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->PanelText(0), "Por favor Espere ...");
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Mostrar_Espera();
    EXPECT_EQ(m->PanelText(0), "Por favor Espere ...");
    Quitar_Espera();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(m->PanelText(0), "");
    Quitar_Espera();  // off again is harmless
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyTest, EndsAnotherHourglassToo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    Quitar_Espera();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyTest, BeforeTheMainWindowExistsItIsCreatedHidden)
{
    ASSERT_EQ(frmMain::Existente(), nullptr);
    Mostrar_Espera();
    frmMain* m = frmMain::Existente();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->isVisible());
    EXPECT_TRUE(m->Cargado());
    EXPECT_EQ(m->PanelText(0), "Por favor Espere ...");
    Quitar_Espera();
    EXPECT_EQ(frmMain::Existente(), m);
    EXPECT_FALSE(m->isVisible());
}

TEST_F(BusyTest, StatusBarHasTheKeyPanels)
{
    frmMain* m = mainWindow();
    EXPECT_EQ(m->PanelText(0), "");
    EXPECT_EQ(m->PanelText(1), "CAPS");
    EXPECT_EQ(m->PanelText(2), "NUM");
    EXPECT_EQ(m->PanelText(3), "INS");
}
