#include "mainwindow_support.h"

#include "core/session.h"

#include <QImage>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using coretest::MainWindowTest;

namespace {

class PrincTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(lockDir_.isValid());
        core::setInstanceLockPath(lockDir_.filePath("vavazera.lock"));
    }
    void TearDown() override
    {
        core::releaseInstance();
        core::setInstanceLockPath(QString());
        MainWindowTest::TearDown();
    }
    QTemporaryDir lockDir_;
};

int visibleWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible();
    return n;
}

}  // namespace

TEST_F(PrincTest, ASecondCopyEndsAtOnceWithoutWindowMessageOrDatabase)
{
    QLockFile running(lockDir_.filePath("vavazera.lock"));  // the copy that runs already
    ASSERT_TRUE(running.tryLock(0));
    closeSession();
    VarVersion = "sin cambios";
    const int before = visibleWindows();
    testsupport::DialogScript s;
    EXPECT_FALSE(Main());
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(visibleWindows(), before);
    EXPECT_EQ(frmSplash::Actual(), nullptr);
    EXPECT_EQ(frmMain::Existente(), nullptr);
    EXPECT_FALSE(dbVorudiva);
    EXPECT_EQ(VarVersion, "sin cambios");
    EXPECT_EQ(terminations(), 0);
}

TEST_F(PrincTest, TheFirstCopySetsItsValuesOpensTheDatabaseAndShowsTheSplash)
{
    closeSession();
    VarAccesoBase.clear();
    testsupport::DialogScript s;
    ASSERT_TRUE(Main());
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_EQ(VarVersion, "Versión 00201");
    EXPECT_EQ(VarVersion.right(5), "00201");
    EXPECT_EQ(BackUp_Folder, "\\BackUp RV\\");
    EXPECT_FALSE(VarAccesoBase.isEmpty());
    EXPECT_TRUE(dbVorudiva);
    ASSERT_TRUE(frmSplash::Actual());
    EXPECT_TRUE(frmSplash::Actual()->isVisible());
    EXPECT_EQ(help::helpFile(), "Rv42.hlp");  // the default until the main window sets its own

    // While it runs, another start is refused; once released, a start is possible again.
    QLockFile other(core::instanceLockPath());
    EXPECT_FALSE(other.tryLock(0));
    core::releaseInstance();
    EXPECT_TRUE(other.tryLock(0));
}

TEST_F(PrincTest, CargarImagenUsesProgramFolderFilesWhatEverTheirCase)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(folder() + "LOGORV42.ICO", "ICO"));
    ASSERT_TRUE(img.save(folder() + "alta.bmp", "BMP"));

    QWidget window;
    Cargar_Imagen(&window, "LogoRV42.ico");
    EXPECT_TRUE(window.testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_FALSE(window.windowIcon().isNull());

    QPushButton button;
    Cargar_Imagen(&button, "ALTA.BMP");
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(16, 16));

    QWidget parent;
    auto* edit = new QLineEdit(&parent);
    Cargar_Imagen(edit, "LogoRV42.ico");  // not a window nor a button
    EXPECT_FALSE(edit->testAttribute(Qt::WA_SetWindowIcon));

    QWidget other;
    Cargar_Imagen(&other, "modif.bmp");  // missing: nothing
    EXPECT_FALSE(other.testAttribute(Qt::WA_SetWindowIcon));

    frmMain* m = mainWindow();  // its load gives it the program's icon
    EXPECT_TRUE(m->testAttribute(Qt::WA_SetWindowIcon));
}

TEST_F(PrincTest, TheApplicationPrinterIsOne)
{
    EXPECT_EQ(&core::printer(), &core::printer());
}
