#pragma once
// Small builders the windows' layouts share: masked boxes, the bold numbered frames of a form and
// the captions and controls inside them, which keep the regular weight.

#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {

class MaskedEdit;

// A box with `mask`; without a mask a plain box of at most `maxLength` characters (0: no limit).
MaskedEdit* maskedBox(QWidget* parent, const QString& mask, int maxLength = 0);
// The same box, selecting its whole text when it gets the focus.
MaskedEdit* selectingBox(QWidget* parent, const QString& mask, int maxLength = 0);

// A group box whose title is bold (a numbered section of a form).
QGroupBox* boldGroup(const QString& title, QWidget* parent);

// A caption in the regular weight, also inside a bold group box.
QLabel* plainLabel(const QString& text, QWidget* parent);

// A caption or a command button placed at left / top, width × height, all in twips.
QLabel* labelAt(const QString& text, QWidget* parent, int left, int top, int width, int height = 255);
QPushButton* buttonAt(const QString& text, QWidget* parent, int left, int top, int width, int height = 375);

// Keeps a window at least as large as its layout needs to show every control whole: at once, and
// again whenever its content asks for more (a longer list entry or caption set by code). A child
// of the main window grows its frame and stays inside the main window's area; a window of its own
// stays wholly on its screen, and a fixed-size one stays fixed at the grown size. A window never
// shrinks here. Call it once the window is in its frame (for a child) or built (for a window).
void growWithContent(QWidget* window);

// Whether a window manager frames the windows and decides which one is active. On Qt's own
// screens (VNC, offscreen, the framebuffer) none does: no frame is drawn, Qt alone activates a
// window as one is shown or hidden, and a click activates none.
bool windowManaged();

// The frame the window manager puts around a top-level window (title bar included): the real one
// once the window is framed; before that, a title bar as the style draws one, and none on a
// platform without a window manager (windowManaged).
QMargins windowFrame(const QWidget* window);
// The frame the window manager has drawn around a shown top-level window, as Qt knows it now;
// none until it has one, nor while the frame Qt reports is still the one of the window's old size.
QMargins realFrame(const QWidget* window);
// Puts the outer corner of a top-level window (its frame's) at `topLeft`, in global coordinates,
// also before the window manager has framed it: Qt then places the window's inside there, so the
// frame it will get is allowed for as windowFrame() estimates it, and the corner is put right once
// the real frame is known.
void moveFrameTo(QWidget* window, const QPoint& topLeft);
// Where the outer corner of a top-level window stands: while a corner put by moveFrameTo is still
// being put right, that corner. Until the window manager has mapped and framed the window, the
// place Qt reports for it may be one it passes through (its inside at the screen's corner as it is
// reparented into its frame).
QPoint frameCorner(const QWidget* window);

// Names controls for the window's code and its tests; with an index, each name ends in it (the
// controls of a control array: "mskCuit0", "mskCuit1").
void nameControls(std::initializer_list<std::pair<QWidget*, const char*>> controls, int index = -1);

// Sets a control's font to the regular weight (it would inherit bold from its group box).
template <class W>
W* plain(W* w)
{
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
    return w;
}

}  // namespace ui
