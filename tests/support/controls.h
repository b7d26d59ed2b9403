#pragma once
// A window's control found by its name, as a person finds it on screen: the tests reach the
// controls a window keeps to itself this way, never through its members.
//
//   control<ui::MaskedEdit>(*w, "mskAAnio")->setText("03/2001");
//
// A name the window does not hold, or a control of another kind, fails the test at once.

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace testsupport {

template <class T>
T* control(const QObject& ventana, const char* nombre)
{
    T* c = ventana.findChild<T*>(QLatin1String(nombre));
    if (!c)
        throw std::logic_error(ventana.objectName().toStdString() + " no tiene el control " + std::string(nombre) +
                               " del tipo pedido");
    return c;
}

}  // namespace testsupport
