#pragma once
// Pictures of command buttons and picture boxes from the desktop's icon theme, with Qt's own
// standard icons where the theme has none (or there is no theme), so every named picture shows
// something and no image file ships for it.

#include <QIcon>

class QAbstractButton;
class QLabel;

namespace ui {

enum class Picture {
    PrintPreview,  // a form's preview
    Print,
    Find,          // a query
    Previous,
    Next,
    Close,
    Save,
    Cancel,
    Ok,
    Import,
    Note,          // an observation to type
};

// The theme's icon of `p`, else Qt's standard icon for it.
QIcon pictureIcon(Picture p);
// Gives the button its picture. A caption that begins with blanks keeps them as the picture's
// room: the picture is drawn there (a child label named "picture", following the button's size),
// so the button needs no more width than its caption. Any other caption gets the picture as the
// button's icon beside it.
void setPicture(QAbstractButton* button, Picture p);
// Shows the picture in a label used as a picture box, `size` pixels square.
void setPicture(QLabel* box, Picture p, int size = 32);

}  // namespace ui
