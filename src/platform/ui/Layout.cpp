#include "platform/ui/Layout.h"

#include "platform/ui/MaskedEdit.h"
#include "platform/ui/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace ui {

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

}  // namespace ui
