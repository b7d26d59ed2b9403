#include "platform/ui/Focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace ui {
namespace {

// The window a widget belongs to for focus purposes: its MDI sub-window or its top-level window.
const QWidget* windowOf(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const QMdiSubWindow*>(p)) return p;
        if (p->isWindow()) return p;
    }
    return nullptr;
}

// Focus moves that are not moves between controls: a popup, a menu, a window (de)activation.
bool windowReason(Qt::FocusReason r)
{
    return r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason || r == Qt::MenuBarFocusReason;
}

// Per window, the watched control that holds its focus. A control keeps it while another window
// has the focus, and loses it (lostFocus) only when the focus moves on inside its own window.
QHash<const QWidget*, QPointer<FocusWatcher>>& activeControls()
{
    static QHash<const QWidget*, QPointer<FocusWatcher>> map;
    return map;
}

void trackUnwatchedFocus()
{
    static bool connected = false;
    if (connected || !qApp) return;
    connected = true;
    // The focus came back to a window on a control that is not watched: the window's watched
    // control loses the focus now.
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        if (!now || now->findChild<FocusWatcher*>(QString(), Qt::FindDirectChildrenOnly)) return;
        const QWidget* win = windowOf(now);
        QPointer<FocusWatcher> held = activeControls().take(win);
        if (held && held->widget() != now) held->leave();
    });
}

}  // namespace

FocusWatcher::FocusWatcher(QWidget* w) : QObject(w), w_(w)
{
    trackUnwatchedFocus();
    w->installEventFilter(this);
}

QWidget* FocusWatcher::widget() const
{
    return w_;
}

void FocusWatcher::leave()
{
    if (!hasFocus_ || inLost_) return;
    hasFocus_ = false;
    inLost_ = true;
    emit lostFocus();
    inLost_ = false;
}

bool FocusWatcher::eventFilter(QObject* o, QEvent* e)
{
    if (o != w_) return false;
    if (e->type() == QEvent::FocusIn) {
        const auto* fe = static_cast<const QFocusEvent*>(e);
        const QWidget* win = windowOf(w_);
        QPointer<FocusWatcher> held = activeControls().value(win);
        activeControls().insert(win, this);
        if (held && held != this) {
            held->leave();
            // Its handler may have sent the focus elsewhere.
            if (QApplication::focusWidget() != w_) return false;
            activeControls().insert(win, this);
        }
        const bool returning = hasFocus_;
        hasFocus_ = true;
        if (!windowReason(fe->reason()) && !returning) emit gotFocus();
    } else if (e->type() == QEvent::FocusOut) {
        const auto* fe = static_cast<const QFocusEvent*>(e);
        // A widget that never received the focus it was given (the focus went on elsewhere before
        // it arrived) has nothing to lose.
        if (!hasFocus_ || inLost_) return false;
        const QWidget* next = QApplication::focusWidget();
        if (windowReason(fe->reason()) || (next && windowOf(next) != windowOf(w_))) return false;
        if (activeControls().value(windowOf(w_)) == this) activeControls().remove(windowOf(w_));
        leave();
    }
    return false;
}

FocusWatcher* focusWatcher(QWidget* w)
{
    if (!w) return nullptr;
    if (auto* f = w->findChild<FocusWatcher*>(QString(), Qt::FindDirectChildrenOnly)) return f;
    return new FocusWatcher(w);
}

bool usable(const QWidget* w)
{
    return w && w->isEnabled();
}

bool setFocusIfUsable(QWidget* w)
{
    if (!usable(w)) return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace ui
