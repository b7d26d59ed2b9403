#pragma once
// Captions, tool tips and pictures of a window's controls against a table of what they must show:
//
//   testsupport::expectCaptions(&w, {
//       {"lblCuit", w.lblCuit, "Nº de CUIT"},
//       {"mskCuit", w.mskCuit, nullptr, "##-########-#"},
//       {"cmdImprimir", w.cmdImprimir, "&Imprimir", "Imprime el Formulario", true},
//       {nullptr, nullptr, "Calle"},   // a caption of a control the window does not name
//   });
//
// A row names the control and gives it (or leaves it to be found by that name); a null caption or
// tool tip is not checked; a row without a control asks for some control of the window carrying
// the caption; `padded` compares a caption padded with blanks trimmed. The caption of a window is its title, of a tab page its tab's text, of a frame its
// title, of a label or button its text; `picture` asks for an icon on a button or a picture in a
// label.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>

namespace testsupport {

struct Caption {
    const char* control;
    QWidget* widget;
    const char* caption;
    const char* tip = nullptr;
    bool picture = false;
    // The caption stands padded with blanks whose number is not fixed: compared trimmed.
    bool padded = false;
};

inline QString captionOf(const QWidget* w)
{
    if (!w) return QString();
    if (w->isWindow()) return w->windowTitle();
    if (auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget()))
        if (auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget()))
            return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)));
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return QString();
}

inline bool hasPicture(const QWidget* w)
{
    // A button's picture is its icon, or the picture drawn in the room of its leading blanks.
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const auto* hueco = b->findChild<const QLabel*>(QStringLiteral("picture"), Qt::FindDirectChildrenOnly);
        return !b->icon().isNull() || (hueco && !hueco->pixmap().isNull());
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) return !l->pixmap().isNull();
    return false;
}

// The page of a tab control, as a row's widget (its caption is the tab's text).
inline QWidget* tabPage(QTabWidget* tabs, int index) { return tabs ? tabs->widget(index) : nullptr; }

inline void expectCaptions(QWidget* window, std::initializer_list<Caption> rows)
{
    for (const Caption& row : rows) {
        const QString caption = row.caption ? QString::fromUtf8(row.caption) : QString();
        QWidget* w = row.widget;
        if (!w && row.control) w = window->findChild<QWidget*>(QString::fromUtf8(row.control));
        if (!row.control && !w) {
            bool found = captionOf(window) == caption;
            for (const QWidget* c : window->findChildren<QWidget*>()) found = found || captionOf(c) == caption;
            EXPECT_TRUE(found) << "no control shows \"" << row.caption << "\"";
            continue;
        }
        const std::string name = row.control ? row.control : "(window)";
        if (!w) {
            ADD_FAILURE() << "no control " << name;
            continue;
        }
        if (row.caption && row.padded) EXPECT_EQ(captionOf(w).trimmed().toStdString(), row.caption) << name;
        else if (row.caption) EXPECT_EQ(captionOf(w).toStdString(), row.caption) << name;
        if (row.tip) EXPECT_EQ(w->toolTip().toStdString(), row.tip) << name;
        if (row.picture) EXPECT_TRUE(hasPicture(w)) << name << " has no picture";
    }
}

}  // namespace testsupport
