// setup: the launcher of an update package; makes the updater runnable, starts it and ends.

#include "installer/setup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("setup"));
    return installer::Iniciar_Setup() ? 0 : 1;
}
