#pragma once
// A label that shows a value computed by the window: when code gives it a different text its
// change notification runs at once, inside the call, so whatever depends on the value follows
// (a chain of totals). The text it already shows runs nothing.

#include <QLabel>

namespace ui {

class ValueLabel : public QLabel {
    Q_OBJECT
public:
    explicit ValueLabel(QWidget* parent = nullptr);
    explicit ValueLabel(const QString& text, QWidget* parent = nullptr);

    // Hides QLabel::setText: always call it through a ValueLabel pointer.
    void setText(const QString& text);

signals:
    void changed();
};

}  // namespace ui
