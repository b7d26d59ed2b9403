#include "platform/ui/Twips.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <cmath>

namespace ui {

int twips(int t)
{
    return int(std::lround(double(t) / kTwipsPerPixel));
}

int toTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

namespace {
QWidget* frameOf(QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}
}  // namespace

void moveTwips(QWidget* w, int top, int left)
{
    if (!w) return;
    frameOf(w)->move(twips(left), twips(top));
}

void resizeTwips(QWidget* w, int width, int height)
{
    if (!w) return;
    frameOf(w)->resize(twips(width), twips(height));
}

}  // namespace ui
