#include "platform/ui/Pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace ui {

namespace {

struct Nombre {
    const char* tema;  // the freedesktop icon name
    QStyle::StandardPixmap estandar;
};

Nombre nombre(Picture p)
{
    switch (p) {
    case Picture::PrintPreview: return {"document-print-preview", QStyle::SP_FileDialogContentsView};
    case Picture::Print: return {"document-print", QStyle::SP_FileIcon};
    case Picture::Find: return {"edit-find", QStyle::SP_FileDialogInfoView};
    case Picture::Previous: return {"go-previous", QStyle::SP_ArrowBack};
    case Picture::Next: return {"go-next", QStyle::SP_ArrowForward};
    case Picture::Close: return {"window-close", QStyle::SP_DialogCloseButton};
    case Picture::Save: return {"document-save", QStyle::SP_DialogSaveButton};
    case Picture::Cancel: return {"dialog-cancel", QStyle::SP_DialogCancelButton};
    case Picture::Ok: return {"dialog-ok", QStyle::SP_DialogOkButton};
    case Picture::Import: return {"document-import", QStyle::SP_DialogOpenButton};
    case Picture::Note: return {"insert-text", QStyle::SP_FileDialogDetailedView};
    }
    return {"", QStyle::SP_FileIcon};
}

}  // namespace

QIcon pictureIcon(Picture p)
{
    const Nombre n = nombre(p);
    const QIcon tema = QIcon::fromTheme(QLatin1String(n.tema));
    if (!tema.isNull()) return tema;
    return QApplication::style()->standardIcon(n.estandar);
}

void setPicture(QAbstractButton* button, Picture p)
{
    if (button) button->setIcon(pictureIcon(p));
}

void setPicture(QLabel* box, Picture p, int size)
{
    if (box) box->setPixmap(pictureIcon(p).pixmap(size, size));
}

}  // namespace ui
