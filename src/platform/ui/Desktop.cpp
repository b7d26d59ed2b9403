/*
 * Installs program-wide desktop behaviour on the application object: translators for Qt's own
 * texts, two event filters, a look for platforms without a theme, and an icon drawn in code. The
 * installed objects are parented to the application and tracked by QPointer globals, which turn
 * null when their object is deleted. That lets a second install be skipped and lets removal delete
 * without checking. installDesktopConventions calls the pieces in start-up order, and
 * afterFirstPaint defers work through a one-shot helper object parented to the window.
 */
#include "platform/ui/Desktop.h"

#include "platform/ui/Keys.h"
#include "platform/ui/Layout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QTranslator>

#include <iterator>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace ui {
namespace {

QPointer<QTranslator> g_translator;
QPointer<QTranslator> g_missing;

// Texts of Qt's own dialogs that its Spanish translation lacks.
class MissingSpanish : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Answers only the pairs of context and source in the table and returns an empty string for
    // anything else, so Qt goes on to the next translator. Because it is installed after
    // qtbase_es, it is asked first.
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        struct Entry {
            const char* context;
            const char* source;
            const char* spanish;
        };
        static const Entry kEntries[] = {
            {"QAbstractFileIconProvider", "Folder", "Carpeta"},
            {"QAbstractFileIconProvider", "Drive", "Unidad"},
            {"QAbstractFileIconProvider", "File", "Archivo"},
            {"QAbstractFileIconProvider", "%1 File", "Archivo %1"},
            {"QAbstractFileIconProvider", "File Folder", "Carpeta de archivos"},
        };
        for (const Entry& e : kEntries)
            if (qstrcmp(context, e.context) == 0 && qstrcmp(source, e.source) == 0) return QString::fromUtf8(e.spanish);
        return {};
    }
    // It loads no file, so it reports itself as non-empty in order to be treated as a working
    // translator.
    bool isEmpty() const override { return false; }
};

class EnterOnButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Only a plain Enter or the keypad's Enter counts; any other modifier, such as Ctrl or
        // Shift, lets the key pass through.
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* b = qobject_cast<QPushButton*>(o);
        // A dialog's default and auto-default buttons click themselves on Enter.
        if (!b || !b->isEnabled() || b->autoDefault() || b->isDefault()) return false;
        // Holding Enter clicks once, because repeats are swallowed without a click. Returning true
        // keeps the key from reaching the button or its window.
        if (!k->isAutoRepeat()) b->click();
        return true;
    }
};

QPointer<EnterOnButtons> g_enter;

class ActivationOnClick : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Does nothing while a popup is open, so a click that closes a menu does not activate the
        // window under it.
        if (e->type() != QEvent::MouseButtonPress || !o->isWidgetType() || QApplication::activePopupWidget()) return false;
        QWidget* top = static_cast<QWidget*>(o)->window();
        const Qt::WindowType type = top->windowType();
        if (top == QApplication::activeWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop ||
            top->testAttribute(Qt::WA_ShowWithoutActivating) || (top->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            return false;
        // Qt gives the clicked control the focus as it handles the press; the window's activation
        // follows and brings it the keyboard.
        top->activateWindow();
        // The press always goes on to its widget.
        return false;
    }
};

QPointer<ActivationOnClick> g_activation;

}  // namespace

void installActivationOnClick()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Installs only in a widgets application, only once, and only where windowManaged() is false.
    if (!app || g_activation || windowManaged()) return;
    g_activation = new ActivationOnClick(app);
    app->installEventFilter(g_activation);
}

bool loadQtTranslations(const QString& folder)
{
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // Removes the earlier translators first, so repeated calls do not stack them.
    unloadQtTranslations();
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* t = new QTranslator(app);
    // On failure nothing stays installed, including the table of missing texts.
    if (!t->load(QStringLiteral("qtbase_es"), dir) || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    g_translator = t;
    g_missing = new MissingSpanish(app);
    QCoreApplication::installTranslator(g_missing);
    return true;
}

void unloadQtTranslations()
{
    // Deleting through the QPointers leaves them null, so a later load or unload starts afresh.
    if (g_missing) {
        QCoreApplication::removeTranslator(g_missing);
        delete g_missing;
    }
    if (!g_translator) return;
    QCoreApplication::removeTranslator(g_translator);
    delete g_translator;
}

void installEnterOnButtons()
{
    auto* app = QCoreApplication::instance();
    if (!app || g_enter) return;
    g_enter = new EnterOnButtons(app);
    app->installEventFilter(g_enter);
}

// Deleting the filter object also takes it off the application; when g_enter is null, this does
// nothing.
void removeEnterOnButtons() { delete g_enter; }

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, size >= 32);
        // All geometry is in sixteenths of the icon: at 16 px one unit is 1 px, and at 48 px it is
        // 3 px. Antialiasing is used only from 32 px up, and the pen is never thinner than 1 px.
        const qreal u = size / 16.0;
        const QRectF sheet(2 * u, 0.5 * u, 12 * u, 15 * u);
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), qMax<qreal>(1, u * 0.75)));
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        // the form's heading band
        p.fillRect(QRectF(sheet.left() + u, sheet.top() + u, sheet.width() - 2 * u, 3 * u), QColor(0x00, 0x33, 0x99));
        // two written lines
        p.fillRect(QRectF(sheet.left() + u, 5.5 * u, 8 * u, u), QColor(0x80, 0x80, 0x80));
        p.fillRect(QRectF(sheet.left() + u, 7.5 * u, 6 * u, u), QColor(0x80, 0x80, 0x80));
        // the barcode at its foot
        static const int bars[] = {2, 1, 1, 2, 1, 3, 1, 1, 2, 1};
        // Widths are in half units: even entries are black bars and odd ones are gaps. The ten
        // widths add up to 15 half units, or 7.5 units, which fits inside the sheet's 10-unit
        // inner width, so the loop's right-margin stop is not reached.
        qreal x = sheet.left() + u;
        for (int i = 0; i < int(std::size(bars)) && x < sheet.right() - u; ++i) {
            const qreal w = bars[i] * 0.5 * u;
            if (i % 2 == 0) p.fillRect(QRectF(x, 10 * u, w, 4 * u), Qt::black);
            x += w;
        }
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

void sendToWindowSystem()
{
#if QT_CONFIG(xcb)
    // Sends only when the program runs on the X11 platform; otherwise there is no connection and
    // nothing is sent.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (xcb_connection_t* c = x11->connection()) xcb_flush(c);
#endif
}

namespace {

// Watches a window for its first paint; then hands the work to the event loop and goes.
class PrimeraPintura : public QObject {
public:
    // Parented to the window, so if the window is destroyed before its first paint, this object
    // and the work go with it.
    PrimeraPintura(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            // Removed at the first paint, so later paints never queue the work again.
            o->removeEventFilter(this);
            // Queued: it runs after this paint and its flush to the window system.
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(work_));
            deleteLater();
        }
        // The paint itself always goes ahead.
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void afterFirstPaint(QWidget* window, std::function<void()> work)
{
    // A null window or an empty function does nothing.
    if (window && work) new PrimeraPintura(window, std::move(work));
}

void useDesktopLook()
{
    // Works only in a widgets application, because the style and the application font are
    // QApplication settings.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // A platform with a theme of its own names its fonts apart (the fixed-pitch one differs);
    // with none, every system font is the font database's one default.
    if (QFontDatabase::systemFont(QFontDatabase::GeneralFont) != QFontDatabase::systemFont(QFontDatabase::FixedFont))
        return;
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) QApplication::setStyle(QStringLiteral("Fusion"));
}

void installDesktopConventions()
{
    useDesktopLook();
    loadQtTranslations();
    installEnterOnButtons();
    installChildAccessKeys();
    installActivationOnClick();
    // Only a widgets application gets the window icon.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setWindowIcon(programIcon());
}

}  // namespace ui
