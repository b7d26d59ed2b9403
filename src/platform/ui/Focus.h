#pragma once
// Got-focus and lost-focus notifications as the windows expect them. Each window (top-level or
// MDI child) has its own focused control: it loses the focus (lostFocus) only when the focus moves
// to another control of the same window, never because a message box, a popup, a menu or another
// window of ours took the focus; when the focus comes back into the window on another control, the
// held one loses it then. Getting the focus back from another window is no gotFocus either. A
// lost-focus handler is never re-entered for its control while it runs, and a control that never
// received the focus it was given (the focus moved on before it arrived) loses nothing.

#include <QObject>

class QWidget;

namespace ui {

class FocusWatcher : public QObject {
    Q_OBJECT
public:
    // Watches `w` (and is owned by it). Use focusWatcher() to get the one watcher of a widget.
    explicit FocusWatcher(QWidget* w);
    QWidget* widget() const;
    // The control loses the focus now (lostFocus), when it holds it.
    void leave();

signals:
    void gotFocus();
    void lostFocus();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* w_;
    bool inLost_ = false;
    bool hasFocus_ = false;  // holds its window's focus (also while another window has it)
};

// The watcher of any widget (created on first use): connect to its gotFocus / lostFocus.
FocusWatcher* focusWatcher(QWidget* w);

// True when `w` is enabled by its own flag and by every container above it (group and tab page).
bool usable(const QWidget* w);
// Gives `w` the focus when it is usable; returns whether it did.
bool setFocusIfUsable(QWidget* w);

}  // namespace ui
