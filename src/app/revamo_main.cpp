// revamo: the updater of an update package. A second copy ends at once, without a window.

#include "installer/frmOpcion.h"
#include "installer/package.h"
#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("revamo"));
    ui::installDesktopConventions();  // before any window
    if (!installer::claimInstance()) return 0;
    frmOpcion ventana;
    ventana.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, ventana.size(),
                                            app.primaryScreen()->availableGeometry()));
    ventana.show();
    const int rc = app.exec();
    installer::releaseInstance();
    return rc;
}
