// The register window opened from the main menu, and its picture.

#include "register/frmPadron_fixture.h"

namespace padrontest {
namespace {

// ---- Opening from the main menu ------------------------------------------------------------------

class frmPadronMenuTest : public frmPadronTest {
protected:
    void TearDown() override
    {
        if (frmMain* m = frmMain::Existente()) {
            for (QMdiSubWindow* sub : internals(*m).mdi->subWindowList()) delete sub;
        }
        frmMain::Descartar();
        frmPadronTest::TearDown();
    }

    // The main window's register item, as the program's main wires it.
    frmPadron* abrirDesdeElMenu()
    {
        core::entryPoints().frmPadron = frmPadron_Ventana;
        frmMain* m = frmMain::Cargar();
        internals(*m).Item(QStringLiteral("mnuIngCont"))->trigger();
        QApplication::processEvents();
        const auto subs = internals(*m).mdi->subWindowList();
        if (subs.size() != 1) return nullptr;
        return qobject_cast<frmPadron*>(subs.first()->widget());
    }
};

TEST_F(frmPadronMenuTest, TheMenuItemOpensTheWindowAtTheTopLeftAndLocksTheMenus)
{
    tresContribuyentes();
    DialogScript s;
    frmPadron* f = abrirDesdeElMenu();
    ASSERT_NE(f, nullptr);
    frmMain* m = frmMain::Existente();
    EXPECT_EQ(f->parentWidget()->pos(), QPoint(0, 0));
    EXPECT_FALSE(ocupado());
    EXPECT_EQ(Padron(*f).motivo(), int(MotivoA));
    for (const char* item : {"mnuIngCont", "mnuCm05", "mnuFormCM", "mnuBakUp", "mnuRestore", "mnuCompactarBase",
                             "mnuRepararBase", "mnuImport34"})
        EXPECT_FALSE(internals(*m).Item(QString::fromLatin1(item))->isEnabled()) << item;
    EXPECT_TRUE(internals(*m).Item(QStringLiteral("mnuImpCont"))->isEnabled());
    EXPECT_TRUE(s.messages().empty());
}

// Drives the window as a person would and grabs it; with VZ_SCREENSHOT_DIR set the pictures are
// written there (the whole main window under a real display, then each tab of the register).

TEST_F(frmPadronMenuTest, Screenshot)
{
    tresContribuyentes();
    DialogScript s;
    frmPadron* f = abrirDesdeElMenu();
    ASSERT_NE(f, nullptr);
    frmMain* m = frmMain::Existente();
    m->resize(1100, 820);
    m->show();
    f->parentWidget()->resize(1000, 720);
    Padron p(*f);
    p.cmbContribuyentes->setListIndex(internals(*f).colCuit.value(kAcme) - 1);
    p.cmdEditar->click();
    QApplication::processEvents();
    const QString carpeta = qEnvironmentVariable("VZ_SCREENSHOT_DIR");
    for (int t = 0; t < 3; ++t) {
        p.SSTab1->setTab(t);
        QApplication::processEvents();
        const QImage img = f->grab().toImage();
        ASSERT_FALSE(img.isNull());
        if (!carpeta.isEmpty()) img.save(carpeta + QStringLiteral("/frmPadron%1.png").arg(t));
    }
    p.SSTab1->setTab(0);
    QApplication::processEvents();
    const QImage todo = m->grab().toImage();
    ASSERT_FALSE(todo.isNull());
    if (!carpeta.isEmpty()) todo.save(carpeta + QStringLiteral("/frmMain.png"));
}

}  // namespace
}  // namespace padrontest
