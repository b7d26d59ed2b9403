#include "core/frmAyuda.h"

#include "core/princ.h"
#include "core/session.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

// The largest help file the box takes, in bytes.
constexpr qint64 kLimite = 65535;

// UTF-8, or the single-byte text older help files were written in.
QString texto(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString t = utf8.decode(bytes);
    if (utf8.hasError()) t = QString::fromLatin1(bytes);
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

frmAyuda::frmAyuda(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAyuda"));
    setWindowTitle(QStringLiteral("Ayuda de RV"));
    resize(600, 420);

    txtAyuda = new QPlainTextEdit(this);
    txtAyuda->setObjectName(QStringLiteral("txtAyuda"));
    txtAyuda->setReadOnly(true);
    txtAyuda->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), Panel1);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    auto* pie = new QHBoxLayout(Panel1);
    pie->addStretch(1);
    pie->addWidget(cmdCerrar);

    auto* v = new QVBoxLayout(this);
    v->addWidget(txtAyuda, 1);
    v->addWidget(Panel1);

    connect(cmdCerrar, &QPushButton::clicked, this, &frmAyuda::cmdCerrar_Click);
    Form_Load();
}

void frmAyuda::Form_Load()
{
    MostrarArchivo();
}

void frmAyuda::MostrarArchivo()
{
    const QString ruta = core::findFile(Ruta_Aplicacion(), QStringLiteral("Ayuda.txt"));
    if (ruta.isEmpty()) return;
    QFile f(ruta);
    if (f.size() > kLimite) {
        ui::beep();
        ui::msgBox(QStringLiteral("El archivo de Ayuda es demasiado grande para ser abierto"), ui::Buttons::Ok,
                   ui::Icon::Information);
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) return;
    txtAyuda->setPlainText(texto(f.readAll()));
}

void frmAyuda::cmdCerrar_Click()
{
    close();
}
