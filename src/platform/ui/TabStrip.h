#pragma once
// A tab strip whose current tab code sets, whose single tabs can be made unavailable, and whose
// click notification runs at once when the tab changes, by the user or by code (setTab).
//
// Two-level enabling: put each group of controls in a container (a QGroupBox or QFrame: the
// window's frames) on the tab's page(). A control is usable when its own flag, its group's and its page's
// all allow it: Qt combines the enabled state of a widget with that of every container above it,
// and each level keeps its own flag, so enabling a group again restores its controls as they were
// set. ui::usable() (Focus.h) tells whether a control can take the focus.

#include <QTabWidget>

namespace ui {

class TabStrip : public QTabWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Adds a tab with a new empty page and returns the page (the parent for its groups).
    QWidget* addPage(const QString& caption);
    QWidget* page(int i) const { return widget(i); }

    int tab() const { return currentIndex(); }
    int tabs() const { return count(); }
    // Shows tab i; runs click(previous) when it changes.
    void setTab(int i);
    // Single tabs unavailable / available again (the page is disabled with its tab).
    void setTabAvailable(int i, bool on) { setTabEnabled(i, on); }
    bool tabAvailable(int i) const { return isTabEnabled(i); }
    // Enables or disables one page's contents, its tab staying available.
    void setPageEnabled(int i, bool on);

signals:
    // The shown tab changed; `previousTab` is the one shown before.
    void click(int previousTab);

private:
    int last_ = -1;
};

}  // namespace ui
