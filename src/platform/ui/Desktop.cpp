#include "platform/ui/Desktop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>

namespace ui {
namespace {

QPointer<QTranslator> g_translator;

class EnterOnButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* b = qobject_cast<QPushButton*>(o);
        // A dialog's default and auto-default buttons click themselves on Enter.
        if (!b || !b->isEnabled() || b->autoDefault() || b->isDefault()) return false;
        if (!k->isAutoRepeat()) b->click();
        return true;
    }
};

QPointer<EnterOnButtons> g_enter;

}  // namespace

bool loadQtTranslations(const QString& folder)
{
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    unloadQtTranslations();
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* t = new QTranslator(app);
    if (!t->load(QStringLiteral("qtbase_es"), dir) || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    g_translator = t;
    return true;
}

void unloadQtTranslations()
{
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

void removeEnterOnButtons() { delete g_enter; }

void installDesktopConventions()
{
    loadQtTranslations();
    installEnterOnButtons();
}

}  // namespace ui
