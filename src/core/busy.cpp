/*
 * Keeps the busy state in two function-local statics: the status-bar writer and the shown flag.
 * The free functions read and set them, and core::setBusyText can swap the writer at any time.
 */
#include "core/busy.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

std::function<void(const QString&)>& busyText()
{
    static std::function<void(const QString&)> f;
    return f;
}

bool& mostrada()
{
    static bool m = false;
    return m;
}

// The cursor belongs to the GUI application; a console run (tests of the plain code) has none.
bool hayCursor()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

namespace core {

void setBusyText(std::function<void(const QString& texto)> escribir)
{
    busyText() = std::move(escribir);
}

}  // namespace core

void Mostrar_Espera()
{
    if (hayCursor()) {
        // Changing an existing override cursor, instead of pushing another, keeps repeated calls
        // from deepening Qt's cursor stack.
        if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (const auto& f = busyText()) f(QStringLiteral("Por favor Espere ..."));
    mostrada() = true;
}

void Quitar_Espera()
{
    // Pops every override cursor, so one call brings back the normal cursor.
    if (hayCursor())
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    if (const auto& f = busyText()) f(QString());
    mostrada() = false;
}

bool Espera_Mostrada()
{
    return mostrada();
}
