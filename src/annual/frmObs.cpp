/*
 * Builds the observation dialog in code. The constructor lays out a picture beside a column that
 * holds the prompt, the 80-character box preset with the observation passed in, and a
 * right-aligned default button. The caller runs the dialog modally and then reads observacion(),
 * which returns the box's text as it stands. The button only accepts, so whatever was typed is
 * what the caller gets back.
 */
#include "annual/frmObs.h"

#include "platform/help/Help.h"
#include "platform/ui/Pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmObs::frmObs(const QString& observacion, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmObs"));
    // A tool window with a title bar only: the customize hint without the close or system-menu
    // hints leaves those buttons off the frame.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The picture at the left, the prompt, the box and the button at its right.
    auto* fila = new QHBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    ui::setPicture(Image1, ui::Picture::Note);
    fila->addWidget(Image1, 0, Qt::AlignTop);
    auto* raiz = new QVBoxLayout;
    fila->addLayout(raiz, 1);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setPointSizeF(9.75);
    lblTitulo->setFont(f);
    txtObs = new QLineEdit(this);
    txtObs->setObjectName(QStringLiteral("txtObs"));
    // The box is wide enough for about forty wide characters; longer text scrolls up to the
    // 80-character limit.
    txtObs->setMinimumWidth(txtObs->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 40);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    raiz->addWidget(lblTitulo);
    raiz->addWidget(txtObs);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cmdAceptar);
    raiz->addLayout(pie);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmObs::cmdAceptar_Click);

    setWindowTitle(QStringLiteral("Observaciones"));
    help::setContext(this, 4300);
    lblTitulo->setText(QStringLiteral("Ingrese una Observación."));
    // The limit is set before the text, so setText cuts an observation longer than 80 characters
    // passed in by the caller.
    txtObs->setMaxLength(80);
    txtObs->setText(observacion);
}

QString frmObs::observacion() const
{
    return txtObs->text();
}

void frmObs::cmdAceptar_Click()
{
    accept();
}
