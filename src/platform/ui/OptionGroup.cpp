#include "platform/ui/OptionGroup.h"

#include <QRadioButton>

namespace ui {

OptionGroup::OptionGroup(QObject* parent) : QObject(parent) {}

int OptionGroup::add(QRadioButton* button)
{
    // The group decides the exclusivity itself, so every option can be cleared.
    button->setAutoExclusive(false);
    const int i = int(buttons_.size());
    buttons_.append(button);
    connect(button, &QRadioButton::toggled, this, [this, i](bool on) { onToggled(i, on); });
    return i;
}

QRadioButton* OptionGroup::create(const QString& caption, QWidget* parent)
{
    auto* b = new QRadioButton(caption, parent);
    add(b);
    return b;
}

void OptionGroup::onToggled(int i, bool checked)
{
    if (settling_) return;
    if (!checked) {
        // A click on the selected option keeps it selected.
        if (i == selected_) {
            ++settling_;
            buttons_[i]->setChecked(true);
            --settling_;
        }
        return;
    }
    setSelected(i);
}

void OptionGroup::setSelected(int i)
{
    if (i < -1 || i >= buttons_.size()) i = -1;
    ++settling_;
    for (int k = 0; k < buttons_.size(); ++k) buttons_[k]->setChecked(k == i);
    --settling_;
    if (i == selected_) return;
    selected_ = i;
    emit clicked(i);
}

}  // namespace ui
