#include "annexes/VentanaAnexo.h"

#include <QApplication>
#include <QEvent>

namespace anexos {

VentanaAnexo::VentanaAnexo(QWidget* parent) : QWidget(parent, Qt::Tool) {}

void VentanaAnexo::Mostrar()
{
    show();
    raise();
    activateWindow();
}

bool VentanaAnexo::event(QEvent* e)
{
    // A box of ours is modal while it shows.
    if (e->type() == QEvent::WindowDeactivate && isVisible() && !QApplication::activeModalWidget()) ocultar();
    return QWidget::event(e);
}

}  // namespace anexos
