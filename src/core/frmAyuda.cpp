#include "core/frmAyuda.h"

#include "core/princ.h"
#include "core/session.h"
#include "platform/db/Files.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <utility>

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

namespace {

enum class Lectura { Ninguna, Texto, Grande };

// Reads the help file when it is a regular file of at most kLimite bytes: a link to a device or a
// pipe named like the file is never read (it reports size 0 and never ends, or blocks the open).
Lectura leer(const QString& ruta, QByteArray& bytes)
{
    db::PlainFile leido = db::readPlainFile(ruta, kLimite, true);
    switch (leido.kind) {
    case db::PlainFile::Read: bytes = std::move(leido.bytes); return Lectura::Texto;
    case db::PlainFile::TooLarge: return Lectura::Grande;
    case db::PlainFile::NotPlain:
    case db::PlainFile::Failed: return Lectura::Ninguna;
    }
    return Lectura::Ninguna;
}

}  // namespace

void frmAyuda::MostrarArchivo()
{
    const QString ruta = core::findFile(Ruta_Aplicacion(), QStringLiteral("Ayuda.txt"));
    if (ruta.isEmpty()) return;
    QByteArray bytes;
    switch (leer(ruta, bytes)) {
    case Lectura::Ninguna:
        return;
    case Lectura::Grande:
        ui::beep();
        ui::msgBox(QStringLiteral("El archivo de Ayuda es demasiado grande para ser abierto"), ui::Buttons::Ok,
                   ui::Icon::Information);
        return;
    case Lectura::Texto:
        txtAyuda->setPlainText(texto(bytes));
        return;
    }
}

void frmAyuda::cmdCerrar_Click()
{
    close();
}
