// setup: the launcher of an update package; makes the updater runnable, starts it and ends.

#include "installer/setup.h"
#include "platform/ui/Desktop.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("setup"));
    ui::installDesktopConventions();  // before any box
    return installer::Iniciar_Setup() ? 0 : 1;
}
