#pragma once
// Window geometry in twips, the unit the windows' layouts are given in (15 twips to a pixel).

class QWidget;

namespace ui {

constexpr int kTwipsPerPixel = 15;

// Pixels for a length in twips, rounded to the nearest pixel.
int twips(int t);
// Twips for a length in pixels.
int toTwips(int pixels);

// Places a window at top / left (twips) of its parent's client area; an MDI child moves its
// sub-window frame; a window of its own is placed on the screen of the active window.
void moveTwips(QWidget* w, int top, int left);
// Sizes a window to width × height twips (an MDI child sizes its sub-window frame).
void resizeTwips(QWidget* w, int width, int height);

}  // namespace ui
