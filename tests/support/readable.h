#pragma once
// Whether a list of folders shows its chosen folder so that it can be read: the text as drawn fits
// the box, and it is the path whole, or the path shortened in the middle (its start and its end,
// "…" between) with the whole path in the list's tool tip. "" when so; else what it shows.

#include "platform/ui/ListControls.h"

#include <QStyle>
#include <QStyleOptionComboBox>

namespace testsupport {

inline QString unreadable(const ui::FolderList& list)
{
    const QString whole = list.currentText();
    const QString shown = list.shownText();
    QStyleOptionComboBox opt;
    opt.initFrom(&list);
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &list);
    const int icon = list.itemIcon(list.currentIndex()).isNull() ? 0 : list.iconSize().width() + 4;
    const int needs = list.fontMetrics().horizontalAdvance(shown) + 2 + icon;
    const QString what = QStringLiteral("\"%1\" muestra \"%2\" (%3 px en %4)").arg(whole, shown).arg(needs).arg(field.width());
    if (needs > field.width()) return what + QStringLiteral(": no cabe");
    if (shown == whole) return {};
    const qsizetype cut = shown.indexOf(QChar(0x2026));
    const QString head = shown.left(cut), tail = shown.mid(cut + 1);
    if (cut <= 0 || tail.isEmpty() || tail.contains(QChar(0x2026)) || !whole.startsWith(head) || !whole.endsWith(tail) ||
        head.size() + tail.size() >= whole.size())
        return what + QStringLiteral(": no está acortada en el medio");
    if (list.toolTip() != whole) return what + QStringLiteral(", su ayuda \"%1\"").arg(list.toolTip());
    return {};
}

}  // namespace testsupport
