#pragma once
// Activation of a child window of the main window: its frame becoming the main window's active
// child (its first display and every return from another child) and ceasing to be it. A message
// box or a dialog that gives the focus back to the same child is neither.

#include <functional>

class QWidget;

namespace ui {

// Runs `activate` and `deactivate` on the activation changes of the frame `child` now stands in.
// Call it when the child's parent changes; a frame is followed once, and the connection ends with
// the child. Nothing happens while the child is not in a frame.
void followMdiActivation(QWidget* child, std::function<void()> activate, std::function<void()> deactivate);

}  // namespace ui
