#pragma once
// A set of option buttons of which at most one is selected, and possibly none: a window may clear
// them all (the old option arrays could show no option chosen). The click notification runs only
// when the selection really changes, by the user or by code (setSelected), at once, inside the
// call; choosing the option that is already selected runs nothing.

#include <QList>
#include <QObject>
#include <QString>

class QRadioButton;
class QWidget;

namespace ui {

class OptionGroup : public QObject {
    Q_OBJECT
public:
    explicit OptionGroup(QObject* parent = nullptr);

    // Adds an option button (created by the caller, on its own parent); returns its index.
    int add(QRadioButton* button);
    // A new option button on `parent` with `caption`, added to the group.
    QRadioButton* create(const QString& caption, QWidget* parent);

    QRadioButton* button(int i) const { return buttons_.value(i); }
    int count() const { return int(buttons_.size()); }

    // The selected option (-1 none).
    int selected() const { return selected_; }
    bool isSelected(int i) const { return selected_ == i; }
    // Selects option i (-1 clears every option); clicked(i) runs when the selection changes.
    void setSelected(int i);
    void clear() { setSelected(-1); }

signals:
    // The selection changed to option i (-1 when cleared).
    void clicked(int i);

private:
    void onToggled(int i, bool checked);
    QList<QRadioButton*> buttons_;
    int selected_ = -1;
    int settling_ = 0;  // code is moving the buttons' checks
};

}  // namespace ui
