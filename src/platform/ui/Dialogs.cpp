#include "platform/ui/Dialogs.h"

#include "platform/ui/Layout.h"

#include <QApplication>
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
    return top->frameGeometry();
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
        // Qt's own sizing changes the size too: the box stands centred again after either.
        const QSize was = size();
        const bool done = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest && isVisible()) {
            widen();
            if (size() != was) centre();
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

// Qt's print dialog with an output file box as wide as the path it shows. The box is Qt's
// "filename" line edit; without it the dialog is Qt's own.
class PrintDialog : public QPrintDialog {
public:
    PrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent)
    {
        box_ = findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!box_) return;
        if (printer->outputFileName().isEmpty() && !g_printFile.isEmpty()) box_->setText(g_printFile);
        connect(box_, &QLineEdit::textChanged, this, [this] { fit(); });
        adjustSize();  // laid out, so the room beside the box is known
        fit();
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QPrintDialog::showEvent(e);
        fit();
    }
    // Shown before the window manager framed it, the dialog was fitted to a frame guessed; once
    // the real frame is known (the window manager moves the dialog into it, or it becomes active)
    // it is fitted to that one.
    bool event(QEvent* e) override
    {
        const bool done = QPrintDialog::event(e);
        if ((e->type() == QEvent::Move || e->type() == QEvent::WindowActivate) && isVisible() && !frame().isNull() &&
            frame() != fitted_)
            fit();
        return done;
    }

private:
    // The window manager's frame around the shown dialog; none before it has one.
    QMargins frame() const { return isVisible() ? realFrame(this) : QMargins(); }

    // The box's minimum width holds its text, the dialog at most as wide as its screen's free
    // area; a shown dialog keeps its centre as it grows, and stays on its screen.
    void fit()
    {
        if (!box_ || !layout()) return;
        const QFontMetrics fm(box_->font());
        const QString seventeen(17, QLatin1Char('x'));
        const int around = box_->sizeHint().width() - fm.horizontalAdvance(seventeen);  // frame and margins
        const int least = box_->sizeHint().width();
        box_->setMinimumWidth(qMax(least, fm.horizontalAdvance(box_->text()) + qMax(around, 8) + 2));
        passUp();
        QScreen* s = screen();
        if (!s) return;
        const QRect avail = s->availableGeometry();
        // The window manager's frame once shown; before that, a border as thin as most draw.
        const QMargins frame = this->frame().isNull() ? QMargins(4, 0, 4, 0) : this->frame();
        if (isVisible()) fitted_ = frame;
        const int room = avail.width() - frame.left() - frame.right();
        if (const int over = minimumSizeHint().width() - room; over > 0) {
            box_->setMinimumWidth(qMax(least, box_->minimumWidth() - over));
            passUp();
        }
        const QRect before = frameGeometry();
        const int w = qMin(qMax(width(), minimumSizeHint().width()), room);
        if (w != width()) resize(w, height());
        if (!isVisible()) return;
        QRect outer(QPoint(0, 0), size().grownBy(frame));
        outer.moveCenter(QPoint(before.center().x(), before.center().y()));
        outer.moveLeft(qBound(avail.left(), outer.left(), qMax(avail.left(), avail.right() + 1 - outer.width())));
        outer.moveTop(qBound(avail.top(), outer.top(), qMax(avail.top(), avail.bottom() + 1 - outer.height())));
        if (outer.topLeft() != frameGeometry().topLeft()) move(outer.topLeft());
    }

    // Brings the box's new minimum up to the dialog's own size hints at once. Qt passes a
    // changed minimum up one widget at a time, each step on a later turn of the event loop; until
    // then the dialog's minimum is the old one, and a dialog sized by it may stand wider than its
    // screen. Each layout from the box's up to the dialog's is laid out in turn, which tells the
    // next one up.
    void passUp()
    {
        for (QWidget* w = box_->parentWidget(); w; w = w->parentWidget()) {
            if (QLayout* l = w->layout()) l->activate();
            if (w == this) break;
        }
    }

    QLineEdit* box_ = nullptr;
    // The frame the shown dialog was last fitted to.
    QMargins fitted_;
};

}  // namespace

QPrintDialog* createPrintDialog(QPrinter* printer, QWidget* parent) { return new PrintDialog(printer, parent); }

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

class QtHandler : public Handler {
public:
    int message(const Message& m) override
    {
        std::unique_ptr<QMessageBox> box(createMessageBox(m, g_parent));
        const QList<int> answers = answersOf(m.buttons);
        box->exec();
        for (int a : answers)
            if (box->clickedButton() == box->button(toStandard(a))) return a;
        return answers.contains(Cancel) ? Cancel : answers.last();
    }
    void beep() override { QApplication::beep(); }
    QString input(const QString& prompt, const QString& title, const QString& value) override
    {
        bool ok = false;
        QString s = QInputDialog::getText(g_parent, title, prompt, QLineEdit::Normal, value, &ok);
        return ok ? s : QString();
    }
    int modal(QDialog* dialog) override { return dialog->exec(); }
    QString file(const FileRequest& r) override
    {
        switch (r.kind) {
        case FileRequest::Open: return QFileDialog::getOpenFileName(g_parent, r.caption, r.directory, r.filter);
        case FileRequest::Save: return QFileDialog::getSaveFileName(g_parent, r.caption, r.directory, r.filter);
        case FileRequest::Folder: return QFileDialog::getExistingDirectory(g_parent, r.caption, r.directory);
        }
        return {};
    }
    bool printer(QPrinter* printer) override
    {
        std::unique_ptr<QPrintDialog> d(createPrintDialog(printer, g_parent));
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
