#include "core/frmUnidades.h"

#include "platform/help/Help.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>

namespace {
constexpr int px(int twips) { return twips / 15; }
}  // namespace

frmUnidades::frmUnidades(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmUnidades"));
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(px(6240), px(1845));

    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    lblTitulo->setWordWrap(true);
    lblTitulo->setGeometry(8, 6, width() - 16, 40);

    lblUnidad = new QLabel(QStringLiteral("Unidad :"), this);
    lblUnidad->setObjectName(QStringLiteral("Label1"));
    lblUnidad->setGeometry(16, 56, 60, 24);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(80, 56, width() - 96, 24);

    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setGeometry(width() / 2 - 110, 88, 100, 28);
    cmdAceptar->setDefault(true);
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setGeometry(width() / 2 + 10, 88, 100, 28);

    connect(cmdAceptar, &QPushButton::clicked, this, &frmUnidades::cmdAceptar_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &frmUnidades::cmdCerrar_Click);

    Form_Load();
}

QStringList frmUnidades::Volumenes()
{
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) roots << v.rootPath();
    return roots;
}

void frmUnidades::Cargar_Unidades(const QStringList& carpetas)
{
    Drive1->clear();
    for (const QString& c : carpetas) Drive1->addItem(c, c);
}

QString frmUnidades::Unidad() const
{
    return Drive1->currentIndex() >= 0 ? Drive1->currentData().toString() : QString();
}

void frmUnidades::Form_Load()
{
    Aceptar = false;
    Cargar_Unidades(Volumenes());
}

void frmUnidades::Form_Activate()
{
    // The help key opens this file at the chooser's help context.
    help::setHelpFile(QStringLiteral("RV42.HLP"));
}

bool frmUnidades::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void frmUnidades::cmdAceptar_Click()
{
    Aceptar = true;
    accept();  // hides the window, which ends the modal showing
}

void frmUnidades::cmdCerrar_Click()
{
    reject();
}
