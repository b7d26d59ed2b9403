#include "platform/ui/TabStrip.h"

#include <QTabBar>

namespace ui {

TabStrip::TabStrip(QWidget* parent) : QTabWidget(parent)
{
    // Every tab shows its whole caption: the strip asks its layout for the room of all its tabs
    // rather than offering scroll arrows.
    tabBar()->setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    connect(this, &QTabWidget::currentChanged, this, [this](int i) {
        const int previous = last_;
        last_ = i;
        if (previous >= 0 && i >= 0 && previous != i) emit click(previous);
    });
}

QWidget* TabStrip::addPage(const QString& caption)
{
    auto* page = new QWidget;
    addTab(page, caption);
    return page;
}

void TabStrip::setTab(int i)
{
    if (i < 0 || i >= count()) return;
    setCurrentIndex(i);
}

void TabStrip::setPageEnabled(int i, bool on)
{
    if (QWidget* p = widget(i)) p->setEnabled(on);
}

}  // namespace ui
