#include "platform/ui/Dialogs.h"

#include "platform/ui/Layout.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace ui {
namespace {

QPointer<QWidget> g_parent;

QMessageBox::StandardButton toStandard(int answer)
{
    switch (answer) {
    case Ok: return QMessageBox::Ok;
    case Cancel: return QMessageBox::Cancel;
    case Abort: return QMessageBox::Abort;
    case Retry: return QMessageBox::Retry;
    case Ignore: return QMessageBox::Ignore;
    case Yes: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QList<int> answersOf(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return {Ok};
    case Buttons::OkCancel: return {Ok, Cancel};
    case Buttons::AbortRetryIgnore: return {Abort, Retry, Ignore};
    case Buttons::YesNoCancel: return {Yes, No, Cancel};
    case Buttons::YesNo: return {Yes, No};
    case Buttons::RetryCancel: return {Retry, Cancel};
    }
    return {Ok};
}

// The window a box or a modal window belongs to, in global coordinates: the main window's
// active child when the owner's window holds one, else the main window's area (its client area,
// between the menus and the status bar) when the owner is the main window, else the owner's
// window.
QRect ownerRect(const QWidget* owner)
{
    if (!owner) return {};
    const QWidget* top = owner->window();
    if (auto* main = qobject_cast<const QMainWindow*>(top))
        if (auto* mdi = qobject_cast<const QMdiArea*>(main->centralWidget())) {
            const QRect area(mdi->viewport()->mapToGlobal(QPoint(0, 0)), mdi->viewport()->size());
            if (QMdiSubWindow* sub = mdi->activeSubWindow(); sub && sub->isVisible() && !sub->isMinimized())
                return QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size()).intersected(area);
            if (main->isVisible()) return area;
        }
    // Its inside with the frame it has, or is expected to have: the frame Qt holds may be one it
    // read while the window manager was still building it (1×1 where the window is) and kept.
    return top->geometry().marginsAdded(windowFrame(top));
}

// The main window's area when the owner is the main window or lies inside it; else empty.
QRect mainArea(const QWidget* owner)
{
    if (!owner) return {};
    if (auto* main = qobject_cast<const QMainWindow*>(owner->window()); main && main->isVisible())
        if (auto* mdi = qobject_cast<const QMdiArea*>(main->centralWidget()))
            return QRect(mdi->viewport()->mapToGlobal(QPoint(0, 0)), mdi->viewport()->size());
    return {};
}

// Places the window `w` (not yet drawn: the window manager maps it where it is placed here)
// centred on `owner`'s rectangle (ownerRect), inside the main window's area when the owner is
// the main window and the window fits there, and always wholly on the owner's screen.
void centreOn(QWidget* w, const QWidget* owner)
{
    const QRect rect = ownerRect(owner);
    QScreen* s = rect.isValid() ? QGuiApplication::screenAt(rect.center()) : nullptr;
    if (!s) s = w->screen();
    if (!s) return;
    const QRect avail = s->availableGeometry();
    QRect outer(QPoint(0, 0), w->size().grownBy(windowFrame(w)));
    outer.moveCenter(rect.isValid() ? rect.center() : avail.center());
    QRect bounds = avail;
    if (const QRect area = mainArea(owner).intersected(avail);
        area.width() >= outer.width() && area.height() >= outer.height())
        bounds = area;
    outer.moveLeft(qBound(bounds.left(), outer.left(), qMax(bounds.left(), bounds.right() + 1 - outer.width())));
    outer.moveTop(qBound(bounds.top(), outer.top(), qMax(bounds.top(), bounds.bottom() + 1 - outer.height())));
    moveFrameTo(w, outer.topLeft());
}

// Centres a modal window on its owner (its parent, else the dialogs' parent) each time it is
// shown, before it is drawn.
class CentreWhenShown : public QObject {
public:
    explicit CentreWhenShown(QWidget* w) : QObject(w), w_(w)
    {
        setObjectName(QStringLiteral("vzCentreWhenShown"));
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == w_ && e->type() == QEvent::Show && w_->isWindow())
            centreOn(w_, w_->parentWidget() ? w_->parentWidget() : g_parent.data());
        return QObject::eventFilter(o, e);
    }

private:
    QWidget* w_;
};

// A message box that keeps each line of its text on one line up to 90 % of the screen's width.
// The texts break their long lines themselves (about 85 characters); Qt's own sizing would wrap
// them again at half the screen, into a staircase. Lines wider than the limit still wrap. Once
// sized it stands centred on the window it belongs to, wholly on that window's screen, and its
// title bar offers no minimise or maximise button.
class MessageBox : public QMessageBox {
public:
    explicit MessageBox(QWidget* parent) : QMessageBox(parent)
    {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);  // Qt's sizing first
        widen();
        centre();
    }
    // Qt sizes the box again on every layout request once shown: widened and placed again after.
    bool event(QEvent* e) override
    {
        // Qt's own sizing changes the size too, and the window system's late word on an earlier
        // size or place may move the box meanwhile: it stands centred again after either.
        const QRect was = frameGeometry();
        const bool done = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest && isVisible()) {
            widen();
            if (frameGeometry() != was) centre();
        }
        return done;
    }

private:
    void widen()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QScreen* s = screen();
        if (!label || !s || !layout()) return;
        const int limit = s->availableGeometry().width() * 9 / 10;
        const QFontMetrics fm(label->font());
        int widest = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = qMax(widest, fm.horizontalAdvance(line));
        layout()->activate();
        const int around = width() - label->contentsRect().width();
        const int wanted = qMin(widest + around + 2, limit);
        if (wanted <= width()) return;
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wanted)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(wanted, height);
        layout()->activate();
    }
    // Before the box is first drawn: the window manager maps it where it is placed here.
    void centre() { centreOn(this, parentWidget()); }
};

}  // namespace

namespace {

QString g_printFile;

// Lays the dialog out at once, at the size its layout asks for: Qt would do so a moment after the
// dialog shows, after it was placed, and the dialog would grow from where it stands.
void settle(QDialog* d)
{
    QCoreApplication::sendPostedEvents(d, QEvent::LayoutRequest);
    if (QLayout* l = d->layout()) l->activate();
    d->resize(d->size().expandedTo(d->minimumSizeHint()));
}

// Keeps one box of a dialog as wide as the text it shows: the box's minimum width holds the text
// (`needs` gives that width, `least` the narrowest it is made), the dialog as wide as that asks,
// at most as wide as its screen's free area; a shown dialog keeps its centre as it grows, and
// stays on its screen. Shown before
// the window manager framed it, the dialog was fitted to a frame guessed; once the real frame is
// known (the window manager moves the dialog into it, or it becomes active) it is fitted to that.
class WideBox {
public:
    WideBox(QDialog* dialog, std::function<int()> needs, std::function<int()> least)
        : dialog_(dialog), needs_(std::move(needs)), least_(std::move(least))
    {
    }
    void setBox(QWidget* box) { box_ = box; }

    void fit()
    {
        if (!box_ || !dialog_->layout()) return;
        const int least = least_();
        QScreen* s = dialog_->screen();
        if (!s) return;
        const QRect avail = s->availableGeometry();
        // The window manager's frame once shown; before that, the one it is expected to draw (as
        // it drew around the last dialog).
        const QMargins frame = this->frame().isNull() ? windowFrame(dialog_) : this->frame();
        if (dialog_->isVisible()) fitted_ = frame;
        const int room = avail.width() - frame.left() - frame.right();
        // The box grows from its narrowest by the room the dialog has left, step by step, up to
        // the width its text needs: it is never made wider than the dialog leaves it, not even
        // for a moment (the dialog would grow past its screen, and the window system could be told
        // so). Growing the box widens the dialog by as much at most.
        const int needs = qMax(least, needs_());
        box_->setMinimumWidth(least);
        passUp();
        for (int step = 0; step < 4 && box_->minimumWidth() < needs; ++step) {
            const int spare = room - dialog_->minimumSizeHint().width();
            if (spare <= 0) break;
            box_->setMinimumWidth(qMin(needs, box_->minimumWidth() + spare));
            passUp();
        }
        // Where it stands, or is being put: the place Qt reports may still be one the dialog passes
        // through as the window manager frames it.
        const QRect before(frameCorner(dialog_), dialog_->frameGeometry().size());
        // No wider than that room, whatever later asks the dialog to take its preferred size (the
        // box's preferred width is the whole text).
        dialog_->setMaximumWidth(qMax(room, dialog_->minimumSizeHint().width()));
        const int w = qMin(qMax(dialog_->width(), dialog_->minimumSizeHint().width()), room);
        if (w != dialog_->width()) dialog_->resize(w, dialog_->height());
        // Before the window manager has framed it, the dialog is where it was placed to show.
        if (!dialog_->isVisible() || this->frame().isNull()) return;
        QRect outer(QPoint(0, 0), dialog_->size().grownBy(frame));
        outer.moveCenter(before.center());
        outer.moveLeft(qBound(avail.left(), outer.left(), qMax(avail.left(), avail.right() + 1 - outer.width())));
        outer.moveTop(qBound(avail.top(), outer.top(), qMax(avail.top(), avail.bottom() + 1 - outer.height())));
        // Through moveFrameTo: a correction still pending for an earlier place is given up.
        if (outer.topLeft() != frameCorner(dialog_)) moveFrameTo(dialog_, outer.topLeft());
    }

    // Called with each of the dialog's events, after the dialog's own handling.
    void seen(const QEvent* e)
    {
        if ((e->type() == QEvent::Move || e->type() == QEvent::WindowActivate) && dialog_->isVisible() &&
            !frame().isNull() && frame() != fitted_)
            fit();
    }

private:
    // The window manager's frame around the shown dialog; none before it has one.
    QMargins frame() const { return dialog_->isVisible() ? realFrame(dialog_) : QMargins(); }

    // Brings the box's new minimum up to the dialog's own size hints at once. Qt passes a
    // changed minimum up one widget at a time, each step on a later turn of the event loop; until
    // then the dialog's minimum is the old one, and a dialog sized by it may stand wider than its
    // screen. Each layout from the box's up to the dialog's is laid out in turn, which tells the
    // next one up.
    void passUp()
    {
        for (QWidget* w = box_->parentWidget(); w; w = w->parentWidget()) {
            if (QLayout* l = w->layout()) l->activate();
            if (w == dialog_) break;
        }
    }

    QDialog* dialog_;
    QPointer<QWidget> box_;
    std::function<int()> needs_;
    std::function<int()> least_;
    // The frame the shown dialog was last fitted to.
    QMargins fitted_;
};

// Qt's print dialog with an output file box as wide as the path it shows, standing centred on the
// window it belongs to. The box is Qt's "filename" line edit; without it the dialog is only
// placed.
class PrintDialog : public QPrintDialog {
public:
    PrintDialog(QPrinter* printer, QWidget* parent)
        : QPrintDialog(printer, parent), box_(findChild<QLineEdit*>(QStringLiteral("filename"))),
          wide_(this, [this] {
              const QFontMetrics fm(box_->font());
              const QString seventeen(17, QLatin1Char('x'));
              const int around = box_->sizeHint().width() - fm.horizontalAdvance(seventeen);  // frame and margins
              return fm.horizontalAdvance(box_->text()) + qMax(around, 8) + 2;
          },
          [this] { return box_->sizeHint().width(); })
    {
        if (!box_) return;
        wide_.setBox(box_);
        if (printer->outputFileName().isEmpty() && !g_printFile.isEmpty()) box_->setText(g_printFile);
        connect(box_, &QLineEdit::textChanged, this, [this] { wide_.fit(); });
        adjustSize();  // laid out, so the room beside the box is known
        wide_.fit();
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QPrintDialog::showEvent(e);  // Qt's sizing and placing first
        wide_.fit();
        settle(this);
        centreOn(this, parentWidget());
    }
    bool event(QEvent* e) override
    {
        const bool done = QPrintDialog::event(e);
        wide_.seen(e);
        return done;
    }

private:
    QLineEdit* box_;
    WideBox wide_;
};

// Qt's own file dialog (the same on every desktop, in Spanish), standing centred on the window it
// belongs to, its "look in" list as wide as the folder it shows; a folder wider than the screen is
// shortened in the middle, and the list's tool tip holds it whole.
class FileDialog : public QFileDialog {
public:
    FileDialog(const FileRequest& r, QWidget* parent)
        : QFileDialog(parent, r.caption, r.directory, r.filter),
          wide_(this, [this] {
              QComboBox* c = lookIn();
              QStyleOptionComboBox opt;
              opt.initFrom(c);
              opt.editable = c->isEditable();
              opt.frame = c->hasFrame();
              opt.rect = QRect(0, 0, 1000, c->sizeHint().height());
              const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
              // The folder's icon and the space after it, the text, a pixel each side.
              return c->fontMetrics().horizontalAdvance(c->currentText()) + c->iconSize().width() + 4 + 2 +
                     (opt.rect.width() - field.width());
          },
          // Seventeen characters at the least, as a line edit's own width.
          [this] { return lookIn()->fontMetrics().horizontalAdvance(QString(17, QLatin1Char('x'))) + 40; })
    {
        setOption(QFileDialog::DontUseNativeDialog);
        switch (r.kind) {
        case FileRequest::Open: setFileMode(QFileDialog::ExistingFile); break;
        case FileRequest::Save:
            setFileMode(QFileDialog::AnyFile);
            setAcceptMode(QFileDialog::AcceptSave);
            break;
        case FileRequest::Folder:
            setFileMode(QFileDialog::Directory);
            setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        // Qt's own widgets are there once its desktop's dialog is not used.
        wide_.setBox(lookIn());
        if (QComboBox* c = lookIn()) {
            // The folder shown changes after the signal that names it: fitted once it shows.
            connect(c, &QComboBox::currentTextChanged, this, [this] { followFolder(); });
            connect(this, &QFileDialog::directoryEntered, this, [this] { followFolder(); });
        }
        adjustSize();
        followFolder();
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QFileDialog::showEvent(e);  // Qt's sizing and placing first
        followFolder();
        settle(this);
        centreOn(this, parentWidget());
    }
    bool event(QEvent* e) override
    {
        const bool done = QFileDialog::event(e);
        wide_.seen(e);
        return done;
    }

private:
    QComboBox* lookIn() const { return findChild<QComboBox*>(QStringLiteral("lookInCombo")); }
    void followFolder()
    {
        if (QComboBox* c = lookIn()) c->setToolTip(c->currentText());
        wide_.fit();
    }

    WideBox wide_;
};

// The window a file or printer dialog belongs to: the window that runs modally when there is one
// (the dialog is opened from it), else the active window, else the dialogs' parent.
QWidget* dialogOwner()
{
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    if (QWidget* a = QApplication::activeWindow(); a && a->windowType() != Qt::Popup && a->windowType() != Qt::ToolTip)
        return a;
    return g_parent;
}

// The window a box belongs to: a window of its own the user works in beside the main window (the
// query screen), else the dialogs' parent. A window manager raises the window a box belongs to
// along with the box, so a box of the main window would bring it up over that window.
QWidget* boxOwner()
{
    QWidget* a = QApplication::activeWindow();
    return a && a->windowType() == Qt::Window && !a->isModal() ? a : g_parent.data();
}

}  // namespace

QPrintDialog* createPrintDialog(QPrinter* printer, QWidget* parent) { return new PrintDialog(printer, parent); }

QFileDialog* createFileDialog(const FileRequest& r, QWidget* parent) { return new FileDialog(r, parent); }

void setPrintFileSuggestion(const QString& path) { g_printFile = path; }

QMessageBox* createMessageBox(const Message& m, QWidget* parent)
{
    auto* box = new MessageBox(parent);
    box->setWindowTitle(m.title);
    // Lines break on CR as well as LF.
    QString text = m.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    switch (m.icon) {
    case Icon::None: box->setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box->setIcon(QMessageBox::Critical); break;
    case Icon::Question: box->setIcon(QMessageBox::Question); break;
    case Icon::Warning: box->setIcon(QMessageBox::Warning); break;
    case Icon::Information: box->setIcon(QMessageBox::Information); break;
    }
    const QList<int> answers = answersOf(m.buttons);
    for (int a : answers) {
        QAbstractButton* b = box->addButton(toStandard(a));
        if (a == Yes) b->setText(QStringLiteral("&Sí"));
        if (a == No) b->setText(QStringLiteral("&No"));
        if (a == Cancel) b->setText(QStringLiteral("Cancelar"));
        if (a == Ok) b->setText(QStringLiteral("Aceptar"));
        if (a == Abort) b->setText(QStringLiteral("&Anular"));
        if (a == Retry) b->setText(QStringLiteral("&Reintentar"));
        if (a == Ignore) b->setText(QStringLiteral("&Omitir"));
    }
    const int def = qBound(1, m.defaultButton, int(answers.size()));
    box->setDefaultButton(toStandard(answers[def - 1]));
    if (answers.contains(Cancel)) box->setEscapeButton(QMessageBox::Cancel);
    else if (answers.size() == 1) box->setEscapeButton(toStandard(answers[0]));
    return box;
}

namespace {

// While a box or a modal window runs, where no window manager does it: the box has the keyboard
// from the moment it shows until it closes, and the window the user was in when it came is made
// active again when it closes, with the keyboard on the control it last had.
//
// There Qt alone decides which window is active, and any window asking for the keyboard gets it.
// The VNC screen activates the first plain window of its stack as a window shows or goes, never a
// tool window (the register's annex windows, the annual editor's observation window): a modal
// tool window would leave the keyboard on the window it blocks, and every key would be lost. So the
// box takes the keyboard as it shows. A window it blocks that is made active while it is up (the
// program activating it meanwhile), or none, hands the keyboard back to the box. As the box
// closes, the VNC screen activates the first plain window of its stack, offscreen none. The window
// given back is the active one when the box is asked for, or, when an activation was still on its
// way then, the last one made active before the box itself.
class KeyboardBack {
public:
    explicit KeyboardBack(QWidget* box) : box_(box)
    {
        if (windowManaged()) return;
        back_ = QApplication::activeWindow();
        watch_ = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [this](QWindow* w) { seen(w); });
        if (box) shows_ = new OnShow(box, [this] { takeKeyboard(); });
    }
    ~KeyboardBack()
    {
        QObject::disconnect(watch_);
        delete shows_.data();
        if (back_ && back_ != box_ && back_->isVisible()) back_->activateWindow();
    }
    KeyboardBack(const KeyboardBack&) = delete;
    KeyboardBack& operator=(const KeyboardBack&) = delete;

private:
    // Calls `shown` each time its widget shows.
    class OnShow : public QObject {
    public:
        OnShow(QWidget* w, std::function<void()> shown) : QObject(w), shown_(std::move(shown)) { w->installEventFilter(this); }

    protected:
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == parent() && e->type() == QEvent::Show) shown_();
            return false;
        }

    private:
        std::function<void()> shown_;
    };

    void seen(QWindow* w)
    {
        if (!box_) return;
        if (box_->isVisible()) shown_ = true;
        else if (shown_) return;  // closed: what the platform activates now is not the user's choice
        if (w && w == box_->windowHandle()) {
            boxActive_ = true;
            return;
        }
        QWidget* top = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (w && t->windowHandle() == w) top = t;
        // A drop-down, a menu or a tip of the box's own, or a window of its own, is the box's.
        if (top && (top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip || box_->isAncestorOf(top)))
            return;
        if (top && !boxActive_) back_ = top;
        if (shown_) takeKeyboard();
    }

    // Once the activations under way are done, the box that runs has the keyboard.
    void takeKeyboard()
    {
        if (!box_) return;
        QTimer::singleShot(0, box_.data(), [b = box_] {
            if (b && b->isVisible() && QApplication::activeModalWidget() == b &&
                QGuiApplication::focusWindow() != b->windowHandle())
                b->activateWindow();
        });
    }

    QPointer<QWidget> box_;
    QPointer<QWidget> back_;
    QPointer<OnShow> shows_;
    QMetaObject::Connection watch_;
    bool shown_ = false;
    bool boxActive_ = false;
};

class QtHandler : public Handler {
public:
    int message(const Message& m) override
    {
        std::unique_ptr<QMessageBox> box(createMessageBox(m, boxOwner()));
        const QList<int> answers = answersOf(m.buttons);
        {
            KeyboardBack back(box.get());
            box->exec();
        }
        for (int a : answers)
            if (box->clickedButton() == box->button(toStandard(a))) return a;
        return answers.contains(Cancel) ? Cancel : answers.last();
    }
    void beep() override { QApplication::beep(); }
    QString input(const QString& prompt, const QString& title, const QString& value) override
    {
        QInputDialog box(g_parent);
        box.setWindowTitle(title);
        box.setLabelText(prompt);
        box.setTextValue(value);
        KeyboardBack back(&box);
        return box.exec() == QDialog::Accepted ? box.textValue() : QString();
    }
    int modal(QDialog* dialog) override
    {
        KeyboardBack back(dialog);
        return dialog->exec();
    }
    QString file(const FileRequest& r) override
    {
        std::unique_ptr<QFileDialog> d(createFileDialog(r, dialogOwner()));
        if (d->exec() != QDialog::Accepted) return {};
        return d->selectedFiles().value(0);
    }
    bool printer(QPrinter* printer) override
    {
        std::unique_ptr<QPrintDialog> d(createPrintDialog(printer, dialogOwner()));
        return d->exec() == QDialog::Accepted;
    }
};

QtHandler g_qt;
Handler* g_handler = nullptr;

}  // namespace

void setHandler(Handler* h) { g_handler = h; }
Handler& handler() { return g_handler ? *g_handler : static_cast<Handler&>(g_qt); }
void setDialogParent(QWidget* w) { g_parent = w; }

int msgBox(const QString& text, Buttons buttons, Icon icon, int defaultButton, const QString& title)
{
    Message m{text, buttons, icon, defaultButton, title.isEmpty() ? kAppTitle : title};
    return handler().message(m);
}

void beep() { handler().beep(); }

QString inputBox(const QString& prompt, const QString& title, const QString& value)
{
    return handler().input(prompt, title.isEmpty() ? kAppTitle : title, value);
}

int runModal(QDialog* dialog)
{
    if (dialog && !dialog->findChild<QObject*>(QStringLiteral("vzCentreWhenShown"), Qt::FindDirectChildrenOnly))
        new CentreWhenShown(dialog);
    return handler().modal(dialog);
}

QString openFileName(const QString& caption, const QString& directory, const QString& filter)
{
    return handler().file({FileRequest::Open, caption, directory, filter});
}

QString saveFileName(const QString& caption, const QString& directory, const QString& filter)
{
    return handler().file({FileRequest::Save, caption, directory, filter});
}

QString folderName(const QString& caption, const QString& directory)
{
    return handler().file({FileRequest::Folder, caption, directory, QString()});
}

bool printerSetup(QPrinter* printer) { return handler().printer(printer); }

}  // namespace ui
