#pragma once
// A window's control found by its name, as a person finds it on screen: the tests reach the
// controls a window keeps to itself this way, never through its members.
//
//   control<ui::MaskedEdit>(*w, "mskAAnio")->setText("03/2001");
//
// A name the window does not hold, or a control of another kind, fails the test at once.

#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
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

// The controls of a control array: `nombre` followed by 0, 1, ... N-1.
template <class T, std::size_t N>
std::array<T*, N> controles(const QObject& ventana, const char* nombre)
{
    std::array<T*, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = control<T>(ventana, (QByteArray(nombre) + QByteArray::number(qulonglong(i))).constData());
    return out;
}

// How a view finds its window's controls: by name anywhere inside it.
struct PorNombre {
    template <class T>
    static T* control(const QObject& ventana, const char* nombre)
    {
        return testsupport::control<T>(ventana, nombre);
    }
    template <class T, std::size_t N>
    static std::array<T*, N> controles(const QObject& ventana, const char* nombre)
    {
        return testsupport::controles<T, N>(ventana, nombre);
    }
};

// A window as a test sees it: a struct of its controls, each found by name with c<T>("name") or,
// for a control array, cs<T, N>("name"). The struct derives from Vista<Ventana> and lists its
// controls as members.
template <class Ventana, class Buscar = PorNombre>
struct Vista {
    explicit Vista(Ventana& f) : w(&f) {}
    template <class T>
    T* c(const char* nombre) const
    {
        return Buscar::template control<T>(*w, nombre);
    }
    template <class T, std::size_t N>
    std::array<T*, N> cs(const char* nombre) const
    {
        return Buscar::template controles<T, N>(*w, nombre);
    }

    Ventana* w;
};

// A person entering `c` with the mouse: its window made active first when it is not, then the
// focus given, and what the focus change runs run.
inline void enfocar(QWidget* c)
{
    QWidget* ventana = c->window();
    if (!ventana->isActiveWindow()) {
        ventana->show();
        ventana->activateWindow();
        QApplication::processEvents();
    }
    c->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

}  // namespace testsupport
