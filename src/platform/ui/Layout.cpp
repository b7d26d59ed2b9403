#include "platform/ui/Layout.h"

#include "platform/ui/MaskedEdit.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace ui {
namespace {

// Grows the window it watches when its layout's minimum outgrows it.
class Grower : public QObject {
public:
    explicit Grower(QWidget* window) : QObject(window), window_(window) { setObjectName(QStringLiteral("vzGrower")); }

    void grow()
    {
        const QSize need = window_->minimumSizeHint();
        if (!need.isValid()) return;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget())) {
            if (sub->isMaximized() || sub->isMinimized()) return;
            const QSize around = sub->size() - window_->size();
            const QSize size = sub->size().expandedTo(need + around);
            if (size != sub->size()) sub->resize(size);
            // Inside the main window's area: moved up and left as far as it takes.
            if (QMdiArea* area = sub->mdiArea()) {
                const QSize room = area->viewport()->size();
                const int x = qMax(0, qMin(sub->x(), room.width() - sub->width()));
                const int y = qMax(0, qMin(sub->y(), room.height() - sub->height()));
                if (QPoint(x, y) != sub->pos()) sub->move(x, y);
            }
            return;
        }
        if (!window_->isWindow()) return;
        const bool fixed = window_->minimumSize() == window_->maximumSize();
        const QSize size = window_->size().expandedTo(need);
        if (size != window_->size()) {
            if (fixed) window_->setFixedSize(size);
            else window_->resize(size);
        }
        // Wholly on its screen, the window manager's frame included (a title bar as the style
        // draws one until the frame is known).
        QScreen* screen = window_->screen();
        if (!screen) return;
        const QRect avail = screen->availableGeometry();
        QMargins frame(window_->geometry().left() - window_->frameGeometry().left(),
                       window_->geometry().top() - window_->frameGeometry().top(),
                       window_->frameGeometry().right() - window_->geometry().right(),
                       window_->frameGeometry().bottom() - window_->geometry().bottom());
        if (frame.isNull() && !window_->testAttribute(Qt::WA_WState_Created))
            frame = QMargins(4, window_->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4);
        QRect outer(window_->pos(), window_->size().grownBy(frame));
        outer.moveLeft(qMax(avail.left(), qMin(outer.left(), avail.right() + 1 - outer.width())));
        outer.moveTop(qMax(avail.top(), qMin(outer.top(), avail.bottom() + 1 - outer.height())));
        if (outer.topLeft() != window_->pos()) window_->move(outer.topLeft());
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A frame resized by code (or a window shown) below what its layout needs grows back.
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show ||
            (e->type() == QEvent::Resize && o != window_))
            grow();
        return QObject::eventFilter(o, e);
    }

private:
    QWidget* window_;
};

}  // namespace

void growWithContent(QWidget* window)
{
    if (!window) return;
    auto* g = static_cast<Grower*>(window->findChild<QObject*>(QStringLiteral("vzGrower"), Qt::FindDirectChildrenOnly));
    if (!g) {
        g = new Grower(window);
        window->installEventFilter(g);
    }
    // A child's layout asks its frame for room; the frame passes no request down to the child.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        if (!sub->property("vzGrows").toBool()) {
            sub->setProperty("vzGrows", true);
            sub->installEventFilter(g);
        }
    g->grow();
}

namespace {

// The frames the window manager drew last, by kind of window (dialog, tool window, ...): the
// frame a window of that kind will get.
QHash<int, QMargins>& framesSeen()
{
    static QHash<int, QMargins> frames;
    return frames;
}

}  // namespace

QMargins realFrame(const QWidget* window)
{
    const QRect f = window->frameGeometry(), g = window->geometry();
    const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    // While the window manager catches up with a window's new size, the frame Qt reports still
    // has the old one: a side far wider than the other, a foot below the window or deeper than
    // the title bar. Such a frame is none yet.
    const bool sound = m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0 &&
                       qAbs(m.right() - m.left()) <= 1 && (m.bottom() <= m.top() || m.bottom() <= m.left() + 1);
    return sound ? m : QMargins();
}

bool windowManaged()
{
    static const QStringList own{QStringLiteral("vnc"),     QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                 QStringLiteral("linuxfb"), QStringLiteral("eglfs"),     QStringLiteral("minimalegl"),
                                 QStringLiteral("vkkhrdisplay")};
    return !own.contains(QGuiApplication::platformName());
}

QMargins windowFrame(const QWidget* window)
{
    const int kind = int(window->windowType());
    if (const QMargins m = realFrame(window); !m.isNull()) {
        framesSeen().insert(kind, m);
        return m;
    }
    if (!windowManaged()) return {};
    if (framesSeen().contains(kind)) return framesSeen().value(kind);
    return QMargins(4, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4);
}

namespace {

// A window placed before the window manager had framed it: once it is mapped and framed, its
// frame's corner is put where it was asked to stand (the frame was estimated, and a window manager
// may put a new window's inside where its frame was asked for). Looked at on the window's moves
// and on a short timer until the frame has been known and in its place for a second once the
// window is active (the window manager places a new window before it activates it), since the
// window's geometry as Qt knows it may lag behind where the window manager has put it, and the
// window system's late word on the window's reparenting or on an earlier size may still move it
// after it was first put right. A loaded machine's window manager may frame the window seconds
// late: it is waited for up to a minute.
class FrameCorrection : public QObject {
public:
    FrameCorrection(QWidget* window, const QPoint& topLeft) : QObject(window), window_(window), topLeft_(topLeft)
    {
        setObjectName(QStringLiteral("vzFrameCorrection"));
        window->installEventFilter(this);
        since_.start();
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if ((framed_ && window_->isActiveWindow() && ++ticks_ > 50) || since_.hasExpired(60000)) deleteLater();
            else check();
        });
        timer_.start();
    }

    QPoint target() const { return topLeft_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != window_) return false;
        if (e->type() == QEvent::Hide) deleteLater();
        else if (e->type() == QEvent::Move || e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) check();
        return false;
    }

private:
    void check()
    {
        const QWindow* w = window_->windowHandle();
        if (!w || !w->isExposed() || realFrame(window_).isNull()) return;
        framed_ = true;
        (void)windowFrame(window_);  // remembered for the next window of its kind
        if (window_->frameGeometry().topLeft() != topLeft_) {
            window_->move(topLeft_);
            ticks_ = 0;
        }
    }

    QWidget* window_;
    QPoint topLeft_;
    QTimer timer_;
    QElapsedTimer since_;
    bool framed_ = false;  // the real frame was seen
    int ticks_ = 0;        // looks since then, or since it was last put right
};

}  // namespace

void moveFrameTo(QWidget* window, const QPoint& topLeft)
{
    delete window->findChild<QObject*>(QStringLiteral("vzFrameCorrection"), Qt::FindDirectChildrenOnly);
    // Not created yet: Qt asks the window manager for the frame's corner there.
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        window->move(topLeft);
        if (!windowFrame(window).isNull()) new FrameCorrection(window, topLeft);
        return;
    }
    const QWindow* w = window->windowHandle();
    const bool mapped = w && w->isExposed();
    if (!realFrame(window).isNull()) {
        // Framed (as Qt knows it): move() places the frame.
        window->move(topLeft);
        if (!mapped) new FrameCorrection(window, topLeft);
        return;
    }
    // Created but not framed (not shown yet, or shown again): move() places the inside, so the
    // frame it will get is allowed for, and the corner put right once it has one.
    const QMargins m = windowFrame(window);
    window->move(topLeft + QPoint(m.left(), m.top()));
    if (!m.isNull()) new FrameCorrection(window, topLeft);
}

QPoint frameCorner(const QWidget* window)
{
    if (const auto* c = static_cast<const FrameCorrection*>(
            window->findChild<QObject*>(QStringLiteral("vzFrameCorrection"), Qt::FindDirectChildrenOnly)))
        return c->target();
    return window->frameGeometry().topLeft();
}

MaskedEdit* maskedBox(QWidget* parent, const QString& mask, int maxLength)
{
    auto* m = new MaskedEdit(parent);
    if (!mask.isEmpty()) m->setMask(mask);
    else if (maxLength > 0) m->setMaxLength(maxLength);
    return m;
}

MaskedEdit* selectingBox(QWidget* parent, const QString& mask, int maxLength)
{
    MaskedEdit* m = maskedBox(parent, mask, maxLength);
    m->setSelectAllOnFocus(true);
    return m;
}

QGroupBox* boldGroup(const QString& title, QWidget* parent)
{
    auto* g = new QGroupBox(title, parent);
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    return g;
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    return plain(new QLabel(text, parent));
}

QLabel* labelAt(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return l;
}

QPushButton* buttonAt(const QString& text, QWidget* parent, int left, int top, int width, int height)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return b;
}

void nameControls(std::initializer_list<std::pair<QWidget*, const char*>> controls, int index)
{
    for (const auto& [w, name] : controls)
        w->setObjectName(index < 0 ? QLatin1String(name) : QLatin1String(name) + QString::number(index));
}

}  // namespace ui
