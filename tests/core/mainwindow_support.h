#pragma once
// Shared by the main window tests: a program folder with its database, a main window created on
// demand and dropped afterwards, the help viewer replaced by a recorder, and stand-ins for the
// windows of the other subsystems.

#include "core/busy.h"
#include "core/entrypoints.h"
#include "core/frmSplash.h"
#include "core/menu.h"
#include "core/princ.h"
#include "platform/help/Help.h"
#include "support/DialogScript.h"
#include "support/fixture.h"
#include "support/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace coretest {

// A work window of another subsystem: counts its closings, may refuse one, runs its own closing code.
class FakeWindow : public QWidget {
public:
    explicit FakeWindow(std::shared_ptr<int> closes = std::make_shared<int>())
        : closes_(std::move(closes))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(420, 300);
    }
    std::function<void()> onClose;
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++*closes_;
        if (refuse) {
            e->ignore();
            return;
        }
        if (onClose) onClose();
        e->accept();
    }

private:
    std::shared_ptr<int> closes_;
};

// The print-selection window as the main window sees it: its frames by name, and its unload
// that enables its print lock again.
class FakePrintWindow : public FakeWindow {
public:
    FakePrintWindow()
    {
        for (const char* n : {"fraNI", "fraI", "Frame1"}) {
            auto* f = new QFrame(this);
            f->setObjectName(QLatin1String(n));
            f->setGeometry(4, 4, 400, 30);
        }
        onClose = [this] { Habilitar_MenuImpresion(true, tipoForm); };
    }
    int tipoForm = 0;
};

class MainWindowTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        help::reset();
        help::setOpener([this](const QString& path, int context) {
            opened.emplace_back(path, context);
            return openerWorks;
        });
    }
    void TearDown() override
    {
        delete frmSplash::Actual();
        frmMain::Descartar();
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        help::setOpener({});
        help::reset();
        ProgramFolderTest::TearDown();
    }
    frmMain* mainWindow() { return frmMain::Cargar(); }
    bool enabled(const QString& item) { return testsupport::internals(*mainWindow()).Item(item)->isEnabled(); }

    std::vector<std::pair<QString, int>> opened;  // documents handed to the desktop, with contexts
    bool openerWorks = true;
};

}  // namespace coretest
