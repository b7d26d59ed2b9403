/*
 * Keeps the program's help state in file-level globals: the folder and current file name, an
 * optional opener and per-widget activation rules. Each widget's context number is stored as a
 * dynamic property on the widget. showHelp resolves the file with findFile and takes the context
 * from the widget or its nearest parent with one. It then passes both to the opener, or to the
 * desktop's program when no opener is set. installHelpKey adds one application-wide filter that
 * turns plain F1 into showHelp.
 */
#include "platform/help/Help.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace help {
namespace {

const char* const kContextProperty = "vzHelpContext";

QString g_folder;
QString g_file = QStringLiteral("Rv42.hlp");
Opener g_opener;
QHash<const QWidget*, std::function<void()>> g_rules;

// The desktop's program for the file's type, found and started by the program itself (Desktop.h):
// the same road as the data sheets', which needs no helper of the desktop's installed.
bool desktopOpen(const QString& path, int)
{
    return ui::openWithDesktop(path);
}

class HelpKey : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only F1 with no modifier on a widget is taken; any other key goes on unchanged.
        if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier || !o->isWidgetType()) return false;
        QWidget* w = QApplication::focusWidget();
        if (!w) w = qobject_cast<QWidget*>(o);
        showHelp(w);
        // Returning true consumes the key, so no widget sees F1.
        return true;
    }
};

}  // namespace

void setFolder(const QString& folder) { g_folder = folder; }
QString folder() { return g_folder; }

void setHelpFile(const QString& name) { g_file = name; }
QString helpFile() { return g_file; }
// Only the file name goes back; the folder, opener and rules keep their values.
void reset() { g_file = QStringLiteral("Rv42.hlp"); }

void setContext(QWidget* w, int context)
{
    if (w) w->setProperty(kContextProperty, context);
}

int context(const QWidget* w)
{
    return w ? w->property(kContextProperty).toInt() : 0;
}

void setActivationRule(QWidget* w, std::function<void()> rule)
{
    if (!w) return;
    // The cleanup is connected only when the widget has no rule yet, so replacing a rule adds no
    // second connection.
    if (!g_rules.contains(w))
        QObject::connect(w, &QObject::destroyed, [w] { g_rules.remove(w); });
    if (rule) g_rules.insert(w, std::move(rule));
    else g_rules.remove(w);
}

bool applyActivationRule(const QWidget* w)
{
    const auto it = g_rules.constFind(w);
    if (it == g_rules.constEnd()) return false;
    // The rule is copied before it runs, so a rule that replaces or removes its own entry does not
    // destroy the function while it is running.
    const std::function<void()> rule = it.value();
    rule();
    return true;
}

int contextFor(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (int c = context(w)) return c;
    return 0;
}

QString findFile(const QString& folder, const QString& name)
{
    if (name.isEmpty()) return {};
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile()) return exact;
    // Each part of the name is matched without regard to case.
    const QStringList parts = QDir::fromNativeSeparators(name).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const QStringList entries =
            dir.entryList((last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& e : entries)
            if (e.compare(parts[i], Qt::CaseInsensitive) == 0) { found = e; break; }
        if (found.isEmpty()) return {};
        if (last) return dir.filePath(found);
        dir.cd(found);
    }
    return {};
}

void setOpener(Opener opener) { g_opener = std::move(opener); }

bool openDocument(const QString& path, int context)
{
    return g_opener ? g_opener(path, context) : desktopOpen(path, context);
}

void showHelp(const QWidget* from)
{
    const QString path = findFile(g_folder, g_file);
    if (path.isEmpty()) {
        ui::msgBox(QStringLiteral("No se encontró el archivo de Ayuda ") + g_file + QStringLiteral(" !"),
                   ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    if (!openDocument(path, contextFor(from)))
        ui::msgBox(QStringLiteral("No se pudo abrir el archivo de Ayuda ") + g_file + QStringLiteral(" !"),
                   ui::Buttons::Ok, ui::Icon::Warning);
}

void installHelpKey()
{
    static QPointer<HelpKey> filter;
    // A live filter means it is already installed; without an application object there is nothing
    // to filter.
    if (filter || !qApp) return;
    filter = new HelpKey(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace help
